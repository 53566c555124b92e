#pragma once

/** Single-precision powf, log2f and exp2f compiled from one source into every build,
    so that every system computes the same bits: those of the C library of Debian 12
    on x86-64 (see README.md beside this file).
*/
#ifdef __cplusplus
extern "C" {
#endif

float zorta_powf (float x, float y);
float zorta_log2f (float x);
float zorta_exp2f (float x);

#ifdef __cplusplus
}
#endif

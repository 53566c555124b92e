/* Stands in for the C library's internal header of the same name, so that the files
   in ../glibc compile unchanged outside the C library, on every system alike. */
#ifndef ZORTA_GLIBC_SHIM_MATH_PRIVATE_H
#define ZORTA_GLIBC_SHIM_MATH_PRIVATE_H

#include <math.h>

/* Our own names, so that nothing here can clash with, or be replaced by, the system's
   math library. */
#define __powf              zorta_powf
#define __log2f             zorta_log2f
#define __exp2f             zorta_exp2f
#define __powf_log2_data    zorta_powf_log2_data
#define __log2f_data        zorta_log2f_data
#define __exp2f_data        zorta_exp2f_data
#define __math_oflowf       zorta_math_oflowf
#define __math_uflowf       zorta_math_uflowf
#define __math_may_uflowf   zorta_math_may_uflowf
#define __math_divzerof     zorta_math_divzerof
#define __math_invalidf     zorta_math_invalidf

#define attribute_hidden
#define __glibc_unlikely(cond) __builtin_expect ((cond), 0)

#undef issignaling
#define issignaling(x) issignalingf_inline (x)

#endif

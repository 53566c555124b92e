/* Stands in for the C library's internal header: with SSE arithmetic (x86-64), every
   operation already rounds to its type, so there is nothing to narrow. */
#ifndef ZORTA_GLIBC_SHIM_MATH_NARROW_EVAL_H
#define ZORTA_GLIBC_SHIM_MATH_NARROW_EVAL_H
#define math_narrow_eval(x) (x)
#endif

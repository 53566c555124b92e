/* Stands in for the C library's internal header: keeps the compiler from folding a
   computation whose only purpose is its effect on the floating-point state. */
#ifndef ZORTA_GLIBC_SHIM_MATH_BARRIERS_H
#define ZORTA_GLIBC_SHIM_MATH_BARRIERS_H
#define math_opt_barrier(x) ({ __typeof (x) __x = (x); __asm ("" : "+m" (__x)); __x; })
#define math_force_eval(x) ({ __typeof (x) __x = (x); __asm __volatile ("" : : "m" (__x)); })
#endif

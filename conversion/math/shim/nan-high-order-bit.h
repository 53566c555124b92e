/* Stands in for the C library's internal header: on x86 a quiet NaN has the high
   order bit of its payload set. */
#ifndef ZORTA_GLIBC_SHIM_NAN_HIGH_ORDER_BIT_H
#define ZORTA_GLIBC_SHIM_NAN_HIGH_ORDER_BIT_H
#define HIGH_ORDER_BIT_IS_SET_FOR_SNAN 0
#endif

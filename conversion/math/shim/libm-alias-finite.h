/* Stands in for the C library's internal header: the symbol aliases it declares are
   not made here (the functions keep only their zorta_ names). */

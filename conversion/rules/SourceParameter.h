#pragma once

namespace zorta
{

/** One parameter of the old plug-in and how it becomes one of the successor's.
    Formulas take the source value v in single precision and compute one operation
    at a time, in the written order.
*/
struct SourceParameter
{
    const char* name;   // local name of the source parameter
    const char* id;     // PARAM id written
    float (*formula) (float v);
};

} // namespace zorta

#pragma once

#include "ZortaMath.h"

namespace zorta
{

/** Interpolates between start and end on a logarithmic scale:
    start * (end / start)^position, computed through base-2 logarithms.

    Evaluated in single precision one step at a time, in exactly this order.
*/
inline float interpolateLogarithmic (float start, float end, float position)
{
    float e = zorta_log2f (end);
    float s = zorta_log2f (start);
    float d = (e - s) * position;
    float x = d + zorta_log2f (start);
    return zorta_exp2f (x);
}

} // namespace zorta

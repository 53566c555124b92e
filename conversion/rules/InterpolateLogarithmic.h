#pragma once

#include "rules/RoundedMath.h"

namespace zorta
{

/** Interpolates between start and end on a logarithmic scale:
    start * (end / start)^position, computed through base-2 logarithms.

    Evaluated in single precision one step at a time, in exactly this order.
*/
inline float interpolateLogarithmic (float start, float end, float position)
{
    float e = log2Rounded (end);
    float s = log2Rounded (start);
    float d = (e - s) * position;
    float x = d + log2Rounded (start);
    return exp2Rounded (x);
}

} // namespace zorta

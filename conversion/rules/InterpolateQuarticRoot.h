#pragma once

#include "rules/RoundedMath.h"

namespace zorta
{

/** Interpolates between start and end so that equal steps of position give equal steps
    of the fourth root: ((end^0.25 - start^0.25) * position + start^0.25)^4.

    Evaluated in single precision one step at a time, in exactly this order, since the
    converted values must not differ in the last bit from one build to the next.
*/
inline float interpolateQuarticRoot (float start, float end, float position)
{
    float e = fourthRootRounded (end);
    float s = fourthRootRounded (start);
    float d = e - s;
    d = d * position;
    float x = d + fourthRootRounded (start);
    return fourthPowerRounded (x);
}

} // namespace zorta

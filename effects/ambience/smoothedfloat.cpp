/*
 * Moves a gain by speed times the remaining distance per call.
 */
#include "effects/ambience/smoothedfloat.h"

#include <cmath>

float SmoothedFloat::next()
{
    current += (target - current) * speed;
    if (std::fabs(current) < 1e-20f)
        current = 0.0f;
    return current;
}

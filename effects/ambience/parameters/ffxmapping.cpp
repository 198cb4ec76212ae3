/*
 * Computes the three curves both ways without clamping: input outside the range extrapolates, or
 * gives NaN where a logarithm or root has no real value.
 */
#include "effects/ambience/parameters/ffxmapping.h"

#include <cmath>

float FFXMappingLinear::map(float x) const
{
    return (1.0f - x) * low + x * high;
}

float FFXMappingLinear::unmap(float v) const
{
    return (v - low) / (high - low);
}

float FFXMappingExpon::map(float x) const
{
    return low * std::pow(high / low, x);
}

float FFXMappingExpon::unmap(float v) const
{
    return std::log(v / low) / std::log(high / low);
}

FFXMappingPower::FFXMappingPower(float low, float high, float p)
    : FFXMapping(std::pow(low, 1.0f / p), std::pow(high, 1.0f / p)), p(p)
{
}

float FFXMappingPower::map(float x) const
{
    // low and high are already roots here: 0 ... 500 with p 2 gives 11.18 squared, 125, at x =
    // 0.5.
    return std::pow((1.0f - x) * low + x * high, p);
}

float FFXMappingPower::unmap(float v) const
{
    return (std::pow(v, 1.0f / p) - low) / (high - low);
}

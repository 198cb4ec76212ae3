/*
 * Checks linear, exponential and power mapping curves at known points in both directions: map must
 * give the listed value and unmap must lead back to the position.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/ambience/parameters/ffxmapping.h"

namespace
{

TEST(FFXMapping, EachCurveMeetsItsPointsAndUnmapsBack)
{
    const FFXMappingLinear gain(-18.0f, 6.0f);
    const FFXMappingExpon time(100.0f, 20000.0f);
    const FFXMappingPower predelay(0.0f, 500.0f, 2.0f);
    const FFXMappingPower amount(0.0f, 1.0f, 2.0f);
    const FFXMappingPower offset(4.0f, 100.0f, 2.0f);
    const struct
    {
        const FFXMapping* mapping;
        float x;
        float v;
    } cases[] = {
        {&gain, 0.0f, -18.0f},     {&gain, 0.75f, 0.0f},      {&gain, 1.0f, 6.0f},
        {&time, 0.0f, 100.0f},     {&time, 0.5f, 1414.2136f},  // the geometric middle
        {&time, 1.0f, 20000.0f},   {&predelay, 0.0f, 0.0f},   {&predelay, 0.316228f, 50.0f},
        {&predelay, 0.5f, 125.0f}, {&predelay, 1.0f, 500.0f}, {&amount, 0.5f, 0.25f},
        {&offset, 0.0f, 4.0f},     {&offset, 0.5f, 36.0f},  // (2 + 10) / 2 squared
        {&offset, 1.0f, 100.0f},
    };
    for (const auto& c : cases)
    {
        // The allowed error grows with the value, to about 0.04 at 20000, and the added 1e-6 keeps
        // it above zero where the expected value is 0.
        EXPECT_NEAR(c.mapping->map(c.x), c.v, std::fabs(c.v) * 2e-6f + 1e-6f) << c.x;
        EXPECT_NEAR(c.mapping->unmap(c.v), c.x, 2e-6f) << c.v;
    }
}

}  // namespace

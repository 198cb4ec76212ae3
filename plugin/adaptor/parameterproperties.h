#pragma once
// The parameter-properties record that CPlugIn::getParameterProperties fills,
// laid out as the VST 2 parameter-properties record.

#include <cstdint>

// flags: the parameter uses minInteger and maxInteger.
inline constexpr int32_t kParameterUsesIntegerMinMax = 1 << 2;

struct ParameterProperties
{
    float stepFloat = 0.0f;
    float smallStepFloat = 0.0f;
    float largeStepFloat = 0.0f;
    char label[64] = {};
    int32_t flags = 0;
    int32_t minInteger = 0;
    int32_t maxInteger = 0;
    int32_t stepInteger = 0;
    int32_t largeStepInteger = 0;
    char shortLabel[8] = {};
    int16_t displayIndex = 0;
    int16_t category = 0;
    int16_t numParametersInCategory = 0;
    int16_t reserved = 0;
    char categoryLabel[24] = {};
    char future[16] = {};
};
static_assert(sizeof(ParameterProperties) == 152, "ParameterProperties is laid out as the VST 2 record");

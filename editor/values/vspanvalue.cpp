#include "editor/values/vspanvalue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/text/fstring.h"

CM_DEFINE_CLASS(VsPanValue, UFloatDefValue)

namespace
{

// The step count shown for a distance from the centre: the product in
// single precision, the rounding half in double, then truncated.
int32_t panSteps(float distance)
{
    return int32_t(double(distance * 128.0f) + 0.5);
}

// A decimal integer after optional spaces; false when none is there.
bool panReadNumber(const char* text, long& out)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text;
}

}  // namespace

VsPanValue::VsPanValue() : UFloatDefValue(0.0f, 100.0f, 50.0f) {}

void VsPanValue::toString(FString& out)
{
    const float n = getNormalized();
    if (n >= 0.48f && n <= 0.52f)
        out = "<C>";
    else if (n < 0.5f)
        out.printf("L%2d", int(panSteps(0.5f - n)));
    else
        out.printf("R%2d", int(panSteps(n - 0.5f)));
}

void VsPanValue::fromString(const char* text)
{
    if (!text || !*text)
        return;
    float n = getNormalized();
    if (std::strchr(text, 'C') || std::strchr(text, 'c'))
        n = 0.5f;
    else
    {
        bool right = true;
        const char* number = text;
        if (const char* r = std::strchr(text, 'R') ? std::strchr(text, 'R') : std::strchr(text, 'r'))
            number = r + 1;
        else if (const char* l = std::strchr(text, 'L') ? std::strchr(text, 'L') : std::strchr(text, 'l'))
        {
            right = false;
            number = l + 1;
        }
        long steps = 0;
        if (panReadNumber(number, steps))
            n = right ? 0.5f + float(steps) / 128.0f : 0.5f - float(steps) / 128.0f;
    }
    setNormalized(std::clamp(n, 0.0f, 1.0f));
    notifyController();
}

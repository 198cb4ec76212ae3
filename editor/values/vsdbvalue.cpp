#include "editor/values/vsdbvalue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text/fstring.h"

CM_DEFINE_CLASS(VsDbValue, UFloatDefValue)

namespace
{

// The gain of dB decibels, kept in single precision as the value stores it.
float dbValueGainOf(double db)
{
    return float(std::pow(10.0, db * 0.05));
}

// Below a step threshold. Levels reached by whole decibel steps land a
// rounding error off their exact gain (-20 dB may come out as 0.099999994):
// they count as on the threshold.
bool dbValueBelow(float gain, float threshold)
{
    return gain < threshold * 0.99999f;
}

}  // namespace

VsDbValue::VsDbValue(float fullScale) : UFloatDefValue(0.0f, 100.0f, 50.0f), fullScale(fullScale) {}

void VsDbValue::toString(FString& out)
{
    const float gain = getNormalized() * fullScale;
    if (gain < 1e-7f)
        out = "-\xB0";
    else if (gain == 1.0f)
        out = "0";
    else
        out.printf("%+2.1f", 20.0 * std::log10(double(gain)));
}

void VsDbValue::fromString(const char* text)
{
    double db = 0.0;
    if (!text || std::sscanf(text, "%lf", &db) != 1)
        return;
    setGain(dbValueGainOf(db));
}

void VsDbValue::increment()
{
    float gain = getNormalized() * fullScale;
    if (gain < 1e-5f)
        gain = 1e-5f;
    const double step = dbValueBelow(gain, 0.05f) ? 10.0 : !dbValueBelow(gain, 0.1f) ? 0.1 : 1.0;
    setGain(dbValueGainOf(20.0 * std::log10(double(gain)) + step));
}

void VsDbValue::decrement()
{
    const float gain = getNormalized() * fullScale;
    if (dbValueBelow(gain, 1e-4f))
    {
        setGain(0.0f);
        return;
    }
    const double step = dbValueBelow(gain, 0.05f) ? 10.0 : gain > 0.101f / 0.99999f ? 0.1 : 1.0;
    setGain(dbValueGainOf(20.0 * std::log10(double(gain)) - step));
}

void VsDbValue::setGain(float gain)
{
    gain = std::clamp(gain, 0.0f, fullScale);
    setNormalized(fullScale > 0.0f ? gain / fullScale : 0.0f);
    notifyController();
}

/*
 * Converts a velocity curve between six float parameters and the integer points of a four-point
 * cross-fade curve, and fills the engine's velocity table from it. Presets and stored attributes
 * both go through setParameters, while the two setPoint overloads edit the points directly. Each
 * of these writes the two middle points together, and getParameters relies on that by reading only
 * the first of them.
 */
#include "product/piano/vlvelocitycurve.h"

#include <algorithm>

#include "base/attributes/fattributes.h"

namespace
{

// Each row follows the order of kParameterNames. Rows 1 and 5 mirror each other, as do rows 2 and
// 4: position and level swap, and the bends swap with their signs reversed.
const float kVelocityCurvePresets[VlVelocityCurve::kPresetCount][VlVelocityCurve::kParameterCount] = {
    {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},     {0.25f, 0.0f, 0.75f, 1.0f, -0.08f, -0.47f},
    {0.4f, 0.0f, 0.6f, 1.0f, -0.05f, -0.15f}, {0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
    {0.6f, 0.0f, 0.4f, 1.0f, 0.15f, 0.05f},   {0.75f, 0.0f, 0.25f, 1.0f, 0.47f, 0.08f},
    {0.5f, 0.0f, 0.5f, 1.0f, 0.4f, -0.4f},
};

constexpr float kCurvePositionScale = 127.0f;
constexpr float kCurveLevelScale = 65535.0f;

// Adding 0.5 before the cast rounds to the nearest unit: 0.5 becomes position 64 (63.5 + 0.5) or
// level 32768. Results beyond the range are held to it, so 1.5 gives position 127.
int32_t velocityCurveUnits(float value, float scale, int32_t high)
{
    return std::clamp(int32_t(value * scale + 0.5f), 0, high);
}

}  // namespace

VlVelocityCurve::VlVelocityCurve() : XFadeEnvelope(4)
{
    setPreset(kLinearPreset);
}

VlVelocityCurve::VlVelocityCurve(const VlVelocityCurve& other) : XFadeEnvelope(4)
{
    assign(other);
}

VlVelocityCurve& VlVelocityCurve::operator=(const VlVelocityCurve& other)
{
    assign(other);
    return *this;
}

void VlVelocityCurve::setPreset(int32_t index)
{
    if (index >= 0 && index < kPresetCount)
        setParameters(kVelocityCurvePresets[index]);
}

void VlVelocityCurve::setPoint(int32_t index, int32_t position, int32_t level)
{
    if (index < 0 || index > 3)
        return;
    const auto p = uint8_t(std::clamp(position, 0, 127));
    const auto l = uint16_t(std::clamp(level, 0, 65535));
    if (index == 1 || index == 2)
    {
        x[1] = x[2] = p;
        y[1] = y[2] = l;
        return;
    }
    x[index] = p;
    y[index] = l;
}

void VlVelocityCurve::setPoint(uint32_t index, int32_t position, int32_t level, bool push)
{
    if (index != 1 && index != 2)
    {
        XFadeEnvelope::setPoint(index, position, level, push);
        return;
    }
    // Set here rather than through the base, whose push would move the
    // other middle point through this function again.
    const auto stored = uint8_t(std::clamp(position, 0, 127));
    // With the ends at 20 and 100, a push to 110 moves the last point to 110 and leaves the first
    // at 20. Without push the ends stay where they are.
    if (push)
    {
        x[0] = std::min(x[0], stored);
        x[3] = std::max(x[3], stored);
    }
    x[1] = x[2] = stored;
    if (level >= 0)
        y[1] = y[2] = uint16_t(std::min(level, 65535));
}

// Positions come back as whole steps, so a parameter set as 0.5 reads as 64 / 127, about 0.504,
// and setting that again gives 64 once more. The positions of the two end points are not among the
// parameters.
void VlVelocityCurve::getParameters(float values[kParameterCount]) const
{
    values[0] = float(x[1]) / kCurvePositionScale;
    values[1] = float(y[0]) / kCurveLevelScale;
    values[2] = float(y[1]) / kCurveLevelScale;
    values[3] = float(y[3]) / kCurveLevelScale;
    values[4] = curveIn;
    values[5] = curveOut;
}

void VlVelocityCurve::setParameters(const float values[kParameterCount])
{
    // The parameters carry no end positions, so the curve is put back on the full range here,
    // whatever a point edit did before.
    x[0] = 0;
    x[3] = 127;
    x[1] = x[2] = uint8_t(velocityCurveUnits(values[0], kCurvePositionScale, 127));
    y[0] = uint16_t(velocityCurveUnits(values[1], kCurveLevelScale, 65535));
    y[1] = y[2] = uint16_t(velocityCurveUnits(values[2], kCurveLevelScale, 65535));
    y[3] = uint16_t(velocityCurveUnits(values[3], kCurveLevelScale, 65535));
    curveIn = values[4];
    curveOut = values[5];
}

bool VlVelocityCurve::writeToAttributes(FAttributes& attributes) const
{
    float values[kParameterCount];
    getParameters(values);
    for (int32_t i = 0; i < kParameterCount; ++i)
        attributes.setFloat(kParameterNames[i], values[i]);
    return true;
}

bool VlVelocityCurve::readFromAttributes(const FAttributes& attributes)
{
    float values[kParameterCount];
    // The fallback works per name, so a list holding only "bend1" gives the straight line with
    // that bend.
    for (int32_t i = 0; i < kParameterCount; ++i)
        if (!attributes.getFloat(kParameterNames[i], &values[i]))
            values[i] = kVelocityCurvePresets[kLinearPreset][i];
    setParameters(values);
    return true;
}

void VlVelocityCurve::fillVelocityTable(uint8_t table[kTableSize]) const
{
    // Cleared first, so that an entry which fillByteTable might leave alone reads 0.
    std::fill(table, table + kTableSize, uint8_t(0));
    fillByteTable(table);
}

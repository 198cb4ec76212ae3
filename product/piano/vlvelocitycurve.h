#pragma once
// VlVelocityCurve: the curve that maps a played velocity to the velocity the
// engine uses. It is a four-point cross-fade curve over 0..127 whose two
// middle points always share one position and one level, described by six
// parameters:
//
//   "duration0"  position of the middle points, 0..1 (x 127)
//   "level0"     level of the first point, 0..1 (x 65535)
//   "level1"     level of the middle points
//   "level2"     level of the last point
//   "bend1"      bend of the rising segment (the curve's in-shape)
//   "bend2"      bend of the second segment (the curve's out-shape)
//
// Seven built-in curves (0..6) exist; a new curve is built-in curve 3, the
// straight line. As a preset object (category "VelocityCurves") it is
// stored in the cross-fade curve's own element form.

#include <cstdint>

#include "engine/modulation/xfadeenvelope.h"

class FAttributes;

class VlVelocityCurve : public XFadeEnvelope
{
public:
    static constexpr int32_t kPresetCount = 7;
    static constexpr int32_t kLinearPreset = 3;
    static constexpr int32_t kParameterCount = 6;
    static constexpr const char* kParameterNames[kParameterCount] = {"duration0", "level0", "level1",
                                                                     "level2",    "bend1",  "bend2"};

    // Built-in curve 3.
    VlVelocityCurve();
    VlVelocityCurve(const VlVelocityCurve& other);
    VlVelocityCurve& operator=(const VlVelocityCurve& other);

    // Built-in curve index (0..6); any other index changes nothing.
    void setPreset(int32_t index);
    // Index 1 or 2 moves both middle points together, 0 and 3 that point.
    // Position 0..127, level 0..65535 (both held to their ranges); other
    // indices change nothing.
    void setPoint(int32_t index, int32_t position, int32_t level);
    // The curve editor's point drag: index 1 or 2 moves both middle points
    // (with push, the ends are pushed along to keep the order); 0 and 3
    // move that point as on any cross-fade curve. A negative level keeps
    // the level.
    void setPoint(uint32_t index, int32_t position, int32_t level, bool push) override;

    // The six parameters, in the order of kParameterNames.
    void getParameters(float values[kParameterCount]) const;
    void setParameters(const float values[kParameterCount]);

    // The six parameters as floats under their names.
    bool writeToAttributes(FAttributes& attributes) const;
    // Each name present is taken; a missing one reads as built-in curve 3's
    // value.
    bool readFromAttributes(const FAttributes& attributes);

    // The 128 output velocities (0..127) for the played ones.
    void fillVelocityTable(uint8_t table[kTableSize]) const;
};

#pragma once
// VsParamCurve: the response curve of one quick control, a two-point
// crossfade curve plus the control's own range: the input range 0..65535
// (as minimum and maximum) that maps onto the full output, and a curvature
// -1..1 (0 linear, positive rises fast, negative rises slowly).

#include <cstdint>

#include "engine/modulation/xfadeenvelope.h"

class VsParamCurve : public XFadeEnvelope
{
public:
    // A straight rise from (0, 0) to (127, 65535) and the own defaults.
    VsParamCurve() : XFadeEnvelope(2) { resetToDefaults(); }
    VsParamCurve(const VsParamCurve&) = default;

    // The construction state: the rise and the own values below.
    void resetToDefaults();
    // The curve's points and shapes and the own values of other.
    void assign(const VsParamCurve& other);

    // t = (x - minimum / 65535) / (maximum / 65535 - minimum / 65535)
    // clamped to 0..1; curvature c > 0 gives t^(1 / (4c + 1)), otherwise
    // 1 - (1 - t)^(1 / (1 - 4c)).
    static double evaluate(const VsParamCurve& curve, double x);
    // The level of the first segment at x (0..1) over 65535.
    static double evaluateEnvelope(const VsParamCurve& curve, double x);

    uint8_t low = 0;
    uint8_t high = 127;
    uint16_t rangeMinimum = 0;
    uint16_t rangeMaximum = 65535;
    float curvature = 0;
};

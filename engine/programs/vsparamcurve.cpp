/*
 * Holds two independent responses in one object: evaluate reads just the range and curvature,
 * evaluateEnvelope just the inherited curve points, so editing one leaves the other's result
 * unchanged.
 */
#include "engine/programs/vsparamcurve.h"

#include <algorithm>
#include <cmath>

void VsParamCurve::resetToDefaults()
{
    reset(0);
    x[0] = 0;
    x[1] = 127;
    y[0] = 0;
    y[1] = 65535;
    low = 0;
    high = 127;
    rangeMinimum = 0;
    rangeMaximum = 65535;
    curvature = 0;
}

void VsParamCurve::assign(const VsParamCurve& other)
{
    XFadeEnvelope::assign(other);
    low = other.low;
    high = other.high;
    rangeMinimum = other.rangeMinimum;
    rangeMaximum = other.rangeMaximum;
    curvature = other.curvature;
}

double VsParamCurve::evaluate(const VsParamCurve& curve, double x)
{
    const double lo = curve.rangeMinimum / 65535.0;
    const double hi = curve.rangeMaximum / 65535.0;
    // An empty range is a step at its one value.
    const double t = hi > lo ? std::clamp((x - lo) / (hi - lo), 0.0, 1.0) : (x >= lo ? 1.0 : 0.0);
    const double c = curve.curvature;
    // Curvature 0.5 gives the exponent 1/3, so t = 0.125 becomes 0.5; with -0.5 it takes t = 0.875
    // to reach 0.5. Curvature 0 falls to the last line, where the exponent 1 returns t itself.
    if (c > 0)
        return std::pow(t, 1.0 / (4.0 * c + 1.0));
    return 1.0 - std::pow(1.0 - t, 1.0 / (1.0 - 4.0 * c));
}

double VsParamCurve::evaluateEnvelope(const VsParamCurve& curve, double x)
{
    return curve.curveValue(true, float(std::clamp(x, 0.0, 1.0))) / 65535.0;
}

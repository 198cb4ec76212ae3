/*
 * Ties an integer value and a zoom factor together by a square law that runs in both directions.
 * setValue squares the value's share of its range to get the zoom, while applyZoom takes the
 * square root to get back.
 */
#include "gui/scroll/uzoomvalue.h"

#include <algorithm>
#include <cmath>

CM_DEFINE_CLASS(UZoomValue, UIntValue)

UZoomValue::UZoomValue(double zoomMin, double zoomMax) : UIntValue(0, kSteps), zoomMin(zoomMin), zoomMax(zoomMax) {}

void UZoomValue::setValue(int32_t number)
{
    number = clamp(number);
    if (number == getValue())
        return;
    const int32_t range = getMax() - getMin();
    const double share = range != 0 ? double(number - getMin()) / range : 0.0;
    zoom = zoomMin + (zoomMax - zoomMin) * share * share;
    UIntValue::setValue(number);
}

void UZoomValue::applyZoom(double factor)
{
    zoom = factor;
    // With a range of 1 to 5, zoom 2 gives sqrt(1/4) = 0.5 and so the value 5000 of 10000.
    const double root = zoomMax != zoomMin ? std::sqrt((factor - zoomMin) / (zoomMax - zoomMin)) : 0.0;
    const int32_t number = getMin() + int32_t(root * (getMax() - getMin()));
    // The integer value follows without recomputing the zoom from it.
    UIntValue::setValue(number);
    // Needed because a small zoom change can truncate to the same integer.
    changed(kChanged);
}

void UZoomValue::setZoom(double factor)
{
    factor = std::clamp(factor, zoomMin, zoomMax);
    if (factor != zoom)
        applyZoom(factor);
}

void UZoomValue::setZoomRange(double minimum, double maximum)
{
    if (minimum >= maximum)
        return;
    zoomMin = minimum;
    zoomMax = maximum;
    applyZoom(std::clamp(zoom, zoomMin, zoomMax));
}

#pragma once
// UZoomValue: an integer value 0..10000 tied to a zoom factor within a range
// by a square law: zoom = min + (max - min) * e * e, e the value's share of
// its range. Setting either side moves the other and announces a change.
//
// GUI thread only.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class UZoomValue : public UIntValue
{
    CM_DECLARE_CLASS(UZoomValue, UIntValue)
public:
    static constexpr int32_t kSteps = 10000;

    // Value 0, zoom 1.0.
    UZoomValue(double zoomMin = 0.0, double zoomMax = 1.0);
    UZoomValue(const UZoomValue& other) = default;

    // Clamped; when it differs, also sets the zoom.
    void setValue(int32_t number) override;
    // Clamped to the range; when it differs, also sets the integer value.
    void setZoom(double factor);
    double getZoom() const { return zoom; }
    // Nothing when min >= max; else stores the range and re-applies the zoom.
    void setZoomRange(double minimum, double maximum);
    double getZoomMin() const { return zoomMin; }
    double getZoomMax() const { return zoomMax; }

private:
    void applyZoom(double factor);

    double zoom = 1.0;
    double zoomMin;
    double zoomMax;
};

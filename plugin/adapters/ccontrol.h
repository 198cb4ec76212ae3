#pragma once
// CControl: a classic view with a float value, a range, a tag, a listener and
// an optional background bitmap. setValue stores without clamping or
// notifying; concrete controls mark themselves dirty and then call the
// listener.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/geometry/upoint.h"
#include "plugin/adapters/cview.h"

class CBitmap;
class CControl;

class CControlListener
{
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};

class CControl : public CView
{
public:
    CControl(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background);
    ~CControl() override;

    // One idle pass of the controller, so that the screen updates during a
    // tracking loop.
    virtual int32_t runIdle();
    virtual void setValue(float newValue) { value = newValue; }
    virtual float getValue() { return value; }
    // Into [minimum, maximum]; the maximum is tested first.
    virtual void clampValue();

    void setBackground(CBitmap* bitmap);
    // The bitmap form hides the view's brush form on purpose: a control's
    // callers mean its bitmap (bringing the brush form in would change which
    // one a non-const call picks).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    CBitmap* getBackground() const
    {
        return background.get();
    }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    CControlListener* getListener() const
    {
        return listener;
    }
    void setListener(CControlListener* newListener)
    {
        listener = newListener;
    }
    int32_t getTag() const
    {
        return tag;
    }
    void setMin(float newMinimum)
    {
        minimum = newMinimum;
    }
    void setMax(float newMaximum)
    {
        maximum = newMaximum;
    }
    float getMin() const
    {
        return minimum;
    }
    float getMax() const
    {
        return maximum;
    }

protected:
    CControlListener* listener;  // not owned
    int32_t tag;
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float wheelIncrement = 0.1f;
    CmRef<CBitmap> background;
    UPoint lastPoint;
};

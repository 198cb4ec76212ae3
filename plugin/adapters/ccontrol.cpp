/*
 * Holds the reference to a control's background, forwards idle passes and limits the value to its
 * range.
 */
#include "plugin/adapters/ccontrol.h"

#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cviewhelpers.h"

CControl::CControl(const CRect& rect, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(rect), listener(listener), tag(tag), background(CmRef<CBitmap>::retain(background))
{
}

CControl::~CControl() = default;

int32_t CControl::runIdle()
{
    return runIdleStuff();
}

void CControl::clampValue()
{
    // The limits themselves pass unchanged; a value cut to the maximum is not compared with the
    // minimum afterwards.
    if (value > maximum)
        value = maximum;
    else if (value < minimum)
        value = minimum;
}

void CControl::setBackground(CBitmap* bitmap)
{
    background = CmRef<CBitmap>::retain(bitmap);
}

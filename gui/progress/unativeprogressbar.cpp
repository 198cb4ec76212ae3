/*
 * Mirrors a value object onto a platform progress bar. A value change arrives in update, is scaled
 * to the native range and is written only when the native position differs. Attaching creates the
 * native bar and detaching disposes of it, so the other methods test the pointer, and
 * placeNativeBar is called only where the bar exists. Options and values set in between are kept
 * and applied at the next attach.
 */
#include "gui/progress/unativeprogressbar.h"

#include <algorithm>

#include "gui/progress/uprogressintvalue.h"
#include "gui/values/uvalue.h"
#include "platform/controls/platformprogressbar.h"

CM_DEFINE_CLASS(UNativeProgressBar, UDialogControl)
CM_DEFINE_CLASS(UProgressBar, UNativeProgressBar)

namespace
{

// The value's position as a native position: its share of the range x
// kNativeRange, truncated. Exact integer arithmetic, so that 1/200 of the
// range is 50 and not the 49 a float share would give.
int32_t nativePosition(UValue* value)
{
    // Widened because both the difference and the product can pass 32 bits: a distance of 300000
    // times 10000 is already 3000000000.
    const int64_t minimum = value->getMin();
    const int64_t range = int64_t{value->getMax()} - minimum;
    // An empty range would divide by zero; it and a reversed one answer 0.
    if (range <= 0)
        return 0;
    const int64_t share = (int64_t{value->getValue()} - minimum) * UNativeProgressBar::kNativeRange / range;
    return int32_t(std::clamp<int64_t>(share, 0, UNativeProgressBar::kNativeRange));
}

}  // namespace

UNativeProgressBar::UNativeProgressBar(const FTypes::Rect& frame, uint32_t options)
    : UDialogControl(frame, nullptr, new UProgressIntValue(0, 1)), options(options)
{
    // The control took its own reference; the bar owns the value alone.
    getValue()->release();
    updateSize();
}

UNativeProgressBar::~UNativeProgressBar()
{
    PlatformProgressBar::dispose(nativeBar);
}

CmObject* UNativeProgressBar::clone() const
{
    // This version builds a plain UNativeProgressBar, which is why UProgressBar needs an override
    // that builds its own type.
    if (!copiesOwnClass(this))
        return nullptr;
    UNativeProgressBar* copy = new UNativeProgressBar(getRect(), options);
    copy->title = title;
    // The limits go first, so that the position is set against the copied range and not the 0..1 a
    // new bar starts with.
    copy->getValue()->setMin(getValue()->getMin());
    copy->getValue()->setMax(getValue()->getMax());
    copy->getValue()->setValue(getValue()->getValue());
    return copy;
}

CmObject* UProgressBar::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // Options and title are private to the base class, so the copy goes through the accessors.
    UProgressBar* copy = new UProgressBar(getRect(), getOptions());
    copy->setTitle(getTitle());
    copy->getValue()->setMin(getValue()->getMin());
    copy->getValue()->setMax(getValue()->getMax());
    copy->getValue()->setValue(getValue()->getValue());
    return copy;
}

void UNativeProgressBar::update(CmObject* subject, int32_t message)
{
    if (message != UValue::kDestroyed && nativeBar && subject == getValue())
    {
        const int32_t position = nativePosition(getValue());
        // Changes smaller than one native step cause no repaint: in a range of 0..100000, moving
        // from 10 to 19 stays at native position 1.
        if (position != nativeBar->getValue())
        {
            nativeBar->setValue(position);
            invalidateRect(getClientRect());
        }
        return;
    }
    UDialogControl::update(subject, message);
}

bool UNativeProgressBar::draw(const FTypes::Rect&)
{
    if (nativeBar)
        nativeBar->display();
    return true;
}

bool UNativeProgressBar::invalidateRect(const FTypes::Rect& rect)
{
    // Calls UView directly, passing over any handling in the control classes between; redrawRect
    // does the same.
    return UView::invalidateRect(rect);
}

bool UNativeProgressBar::redrawRect(const FTypes::Rect& rect)
{
    return UView::redrawRect(rect);
}

void UNativeProgressBar::placeNativeBar()
{
    FTypes::Point origin(0, 0);
    // The frame is built from the view's offset in its window, so a move needs a new placement
    // just as a resize does.
    getWindowOffset(origin);
    const int32_t height = getHeight();
    int32_t thickness = PlatformProgressBar::kLargeThickness;
    PlatformProgressBar::ControlSize size = PlatformProgressBar::kSizeLarge;
    if (height < thickness)
    {
        thickness = PlatformProgressBar::kNormalThickness;
        size = PlatformProgressBar::kSizeNormal;
    }
    // Integer division toward zero, as C++ divides.
    const int32_t inset = (height - thickness) / 2 - 1;
    nativeBar->setControlSize(size);
    // The frame comes out slightly taller than the thickness: with a height of 25 and a thickness
    // of 14 the inset is 11 / 2 - 1 = 4 and the frame 17 high. With a height of 8 the inset is -4
    // and the frame is 16 high, reaching beyond the view.
    nativeBar->setFrame({float(origin.x), float(origin.y + inset), float(getWidth()), float(height - 2 * inset)});
}

bool UNativeProgressBar::onAttached(UView* parent)
{
    if (!nativeBar)
    {
        // Created with an empty frame and range; both are filled in before kNativeCreated is
        // announced, so dependents find the bar already set up.
        nativeBar = PlatformProgressBar::create(getNativeWindow(), {}, 0, 0, 0, (options & kIndeterminate) != 0);
        if (nativeBar)
        {
            placeNativeBar();
            nativeBar->setMinimum(0);
            nativeBar->setMaximum(kNativeRange);
            nativeBar->setValue(nativePosition(getValue()));
            // Must follow setMaximum, because enable(false) lowers the native maximum to 0.
            if (!getValue()->isEnabled())
                enable(false);
            changed(kNativeCreated);
        }
    }
    return UView::onAttached(parent);
}

bool UNativeProgressBar::onDetached(UView* parent)
{
    PlatformProgressBar::dispose(nativeBar);
    // Null lets the next attach create a new bar and keeps the destructor from disposing of this
    // one again.
    nativeBar = nullptr;
    return UView::onDetached(parent);
}

bool UNativeProgressBar::onMoved()
{
    if (nativeBar)
        placeNativeBar();
    return UView::onMoved();
}

bool UNativeProgressBar::onSizeChanged(const FTypes::Rect& oldSize)
{
    if (nativeBar)
        placeNativeBar();
    return UView::onSizeChanged(oldSize);
}

bool UNativeProgressBar::enable(bool state)
{
    if (nativeBar)
    {
        if (state)
        {
            nativeBar->activate();
            // Disabling left the maximum at 0, so the range is restored before the position is
            // written.
            nativeBar->setMaximum(kNativeRange);
            nativeBar->setValue(nativePosition(getValue()));
        }
        else
        {
            nativeBar->deactivate();
            nativeBar->setMaximum(0);
        }
    }
    return UDialogControl::enable(state);
}

void UNativeProgressBar::setOptions(uint32_t bits)
{
    options = bits;
    if (nativeBar)
        nativeBar->setIndeterminate((options & kIndeterminate) != 0);
    invalidateRect(getClientRect());
}

void UNativeProgressBar::setTitle(const char* text)
{
    if (!text)
    {
        title = "";
        return;
    }
    title = text;
    if (isVisible() && isAttached())
        redrawRect(getClientRect());
}

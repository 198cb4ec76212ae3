/*
 * Opens a small slider window under a mouse button that is already down and runs the whole drag
 * inside one call to popup. That call places the window, moves the pointer onto the handle, lets
 * the slider track, then closes the window and puts the pointer back. Pumped events can close the
 * window at many points, so popup keeps its own reference and checks the disposed flag before
 * touching the slider or closing. The window also acts as controller for its skin template,
 * supplying the value by name and catching the slider view as it is created.
 */
#include "gui/overlays/upopupslider.h"

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/uframe.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UPopupSlider, UPopupWindow, nullptr, 0)

namespace
{

constexpr int32_t kSchemeSliderKind = 5;
constexpr int32_t kFrameStyle = 2;
constexpr int32_t kInset = 3;
constexpr int32_t kCloseTag = 1;

// Hooks popup into the sliders at start-up, so they can open this window without depending on its
// class.
FInitializer popupSliderInitializer(&UPopupSlider::registerPopupHandler, "UPopupSlider", nullptr);

}  // namespace

bool UPopupSlider::registerPopupHandler()
{
    USlider::setPopupHandler(&UPopupSlider::popup);
    return true;
}

UPopupSlider::UPopupSlider(UValue* bound, int32_t options)
    : UPopupWindow((options & 1) ? FTypes::Rect(0, 0, kThickness, kLength) : FTypes::Rect(0, 0, kLength, kThickness), 0,
                   nullptr),
      value(bound)
{
    const bool horizontal = (options & 1) == 0;
    if (value)
        value->addRef();
    setSizeLimits(FTypes::Rect(kThickness, kThickness, 0, 0));

    UView* templ = nullptr;
    // With this window passed as controller, viewCreated sets slider during the call if the
    // template has a view of the expected name.
    if (UIWizard* wizard = UIWizard::getInstance())
        templ = wizard->createViewByName(horizontal ? "PopupSliderHorizontal" : "PopupSliderVertical", this, nullptr);
    // A template without that view is of no use and is dropped in favour of the built-in layout.
    if (templ && slider)
    {
        // The window takes the template's size, and the template then moves to the window's
        // origin.
        setSize(FTypes::Point(templ->getRect().right - templ->getRect().left,
                              templ->getRect().bottom - templ->getRect().top));
        templ->setRect(FTypes::Rect(0, 0, templ->getRect().right - templ->getRect().left,
                                    templ->getRect().bottom - templ->getRect().top),
                       false);
        addChild(templ);
        return;
    }
    if (templ)
        templ->release();
    // Cleared because it must not refer to anything from a rejected template.
    slider = nullptr;
    const int32_t sliderOptions = options + (horizontal ? int32_t(USlider::kNoReverse) : 0);
    // The inset leaves room for the frame: the horizontal slider spans 3 to 147 across and 3 to 17
    // down.
    const URect rect = horizontal ? URect(kInset, kInset, kLength - kInset, kThickness - kInset)
                                  : URect(kInset, kInset, kThickness - kInset, kLength - kInset);
    UScheme* scheme = UScheme::getCurrentScheme();
    slider = scheme ? scheme->createControl(kSchemeSliderKind, rect, sliderOptions, value, nullptr) : nullptr;
    // Covers both a missing scheme and a scheme that makes no control of this kind.
    if (!slider)
        slider = new USlider(rect, uint32_t(sliderOptions), value);
    addChild(slider);
    addChild(new UFrame(getClientRect(), kFrameStyle, nullptr));
}

UPopupSlider::UPopupSlider(const UPopupSlider& other) : UPopupWindow(other), IController(), value(other.value)
{
    // The destructor releases the value in the copy too, so each window needs its own reference.
    if (value)
        value->addRef();
}

UPopupSlider::~UPopupSlider()
{
    if (value)
        value->release();
    // Does nothing if popup has already moved the pointer back.
    restorePointer();
}

void UPopupSlider::restorePointer()
{
    if (!pointerMoved)
        return;
    // Cleared before the warp, so a later call can't pull the pointer away from where the user has
    // since moved it.
    pointerMoved = false;
    PlatformInputScript::warpPointer(savedMouse.x, savedMouse.y);
}

UValue* UPopupSlider::getValue(const char* name)
{
    if (name && FTypes::String(kSliderName).compareCString(name, 0) == 0)
        return value;
    return nullptr;
}

UView* UPopupSlider::viewCreated(UView* view, FViewNode* node)
{
    if (node && node->getNameString().compareCString(kSliderName, 0) == 0)
        slider = view;
    return IController::viewCreated(view, node);
}

void UPopupSlider::update(CmObject* subject, int32_t message)
{
    if (UValue* changedValue = cmCast<UValue>(subject))
        if (changedValue->getTag() == kCloseTag)
        {
            // Dependents are told while the window is still open; after close it may be gone, so
            // the method returns at once.
            changed(2);
            close();
            return;
        }
    UPopupWindow::update(subject, message);
}

void UPopupSlider::dispose()
{
    // Set before the base class disposes, so popup can tell that the window was closed during its
    // event handling.
    disposedFlag = true;
    UPopupWindow::dispose();
}

// Aims at the centre line across the slider and at the handle along it. A horizontal slider from 3
// to 147 with a 14 pixel handle and a value of 0.5 has 130 pixels of travel, an offset of 65, and
// x = 3 + 7 + 65 - 1 = 74. Vertical sliders count the same way up from the bottom.
void UPopupSlider::placeMouseOnHandle()
{
    const PlatformInputState input = PlatformInput::get();
    savedMouse = FTypes::Point(input.x, input.y);
    USlider* bar = cmCast<USlider>(slider);
    if (!slider)
        return;
    // A scheme or template view that isn't a USlider can't report its direction, so the window's
    // shape decides.
    const bool vertical = bar ? bar->isVertical() : getHeight() > getWidth();
    const URect& frame = slider->getRect();
    FTypes::Point point(frame.left, vertical ? frame.bottom : frame.top);
    if (vertical)
        point.x += getWidth() / 2;
    else
        point.y += getHeight() / 2;
    float v = value ? value->getNormalized() : 0.0f;
    // A reversed value runs the other way, so 0.25 puts the handle at 0.75, unless the slider
    // ignores reversal.
    if (value && bar && !(bar->getOptions() & USlider::kNoReverse) &&
        (value->getSubType() & UControl::kReversedSubType))
        v = 1.0f - v;
    const int32_t handle = bar ? bar->getHandleSize() : 0;
    const int32_t length = vertical ? frame.bottom - frame.top : frame.right - frame.left;
    const int32_t offset = int32_t(float(length - handle) * v);
    if (vertical)
        point.y = frame.bottom - handle / 2 - offset - 1;
    else
        point.x = frame.left + handle / 2 + offset - 1;
    // Uses the window's position on screen, so the window must be placed before this method is
    // called.
    localToScreen(point);
    pointerMoved = true;
    PlatformInputScript::warpPointer(point.x, point.y);
}

void UPopupSlider::popup(UView* caller, const FTypes::Point& point, UValue* value, int32_t options)
{
    // Event handling below could release the caller, which is still needed for the focus clean-up.
    CmRef<UView> holdCaller = CmRef<UView>::retain(caller);
    UDesktop* desktop = UDesktop::get();
    // Closing any pop-up that is still open keeps the number of open ones at one.
    if (desktop)
        if (UPopupSlider* open = cmCast<UPopupSlider>(desktop->findWindowByModel("UPopupSlider", nullptr)))
            open->close();

    UPopupSlider* popupWindow = new UPopupSlider(value, options);
    // The creator's reference goes with close; this one keeps the window
    // alive until the pointer and cursor are restored, whoever closes it.
    CmRef<UPopupWindow> hold = CmRef<UPopupWindow>::retain(popupWindow);
    const FTypes::Rect screen = desktop ? desktop->getDesktopRect() : FTypes::Rect(0, 0, 0, 0);
    const int32_t w = popupWindow->getRect().right - popupWindow->getRect().left;
    const int32_t h = popupWindow->getRect().bottom - popupWindow->getRect().top;
    FTypes::Point where = point;
    // Centres the window on the point along the slider's length and keeps it on screen. With a
    // width of 150 and the point at x = 40, it would start at -35 and is moved to the screen's
    // left edge. The left or top limit is applied last, so it wins when the window doesn't fit.
    if ((options & 1) == 0)
    {
        where.x = point.x - w / 2;
        if (where.x + w > screen.right)
            where.x = screen.right - w;
        if (where.x < screen.left)
            where.x = screen.left;
    }
    else
    {
        where.y = point.y - h / 2;
        if (where.y + h > screen.bottom)
            where.y = screen.bottom - h;
        if (where.y < screen.top)
            where.y = screen.top;
    }

    // Hidden before the warp, so the user doesn't see the cursor jump.
    PlatformInputScript::hideCursor();
    popupWindow->setPosition(where);
    popupWindow->placeMouseOnHandle();
    popupWindow->show();
    // Lets the window appear before tracking starts. Handlers run here may already close it, hence
    // the check that follows.
    if (UController* controller = UController::get())
        controller->processEvents();
    else
        PlatformEventLoop::pump();
    if (!popupWindow->isDisposed() && popupWindow->slider)
    {
        FTypes::Point mouse;
        // The button went down before this window existed, so the press is passed to the slider by
        // hand, at the pointer's new position on the handle.
        popupWindow->slider->getMousePosition(mouse);
        popupWindow->slider->onMouseDown(mouse);
    }
    // Skipped if something else closed the window during the drag, as a second close would be one
    // too many.
    if (!popupWindow->isDisposed())
        popupWindow->close();

    // The caller gives up the key view and the focus, but only where it still holds them.
    if (UWindow* window = cmCast<UWindow>(caller ? caller->getWindow() : nullptr))
        if (window->getKeyView() == caller)
            window->setKeyView(nullptr);
    if (UController* controller = UController::get())
        if (controller->getFocusView() == caller)
            controller->setFocusView(UController::kNoFocus);
    // Whoever still holds the pop-up, the pointer goes back now.
    popupWindow->restorePointer();
    // Lets the window go while the cursor is still hidden.
    hold = nullptr;
    PlatformInputScript::showCursor();
}

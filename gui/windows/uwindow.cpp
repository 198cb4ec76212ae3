/*
 * Keeps a window of the view tree in step with a native platform window, from creation and showing
 * through resizing, drawing and input to disposal. Changes requested here go to the native window
 * first; its bounds event then comes back through onNativeEvent, and the frame and size are read
 * back from it. Services such as activation order, menus, skins and window moving are reached
 * through hook tables that may be empty, so callers test them and have a fallback or do nothing. A
 * native window has to be adopted or borrowed before show() works. dispose() takes the window out
 * of use, while the destructor lets go of the native window.
 */
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowshape.h"

#include <algorithm>
#include <utility>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/geometry/upoint.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

CM_DEFINE_ABSTRACT_CLASS(UWindow, UView)

constinit const FUID IWindow::iid(0x3E11547F, 0x8AA4404F, 0xBBCAF854, 0xD6E2D081);

// Read by createNativeWindow for new sizable windows; setLiveResize also brings the existing ones
// into line.
bool UWindow::liveResize = true;
bool UWindow::allowCloseInModal = false;
bool UWindow::noConstrain = false;
bool UWindow::minimizeChildrenAlways = false;
// True while setSize is inside the native setBounds call. It is shared by all windows, so a
// setSize that the resulting layout triggers, on this window or another, returns without a second
// native resize.
bool UWindow::sizing = false;
// While this is set, invalidateRect and redraw refuse to work for every other window. The pointer
// holds no reference, so dispose and the destructor clear it.
UWindow* UWindow::exclusiveDrawWindow = nullptr;
UWindow* UWindow::activeWindow = nullptr;

// The table is built on the first call, so code that fills hooks while the program loads can do so
// in any order of initialisation.
UWindowHooks& UWindowHooks::get()
{
    static UWindowHooks hooks;
    return hooks;
}

namespace
{

FTypes::Rect fromPlatform(const PlatformRect& r)
{
    return FTypes::Rect(r.left, r.top, r.right, r.bottom);
}

// Native rectangles are 16-bit: values are cut when passed.
PlatformRect toNative(const FTypes::Rect& r)
{
    // A coordinate of 40000, for instance, arrives as -25536, so callers have to keep rectangles
    // within -32768 to 32767.
    return PlatformRect{int16_t(r.left), int16_t(r.top), int16_t(r.right), int16_t(r.bottom)};
}

int32_t widthOf(const FTypes::Rect& r)
{
    return r.right - r.left;
}

int32_t heightOf(const FTypes::Rect& r)
{
    return r.bottom - r.top;
}

// The view layer reaches a window's native record and screen position here.
class WindowViewHook : public IViewWindowHook
{
public:
    // The answer is in global pixels. On false, for a view that is no window or a window without a
    // native one, origin is left as the caller set it.
    bool getContentOrigin(UView* window, FTypes::Point& origin) override
    {
        UWindow* w = cmCast<UWindow>(window);
        if (!w || !w->getNativeWindow())
            return false;
        const PlatformRect& bounds = w->getNativeWindow()->getContentBounds();
        origin = FTypes::Point(bounds.left, bounds.top);
        return true;
    }
    PlatformWindow* getPlatformWindow(UView* window) override
    {
        UWindow* w = cmCast<UWindow>(window);
        return w ? w->getNativeWindow() : nullptr;
    }
    // The pointer is given relative to the content area: with the pointer at (500, 300) and the
    // content starting at (120, 80) the result is (380, 220). It may be negative or beyond the
    // window, as nothing limits it to the content.
    bool getMousePosition(UView* window, FTypes::Point& point) override
    {
        UWindow* w = cmCast<UWindow>(window);
        if (!w || !w->getNativeWindow())
            return false;
        const PlatformInputState input = PlatformInput::get();
        const PlatformRect& bounds = w->getNativeWindow()->getContentBounds();
        point = FTypes::Point(input.x - bounds.left, input.y - bounds.top);
        return true;
    }
};

// The desktop knows its windows just as views; this callback gives it a way to dispose of them
// without knowing UWindow. A view that is no window is ignored.
void disposeFromDesktop(UView* window)
{
    if (UWindow* w = cmCast<UWindow>(window))
        w->dispose();
}

// The window layer fills the hooks the view tree and the desktop left for
// it when the program loads; a view hook someone else installed stays.
const bool registered = []
{
    // Static, because the hook table keeps its address after this initialiser has returned.
    static WindowViewHook viewHook;
    if (!UViewHooks::get().window)
        UViewHooks::get().window = &viewHook;
    // Unlike the view hook above, this one is set without looking for an earlier entry.
    UDesktop::setWindowDispose(&disposeFromDesktop);
    return true;
}();

// A menu bar that is a counted object is held while a window has it.
void retainBar(IMenuBar* bar)
{
    // The cast fails for a bar that is not a counted object, and for null, and then nothing is
    // counted. releaseBar applies the same test, so the two calls stay balanced.
    if (auto* object = dynamic_cast<CmObject*>(bar))
        object->addRef();
}

void releaseBar(IMenuBar* bar)
{
    if (auto* object = dynamic_cast<CmObject*>(bar))
        object->release();
}

// The area of the rectangle on the display.
int64_t areaOn(const FTypes::Rect& r, const FTypes::Rect& display)
{
    // Works on a copy, because intersect narrows the rectangle it is called on. For (100, 0, 500,
    // 300) on a display (0, 0, 400, 1000) the common part is 300 by 300, so the result is 90000.
    // One factor is widened before the multiplication, so the product is formed in 64 bits.
    FTypes::Rect common = r;
    if (!common.intersect(display))
        return 0;
    return int64_t(widthOf(common)) * heightOf(common);
}

}  // namespace

// ----- construction -----------------------------------------------------------------

UWindow::UWindow(const FTypes::Rect& frame, uint32_t style, const char* name)
    : UView(frame, name), style(style & kSizable ? style | kSizeGrip : style)
{
    (void)registered;
    // A new window starts hidden. show() sets the flag, and needs a native window to do so.
    setFlag(kVisible, false);
}

// Takes over settings, not connections: the native window, controller, menu bar, shape, parent and
// child windows of the source are not copied. Of the state bits just the listed ones pass, so the
// copy counts as neither shown nor drawn yet, and its drawing is deferred.
UWindow::UWindow(const UWindow& other)
    : UView(other), IWindow(), idealRect(other.idealRect), sizeLimits(other.sizeLimits), background(other.background),
      helpTopic(other.helpTopic), storageName(other.storageName), secondaryText(other.secondaryText),
      storageId(other.storageId), style(other.style), opacity(other.opacity),
      state(
          (other.state & (kMinimized | kMaximized | kCollectsWindowItems | kPositioned | kOwnBackground | kUserFlag)) |
          kDrawingDeferred)
{
    setFlag(kVisible, false);
}

// The order matters: whatever refers to the native window or reaches this window through it goes
// first, then the native window, then the links to other windows. The overlay list is emptied
// before its loop, so an overlay that calls removeOverlay while it is being told cannot disturb
// the iteration.
UWindow::~UWindow()
{
    // The overlays let go of the window first.
    for (UWindow* overlay : std::exchange(overlays, {}))
        overlay->onOwnerWindowGone(this);
    // Gives up the window's reference to the shared group after the overlays have let go of it.
    setOverlayGroup(nullptr);
    if (shape)
        std::exchange(shape, nullptr)->release();
    // Handing a borrowed native window back sets native to null, so the block below, which
    // disposes of an owned one, is skipped.
    if (borrowedNative)
        releaseBorrowedNativeWindow();
    if (native)
    {
        if (nativeHandler)
            native->getEventTarget().removeHandler(nativeHandler);
        if (ownHandler)
            native->getEventTarget().removeHandler(ownHandler);
        // Cleared before the disposal, so that nothing reading the native window's user data
        // meanwhile is led to an object that is half destroyed.
        native->setUserData(nullptr);
        // A screen still drawing on the native window ends its drawing
        // before the native window goes.
        if (UScreen* screen = cmCast<UScreen>(getOwnDrawDevice()))
            screen->releasePlatformWindow();
        // The root view goes with the native window.
        rootView = nullptr;
        PlatformWindow::dispose(native);
        native = nullptr;
    }
    // setController took a reference, which ends here. The focus controller is held without one
    // and so is not released.
    if (controller)
        controller->release();
    setMenuBar(nullptr);
    // A window released without dispose leaves no pointer behind in a plane
    // or a window menu.
    if (desktopChild || parentWindow)
        changeWindowItem(parentWindow, this, &IMenuBar::removeWindowItem, false);
    // A plane lists its windows by plain pointer; after dispose() this finds nothing more to do.
    if (UDesktop* desktop = UDesktop::get())
        if (UWindowPlane* plane = desktop->findPlaneOf(this))
            plane->removeChild(this);
    if (activeWindow == this)
        activeWindow = nullptr;
    if (exclusiveDrawWindow == this)
        exclusiveDrawWindow = nullptr;
    closeListeners.clear();
    // The child windows are owned from now on.
    for (UWindow* child : std::exchange(childWindows, {}))
    {
        // Done while the child still counts as this window's, so the item leaves the same menu
        // bars that addChildWindow put it in.
        changeWindowItem(this, child, &IMenuBar::removeWindowItem, false);
        child->parentWindow = nullptr;
        // addChildWindow takes no reference, so this is the creator's reference, the one dispose()
        // would otherwise give back.
        child->release();
    }
    if (parentWindow)
        std::erase(parentWindow->childWindows, this);
}

// IWindow is a second base class, so its pointer can differ from that of the object; the cast
// makes the adjustment. The caller receives a reference and must release it. Other identifiers go
// straight to CmObject.
int32_t UWindow::queryInterface(const FUID& iid, void** object)
{
    if (iid == IWindow::iid)
    {
        addRef();
        *object = static_cast<IWindow*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- native window ------------------------------------------------------------------

bool UWindow::createNativeWindow()
{
    // The style bits are translated to native attributes once, here. A later change of the style
    // word does not reach the native window by itself.
    uint32_t attributes = PlatformWindow::kAsyncDragAttribute;
    if (!(style & kNonCompositing))
        attributes |= PlatformWindow::kCompositingAttribute;
    if (style & kNoFrame)
        attributes |= PlatformWindow::kNoTitleBarAttribute;
    if (style & kSizable)
    {
        attributes |= PlatformWindow::kResizableAttribute;
        if (liveResize)
            attributes |= PlatformWindow::kLiveResizeAttribute;
    }
    if (style & kMaximizeBox)
        attributes |= PlatformWindow::kHorizontalZoomAttribute | PlatformWindow::kVerticalZoomAttribute;
    if (style & kMinimizeBox)
        attributes |= PlatformWindow::kCollapseBoxAttribute;
    if (style & kCloseBox)
        attributes |= PlatformWindow::kCloseBoxAttribute;

    // The kind is asked by class name, so this code needs no declaration of the derived classes,
    // and the first match decides. A window of none of these kinds keeps class 0 and gets false;
    // it has to override this method, as UTransparentWindow does.
    uint32_t windowClass = 0;
    if (isKindOf("UDocWindow") || isKindOf("UDialog"))
        windowClass = PlatformWindow::kDocumentClass;
    else if (isKindOf("UModalDialog"))
    {
        // A modal dialog loses its close and collapse boxes even if the style asks for them.
        // Without a frame it is made as a document window, since the movable modal class is used
        // just for the framed case.
        attributes &= ~(PlatformWindow::kCloseBoxAttribute | PlatformWindow::kCollapseBoxAttribute);
        windowClass = style & kNoFrame ? PlatformWindow::kDocumentClass : PlatformWindow::kMovableModalClass;
    }
    else if (isKindOf("UPanel"))
    {
        windowClass = PlatformWindow::kFloatingClass;
        attributes |= PlatformWindow::kHideOnSuspendAttribute;
    }
    if (!windowClass)
        return false;

    return adoptNativeWindow(PlatformWindow::create(windowClass, attributes, toNative(getRect())), true);
}

// Makes the given native window this window's own, so the destructor disposes of it. Returns false
// for null, which lets createNativeWindow pass on a failed creation without a test.
bool UWindow::adoptNativeWindow(PlatformWindow* made, bool eventHandlers)
{
    if (!made)
        return false;
    // Set before the calls below, because setName and setIdealRect forward to the native window
    // just when there is one.
    native = made;
    native->setUserData(this);
    nativeHandler = native->getEventTarget().installHandler(
        &UWindow::onNativeEvent,
        {{PlatformWindow::kEventClassWindow, PlatformWindow::kEventBoundsChanged},
         {PlatformWindow::kEventClassWindow, PlatformWindow::kEventZoom}},
        this);
    // Applied again with its own value: a name given before the native window existed was stored
    // but could not become a title. The ideal rectangle on the next line has the same reason.
    setName(getName().text());
    setIdealRect(idealRect);
    if (eventHandlers)
        if (UWindowHooks::InstallHandlers installHandlers = UWindowHooks::get().installHandlers)
            installHandlers(this);
    return true;
}

// Uses a native window that belongs to someone else. No bounds or zoom handler is installed here
// and the title is left alone; the previous user data is remembered so that
// releaseBorrowedNativeWindow can put it back. Refused while the window already has a native one.
bool UWindow::borrowNativeWindow(PlatformWindow* borrowed)
{
    if (!borrowed || native)
        return false;
    native = borrowed;
    borrowedNative = true;
    borrowedUserData = native->getUserData();
    native->setUserData(this);
    return true;
}

// Undoes borrowNativeWindow and does nothing for an owned native window, so it may be called
// twice. Everything that needs the native pointer (root view, handler, screen, user data) is
// settled before that pointer is cleared.
void UWindow::releaseBorrowedNativeWindow()
{
    if (!native || !borrowedNative)
        return;
    if (rootView)
        PlatformView::destroy(std::exchange(rootView, nullptr));
    if (ownHandler)
        native->getEventTarget().removeHandler(std::exchange(ownHandler, 0));
    // The native window stays, but this window no longer draws on it.
    if (UScreen* screen = cmCast<UScreen>(getOwnDrawDevice()))
    {
        // The screen may outlive this window if someone else holds a reference, so it has to drop
        // both the native window and, if it points here, this window.
        screen->releasePlatformWindow();
        if (screen->getWindow() == this)
            screen->forgetWindow();
    }
    setDrawDevice(nullptr);
    native->setUserData(borrowedUserData);
    native = nullptr;
    borrowedNative = false;
    borrowedUserData = nullptr;
}

// Takes over the caller's reference: the new group is not retained, while the old one is released.
// Null just gives up the group held so far.
void UWindow::setOverlayGroup(PlatformWindowGroup* group)
{
    if (PlatformWindowGroup* old = std::exchange(overlayGroup, group))
        old->release();
}

// The overlay is listed once however often it is added, and without a reference. It must call
// removeOverlay before it goes, or the destructor would call a dead object.
void UWindow::addOverlay(UWindow* overlay)
{
    if (overlay && std::find(overlays.begin(), overlays.end(), overlay) == overlays.end())
        overlays.push_back(overlay);
}

void UWindow::removeOverlay(UWindow* overlay)
{
    overlays.erase(std::remove(overlays.begin(), overlays.end(), overlay), overlays.end());
}

// Handles the two events installed by adoptNativeWindow. Zooming is offered to the other handlers
// first; bounds changes are turned into onSizeChanged or onMoved, unless a root view does that
// job.
int32_t UWindow::onNativeEvent(PlatformHandlerCall& call, PlatformEvent& event, void* data)
{
    UWindow* window = static_cast<UWindow*>(data);
    // The window may dispose itself while it handles the event.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    if (event.getKind() == PlatformWindow::kEventZoom)
    {
        // Whoever handles zooming first wins; else the window zooms itself.
        const int32_t answer = call.callNext(event);
        if (answer != kPlatformEventNotHandled)
            return answer;
        // Tested again, because the handlers called just before may have taken the native window
        // away.
        if (window->native)
            window->native->zoom(event.get<uint32_t>(PlatformWindow::kParamZoomPart, PlatformWindow::kTypeUInt32) ==
                                 PlatformWindow::kZoomOut);
        return kPlatformEventNoErr;
    }
    // A root view hears of moves and resizes itself and tells the window.
    if (window->rootView)
        return kPlatformEventNotHandled;
    // The change is a set of bits. If both size and origin changed, as when the left edge is
    // dragged, just onSizeChanged runs; it reads the whole frame back, so the new position is not
    // lost.
    const uint32_t change = event.get<uint32_t>(PlatformWindow::kParamBoundsChange, PlatformWindow::kTypeUInt32);
    // The view's own size still holds the value from before the change here, since nothing has
    // been mirrored yet. It is passed on as the old size.
    if (change & PlatformWindow::kBoundsSizeChanged)
        window->onSizeChanged(URect(window->UView::getSize()));
    else if (change & PlatformWindow::kBoundsOriginChanged)
        window->onMoved();
    return kPlatformEventNoErr;
}

void UWindow::setModified(bool modified)
{
    if (native)
        native->setModified(modified);
}

// The name is kept even without a native window; adoptNativeWindow calls this again to set the
// title then.
void UWindow::setName(const char* text)
{
    UView::setName(text);
    if (!native)
        return;
    // A borrowed native window keeps the title its owner gave it.
    if (!borrowedNative)
        native->setTitle(getTitle());
    // With menu bars per window, the last argument limits the update to the parent's bar; windows
    // further up are not visited.
    changeWindowItem(parentWindow, this, &IMenuBar::updateWindowItem, true);
    sendToController("MsgWindowTitle", "Window", this);
    if (UDesktop* desktop = UDesktop::get())
        desktop->changed(1);
}

void UWindow::setProxyFile(const char* path)
{
    if (native)
        native->setProxyPath(path);
}

bool UWindow::setHilite(bool hilite)
{
    if (native)
        native->setHilited(hilite);
    return hilite;
}

void UWindow::setZoomable(bool zoomable)
{
    style = zoomable ? style | kMaximizeBox : style & ~kMaximizeBox;
}

// The flag makes getBackground answer this brush; without it the inherited background is used.
void UWindow::setBackground(const UBrush& brush)
{
    background.assign(brush);
    state |= kOwnBackground;
}

UBrush* UWindow::getBackground()
{
    if (state & kOwnBackground)
        return &background;
    // A root's: the window's scheme's "windowback".
    return UView::getBackground();
}

void UWindow::setOpacity(float value)
{
    opacity = value;
    if (native)
        native->setAlpha(value);
}

// Stores the setting for windows made later and changes the sizable ones already open in the three
// planes named below. Before the desktop exists, storing it is enough, as createNativeWindow reads
// it.
void UWindow::setLiveResize(bool state)
{
    liveResize = state;
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    for (int32_t index : {UDesktop::kTopPlane, UDesktop::kPanelPlane, UDesktop::kModalPlane})
        for (UView* view : desktop->getPlane(index)->getWindows())
        {
            UWindow* window = cmCast<UWindow>(view);
            if (!window || !window->native || !(window->style & kSizable))
                continue;
            const uint32_t attributes = window->native->getAttributes();
            window->native->setAttributes(state ? attributes | PlatformWindow::kLiveResizeAttribute
                                                : attributes & ~PlatformWindow::kLiveResizeAttribute);
        }
}

// ----- controller and focus controller ---------------------------------------------------

void UWindow::sendToController(const char* name, const char* key, CmObject* object)
{
    // The message built below lives on the stack, so it is valid just during the call. Without a
    // key the object is not attached at all.
    if (!controller)
        return;
    FMessage message(name);
    if (key)
        message.setObject(key, object, 0);
    controller->handleMessage(&message);
}

void UWindow::setController(IController* newController)
{
    if (newController == controller)
        return;
    // The new controller is retained before the old one is released, so an object kept alive
    // through the old one survives the exchange.
    if (newController)
        newController->retain();
    if (controller)
        controller->release();
    controller = newController;
}

// Directs the controller focus to a controller other than the window's own. Passing the window's
// own controller means the same as null: no separate focus controller. The old one is told to
// reset, then the new one, or else the window's controller, is told that it has the focus. No
// reference is taken.
void UWindow::setFocusController(IController* newController)
{
    if (newController == controller)
        newController = nullptr;
    if (newController == focusController)
        return;
    if (focusController)
    {
        FMessage reset("ResetControllerFocus");
        focusController->handleMessage(&reset);
    }
    focusController = newController;
    if (IController* target = focusController ? focusController : controller)
    {
        FMessage focus("SetControllerFocus");
        target->handleMessage(&focus);
    }
}

// A window's entry in a menu is recognised by a negative command together with this window as
// target. Without the hook or a "MenuItem" object the answer is false.
bool UWindow::isOwnMenuItem(FMessage* message)
{
    UWindowHooks::MenuItemInfo info = UWindowHooks::get().menuItemInfo;
    CmObject* item = message->getObject("MenuItem");
    int32_t command = 0;
    CmObject* target = nullptr;
    return info && item && info(item, command, target) && command < 0 && target == static_cast<CmObject*>(this);
}

// The window answers its own commands first, then asks the focus controller, the controller and
// last the content view. The reference held here is needed because "closeWindow" and the
// controllers can dispose of the window during the call.
int32_t UWindow::handleMessage(FMessage* message)
{
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    if (message->isName("MenuSelect"))
    {
        // A menu item that is not this window's ends here with -1; the controllers and the content
        // do not see it through this call.
        if (!isOwnMenuItem(message))
            return -1;
        bringToFront();
        return 1;
    }
    if (message->isName("Activate"))
    {
        bringToFront();
        return 1;
    }
    if (message->isName("closeWindow"))
    {
        close();
        return 1;
    }
    if (message->isName("redrawWindow"))
    {
        redraw();
        return 1;
    }
    // An answer of 0 from the focus controller means not handled and lets the message go on. The
    // window's controller, by contrast, has the last word: its answer is returned even when it is
    // 0, and the content is not asked.
    if (focusController)
        if (int32_t answer = focusController->handleMessage(message))
            return answer;
    if (controller)
        return controller->handleMessage(message);
    // Stops at the window, so a content view is not asked for a context menu on this path.
    if (message->isName("ContextMenu"))
        return 0;
    UView* content = getBaseViewChild();
    return content ? content->handleMessage(message) : 0;
}

IValue* UWindow::getValueInterface(const char* name)
{
    if (!controller)
        return nullptr;
    // Null if the controller has no value of that name. The call below needs the leading colons,
    // since this method hides the global function of the same name.
    UValue* value = controller->getValue(name);
    return value ? ::getValueInterface(value) : nullptr;
}

// ----- showing, closing, disposing -------------------------------------------------------

bool UWindow::show()
{
    if (!native)
        return false;
    // Set even if the window is already visible; dispose() saves the window state and clears up
    // the focus just for windows that have this bit.
    state |= kShownOnce;
    if (isShown())
        return true;
    // The bits are read before anything moves or sizes the window, because a size change on the
    // way recomputes the maximised bit from the native window and would lose the request.
    const bool collapseOnShow = (state & kMinimized) && (style & kMinimizeBox);
    const bool restoring = UWindowHooks::get().isRestoringLayout();
    const bool maximizeOnShow = (state & kMaximized) != 0;
    // The remembered state is applied on the first show alone; later shows keep the place where
    // the window was left.
    if (!(state & kPositioned))
        applyRememberedState();
    state |= kPositioned | kDrawingDeferred;
    // Sent while the window is still hidden, so the controller can prepare it before anything
    // appears.
    sendToController("Before Open");
    setFlag(kVisible, true);
    onAttached(nullptr);
    FTypes::Point position;
    // The window is set to the position it already has, so that setPosition can bring it back onto
    // the desktop and out from under the menu bar.
    getPosition(position);
    setPosition(position);
    native->setVisible(true);
    // With one menu bar for the program, the window's own bar is rebuilt
    // for the window now in front.
    if (IWindowPlatformHook* platform = UWindowHooks::get().platform;
        menuBar && platform && platform->getMode() == IWindowPlatformHook::kSingleMenuBarMode)
        platform->invalidateMenuBar(menuBar);
    if (maximizeOnShow)
    {
        // maximize(true) returns at once if the bit is set, so the noted request is cleared before
        // it is carried out.
        state &= ~kMaximized;
        maximize(true);
    }
    // Minimising a hidden window only noted it (a window state read before
    // the first show): the native window collapses now that it is seen.
    if (collapseOnShow && !native->isCollapsed())
        native->setCollapsed(true);
    // The steps above may have moved, zoomed or collapsed the native window, so size and frame are
    // read back before the views are drawn.
    updateSize();
    updateFromPlatform();
    invalidate();
    // The window does not take the activation while a layout is being restored, when it is the
    // active one already, or when it came up collapsed.
    if (!restoring && activeWindow != this && !collapseOnShow)
        makeActive();
    return true;
}

bool UWindow::hide()
{
    if (!native)
        return false;
    if (!isShown())
        return true;
    // Clearing the drawn bit makes the first redraw after the next show choose a focus view again.
    state = (state & ~kDrawn) | kDrawingDeferred;
    native->setVisible(false);
    updateSize();
    updateFromPlatform();
    return UView::hide();
}

void UWindow::showWindow(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

// While a modal window is open, just that window may close, unless closing is allowed in general.
// Without the platform hook nothing stands in the way.
bool UWindow::canClose()
{
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    UView* modal = platform ? platform->getModalWindow() : nullptr;
    return !modal || modal == this || allowCloseInModal;
}

// Asks the window and then its children, depth first, and stops at the first refusal. Nothing is
// closed, so it can be used before a close is started.
bool UWindow::canCloseTree(UWindow* window)
{
    if (!window || !window->canClose())
        return false;
    for (UWindow* child : window->childWindows)
        if (!canCloseTree(child))
            return false;
    return true;
}

// The window has a base view just when that is its single child; with a second child beside it the
// answer is null, and close, messages and keys take the path without content.
UView* UWindow::getBaseViewChild() const
{
    UView* only = getChildCount() == 1 ? getFirstChild() : nullptr;
    return only && only->isKindOf("UBaseView") ? only : nullptr;
}

// Closes after asking: the controller may refuse with -1, and each child window has to close
// before this one. A refusal by a later child leaves the children before it closed. dispose(), in
// contrast, asks nobody.
bool UWindow::close()
{
    if (disposed || !canClose())
        return false;
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    if (controller)
    {
        FMessage request("MsgCloseRequest");
        request.setObject("Window", this, 0);
        if (controller->handleMessage(&request) == -1)
            return false;
    }
    // A child that closes takes itself off the list through leaveParent. If close() answers true
    // but the same child is still in front, for instance because its content put off the disposal,
    // the loop would never end; closing then stops with false.
    while (!childWindows.empty())
    {
        CmRef<UWindow> child = CmRef<UWindow>::retain(childWindows.front());
        if (!child->close() || (!childWindows.empty() && childWindows.front() == child.get()))
            return false;
    }
    // A window with a base view leaves its closing to that content, so true here means accepted
    // and not that the window is already disposed of.
    if (UView* content = getBaseViewChild())
        if (UWindowHooks::CloseContent closeContent = UWindowHooks::get().closeContent)
        {
            closeContent(content);
            return true;
        }
    dispose();
    return true;
}

// For callers that must not lose the window while they run: the message reaches handleMessage
// later and calls close(), which can still be refused. dispose() cancels a message that is still
// waiting.
bool UWindow::postClose()
{
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(static_cast<CmObject*>(this), new FMessage("closeWindow"));
    return true;
}

// Takes the window out of use step by step and then gives up the creator's reference. The object
// and its native window can live on while others hold references; the destructor does the rest.
void UWindow::dispose()
{
    // A second dispose (a listener or a child closing the window again)
    // would give back the creator's reference twice.
    if (disposed)
        return;
    disposed = true;
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    state |= kDrawingDeferred;

    // The list is emptied first, so a listener may add or remove entries while it is called
    // without disturbing the loop.
    for (ICloseWindowNotification* listener : std::exchange(closeListeners, {}))
        listener->windowClosed(this);
    const bool shownOnce = (state & kShownOnce) != 0;
    // Saved before the window leaves its parent and is hidden, while it still has the state the
    // user saw. A window that was never shown has nothing worth saving.
    if (shownOnce)
        saveStateToDefaults();
    leaveParent();
    while (!childWindows.empty())
    {
        // A live child removes itself from the list in its own dispose(). One that is already
        // disposing would return at once and stay in front, so it is unlinked here and the loop
        // makes progress.
        UWindow* child = childWindows.front();
        if (child->disposed)
            removeChildWindow(child);
        else
            child->dispose();
    }
    for (UView* child = getFirstChild(); child; child = getNextSibling(child))
        if (child->isVisible())
            child->onDetached(this);
    // Cleared after the children have been told, as their detaching belongs to a window that still
    // counts as visible.
    setFlag(kVisible, false);

    IViewPlatformHook* platform = UViewHooks::get().platform;
    IWindowPlatformHook* windowPlatform = UWindowHooks::get().platform;
    if (shownOnce)
    {
        // Pending change notices are delivered while the views and the focus are still in place.
        if (FDependencies* table = FDependencies::getInstance())
            table->deliverDeferred(nullptr);
        onLostFocus();
        // A view of this window still holds the input: the focus is put
        // aside, so the focus view is told that it lost the focus.
        if (windowPlatform)
            if (UView* capture = windowPlatform->getCaptureView(); capture && capture->getWindow() == this)
                windowPlatform->saveFocus();
    }
    // Out of its plane, the active-window record and the focus.
    if (windowPlatform)
        windowPlatform->windowClosed(this);
    if (UDesktop* desktop = UDesktop::get())
    {
        if (UWindowPlane* plane = desktop->findPlaneOf(this))
            plane->removeChild(this);
        // Lists of the open windows follow.
        desktop->changed(1);
    }
    if (activeWindow == this)
        activeWindow = nullptr;
    if (exclusiveDrawWindow == this)
        exclusiveDrawWindow = nullptr;
    // Runs after the hooks above, which may have moved the focus already. Just a focus in this
    // window is cleared, so one that went to another window stays.
    if (platform)
        if (UView* focus = platform->getFocusView(); focus && (focus == this || focus->isChildOf(this)))
            platform->setFocusView(nullptr);

    // Messages such as the one from postClose would otherwise reach a window that is out of use.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    // Removed before the native window is hidden and before the last reference may go, so no event
    // comes back to this window. The destructor sees 0 and does not remove it again.
    if (native && nativeHandler)
    {
        native->getEventTarget().removeHandler(nativeHandler);
        nativeHandler = 0;
    }
    if (UScreen* screen = cmCast<UScreen>(getOwnDrawDevice()); screen && screen->getWindow() == this)
        screen->forgetWindow();
    setDrawDevice(nullptr);
    // A borrowed native window stays visible, since showing it is its owner's business.
    if (native && !borrowedNative)
        native->setVisible(false);
    // The creator's reference; hold keeps the window until dispose returns.
    release();
}

// A listener added twice is told twice, and removeCloseListener takes out one entry for each call.
// No reference is held, so a listener has to remove itself before it goes.
void UWindow::addCloseListener(ICloseWindowNotification* listener)
{
    if (listener)
        closeListeners.push_back(listener);
}

void UWindow::removeCloseListener(ICloseWindowNotification* listener)
{
    auto found = std::find(closeListeners.begin(), closeListeners.end(), listener);
    if (found != closeListeners.end())
        closeListeners.erase(found);
}

// ----- activation ------------------------------------------------------------------------

void UWindow::recordActiveWindow(UWindow* window, bool active)
{
    // Popup and full-screen windows do not enter the record, so the window active before them
    // stays recorded.
    if (window->isKindOf("UPopupWindow") || window->isKindOf("UFullScreenWindow"))
        return;
    if (active)
        activeWindow = window;
    else if (activeWindow == window)
        activeWindow = nullptr;
}

// The record is written here just if there is no platform hook or the hook answers false. Either
// way activate() tells the controller, the children and the views.
bool UWindow::makeActive()
{
    // The controller keeps the record and moves the focus into the window.
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    if (!platform || !platform->setActiveWindow(this, true))
        recordActiveWindow(this, true);
    activate(true);
    return true;
}

bool UWindow::makeInactive()
{
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    if (!platform || !platform->setActiveWindow(this, false))
        recordActiveWindow(this, false);
    activate(false);
    return true;
}

bool UWindow::activate(bool active)
{
    if (controller)
    {
        FMessage message("MsgWindowOnActivate");
        message.setInt("State", active ? 1 : 0);
        controller->handleMessage(&message);
    }
    // Goes over a copy, because showing or hiding a child can change the list. Children with this
    // style appear and vanish with their parent's activation.
    for (UWindow* child : std::vector<UWindow*>(childWindows))
        if (child->style & kFollowsParentActivation)
            child->showWindow(active);
    return UView::activate(active);
}

// Judged by the order in the plane, not by the recorded active window, so each plane can have a
// window for which this is true.
bool UWindow::isActive()
{
    UDesktop* desktop = UDesktop::get();
    UWindowPlane* plane = desktop ? desktop->findPlaneOf(this) : nullptr;
    return plane && plane->getFrontWindow() == this;
}

void UWindow::bringToFront()
{
    // A window without a minimise box was hidden when it was minimised, so it must be shown before
    // it can come forward. With a box, the collapsed native window is left to the hook.
    if ((state & kMinimized) && !(style & kMinimizeBox))
        minimize(false);
    // Ordering the planes, activation and the focus are the controller's.
    if (IWindowPlatformHook* platform = UWindowHooks::get().platform)
        platform->selectWindow(this);
}

// A remembered view that is no longer inside this window is forgotten, so redraw picks a new one.
UView* UWindow::getKeyView()
{
    if (keyView && keyView != this && !keyView->isChildOf(this))
        keyView = nullptr;
    return keyView;
}

// ----- minimise and maximise ----------------------------------------------------------------

bool UWindow::isMinimized() const
{
    // There are two kinds of minimising. With a minimise box the native window collapses and is
    // asked directly; without one the window is just hidden and the state bit is the record. A
    // hidden window with a box can thus have the bit set and still answer false.
    if (style & kMinimizeBox)
        return native && native->isCollapsed();
    return (state & kMinimized) != 0;
}

void UWindow::minimize(bool minimized)
{
    if (!native || isMinimized() == minimized)
        return;
    if (!(style & kMinimizeBox))
    {
        if (minimized)
            hide();
        else
        {
            // Cleared before show(), because setPosition accepts a minimised window if its corner
            // alone is on the desktop, and the window coming back has to be judged by its whole
            // frame.
            state &= ~kMinimized;
            show();
        }
    }
    else if (isVisible())
        native->setCollapsed(minimized);
    onMinimized(minimized);
}

// Brings the state bits, the plane order and the child windows into line once the window has been
// minimised or restored. The collapsing itself is done elsewhere.
bool UWindow::onMinimized(bool minimized)
{
    if (minimized)
    {
        state |= kMinimized;
        // The front window of the top plane makes room, so that another window can be in front.
        if (UDesktop* desktop = UDesktop::get(); desktop && desktop->getFrontWindowOfTopPlane() == this)
            desktop->getTopPlane()->sendToBack(this);
        state &= ~kMaximized;
    }
    else
    {
        state &= ~kMinimized;
        // updateFromPlatform and updateSize leave the values alone while the native window is
        // collapsed, so they are caught up now. The maximised bit, cleared when minimising, is
        // derived again from the native state.
        updateFromPlatform();
        updateSize();
        setStateBit(kMaximized, native && native->isInStandardState());
    }
    if (isVisible())
    {
        // Over a copy, as minimising a child can change the list. Normally children stay as they
        // are when the parent is minimised, and on restoring just those without a minimise box are
        // brought back; with minimizeChildrenAlways they follow both ways.
        for (UWindow* child : std::vector<UWindow*>(childWindows))
        {
            if (minimizeChildrenAlways)
                child->minimize(minimized);
            else if (!(child->style & kMinimizeBox) && !minimized)
                child->minimize(false);
        }
    }
    return true;
}

void UWindow::maximize(bool maximized)
{
    if (!native || ((state & kMaximized) != 0) == maximized)
        return;
    // A hidden window just notes the wish; show() carries it out.
    if (!isVisible())
    {
        setStateBit(kMaximized, maximized);
        return;
    }
    if (!maximized && (state & kMinimized))
        return;
    // The change is sent as a zoom event and not made directly, so that handlers can step in just
    // as for a click on the zoom box. If none does, onNativeEvent zooms the window.
    PlatformEvent zoom(PlatformWindow::kEventClassWindow, PlatformWindow::kEventZoom);
    zoom.set(PlatformWindow::kParamZoomPart, PlatformWindow::kTypeUInt32,
             native->isInStandardState() ? PlatformWindow::kZoomIn : PlatformWindow::kZoomOut);
    zoom.setTarget(&native->getEventTarget());
    native->getEventTarget().send(zoom);
}

// Maximised and minimised exclude each other, so setting one bit clears the other. The bits are
// updated before the controller is told, so it can ask the window for its new state.
bool UWindow::onMaximized(bool maximized)
{
    if (maximized)
        state = (state | kMaximized) & ~kMinimized;
    else
        state &= ~kMaximized;
    if (controller)
    {
        FMessage message("MsgWindowMaximized");
        message.setObject("Window", this, 0);
        message.setInt("state", maximized ? 1 : 0);
        controller->handleMessage(&message);
    }
    return true;
}

// 0 is normal, 1 minimised and 2 maximised; other values do nothing. Going back to normal undoes
// both, the maximised state first.
void UWindow::setState(int32_t value)
{
    switch (value)
    {
        case 1:
            minimize(true);
            break;
        case 2:
            maximize(true);
            break;
        case 0:
            if (isMaximized())
                maximize(false);
            if (state & kMinimized)
                minimize(false);
            break;
        default:
            break;
    }
}

// ----- child windows ------------------------------------------------------------------------

void UWindow::changeWindowItem(UWindow* parent, UWindow* child, void (IMenuBar::*change)(UWindow*), bool parentOnly)
{
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    if (!platform)
        return;
    // With one menu bar for the program there is one list of windows, so parent and parentOnly do
    // not matter.
    if (platform->getMode() != IWindowPlatformHook::kWindowMenuBarsMode)
    {
        if (IMenuBar* bar = platform->getApplicationMenuBar())
            (bar->*change)(child);
        return;
    }
    // The parent's own bar takes part in any case, the windows above it just if they collect
    // items. If A is the parent, B above it does not collect and C above B does, then the bars of
    // A and C change. A null parent changes nothing in this mode.
    for (UWindow* window = parent; window; window = parentOnly ? nullptr : window->parentWindow)
        if (window->menuBar && (window == parent || (window->state & kCollectsWindowItems)))
            (window->menuBar->*change)(child);
}

// A window is either a child of another or a desktop child, so one branch is enough. The window
// stays in its plane; just the parent link and the menu entry go.
void UWindow::leaveParent()
{
    if (parentWindow)
        parentWindow->removeChildWindow(this);
    else if (std::exchange(desktopChild, false))
        changeWindowItem(nullptr, this, &IMenuBar::removeWindowItem, false);
}

void UWindow::addChildWindow(UWindow* child)
{
    if (!child || child == this || child->parentWindow == this)
        return;
    // Leaving the old parent first keeps the rule that a window is in at most one child list, and
    // takes its item out of the old menu bars.
    child->leaveParent();
    if (std::find(childWindows.begin(), childWindows.end(), child) != childWindows.end())
        return;
    // Listed without a reference. The parent nevertheless answers for the child's end: dispose()
    // and the destructor dispose of or release it.
    childWindows.push_back(child);
    child->parentWindow = this;
    changeWindowItem(this, child, &IMenuBar::addWindowItem, false);
    if (UDesktop* desktop = UDesktop::get())
        desktop->changed(1);
}

// Ends the link without disposing of the child, which stays open as a window without a parent. A
// window that is not in the list is ignored.
void UWindow::removeChildWindow(UWindow* child)
{
    auto found = std::find(childWindows.begin(), childWindows.end(), child);
    if (found == childWindows.end())
        return;
    childWindows.erase(found);
    changeWindowItem(this, child, &IMenuBar::removeWindowItem, false);
    child->parentWindow = nullptr;
    if (UDesktop* desktop = UDesktop::get())
        desktop->changed(1);
}

// Does nothing before the desktop exists or if the window is attached already, so the plane and
// the menu do not get it twice.
void UWindow::attachToDesktop()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop || desktopChild)
        return;
    // The desktop stands for the parent of the top-level windows.
    leaveParent();
    desktop->getTopPlane()->addChild(this);
    desktopChild = true;
    changeWindowItem(nullptr, this, &IMenuBar::addWindowItem, false);
    desktop->changed(1);
}

void UWindow::setMenuBar(IMenuBar* bar)
{
    if (bar == menuBar)
        return;
    // The member is null while the old bar takes down its menus, so code called from there does
    // not find a bar that is on its way out.
    if (IMenuBar* old = std::exchange(menuBar, nullptr))
    {
        old->removePlatformMenus();
        releaseBar(old);
    }
    if (!bar)
        return;
    // Held before it is installed, so the window's reference already counts when the bar is
    // called.
    retainBar(bar);
    menuBar = bar;
    bar->installForWindow(this);
}

void UWindow::setParentWindow(FUnknown* parent)
{
    // The unset identifier answers the object itself, without a reference.
    void* self = nullptr;
    // The answer is a bare pointer and is taken to be a CmObject, which cmCast then tests. A
    // parent that is no window is ignored.
    if (!parent || parent->queryInterface(FUID(), &self) != kResultOk || !self)
        return;
    if (UWindow* window = cmCast<UWindow>(static_cast<CmObject*>(self)))
        window->addChildWindow(this);
}

// Never null, so the native title can be set from it without a test.
const char* UWindow::getTitle()
{
    const char* text = getName().text();
    return text ? text : "";
}

bool UWindow::hasName(const char* text) const
{
    return getName().compareCString(text ? text : "") == 0;
}

bool UWindow::isKindOfWindowOrContent(const char* className)
{
    if (isKindOf(className))
        return true;
    UView* content = getFirstChild();
    return content && content->isKindOf(className);
}

// ----- geometry ----------------------------------------------------------------------------

bool UWindow::updateFromPlatform()
{
    // While the window is collapsed the last frame is kept, so that it is still known when the
    // window comes back.
    if (!native || native->isCollapsed())
        return true;
    const PlatformRect& bounds = native->getContentBounds();
    // Content without height is no usable frame, and the old one stays.
    if (bounds.top != bounds.bottom)
        setFrameRect(fromPlatform(bounds));
    return true;
}

// The size comes from the native content area and starts at (0, 0), whereas the frame from
// updateFromPlatform is in global pixels. It is set after the base class has done its part, so the
// native value wins.
void UWindow::updateSize()
{
    UView::updateSize();
    if (native && !native->isCollapsed())
    {
        const PlatformRect& bounds = native->getContentBounds();
        setSizeRect(FTypes::Rect(0, 0, bounds.width(), bounds.height()));
    }
}

bool UWindow::onMoved()
{
    updateFromPlatform();
    return true;
}

// Splits the request into a move and a resize and makes just the one that is needed. The position
// goes first and may be corrected there; the size is given separately, so a corrected position
// does not change it.
bool UWindow::setRect(const FTypes::Rect& rect, bool)
{
    const URect& frame = getRect();
    if (rect.equals(frame))
        return true;
    if (!native)
    {
        // Nothing to mirror yet: the rectangles are the window's own.
        return UView::setRect(rect, false);
    }
    const FTypes::Point position(rect.left, rect.top);
    // The difference between view size and frame is carried over. With a frame 300 wide and a view
    // 290 wide, a request for 400 gives 400 + 290 - 300 = 390.
    const FTypes::Point size(widthOf(rect) + getWidth() - widthOf(frame),
                             heightOf(rect) + getHeight() - heightOf(frame));
    if (position.x != frame.left || position.y != frame.top)
        setPosition(position);
    if (size.x != getWidth() || size.y != getHeight())
        setSize(size);
    return true;
}

// Moves the window with three corrections: it must meet the desktop, may not start left of or
// above it, and its title bar may not lie under the main menu bar. Without a native window the
// frame is moved as asked.
void UWindow::setPosition(const FTypes::Point& where)
{
    FTypes::Rect frame = getRect();
    if (!native)
    {
        frame.moveTo(where);
        setFrameRect(frame);
        return;
    }
    FTypes::Point point = where;
    UDesktop* desktop = UDesktop::get();
    if (!noConstrain && desktop)
    {
        const FTypes::Rect desk = desktop->getDesktopRect();
        FTypes::Rect moved = frame;
        moved.moveTo(point);
        const int32_t w = widthOf(moved), h = heightOf(moved);
        FTypes::Rect area = desk;
        bool accepted;
        // For a minimised window it is enough that the corner is on the desktop, as its frame is
        // not what the user sees.
        if (state & kMinimized)
            accepted = desk.pointInside(point);
        else
        {
            area.inset(kDesktopInset);
            accepted = moved.overlaps(area);
        }
        if (!accepted)
        {
            // Grown by the window's size, so that the moved window still
            // meets the area.
            area.insetSides(-w, -h, -w, -h);
            // If the inset area were (10, 10, 990, 790) and the window 200 by 100, the grown area
            // would be (-190, -90, 1190, 890). A window asked to x = 1500 would then end with its
            // left edge at 990.
            moved.moveInside(area);
            point = FTypes::Point(moved.left, moved.top);
        }
        // Applies to accepted positions as well: with a desktop starting at 0, an x of -50 becomes
        // 0, although the window would have met the area.
        point.x = std::max(point.x, desk.left);
        point.y = std::max(point.y, desk.top);
    }
    PlatformRect bounds = native->getContentBounds();
    // Width and height come from the native window, so a move leaves the size as it is.
    bounds = PlatformRect{int16_t(point.x), int16_t(point.y), int16_t(point.x + bounds.width()),
                          int16_t(point.y + bounds.height())};
    native->setBounds(bounds);

    // A title bar under the main display's menu bar comes down to the top of
    // the display's work area.
    PlatformRect structure = native->getStructureBounds();
    PlatformRect mainDisplay;
    // The structure includes the title bar, so its top tells whether the bar is covered. Without a
    // desktop or a main display the check is left out.
    if (desktop && PlatformScreens::getBounds(0, mainDisplay) && structure.top < PlatformScreens::getMenuBarHeight())
    {
        const FTypes::Rect s = fromPlatform(structure);
        int64_t mainArea = areaOn(s, fromPlatform(mainDisplay));
        bool mostlyOnMain = mainArea > 0;
        PlatformRect other;
        // Goes through the other displays until there is none left. With 60000 pixels on the main
        // display and 40000 on the second the window counts as on the main one; equal areas count
        // so too. A window that does not touch the main display is left alone.
        for (int32_t index = 1; PlatformScreens::getBounds(index, other); ++index)
            mostlyOnMain = mostlyOnMain && areaOn(s, fromPlatform(other)) <= mainArea;
        FTypes::Rect available;
        if (mostlyOnMain && desktop->getDisplayBounds(desktop->getDisplayIndexAt(point), available, true) &&
            structure.top < available.top)
        {
            // With the title bar at 10 and the work area starting at 22 the window comes down by
            // 12. Top and bottom move together, so the height stays.
            const int32_t down = available.top - structure.top;
            structure.top += down;
            structure.bottom += down;
            native->setStructureBounds(structure);
            updateFromPlatform();
            updateSize();
        }
    }
    // The frame is read back and not taken from the point, because the native window has the final
    // say on where it lies.
    updateFromPlatform();
    onMoved();
}

void UWindow::setSize(const FTypes::Point& requested)
{
    if (!native)
        return;
    // In sizeLimits, left and top are the smallest width and height, right and bottom the largest.
    // A request of 50 with limits from 200 to 800 gives 200. The minimum is applied last, so it
    // wins over a smaller maximum.
    int32_t width = std::max(std::min(requested.x, sizeLimits.right), sizeLimits.left);
    int32_t height = std::max(std::min(requested.y, sizeLimits.bottom), sizeLimits.top);
    if (width == getWidth() && height == getHeight())
        return;
    if (UDesktop* desktop = UDesktop::get())
    {
        // Applied after the limits, so on a small desktop the window can become smaller than its
        // minimum.
        const FTypes::Rect desk = desktop->getDesktopRect();
        width = std::min(width, widthOf(desk));
        height = std::min(height, heightOf(desk));
    }
    if (sizing)
        return;
    // A collapsed native window is not resized. The layout runs with the present size instead.
    if (native->isCollapsed())
    {
        onSizeChanged(URect(UView::getSize()));
        return;
    }
    PlatformRect bounds = native->getContentBounds();
    bounds.right = int16_t(bounds.left + width);
    bounds.bottom = int16_t(bounds.top + height);
    // The bounds event can arrive during setBounds and run the layout, whose own setSize calls are
    // stopped by this flag.
    sizing = true;
    native->setBounds(bounds);
    sizing = false;
}

// Values of 0 or less leave the stored limit as it is, so a single limit can be changed by passing
// 0 for the others.
void UWindow::setSizeLimits(const FTypes::Rect& limits)
{
    if (limits.left > 0)
        sizeLimits.left = limits.left;
    if (limits.top > 0)
        sizeLimits.top = limits.top;
    if (limits.right > 0)
        sizeLimits.right = limits.right;
    if (limits.bottom > 0)
        sizeLimits.bottom = limits.bottom;
    if ((style & kSizable) && native)
    {
        // Judged on the stored limits, so that limits of 0 (ignored) never
        // fix the size.
        const bool fixed = sizeLimits.left == sizeLimits.right && sizeLimits.top == sizeLimits.bottom;
        // Equal minimum and maximum in both directions mean a fixed size, and the user can no
        // longer resize the window. Different limits set later give the ability back.
        const uint32_t attributes = native->getAttributes();
        native->setAttributes(fixed ? attributes & ~PlatformWindow::kResizableAttribute
                                    : attributes | PlatformWindow::kResizableAttribute);
    }
    const FTypes::Point current(getWidth(), getHeight());
    const FTypes::Point clamped(std::max(std::min(current.x, sizeLimits.right), sizeLimits.left),
                                std::max(std::min(current.y, sizeLimits.bottom), sizeLimits.top));
    // The present size is brought within the new limits: a width of 500 with a new maximum of 400
    // becomes 400. If it fits already, no resize is started.
    if (clamped.x != current.x || clamped.y != current.y)
        setSize(clamped);
}

// Kept as well as passed on, because adoptNativeWindow hands it to a native window made later.
void UWindow::setIdealRect(const FTypes::Rect& rect)
{
    idealRect = rect;
    if (native)
        native->setIdealUserState(toNative(rect));
}

void UWindow::setIdealRectToDesktop()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    FTypes::Rect rect = desktop->getDesktopRect();
    // The rectangle describes the content, so room for the title bar is left at the top. A desktop
    // of (0, 0, 1000, 800) with a title bar of 22 gives (2, 24, 997, 797).
    rect.inset(2);
    rect.top += getTitleBarHeight();
    rect.right -= 1;
    rect.bottom -= 1;
    setIdealRect(rect);
}

void UWindow::center()
{
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    FTypes::Rect frame = getRect();
    desktop->centerOnMainDisplay(frame);
    setPosition(FTypes::Point(frame.left, frame.top));
}

void UWindow::onSizeStart()
{
    sendToController("MsgWindowSizeStart");
}

void UWindow::onSizeEnd()
{
    sendToController("MsgWindowSizeEnd");
}

bool UWindow::onSizeChanged(const FTypes::Rect& oldSize)
{
    // An edit or a pad open over the views would stay where the layout no
    // longer is.
    if (IWindowPlatformHook* platform = UWindowHooks::get().platform)
        platform->releaseCapture(nullptr);
    // Frame and size are brought up to date first, because the layout of the child views below
    // works with the new size.
    updateFromPlatform();
    updateSize();
    // Drawing is put off during the layout, so that views moving one after the other do not draw
    // half-finished states. One redraw follows, unless drawing was already deferred by a caller,
    // whose setting is restored.
    const bool wasDeferred = isDrawingDeferred();
    state |= kDrawingDeferred;
    UView::onSizeChanged(oldSize);
    setStateBit(kDrawingDeferred, wasDeferred);
    if (controller)
    {
        // A local object attached to the message, so the controller has to copy the old size if it
        // needs it after the call.
        URect old(oldSize);
        FMessage message("MsgWindowSized");
        message.setObject("Window", this, 0);
        message.setObject("OldSize", &old, 0);
        controller->handleMessage(&message);
    }
    if (!wasDeferred)
        redraw();
    // Resizing can take the window into or out of its standard size, so the bit follows the native
    // window.
    setStateBit(kMaximized, native && native->isInStandardState());
    // Comes last, when the window has its final size.
    if (shape)
        shape->onResized(this);
    return true;
}

void UWindow::setShape(IWindowShape* newShape)
{
    if (newShape == shape)
        return;
    IWindowShape* old = std::exchange(shape, newShape);
    if (newShape)
    {
        // The new shape is held before it is applied, and the old one is released at the very end,
        // after it has been replaced on the window.
        newShape->addRef();
        newShape->apply(this);
    }
    else if (old)
    {
        // Taking a shape away needs an action too: a plain shape is applied in place of the old
        // one. It is not kept and goes at the end of this block.
        CmRef<UWindowShape> plain = CmRef<UWindowShape>::adopt(new UWindowShape);
        plain->apply(this);
    }
    if (old)
        old->release();
}

bool UWindow::containsScreenPoint(const FTypes::Point& where)
{
    return isVisible() && !isMinimized() && getRect().pointInside(where);
}

// Places the given windows, or this window's children if the list is null, in steps down and to
// the right, starting from this window's corner. Excluded windows are passed over and use up no
// step.
void UWindow::cascadeWindows(const std::vector<UWindow*>* windows, const std::vector<UWindow*>* excluded)
{
    // A copy: placing a window may change the child list.
    const std::vector<UWindow*> list = windows ? *windows : childWindows;
    UDesktop* desktop = UDesktop::get();
    if (list.empty() || !desktop)
        return;
    FTypes::Rect area = desktop->getClientRect();
    // Keeps a margin of 100 pixels free at the right and bottom of the client area.
    area.right -= 100;
    area.bottom -= 100;
    FTypes::Point p(getRect().left, getRect().top);
    // From the last entry to the first, so the first one in the list ends furthest along the
    // cascade.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        UWindow* window = *it;
        if (excluded && std::find(excluded->begin(), excluded->end(), window) != excluded->end())
            continue;
        int32_t x = p.x + kCascadeStepX;
        int32_t y = p.y + kCascadeStepY;
        // Each direction wraps by itself: a window too wide for its place starts again near the
        // left edge but keeps its vertical step.
        if (x + window->getWidth() > area.right)
            x = area.left + kCascadeWrap;
        if (y + window->getHeight() > area.bottom)
            y = area.top + kCascadeWrap;
        window->setPosition(FTypes::Point(x, y));
        // The next step starts from the place that was asked for, even if setPosition has
        // corrected it.
        p = FTypes::Point(x, y);
    }
}

// ----- drawing --------------------------------------------------------------------------

CmObject* UWindow::getDrawDevice(FTypes::Point&)
{
    if (!getOwnDrawDevice())
    {
        if (!native)
            return nullptr;
        // The screen makes itself the window's device (without a
        // reference); the window keeps the one it was born with.
        UScreen* screen = new UScreen(this, nullptr);
        setDrawDevice(screen);
        screen->release();
    }
    CmObject* device = getOwnDrawDevice();
    // The caller gets a reference of its own and must release it. Null is returned if there is
    // neither a device nor a native window to make one for.
    device->addRef();
    return device;
}

bool UWindow::drawBackground(const FTypes::Rect& update)
{
    if (!native)
        return false;
    // Answers true without erasing: the window's own drawing has to cover the whole area.
    if (style & kNoErase)
        return true;
    if (style & kThemeBackground)
    {
        if (UPhysicalDrawDevice* device = cmCast<UPhysicalDrawDevice>(getOwnDrawDevice()))
            UPhysicalDrawDevice::eraseThemeBackground(*device, URect(update));
        return true;
    }
    // The normal case, with the window's background erased through a port. The two styles above
    // take precedence over it.
    UDrawPort port(this);
    port.eraseRect(URect(update));
    return true;
}

// The background goes first, as the views draw over it. The bit is set even before that, so a
// redraw started from the drawing code does not choose a focus view again.
bool UWindow::drawRect(const FTypes::Rect& rect)
{
    state |= kDrawn;
    drawBackground(rect);
    draw(rect);
    return true;
}

// Refused while another window draws exclusively; setExclusiveDrawWindow makes up for it by
// invalidating the other windows at the end.
bool UWindow::invalidateRect(const FTypes::Rect& rect)
{
    if (!native || (exclusiveDrawWindow && exclusiveDrawWindow != this))
        return false;
    native->invalidate(toNative(rect));
    return true;
}

// The counterpart of invalidateRect: the rectangle is taken as drawn and nothing is painted here.
bool UWindow::updateRect(const FTypes::Rect& rect)
{
    if (!native)
        return false;
    native->validate(toNative(rect));
    return true;
}

void UWindow::beginUpdate(FTypes::Rect& out)
{
    // Stays empty if the pass cannot start: there is no native window, or a pass is already
    // running, which the device kept for the pass shows.
    out = FTypes::Rect();
    if (!native || updateDevice)
        return;
    PlatformRect visible;
    native->beginUpdate(visible);
    if (CmObject* own = getOwnDrawDevice())
    {
        // The pass holds a reference of its own, so the device survives if drawing replaces the
        // window's device. A device of another kind is given back, and redraw then draws nothing
        // but still ends the native update.
        own->addRef();
        updateDevice = cmCast<UDrawDevice>(own);
        if (!updateDevice)
            own->release();
    }
    else
        // The screen registers itself as the window's device; the pass holds
        // its only reference.
        updateDevice = new UScreen(this, nullptr);
    out = fromPlatform(visible);
}

void UWindow::endUpdate()
{
    if (!native)
        return;
    if (UDrawDevice* device = std::exchange(updateDevice, nullptr))
    {
        // The cached clip is set to an inverted, empty rectangle, so that the next pass does not
        // take the clip of this one as still in force. It has to happen before the release, which
        // may end the device.
        if (UPhysicalDrawDevice* physical = cmCast<UPhysicalDrawDevice>(device))
            if (UDrawStateCache* cache = physical->getStateCache())
                cache->clip = URect(30000, 30000, -30000, -30000);
        device->release();
    }
    // Called even if there was no device, because beginUpdate has started the native update by
    // then.
    native->endUpdate();
}

// Draws what the native window reports as outdated, in one pass of beginUpdate, drawRect and
// endUpdate. The reference held here keeps the window alive if the drawing or the focus change
// closes it.
void UWindow::redraw(bool)
{
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    if (!native || !isVisible() || (exclusiveDrawWindow && exclusiveDrawWindow != this))
        return;
    // On the first draw the front window of the top plane gets the focus: the remembered view,
    // else the first one that can take it, else the window itself. This comes before the test for
    // deferred drawing, so the focus is set even if nothing is drawn yet.
    if (!(state & kDrawn) && !(style & kNoFocus))
    {
        UDesktop* desktop = UDesktop::get();
        if (desktop && desktop->getFrontWindowOfTopPlane() == this)
        {
            if (!getKeyView())
                keyView = findFirstFocusable();
            if (IViewPlatformHook* platform = UViewHooks::get().platform)
                platform->setFocusView(keyView ? keyView : this);
        }
    }
    if (isDrawingDeferred())
        return;
    FTypes::Rect area;
    beginUpdate(area);
    // With nothing outdated the window still counts as drawn, and the focus is not chosen again on
    // the next redraw.
    if (area.isEmpty())
        state |= kDrawn;
    else if (updateDevice)
    {
        // Limits drawing to the outdated area, although the views are asked for its bounding
        // rectangle.
        updateDevice->setClipRect(URect(area));
        drawRect(area);
    }
    endUpdate();
}

void UWindow::setExclusiveDrawWindow(UWindow* window)
{
    if (window == exclusiveDrawWindow)
        return;
    UWindow* previous = std::exchange(exclusiveDrawWindow, window);
    // Setting a window needs no more than the record; the work below belongs to the end of the
    // exclusive time.
    if (window)
        return;
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    // The others had their invalidations refused in the meantime, so they are invalidated as a
    // whole. The window that drew alone is up to date and left out. The plane's list is copied, as
    // it may change on the way.
    for (int32_t index = 0; index < UDesktop::kPlaneCount; ++index)
        for (UView* view : std::vector<UView*>(desktop->getPlane(index)->getWindows()))
            if (view != previous)
                view->invalidate();
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(static_cast<CmObject*>(desktop), new FMessage("redrawWindow"), true);
}

// ----- input ------------------------------------------------------------------------------

bool UWindow::moverMouseDown()
{
    IWindowMoverHook* mover = UWindowHooks::get().mover;
    if (!mover || PlatformInput::get().buttons == 0)
        return false;
    return mover->onMouseDown(this);
}

// Tries three takers in turn: a view under the pointer that wants such clicks, the controller, and
// the context menu. The first success ends the search, and handled reports it as well as the
// return value.
bool UWindow::dispatchSecondaryClick(const FTypes::Point& where, bool& handled)
{
    UView* view = UView::findViewAt(where, false);
    FTypes::Point p = where;
    UView* deepest = this;
    if (view && view != this)
    {
        // The point is converted on each step down, since a view looks for its children in its own
        // coordinates.
        view->parentToLocal(p);
        deepest = view;
        while (true)
        {
            // The click is sent from the window down with the original point, as for a normal
            // press. If it is not taken, the search goes on below this view.
            if ((deepest->getFlags() & kTakesSecondaryClick) && UView::onMouseDown(where))
            {
                handled = true;
                return true;
            }
            UView* next = deepest->findViewAt(p, false);
            if (!next || next == deepest)
                break;
            next->parentToLocal(p);
            deepest = next;
        }
    }
    if (controller)
    {
        FTypes::Point origin(0, 0);
        localToScreen(origin);
        UPoint position(origin);
        FMessage message("RightMouseClick");
        message.setObject("Window", this, 0);
        message.setObject("MouseView", deepest, 0);
        message.setObject("Position", &position, 0);
        // Just an answer of 1 counts as handled; any other lets the context menu appear.
        if (controller->handleMessage(&message) == 1)
        {
            handled = true;
            return true;
        }
    }
    if (UWindowHooks::ContextMenu contextMenu = UWindowHooks::get().contextMenu)
        handled = contextMenu(this, deepest, "Popup Menu");
    return handled;
}

// Commits an edit in progress, tells the skin, passes the press to the views and at last offers an
// untaken one to the mover. The window is held throughout, since a click may close it.
bool UWindow::onMouseDown(const FTypes::Point& where)
{
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    // A press that arrives while another is being tracked does not reach the views; it can just
    // move the window.
    const bool wasTracking = platform && platform->isMouseTracking();
    if (wasTracking)
        return moverMouseDown();
    if (platform)
    {
        platform->setMouseTracking(true);
        // A click beside the view that edits ends the edit first: the focus
        // goes, which commits what was typed, before the click is handled.
        UView* capture = platform->getCaptureView();
        if (capture && capture->getWindow() == this && UView::findViewAt(where, true) != capture)
            platform->saveFocusAndProcessEvents();
    }
    // The skin's handlers see the press after that commit.
    if (UWindowHooks::SkinMouseEvent skinEvent = UWindowHooks::get().skinMouseEvent)
        skinEvent(this, where, 2);
    bool handled = false;
    IViewPlatformHook* hook = UViewHooks::get().platform;
    if (hook && hook->getEventMouseButtons() == 4)
        dispatchSecondaryClick(where, handled);
    else
        handled = UView::onMouseDown(where);
    // Put back on the way out, or later presses would be taken for nested ones and no view would
    // get them.
    if (platform)
        platform->setMouseTracking(wasTracking);
    if (handled)
        return true;
    // An unhandled secondary click ends here, so it does not start to move the window.
    if (hook && hook->getEventMouseButtons() == 4)
        return false;
    return moverMouseDown();
}

bool UWindow::onMouseUp(const FTypes::Point& where)
{
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    IWindowMoverHook* mover = UWindowHooks::get().mover;
    // Ended before the tracking test, so a move is finished even if the release itself is not
    // passed on.
    if (mover && (style & kClientMovable))
        mover->endMove(this);
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    const bool wasTracking = platform && platform->isMouseTracking();
    if (wasTracking)
        return false;
    if (platform)
        platform->setMouseTracking(true);
    if (UWindowHooks::SkinMouseEvent skinEvent = UWindowHooks::get().skinMouseEvent)
        skinEvent(this, where, 3);
    const bool handled = UView::onMouseUp(where);
    if (platform)
        platform->setMouseTracking(false);
    return handled;
}

bool UWindow::onMouseMove(const FTypes::Point& where)
{
    if (UWindowHooks::SkinMouseEvent skinEvent = UWindowHooks::get().skinMouseEvent)
        skinEvent(this, where, 0);
    IWindowMoverHook* mover = UWindowHooks::get().mover;
    if (!mover || !(style & kClientMovable))
        return false;
    // With a button held each mouse move shifts the window by one step of the mover. Without one
    // the move is ended, which also covers a release that this window did not get.
    if (PlatformInput::get().buttons != 0)
    {
        mover->moveStep(this);
        return true;
    }
    mover->endMove(this);
    return false;
}

bool UWindow::onMouseEnter(const FTypes::Point&)
{
    IWindowMoverHook* mover = UWindowHooks::get().mover;
    if (!mover)
        return false;
    // While a movable window is being dragged the entering is accepted as it is; otherwise it
    // counts just in the zone where the window can be resized.
    if ((style & kClientMovable) && PlatformInput::get().buttons == 1)
        return true;
    return mover->isInResizeZone(this);
}

// Answers false while a movable window is dragged with the button, because the pointer can run
// ahead of the window without really leaving it.
bool UWindow::onMouseLeave(const FTypes::Point&)
{
    if (!UWindowHooks::get().mover || !(style & kClientMovable))
        return true;
    return PlatformInput::get().buttons != 1;
}

bool UWindow::onKeyDown(const UKeyCode& key)
{
    CmRef<UWindow> hold = CmRef<UWindow>::retain(this);
    // The help key works alone or with exactly the help modifiers; another combination is an
    // ordinary key. Without a help hook or a topic the key goes on to the content too.
    if (key.virtualKey == kHelpKey && (key.modifiers == 0 || key.modifiers == kHelpModifiers))
    {
        UWindowHooks::ShowHelp showHelp = UWindowHooks::get().showHelp;
        if (showHelp && !helpTopic.isEmpty())
        {
            showHelp(helpTopic.text());
            return true;
        }
    }
    // The content's answer is final; the window's own key handling is used just if there is no
    // base view.
    if (UView* content = getBaseViewChild())
        return content->onKeyDown(key);
    return UView::onKeyDown(key);
}

bool UWindow::onKeyUp(const UKeyCode& key)
{
    if (UView* content = getBaseViewChild())
        return content->onKeyUp(key);
    return UView::onKeyUp(key);
}

// Leaves the ordering to the platform hook if it accepts the window. Otherwise the highlight is
// taken from the front window before this one is added, because afterwards the plane could no
// longer tell which one was in front.
void UWindow::joinTopPlaneInFront()
{
    if (IWindowPlatformHook* platform = UWindowHooks::get().platform; platform && platform->addTopWindow(this))
        return;
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    UWindowPlane* plane = desktop->getTopPlane();
    if (UView* previous = plane->getFrontWindow())
        previous->setHilite(false);
    plane->addChild(this);
    setHilite(true);
}

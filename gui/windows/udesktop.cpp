/*
 * Keeps windows in a fixed set of planes under one desktop view that covers the screens, and finds
 * them by point, name, controller or model. These searches share findFirst, which walks the planes
 * by index. Disposing windows, opening dragged documents and reading a control's value go through
 * hooks installed from outside; without them a disposed window merely leaves its plane, a drag is
 * refused and no value is found. Components reach all this through the IDesktop2 face of the
 * current desktop.
 */
#include "gui/windows/udesktop.h"

#include <cstring>
#include <utility>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/cmcontainer.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/istringresult.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/interfaces/ivalue.h"
#include "gui/values/proxies/uvalueguard.h"
#include "gui/values/uvalue.h"
#include "gui/windows/idesktop.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(UDesktop, UWindow, nullptr, 0)

constinit const FUID IDesktop::iid(0x50D9A9D9, 0xA5904D19, 0xA15F7CC8, 0x69D6FCF0);
constinit const FUID IDesktop2::iid(0x207C074C, 0x532441C3, 0x8979A6F7, 0x6DA5024D);

// The desktop most recently made by the default constructor. A copy does not take its place, and
// the destructor clears it only while it still points to the dying desktop.
UDesktop* UDesktop::current = nullptr;
// findWindowAt tests this window by its native window before it searches the planes, so it is
// found even when no plane holds it.
UWindow* UDesktop::addedWindow = nullptr;

// The desktop's IDesktop2 face: not counted, it lives as long as the desktop.
class UDesktop::Face final : public IDesktop2
{
public:
    explicit Face(UDesktop& desktop) : desktop(desktop) {}

    // Passed to the desktop, so that the face and the desktop answer alike for an identifier.
    int32_t queryInterface(const FUID& iid, void** object) override { return desktop.queryInterface(iid, object); }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    IValue* getValueUnderMouse() override { return desktop.getValueUnderMouse(); }
    IWindow* getFrontDocumentWindow() override { return desktop.getFrontDocumentWindow(); }
    IWindow* getFrontPanelWindow() override { return desktop.getFrontPanelWindow(); }
    int32_t findValueUnderMouse(IValue** value, IStringResult* text) override
    {
        return desktop.findValueUnderMouse(value, text);
    }

private:
    UDesktop& desktop;
};

namespace
{

UDesktop::WindowDispose windowDispose = nullptr;
UDesktop::ControlProbe controlProbe = nullptr;
// Constant-initialised, so one installed during static initialisation stays.
constinit UDesktop::DocumentDrag documentDrag = nullptr;

FHostClassRegistrar desktopRegistrar(&UDesktop::registerHostClass);

// The IWindow face of a window, no reference added; null for none.
IWindow* windowFace(UView* window)
{
    // A plane holds plain views as well as toolkit windows; one that is no UWindow has no such
    // face and gives null.
    auto* toolkitWindow = cmCast<UWindow>(window);
    return toolkitWindow ? static_cast<IWindow*>(toolkitWindow) : nullptr;
}

// A new value guard for the value, as its value interface (one reference
// for the caller).
IValue* newGuardFace(UValue* value)
{
    // The local reference drops the constructor's count on return, so what stays is the reference
    // that comes with the returned interface.
    CmRef<UValueGuard> guard = CmRef<UValueGuard>::adopt(new UValueGuard(value));
    return getValueInterface(guard.get());
}

FTypes::Rect toRect(const PlatformRect& rect)
{
    return FTypes::Rect(rect.left, rect.top, rect.right, rect.bottom);
}

// The window's name; "" when it has none.
const char* nameOf(UView* window)
{
    const char* name = window->getName().text();
    return name ? name : "";
}

bool isOfClass(UView* window, const char* className)
{
    // A null class name accepts every window.
    return !className || window->isKindOf(className);
}

bool isWindowOrContentOf(UView* window, const char* className)
{
    if (window->isKindOf(className))
        return true;
    // Only the first child counts as the content; deeper views and later children are not tested.
    UView* content = window->getFirstChild();
    return content && content->isKindOf(className);
}

// The window's answer to "ModelCompare" with the model under the key.
bool comparesTo(UView* window, const char* key, CmObject* model)
{
    FMessage message("ModelCompare");
    message.setObject(key, model, 0);
    // Just an answer of 1 is a match; any other result, such as that of a window that does not
    // know the message, is none.
    return window->handleMessage(&message) == 1;
}

}  // namespace

UDesktop::UDesktop() : UWindow(FTypes::Rect(), 0, ""), face(std::make_unique<Face>(*this))
{
    // The screen is always shown, unlike a new window.
    setFlag(kVisible, true);
    displayCount = PlatformScreens::count();
    // Called for its effect: it grows the frame to the screens. This has to come before
    // makePlanes, which gives each plane the frame of that moment.
    getDesktopRect();
    current = this;
    makePlanes();
}

UDesktop::UDesktop(const UDesktop& other)
    : UWindow(other), displayCount(other.displayCount), face(std::make_unique<Face>(*this))
{
    setFlag(kVisible, true);
    // The plane pointers are not taken from the other desktop; the copy makes planes of its own,
    // as it does with its face.
    makePlanes();
}

CmObject* UDesktop::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return new UDesktop(*this);
}

void UDesktop::makePlanes()
{
    const FTypes::Rect frame = getRect();
    for (int32_t index = 0; index < kPlaneCount; ++index)
    {
        planes[index] = new UWindowPlane(frame);
        // The desktop's child list owns the planes.
        UView::addChild(planes[index]);
    }
}

UDesktop::~UDesktop()
{
    // Windows post their redraw requests to the desktop: none may reach it
    // after it is gone.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    // The planes are emptied while the desktop's own part still exists; the child list that owns
    // them goes later, with the base class.
    for (UWindowPlane* plane : planes)
        plane->clear();
    if (current == this)
        current = nullptr;
}

// ----- geometry -------------------------------------------------------------------

bool UDesktop::updateFromPlatform()
{
    // Starting from the present frame means that the desktop only grows here. A frame of (0, 0,
    // 1920, 1080) and a second screen at (1920, 0, 3200, 1024) give (0, 0, 3200, 1080); a screen
    // whose bounds cannot be read is passed over.
    FTypes::Rect frame = getRect();
    const int32_t count = PlatformScreens::count();
    for (int32_t index = 0; index < count; ++index)
    {
        PlatformRect bounds;
        if (PlatformScreens::getBounds(index, bounds))
            frame.unite(toRect(bounds));
    }
    // The desktop's frame is set as a view's: it has no native window to
    // move or size.
    if (frame.differs(getRect()))
    {
        UView::setRect(frame, false);
        updateSize();
    }
    return true;
}

FTypes::Rect UDesktop::getDesktopRect()
{
    updateFromPlatform();
    return getRect();
}

bool UDesktop::getDisplayBounds(int32_t index, FTypes::Rect& out, bool available)
{
    // Checked against the platform's present count and not against displayCount, which holds the
    // count of the last query. On failure out is left as it was.
    if (index < 0 || index >= PlatformScreens::count())
        return false;
    PlatformRect bounds;
    if (!(available ? PlatformScreens::getWorkArea(index, bounds) : PlatformScreens::getBounds(index, bounds)))
        return false;
    out = toRect(bounds);
    return true;
}

FTypes::Rect UDesktop::getMainAvailableBounds()
{
    // Display 0 is taken as the main one. When its work area cannot be read, the caller gets a
    // default-constructed rectangle.
    FTypes::Rect bounds;
    getDisplayBounds(0, bounds, true);
    return bounds;
}

FTypes::Rect UDesktop::getMainWorkArea()
{
    FTypes::Rect area = getMainAvailableBounds();
    FTypes::Rect display;
    if (countDisplays() > 1 && getDisplayBounds(0, display, false))
    {
        // With several displays the work area is cut to the bounds of display 0: (0, 0, 2000,
        // 1040) on a display of (0, 0, 1920, 1080) becomes (0, 0, 1920, 1040). The cut is made on
        // a copy, so that the full area stays when the two do not overlap.
        FTypes::Rect common = area;
        if (common.intersect(display))
            area = common;
    }
    return area;
}

FTypes::Rect& UDesktop::centerOnMainDisplay(FTypes::Rect& rect)
{
    FTypes::Rect display;
    // A single display centres within its work area, several within the full bounds of display 0.
    // On (0, 0, 1920, 1080) a rectangle of 400 x 200 ends up at (760, 440, 1160, 640).
    if (countDisplays() < 2)
        display = getMainAvailableBounds();
    else
        getDisplayBounds(0, display, false);
    rect.centerIn(display);
    return rect;
}

int32_t UDesktop::getDisplayIndexAt(const FTypes::Point& where)
{
    // The stored count spares the platform query in the case of one screen; with more, the count
    // is taken anew before the loop.
    if (displayCount < 2)
        return 0;
    const int32_t count = countDisplays();
    for (int32_t index = 0; index < count; ++index)
    {
        FTypes::Rect bounds;
        if (getDisplayBounds(index, bounds, false) && bounds.pointInside(where))
            return index;
    }
    // A point outside all displays gets 0, so the caller cannot tell it from a point on display 0.
    return 0;
}

bool UDesktop::moveInsideDisplay(const FTypes::Point& where, FTypes::Rect& rect, int32_t inset)
{
    const int32_t count = countDisplays();
    for (int32_t index = 0; index < count; ++index)
    {
        FTypes::Rect bounds;
        if (!getDisplayBounds(index, bounds, false) || !bounds.pointInside(where))
            continue;
        // The inset keeps a margin between the rectangle and the display's edges. When no display
        // holds the point, the rectangle stays untouched and the answer is false.
        bounds.inset(inset);
        rect.moveInside(bounds);
        return true;
    }
    return false;
}

int32_t UDesktop::countDisplays()
{
    displayCount = PlatformScreens::count();
    return displayCount;
}

// ----- planes and searches --------------------------------------------------------------

UWindowPlane* UDesktop::getPlane(int32_t index) const
{
    return index >= 0 && index < kPlaneCount ? planes[index] : nullptr;
}

UWindowPlane* UDesktop::findPlaneOf(const UView* window) const
{
    for (UWindowPlane* plane : planes)
        if (plane->containsWindow(window))
            return plane;
    return nullptr;
}

template<typename Test>
UView* UDesktop::findFirst(Test test) const
{
    // The first match ends the search, so a window in a plane of lower index wins over one in a
    // higher plane. The lists are walked live: a test, including the "ModelCompare" message that
    // some tests send, must not add or remove windows.
    for (UWindowPlane* plane : planes)
        for (UView* window : plane->getWindows())
            if (test(window))
                return window;
    return nullptr;
}

UView* UDesktop::findWindowByNativeWindow(const PlatformWindow* native) const
{
    if (!native)
        return nullptr;
    // The owner is only compared with the windows in the planes and not followed, so one that is
    // in no plane gives null.
    UView* owner = static_cast<UView*>(native->getUserData());
    return findFirst([owner](UView* window) { return window == owner; });
}

UView* UDesktop::findWindowByName(const char* name) const
{
    // A null name is looked up as "" and so finds the first window without a name.
    const char* wanted = name ? name : "";
    return findFirst([wanted](UView* window) { return std::strcmp(nameOf(window), wanted) == 0; });
}

UView* UDesktop::findWindowAt(const FTypes::Point& where) const
{
    PlatformWindow* native = nullptr;
    const int32_t part = PlatformWindow::findWindowAt(where.x, where.y, &native);
    // Tested before the part code, so for this window a hit on any part counts, not just one on
    // its content.
    if (native && addedWindow && addedWindow->isNativeWindow(native))
        return addedWindow;
    // This relies on the order of the part codes: those below kInContent count as no window.
    if (part < PlatformWindow::kInContent || !native)
        return nullptr;
    return findWindowByNativeWindow(native);
}

UWindow* UDesktop::findWindowByController(const IController* controller) const
{
    if (!controller)
        return nullptr;
    return cmCast<UWindow>(findFirst(
        [controller](UView* window)
        {
            auto* toolkitWindow = cmCast<UWindow>(window);
            // The interface pointers themselves are compared, so the caller has to pass the same
            // IController pointer that the window returns.
            return toolkitWindow && toolkitWindow->getController() == controller;
        }));
}

UView* UDesktop::findWindowByModel(const char* className, CmObject* model) const
{
    // Without a model the class may also be that of the window's first child; with a model only
    // the window's own class is tested. Neither class nor model gives null, not the first window.
    if (!model)
        return className ? findFirst([className](UView* window) { return isWindowOrContentOf(window, className); })
                         : nullptr;
    return findFirst([className, model](UView* window)
                     { return isOfClass(window, className) && comparesTo(window, "Model", model); });
}

UView* UDesktop::findWindowByNameAndModel(const char* name, CmObject* model) const
{
    const char* wanted = name ? name : "";
    // The name is compared first, so only windows of that name are sent the model message; a null
    // model leaves the name as the sole test.
    return findFirst(
        [wanted, model](UView* window)
        { return std::strcmp(nameOf(window), wanted) == 0 && (!model || comparesTo(window, "Model", model)); });
}

UView* UDesktop::findWindowByModels(const char* className, CmObject* models) const
{
    // Falls back to the search by class, which also accepts a window for its content.
    if (!models)
        return findWindowByModel(className, nullptr);
    return findFirst([className, models](UView* window)
                     { return isOfClass(window, className) && comparesTo(window, "Models", models); });
}

template<typename Test>
void UDesktop::collectMatching(CmContainer* container, Test test) const
{
    if (!container)
        return;
    findFirst(
        [container, &test](UView* window)
        {
            if (test(window))
                container->add(window);
            // Never reporting a match makes findFirst go through all windows of all planes.
            return false;
        });
}

void UDesktop::collectWindows(const char* className, CmContainer* container) const
{
    collectMatching(container, [className](UView* window) { return isOfClass(window, className); });
}

void UDesktop::collectWindowsByModel(const char* className, CmContainer* container, CmObject* model) const
{
    // A null model collects nothing, unlike findWindowByModel, which then searches by class alone.
    if (model)
        collectMatching(container, [className, model](UView* window)
                        { return isOfClass(window, className) && comparesTo(window, "Model", model); });
}

void UDesktop::collectWindowsByModels(const char* className, CmContainer* container, CmObject* models) const
{
    if (models)
        collectMatching(container, [className, models](UView* window)
                        { return isOfClass(window, className) && comparesTo(window, "Models", models); });
}

void UDesktop::collectWindowsWithController(const char* className, CmContainer* container) const
{
    collectMatching(container,
                    [className](UView* window)
                    {
                        auto* toolkitWindow = cmCast<UWindow>(window);
                        IController* controller = toolkitWindow ? toolkitWindow->getController() : nullptr;
                        CmObject* object = controller ? controller->getObject() : nullptr;
                        // The class name is that of the controller's object here, not of the
                        // window. Windows without a controller, or whose controller has no object,
                        // are left out even when no class is asked for.
                        return object && (!className || object->isKindOf(className));
                    });
}

int32_t UDesktop::countWindows() const
{
    int32_t count = 0;
    for (UWindowPlane* plane : planes)
        count += plane->countWindows();
    return count;
}

// ----- closing and messages -----------------------------------------------------------------

void UDesktop::disposeWindow(UView* window)
{
    if (windowDispose)
        windowDispose(window);
    // Whatever the window layer did, the window leaves its plane, so that
    // the closing loops make progress.
    if (UWindowPlane* plane = findPlaneOf(window))
        plane->removeChild(window);
}

std::vector<UWindow*> UDesktop::getTopPlaneWindows() const
{
    std::vector<UWindow*> windows;
    // Views in the plane that are no UWindow are skipped, since tiling and cascading work on
    // toolkit windows.
    for (UView* view : getTopPlane()->getWindows())
        if (auto* window = cmCast<UWindow>(view))
            windows.push_back(window);
    return windows;
}

void UDesktop::tileWindows(int32_t flag, const std::vector<UWindow*>* windows)
{
    // Null stands for the toolkit windows of the top plane, while an empty list that is passed in
    // stays empty.
    const std::vector<UWindow*> list = windows ? *windows : getTopPlaneWindows();
    UWindow::tileWindows(flag, &list);
}

void UDesktop::cascadeWindows(const std::vector<UWindow*>* windows, const std::vector<UWindow*>* excluded)
{
    const std::vector<UWindow*> list = windows ? *windows : getTopPlaneWindows();
    UWindow::cascadeWindows(&list, excluded);
}

bool UDesktop::closeAllWindows()
{
    // The desktop's own close comes first and can refuse; in that case this method has not
    // disposed a single window.
    if (!close())
        return false;
    for (UWindowPlane* plane : planes)
        while (UView* front = plane->getFrontWindow())
            disposeWindow(front);
    return true;
}

bool UDesktop::closeWindowsOfClass(const char* className)
{
    bool disposed = false;
    // The search starts over after each disposal, as the planes have changed. The limit ends the
    // loop even if disposals keep bringing up new windows of the class, so true means that at
    // least one was disposed, not that none is left. A null class name finds nothing and gives
    // false.
    for (int32_t round = 0; round < kMaxClassDisposals; ++round)
    {
        UView* window = findWindowByModel(className, nullptr);
        if (!window)
            break;
        disposeWindow(window);
        disposed = true;
    }
    return disposed;
}

int32_t UDesktop::handleMessage(FMessage* message)
{
    for (UWindowPlane* plane : planes)
    {
        // A copy: deliveries may close windows and so change the plane.
        const std::vector<UView*> copy = plane->getWindows();
        // A window that left the plane during an earlier delivery is skipped, and one that joined
        // this plane meanwhile is not in the copy and misses the message. The windows' answers are
        // dropped.
        for (UView* window : copy)
            if (plane->containsWindow(window))
                window->handleMessage(message);
    }
    return 1;
}

UDesktop::WindowDispose UDesktop::setWindowDispose(WindowDispose dispose)
{
    // The hook installed before is returned, so that a caller can put it back later.
    return std::exchange(windowDispose, dispose);
}

// ----- documents dragged onto the desktop ---------------------------------------------------

UDesktop::DocumentDrag UDesktop::setDocumentDrag(DocumentDrag drag)
{
    return std::exchange(documentDrag, drag);
}

bool UDesktop::onDragEnter(const FTypes::Point&, UDragPack*)
{
    // Entering is accepted whatever is dragged; onDragOver then decides whether a drop is
    // possible.
    return true;
}

bool UDesktop::onDragLeave(const FTypes::Point&, UDragPack*)
{
    return true;
}

bool UDesktop::onDragOver(const FTypes::Point&, UDragPack* drag)
{
    // The flag tells the hook a hover (false) from the actual drop (true) in onDrop. Without a
    // hook or a drag pack the answer is no.
    return documentDrag && drag && documentDrag(drag, false);
}

int32_t UDesktop::onDrop(const FTypes::Point&, UDragPack* drag)
{
    return documentDrag && drag && documentDrag(drag, true) ? kDocumentsOpened : 0;
}

// ----- the control under the mouse ------------------------------------------------------------

UDesktop::ControlProbe UDesktop::setControlProbe(ControlProbe probe)
{
    return std::exchange(controlProbe, probe);
}

bool UDesktop::findControlUnderMouse(UValue*& value, FTypes::String& text, bool adjustableOnly)
{
    // Both results are cleared first, so that the early returns leave null and an empty text and
    // not the caller's old values.
    value = nullptr;
    text = FTypes::String();
    const PlatformInputState input = PlatformInput::get();
    const FTypes::Point mouse(input.x, input.y);
    UView* window = findWindowAt(mouse);
    if (!window || !controlProbe)
        return false;
    FTypes::Point where = mouse;
    window->screenToLocal(where);
    CmArray views(10);
    window->collectViewsAt(where, &views, true);
    UView* control = nullptr;
    // Going backwards makes the last collected control win, which matters where several controls
    // lie under the point. Views that are no "UControl" are passed over.
    for (int32_t index = views.getCount() - 1; index >= 0 && !control; --index)
    {
        auto* view = static_cast<UView*>(views.at(index));
        if (view->isKindOf("UControl"))
            control = view;
    }
    if (!control)
        return false;
    // Preset to true, so a probe that does not touch the flag counts as adjustable.
    bool adjustable = true;
    value = controlProbe(control, adjustable);
    if (adjustableOnly && !adjustable)
    {
        // The probe may have found a value for a control that is not adjustable; it is taken back
        // so that false comes without one.
        value = nullptr;
        return false;
    }
    text = control->getName();
    // The text has three sources in falling order: the control's own name, the name the value's
    // controller gives, and the tool tip. Each later one is asked only while the text is still
    // empty.
    if (value && (!text.text() || !*text.text()))
    {
        if (CmObject* controller = value->getController())
        {
            FMessage ask("Get Value Name");
            ask.setObject("Value", value, 0);
            ask.setString("String", "");
            controller->handleMessage(&ask);
            // The controller answers by setting "String" in the message; its return value is not
            // looked at.
            if (const char* named = ask.getString("String"))
                text = named;
        }
    }
    if (!text.text() || !*text.text())
    {
        // The point is in the window's coordinates so far, and the tool tip is asked for in the
        // control's, hence the converted copy.
        FTypes::Point inControl = where;
        control->windowToLocal(inControl);
        control->getTooltip(text, inControl);
    }
    // A control without a value gives false although its text may have been filled in.
    return value != nullptr;
}

// ----- the IDesktop2 face -------------------------------------------------------------------

int32_t UDesktop::queryInterface(const FUID& iid, void** object)
{
    // No reference is added, because the face is not counted. Other identifiers, and a null object
    // pointer, go on to the window's own answer.
    if (object && (iid == IDesktop::iid || iid == IDesktop2::iid))
    {
        *object = static_cast<IDesktop2*>(face.get());
        return kResultOk;
    }
    return UWindow::queryInterface(iid, object);
}

IDesktop2* UDesktop::getDesktopFace() const
{
    return face.get();
}

FUnknown* UDesktop::getDesktopInterface()
{
    // The current desktop is looked up at each call, so the class can be registered before a
    // desktop exists; until then the answer is null.
    return current ? current->getDesktopFace() : nullptr;
}

void UDesktop::registerHostClass()
{
    FHostClasses::addClass(IDesktop2::iid, &getDesktopInterface);
}

IValue* UDesktop::getValueUnderMouse()
{
    UValue* value = nullptr;
    FTypes::String text;
    // Only adjustable controls are accepted, and no guard is made unless there is a value to bind
    // it to.
    if (!findControlUnderMouse(value, text, true) || !value)
        return nullptr;
    return newGuardFace(value);
}

IWindow* UDesktop::getFrontDocumentWindow() const
{
    return windowFace(getFrontWindowOfTopPlane());
}

IWindow* UDesktop::getFrontPanelWindow() const
{
    return windowFace(getFrontPanel());
}

int32_t UDesktop::findValueUnderMouse(IValue** value, IStringResult* text)
{
    // The out value is written only when a value was found.
    UValue* found = nullptr;
    FTypes::String name;
    if (!findControlUnderMouse(found, name, true))
        return kResultFalse;
    if (value && found)
        *value = newGuardFace(found);
    if (text)
        text->setText(name.text() ? name.text() : "");
    return kResultOk;
}

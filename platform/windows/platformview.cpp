/*
 * Keeps a registry of view classes and a tree of views whose behaviour comes from event handlers.
 * Creating an object sends construct and then initialize to the new view's own target, where
 * onClassEvent passes them to the class handler together with the view's instance data. Destroying
 * a view takes its subviews first, then sends destruct, and leaves the freeing to the event
 * target. Creation and destruction both keep the class's object count, which decides whether the
 * class may be unregistered.
 */
#include "platform/windows/platformview.h"

#include <algorithm>

#include "platform/windows/platformwindow.h"

namespace
{

struct ViewClass
{
    uint64_t ref = 0;
    std::string id;
    PlatformEventHandler handler = nullptr;
    std::vector<PlatformEventType> types;
    // Objects of the class that are not yet destroyed; unregisterClass refuses while there are
    // some.
    int32_t objects = 0;
};

std::vector<ViewClass>& classes()
{
    static std::vector<ViewClass> list;
    return list;
}

// Starts at 1 because registerClass returns 0 for failure. Numbers are not reused, so an old
// reference cannot match a class registered later.
uint64_t nextClassRef = 1;

// The result points into the vector, so registering or unregistering a class can leave it stale.
// Do not keep it across a call that runs handlers.
ViewClass* findClass(const std::string& id)
{
    for (ViewClass& viewClass : classes())
        if (viewClass.id == id)
            return &viewClass;
    return nullptr;
}

}  // namespace

PlatformView::PlatformView(const PlatformRect& frame) : frame(frame)
{
    target.installHandler(&PlatformView::onBaseEvent, {}, this);
}

PlatformView::~PlatformView() = default;

int32_t PlatformView::onBaseEvent(PlatformHandlerCall&, PlatformEvent& event, void*)
{
    // The base class accepts its initialisation; everything else is left to
    // whoever sent the event.
    if (event.getClass() == kEventClassObject && event.getKind() == kEventInitialize)
        return kPlatformEventNoErr;
    return kPlatformEventNotHandled;
}

int32_t PlatformView::onClassEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData)
{
    // The user data is the view and not the instance, because the instance is not known until
    // construct has returned; during construct the handler gets null.
    auto* view = static_cast<PlatformView*>(userData);
    return view->classHandler(call, event, view->instance);
}

// ----- view classes ---------------------------------------------------------------------------

uint64_t PlatformView::registerClass(const char* classId, PlatformEventHandler handler,
                                     const std::vector<PlatformEventType>& types)
{
    if (classId == nullptr || *classId == 0 || handler == nullptr || findClass(classId) != nullptr)
        return 0;
    ViewClass viewClass;
    viewClass.ref = nextClassRef++;
    viewClass.id = classId;
    viewClass.handler = handler;
    viewClass.types = types;
    classes().push_back(viewClass);
    return viewClass.ref;
}

bool PlatformView::unregisterClass(uint64_t classRef)
{
    std::vector<ViewClass>& list = classes();
    auto found =
        std::find_if(list.begin(), list.end(), [classRef](const ViewClass& entry) { return entry.ref == classRef; });
    if (found == list.end() || found->objects > 0)
        return false;
    list.erase(found);
    return true;
}

bool PlatformView::isClassRegistered(const char* classId)
{
    return classId != nullptr && findClass(classId) != nullptr;
}

int32_t PlatformView::countClasses()
{
    return int32_t(classes().size());
}

int32_t PlatformView::createObject(const char* classId, const PlatformEvent& initEvent, PlatformView** out)
{
    if (out == nullptr)
        return kParamError;
    *out = nullptr;
    ViewClass* viewClass = classId != nullptr ? findClass(classId) : nullptr;
    if (viewClass == nullptr)
        return kUnknownClass;
    if (initEvent.getClass() != kEventClassObject || initEvent.getKind() != kEventInitialize)
        return kParamError;

    PlatformView* view = new PlatformView(PlatformRect{});
    view->classId = viewClass->id;
    view->classHandler = viewClass->handler;
    std::vector<PlatformEventType> types = viewClass->types;
    // A class need not list its object events when it registers, since these are added for each
    // view.
    for (uint32_t kind : {kEventConstruct, kEventInitialize, kEventDestruct})
        types.push_back({kEventClassObject, kind});
    view->target.installHandler(&PlatformView::onClassEvent, types, view);
    // Counted before the first event is sent, so that a handler cannot unregister the class while
    // its object is being made.
    ++viewClass->objects;

    PlatformEvent construct(kEventClassObject, kEventConstruct);
    construct.set(kViewParam, kPointerType, view);
    construct.setTarget(&view->target);
    int32_t status = view->target.send(construct);
    if (status == kPlatformEventNoErr)
    {
        // The handler answers by storing its pointer in the event it was sent; without an answer
        // the instance is null.
        view->instance = construct.get<void*>(kInstanceParam, kPointerType, nullptr);
        PlatformEvent initialize = initEvent;
        initialize.setTarget(&view->target);
        status = view->target.send(initialize);
        if (status != kPlatformEventNoErr)
        {
            // Constructed but not initialised: the instance goes again.
            destroy(view);
            return status == kPlatformEventNotHandled ? kParamError : status;
        }
    }
    // Reached when construct fails. The base class leaves construct unhandled, so a class handler
    // that does not answer it ends here too, with kParamError.
    if (status != kPlatformEventNoErr)
    {
        // A construct that failed made no instance: nothing to destruct.
        view->classHandler = nullptr;
        view->target.removeAllHandlers();
        // Looked up again by identifier, because the handlers that just ran may have registered
        // classes and moved the list's storage.
        if (ViewClass* owner = findClass(view->classId))
            --owner->objects;
        delete view;
        return status == kPlatformEventNotHandled ? kParamError : status;
    }
    *out = view;
    return kPlatformEventNoErr;
}

PlatformView* PlatformView::createPlain(const PlatformRect& frame)
{
    return new PlatformView(frame);
}

void PlatformView::destroy(PlatformView* view)
{
    if (view == nullptr)
        return;
    if (PlatformWindow* owner = view->getWindow(); owner != nullptr && owner->getFocusControl() == view)
        owner->setFocusControl(nullptr);
    if (view->parent != nullptr)
        std::erase(view->parent->subviews, view);
    view->parent = nullptr;
    // Each call erases the last subview from this list, which ends the loop. Subviews get their
    // destruct before this view does.
    while (!view->subviews.empty())
        destroy(view->subviews.back());
    if (view->classHandler != nullptr)
    {
        PlatformEvent destruct(kEventClassObject, kEventDestruct);
        destruct.setTarget(&view->target);
        view->target.send(destruct);
        if (ViewClass* owner = findClass(view->classId))
            --owner->objects;
    }
    // Its own event may be the one being delivered now.
    PlatformEventTarget::afterDelivery([](void* data) { delete static_cast<PlatformView*>(data); }, view);
}

// ----- the tree --------------------------------------------------------------------------------

bool PlatformView::addSubview(PlatformView* child)
{
    // A view with a window set is a root that the window owns. It has no parent, but it must not
    // be put into another tree.
    if (child == nullptr || child == this || child->parent != nullptr || child->window != nullptr)
        return false;
    child->parent = this;
    subviews.push_back(child);
    return true;
}

PlatformWindow* PlatformView::getWindow() const
{
    // The window pointer is kept on roots, so a subtree added to a window needs no update of its
    // own.
    const PlatformView* root = this;
    while (root->parent != nullptr)
        root = root->parent;
    return root->window;
}

PlatformView* PlatformView::findViewAt(int32_t x, int32_t y)
{
    // A hidden view hides its whole subtree from the search. Views start hidden, so a new one is
    // not found until setVisible is called.
    if (!visible || !getBounds().contains(x, y))
        return nullptr;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    {
        PlatformView* child = *it;
        if (PlatformView* found = child->findViewAt(x - child->frame.left, y - child->frame.top))
            return found;
    }
    return this;
}

void PlatformView::windowToView(int32_t& x, int32_t& y) const
{
    // Takes off the frame origin of this view and of each ancestor, the root included. For a view
    // at (10, 20) in a root at (0, 0), the window point (15, 25) becomes (5, 5); viewToWindow adds
    // the same offsets back.
    for (const PlatformView* view = this; view != nullptr; view = view->parent)
    {
        x -= view->frame.left;
        y -= view->frame.top;
    }
}

void PlatformView::viewToWindow(int32_t& x, int32_t& y) const
{
    for (const PlatformView* view = this; view != nullptr; view = view->parent)
    {
        x += view->frame.left;
        y += view->frame.top;
    }
}

// ----- geometry ----------------------------------------------------------------------------------

void PlatformView::setFrame(const PlatformRect& newFrame)
{
    // Measured before the frame is overwritten; growing from 100 to 120 wide gives a dx of 20.
    const int32_t dx = newFrame.width() - frame.width();
    const int32_t dy = newFrame.height() - frame.height();
    if (newFrame == frame)
        return;
    frame = newFrame;
    // A pure move ends here: subviews are placed relative to this view, so their frames stay
    // valid.
    if (dx == 0 && dy == 0)
        return;
    // Goes over a copy, because resizing a child sends it an event whose handlers may change the
    // list of subviews.
    for (PlatformView* child : std::vector<PlatformView*>(subviews))
        if (child->boundToParent)
            child->parentResized(dx, dy);
    // Sent after the bound subviews have followed, so handlers find them already resized.
    PlatformEvent changed(kEventClassControl, kControlBoundsChanged);
    changed.set(kCurrentBoundsParam, kRectType, getBounds());
    changed.setTarget(&target);
    target.send(changed);
}

void PlatformView::parentResized(int32_t dx, int32_t dy)
{
    // The left and top stay, and the right and bottom move with the parent's. In a parent 100
    // wide, a view from 10 to 90 becomes 10 to 110 when the parent grows to 120, still 10 from the
    // right side.
    PlatformRect moved = frame;
    moved.right += dx;
    moved.bottom += dy;
    setFrame(moved);
}

// ----- events ------------------------------------------------------------------------------------

int32_t PlatformView::draw(const PlatformRect* region)
{
    PlatformWindow* owner = getWindow();
    if (owner == nullptr)
        return kPlatformEventNotHandled;
    PlatformGraphicsContext* context = owner->beginDrawing();
    PlatformEvent event(kEventClassControl, kControlDraw);
    // Without a context the event is still sent, and a handler has to cope with the missing
    // parameter.
    if (context != nullptr)
        event.set(kContextParam, kPointerType, context);
    if (region != nullptr)
        event.set(kRegionParam, kRectType, *region);
    event.setTarget(&target);
    const int32_t answer = target.send(event);
    // Balances beginDrawing once the handlers have returned, whatever they answered.
    if (context != nullptr)
        owner->endDrawing(context);
    return answer;
}

/*
 * Routes mouse and switch events to the handlers registered for each view. The installed hooks
 * bring in window mouse events, switch events and the destruction of views, and pass them to the
 * one collection that get returns. An event is matched to a view's entry, and dispatch then starts
 * the handler for it or asks the running one to end. Views are held as plain pointers, so
 * removeView has to be called for a view before it goes away.
 */
#include "gui/skinevents/uieventcollection.h"

#include "base/hooks/finitializer.h"
#include "gui/controls/buttons/uswitchbase.h"
#include "gui/skinevents/uieventhandler.h"
#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"

CM_DEFINE_CLASS(UIEventEntry, CmObject)
CM_DEFINE_CLASS(UIEventCollection, CmObject)

namespace
{
// Destroyed views leave the collection; switches fire through it.
class ViewEventHook : public IViewEventHook
{
public:
    void forgetView(UView* view) override { UIEventCollection::get().removeView(view); }
};

ViewEventHook& viewEventHook()
{
    // Created on first use, so it is ready even when installHooks runs during static
    // initialization.
    static ViewEventHook hook;
    return hook;
}

void fireSwitchEvent(UView* view, int32_t event)
{
    UIEventCollection::get().fire(view, event);
}

void windowMouseEvent(UWindow* window, const FTypes::Point& where, int32_t event)
{
    UIEventCollection& events = UIEventCollection::get();
    // Any number other than a press or release is handled as a move.
    if (event == UIEventCollection::kMouseDown)
        events.onMouseDown(window, where);
    else if (event == UIEventCollection::kMouseUp)
        events.onMouseUp(window, where);
    else
        events.onMouseMove(window, where);
}

FInitializer eventHooksInstall(&UIEventCollection::installHooks, "UIEventCollection", nullptr);

// The topmost shown view under the point (in the view's coordinates), its
// own deepest such view; the view itself when no child is hit. Shown flags
// are asked rather than the window's visibility so that hidden branches
// never hover.
UView* deepestViewAt(UView* view, const FTypes::Point& where)
{
    if (!view->isShown())
        return nullptr;
    // Goes from the last child backwards, so that of two overlapping siblings the later one is
    // found.
    for (UView* child = view->getLastChild(); child; child = view->getPreviousSibling(child))
    {
        if (!child->isShown())
            continue;
        // Converted in a copy, because the next sibling needs the point in the parent's
        // coordinates again.
        FTypes::Point local = where;
        child->parentToLocal(local);
        if (child->hitTest(local))
            return deepestViewAt(child, local);
    }
    return view;
}
}  // namespace

bool UIEventCollection::installHooks()
{
    UViewHooks::get().events = &viewEventHook();
    UWindowHooks::get().skinMouseEvent = &windowMouseEvent;
    USwitchBase::setFireEventHook(&fireSwitchEvent);
    return true;
}

// Clears a hook only while it is still the one set here, so a hook installed later by other code
// stays in place.
void UIEventCollection::uninstallHooks()
{
    if (UViewHooks::get().events == &viewEventHook())
        UViewHooks::get().events = nullptr;
    if (UWindowHooks::get().skinMouseEvent == &windowMouseEvent)
        UWindowHooks::get().skinMouseEvent = nullptr;
    // Setting a hook returns the previous one, so the check is made by swapping in null and
    // putting a foreign hook back.
    USwitchBase::FireEventHook previous = USwitchBase::setFireEventHook(nullptr);
    if (previous != &fireSwitchEvent)
        USwitchBase::setFireEventHook(previous);
}

UIEventEntry::UIEventEntry(const UIEventEntry& other) : CmObject(other)
{
    for (int32_t index = 0; index < kEventCount; ++index)
    {
        UIEventHandler* handler = other.handlers[index];
        if (!handler)
            continue;
        // The clone starts without an entry and is bound to this one below; if cloning gives null,
        // the slot stays empty.
        handlers[index] = static_cast<UIEventHandler*>(handler->clone());
        if (!handlers[index])
            continue;
        handlers[index]->setEntry(this);
        if (other.current == handler)
            current = handlers[index];
    }
}

UIEventEntry::~UIEventEntry()
{
    for (UIEventHandler*& handler : handlers)
        if (handler)
        {
            // A handler may outlive the entry through another reference; without its entry, its
            // finished then does nothing.
            handler->setEntry(nullptr);
            handler->release();
            handler = nullptr;
        }
}

UIEventHandler* UIEventEntry::getHandler(int32_t event) const
{
    return event >= 0 && event < kEventCount ? handlers[event] : nullptr;
}

void UIEventEntry::setHandler(int32_t event, UIEventHandler* handler)
{
    // The caller has given up its reference in any case, so it is released here rather than
    // leaked.
    if (event < 0 || event >= kEventCount)
    {
        if (handler)
            handler->release();
        return;
    }
    if (UIEventHandler* old = handlers[event])
    {
        // The running handler is stopped and cleared before its release, otherwise current would
        // point to a handler the entry no longer owns.
        if (current == old)
        {
            old->stop(true);
            current = nullptr;
        }
        old->setEntry(nullptr);
        old->release();
    }
    handlers[event] = handler;
    if (handler)
        handler->setEntry(this);
}

UIEventCollection::UIEventCollection(const UIEventCollection& other)
    : CmObject(other), views(other.views), entries(other.entries), hoveredView(other.hoveredView),
      hoveredEntry(other.hoveredEntry)
{
    // The array copy duplicates only the pointers, and each collection releases its entries when
    // destroyed, so each needs its own references.
    for (int32_t index = 0; index < entries.getCount(); ++index)
        (*entries.at(index))->addRef();
}

UIEventCollection::~UIEventCollection()
{
    for (int32_t index = 0; index < entries.getCount(); ++index)
        (*entries.at(index))->release();
}

UIEventCollection& UIEventCollection::get()
{
    static UIEventCollection collection;
    return collection;
}

UIEventEntry* UIEventCollection::findEntry(UView* view) const
{
    if (!view)
        return nullptr;
    for (int32_t index = 0; index < views.getCount(); ++index)
        if (*views.at(index) == view)
            return *entries.at(index);
    return nullptr;
}

void UIEventCollection::setHandler(UView* view, int32_t event, UIEventHandler* handler)
{
    // Checked before an entry is created, so event 6, for example, leaves no empty entry behind. A
    // null handler with a valid event still creates one.
    if (!view || event < 0 || event >= UIEventEntry::kEventCount)
    {
        if (handler)
            handler->release();
        return;
    }
    UIEventEntry* entry = findEntry(view);
    if (!entry)
    {
        entry = new UIEventEntry;
        views.add(view);
        entries.add(entry);
    }
    entry->setHandler(event, handler);
}

void UIEventCollection::removeView(UView* view)
{
    for (int32_t index = 0; index < views.getCount(); ++index)
        if (*views.at(index) == view)
        {
            UIEventEntry* entry = *entries.at(index);
            // Both arrays lose the same index, which keeps each later view paired with its entry.
            views.removeAt(index);
            entries.removeAt(index);
            if (hoveredEntry == entry)
                hoveredEntry = nullptr;
            entry->release();
            break;
        }
    // Also needed for a view without an entry, since the hovered view is remembered whether or not
    // it has handlers.
    if (hoveredView == view)
    {
        hoveredView = nullptr;
        hoveredEntry = nullptr;
    }
}

UIEventHandler* UIEventCollection::getHandler(UView* view, int32_t event) const
{
    UIEventEntry* entry = findEntry(view);
    return entry ? entry->getHandler(event) : nullptr;
}

void UIEventCollection::runHandler(UIEventEntry* entry, UIEventHandler* handler)
{
    UIEventHandler* running = entry->getCurrent();
    // A handler that is already running is not stopped first, only started again.
    if (running && running != handler)
        running->stop(true);
    // Set before start, so that a handler which finishes inside start can clear itself; the other
    // order would leave it marked as current.
    entry->setCurrent(handler);
    handler->start();
}

void UIEventCollection::endCurrent(UIEventEntry* entry)
{
    if (UIEventHandler* running = entry->getCurrent())
        running->stop(false);
}

void UIEventCollection::dispatch(UIEventEntry* entry, int32_t event)
{
    if (UIEventHandler* handler = entry->getHandler(event))
        runHandler(entry, handler);
    else
        endCurrent(entry);
}

// True means that the view has an entry, not that a handler ran.
bool UIEventCollection::fire(UView* view, int32_t event)
{
    UIEventEntry* entry = findEntry(view);
    if (!entry)
        return false;
    dispatch(entry, event);
    return true;
}

bool UIEventCollection::acceptsWindow(UView* window)
{
    IWindowPlatformHook* platform = UWindowHooks::get().platform;
    UView* modal = platform ? platform->getModalWindow() : nullptr;
    if (!modal || !window)
        return true;
    UView* own = window->getWindow();
    // Accepts the modal window itself as well as a view that lies in it.
    return modal == window || modal == own;
}

// Sends mouse-out to the old entry before mouse-over to the new one, and does nothing while the
// same view stays under the mouse. Moving from A, with handlers, to B, without any, fires event 1
// on A and leaves hoveredView at B with no hoveredEntry. Only the deepest view's own entry counts
// here; a parent's handlers are not used in its place.
void UIEventCollection::onMouseMove(UView* window, const FTypes::Point& where)
{
    if (!window || !acceptsWindow(window))
        return;
    UView* view = deepestViewAt(window, where);
    if (!view || view == hoveredView)
        return;
    if (hoveredEntry)
    {
        dispatch(hoveredEntry, kMouseOut);
        hoveredEntry = nullptr;
    }
    if (UIEventEntry* entry = findEntry(view))
    {
        dispatch(entry, kMouseOver);
        hoveredEntry = entry;
    }
    hoveredView = view;
}

// Searches depth first, so a descendant's entry wins over its ancestor's. A child that is hit but
// has no entry in its whole branch does not end the search; the next sibling is tried. The entry
// of the view passed in is not considered.
UIEventEntry* UIEventCollection::findInnermostEntry(UView* view, const FTypes::Point& where) const
{
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        if (!child->isShown())
            continue;
        FTypes::Point local = where;
        child->parentToLocal(local);
        if (!child->hitTest(local))
            continue;
        if (UIEventEntry* inner = findInnermostEntry(child, local))
            return inner;
        if (UIEventEntry* own = findEntry(child))
            return own;
    }
    return nullptr;
}

void UIEventCollection::pressOrRelease(UView* window, const FTypes::Point& where, int32_t event)
{
    if (!window || !acceptsWindow(window))
        return;
    if (UIEventEntry* entry = findInnermostEntry(window, where))
        dispatch(entry, event);
}

void UIEventCollection::onMouseDown(UView* window, const FTypes::Point& where)
{
    pressOrRelease(window, where, kMouseDown);
}

void UIEventCollection::onMouseUp(UView* window, const FTypes::Point& where)
{
    pressOrRelease(window, where, kMouseUp);
}

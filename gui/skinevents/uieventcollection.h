#pragma once
// UIEventCollection: the program-wide map from views to the handlers their
// skin elements named for the six events (by number):
//   0 "onMouseover", 1 "onMouseout", 2 "onMousedown", 3 "onMouseup",
//   4 "onSwitchon", 5 "onSwitchoff".
// Windows hand it their mouse moves, presses and releases; switches fire 4
// and 5. It follows the view under the mouse (the hovered view) and ignores
// windows other than a modal window while one is up. A destroyed view's
// entry goes with it.
//
// Each entry owns its handlers and remembers the one running now: starting
// another stops that one at once, an event without a handler asks it to end
// by itself.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"
#include "base/geometry/ftypespoint.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class UIEventHandler;
class UView;

class UIEventEntry : public CmObject
{
    CM_DECLARE_CLASS(UIEventEntry, CmObject)
public:
    static constexpr int32_t kEventCount = 6;

    UIEventEntry() = default;
    // Copies of the handlers, each bound to the copy; the current handler
    // is the copy of the original's current one.
    UIEventEntry(const UIEventEntry& other);
    UIEventEntry& operator=(const UIEventEntry&) = delete;
    ~UIEventEntry() override;

    UIEventHandler* getHandler(int32_t event) const;
    // Releases the earlier handler of the event; takes over the caller's
    // reference of the new one (may be null).
    void setHandler(int32_t event, UIEventHandler* handler);
    UIEventHandler* getCurrent() const { return current; }
    void setCurrent(UIEventHandler* handler) { current = handler; }

private:
    UIEventHandler* handlers[kEventCount] = {};
    UIEventHandler* current = nullptr;
};

class UIEventCollection : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UIEventCollection, CmObject)
public:
    enum Event : int32_t
    {
        kMouseOver = 0,
        kMouseOut = 1,
        kMouseDown = 2,
        kMouseUp = 3,
        kSwitchOn = 4,
        kSwitchOff = 5,
    };

    UIEventCollection() = default;
    // The same map: the same views with the same entries, each entry held
    // with a reference of the copy's own, and the same hovered view. Only
    // the program's collection is connected to the views and windows.
    UIEventCollection(const UIEventCollection& other);
    UIEventCollection& operator=(const UIEventCollection&) = delete;
    ~UIEventCollection() override;
    CmObject* clone() const override { return new UIEventCollection(*this); }

    // The program's collection.
    static UIEventCollection& get();
    // Connects the program's collection to destroyed views, the windows'
    // mouse handling and the switches (start-up; true), and disconnects it.
    static bool installHooks();
    static void uninstallHooks();

    // Takes over the caller's reference of the handler; an event number
    // outside 0..5 releases it and stores nothing.
    void setHandler(UView* view, int32_t event, UIEventHandler* handler);
    void removeView(UView* view);
    bool hasEntry(UView* view) const { return findEntry(view) != nullptr; }
    UIEventHandler* getHandler(UView* view, int32_t event) const;
    // Runs the view's handler of the event (or ends the running one); false
    // when the view has no entry.
    bool fire(UView* view, int32_t event);

    // The window's own mouse handling; the point in window coordinates.
    void onMouseMove(UView* window, const FTypes::Point& where);
    void onMouseDown(UView* window, const FTypes::Point& where);
    void onMouseUp(UView* window, const FTypes::Point& where);

    UView* getHoveredView() const { return hoveredView; }
    int32_t getEntryCount() const { return views.getCount(); }

private:
    UIEventEntry* findEntry(UView* view) const;
    static void runHandler(UIEventEntry* entry, UIEventHandler* handler);
    static void endCurrent(UIEventEntry* entry);
    // Runs the handler of the event, else ends the current one.
    static void dispatch(UIEventEntry* entry, int32_t event);
    // False while a modal window other than the view's window is up.
    static bool acceptsWindow(UView* window);
    void pressOrRelease(UView* window, const FTypes::Point& where, int32_t event);
    UIEventEntry* findInnermostEntry(UView* view, const FTypes::Point& where) const;

    // Parallel arrays: the entry at an index belongs to the view there.
    CmTArray<UView*> views{0, 16};
    CmTArray<UIEventEntry*> entries{0, 16};
    UView* hoveredView = nullptr;
    UIEventEntry* hoveredEntry = nullptr;
};

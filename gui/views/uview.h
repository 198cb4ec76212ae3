#pragma once
// UView: the base of every visible element of the toolkit (controls,
// composite views, window contents and the windows themselves). A view holds
// an ordered list of children, a frame rectangle in its parent's local
// coordinates, a size rectangle marking its client area in frame-relative
// coordinates, a flags word, an optional draw device, a name and a tool-tip
// text.
//
// Coordinates are integer pixels. Local coordinates have their origin at the
// top-left corner of the size rectangle: local = parent-local - frame origin
// - size-rectangle origin; frame coordinates have theirs at the frame's
// top-left corner. Width and height are those of the size rectangle.
//
// The child list is z-order: the first child is drawn first (bottom), the last
// is drawn last (top) and hit first. The list is created on the first
// insertion; the view holds one reference of each child. addChild and
// insertChild take over the caller's reference, removeChild hands it back,
// removeAll and the destructor release it. The parent is a plain back pointer.
//
// A root (a view without parent) that is not a window is never visible, has no
// window and defers its drawing; the window subclass answers for itself.
// Neighbours above the tree are reached through UViewHooks.
//
// GUI thread only; views are not locked.

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"
#include "gui/drawing/udrawdeviceowner.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"

class CmContainer;
class CmIterator;
class UBrush;
class UDragPack;
class UScheme;

class UView : public CmObject, public UDrawDeviceOwner
{
    CM_DECLARE_CLASS_COMMON(UView, CmObject)
public:
    // The flags word.
    static constexpr uint32_t kVisible = 0x1;
    static constexpr uint32_t kWantsFocus = 0x4;
    static constexpr uint32_t kTakesSecondaryClick = 0x8;
    static constexpr uint32_t kHilite = 0x10;
    static constexpr uint32_t kNoChildLayout = 0x20;
    static constexpr uint32_t kRelayoutWithParent = 0x40;
    static constexpr uint32_t kDisabled = 0x80;
    static constexpr uint32_t kAttachLeft = 0x100;
    static constexpr uint32_t kAttachTop = 0x200;
    static constexpr uint32_t kAttachRight = 0x400;
    static constexpr uint32_t kAttachBottom = 0x800;
    static constexpr uint32_t kAttachMask = 0xF00;
    static constexpr uint32_t kKeepsState = 0x1000;
    static constexpr uint32_t kNoDragAutoScroll = 0x2000;
    static constexpr uint32_t kMouseOver = 0x4000;
    // Change codes sent to the dependents.
    static constexpr int32_t kDestroyed = 2;
    static constexpr int32_t kSizeChanged = 11;
    // Directions of the shifting insert and remove: bit 0 vertical, bit 1
    // towards larger coordinates.
    static constexpr int32_t kShiftLeft = 0;
    static constexpr int32_t kShiftUp = 1;
    static constexpr int32_t kShiftRight = 2;
    static constexpr int32_t kShiftDown = 3;

    // Test of the view searches: true when the view matches.
    using ViewTest = bool (*)(UView* view, void* argument);

    // Empty rectangles, no name, visible.
    UView();
    // Frame as given, size rectangle (0, 0, width, height), visible; a null
    // name gives an empty one.
    explicit UView(const FTypes::Rect& frame, const char* name = nullptr);
    UView& operator=(const UView&) = delete;
    // Gives every child a null parent and releases it, releases the draw
    // device (a screen registered without a reference forgets the view), has the platform controller, the tool-tip collection and the UI
    // event collection forget the view, then tells the dependents
    // kDestroyed.
    ~UView() override;
    // A plain view copies its settings (see the copy constructor); a
    // subclass that does not copy itself answers null rather than a plain
    // view.
    CmObject* clone() const override;
    // The rule of every view's clone that makes a copy of its own class V:
    // only an object whose class is exactly V is copied; an object of a
    // subclass that does not copy itself answers null, never a copy of V that
    // would lose its class and fields.
    template<class V>
    static bool copiesOwnClass(const V* self)
    {
        return typeid(*self) == typeid(V);
    }

    // ----- drawing ---------------------------------------------------------------
    // Draws the visible children that meet the local rectangle; false without
    // a child list.
    virtual bool draw(const FTypes::Rect& update);
    // What lies under the client area, in frame coordinates; base: nothing.
    virtual bool drawBackground(const FTypes::Rect& update);
    // Flag kHilite; the whole view is invalidated on a change. Returns state.
    virtual bool setHilite(bool state);
    // Flag kMouseOver; the parent invalidates the frame on a change. Returns
    // state.
    virtual bool setMouseOver(bool state);
    // Passes the window's activation to every child, last to first; false for
    // a disabled view or one without children.
    virtual bool activate(bool state);
    // Clips the local rectangle to the visible rectangle and hands it, in
    // window coordinates, to the window's invalidateRect; false without a
    // window or when the view is not visible.
    virtual bool invalidateRect(const FTypes::Rect& rect);
    // Has the window draw the local rectangle now; false without a window.
    virtual bool updateRect(const FTypes::Rect& rect);
    // Nothing for a hidden view; an invalidation while drawing is deferred;
    // otherwise draw() at once. True.
    virtual bool redrawRect(const FTypes::Rect& rect);
    // The parent's answer; true at a root.
    virtual bool isDrawingDeferred();
    // The brush under the view's content: the parent's; at a root the
    // scheme's "windowback" brush (solid white without a scheme).
    virtual UBrush* getBackground();
    // The scheme the view draws with: the parent's; at a root the current
    // scheme (null before any scheme exists). Windows, base views, dialogs
    // and panels answer their own.
    virtual UScheme* getScheme();
    // Own flag and the parent's isVisible; false at a root.
    virtual bool isVisible();
    // Set or clear the visible flag; see the source for the attachment and
    // invalidation they cause. True.
    virtual bool show();
    virtual bool hide();

    // ----- input -------------------------------------------------------------------
    // Dispatch to the children under the point, top first.
    virtual bool onMouseDown(const FTypes::Point& where);
    virtual bool onMouseUp(const FTypes::Point& where);
    virtual bool onMouseMove(const FTypes::Point& where);
    virtual bool onMouseEnter(const FTypes::Point& where);
    virtual bool onMouseLeave(const FTypes::Point& where);
    // Flag kDisabled (clear when enabled); the parent invalidates the frame on
    // a change. Returns state.
    virtual bool enable(bool state);
    // Page up and page down without modifiers page the enclosing scroll view.
    virtual bool onKeyDown(const UKeyCode& key);
    virtual bool onKeyUp(const UKeyCode& key);
    virtual bool wantsFocus();
    virtual void onFocus();
    virtual void onLostFocus();
    // Forwards to the nearest "UScrollView" ancestor; nothing without one.
    virtual void showFocus(bool focused);
    // time: milliseconds of the idle pass.
    virtual void onIdle(uint32_t& time);
    virtual bool onDragEnter(const FTypes::Point& where, UDragPack* drag);
    virtual bool onDragLeave(const FTypes::Point& where, UDragPack* drag);
    virtual bool onDragOver(const FTypes::Point& where, UDragPack* drag);
    // The drop's answer, which the drag package records as its result and
    // hands back to the drag source: kDropRefused, kDropTaken, or kDropMoved
    // where a view moves its own dragged entries (the tree viewers).
    static constexpr int32_t kDropRefused = 0;
    static constexpr int32_t kDropMoved = 1;
    static constexpr int32_t kDropTaken = 2;
    virtual int32_t onDrop(const FTypes::Point& where, UDragPack* drag);

    // ----- the tree -----------------------------------------------------------------
    // Appends; see insertChild.
    virtual bool addChild(UView* child);
    // Inserts at the 0-based index (count appends), takes over the caller's
    // reference, becomes the child's parent and resets its size rectangle;
    // a visible parent attaches and invalidates the child. False for null.
    virtual bool insertChild(int32_t index, UView* child);
    // Takes the view out of the list and clears its parent; the reference
    // goes back to the caller. A visible parent detaches and invalidates it
    // first. False without a child list, true otherwise (also for a view that
    // was not a child).
    virtual bool removeChild(UView* child);
    // removeChild and release of every child, first to last.
    virtual bool removeAll();
    // True for a child or a deeper descendant.
    virtual bool containsView(UView* view);
    // Moves the child to the top or the bottom of the z-order; false only
    // without a child list. Nothing is invalidated.
    virtual bool bringToFront(UView* child);
    virtual bool sendToBack(UView* child);
    virtual void setName(const char* name);

    // ----- tool tips -------------------------------------------------------------
    // out <- the tool-tip text; the point lets subclasses answer by position.
    virtual bool getTooltip(FTypes::String& out, const FTypes::Point& where);
    virtual bool hasTooltip();

    // ----- geometry -------------------------------------------------------------------
    // Moves and resizes; see the source. True.
    virtual bool setRect(const FTypes::Rect& frame, bool redraw);
    // Tells every child that an ancestor moved. True.
    virtual bool onMoved();
    // The attachment layout of the children, then changed(kSizeChanged).
    virtual bool onSizeChanged(const FTypes::Rect& oldSize);
    // child->setRect(rect, redraw); layouts override it.
    virtual bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw);
    // Fits the frame to the children's frames plus the margins; a negative
    // margin keeps that dimension. False without children.
    virtual bool sizeToFit(int32_t marginX, int32_t marginY);
    virtual bool updateFromPlatform();
    // Size rectangle := (0, 0, frame width, frame height).
    virtual void updateSize();
    // The topmost visible child whose frame holds the point (local), its own
    // deepest such view with deep; the view itself when no child is hit.
    virtual UView* findViewAt(const FTypes::Point& where, bool deep);
    // Adds every child (and with deep every descendant) whose class is or
    // derives from the named one; true when any was added.
    virtual bool collectViewsOfClass(const char* className, CmContainer* container, bool deep);
    // The local point lies in (0, 0, width, height).
    virtual bool hitTest(const FTypes::Point& where);
    // The parent's window; null at a root.
    virtual UView* getWindow();
    // The parent's answer; false at a root.
    virtual bool isAttached();
    // Walks the children first to last: a control is enabled or disabled
    // with its value (UControl::enableControl), any other child passes it
    // on. True.
    virtual bool enableControls(bool state);
    // Releases the previous device and keeps a reference of the new one.
    virtual void setDrawDevice(CmObject* device);
    // The nearest device up the tree with a reference taken, the offset from
    // this view's local coordinates to that device's view added to offset;
    // null when there is none.
    virtual CmObject* getDrawDevice(FTypes::Point& offset);
    // Click on the border (frame coordinates); base false.
    virtual bool onFrameMouseDown(const FTypes::Point& where);
    // Adds this view's local origin in window coordinates to the point. True.
    virtual bool getWindowOffset(FTypes::Point& point);
    // The view leaves or joins a shown window; the visible children follow.
    // False without children.
    virtual bool onDetached(UView* parent);
    virtual bool onAttached(UView* parent);

    // ----- UDrawDeviceOwner ---------------------------------------------------------
    void addWindowOrigin(FTypes::Point& point) override { localToWindow(point); }
    CmObject* getOwnDrawDevice() override { return drawDevice; }
    void forgetOwnDrawDevice() override;
    // Through the window's platform pixels when it has them, else the window
    // invalidates the rectangle.
    void scrollWindowRect(const FTypes::Rect& rect, const FTypes::Point& delta) override;
    // Makes device the view's draw device without a reference (a window's
    // screen while it lives); a device the view held is released.
    void setOwnDrawDevice(CmObject* device);
    // The view an overlay window lies over; null for every view that is not
    // an overlay window. A draw port on an overlay's device places a view of
    // another window by it.
    virtual UView* getOverlayOwner() { return nullptr; }

    // ----- focus, idle, cursor and pointer ----------------------------------------------
    // The platform controller's focus view is this view.
    bool isFocused();
    // wantsFocus and not disabled.
    bool canTakeFocus();
    // wantsFocus, visible, not disabled, with a non-empty visible rectangle.
    bool isFocusCandidate();
    // Joins (appended without a duplicate test) or leaves the views that get
    // onIdle in every idle pass.
    void setIdleEnabled(bool state);
    // Makes cursor current with this view as its owner; the controller's
    // answer (false without one).
    bool setCursor(CmObject* cursor);
    // 1 primary, 2 middle, 4 secondary.
    static int32_t getMouseButtons();
    // out <- the pointer in local coordinates.
    void getMousePosition(FTypes::Point& out);

    // ----- focus order ---------------------------------------------------------------------
    // Descendants in post-order (every view after its own descendants),
    // children first to last (forward) or last to first (reverse); never the
    // view itself. The Next and Previous forms take the first match after
    // start in that order, start's own descendants not included.
    UView* findFirstMatching(ViewTest test, void* argument);
    UView* findLastMatching(ViewTest test, void* argument);
    UView* findNextMatching(ViewTest test, void* argument, UView* start);
    UView* findPreviousMatching(ViewTest test, void* argument, UView* start);
    // The same with isFocusCandidate as the test.
    UView* findFirstFocusable();
    UView* findLastFocusable();
    UView* findNextFocusable(UView* start);
    UView* findPreviousFocusable(UView* start);
    // The first child that passes the test, children first to last or
    // (reverse) last to first; with after, the first such child that comes
    // after that one in the same order. Null when none does.
    UView* findChildMatching(ViewTest test, void* argument, bool reverse, UView* after = nullptr);

    // ----- accessors -------------------------------------------------------------
    UView* getParent() const { return parent; }
    const FTypes::String& getName() const { return name; }
    void setTooltip(const char* text);
    const FTypes::String& getTooltipText() const { return tooltip; }
    const URect& getRect() const { return frame; }
    const URect& getSize() const { return size; }
    int32_t getWidth() const { return size.right - size.left; }
    int32_t getHeight() const { return size.bottom - size.top; }
    // (0, 0, width, height).
    URect getClientRect() const;
    // (0, 0, frame width, frame height).
    URect getFrameBounds() const;
    uint32_t getFlags() const { return flags; }
    // Replaces the four attachment bits, other flags kept.
    void setAttachment(uint32_t bits);
    uint32_t getAttachment() const { return flags & kAttachMask; }
    void setNoChildLayout(bool state) { setFlag(kNoChildLayout, state); }
    bool hasNoChildLayout() const { return (flags & kNoChildLayout) != 0; }
    void setRelayoutWithParent(bool state) { setFlag(kRelayoutWithParent, state); }
    bool isDisabled() const { return (flags & kDisabled) != 0; }
    // The view's own visible flag, whatever its ancestors.
    bool isShown() const { return (flags & kVisible) != 0; }
    void setWantsFocus(bool state) { setFlag(kWantsFocus, state); }

    // ----- tree queries ------------------------------------------------------------
    // A new iterator over the children (the caller deletes it); null when the
    // view never had children.
    CmIterator* newChildIterator() const;
    int32_t getChildCount() const;
    UView* getFirstChild() const;
    UView* getLastChild() const;
    // The child after / before the given one; null at the end or when it is
    // not a child.
    UView* getNextSibling(const UView* child) const;
    UView* getPreviousSibling(const UView* child) const;
    // Number of ancestors.
    int32_t getDepth() const;
    // True when the view is the parent or a further ancestor.
    bool isChildOf(const UView* view) const;
    // The nearest ancestor whose exact class is the named one.
    UView* findParentByClass(const char* className) const;
    // The nearest of parent, grandparent and great-grandparent that is a
    // "UScrollView"; null when none of the three is.
    UView* getScrollView() const;
    // Depth first from this view: a match goes into the container, or is
    // returned at once without one; deep visits the children too. Returns the
    // first match, or null.
    UView* findView(ViewTest test, void* argument, CmContainer* container, bool deep);
    // The first match among the children (and their descendants with deep),
    // never the view itself.
    UView* findChildView(ViewTest test, void* argument, bool deep);
    // Adds this view, then (from first to last) the visible children whose
    // frame holds the point, recursively with deep: outermost to innermost.
    void collectViewsAt(const FTypes::Point& where, CmContainer* array, bool deep);

    // ----- shifting insert and remove -------------------------------------------------
    // Adds the child and pushes the siblings in the direction out of its
    // way, by its extent plus gap; siblings attached on both sides along the
    // direction stretch and shelter what lies beyond them. True.
    bool insertChildShifting(UView* child, int32_t gap, int32_t direction);
    // Removes the child and pulls the siblings back into its room. The
    // reference goes back to the caller.
    bool removeChildShifting(UView* child, int32_t direction);

    // ----- coordinate conversions (in place; each returns the point) -----------------
    FTypes::Point& parentToLocal(FTypes::Point& point) const;
    FTypes::Point& localToParent(FTypes::Point& point) const;
    FTypes::Point& localToWindow(FTypes::Point& point);
    FTypes::Point& windowToLocal(FTypes::Point& point);
    FTypes::Point& localToScreen(FTypes::Point& point);
    FTypes::Point& screenToLocal(FTypes::Point& point);
    FTypes::Point& frameToScreen(FTypes::Point& point);
    FTypes::Point& screenToFrame(FTypes::Point& point);
    FTypes::Point& frameToWindow(FTypes::Point& point);
    FTypes::Point& windowToFrame(FTypes::Point& point);
    FTypes::Point& parentToFrame(FTypes::Point& point) const;
    FTypes::Point& frameToParent(FTypes::Point& point) const;

    // ----- visible area and scrolling ---------------------------------------------------
    // The client area (local) not clipped by any ancestor's client area; true
    // when not empty. Neither the screen nor other windows clip it.
    bool getVisibleRect(FTypes::Rect& out) const;
    // The same from the frame rectangle, in frame coordinates.
    bool getVisibleFrameRect(FTypes::Rect& out) const;
    // Scrolls the enclosing scroll view until the local rectangle is in
    // view; true when something scrolled.
    bool scrollRectIntoView(const FTypes::Rect& rect);
    bool scrollPointIntoView(const FTypes::Point& point);

    // ----- drawing helpers -------------------------------------------------------------
    // Background, then the content clipped to the child's client area, then
    // the focus mark. r is in the child's frame coordinates.
    bool drawChild(UView* child, const FTypes::Rect& r);
    // invalidateRect of the client area.
    bool invalidate();
    // redrawRect of the visible rectangle; nothing (true) when none is
    // visible.
    bool redraw();
    // The parent invalidates this view's frame; false without a parent.
    bool invalidateFrame();

protected:
    // The settings of the other view: its flags, both rectangles, its name
    // and its tool tip. The copy starts without parent, children and draw
    // device.
    UView(const UView& other);

    // For subclasses that inset the client area for a border (from their
    // updateSize); frame-relative.
    void setSizeRect(const FTypes::Rect& rect) { size = rect; }
    // For subclasses that mirror a frame kept elsewhere (a window's native
    // bounds): the frame changes without layout or notification.
    void setFrameRect(const FTypes::Rect& rect) { frame = rect; }
    // The other view's whole flags word, for a clone that builds its copy
    // through a constructor.
    void copyFlagsOf(const UView& other) { flags = other.flags; }
    void setFlag(uint32_t bit, bool state)
    {
        if (state)
            flags |= bit;
        else
            flags &= ~bit;
    }

private:
    // The siblings on the given side of child that overlap it across the
    // direction, nearest first; true when any other child overlaps or touches
    // child's frame.
    bool collectNeighbours(const UView* child, int32_t direction, std::vector<UView*>& neighbours) const;
    // Moves the neighbours by amount along the direction (negative: back);
    // a neighbour attached on both sides along it moves its near edge only
    // and the neighbours beyond it stay.
    void shiftNeighbours(std::vector<UView*>& neighbours, int32_t direction, int32_t amount);
    bool scrollAxis(UView* scrollView, bool vertical, const FTypes::Rect& r, const FTypes::Rect& visible,
                    bool& scrolled);

    // Post-order walk below this view (forward or reverse); answers the
    // first match after start was passed (any match without start).
    UView* walkMatching(ViewTest test, void* argument, UView* start, bool reverse);

    UView* parent = nullptr;
    class CmLinkedList* children = nullptr;
    bool holdsDrawDevice = false;  // the view holds a reference of drawDevice
    uint32_t flags = kVisible;
    CmObject* drawDevice = nullptr;
    URect size;
    URect frame;
    FTypes::String name;
    FTypes::String tooltip;
};

#pragma once
// UDragPack: one drag, from its source to the views under the pointer, as a
// data package whose items are the dragged objects. A drop target asks for
// them by class name exactly as it would ask the clipboard.
//
// A source builds a pack (usually on its stack) for its view and object and
// calls trackDrag, which runs the platform's modal drag and answers what the
// drop target's onDrop returned. Inside the program the source's own pack is
// the current pack, so targets see the source's objects; a drag from another
// program gets a received pack whose items are decoded from its flavours.
//
// To other programs an object is described by flavours: a native path as
// "furl" (its file URL in UTF-8), anything else as the sender-only "DATA"
// plus one promised flavour per file type the converter registry can write
// it in; a promise is kept by the send-data callback, which writes the
// pack's first object.
//
// The root view's drag events drive the receiving side: beginReceive when
// the drag enters a window, trackWithin on every move (and on its 10 ms
// timer), the drop delivery, then leave. GUI thread only.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "gui/dataexchange/udatapackage.h"
#include "platform/drag/platformdrag.h"

class IDragFeedback;
class IDragScroller;
class IModifierCallback;
class UBitmap;
class UView;

class UDragPack : public UDataPackage
{
    CM_DECLARE_CLASS_COMMON(UDragPack, UDataPackage)
public:
    // Flags.
    static constexpr uint32_t kReceived = 0x1;
    static constexpr uint32_t kConstrainOverSource = 0x2;
    static constexpr uint32_t kConstrainedVertical = 0x4;
    static constexpr uint32_t kConstrainOverSource2 = 0x8;
    static constexpr uint32_t kConstrainedHorizontal = 0x10;
    static constexpr uint32_t kAccepted = 0x20;
    static constexpr uint32_t kFeedbackVisible = 0x40;
    static constexpr uint32_t kCopyAllowed = 0x80;
    static constexpr uint32_t kConstrainFromStart = 0x100;
    static constexpr uint32_t kCopyMode = 0x200;
    static constexpr uint32_t kOutlineDrawn = 0x400;
    // Options of the source constructor.
    static constexpr uint16_t kOptionConstrain = 0x1;
    static constexpr uint16_t kOptionConstrain2 = 0x2;
    static constexpr uint16_t kOptionConstrainFromStart = 0x4;
    static constexpr uint16_t kOptionCopy = 0x8;
    // Modifier bits.
    static constexpr int32_t kOptionModifier = 2;
    static constexpr int32_t kCommandModifier = 4;
    // Flavours.
    static constexpr FlavorType kFileUrlFlavor = 0x6675726C;  // "furl"
    static constexpr FlavorType kDataFlavor = 0x44415441;     // "DATA"
    static constexpr FlavorType kHFSFlavor = 0x68667320;      // "hfs "
    // Received flavours larger than this are not read.
    static constexpr int32_t kMaxReceivedFlavorSize = 16 * 1024 * 1024;
    // The send-data callback's answer when it cannot supply a flavour.
    static constexpr int32_t kCannotSupplyFlavor = -1852;
    // How near the visible edge of a scroll view (in pixels) a drag scrolls
    // it.
    static constexpr int32_t kAutoScrollMargin = 20;

    // Members only, no platform drag.
    UDragPack();
    // Source pack: options as above; starts at the controller's last mouse
    // position; a new platform drag with the send-data and drawing
    // callbacks; adds object when not null.
    UDragPack(CmObject* object, UView* sourceView, uint16_t options);
    // Received pack of another program's drag: the items its flavours yield;
    // paths resolved when setResolvePaths is on.
    explicit UDragPack(DragRef drag);
    ~UDragPack() override;
    UDragPack(const UDragPack&) = delete;
    UDragPack& operator=(const UDragPack&) = delete;
    // A copy would share the feedback, the callback and the platform drag.
    CmObject* clone() const override { return nullptr; }

    // The pack a drag in progress uses; null when none.
    static UDragPack* getCurrent() { return current; }
    static void setResolvePaths(bool on) { resolvePathsOnReceive = on; }

    // Appends object and describes it to the platform drag as its own item
    // (reference number = its index). True.
    bool add(CmObject* object) override;
    // The drag image from the bitmap, its top-left at offset from the
    // pointer ((0, 0) when null); nothing without a platform drag.
    void setDragImage(UBitmap* bitmap, const FTypes::Point* offset);
    // rect in the source view's coordinates; the grab offset follows.
    void setDragRect(const FTypes::Rect& rect);
    const FTypes::Rect& getDragRect() const { return dragRect; }
    const FTypes::Point& getGrabOffset() const { return grabOffset; }
    // Where the drag started, in the source view's coordinates.
    const FTypes::Point& getStartPoint() const { return startLocal; }
    // Takes ownership; the previous callback is deleted.
    void setModifierCallback(IModifierCallback* callback);
    // The item the drag was started from (the one pressed of several
    // dragged objects); borrowed, it must outlive the drag. Null when none.
    void setReferenceObject(CmObject* object) { referenceObject = object; }
    CmObject* getReferenceObject() const { return referenceObject; }
    // Runs the drag; the drop target's result, 0 when nothing was dropped in
    // this program.
    int32_t trackDrag();

    void setResult(int32_t value) { result = value; }
    int32_t getResult() const { return result; }
    UView* getTarget() const { return target; }
    UView* getDropRoot() const { return dropRoot; }
    bool isSource(const UView* view) const { return view == source; }
    bool isReceived() const { return (flags & kReceived) != 0; }
    bool isAccepted() const { return (flags & kAccepted) != 0; }
    uint32_t getFlags() const { return flags; }
    DragRef getDragRef() const { return drag; }
    // The platform's item count; 0 without a platform drag.
    int32_t getDragItemCount() const;
    void getLastMousePosition(FTypes::Point& out) const { out = lastMouse; }
    void updateLastMousePosition();
    int32_t getModifiers() const { return modifiers; }
    void setModifiers(int32_t bits) { modifiers = bits; }
    // False unless the pack allows copying; then the callback decides, or
    // without one the option modifier.
    bool isCopy(int32_t modifierBits) const;
    // The callback decides, or without one the command modifier.
    bool isConstrain(int32_t modifierBits) const;

    // ----- receiving side ---------------------------------------------------
    // The drag entered a root view: the current pack gains a reference, or
    // a received pack is made for a drag from elsewhere. Answers the pack.
    static UDragPack* beginReceive(DragRef drag, UView* rootView);
    // One tracking step at the global point: the target under it is found
    // or kept and asked whether it accepts a drop there.
    void trackWithin(const FTypes::Point& where);
    // The drag left the root view: the target is left, and one reference of
    // the pack goes (a received pack is destroyed).
    void leave(const FTypes::Point& where);
    // Replaces the feedback keeping its visibility; takes ownership.
    void setFeedback(IDragFeedback* feedback);
    // The installed feedback (owned by the pack); null when none.
    IDragFeedback* getFeedback() const { return feedback; }
    void removeFeedback();
    void showFeedback();
    void hideFeedback();
    // "Idle": handled. "Drop" with the object attribute "View": the drop
    // goes to that view at the last mouse position, then the pack loses one
    // reference.
    int32_t handleMessage(FMessage* message) override;

    // ----- platform callbacks ------------------------------------------------
    static int32_t sendData(FlavorType type, void* refCon, DragItemRef item, DragRef drag);
    static int32_t drawDrag(int16_t message, const void* showRegion, DragPoint showOrigin, const void* hideRegion,
                            DragPoint hideOrigin, void* refCon, DragRef drag);

    // What holds the toolkit's idle timer while a drag runs (the event
    // layer registers it).
    using IdleTimerCall = void (*)();
    static void setIdleTimerHold(IdleTimerCall retain, IdleTimerCall release);
    // What makes the auto-scroller of a pack (the scroll layer registers
    // it); without one a drag never scrolls. Answers the previous factory.
    using ScrollerFactory = IDragScroller* (*)(int32_t margin);
    static ScrollerFactory setScrollerFactory(ScrollerFactory factory);

private:
    // The object the (index + 1)-th platform item yields (a new reference),
    // or null.
    CmObject* getItemObject(int32_t index);
    CmObject* objectFromHFS(DragItemRef item);
    CmObject* objectFromFileUrl(DragItemRef item);
    CmObject* objectFromFlavor(DragItemRef item, FlavorType type);
    // The target search below view (point in its coordinates).
    bool findTarget(UView* view, const FTypes::Point& where);
    void leaveTarget(const FTypes::Point& where);
    // Scrolls the target's scroll view when the mouse is held near its
    // visible edge, then asks the target again at point (global).
    void autoScroll(const FTypes::Point& point);
    // Frames the outline of the dragged rectangle at the origin (drawing it
    // twice erases it).
    void drawOutline(const FTypes::Point& origin);
    void setFlag(uint32_t bit, bool state)
    {
        if (state)
            flags |= bit;
        else
            flags &= ~bit;
    }

    static UDragPack* current;
    static bool resolvePathsOnReceive;
    static DragSendDataProc sendDataHandle;
    static DragDrawingProc drawingHandle;
    static IdleTimerCall retainIdleTimer;
    static IdleTimerCall releaseIdleTimer;
    static ScrollerFactory scrollerFactory;

    int32_t modifiers = 0;
    IDragFeedback* feedback = nullptr;
    IModifierCallback* modifierCallback = nullptr;
    IDragScroller* scroller = nullptr;
    CmObject* referenceObject = nullptr;
    FTypes::Rect dragRect{0, 0, 20, 20};
    FTypes::Point lastMouse;
    FTypes::Point startMouse;
    FTypes::Point grabOffset;
    FTypes::Point startLocal;
    UView* target = nullptr;
    UView* source = nullptr;
    UView* dropRoot = nullptr;
    DragRef drag = nullptr;
    uint32_t flags = 0;
    int32_t result = 0;
};

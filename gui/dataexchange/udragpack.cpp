/*
 * Carries objects through a platform drag, on the sending and the receiving side. The sender wraps
 * its object in a pack, which offers flavours for it, and runs the modal trackDrag; promised data
 * is written when the platform calls sendData. For a receiver, beginReceive joins the current pack
 * or builds one from the platform's items, trackWithin finds a target view and keeps asking it
 * about the mouse position, and leave or a Drop message gives the receiver's reference back. The
 * static current pointer links both sides, so a drag within one process meets the sender's own
 * objects.
 */
#include "gui/dataexchange/udragpack.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/dataexchange/idragfeedback.h"
#include "gui/dataexchange/idragscroller.h"
#include "gui/dataexchange/imodifiercallback.h"
#include "gui/dataexchange/uconverter.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"
#include "platform/drag/hfsflavor.h"
#include "platform/events/platforminput.h"
#include "platform/files/cfurl.h"
#include "platform/windows/platformwindow.h"

// Never made by name: no entry in the class registry.
constinit FClassRecord UDragPack::classRecord(FClassRecord::kDeferred, "UDragPack", &UDataPackage::classRecord, nullptr,
                                              CmObject::recordSize(sizeof(UDragPack)), 0);

// The pack that beginReceive joins. No reference is held: the sending and receiving constructors
// set it, and the destructor clears it if it still points to the dying pack.
UDragPack* UDragPack::current = nullptr;
bool UDragPack::resolvePathsOnReceive = false;
DragSendDataProc UDragPack::sendDataHandle = nullptr;
DragDrawingProc UDragPack::drawingHandle = nullptr;
UDragPack::IdleTimerCall UDragPack::retainIdleTimer = nullptr;
UDragPack::IdleTimerCall UDragPack::releaseIdleTimer = nullptr;
// While this is null autoScroll makes no scroller; a pack that already has one keeps it.
UDragPack::ScrollerFactory UDragPack::scrollerFactory = nullptr;

namespace
{

// objectFromHFS makes a folder path for an item with one of these two codes and a file path for
// other types.
constexpr uint32_t kFolderCode = 0x666F6C64;  // "fold"
constexpr uint32_t kDiskCode = 0x6469736B;    // "disk"
// A file URL names a path: it never needs more than this.
constexpr int32_t kMaxFileUrlSize = 4 * FNPath::kNativeSize;

// The data of a flavour, bounded before anything is copied; false when the
// flavour is missing, empty or larger than limit.
bool readFlavor(DragRef drag, DragItemRef item, FlavorType type, int32_t limit, std::vector<uint8_t>& out)
{
    int32_t size = 0;
    if (GetFlavorDataSize(drag, item, type, &size) != kDragNoError || size <= 0 || size > limit)
        return false;
    out.assign(size_t(size), 0);
    // Goes in as the room in the buffer and comes back as the bytes delivered. Any other count
    // than the announced size is a failure, after which out may hold partial data.
    int32_t copied = size;
    if (GetFlavorData(drag, item, type, out.data(), &copied, 0) != kDragNoError || copied != size)
        return false;
    return true;
}

FTypes::Point pointOf(DragPoint point)
{
    return FTypes::Point(point.h, point.v);
}

// Screen updates stay off for the scope (when asked to), so that a scroll
// and the feedback's change show together; the count is balanced however
// the scope ends.
class ScreenUpdatesOff
{
public:
    explicit ScreenUpdatesOff(bool active) : active(active)
    {
        if (active)
            PlatformWindow::disableScreenUpdates();
    }
    ~ScreenUpdatesOff()
    {
        if (active)
            PlatformWindow::enableScreenUpdates();
    }
    // A copy would turn updates on a second time when it is destroyed and upset the count.
    ScreenUpdatesOff(const ScreenUpdatesOff&) = delete;
    ScreenUpdatesOff& operator=(const ScreenUpdatesOff&) = delete;

private:
    bool active;
};

}  // namespace

UDragPack::UDragPack()
{
    dragRect = FTypes::Rect();
}

// Starts the sending side. The pack becomes current at once, so a receiver in this process joins
// it instead of reading flavours back. object may be null and be added later; without a source
// view startLocal stays in screen coordinates.
UDragPack::UDragPack(CmObject* object, UView* sourceView, uint16_t options) : source(sourceView)
{
    if (options & kOptionConstrain)
        flags |= kConstrainOverSource;
    if (options & kOptionConstrain2)
        flags |= kConstrainOverSource2;
    if (options & kOptionConstrainFromStart)
        flags |= kConstrainFromStart;
    if (options & kOptionCopy)
        flags |= kCopyAllowed;
    current = this;
    if (UController* controller = UController::get())
        startMouse = controller->getLastMousePosition();
    lastMouse = startMouse;
    startLocal = startMouse;
    if (source != nullptr)
        source->screenToLocal(startLocal);
    if (NewDrag(&drag) != kDragNoError)
        drag = nullptr;
    sendDataHandle = &UDragPack::sendData;
    drawingHandle = &UDragPack::drawDrag;
    // Both callbacks get this pack as their refCon and are in place before add promises data that
    // sendData has to supply.
    SetDragSendProc(drag, sendDataHandle, this);
    SetDragDrawingProc(drag, drawingHandle, this);
    // A virtual call inside a constructor stops at this class, so UDragPack::add runs here even
    // when a derived object is being built.
    if (object != nullptr)
        add(object);
}

// Builds a pack from a drag that it does not own. Each platform item gives at most one object, and
// an item that gives none is left out, so indexes can shift: if the second of three items fails,
// the third sits at index 1.
UDragPack::UDragPack(DragRef received) : drag(received), flags(kReceived)
{
    current = this;
    uint16_t count = 0;
    // The base class add is named so that no flavours are added to the sender's drag. The array
    // takes its own reference, and the adopted one ends with the loop pass.
    if (CountDragItems(drag, &count) == kDragNoError)
        for (int32_t i = 0; i < count; ++i)
            if (CmRef<CmObject> object = CmRef<CmObject>::adopt(getItemObject(i)))
                UDataPackage::add(object.get());
    if (resolvePathsOnReceive)
        resolvePaths();
}

UDragPack::~UDragPack()
{
    // Only a pack that was not built from a received drag disposes of the drag.
    if (!(flags & kReceived) && drag != nullptr)
    {
        DisposeDrag(drag);
        sendDataHandle = nullptr;
        drawingHandle = nullptr;
    }
    delete feedback;
    delete modifierCallback;
    delete scroller;
    // A newer pack may have become current in the meantime and must stay so.
    if (current == this)
        current = nullptr;
}

// Appends object and offers it to the platform under an item number equal to its index in the
// pack. Without a platform drag the object still joins the list and counts as added; failures of
// the flavour calls do not change the result.
bool UDragPack::add(CmObject* object)
{
    if (!UDataPackage::add(object))
        return false;
    if (drag == nullptr)
        return true;
    const DragItemRef item = DragItemRef(getCount() - 1);
    // A path goes out with its URL text supplied here, not promised, and gets none of the flavours
    // below. The test is for the exact class.
    if (object->isClass("FNPath"))
    {
        // A path that names no existing item has no URL: the platform is
        // offered nothing for it.
        CFURLRef url = static_cast<FNPath*>(object)->copyCFURL();
        if (url != nullptr)
        {
            const char* text = CFURLGetText(url);
            AddDragItemFlavor(drag, item, kFileUrlFlavor, text, int32_t(std::strlen(text)), 0);
            CFRelease(url);
        }
        return true;
    }
    // Null data makes the flavour a promise, which sendData fills when it is fetched. This one is
    // visible to the sending application alone.
    AddDragItemFlavor(drag, item, kDataFlavor, nullptr, 0, kFlavorSenderOnly);
    if (CmLinkedList* types = UConverter::getWritableFileTypes(object))
    {
        // The Mac type code serves as the flavour type, and sendData turns it back into a file
        // type to find the filter. Types without a code are skipped; getItemObject passes over a
        // flavour of type 0 as well.
        for (int32_t i = 0; i < types->getCount(); ++i)
            if (auto* type = static_cast<FFileType*>(types->at(i)); type->getMacType() != 0)
                AddDragItemFlavor(drag, item, FlavorType(type->getMacType()), nullptr, 0, 0);
        delete types;
    }
    return true;
}

void UDragPack::setDragImage(UBitmap* bitmap, const FTypes::Point* offset)
{
    if (drag == nullptr)
        return;
    const float x = offset != nullptr ? float(offset->x) : 0.0f;
    const float y = offset != nullptr ? float(offset->y) : 0.0f;
    if (bitmap != nullptr)
        SetDragImage(drag, bitmap->getWidth(), bitmap->getHeight(), x, y);
    else
        SetDragImage(drag, 0, 0, x, y);
}

// rect must be in the source view's coordinates, like startLocal. A press at (30, 20) in a
// rectangle starting at (10, 5) gives a grab offset of (20, 15), which drawOutline subtracts from
// the drag's origin to find the corner.
void UDragPack::setDragRect(const FTypes::Rect& rect)
{
    dragRect = rect;
    grabOffset = FTypes::Point(startLocal.x - rect.left, startLocal.y - rect.top);
}

void UDragPack::setModifierCallback(IModifierCallback* callback)
{
    // The pack owns the callback; without this test, setting the same one again would delete it
    // and keep the dead pointer.
    if (callback == modifierCallback)
        return;
    delete modifierCallback;
    modifierCallback = callback;
}

// The two hooks bracket the modal loop in trackDrag. Each is tested for null separately, so give
// both or neither to keep the hold balanced.
void UDragPack::setIdleTimerHold(IdleTimerCall retain, IdleTimerCall release)
{
    retainIdleTimer = retain;
    releaseIdleTimer = release;
}

// Returns the previous factory, so that a caller can put it back.
UDragPack::ScrollerFactory UDragPack::setScrollerFactory(ScrollerFactory factory)
{
    return std::exchange(scrollerFactory, factory);
}

// Runs the whole drag and returns the target's answer from onDrop; result keeps its earlier value
// when no drop reached a view. Handling a Drop message releases a reference, so the caller's own
// must last until this returns.
int32_t UDragPack::trackDrag()
{
    // The toolkit's idle pass and timers keep running inside the modal drag.
    if (retainIdleTimer != nullptr)
        retainIdleTimer();
    TrackDrag(drag);
    // Delivers a Drop message that is still waiting, since its handling sets the result read
    // below.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->dispatchPosted();
    if (releaseIdleTimer != nullptr)
        releaseIdleTimer();
    return result;
}

// Counts the platform's items, which can be more than getCount() when some of them gave no object.
int32_t UDragPack::getDragItemCount() const
{
    uint16_t count = 0;
    return drag != nullptr && CountDragItems(drag, &count) == kDragNoError ? count : 0;
}

// Both ways leave lastMouse in screen coordinates: from the root view while there is one,
// otherwise from the platform. If the platform call fails, the old point stays.
void UDragPack::updateLastMousePosition()
{
    if (dropRoot != nullptr)
    {
        FTypes::Point where;
        dropRoot->getMousePosition(where);
        lastMouse = dropRoot->localToScreen(where);
        return;
    }
    DragPoint mouse{0, 0};
    if (GetDragMouse(drag, &mouse, nullptr) == kDragNoError)
        lastMouse = pointOf(mouse);
}

// Without the copy option from the start, neither the callback nor the key is consulted. With it,
// a callback replaces the option key test entirely.
bool UDragPack::isCopy(int32_t modifierBits) const
{
    if (!(flags & kCopyAllowed))
        return false;
    if (modifierCallback != nullptr)
        return modifierCallback->isCopy(modifierBits);
    return (modifierBits & kOptionModifier) != 0;
}

bool UDragPack::isConstrain(int32_t modifierBits) const
{
    if (modifierCallback != nullptr)
        return modifierCallback->isConstrain(modifierBits);
    return (modifierBits & kCommandModifier) != 0;
}

// ----- receiving side -----------------------------------------------------------

UDragPack* UDragPack::beginReceive(DragRef drag, UView* rootView)
{
    // Either branch yields one reference for this receive: an extra one on the current pack, or
    // the first one of a new pack. leave() or the handling of a Drop message gives it back.
    UDragPack* pack = current;
    if (pack != nullptr)
        pack->addRef();
    else
        pack = new UDragPack(drag);
    current = pack;
    pack->drag = drag;
    pack->dropRoot = rootView;
    return pack;
}

// Follows the mouse, given in screen coordinates. Without a target, or once the mouse has left it,
// the search starts again at the root and the call ends there, because findTarget has already
// asked the new target for its answer.
void UDragPack::trackWithin(const FTypes::Point& where)
{
    if (dropRoot == nullptr)
        return;
    if (UController* controller = UController::get())
    {
        controller->updateModifierFlags();
        modifiers = controller->getKeyModifiers();
    }
    if (target != nullptr)
    {
        FTypes::Point local = where;
        target->screenToLocal(local);
        FTypes::Rect visible;
        const bool inside = target->getVisibleRect(visible) && visible.pointInside(local);
        // A target whose window is not the root counts as left, so beginReceive must be given the
        // window itself as the root view.
        if (!inside || target->getWindow() != dropRoot)
        {
            leaveTarget(where);
            FTypes::Point rootLocal = where;
            dropRoot->screenToLocal(rootLocal);
            findTarget(dropRoot, rootLocal);
            return;
        }
    }
    else
    {
        FTypes::Point rootLocal = where;
        dropRoot->screenToLocal(rootLocal);
        findTarget(dropRoot, rootLocal);
        return;
    }

    FTypes::Point point = where;
    // Over the source view the drag can be held to one axis. With kConstrainFromStart the axis is
    // chosen anew on each call; otherwise it is chosen once when the constrain key is found down
    // and kept until the key is up or the target is left.
    if ((flags & (kConstrainOverSource | kConstrainOverSource2)) && target == source)
    {
        if (flags & kConstrainFromStart)
            flags &= ~(kConstrainedVertical | kConstrainedHorizontal);
        else if (!isConstrain(modifiers))
            flags &= ~(kConstrainedVertical | kConstrainedHorizontal);
        if ((flags & kConstrainFromStart) || isConstrain(modifiers))
        {
            if (!(flags & (kConstrainedVertical | kConstrainedHorizontal)))
            {
                FTypes::Point mouse;
                source->getMousePosition(mouse);
                // The axis with the longer way from the start wins. From (50, 50) to (80, 60) the
                // test is 10 < 30, so the drag is horizontal and y is pinned to the start; equal
                // distances give vertical.
                if (std::abs(startLocal.y - mouse.y) < std::abs(startLocal.x - mouse.x))
                    flags |= kConstrainedHorizontal;
                else
                    flags |= kConstrainedVertical;
            }
        }
        if (flags & (kConstrainedVertical | kConstrainedHorizontal))
        {
            // The start is kept in the source's coordinates and converted on each call, so the
            // line follows the source's present place on screen.
            FTypes::Point start = startLocal;
            source->localToScreen(start);
            if (flags & kConstrainedVertical)
                point.x = start.x;
            else
                point.y = start.y;
        }
    }
    FTypes::Point local = point;
    target->screenToLocal(local);
    setFlag(kAccepted, target->onDragOver(local, this));
    // lastMouse still holds the previous point here, which is how an unmoved mouse is recognised;
    // it must not be updated before this comparison.
    if (isAccepted())
    {
        if (feedback != nullptr && !(flags & kFeedbackVisible))
            showFeedback();
        else if (feedback != nullptr && (point.x != lastMouse.x || point.y != lastMouse.y))
            feedback->move(this, target, point);
    }
    else
        hideFeedback();
    // The constrained point is stored, and handleMessage drops at lastMouse, so the drop keeps to
    // the same axis.
    lastMouse = point;
    autoScroll(point);
}

// Scrolls the target while a mouse button is down and the scroller's check agrees. point is in
// screen coordinates with any axis constraint already applied.
void UDragPack::autoScroll(const FTypes::Point& point)
{
    if (target == nullptr || (target->getFlags() & UView::kNoDragAutoScroll) || PlatformInput::get().buttons == 0)
        return;
    // Made on first need and kept until the pack goes; leave() only resets it.
    if (scroller == nullptr && scrollerFactory != nullptr)
        scroller = scrollerFactory(kAutoScrollMargin);
    if (scroller == nullptr || !scroller->check(target))
        return;
    {
        // The feedback is off screen while the content moves and comes back before updates resume.
        // The block ends before onDragOver, so the target is not called with updates held by this
        // scope.
        ScreenUpdatesOff updatesOff(feedback != nullptr);
        if (isAccepted())
            hideFeedback();
        scroller->scroll();
        if (isAccepted())
            showFeedback();
    }
    // The content moved under the mouse: the target answers for its new
    // place.
    FTypes::Point local = point;
    target->screenToLocal(local);
    const bool accepted = target->onDragOver(local, this);
    // With an unchanged answer the feedback is already right: the block above has shown it again
    // if the drag was accepted.
    if (accepted == isAccepted())
        return;
    setFlag(kAccepted, accepted);
    if (accepted)
        showFeedback();
    else
        hideFeedback();
}

// Searches depth first, with where in view's own coordinates. A view is asked before its children,
// so one that takes the drag in onDragEnter keeps it from them. Children are tried even when the
// point lies outside the view's visible part, but a disabled view shuts out its whole subtree.
bool UDragPack::findTarget(UView* view, const FTypes::Point& where)
{
    if (view == nullptr || view->isDisabled())
        return false;
    FTypes::Rect visible;
    if (view->getVisibleRect(visible) && visible.pointInside(where))
    {
        // Set before the call, so that onDragEnter and the feedback see this view as the target; a
        // refusal clears it again.
        target = view;
        if (view->onDragEnter(where, this))
        {
            setFlag(kAccepted, view->onDragOver(where, this));
            FTypes::Point mouse;
            view->getMousePosition(mouse);
            lastMouse = view->localToScreen(mouse);
            // While the outline is on screen the feedback waits. drawDrag takes the outline down
            // at its next draw message once a feedback exists, and a later trackWithin shows the
            // feedback if the target accepts.
            if (!(flags & kOutlineDrawn) && isAccepted() && feedback != nullptr && !(flags & kFeedbackVisible))
                showFeedback();
            return true;
        }
        target = nullptr;
    }
    // Front-most child first.
    for (UView* child = view->getLastChild(); child != nullptr; child = view->getPreviousSibling(child))
    {
        FTypes::Point local = where;
        child->parentToLocal(local);
        if (findTarget(child, local))
            return true;
    }
    return false;
}

// Tells the target first and forgets it last, because hiding the feedback still passes the target
// along. where is in screen coordinates.
void UDragPack::leaveTarget(const FTypes::Point& where)
{
    if (target != nullptr)
    {
        FTypes::Point local = where;
        target->screenToLocal(local);
        target->onDragLeave(local, this);
        // Hiding first clears the visible flag of a shown feedback; removeFeedback alone would
        // carry the flag over to the next one.
        hideFeedback();
        removeFeedback();
    }
    // With the axis cleared, the next visit to the source chooses again.
    flags &= ~(kAccepted | kConstrainedVertical | kConstrainedHorizontal);
    target = nullptr;
}

void UDragPack::leave(const FTypes::Point& where)
{
    leaveTarget(where);
    dropRoot = nullptr;
    if (scroller != nullptr)
        scroller->reset();
    flags &= ~kAccepted;
    // Comes last, since it may destroy the pack.
    release();
}

// Takes ownership of newFeedback. If one is on screen, it is hidden before it is deleted and the
// new one is shown at once. Passing the present feedback again hides and shows it without deleting
// it; passing null leaves the visible flag off.
void UDragPack::setFeedback(IDragFeedback* newFeedback)
{
    const bool wasVisible = (flags & kFeedbackVisible) != 0;
    if (wasVisible && feedback != nullptr)
        feedback->hide(this, target);
    flags &= ~kFeedbackVisible;
    if (feedback != newFeedback)
        delete feedback;
    feedback = newFeedback;
    if (wasVisible && feedback != nullptr)
    {
        feedback->show(this, target);
        flags |= kFeedbackVisible;
    }
}

// Unlike setFeedback(nullptr), this leaves the visible flag as it was. After a shown feedback is
// removed the flag is still on, so the next setFeedback finds wasVisible true and shows its object
// immediately.
void UDragPack::removeFeedback()
{
    const bool wasVisible = (flags & kFeedbackVisible) != 0;
    if (wasVisible && feedback != nullptr)
        feedback->hide(this, target);
    delete feedback;
    feedback = nullptr;
    setFlag(kFeedbackVisible, wasVisible);
}

// The flag pairs this with hideFeedback: a second call in a row does not reach the feedback
// object.
void UDragPack::showFeedback()
{
    if (feedback != nullptr && !(flags & kFeedbackVisible))
    {
        feedback->show(this, target);
        flags |= kFeedbackVisible;
    }
}

void UDragPack::hideFeedback()
{
    if (feedback != nullptr && (flags & kFeedbackVisible))
    {
        feedback->hide(this, target);
        flags &= ~kFeedbackVisible;
    }
}

// Performs the drop when the Drop message arrives: the view carried in the message gets onDrop,
// and its answer is kept in result for trackDrag. A nonzero answer also brings the view's window
// to the front.
int32_t UDragPack::handleMessage(FMessage* message)
{
    if (message == nullptr)
        return 0;
    if (message->isName("Idle"))
        return 1;
    if (!message->isName("Drop"))
        return 0;
    if (UView* view = cmCast<UView>(message->getObject("View")))
    {
        // The current pack is the one beginReceive tracks with, so its last point is preferred to
        // this pack's own.
        FTypes::Point local = current != nullptr ? current->lastMouse : lastMouse;
        view->screenToLocal(local);
        result = view->onDrop(local, this);
        if (result != 0)
            if (auto* window = cmCast<UWindow>(view->getWindow()))
                window->bringToFront();
    }
    // Gives a reference back even when the message carried no view. The pack may be gone
    // afterwards, so no member is touched after this.
    release();
    return 0;
}

// ----- platform callbacks ---------------------------------------------------------

int32_t UDragPack::sendData(FlavorType type, void* refCon, DragItemRef item, DragRef drag)
{
    auto* pack = static_cast<UDragPack*>(refCon);
    if (pack == nullptr)
        return -1;
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    // Must be set before writeObject, which chooses the filter by the stream's file type. For a
    // flavour that add took from a file type, this restores the same Mac code.
    stream->setFileType(FFileType(int32_t(type)));
    // Every source builds one-object packs: the first object serves.
    if (!UConverter::writeObject(pack->getItem(0), stream.get()))
        return kCannotSupplyFlavor;
    if (SetDragItemFlavorData(drag, item, type, stream->getData(), int32_t(stream->getSize()), 0) != kDragNoError)
        return kCannotSupplyFlavor;
    return 0;
}

int32_t UDragPack::drawDrag(int16_t message, const void*, DragPoint showOrigin, const void*, DragPoint hideOrigin,
                            void* refCon, DragRef)
{
    // The pack given as refCon when the callback was set.
    auto* pack = static_cast<UDragPack*>(refCon);
    if (pack == nullptr)
        return -1;
    const FTypes::Point show = pointOf(showOrigin);
    const FTypes::Point hide = pointOf(hideOrigin);
    switch (message)
    {
        case kDragDrawMessage:
            // A feedback object replaces the outline: one still on screen is taken down, and no
            // new one is drawn.
            if (pack->feedback != nullptr)
            {
                if (pack->flags & kOutlineDrawn)
                {
                    pack->drawOutline(hide);
                    pack->flags &= ~kOutlineDrawn;
                }
                break;
            }
            // The first draw message finds the flag off and draws only the new frame. Later ones
            // first draw at the hide origin, which takes the old frame down, then at the new
            // origin.
            if (pack->flags & kOutlineDrawn)
                pack->drawOutline(hide);
            else
                pack->flags |= kOutlineDrawn;
            pack->drawOutline(show);
            break;
        case kDragHideMessage:
            if (pack->flags & kOutlineDrawn)
            {
                pack->drawOutline(hide);
                pack->flags &= ~kOutlineDrawn;
            }
            break;
        case kDragIdleMessage:
            // Lets the feedback react to a key pressed or let go while the mouse rests, by moving
            // it to the same point.
            if (pack->flags & kFeedbackVisible)
            {
                UController* controller = UController::get();
                const int32_t mods = controller != nullptr ? controller->getKeyModifiers() : 0;
                const bool copy = (pack->flags & kCopyAllowed) ? pack->isCopy(mods) : false;
                // trackWithin stores modifiers too, so comparing them alone would miss a change it
                // saw first; the copy mode is compared as well to catch that.
                if (copy != ((pack->flags & kCopyMode) != 0) || mods != pack->modifiers)
                {
                    pack->setFlag(kCopyMode, copy);
                    pack->modifiers = mods;
                    pack->feedback->move(pack, pack->target, pack->lastMouse);
                }
            }
            break;
        default:
            break;
    }
    return 0;
}

// origin is the drag's point on the screen. With a grab offset of (20, 15), an origin of (200,
// 100) puts the corner at (180, 85). drawDrag relies on a second call at the same origin to remove
// the frame, so changed pen settings must keep that true.
void UDragPack::drawOutline(const FTypes::Point& origin)
{
    UDesktop* desktop = UDesktop::get();
    if (desktop == nullptr)
        return;
    FTypes::Point topLeft(origin.x - grabOffset.x, origin.y - grabOffset.y);
    desktop->screenToLocal(topLeft);
    UDrawPort port(desktop);
    port.getPen().setStyle(2);
    port.getPen().setMode(2);
    port.getPen().setWidth(2);
    port.frameRect(URect(topLeft.x, topLeft.y, topLeft.x + dragRect.right - dragRect.left,
                         topLeft.y + dragRect.bottom - dragRect.top));
}

// ----- received items -----------------------------------------------------------------

CmObject* UDragPack::getItemObject(int32_t index)
{
    // The platform numbers items from 1 in 16 bits. Index 65534 becomes 65535, the last number
    // that fits; 65535 would wrap to 0 and is refused.
    DragItemRef item = 0;
    uint16_t flavorCount = 0;
    if (index < 0 || index >= UINT16_MAX ||
        GetDragItemReferenceNumber(drag, uint16_t(index + 1), &item) != kDragNoError ||
        CountDragItemFlavors(drag, item, &flavorCount) != kDragNoError)
        return nullptr;
    // Flavours are tried in the drag's order and the first that yields an object wins; one that
    // cannot be read or converted just passes the turn to the next.
    for (uint16_t i = 1; i <= flavorCount; ++i)
    {
        FlavorType type = 0;
        if (GetFlavorType(drag, item, i, &type) != kDragNoError || type == 0)
            continue;
        CmObject* object = nullptr;
        if (type == kHFSFlavor)
            object = objectFromHFS(item);
        else if (type == kFileUrlFlavor)
            object = objectFromFileUrl(item);
        else
            object = objectFromFlavor(item, type);
        if (object != nullptr)
            return object;
    }
    return nullptr;
}

CmObject* UDragPack::objectFromHFS(DragItemRef item)
{
    std::vector<uint8_t> data;
    HFSFlavorFields fields;
    FSSpec spec;
    // The record is outside input: it is used only when it is complete.
    if (!readFlavor(drag, item, kHFSFlavor, kMaxReceivedFlavorSize, data) ||
        !readHFSFlavor(data.data(), int32_t(data.size()), fields, spec))
        return nullptr;
    const bool folder = fields.fileType == kFolderCode || fields.fileType == kDiskCode;
    FFileType type{int32_t(fields.fileType)};
    // With no type code in the record, the type is detected through a probe path and taken over by
    // its extension. If the probe cannot be set, the type stays 0.
    if (fields.fileType == 0)
    {
        FNPath probe;
        if (probe.setFromFSSpec(&spec))
        {
            probe.detectFileType(false);
            type.setDosType(probe.getFileType().getExtension().text());
        }
    }
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(folder ? FPath::kFolder : FPath::kFile));
    if (!path->setFromFSSpec(&spec))
        return nullptr;
    // Assigned after setFromFSSpec, so that call cannot replace the type found above.
    path->getFileType().assign(type);
    return path.detach();
}

CmObject* UDragPack::objectFromFileUrl(DragItemRef item)
{
    std::vector<uint8_t> data;
    if (!readFlavor(drag, item, kFileUrlFlavor, kMaxFileUrlSize, data))
        return nullptr;
    // Built by length, so a zero byte inside the data is kept and found by the test below.
    // Otherwise c_str() would end there, and the URL would name a shorter path than the one sent.
    const std::string text(data.begin(), data.end());
    // Only a well-formed file URL names a path.
    if (text.compare(0, 7, "file://") != 0 || text.find('\0') != std::string::npos)
        return nullptr;
    CFURLRef url = CFURLCreateWithText(text.c_str());
    if (url == nullptr)
        return nullptr;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath);
    const bool set = path->setFromCFURL(url);
    // Released before the outcome is looked at, so both returns leave nothing behind.
    CFRelease(url);
    return set ? path.detach() : nullptr;
}

CmObject* UDragPack::objectFromFlavor(DragItemRef item, FlavorType type)
{
    // The flavour type is read as a Mac file type, the reverse of what add does. Text is the only
    // class asked for, so other flavours give null here.
    const FFileType fileType{int32_t(type)};
    // Only a flavour some filter can read is fetched (a promise costs the
    // sender a write).
    if (!UConverter::canRead(&fileType, "CmString"))
        return nullptr;
    std::vector<uint8_t> data;
    if (!readFlavor(drag, item, type, kMaxReceivedFlavorSize, data))
        return nullptr;
    // data is declared before the stream and therefore outlives it. The file type has to be set
    // before readObject, which finds its filter by it.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(data.data(), int32_t(data.size())));
    stream->setFileType(fileType);
    return UConverter::readObject(stream.get(), "CmString");
}

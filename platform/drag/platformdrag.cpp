/*
 * Holds the data of a drag and replays its tracking from a script. A sender creates a drag, adds
 * flavours with data or as promises, and calls TrackDrag, which takes steps from the script and
 * sends enter, within, leave and receive events to the windows under the mouse. Receivers read the
 * flavours through the same DragRef, and a promise is kept by calling back the sender at the first
 * request for its size or data. The script is one queue for all drags, and nothing here takes a
 * lock.
 */
#include "platform/drag/platformdrag.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"
#include "platform/windows/platformwindow.h"

// The object behind a DragRef. Items and their flavours stay in the order they were added, which
// is what the 1-based indexes of the getters count.
struct OrvDrag
{
    struct Flavor
    {
        FlavorType type = 0;
        FlavorFlags flags = 0;
        // True from an addition with null data until SetDragItemFlavorData supplies some.
        bool promised = false;
        std::vector<uint8_t> data;
    };
    struct Item
    {
        DragItemRef ref = 0;
        std::vector<Flavor> flavors;
    };

    // The pointer leads into a vector: adding an item may move them all, so do not keep it across
    // an addition or a callback. The same goes for findFlavor and added flavours.
    Item* findItem(DragItemRef ref)
    {
        for (Item& item : items)
            if (item.ref == ref)
                return &item;
        return nullptr;
    }
    Flavor* findFlavor(DragItemRef ref, FlavorType type)
    {
        Item* item = findItem(ref);
        if (item == nullptr)
            return nullptr;
        for (Flavor& flavor : item->flavors)
            if (flavor.type == type)
                return &flavor;
        return nullptr;
    }

    std::vector<Item> items;
    DragSendDataProc sendProc = nullptr;
    void* sendRefCon = nullptr;
    DragDrawingProc drawingProc = nullptr;
    void* drawingRefCon = nullptr;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    float imageOffsetX = 0.0f;
    float imageOffsetY = 0.0f;
    DragPoint mouse{0, 0};
    int16_t modifiers = 0;
};

namespace
{

std::deque<DragStep>& script()
{
    static std::deque<DragStep> steps;
    return steps;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Toolkit modifier bits (shift 1, option 2, command 4, control 8) to the
// window system's flags.
int16_t systemModifiers(uint32_t bits)
{
    // Shift with command is 1 + 4 = 5 and gives 0x0200 | 0x0100 = 0x0300.
    uint32_t flags = 0;
    if (bits & 1)
        flags |= 0x0200;
    if (bits & 2)
        flags |= 0x0800;
    if (bits & 4)
        flags |= 0x0100;
    if (bits & 8)
        flags |= 0x1000;
    return int16_t(flags);
}

// Asks the sender for a promised flavour's data.
int32_t produce(DragRef drag, DragItemRef item, OrvDrag::Flavor& flavor)
{
    if (!flavor.promised)
        return kDragNoError;
    if (drag->sendProc == nullptr)
        return kDragCantGetFlavor;
    // Copied first, because the procedure may add flavours and so move the one that the reference
    // names.
    const FlavorType type = flavor.type;
    const int32_t status = drag->sendProc(type, drag->sendRefCon, item, drag);
    if (status != kDragNoError)
        return status;
    // A success status is not enough: the procedure must really have stored data through
    // SetDragItemFlavorData, which clears the promise.
    OrvDrag::Flavor* supplied = drag->findFlavor(item, type);
    return supplied != nullptr && !supplied->promised ? kDragNoError : kDragCantGetFlavor;
}

PlatformWindow* windowAt(int32_t x, int32_t y)
{
    PlatformWindow* window = nullptr;
    // Only a window's content takes part in a drag; a hit on any other part counts as no window.
    return PlatformWindow::findWindowAt(x, y, &window) == PlatformWindow::kInContent ? window : nullptr;
}

int32_t sendDragEvent(PlatformWindow* window, uint32_t kind, DragRef drag)
{
    PlatformEvent event(kDragEventClass, kind);
    event.set(kDragRefParam, kDragRefType, drag);
    event.setTarget(&window->getEventTarget());
    return window->getEventTarget().send(event);
}

void draw(DragRef drag, int16_t message, DragPoint show, DragPoint hide)
{
    if (drag->drawingProc != nullptr)
        drag->drawingProc(message, nullptr, show, nullptr, hide, drag->drawingRefCon, drag);
}

}  // namespace

void scriptDragSteps(const std::vector<DragStep>& steps)
{
    // Replaces whatever steps an earlier script left over.
    script().assign(steps.begin(), steps.end());
}

int32_t countScriptedDragSteps()
{
    return int32_t(script().size());
}

int32_t NewDrag(DragRef* drag)
{
    if (drag == nullptr)
        return kDragParameterError;
    *drag = new OrvDrag;
    // The drag starts with the current input, so its mouse and modifiers can be read before
    // tracking, and the first step has a previous position to hide.
    const PlatformInputState input = PlatformInput::get();
    (*drag)->mouse = {clamp16(input.y), clamp16(input.x)};
    (*drag)->modifiers = systemModifiers(input.modifiers);
    return kDragNoError;
}

int32_t DisposeDrag(DragRef drag)
{
    if (drag == nullptr)
        return kDragParameterError;
    delete drag;
    return kDragNoError;
}

int32_t AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, int32_t size,
                          FlavorFlags flags)
{
    // Null data is accepted only with size 0, the form that makes a promise.
    if (drag == nullptr || size < 0 || (size > 0 && data == nullptr))
        return kDragParameterError;
    if (size > kDragMaxFlavorSize)
        return kDragFlavorTooBig;
    OrvDrag::Item* target = drag->findItem(item);
    if (target == nullptr)
    {
        drag->items.push_back({item, {}});
        target = &drag->items.back();
    }
    // A type may occur once per item. An item just created has no flavours, so this refusal cannot
    // leave an empty item behind.
    for (const OrvDrag::Flavor& flavor : target->flavors)
        if (flavor.type == type)
            return kDragBadFlavor;
    OrvDrag::Flavor flavor;
    flavor.type = type;
    flavor.flags = flags;
    // The pointer decides, not the size: non-null data of size 0 is an empty flavour, already
    // supplied.
    flavor.promised = data == nullptr;
    if (data != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        flavor.data.assign(bytes, bytes + size);
    }
    target->flavors.push_back(std::move(flavor));
    return kDragNoError;
}

int32_t SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, int32_t size,
                              uint32_t offset)
{
    if (drag == nullptr || size < 0 || (size > 0 && data == nullptr))
        return kDragParameterError;
    // Added in 64 bits, so a huge offset cannot wrap round to a small sum and pass the check.
    if (int64_t(offset) + size > kDragMaxFlavorSize)
        return kDragFlavorTooBig;
    OrvDrag::Flavor* flavor = drag->findFlavor(item, type);
    if (flavor == nullptr)
        return drag->findItem(item) == nullptr ? kDragBadItem : kDragBadFlavor;
    // Grows but never shrinks. Writing 4 bytes at offset 10 into 6 bytes gives 14, with bytes 6 to
    // 9 zero.
    if (flavor->data.size() < size_t(offset) + size_t(size))
        flavor->data.resize(size_t(offset) + size_t(size));
    if (size > 0)
        std::memcpy(flavor->data.data() + offset, data, size_t(size));
    // Even a write of size 0 keeps the promise. Data supplied in pieces counts as supplied from
    // the first piece on.
    flavor->promised = false;
    return kDragNoError;
}

// The count stops at 65535 instead of wrapping to a small number.
int32_t CountDragItems(DragRef drag, uint16_t* count)
{
    if (drag == nullptr || count == nullptr)
        return kDragParameterError;
    *count = uint16_t(std::min<size_t>(drag->items.size(), UINT16_MAX));
    return kDragNoError;
}

int32_t GetDragItemReferenceNumber(DragRef drag, uint16_t index, DragItemRef* item)
{
    if (drag == nullptr || item == nullptr)
        return kDragParameterError;
    // Index 0 must be refused here, before 1 is subtracted from it.
    if (index < 1 || index > drag->items.size())
        return kDragBadItem;
    *item = drag->items[index - 1].ref;
    return kDragNoError;
}

int32_t CountDragItemFlavors(DragRef drag, DragItemRef item, uint16_t* count)
{
    if (drag == nullptr || count == nullptr)
        return kDragParameterError;
    OrvDrag::Item* found = drag->findItem(item);
    if (found == nullptr)
        return kDragBadItem;
    *count = uint16_t(std::min<size_t>(found->flavors.size(), UINT16_MAX));
    return kDragNoError;
}

int32_t GetFlavorType(DragRef drag, DragItemRef item, uint16_t index, FlavorType* type)
{
    if (drag == nullptr || type == nullptr)
        return kDragParameterError;
    OrvDrag::Item* found = drag->findItem(item);
    if (found == nullptr)
        return kDragBadItem;
    if (index < 1 || index > found->flavors.size())
        return kDragBadFlavor;
    *type = found->flavors[index - 1].type;
    return kDragNoError;
}

int32_t GetFlavorFlags(DragRef drag, DragItemRef item, FlavorType type, FlavorFlags* flags)
{
    if (drag == nullptr || flags == nullptr)
        return kDragParameterError;
    // Reading the flags does not call the sender, so a receiver can inspect a promise without
    // having it kept. An unknown item also answers kDragBadFlavor here.
    OrvDrag::Flavor* flavor = drag->findFlavor(item, type);
    if (flavor == nullptr)
        return kDragBadFlavor;
    *flags = flavor->flags;
    return kDragNoError;
}

namespace
{

// The flavour with its data, a promise kept first; null with status set
// when there is none.
OrvDrag::Flavor* producedFlavor(DragRef drag, DragItemRef item, FlavorType type, int32_t& status)
{
    OrvDrag::Flavor* flavor = drag->findFlavor(item, type);
    // Asks the sender only if the flavour exists and is still promised; otherwise the data is
    // there already.
    status = flavor == nullptr ? kDragBadFlavor : produce(drag, item, *flavor);
    // The send-data procedure may have added flavours: look again.
    return status == kDragNoError ? drag->findFlavor(item, type) : nullptr;
}

}  // namespace

int32_t GetFlavorDataSize(DragRef drag, DragItemRef item, FlavorType type, int32_t* size)
{
    if (drag == nullptr || size == nullptr)
        return kDragParameterError;
    int32_t status = kDragNoError;
    // A promise has no length until it is kept, so asking for the size calls the sender too. On
    // failure the caller's size stays as it was.
    if (OrvDrag::Flavor* flavor = producedFlavor(drag, item, type, status))
        *size = int32_t(flavor->data.size());
    return status;
}

int32_t GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, void* data, int32_t* size, uint32_t offset)
{
    if (drag == nullptr || size == nullptr || *size < 0 || (*size > 0 && data == nullptr))
        return kDragParameterError;
    int32_t status = kDragNoError;
    OrvDrag::Flavor* flavor = producedFlavor(drag, item, type, status);
    if (flavor == nullptr)
        return status;
    // An offset at or past the end gives 0 bytes and no error; the test also keeps the unsigned
    // subtraction from wrapping. With 100 bytes, offset 90 and room for 32, 10 are copied and size
    // comes back as 10.
    const size_t available = offset < flavor->data.size() ? flavor->data.size() - offset : 0;
    const int32_t count = int32_t(std::min<size_t>(available, size_t(*size)));
    if (count > 0)
        std::memcpy(data, flavor->data.data() + offset, size_t(count));
    *size = count;
    return kDragNoError;
}

int32_t SetDragSendProc(DragRef drag, DragSendDataProc proc, void* refCon)
{
    if (drag == nullptr)
        return kDragParameterError;
    // A null procedure is allowed; promises not yet kept then answer kDragCantGetFlavor.
    drag->sendProc = proc;
    drag->sendRefCon = refCon;
    return kDragNoError;
}

int32_t SetDragDrawingProc(DragRef drag, DragDrawingProc proc, void* refCon)
{
    if (drag == nullptr)
        return kDragParameterError;
    drag->drawingProc = proc;
    drag->drawingRefCon = refCon;
    return kDragNoError;
}

int32_t SetDragImage(DragRef drag, int32_t width, int32_t height, float offsetX, float offsetY)
{
    if (drag == nullptr || width < 0 || height < 0)
        return kDragParameterError;
    drag->imageWidth = width;
    drag->imageHeight = height;
    drag->imageOffsetX = offsetX;
    drag->imageOffsetY = offsetY;
    return kDragNoError;
}

bool getDragImageSize(DragRef drag, int32_t& width, int32_t& height)
{
    // A width and height of 0 mean no image, so setting 0 by 0 removes one.
    if (drag == nullptr || (drag->imageWidth == 0 && drag->imageHeight == 0))
        return false;
    width = drag->imageWidth;
    height = drag->imageHeight;
    return true;
}

int32_t GetDragMouse(DragRef drag, DragPoint* mouse, DragPoint* pinned)
{
    if (drag == nullptr)
        return kDragParameterError;
    if (mouse != nullptr)
        *mouse = drag->mouse;
    // No pinning is applied: both points are the same.
    if (pinned != nullptr)
        *pinned = drag->mouse;
    return kDragNoError;
}

int32_t GetDragModifiers(DragRef drag, int16_t* modifiers, int16_t* mouseDownModifiers, int16_t* mouseUpModifiers)
{
    if (drag == nullptr)
        return kDragParameterError;
    // The drag keeps one modifier state, so the mouse-down and mouse-up values are also those of
    // the latest step.
    for (int16_t* out : {modifiers, mouseDownModifiers, mouseUpModifiers})
        if (out != nullptr)
            *out = drag->modifiers;
    return kDragNoError;
}

// Plays the script until a step has the main button up, the script runs out or kMaxTrackingSteps
// is reached. Succeeds only if the window under the release accepts the drag; otherwise it answers
// kDragCancelled.
int32_t TrackDrag(DragRef drag)
{
    if (drag == nullptr)
        return kDragParameterError;
    PlatformWindow* over = nullptr;
    DragPoint previous = drag->mouse;
    for (int32_t step = 0; step < kMaxTrackingSteps && !script().empty(); ++step)
    {
        const DragStep next = script().front();
        // Taken off before any handler runs, so the count of scripted steps already excludes the
        // current one.
        script().pop_front();
        // The global input and the drag's own copy must both be current before the drawing
        // procedure and the windows are called, as either may read them.
        PlatformInput::set(next.input);
        drag->mouse = {clamp16(next.input.y), clamp16(next.input.x)};
        drag->modifiers = systemModifiers(next.input.modifiers);
        draw(drag, kDragIdleMessage, drag->mouse, previous);
        draw(drag, kDragDrawMessage, drag->mouse, previous);
        previous = drag->mouse;

        PlatformWindow* under = windowAt(next.input.x, next.input.y);
        // The old window hears of the leaving before the new one hears of the entering. Moving
        // from A to B in one step sends leave to A, then enter and within to B.
        if (under != over)
        {
            if (over != nullptr)
                sendDragEvent(over, kDragLeaveEvent, drag);
            over = under;
            // A drag that enters is also tracked where it entered.
            if (over != nullptr)
                sendDragEvent(over, kDragEnterEvent, drag);
        }
        if (over != nullptr)
            sendDragEvent(over, kDragWithinEvent, drag);

        // Bit 0 is the main button. A first step with it already up still sends enter and within
        // before the drop.
        if ((next.input.buttons & 1) == 0)
        {
            draw(drag, kDragHideMessage, drag->mouse, drag->mouse);
            int32_t status = kDragCancelled;
            if (over != nullptr)
            {
                // Any other result, such as an event nobody handled, leaves the drag cancelled.
                // The leave event follows in both cases, so each enter is matched by a leave.
                if (sendDragEvent(over, kDragReceiveEvent, drag) == kPlatformEventNoErr)
                    status = kDragNoError;
                sendDragEvent(over, kDragLeaveEvent, drag);
            }
            // Steps after the release stay in the script for the next drag.
            return status;
        }
        // Timers and other pending work get their turn between steps, either by moving the clock
        // on or by one pump of the loop.
        if (next.restSeconds > 0.0)
            PlatformEventLoop::advanceClock(next.restSeconds);
        else
            PlatformEventLoop::pump();
    }
    // The script ended without a release: the drag is cancelled.
    draw(drag, kDragHideMessage, drag->mouse, drag->mouse);
    if (over != nullptr)
        sendDragEvent(over, kDragLeaveEvent, drag);
    // Matters when the step limit ended the loop: leftover steps would otherwise drive the next
    // drag.
    script().clear();
    return kDragCancelled;
}

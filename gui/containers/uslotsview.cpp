/*
 * Builds the column from the slot source and adjusts its end as slots change. The constructor
 * picks the slots to show; later "Update Slot" reaches updateSlot, which adds or drops views at
 * the end only and then has fitParent resize the parent. Child n is taken for slot n, so the views
 * must stay in slot order.
 */
#include "gui/containers/uslotsview.h"

#include "base/messaging/fmessage.h"

USlotsView::USlotsView(const FTypes::Rect& rect, int32_t sourceKey, ISlotSource* source)
    : URowColumn(rect, 0x2), sourceKey(sourceKey), source(source)
{
    const int32_t count = source ? source->getSlotCount(sourceKey) : 0;
    if (count <= 0)
        return;
    const int32_t last = count - 1;
    // Walking from the last slot down and inserting each at the front leaves
    // the views in slot order.
    bool seenUsed = !source->isSlotEmpty(last, sourceKey);
    if (seenUsed || count == 1)
        if (UView* view = source->createSlotView(last, sourceKey))
            insertChildAt(view, 0);
    // With slots 0 and 2 of 5 used, 4 and 3 are passed over, 2 is inserted and 3 appended after
    // it, then 1 and 0 go to the front: 0, 1, 2, 3 show. Empty slot 1 is kept because a used one
    // follows.
    for (int32_t i = last - 1; i >= 0; --i)
    {
        const bool empty = source->isSlotEmpty(i, sourceKey);
        if (empty && !seenUsed && i > 0)
            continue;
        if (UView* view = source->createSlotView(i, sourceKey))
            insertChildAt(view, 0);
        if (!seenUsed && !empty)
        {
            if (i < last)
                appendSlot(i + 1);
            seenUsed = true;
        }
    }
}

void USlotsView::appendSlot(int32_t index)
{
    if (UView* view = source->createSlotView(index, sourceKey))
        addChild(view);
}

bool USlotsView::updateSlot(int32_t index)
{
    const int32_t count = source ? source->getSlotCount(sourceKey) : 0;
    if (index < 0 || index > count - 1)
        return false;
    if (source->isSlotEmpty(index, sourceKey))
    {
        // Exactly one empty slot stays after the last used one; slot 0 stays.
        for (int32_t shown = getChildCount(); shown >= 2; --shown)
        {
            // With four views and only slot 0 still used, the pairs 3, 2 and 2, 1 are empty, so
            // two views go; the pair 1, 0 stops the loop.
            if (!source->isSlotEmpty(shown - 1, sourceKey) || !source->isSlotEmpty(shown - 2, sourceKey))
                break;
            UView* last = getLastChild();
            removeChild(last);
            last->release();
        }
    }
    else if (index >= getChildCount() - 1)
    {
        // With slots 0 and 1 shown, filling slot 3 of 5 adds 2 and 3 here and slot 4 below.
        for (int32_t slot = getChildCount(); slot <= index; ++slot)
            appendSlot(slot);
        if (index < count - 1)
            appendSlot(index + 1);
    }
    fitParent();
    return true;
}

void USlotsView::fitParent()
{
    UView* parent = getParent();
    if (!parent)
        return;
    const URect& frame = parent->getRect();
    if (frame.right - frame.left == getWidth() && frame.bottom - frame.top == getHeight())
        return;
    const FTypes::Rect fitted(frame.left, frame.top, frame.left + getWidth(), frame.top + getHeight());
    // Going through the grandparent lets a container such as URowColumn lay out again around the
    // new size.
    if (UView* grandparent = parent->getParent())
        grandparent->placeChild(parent, fitted, true);
    else
        parent->setRect(fitted, true);
}

int32_t USlotsView::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Update Slot"))
        return 0;
    updateSlot(int32_t(message->getInt("Index")));
    return 1;
}

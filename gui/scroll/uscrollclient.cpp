/*
 * Runs the pane between a scroll view and the view it scrolls. Painting fills the background first
 * and then hands on to UView::draw, with the owner's options deciding how much is filled. Size
 * changes travel down to the target as a message, while a child frame set through placeChild
 * travels up and makes the owner recompute its layout. The owner may be null, as after default
 * construction, so it is tested before use.
 */
#include "gui/scroll/uscrollclient.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/scroll/uscrollview.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(
    UScrollClient, UView, []() -> CmObject* { return new UScrollClient; }, 0)

UScrollClient::UScrollClient(const FTypes::Rect& frame, UScrollView* owner, const UBrush& background)
    : UView(frame), owner(owner), background(background)
{
}

int32_t UScrollClient::handleMessage(FMessage* message)
{
    UView* target = getTarget();
    if (!message || !target || !message->isName("ContextMenu") || message->getObject("BaseView") != this)
        return 0;
    return target->handleMessage(message);
}

bool UScrollClient::draw(const FTypes::Rect& update)
{
    const uint32_t options = owner ? owner->getOptions() : 0;
    UView* target = getTarget();
    {
        // The inner block ends the port's life before UView::draw runs below.
        UDrawPort port(this);
        port.setBrush(background);
        if ((options & UScrollView::kBackgroundOutsideTarget) && target)
        {
            // Only the strips beside the target.
            const URect frame = getClientRect();
            const URect& t = target->getRect();
            // The strips may overlap at the corners. For a 200 by 100 frame and a target at 0, 0,
            // 150, 100 only the right strip, 150 to 200, has an area; the other three are empty
            // and skipped.
            const URect strips[] = {
                URect(frame.left, frame.top, t.left, frame.bottom),
                URect(frame.left, frame.top, frame.right, t.top),
                URect(t.right, frame.top, frame.right, frame.bottom),
                URect(frame.left, t.bottom, frame.right, frame.bottom),
            };
            for (const URect& strip : strips)
            {
                if (strip.left < strip.right && strip.top < strip.bottom)
                    port.fillRect(strip);
            }
        }
        else if (!(options & UScrollView::kTransparent))
            port.fillRect(URect(update.left, update.top, update.right, update.bottom));
    }
    return UView::draw(update);
}

bool UScrollClient::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    if (isDrawingDeferred())
        return UView::invalidateRect(rect);
    return draw(rect);
}

bool UScrollClient::onSizeChanged(const FTypes::Rect& oldSize)
{
    if (UView* target = getTarget())
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("UpdateSize"));
        target->handleMessage(message.get());
    }
    return UView::onSizeChanged(oldSize);
}

bool UScrollClient::placeChild(UView* child, const FTypes::Rect& rect, bool redraw)
{
    if (child)
        child->setRect(rect, redraw);
    // The child's frame is set first because updateLayout measures the target's frame.
    if (owner)
        owner->updateLayout();
    return true;
}

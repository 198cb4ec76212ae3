/*
 * Widens a view's frame to a needed width, picking the moving edge from the attachment flags, then
 * hands it to the parent or the view.
 */
#include "gui/controls/buttons/captionfit.h"

#include "gui/views/uview.h"

namespace CaptionFit
{

bool growToWidth(UView& view, int32_t needed)
{
    const URect& frame = view.getRect();
    if (frame.right - frame.left >= needed)
        return true;
    FTypes::Rect fitted(frame.left, frame.top, frame.right, frame.bottom);
    const uint32_t attachment = view.getAttachment();
    if ((attachment & UView::kAttachLeft) && !(attachment & UView::kAttachRight))
        fitted.right = fitted.left + needed;
    else if ((attachment & UView::kAttachRight) && !(attachment & UView::kAttachLeft))
        fitted.left = fitted.right - needed;
    else
    {
        // Attached to both sides or neither. For 100 to 140 and 61 needed, left is 179 / 2 = 89
        // and right 150: exactly 61 wide.
        fitted.left = (frame.left + frame.right - needed) / 2;
        fitted.right = fitted.left + needed;
    }
    if (UView* parent = view.getParent())
        return parent->placeChild(&view, fitted, view.isVisible());
    return view.setRect(fitted, false);
}

}  // namespace CaptionFit

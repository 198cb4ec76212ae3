/*
 * Draws the marker from the pointer position alone, with sizes fixed in the code; the frame is
 * only stored and handed out, never drawn on.
 */
#include "editor/controls/cdrag.h"

#include <algorithm>

#include "editor/controls/ctrackinground.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

CDrag::CDrag(CFrame* frame, int32_t count, const char* text) : frame(frame), count(count), text(text ? text : "") {}

void CDrag::draw(CDrawContext* context, const UPoint& p)
{
    if (!context)
        return;
    context->setFillColor(colorWhite);
    context->setFrameColor(colorBlack);
    context->setFontColor(colorBlack);
    context->setFont(CDrawContext::kDefaultFontId, 12, 0);
    const bool copying = (::getMouseButtons() & kClassicOption) != 0;
    for (int32_t i = 0; i < std::min(count, 3); ++i)
    {
        // Each box is 10 wide and 8 high and sits 2 further right and down than the one before,
        // covering part of it. For p (100, 50) the first is (102, 68, 112, 76) and the second
        // (104, 70, 114, 78).
        const CRect box(p.x + 2 + 2 * i, p.y + 18 + 2 * i, p.x + 12 + 2 * i, p.y + 26 + 2 * i);
        context->fillRect(box);
        context->frameRect(box);
        if (copying)
        {
            const int32_t cx = (box.left + box.right) / 2;
            const int32_t cy = (box.top + box.bottom) / 2;
            context->moveTo(UPoint(cx - 2, cy));
            context->lineTo(UPoint(cx + 3, cy));
            context->moveTo(UPoint(cx, cy - 2));
            context->lineTo(UPoint(cx, cy + 3));
        }
    }
    context->drawString(text.c_str(), CRect(p.x + 3, p.y - 10, p.x + 103, p.y), 0, 0);
}

/*
 * Draws the label and a subclass's marks over the target view and remembers the covered area, so
 * that it can be repainted later. show calls only drawFeedback; the label first appears with move,
 * which restores the old area, then draws the marks and the label on top. drawnRect links the
 * steps: drawLabel grows it, move and hide invalidate it and reset it.
 */
#include "gui/dataexchange/ustandarddragfeedback.h"

#include <algorithm>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/drawing/utextmetrics.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

UStandardDragFeedback::UStandardDragFeedback()
{
    // Without a scheme, or where it lacks one of the three, the member keeps its
    // default-constructed value.
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        if (UFont* schemeFont = scheme->getFont(kFontIndex))
            font = *schemeFont;
        if (UBrush* schemeBrush = scheme->getBrush(kBrushIndex))
            brush = *schemeBrush;
        if (UPen* schemePen = scheme->getPen(kPenIndex))
            pen = *schemePen;
    }
}

void UStandardDragFeedback::show(UDragPack* pack, UView* view)
{
    if (!view)
        return;
    FTypes::Point mouse;
    view->getMousePosition(mouse);
    drawFeedback(pack, view, mouse);
}

void UStandardDragFeedback::hide(UDragPack*, UView* view)
{
    if (view && !drawnRect.isEmpty())
        view->invalidateRect(drawnRect);
    // An empty rectangle means nothing is drawn, so a second hide invalidates nothing.
    drawnRect = URect();
}

void UStandardDragFeedback::move(UDragPack* pack, UView* view, const FTypes::Point&)
{
    if (!view)
        return;
    // What the label covered comes back at once, before it is drawn anew.
    if (auto* window = cmCast<UWindow>(view->getWindow()))
    {
        window->setDeferDrawing(true);
        if (!drawnRect.isEmpty())
            view->invalidateRect(drawnRect);
        window->setDeferDrawing(false);
        // The repaint has to come before the new drawing, which it would otherwise paint over.
        window->redraw();
    }
    FTypes::Point mouse;
    view->getMousePosition(mouse);
    // Reset because drawLabel unites its boxes with what is there; the old area would otherwise
    // stay in and grow with each move.
    drawnRect = URect();
    drawFeedback(pack, view, mouse);
    drawLabel(view, mouse);
}

void UStandardDragFeedback::drawFeedback(UDragPack*, UView*, const FTypes::Point&) {}

void UStandardDragFeedback::drawLabel(UView* view, const FTypes::Point& where)
{
    if (label.isEmpty())
        return;
    CmLinkedList lines;
    const int32_t count = splitString(label.text(), lines, '\n', true);
    if (count == 0)
        return;
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(view));
    port->setFont(font);
    port->setBrush(brush);
    port->setPen(pen);
    UTextMetrics metrics;
    port->getFontMetrics(metrics);
    const int32_t lineHeight = metrics.ascent + metrics.descent;
    // Mouse at (100, 100), line height 12 and two lines give left 102 and top 100 - 2 - 24 = 74.
    // Near the top or left edge the position stops at 0.
    UPoint at(std::max(0, where.x + labelOffset.x), std::max(0, where.y + labelOffset.y - lineHeight * count));
    for (const CmLinkedList::Node* node = lines.getHead(); node; node = node->next)
    {
        const char* text = static_cast<CmString*>(node->element)->text();
        URect box;
        port->getTextExtent(text, box);
        box.offset(at.x, at.y);
        port->fillRect(box);
        port->frameRect(box);
        port->drawTextInRect(text, box, 1, 1);
        if (drawnRect.isEmpty())
            drawnRect = box;
        else
            drawnRect.unite(box);
        // The next line starts at this box's bottom, so the step is the measured height and not
        // lineHeight.
        at.y += box.bottom - box.top;
    }
}

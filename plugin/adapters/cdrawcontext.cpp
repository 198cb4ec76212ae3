/*
 * Translates classic drawing calls into operations on a toolkit draw device. Setters copy the
 * device's current pen, brush or font, change the copy and select it again, so the device holds
 * the drawing state and the getters read it back from there. Only the font id is remembered here,
 * because the device's font does not carry it. For a view, the constructor sets up a port whose
 * transform and clip limit let callers draw in the parent's coordinates, and the mouse position is
 * converted to match.
 */
#include "plugin/adapters/cdrawcontext.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufontdesc.h"
#include "gui/fonts/ufonttable.h"
#include "gui/geometry/upolygon.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(
    CDrawContext, CmObject, []() -> CmObject* { return new CDrawContext; }, 0)

namespace
{

// A classic font id with its family and the size used when the caller passes size 0.
struct FontRow
{
    int32_t id;
    const char* family;
    int32_t size;
};

// Searched in this order; the first row of an id wins.
constexpr FontRow kFontRows[] = {
    {0, "Helvetica", 12},  {7, "Helvetica", 18},  {8, "Helvetica", 14}, {9, "Helvetica", 12},
    {10, "Helvetica", 11}, {11, "Helvetica", 10}, {12, "Helvetica", 9}, {5, "Symbol", 13},
};

// Sorts each pair of edges, so (30, 10, 10, 40) becomes (10, 10, 30, 40).
URect ordered(const CRect& rect)
{
    return URect(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                 std::max(rect.top, rect.bottom));
}

// The context's brush copy: colour, mode and pattern kept, opaque and not
// antialiased.
UBrush brushCopy(const UBrush& brush)
{
    UBrush copy = UBrush::UBrushCopy(brush);
    copy.setAlpha(1.0f);
    copy.setAntialiased(false);
    return copy;
}

UPolygon polygonOf(const UPoint* points, int32_t count)
{
    // The clamp comes before the narrowing cast: 40000 would otherwise turn negative as an
    // int16_t. The lower bound keeps the argument at 1 or more.
    UPolygon polygon(int16_t(std::clamp(count, 1, 0x7FFF)));
    for (int32_t i = 0; i < count; i++)
    {
        if (i == 0)
            polygon.moveTo(points[i]);
        else
            polygon.addPoint(points[i]);
    }
    return polygon;
}

}  // namespace

CDrawContext::CDrawContext(UView* view) : view(view)
{
    // Without a view the device stays null, as in the default constructor.
    if (!view)
        return;
    auto* port = new UDrawPort(view);
    device = CmRef<UDrawDevice>::adopt(port);
    // From the view's own coordinates to its parent's: the clip limit moves
    // along so that it still covers the view.
    const URect& frame = view->getRect();
    // For a view at (20, 30) the translation is (-20, -30), so the context point (25, 40) lands on
    // (5, 10) inside the view. The clip limit moves the opposite way because it is given in the
    // context's coordinates.
    port->getTransform().translate(FTypes::Point(-frame.left, -frame.top));
    port->getClipLimit().offset(frame.left, frame.top);
}

CDrawContext::~CDrawContext() = default;

void CDrawContext::moveTo(const UPoint& point)
{
    device->moveTo(point);
}

void CDrawContext::lineTo(const UPoint& point)
{
    device->lineTo(point);
}

void CDrawContext::framePolygon(const UPoint* points, int32_t count)
{
    // A count of zero or less draws nothing and leaves the points unread.
    if (count > 0)
        device->framePolygon(polygonOf(points, count));
}

void CDrawContext::fillPolygon(const UPoint* points, int32_t count)
{
    if (count > 0)
        device->fillPolygon(polygonOf(points, count));
}

void CDrawContext::frameRect(const CRect& rect)
{
    device->frameRect(ordered(rect));
}

void CDrawContext::fillRect(const CRect& rect)
{
    device->fillRect(ordered(rect));
}

void CDrawContext::frameEllipse(const CRect& rect)
{
    device->frameEllipse(rect);
}

void CDrawContext::fillEllipse(const CRect& rect)
{
    device->fillEllipse(rect);
}

void CDrawContext::drawPoint(const UPoint& point, const CRgbaColor& color)
{
    const UBrush saved = brushCopy(device->getBrush());
    device->setBrush(UBrush::UBrushFromColor(color.toColor()));
    // Right and bottom lie one past the point: (5, 7) fills (5, 7, 6, 8).
    device->fillRect(URect(point.x, point.y, point.x + 1, point.y + 1));
    device->setBrush(saved);
}

void CDrawContext::setLineStyle(int32_t style)
{
    UPen pen = UPen::UPenCopy(device->getPen());
    // Style 1 is stored as pen style 2 and getLineStyle reads it back as 1; a style such as 5 is
    // stored as 0 and reads back as 0.
    pen.setStyle(style == 1 ? 2 : 0);
    device->setPen(pen);
}

int32_t CDrawContext::getLineStyle()
{
    return device->getPen().getStyle() != 0 ? 1 : 0;
}

void CDrawContext::setLineWidth(int32_t width)
{
    UPen pen = UPen::UPenCopy(device->getPen());
    pen.setWidth(width);
    device->setPen(pen);
}

int32_t CDrawContext::getLineWidth()
{
    return device->getPen().getWidth();
}

// Lines and fills share one mode, so pen and brush are both changed. getDrawMode reads just the
// pen, which is enough as long as the two are set together here.
void CDrawContext::setDrawMode(int32_t mode)
{
    UBrush brush = brushCopy(device->getBrush());
    brush.setMode(int16_t(mode));
    device->setBrush(brush);
    UPen pen = UPen::UPenCopy(device->getPen());
    pen.setMode(int16_t(mode));
    device->setPen(pen);
}

int32_t CDrawContext::getDrawMode()
{
    return device->getPen().getMode();
}

void CDrawContext::setFrameColor(const CRgbaColor& color)
{
    UPen pen = UPen::UPenCopy(device->getPen());
    pen.setColor(color.toColor());
    pen.setAlpha(color.alphaFactor());
    device->setPen(pen);
}

CRgbaColor CDrawContext::getFrameColor()
{
    return CRgbaColor::fromColor(device->getPen().getColor());
}

void CDrawContext::setFillColor(const CRgbaColor& color)
{
    UBrush brush = brushCopy(device->getBrush());
    brush.getColor() = color.toColor();
    // Must follow brushCopy, which has reset the alpha to 1.0.
    brush.setAlpha(color.alphaFactor());
    device->setBrush(brush);
}

CRgbaColor CDrawContext::getFillColor()
{
    return CRgbaColor::fromColor(device->getBrush().getColor());
}

void CDrawContext::setFontColor(const CRgbaColor& color)
{
    UFont font = UFont::UFontCopy(device->getFont());
    font.setColor(color.toColor());
    // The font takes the alpha factor through its scale, where the pen and brush use setAlpha.
    font.setScale(color.alphaFactor());
    device->setFont(font);
}

CRgbaColor CDrawContext::getFontColor()
{
    return CRgbaColor::fromColor(device->getFont().getColor());
}

void CDrawContext::setFont(int32_t id, int32_t size, int32_t style)
{
    // The id is recorded even when the table has no row for it, so getFontId returns what was
    // asked for.
    fontId = id;
    UFont font = UFont::UFontCopy(device->getFont());
    // Saved now because a table font found below replaces the whole copy, its colour included.
    const UColor textColor = font.getColor();
    for (const FontRow& row : kFontRows)
    {
        if (row.id != id)
            continue;
        // If the font table or the family is missing, the current font is kept, but the row's size
        // still applies.
        if (UFontTable* table = UFontTable::instance())
            if (UFontDesc* entry = table->findFont(row.family))
                font = UFont::UFontCopy(*entry);
        // Id 8 with size 0 gives 14, and with size 20 gives 20. An unknown id with size 0 leaves
        // size at 0, so the check after the loop keeps the current size.
        if (size == 0)
            size = row.size;
        break;
    }
    if (size != 0)
        font.setSize(size);
    font.setStyle(int16_t(style));
    font.setColor(textColor);
    device->setFont(font);
}

bool CDrawContext::setDefaultFont()
{
    setFont(kDefaultFontId, 0, 0);
    return true;
}

void CDrawContext::drawString(const char* text, const CRect& rect, int16_t opaque, int32_t alignment)
{
    UFont font = UFont::UFontCopy(device->getFont());
    // Written on every call, so the mode left in the device's font by an earlier string does not
    // carry over.
    font.setMode(opaque != 0 ? 1 : 0);
    device->setFont(font);
    device->drawTextInRect(text, rect, alignment, 0);
}

void CDrawContext::getMouseLocation(UPoint& point)
{
    if (view)
    {
        FTypes::Point where;
        view->getMousePosition(where);
        // The view reports the mouse relative to itself; adding its origin gives parent
        // coordinates. In a view at (20, 30), a mouse at (5, 10) becomes (25, 40).
        point = UPoint(where.x + view->getRect().left, where.y + view->getRect().top);
        return;
    }
    const PlatformInputState input = PlatformInput::get();
    point = UPoint(input.x, input.y);
}

void CDrawContext::applyPortClip()
{
    // Sets the clip to the port's full limit; a device that is not a UDrawPort is left as it is.
    if (auto* port = cmCast<UDrawPort>(device.get()))
        port->setClipRect(port->getClipLimit());
}

UPhysicalDrawDevice* CDrawContext::getPhysicalDevice()
{
    // The device may be physical itself; otherwise a draw port is asked for the device beneath it.
    // The result is null when neither applies.
    if (auto* physical = cmCast<UPhysicalDrawDevice>(device.get()))
        return physical;
    if (auto* port = cmCast<UDrawPort>(device.get()))
        return cmCast<UPhysicalDrawDevice>(port->getDevice());
    return nullptr;
}

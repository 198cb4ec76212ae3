/*
 * Translates the drawing calls of a host-view client into calls on one toolkit draw device. Plain
 * values such as colours, points and rectangles are turned into toolkit types, and objects
 * arriving as FUnknown are narrowed to the class the operation needs. The context stores no pen,
 * brush, font or clip of its own: setters write to the device and later drawing uses what is set
 * there, so a client sets its state before it draws.
 */
#include "gui/plugviews/udrawcontext.h"

#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufonttable.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/plugviews/uhostpolygon.h"

CM_DEFINE_CLASS_RECORD(UDrawContext, CmObject, nullptr, 0)

namespace
{

// The toolkit object behind an object handed in, when it is a T.
template<typename T>
T* toolkitObject(FUnknown* object)
{
    // Works in two steps: castToClass gets from the interface to the toolkit's base object, then
    // cmCast checks for T. Callers test the result, so a foreign object draws nothing.
    return cmCast<T>(castToClass(object, "CmObject"));
}

UColor colorOf(int32_t rgb)
{
    return UColor::UColorFromRGB24(uint32_t(rgb));
}

// Draws by mode: 0 frame, 1 fill, 2 fill then frame; others nothing.
template<typename Frame, typename Fill>
void drawByMode(int32_t mode, Frame frame, Fill fill)
{
    // The fill comes first so that in mode 2 the frame lies on top and is not painted over.
    if (mode == 1 || mode == 2)
        fill();
    if (mode == 0 || mode == 2)
        frame();
}

}  // namespace

int32_t UDrawContext::queryInterface(const FUID& iid, void** object)
{
    if (iid == IDrawContext::iid && object)
    {
        // The reference belongs to the caller, who must release it. The cast below matters because
        // the class has two bases and the caller will use the pointer as an IDrawContext.
        addRef();
        *object = static_cast<IDrawContext*>(this);
        return kResultOk;
    }
    // A null object pointer also ends up here, even for IDrawContext's own id.
    return CmObject::queryInterface(iid, object);
}

void UDrawContext::setPen(int32_t color, int32_t width, float alpha)
{
    UPen pen(colorOf(color));
    pen.setWidth(width);
    pen.setAlpha(alpha);
    device.setPen(pen);
}

void UDrawContext::setBrush(int32_t color, float alpha)
{
    UBrush brush = UBrush::UBrushFromColor(colorOf(color));
    brush.setAlpha(alpha);
    device.setBrush(brush);
}

void UDrawContext::setFont(const char* name, int32_t size, int32_t style, float scale)
{
    // A null or empty name keeps the device's current font as the base. A name the table does not
    // know, or a missing table, leaves this default font. The text colour comes with the base
    // font, so one set through setTextColor carries over only when no name is given.
    UFont font;
    if (!name || !*name)
        font = device.getFont();
    else if (UFontTable* table = UFontTable::instance())
        if (UFontDesc* registered = table->findFont(name))
            font = *registered;
    // These change the local copy, so the font registered in the table stays as it was.
    font.setSize(size);
    // Only the low 16 bits of style survive: 0x10001 becomes 1.
    font.setStyle(int16_t(style));
    font.setScale(scale);
    device.setFont(font);
}

void UDrawContext::setFontObject(FUnknown* font)
{
    if (UFont* object = toolkitObject<UFont>(font))
        device.setFont(*object);
}

void UDrawContext::setTextColor(int32_t color)
{
    // The colour is part of the font, so the current font is copied, recoloured and set again,
    // which keeps its other settings.
    UFont font(device.getFont());
    font.setColor(colorOf(color));
    device.setFont(font);
}

void UDrawContext::drawLine(const FTypes::Point& from, const FTypes::Point& to)
{
    // The line starts at the device's current point, so that has to be moved first.
    device.moveTo(UPoint(from));
    device.lineTo(UPoint(to));
}

void UDrawContext::drawRect(const FTypes::Rect& rect, int32_t mode)
{
    const URect r(rect);
    drawByMode(
        mode, [&] { device.frameRect(r); }, [&] { device.fillRect(r); });
}

void UDrawContext::drawEllipse(const FTypes::Rect& rect, int32_t mode)
{
    const URect r(rect);
    drawByMode(
        mode, [&] { device.frameEllipse(r); }, [&] { device.fillEllipse(r); });
}

void UDrawContext::drawPolygon(FUnknown* polygon, int32_t mode)
{
    if (UHostPolygon* object = toolkitObject<UHostPolygon>(polygon))
        drawByMode(
            mode, [&] { device.framePolygon(object->getPolygon()); },
            [&] { device.fillPolygon(object->getPolygon()); });
}

void UDrawContext::drawPolyline(FUnknown* polygon)
{
    if (UHostPolygon* object = toolkitObject<UHostPolygon>(polygon))
        device.drawPolyline(object->getPolygon());
}

void UDrawContext::drawText(const char* text, const FTypes::Rect& rect, int32_t alignment, int32_t inset)
{
    // Null text is passed on as an empty string, here and in getTextWidth, so the device is not
    // handed a null pointer.
    device.drawTextInRect(text ? text : "", URect(rect), alignment, inset);
}

void UDrawContext::getTextWidth(const char* text, int32_t& width)
{
    width = device.getTextWidth(text ? text : "");
}

void UDrawContext::drawBitmap(FUnknown* bitmap, const FTypes::Point& where)
{
    if (UBitmap* object = toolkitObject<UBitmap>(bitmap))
        device.drawBitmapAt(object, UPoint(where), 0);
}

void UDrawContext::setClipRect(const FTypes::Rect& rect)
{
    device.setClipRect(URect(rect));
}

void UDrawContext::getClipRect(FTypes::Rect& rect)
{
    // The device fills a URect, which is then assigned to the plain rectangle the interface uses.
    URect clip;
    device.getClipRect(clip);
    rect = clip;
}

void UDrawContext::drawBitmapRect(FUnknown* bitmap, const FTypes::Rect& source, const FTypes::Rect& destination)
{
    if (UBitmap* object = toolkitObject<UBitmap>(bitmap))
        device.drawBitmap(object, URect(source), URect(destination), 3);
}

void UDrawContext::scrollRect(const FTypes::Rect& rect, const FTypes::Point& offset)
{
    device.scrollRect(URect(rect), UPoint(offset));
}

void UDrawContext::drawBitmapAlpha(FUnknown* bitmap, const FTypes::Rect& source, const FTypes::Rect& destination,
                                   uint8_t alpha)
{
    if (UBitmap* object = toolkitObject<UBitmap>(bitmap))
        device.drawBitmapAlpha(object, URect(source), URect(destination), alpha, 6);
}

/*
 * Turns the draw calls it receives into a list of entries that a test can read back, and puts
 * nothing on a screen. Drawing operations flatten their arguments into integers in a fixed order
 * and hand them to record, which appends one entry. The state setters also store the new pen,
 * brush, font, position or clip, so that later getters and relative moves see it. Text measures
 * and clip queries answer from stored values and leave no entry.
 */
#include "testsupport/drawing/recordingdrawdevice.h"

#include <cstring>

CM_DEFINE_CLASS(RecordingDrawDevice, UDrawDevice)

std::vector<RecordingDrawDevice::Call> RecordingDrawDevice::callsNamed(const char* name) const
{
    // Returns copies, so the result stays valid after clearCalls or further drawing. The name must
    // match in full: "drawBitmap" does not find "drawBitmapAlpha".
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

void RecordingDrawDevice::record(const char* name, std::vector<int32_t> arguments, const char* text, const void* object)
{
    // The text is copied, and a null one becomes an empty string. The object is kept as a bare
    // address that the list does not own, so it serves to compare identity.
    calls.push_back(Call{name, std::move(arguments), text ? text : "", object});
}

std::vector<int32_t> RecordingDrawDevice::rectArguments(const URect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::vector<int32_t> RecordingDrawDevice::polygonArguments(const UPolygon& polygon)
{
    // The count is used as a number of integers, not of points. A polygon without coordinates
    // gives an empty list, and its call is still recorded.
    const int32_t* coordinates = polygon.getCoordinates();
    return coordinates ? std::vector<int32_t>(coordinates, coordinates + polygon.getCount()) : std::vector<int32_t>{};
}

void RecordingDrawDevice::lineTo(const UPoint& point)
{
    // The start point must be recorded before position changes: after moveTo (5, 5), a lineTo (20,
    // 5) gives {5, 5, 20, 5}.
    record("lineTo", {position.x, position.y, point.x, point.y});
    position = point;
}

void RecordingDrawDevice::moveTo(const UPoint& point)
{
    record("moveTo", {point.x, point.y});
    position = point;
}

void RecordingDrawDevice::move(const UPoint& delta)
{
    // The entry holds the offset, not the point reached: from (10, 10), a move by (3, -2) records
    // {3, -2} and leaves position at (13, 8).
    record("move", {delta.x, delta.y});
    position = UPoint(position.x + delta.x, position.y + delta.y);
}

void RecordingDrawDevice::drawLineSegments(int32_t* coordinates, int32_t count)
{
    // A null array or a count of zero or less is still recorded, with no arguments. The position
    // stays as it was.
    record("drawLineSegments",
           coordinates && count > 0 ? std::vector<int32_t>(coordinates, coordinates + count) : std::vector<int32_t>{});
}

void RecordingDrawDevice::eraseRect(const URect& rect)
{
    record("eraseRect", rectArguments(rect));
}

void RecordingDrawDevice::frameRect(const URect& rect)
{
    record("frameRect", rectArguments(rect));
}

void RecordingDrawDevice::fillRect(const URect& rect)
{
    record("fillRect", rectArguments(rect));
}

void RecordingDrawDevice::fillRoundRect(const URect& rect, int32_t radius)
{
    std::vector<int32_t> arguments = rectArguments(rect);
    arguments.push_back(radius);
    record("fillRoundRect", std::move(arguments));
}

void RecordingDrawDevice::clearRect(const URect& rect)
{
    record("clearRect", rectArguments(rect));
}

void RecordingDrawDevice::frameEllipse(const URect& rect)
{
    record("frameEllipse", rectArguments(rect));
}

void RecordingDrawDevice::fillEllipse(const URect& rect)
{
    record("fillEllipse", rectArguments(rect));
}

void RecordingDrawDevice::framePolygon(const UPolygon& polygon)
{
    record("framePolygon", polygonArguments(polygon));
}

void RecordingDrawDevice::fillPolygon(const UPolygon& polygon)
{
    record("fillPolygon", polygonArguments(polygon));
}

void RecordingDrawDevice::drawPolyline(const UPolygon& polygon)
{
    record("drawPolyline", polygonArguments(polygon));
}

void RecordingDrawDevice::setPen(const UPen& newPen)
{
    record("setPen", {newPen.getMode(), newPen.getWidth(), int32_t(newPen.getColor().getRGB24())});
    pen = newPen;
}

void RecordingDrawDevice::setPenNamedColor(int32_t namedIndex)
{
    // Recorded under its own name with the index alone, so a search for "setPen" does not find it.
    record("setPenNamedColor", {namedIndex});
    pen = UPen(namedIndex);
}

void RecordingDrawDevice::setBrush(const UBrush& newBrush)
{
    record("setBrush", {newBrush.getMode(), int32_t(newBrush.getColor().getRGB24())});
    brush = newBrush;
}

void RecordingDrawDevice::setBrushNamedColor(int32_t namedIndex)
{
    record("setBrushNamedColor", {namedIndex});
    brush = UBrush::UBrushNamed(namedIndex);
}

void RecordingDrawDevice::setFont(const UFont& newFont)
{
    // The font's name travels in the entry's text; the integers are size, then style.
    record("setFont", {newFont.getSize(), newFont.getStyle()}, newFont.getName());
    font = newFont;
}

void RecordingDrawDevice::drawText(const char* text, const UPoint& point)
{
    // A null text leaves no entry, while an empty one is recorded.
    if (text)
        record("drawText", {point.x, point.y}, text);
}

int32_t RecordingDrawDevice::getTextWidth(const char* text)
{
    // Counts bytes up to the terminator: at a charWidth of 7, "abc" measures 21.
    return text ? int32_t(std::strlen(text)) * metrics.charWidth : 0;
}

void RecordingDrawDevice::getFontMetrics(UTextMetrics& textMetrics)
{
    textMetrics.ascent = metrics.ascent;
    textMetrics.descent = metrics.descent;
    // The height leaves the leading out: the default ascent 10 and descent 3 give 13, with the
    // leading of 2 reported apart.
    textMetrics.height = metrics.ascent + metrics.descent;
    textMetrics.leading = metrics.leading;
}

void RecordingDrawDevice::drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode)
{
    record("drawBitmapAt", {point.x, point.y, mode}, nullptr, bitmap);
}

void RecordingDrawDevice::drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode)
{
    // The order is source at 0 to 3, destination at 4 to 7, mode at 8.
    std::vector<int32_t> arguments = rectArguments(source);
    for (int32_t value : rectArguments(destination))
        arguments.push_back(value);
    arguments.push_back(mode);
    record("drawBitmap", std::move(arguments), nullptr, bitmap);
}

void RecordingDrawDevice::scrollRect(const URect& rect, const UPoint& delta)
{
    std::vector<int32_t> arguments = rectArguments(rect);
    arguments.push_back(delta.x);
    arguments.push_back(delta.y);
    record("scrollRect", std::move(arguments));
}

void RecordingDrawDevice::drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                                          int32_t mode)
{
    // Alpha sits at index 8 here and pushes the mode to 9, one place later than in drawBitmap.
    std::vector<int32_t> arguments = rectArguments(source);
    for (int32_t value : rectArguments(destination))
        arguments.push_back(value);
    arguments.push_back(alpha);
    arguments.push_back(mode);
    record("drawBitmapAlpha", std::move(arguments), nullptr, bitmap);
}

void RecordingDrawDevice::strokePath(CmObject* path, bool build)
{
    record("strokePath", {build ? 1 : 0}, nullptr, path);
}

void RecordingDrawDevice::fillPath(CmObject* path, bool build)
{
    record("fillPath", {build ? 1 : 0}, nullptr, path);
}

void RecordingDrawDevice::setShadow(const UShadow* shadow)
{
    record("setShadow", {}, nullptr, shadow);
}

void RecordingDrawDevice::setClipRect(const URect& rect)
{
    record("setClipRect", rectArguments(rect));
    // The new clip replaces the old one and is not intersected with it.
    clip = rect;
}

void RecordingDrawDevice::pathOperation(CmObject* path)
{
    record("pathOperation", {}, nullptr, path);
}

void RecordingDrawDevice::getClipRect(URect& rect)
{
    rect = clip;
}

#pragma once
// UDrawDevice: the one drawing interface of the GUI toolkit. Views, bitmaps
// and off-screen pictures all draw through it; callers never need to know
// which device they hold.
//
// Coordinates are 32-bit pixels, x to the right and y downward from the
// top-left corner of the device's surface; rectangles have exclusive right
// and bottom edges and are empty when left >= right or top >= bottom.
// Outlines are stroked through pixel centres, fills cover the rectangle's
// pixels exactly.
//
// The device keeps one current pen, brush, font, position, shadow and clip
// rectangle. A pen or brush of mode 2 draws nothing; text is drawn in the
// font's colour. Text is 8-bit, in the program's text encoding. Drawing
// operations never report errors: a null text or bitmap, an empty rectangle,
// an empty clip or a missing surface make them return without drawing.
//
// Path objects (strokePath, fillPath, pathOperation) are objects that carry
// a 2-D transform and can add their outline to a device's current path.
//
// The placement of text in a rectangle, drawChar and getTextExtent are
// built here on the other operations, so every device shares them.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/drawing/utextmetrics.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/upolygon.h"
#include "gui/geometry/urect.h"

class UBitmap;
class UFont;
class UShadow;

class UDrawDevice : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(UDrawDevice, CmObject)
public:
    // Text placement flags of drawTextInRect: the low four bits place
    // horizontally (any other value centres), the next four vertically.
    enum TextAlignment : int32_t
    {
        kAlignLeft = 0x01,
        kAlignRight = 0x02,
        kAlignHorizontalMask = 0x0F,
        kAlignTop = 0x10,
        kAlignBottom = 0x20,
        kAlignVerticalMask = 0xF0,
    };

    UDrawDevice() = default;
    UDrawDevice(const UDrawDevice& other) : CmObject(other) {}

    // Strokes with the pen from the current position to point, which becomes
    // the current position even when nothing is drawn.
    virtual void lineTo(const UPoint& point) = 0;
    virtual void moveTo(const UPoint& point) = 0;
    // Adds (delta.x, delta.y) to the current position.
    virtual void move(const UPoint& delta) = 0;
    // count / 4 segments (x1, y1, x2, y2); count is a multiple of 4. A port
    // rewrites the array in place into device coordinates.
    virtual void drawLineSegments(int32_t* coordinates, int32_t count) = 0;
    // Paints rect with the background.
    virtual void eraseRect(const URect& rect) = 0;
    // Strokes the inside outline with the pen.
    virtual void frameRect(const URect& rect) = 0;
    virtual void fillRect(const URect& rect) = 0;
    // Corners rounded by radius (0: square).
    virtual void fillRoundRect(const URect& rect, int32_t radius) = 0;
    virtual void clearRect(const URect& rect) = 0;
    // The ellipse inscribed in rect.
    virtual void frameEllipse(const URect& rect) = 0;
    virtual void fillEllipse(const URect& rect) = 0;
    // Closed outline through all points.
    virtual void framePolygon(const UPolygon& polygon) = 0;
    // Non-zero winding.
    virtual void fillPolygon(const UPolygon& polygon) = 0;
    // Open line through all points.
    virtual void drawPolyline(const UPolygon& polygon) = 0;
    // Copies every pen field.
    virtual void setPen(const UPen& pen) = 0;
    // A solid line of width 1 in the named colour (black outside 0..32).
    virtual void setPenNamedColor(int32_t namedIndex) = 0;
    // The device's own pen: changing it changes the next operation's pen.
    virtual UPen& getPen() = 0;
    virtual void setBrush(const UBrush& brush) = 0;
    // A solid brush of the named colour (black outside 0..32).
    virtual void setBrushNamedColor(int32_t namedIndex) = 0;
    virtual UBrush& getBrush() = 0;
    // Copies the font; a port may scale its size.
    virtual void setFont(const UFont& font) = 0;
    virtual UFont& getFont() = 0;
    // Places text in rect by the alignment flags (inset only for left and
    // right placement) and draws it; neither clipped to rect nor shortened.
    virtual void drawTextInRect(const char* text, const URect& rect, int32_t flags, int32_t inset);
    // The left end of the baseline at point; a null text draws nothing.
    virtual void drawText(const char* text, const UPoint& point) = 0;
    // drawText of the one-character text.
    virtual void drawChar(char character, const UPoint& point);
    // Width in the current font, in whole pixels; 0 for a null text or
    // without a text layout.
    virtual int32_t getTextWidth(const char* text) = 0;
    // Sets rect to (0, 0, width, height) and answers the height (ascent +
    // descent of the font).
    virtual int32_t getTextExtent(const char* text, URect& rect);
    virtual void getFontMetrics(UTextMetrics& metrics) = 0;
    // The whole bitmap, unscaled, its top-left corner at point: drawBitmap
    // of (0, 0, width, height) into the same size at point.
    virtual void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode) = 0;
    // source (bitmap coordinates) scaled into destination; mode is the
    // bitmap's drawing mode.
    virtual void drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode) = 0;
    // Moves the pixels inside rect by (delta.x, delta.y).
    virtual void scrollRect(const URect& rect, const UPoint& delta) = 0;
    // As drawBitmap, weighted by alpha / 255 (0 draws nothing).
    virtual void drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                                 int32_t mode) = 0;
    // With build set the path first adds its outline; then the current path
    // is stroked with the pen (filled with the brush).
    virtual void strokePath(CmObject* path, bool build) = 0;
    virtual void fillPath(CmObject* path, bool build) = 0;
    // Every later fill, stroke and text casts this shadow (the device keeps
    // its own copy); null removes it.
    virtual void setShadow(const UShadow* shadow) = 0;
    virtual void setClipRect(const URect& rect) = 0;
    // The path hook: a port stamps its transform into the path.
    virtual void pathOperation(CmObject* path) = 0;
    virtual void getClipRect(URect& rect) = 0;
};

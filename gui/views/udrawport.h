#pragma once
// UDrawPort: the draw device a view draws through, a stack object for one
// draw of one view. It finds the device of the view's window (or off-screen
// picture), maps every coordinate from the view's local coordinates to the
// device's with an integer offset and scale, keeps every clip inside the
// view's visible area (the clip limit, itself limited by the device's clip
// when the port was made, so a child's port never leaves its parent's clip)
// and gives the device back its clip and graphics state when it goes.
//
// Ports nest and must go in the reverse order of their making on one device.
// Pen, brush, font and shadow set through a port stay on the device. Radii,
// insets, scroll deltas, bitmap source rectangles and text measures are not
// mapped. A port without a device accepts everything and draws nothing.
//
// A port holds one reference of its device and is never copied.

#include <cstdint>

#include "gui/drawing/udrawdevice.h"
#include "gui/geometry/urect.h"
#include "gui/views/utransform2d.h"

class UPhysicalDrawDevice;
class UView;

class UDrawPort : public UDrawDevice
{
    CM_DECLARE_CLASS_COMMON(UDrawPort, UDrawDevice)
public:
    // The port of a view draw: on the nearest device up the tree, at the
    // view's position on it.
    explicit UDrawPort(UView* view);
    // Draws the view into an off-screen device, taking over the caller's
    // reference of it. With a blit rectangle, while fewer than two view
    // off-screens exist and the device has a context, the port draws on it;
    // otherwise it draws on the view's own device clipped to the
    // off-screen's rectangle.
    UDrawPort(UView* view, UDrawDevice* offscreen, URect* blitRect, int16_t blitValue);
    // A port on a new screen bound to the view, clipped to the view's size
    // rectangle.
    static UDrawPort* UDrawPortForWindow(UView* view);
    ~UDrawPort() override;
    UDrawPort(const UDrawPort&) = delete;
    UDrawPort& operator=(const UDrawPort&) = delete;
    // A copy would release the device twice: ports are not cloned.
    CmObject* clone() const override { return nullptr; }

    // ----- UDrawDevice -------------------------------------------------------------
    void lineTo(const UPoint& point) override;
    void moveTo(const UPoint& point) override;
    // Scales the delta; the offset is not added.
    void move(const UPoint& delta) override;
    // Rewrites the caller's array in place into device coordinates.
    void drawLineSegments(int32_t* coordinates, int32_t count) override;
    // Fills with the background brush of the view's window, which stays the
    // device's brush.
    void eraseRect(const URect& rect) override;
    void frameRect(const URect& rect) override;
    void fillRect(const URect& rect) override;
    void fillRoundRect(const URect& rect, int32_t radius) override;
    void clearRect(const URect& rect) override;
    void frameEllipse(const URect& rect) override;
    void fillEllipse(const URect& rect) override;
    // The polygon operations draw a mapped copy: the caller's polygon is
    // left alone.
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolyline(const UPolygon& polygon) override;
    void setPen(const UPen& pen) override;
    // Every pen field replaced: named colour, mode 0, style 0, width 1,
    // alpha 1, no antialiasing.
    void setPenNamedColor(int32_t namedIndex) override;
    UPen& getPen() override;
    void setBrush(const UBrush& brush) override;
    // A solid brush of the named colour, pattern 1, alpha 1, no antialiasing.
    void setBrushNamedColor(int32_t namedIndex) override;
    UBrush& getBrush() override;
    // The font's size is multiplied by the vertical scale.
    void setFont(const UFont& font) override;
    UFont& getFont() override;
    void drawTextInRect(const char* text, const URect& rect, int32_t flags, int32_t inset) override;
    void drawText(const char* text, const UPoint& point) override;
    void drawChar(char character, const UPoint& point) override;
    int32_t getTextWidth(const char* text) override;
    int32_t getTextExtent(const char* text, URect& rect) override;
    void getFontMetrics(UTextMetrics& metrics) override;
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode) override;
    void drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode) override;
    void scrollRect(const URect& rect, const UPoint& delta) override;
    void drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                         int32_t mode) override;
    void strokePath(CmObject* path, bool build) override;
    void fillPath(CmObject* path, bool build) override;
    void setShadow(const UShadow* shadow) override;
    // Intersected with the clip limit, then mapped.
    void setClipRect(const URect& rect) override;
    void pathOperation(CmObject* path) override;
    // The device's clip mapped back: minus the offset, divided by the scale.
    void getClipRect(URect& rect) override;

    // ----- own operations -------------------------------------------------------------
    // Back from frame coordinates to local ones; nothing unless entered.
    virtual void leaveClientArea();
    // (0, 0) becomes the top-left corner of the view's frame, and the clip
    // limit the visible part of the frame; nothing when already entered.
    virtual void enterClientArea();
    // The port's own transform: callers may reset or translate it.
    virtual UTransform2D& getTransform() { return transform; }
    virtual void scaleBy(const UPoint& factors);
    virtual void getScale(UPoint& out);
    virtual bool applyTextState();
    virtual bool applyFillState();

    UView* getView() const { return view; }
    UDrawDevice* getDevice() const { return device; }
    // Callers may narrow it before drawing.
    URect& getClipLimit() { return clipLimit; }

private:
    struct ForWindow
    {
    };
    UDrawPort(UView* view, ForWindow);
    // Steps shared by the constructors once the device and offset are known.
    void begin();
    UPhysicalDrawDevice* physical() const;
    UPoint mapPoint(const FTypes::Point& point) const;
    URect mapRect(const FTypes::Rect& rect) const;
    UPolygon* mapPolygon(const UPolygon& polygon) const;

    UView* view;
    bool clientMode = false;
    bool blitToScreen = false;
    URect savedClip;
    URect clipLimit;
    UTransform2D transform;
    UDrawDevice* device = nullptr;
    [[maybe_unused]] URect* blitRect = nullptr;
    [[maybe_unused]] int16_t blitValue = 0;
};

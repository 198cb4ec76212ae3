#pragma once
// UPhysicalDrawDevice: the draw device on a platform graphics context. It
// keeps the drawing state (pen, brush, font, shadow, clip, position), turns it
// into context state only when an operation needs it, and remembers in a
// UDrawStateCache what it last applied, so unchanged state is not sent again.
//
// The device never creates a context. A subclass sets one flipped so that
// the origin is the top-left corner and y grows downward, saves the
// context's state once (the base level that clipping returns to), supplies a
// state cache and, for a view device, the owner.
//
// Clipping: a changed clip restores the context to the last saved level and
// saves it again at once (which drops every colour, width, shadow and clip
// set since, so the cache is invalidated first), then clips. Clips only ever
// narrow what the saved level allows.
//
// Strokes and path fills are drawn translated by half a pixel, so one-pixel
// lines lie on pixel centres; fillRect fills the plain rectangle. The pen
// style only matters to lineTo (a dotted pattern); other strokes are solid.

#include <cstdint>

#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/udrawstatecache.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"

class PlatformGraphicsContext;
class UDrawDeviceOwner;

class UPhysicalDrawDevice : public UDrawDevice
{
    CM_DECLARE_CLASS_COMMON(UPhysicalDrawDevice, UDrawDevice)
public:
    // The default clip (also after resetState).
    static constexpr int32_t kDefaultClip = 30000;

    // Position (0, 0), clip (-30000, -30000, 30000, 30000), a solid white
    // brush, a solid black pen of width 1, the default font; no context, no
    // owner, no shadow, no state cache.
    UPhysicalDrawDevice();
    ~UPhysicalDrawDevice() override;
    UPhysicalDrawDevice(const UPhysicalDrawDevice&) = delete;
    UPhysicalDrawDevice& operator=(const UPhysicalDrawDevice&) = delete;
    // A device is bound to its context: not cloned.
    CmObject* clone() const override { return nullptr; }

    // ----- UDrawDevice ----------------------------------------------------------
    void lineTo(const UPoint& point) override;
    void moveTo(const UPoint& point) override { position = point; }
    void move(const UPoint& delta) override;
    void drawLineSegments(int32_t* coordinates, int32_t count) override;
    void eraseRect(const URect& rect) override;
    void frameRect(const URect& rect) override;
    void fillRect(const URect& rect) override;
    void fillRoundRect(const URect& rect, int32_t radius) override;
    // Fills with a brush of mode 2, which paints nothing; the brush is left
    // as it was.
    void clearRect(const URect& rect) override;
    void frameEllipse(const URect& rect) override;
    void fillEllipse(const URect& rect) override;
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolyline(const UPolygon& polygon) override;
    void setPen(const UPen& newPen) override { pen = newPen; }
    // Named colour, mode 0, style 0, width 1; alpha and antialias kept.
    void setPenNamedColor(int32_t namedIndex) override;
    UPen& getPen() override { return pen; }
    void setBrush(const UBrush& newBrush) override { brush.assign(newBrush); }
    // Named colour, mode 0, pattern 1, no pattern object; alpha and
    // antialias kept.
    void setBrushNamedColor(int32_t namedIndex) override;
    UBrush& getBrush() override { return brush; }
    void setFont(const UFont& newFont) override;
    UFont& getFont() override { return font; }
    // The text is converted as a whole by the shared text converter (or
    // mapped byte by byte to U+F000 + byte when the font's reserved word has
    // kSymbolMapping) and drawn with the font's layout, antialiased, the
    // baseline starting at point. A font of mode kOpaque first fills the
    // text's box (ascent + 1 above, descent + 1 below the baseline) with the
    // brush colour at full opacity. Null or empty text draws nothing.
    void drawText(const char* text, const UPoint& point) override;
    // The layout's advance rounded to whole pixels (16-bit); 0 for a null
    // text, an empty clip or without a layout.
    int32_t getTextWidth(const char* text) override;
    // The font's shared metrics (for size 1) scaled by its point size,
    // truncated; the record is left alone when the font has none.
    void getFontMetrics(UTextMetrics& metrics) override;
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode) override;
    void drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode) override;
    void drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                         int32_t mode) override;
    // Scrolling moves window pixels through the owner (rect in device
    // coordinates): a device without an owner does nothing.
    void scrollRect(const URect& rect, const UPoint& delta) override;
    // Stroke (fill) the context's current path with the pen (brush). No
    // path class adds an outline yet, so build changes nothing.
    void strokePath(CmObject* path, bool build) override;
    void fillPath(CmObject* path, bool build) override;
    // Keeps a copy of shadow (null: none).
    void setShadow(const UShadow* shadow) override;
    // An inverted rectangle becomes empty: left is raised to right, top to
    // bottom. Applied at the next drawing operation.
    void setClipRect(const URect& rect) override;
    void pathOperation(CmObject*) override {}
    void getClipRect(URect& rect) override { rect = clip; }

    // ----- own operations -------------------------------------------------------
    // Each applies the clip first and answers false when it is empty.
    virtual bool applyTextState();
    virtual bool applyFillState();
    virtual bool applyStrokeState();
    // The brush colour at alpha 1, antialias off, no shadow.
    virtual bool applyOpaqueFillState();
    virtual bool applyClipState() { return applyClip(); }
    virtual bool applyClip();
    // Brush white, pen black, default clip, the standard font; cache
    // invalidated.
    virtual void resetState();
    virtual PlatformGraphicsContext* getContext() { return context; }
    virtual UPhysicalDrawDevice* getPhysicalDevice() { return this; }
    virtual PlatformGraphicsContext* getNativeContext() { return context; }
    // Save and restore the context's graphics state (nothing without one).
    virtual void saveState();
    virtual void restoreState();
    // The range lineTo and drawLineSegments limit coordinates to.
    virtual int32_t getLineClipMin();
    virtual int32_t getLineClipMax();

    // Fills rect with the platform's dialog background on device's context.
    static void eraseThemeBackground(UPhysicalDrawDevice& device, const URect& rect);
    // Disposes of the shared text converter; the next text operation makes
    // a new one for the UI language of that moment.
    static void disposeTextConverter();

    const UPoint& getPosition() const { return position; }
    const UShadow* getShadow() const { return shadow; }
    UDrawStateCache* getStateCache() const { return stateCache; }
    UDrawDeviceOwner* getOwner() const { return owner; }

protected:
    void setContext(PlatformGraphicsContext* newContext) { context = newContext; }
    void setStateCache(UDrawStateCache* cache) { stateCache = cache; }
    void setOwner(UDrawDeviceOwner* newOwner) { owner = newOwner; }

private:
    // layout <- the converted text; false when there is nothing to draw or
    // measure.
    bool prepareText(const char* text);
    void applyShadow();
    void addRoundedRect(float x, float y, float width, float height, float rx, float ry);
    void addEllipse(const URect& rect);
    void addPolygon(const UPolygon& polygon, bool close);

    PlatformGraphicsContext* context = nullptr;  // not owned
    UDrawDeviceOwner* owner = nullptr;
    UPoint position;
    URect clip;
    UBrush brush;
    UPen pen;
    UFont font;
    UShadow* shadow = nullptr;              // owned copy
    uint64_t shadowSerial = 0;              // the copy's number, 0 without one
    UDrawStateCache* stateCache = nullptr;  // not owned
    bool fontChanged = true;
    UTextLayout* textLayout = nullptr;  // the font's, from its layout cache
};

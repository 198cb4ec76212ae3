#pragma once
// PlatformGraphicsContext: the 2-D drawing context of the drawing stand-in, a
// thin layer over a cairo context on a buffer of 32-bit premultiplied ARGB
// pixels. It offers the calls the toolkit's physical draw device makes, with
// the same meaning:
//
// - A new context's user space has its origin at the bottom-left corner of
//   the pixels and y growing upward; the device flips it itself.
// - The graphics state (transform, clip, fill and stroke colours, global
//   alpha, line width, dash, antialiasing, shadow) is saved and restored as
//   one; the current path is not part of it.
// - Fill and stroke colours are separate; both are weighted by the global
//   alpha. Fills use the non-zero winding rule.
// - drawImage puts the image's top row at the top (the larger y) of the
//   rectangle, scaled to it, with nearest-neighbour sampling.
// - While a shadow is set, every fill, stroke and image is drawn with a
//   blurred copy of its coverage, in the shadow colour, offset by (dx, dy)
//   in pixels with dy upward, below it.
//
// The operations are virtual so that tests can watch what a device sends.

#include <cstdint>
#include <vector>

class PlatformColor;
class PlatformImage;
struct _cairo;

class PlatformGraphicsContext
{
public:
    // A context drawing into pixels (rowBytes a multiple of 4, at least
    // width x 4); null for a bad layout. The pixels must outlive it.
    static PlatformGraphicsContext* create(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);
    virtual ~PlatformGraphicsContext();
    PlatformGraphicsContext(const PlatformGraphicsContext&) = delete;
    PlatformGraphicsContext& operator=(const PlatformGraphicsContext&) = delete;

    // Whether strokeLineSegments is offered. Devices draw the segments as
    // one path of moves and lines when it is not; tests switch it off to
    // reach that path. Process-wide; on by default.
    static bool hasStrokeLineSegments();
    static void setStrokeLineSegmentsAvailable(bool available);

    virtual void saveGState();
    // Nothing happens when no saved state is left.
    virtual void restoreGState();
    // Makes everything drawn so far visible in the pixels.
    virtual void synchronize();

    virtual void translate(float tx, float ty);
    virtual void scale(float sx, float sy);
    virtual void clipToRect(float x, float y, float width, float height);

    // Components 0..1.
    virtual void setFillColor(float red, float green, float blue, float alpha);
    virtual void setStrokeColor(float red, float green, float blue, float alpha);
    virtual void setAlpha(float alpha);
    virtual void setLineWidth(float width);
    virtual void setShouldAntialias(bool on);
    // count lengths (none: solid), starting phase into the pattern.
    virtual void setLineDash(float phase, const float* lengths, int32_t count);
    // color null: no shadow.
    virtual void setShadow(float dx, float dy, float blur, const PlatformColor* color);

    virtual void beginPath();
    virtual void moveTo(float x, float y);
    virtual void lineTo(float x, float y);
    virtual void addRect(float x, float y, float width, float height);
    // An arc of radius about (x, y) from startAngle to endAngle (radians),
    // counter-clockwise (towards larger angles) unless clockwise.
    virtual void addArc(float x, float y, float radius, float startAngle, float endAngle, bool clockwise);
    // A line towards the corner (x1, y1), then an arc of radius tangent to
    // both the line from the current point to the corner and the line from
    // the corner to (x2, y2).
    virtual void addArcToPoint(float x1, float y1, float x2, float y2, float radius);
    virtual void closePath();
    // Both consume the current path.
    virtual void fillPath();
    virtual void strokePath();
    // The rectangle alone; the current path is dropped.
    virtual void fillRect(float x, float y, float width, float height);
    // Makes the rectangle (within the clip) fully transparent: every pixel
    // 0, whatever the colour and alpha.
    virtual void clearRect(float x, float y, float width, float height);
    // count points (x, y pairs), stroked as count / 2 separate segments.
    virtual void strokeLineSegments(const float* points, int32_t count);
    virtual void drawImage(float x, float y, float width, float height, PlatformImage* image);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    // The cairo context underneath, for the text stand-in that draws pango
    // layouts in the current user space.
    _cairo* getCairo() const { return cairo; }

protected:
    // For subclasses (tests that watch a device): the layout must be valid
    // as create() checks it.
    PlatformGraphicsContext(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);

private:
    struct State
    {
        float fill[4] = {0, 0, 0, 1};
        float stroke[4] = {0, 0, 0, 1};
        float alpha = 1;
        bool shadowOn = false;
        float shadowDx = 0;
        float shadowDy = 0;
        float shadowBlur = 0;
        float shadowColor[4] = {0, 0, 0, 0};
    };
    template<typename Paint>
    void paintWithShadow(Paint paint);
    void drawShadowOf(void* groupPattern);

    _cairo* cairo;
    int32_t width;
    int32_t height;
    State state;
    std::vector<State> saved;
};

/*
 * Gives tests two views of drawing: the pixels that ended up in a bitmap, and the sequence of
 * context calls that put them there. The pixel helpers go through the bitmap's row pointers, and
 * the bounding-box scan is built on the single-pixel read. The spy context is constructed over a
 * bitmap's pixel memory, and its overrides log a call before handing the same arguments to the
 * base class. The log grows until it is cleared, so clear it between steps that are checked
 * separately.
 */
#pragma once
// Pixel reading and a watching context for the device and bitmap tests.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/bitmaps/udibitmap.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformpixels.h"

// The caller keeps x and y inside the bitmap; nothing is checked here.
inline uint32_t pixelAt(UDIBitmap& bitmap, int32_t x, int32_t y)
{
    return PlatformPixels::read(bitmap.getRow(y), x);
}

inline void setPixel(UDIBitmap& bitmap, int32_t x, int32_t y, uint32_t pixel)
{
    PlatformPixels::write(bitmap.getRow(y), x, pixel);
}

// The bounding box (left, top, right, bottom exclusive) and count of the
// pixels that are not 0; count 0 when none.
struct PaintedArea
{
    int32_t left = 0, top = 0, right = 0, bottom = 0, count = 0;
};

inline PaintedArea paintedArea(UDIBitmap& bitmap)
{
    // The box starts inverted so that the first painted pixel replaces all four edges. A single
    // pixel at (3, 5) gives left 3, top 5, right 4, bottom 6, count 1.
    PaintedArea area{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0};
    for (int32_t y = 0; y < bitmap.getHeight(); ++y)
        for (int32_t x = 0; x < bitmap.getWidth(); ++x)
            if (pixelAt(bitmap, x, y) != 0)
            {
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.right = std::max(area.right, x + 1);
                area.bottom = std::max(area.bottom, y + 1);
                ++area.count;
            }
    // A blank bitmap would otherwise return the inverted start values; it gets all zeros instead.
    return area.count ? area : PaintedArea{};
}

// Records every call a device sends (name and float arguments) and draws it
// too.
class SpyContext : public PlatformGraphicsContext
{
public:
    struct Call
    {
        std::string name;
        std::vector<float> args;
    };

    SpyContext(UDIBitmap& target)
        : PlatformGraphicsContext(target.getPixelMemory(), target.getWidth(), target.getHeight(), target.getRowBytes())
    {
    }

    std::vector<Call> calls;
    void clear() { calls.clear(); }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const Call& call : calls)
            n += call.name == name;
        return n;
    }
    // Returns the earliest match, or null when there is none. The pointer refers into calls, so
    // the next recorded call or clear() can invalidate it.
    const Call* first(const std::string& name) const
    {
        for (const Call& call : calls)
            if (call.name == name)
                return &call;
        return nullptr;
    }

    // The comma operator runs left to right, so the call is logged before the base acts on it.
    void saveGState() override { record("saveGState", {}), PlatformGraphicsContext::saveGState(); }
    void restoreGState() override { record("restoreGState", {}), PlatformGraphicsContext::restoreGState(); }
    void clipToRect(float x, float y, float w, float h) override
    {
        record("clipToRect", {x, y, w, h});
        PlatformGraphicsContext::clipToRect(x, y, w, h);
    }
    void setFillColor(float r, float g, float b, float a) override
    {
        record("setFillColor", {r, g, b, a});
        PlatformGraphicsContext::setFillColor(r, g, b, a);
    }
    void setStrokeColor(float r, float g, float b, float a) override
    {
        record("setStrokeColor", {r, g, b, a});
        PlatformGraphicsContext::setStrokeColor(r, g, b, a);
    }
    void setLineWidth(float w) override
    {
        record("setLineWidth", {w});
        PlatformGraphicsContext::setLineWidth(w);
    }
    void setShouldAntialias(bool on) override
    {
        // The flag is logged as 1 or 0.
        record("setShouldAntialias", {float(on)});
        PlatformGraphicsContext::setShouldAntialias(on);
    }
    void setLineDash(float phase, const float* lengths, int32_t count) override
    {
        // Phase comes first, then the lengths: phase 0 with lengths 3 and 1 is logged as {0, 3,
        // 1}.
        std::vector<float> args{phase};
        args.insert(args.end(), lengths, lengths + count);
        record("setLineDash", args);
        PlatformGraphicsContext::setLineDash(phase, lengths, count);
    }
    void moveTo(float x, float y) override
    {
        record("moveTo", {x, y});
        PlatformGraphicsContext::moveTo(x, y);
    }
    void lineTo(float x, float y) override
    {
        record("lineTo", {x, y});
        PlatformGraphicsContext::lineTo(x, y);
    }
    void strokePath() override
    {
        record("strokePath", {});
        PlatformGraphicsContext::strokePath();
    }
    void fillRect(float x, float y, float w, float h) override
    {
        record("fillRect", {x, y, w, h});
        PlatformGraphicsContext::fillRect(x, y, w, h);
    }
    void strokeLineSegments(const float* points, int32_t count) override
    {
        // count is in points, each an x and a y, so 2 points log 4 floats.
        record("strokeLineSegments", std::vector<float>(points, points + 2 * count));
        PlatformGraphicsContext::strokeLineSegments(points, count);
    }

private:
    void record(const char* name, std::vector<float> args) { calls.push_back({name, std::move(args)}); }
};

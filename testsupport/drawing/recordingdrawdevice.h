#pragma once
// RecordingDrawDevice: a draw device for tests that draws nothing and
// records every operation it receives: its name, its integer arguments in
// order and its text. It keeps the pen, brush, font, position and clip like a
// real device and answers text measures from fixed metrics: every character
// is charWidth pixels wide, and the font has the given ascent, descent and
// leading whatever its size.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"

class RecordingDrawDevice : public UDrawDevice
{
    CM_DECLARE_CLASS_COMMON(RecordingDrawDevice, UDrawDevice)
public:
    struct Metrics
    {
        int32_t ascent = 10;
        int32_t descent = 3;
        int32_t leading = 2;
        int32_t charWidth = 7;
    };

    struct Call
    {
        std::string name;
        std::vector<int32_t> arguments;
        std::string text;
        const void* object = nullptr;  // a bitmap, path or shadow argument
    };

    RecordingDrawDevice() = default;
    explicit RecordingDrawDevice(const Metrics& metrics) : metrics(metrics) {}
    RecordingDrawDevice(const RecordingDrawDevice& other) = default;
    CmObject* clone() const override { return new RecordingDrawDevice(*this); }

    const std::vector<Call>& getCalls() const { return calls; }
    // The calls of that name, in order.
    std::vector<Call> callsNamed(const char* name) const;
    void clearCalls() { calls.clear(); }
    const UPoint& getPosition() const { return position; }

    void lineTo(const UPoint& point) override;
    void moveTo(const UPoint& point) override;
    void move(const UPoint& delta) override;
    void drawLineSegments(int32_t* coordinates, int32_t count) override;
    void eraseRect(const URect& rect) override;
    void frameRect(const URect& rect) override;
    void fillRect(const URect& rect) override;
    void fillRoundRect(const URect& rect, int32_t radius) override;
    void clearRect(const URect& rect) override;
    void frameEllipse(const URect& rect) override;
    void fillEllipse(const URect& rect) override;
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolyline(const UPolygon& polygon) override;
    void setPen(const UPen& newPen) override;
    void setPenNamedColor(int32_t namedIndex) override;
    UPen& getPen() override { return pen; }
    void setBrush(const UBrush& newBrush) override;
    void setBrushNamedColor(int32_t namedIndex) override;
    UBrush& getBrush() override { return brush; }
    void setFont(const UFont& newFont) override;
    UFont& getFont() override { return font; }
    void drawText(const char* text, const UPoint& point) override;
    int32_t getTextWidth(const char* text) override;
    void getFontMetrics(UTextMetrics& textMetrics) override;
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode) override;
    void drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode) override;
    void scrollRect(const URect& rect, const UPoint& delta) override;
    void drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                         int32_t mode) override;
    void strokePath(CmObject* path, bool build) override;
    void fillPath(CmObject* path, bool build) override;
    void setShadow(const UShadow* shadow) override;
    void setClipRect(const URect& rect) override;
    void pathOperation(CmObject* path) override;
    void getClipRect(URect& rect) override;

private:
    void record(const char* name, std::vector<int32_t> arguments, const char* text = nullptr,
                const void* object = nullptr);
    static std::vector<int32_t> rectArguments(const URect& rect);
    static std::vector<int32_t> polygonArguments(const UPolygon& polygon);

    Metrics metrics;
    std::vector<Call> calls;
    UPen pen;
    UBrush brush;
    UFont font;
    UPoint position;
    URect clip{-32768, -32768, 32767, 32767};
};

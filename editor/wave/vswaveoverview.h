#pragma once
// VsWaveOverview: the strip of the wave-loop page that shows the whole
// sample file at once as a peak picture, with the zone's start and end
// offsets, both loop regions and the part of the file the waveform view
// shows (the window). The user drags the window, drags its edges, draws a
// new window with the mouse and zooms by moving above (out) or below (in)
// the strip while dragging the window; the wheel scrolls and zooms as on
// the waveform view. Every change goes to the page's "waveVisibleLeft" and
// "waveVisibleRight" values, which the overview follows.
//
// The peaks come from the source's peak reader (a read-only file of the
// page's own, never the stream the voices play from), computed once per
// source into two arrays of kPeakBytes bytes, one block of column-count
// bytes per channel; the column count is limited so that every channel's
// block fits. Drawing uses only those bytes.
//
// The picture is drawn into an off-screen buffer of the view's size and
// copied onto the screen; the buffer is drawn again only when what it shows
// has changed (the peaks, the size, the window, the offsets, the loops, the
// background), not when the view merely moves or is redrawn.
//
// GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "base/object/cmref.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crgbacolor.h"

class CDrawContext;
class COffscreenContext;
class IController;
class UValue;
class VsWaveSource;

class VsWaveOverview : public CControl
{
public:
    static constexpr int32_t kPeakBytes = 16384;
    static constexpr int32_t kZoomColumns = 8;
    static constexpr int32_t kSmallestZoomStep = 100;

    // Finds "waveVisibleLeft" and "waveVisibleRight" in the controller and
    // follows them.
    VsWaveOverview(const CRect& rect, IController* controller, CBitmap* background);
    ~VsWaveOverview() override;

    void update(CmObject* subject, int32_t message) override;
    // Copies the buffer onto the context, drawing it first when the picture
    // has changed.
    void drawWithContext(CDrawContext* context) override;
    // The same picture drawn straight onto the context, without the buffer.
    void drawUnbuffered(CDrawContext* context);
    // Point in the parent's coordinates.
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;
    // Point relative to the view: the cursor for what a press would do.
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point&) override { return true; }
    bool onMouseLeave(const FTypes::Point& where) override;

    // Not owned. A new source recomputes the peaks; without one the window
    // and the offsets become 0.
    virtual void setStream(VsWaveSource* source);
    VsWaveSource* getStream() const { return source; }
    // (Re)reads the peak picture from the source.
    void computePeaks();

    // Set by the page; each marks the view dirty. The zone's start and end
    // offsets:
    void setSampleRange(int32_t start, int32_t end);
    // 0 and 0: the loop is not shown.
    void setLoop(int32_t loop, int32_t start, int32_t end);
    // Largest span the zoom may produce; 0 or below: none.
    void setMaximumSpan(int32_t span);

    bool isValid() const { return valid; }
    int32_t getColumnCount() const { return columnCount; }
    double getFramesPerColumn() const { return framesPerColumn; }
    int32_t getWindowFirst() const { return windowFirst; }
    int32_t getWindowEnd() const { return windowEnd; }
    const uint8_t* getUpperPeaks() const { return upperPeaks.get(); }
    const uint8_t* getLowerPeaks() const { return lowerPeaks.get(); }
    // How often the buffer has been drawn.
    int32_t getBufferDrawCount() const { return bufferDraws; }

private:
    enum Zone
    {
        kOutside,
        kLeftEdge,
        kRightEdge,
        kInside
    };
    // The window's rectangle in the parent's coordinates (at least two
    // pixels wide when for the mouse).
    CRect windowRect(bool forMouse) const;
    // Everything the picture depends on: the buffer is drawn again when it
    // differs from the one it was drawn for.
    struct Picture
    {
        int32_t width = 0, height = 0;
        uint32_t peaks = 0;
        bool valid = false;
        int32_t windowFirst = 0, windowEnd = 0, sampleStart = 0, sampleEnd = 0;
        int32_t loopStarts[2] = {0, 0};
        int32_t loopEnds[2] = {0, 0};
        const CBitmap* background = nullptr;
        bool operator==(const Picture&) const = default;
    };
    Picture currentPicture() const;
    // The picture at the view's rectangle on the context; the peaks must
    // have been computed.
    void paint(CDrawContext* context);
    int32_t columnOf(int32_t frame) const;
    Zone zoneAt(const UPoint& point) const;
    void drawPeaks(CDrawContext* context, const CRect& window, bool hasWindow);
    // Sets the window edges on their values, left first: every edge, or
    // only those that differ from their value.
    void publishWindow(bool every);
    // The drag loop: while the left button is held, onMove(point, buttons)
    // runs whenever the pointer (parent coordinates) has moved from where
    // (across only, with acrossOnly), then one tracking round, which
    // redraws what is dirty.
    void track(CDrawContext* context, const UPoint& where, bool acrossOnly,
               const std::function<void(const UPoint&, int32_t)>& onMove);
    void drawNewWindow(CDrawContext* context, const UPoint& where, int32_t buttons);
    void dragEdge(CDrawContext* context, const UPoint& where, bool rightEdge);
    void moveAndZoom(CDrawContext* context, const UPoint& where);
    void setCursor(int32_t cursor);

    double framesPerColumn = 1.0;
    VsWaveSource* source = nullptr;
    std::unique_ptr<uint8_t[]> upperPeaks;
    std::unique_ptr<uint8_t[]> lowerPeaks;
    int32_t windowFirst = 0;
    int32_t windowEnd = 0;
    int32_t sampleStart = 0;
    int32_t sampleEnd = 0;
    int32_t columnCount = 0;
    int32_t peakChannels = 1;
    int32_t loopStarts[2] = {0, 0};
    int32_t loopEnds[2] = {0, 0};
    int32_t maximumSpan = -1;
    UValue* leftValue = nullptr;
    UValue* rightValue = nullptr;
    IController* controller;
    CRgbaColor backgroundColor{0, 0, 0, 255};
    CRgbaColor frameColor{0, 0, 255, 255};
    CRgbaColor innerFrameColor{153, 193, 255, 255};
    bool valid = false;
    // Counts the peak computations, so that new peaks redraw the buffer.
    uint32_t peakGeneration = 0;
    CmRef<COffscreenContext> buffer;
    Picture bufferPicture;
    int32_t bufferDraws = 0;
};

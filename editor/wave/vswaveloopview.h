#pragma once
// VsWaveLoopView: the waveform view of the wave-loop page. It draws the
// visible frames of the edit zone's sample, one band per channel (or the one
// channel shown), with the zone's start and end offsets and range start as
// labelled markers and the two loops of the active set as shaded bands with
// their crossfade zones. The mouse drags markers, loop edges, whole loops and
// crossfades, the wheel scrolls and zooms, and dragging past the edges
// scrolls.
//
// The view works through the page's named values: it reads them to know
// what to draw, and every edit is a set with notification, which the page
// turns into zone edits and constraints; each set is read back.
//
// Samples come from a VsWaveSource, a read-only reader of its own on the
// zone's file, never from the stream the disk-streaming thread plays from.
// Six channel buffers of kBufferFrames floats are allocated once per source
// and reused; a scroll by less than the visible span reads only the newly
// exposed frames. A short or failed read leaves silence, never stale data.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "base/object/cmref.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/crgbacolor.h"

class AFileStream;
class AudioFile;
class CDrawContext;
class IController;
class UValue;

// Sample facts and channel reads of one sample file.
class VsWaveSource
{
public:
    virtual ~VsWaveSource() = default;
    virtual int32_t getChannelCount() const = 0;
    virtual int64_t getFrameCount() const = 0;
    virtual float getSampleRate() const = 0;
    virtual int32_t getBitsPerSample() const = 0;
    virtual int32_t getBytesPerFrame() const = 0;
    virtual bool seek(int64_t frame) = 0;
    // Up to frames samples of one channel; the count read, or below 0.
    virtual int64_t readChannel(int64_t frames, float* buffer, int32_t channel) = 0;
    // The peak picture of the whole file in columns columns: for each
    // channel in turn, columns bytes into each array, the magnitude of each
    // column's negative peak into lower and its positive peak into upper
    // (0..255). The arrays hold columns x channel count bytes. False when
    // the source has none.
    virtual bool readPeaks(uint8_t*, uint8_t*, int32_t) { return false; }
};

// A VsWaveSource on a sample file of its own, opened read-only.
class VsWaveFileSource : public VsWaveSource
{
public:
    // Null when the file cannot be opened as a sample file.
    static std::unique_ptr<VsWaveFileSource> open(const char* path);
    ~VsWaveFileSource() override;

    int32_t getChannelCount() const override;
    int64_t getFrameCount() const override;
    float getSampleRate() const override;
    int32_t getBitsPerSample() const override;
    int32_t getBytesPerFrame() const override;
    bool seek(int64_t frame) override;
    int64_t readChannel(int64_t frames, float* buffer, int32_t channel) override;
    // The file's own peak reader (its peak image beside the file when one
    // is current, else computed and cached there).
    bool readPeaks(uint8_t* lower, uint8_t* upper, int32_t columns) override;

private:
    explicit VsWaveFileSource(CmRef<AudioFile> file);
    CmRef<AudioFile> file;
};

// A VsWaveSource on a zone's open sample stream, for a file that cannot be
// opened again (moved, or no file handle left): every read seeks and reads
// under the stream's file lock (AFileStream::readChannelAt), beside the
// streamer thread's refills. Holds a reference on the stream.
class VsWaveStreamSource : public VsWaveSource
{
public:
    explicit VsWaveStreamSource(AFileStream* stream);
    ~VsWaveStreamSource() override;
    VsWaveStreamSource(const VsWaveStreamSource&) = delete;
    VsWaveStreamSource& operator=(const VsWaveStreamSource&) = delete;

    int32_t getChannelCount() const override;
    int64_t getFrameCount() const override;
    float getSampleRate() const override;
    int32_t getBitsPerSample() const override;
    int32_t getBytesPerFrame() const override;
    bool seek(int64_t frame) override;
    int64_t readChannel(int64_t frames, float* buffer, int32_t channel) override;
    // Computed from the stream block by block; no peak image is kept.
    bool readPeaks(uint8_t* lower, uint8_t* upper, int32_t columns) override;

private:
    AFileStream* stream;
    int64_t position = 0;
};

class VsWaveLoopView : public CControl
{
public:
    static constexpr int32_t kBufferFrames = 524288;
    static constexpr int32_t kMaxChannels = 6;
    static constexpr int32_t kMarkerStart = 0;
    static constexpr int32_t kMarkerEnd = 1;
    static constexpr int32_t kMarkerRange = 2;
    static constexpr int32_t kMaxCrossfade = 32767;

    // Finds the eleven values by name in the controller and follows them.
    VsWaveLoopView(const CRect& rect, IController* controller, CBitmap* background);
    ~VsWaveLoopView() override;

    void update(CmObject* subject, int32_t message) override;
    void drawWithContext(CDrawContext* context) override;
    void handleMouseDown(CDrawContext* context, UPoint& where) override;
    bool handleWheel(CDrawContext* context, const UPoint& where, float distance) override;
    bool onAttachedTo(CView* parent) override;
    bool onRemovedFrom(CView* parent) override;
    // Hovering sets the cursor (where relative to the view); leaving sets
    // the arrow.
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point&) override { return true; }
    bool onMouseLeave(const FTypes::Point& where) override;
    bool getTooltip(FTypes::String& out, const FTypes::Point& where) override;
    bool hasTooltip() override { return true; }
    // Point relative to the view: sets the cursor for what a press would do.
    void hover(const UPoint& point, int32_t modifierFlags);
    // "%.2fs - %s\n%s - %d Hz - %d bits", or "No Sample".
    std::string tooltipText() const;

    // Not owned; the buffers follow the source's channel count. Null: none.
    virtual void setSource(VsWaveSource* source);
    VsWaveSource* getSource() const { return source; }
    virtual void setSelectedLoop(int32_t loop) { selectedLoop = loop == 1 ? 1 : 0; }
    void showChannel(int32_t channel);
    void setSnap(bool on) { snap = on; }
    void setVerticalGain(float gain);

    // The first frame after a crossing (after) or the last one before it.
    int32_t snapToZeroCrossing(int32_t frame, bool after) const;
    void fillBuffers(int32_t first, int32_t end);
    // The marker's box; false when not visible. With a context it draws.
    bool markerRect(int32_t frame, CRect& box, CDrawContext* context, int32_t kind);

    double getFramesPerPixel() const { return framesPerPixel; }
    int32_t getFirstVisible() const { return firstVisible; }
    int32_t getEndVisible() const { return endVisible; }
    const float* getBuffer(int32_t channel) const { return buffers[channel].get(); }
    int32_t getShownChannel() const { return shownChannel; }
    int32_t getCacheLength() const { return cacheLength; }

private:
    enum Bound
    {
        kVisibleLeft,
        kVisibleRight,
        kStartOffset,
        kEndOffset,
        kRangeStart,
        kStartLoop1,
        kEndLoop1,
        kFadeLoop1,
        kStartLoop2,
        kEndLoop2,
        kFadeLoop2,
        kBoundCount
    };
    int32_t& loopStart(int32_t loop) { return loops[loop][0]; }
    int32_t& loopEnd(int32_t loop) { return loops[loop][1]; }
    int32_t& loopFade(int32_t loop) { return loops[loop][2]; }
    UValue* loopValue(int32_t loop, int32_t which) const { return bound[kStartLoop1 + loop * 3 + which]; }
    bool hasData() const { return source && buffers[0]; }
    int32_t bandCount() const;
    int32_t xOf(int32_t frame) const;
    void setBound(int32_t which, int32_t value);
    int32_t readBound(int32_t which, int32_t fallback) const;
    // Takes up what the bound values hold now where it differs from what
    // the view last heard of them.
    void readBoundValues();
    void readChannelInto(int32_t channel, float* buffer, int32_t at, int32_t frame, int32_t count);
    void drawChannelAxes(CDrawContext* context, int32_t channels);
    void drawLoops(CDrawContext* context);
    // The selected loop's grab zone (0 at its start, 1 at its end) in
    // parent coordinates: the lower half of its first or last quarter;
    // false when the zone does not show.
    bool grabZone(int32_t which, CRect& zone) const;
    // A marker's box as it is filled: one pixel wider, not past right - 1.
    CRect filledMarkerBox(const CRect& box) const;
    void drawWaveform(CDrawContext* context, int32_t channels);
    void autoScroll(UPoint& point);
    // The kind of marker whose box holds the point (parent coordinates), or -1.
    int32_t markerAt(const UPoint& point);
    void dragMarker(CDrawContext* context, int32_t kind);
    void setCursor(int32_t cursor);

    double framesPerPixel = 1.0;
    CRect scrollMarks;
    VsWaveSource* source = nullptr;
    std::unique_ptr<float[]> buffers[kMaxChannels];
    float verticalGain = 1.0f;
    int32_t firstVisible = 0;
    int32_t endVisible = 0;
    int32_t startOffset = 0;
    int32_t endOffset = 0;
    int32_t rangePosition = 0;
    int32_t loops[2][3] = {{0, -1, 0}, {0, -1, 0}};
    int32_t shownChannel = -1;
    int32_t selectedLoop = 0;
    UValue* bound[kBoundCount] = {};
    // What each bound value held when the view last took it up.
    int32_t seen[kBoundCount] = {};
    IController* controller;
    CRgbaColor colors[6];
    bool snap = true;
    int32_t cacheLength = 0;
    int32_t cacheFirst = 0;
    int32_t cacheEnd = 0;
};

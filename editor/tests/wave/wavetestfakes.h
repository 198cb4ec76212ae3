/*
 * Stands in for the sample data, the value page and the drawing target, so that a view can be
 * driven without a file or a window. Samples come from a function of channel and frame, and a read
 * position shared by all channels links seek to readChannel. The page registers itself as the
 * listener of its values, so a change made through a value comes back to update and is logged
 * there.
 */
#pragma once
// What the wave-loop page's view tests share: an in-memory sample source,
// the page's named values as the views see them, and a drawing context over
// a recording device.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "base/object/cmref.h"
#include "editor/wave/vswaveloopview.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/values/uvalue.h"
#include "plugin/adapters/cdrawcontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"

// An in-memory sample source that counts what is read. Its peaks are the
// extremes of its samples over each column, scaled to 0..255.
class WaveLoopFakeSource : public VsWaveSource
{
public:
    WaveLoopFakeSource(int32_t channels, int64_t frames, std::function<float(int32_t, int64_t)> sample)
        : channels(channels), frames(frames), sample(std::move(sample))
    {
    }
    int32_t getChannelCount() const override { return channels; }
    int64_t getFrameCount() const override { return frames; }
    float getSampleRate() const override { return 44100.0f; }
    int32_t getBitsPerSample() const override { return 16; }
    int32_t getBytesPerFrame() const override { return 2 * channels; }
    // Accepts any frame and always succeeds; the range is not checked here.
    bool seek(int64_t frame) override
    {
        position = frame;
        return true;
    }
    // The request is logged before failReads is tested, so failed reads show up in reads too, and
    // they leave the position alone. A successful read moves the position for every channel:
    // reading the same frames of a second channel needs another seek first. Nothing stops at the
    // frame count, so sample must cope with frames past the end.
    int64_t readChannel(int64_t count, float* buffer, int32_t channel) override
    {
        reads.push_back({channel, position, count});
        if (failReads)
            return -1;
        for (int64_t i = 0; i < count; i++)
            buffer[i] = sample(channel, position + i);
        position += count;
        return count;
    }
    bool readPeaks(uint8_t* lower, uint8_t* upper, int32_t columns) override
    {
        peakRequests.push_back(columns);
        if (failReads || columns <= 0)
            return false;
        // At least one frame per column: 4 frames over 10 columns give a step of 1, and columns 4
        // to 9 find no frames and stay 0.
        const int64_t step = std::max<int64_t>(1, frames / columns);
        for (int32_t c = 0; c < channels; c++)
            for (int32_t k = 0; k < columns; k++)
            {
                // Starting at zero keeps each side to its own sign: a column whose samples are all
                // positive has a lower peak of 0.
                float low = 0.0f, high = 0.0f;
                for (int64_t f = k * step; f < std::min(frames, (k + 1) * step); f++)
                {
                    low = std::min(low, sample(c, f));
                    high = std::max(high, sample(c, f));
                }
                // Channels follow one another, each with its full run of columns, so both buffers
                // need channels * columns bytes. The cast truncates: a low of -0.5 gives 127.
                lower[c * columns + k] = uint8_t(std::clamp(-low, 0.0f, 1.0f) * 255.0f);
                upper[c * columns + k] = uint8_t(std::clamp(high, 0.0f, 1.0f) * 255.0f);
            }
        return true;
    }
    struct Read
    {
        int32_t channel;
        int64_t first, count;
        bool operator==(const Read&) const = default;
    };
    std::vector<Read> reads;
    std::vector<int32_t> peakRequests;
    bool failReads = false;

private:
    int32_t channels;
    int64_t frames;
    std::function<float(int32_t, int64_t)> sample;
    int64_t position = 0;
};

inline std::ostream& operator<<(std::ostream& out, const WaveLoopFakeSource::Read& r)
{
    return out << "ch" << r.channel << "@" << r.first << "+" << r.count;
}

// The wave-loop page as far as the views see it: its named values, which
// notify at once, and a log of the edits that reach the page (value tags,
// in order).
class WaveLoopFakePage : public CmObject
{
public:
    static constexpr int32_t kVisibleLeftTag = 1;
    static constexpr int32_t kVisibleRightTag = 2;
    static constexpr int32_t kContextMenuTag = 12;

    WaveLoopFakePage()
    {
        const char* names[] = {"waveVisibleLeft", "waveVisibleRight", "startOffset", "endOffset",
                               "rangeStart",      "startLoop1",       "endLoop1",    "fadeLoop1",
                               "startLoop2",      "endLoop2",         "fadeLoop2",   "openContextMenu"};
        // Tags count up from 1 in the order of names, so openContextMenu, the twelfth, matches
        // kContextMenuTag. Reordering the list breaks the constants.
        int32_t tag = 1;
        for (const char* name : names)
            values.addIntValue(-1, 100000000, this, tag++, name)->setSyncNotify(true);
    }
    void update(CmObject* subject, int32_t message) override
    {
        if (auto* value = dynamic_cast<UValue*>(subject); value && message == UValue::kChanged)
            edits.push_back(value->getTag());
    }
    // set and get use the result unchecked, so their name must be one of those registered in the
    // constructor.
    UValue* value(const char* name) { return values.getValue(name); }
    void set(const char* name, int32_t v) { value(name)->setValue(v); }
    int32_t get(const char* name) { return value(name)->getValue(); }

    UValueContainer values;
    std::vector<int32_t> edits;
};

class WaveLoopRecordingContext : public CDrawContext
{
public:
    explicit WaveLoopRecordingContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};

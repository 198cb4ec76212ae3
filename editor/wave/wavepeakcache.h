#pragma once
// WavePeakCache: a coarse picture of one channel of a sample file, so that
// the sound page's envelope editor can draw the selected zone's waveform
// behind its envelope lines without reading the file on every redraw.
//
// Each point keeps two bytes 0..255: the peak above and the peak below the
// centre line of framesPerPoint frames. However long the file, a cache
// holds at most kMaxPoints points per array: a longer file gets more frames
// per point instead. The cache reads the file through a read-only AudioFile
// of its own (the file's peak reader, which may keep its ".peak" file
// beside the sample), never through a zone's streaming stream.
//
// Main thread only.

#include <cstdint>

class AudioFile;
class CDrawContext;
class VstPath;
class CRect;

class WavePeakCache
{
public:
    static constexpr int32_t kMaxPoints = 16383;
    static constexpr int32_t kDefaultFramesPerPoint = 16;
    static constexpr float kDefaultSampleRate = 44100.0f;
    // Segments collected before one draw call.
    static constexpr int32_t kSegmentBatch = 512;

    // One of the two peak readers, for averagePeak.
    using Accessor = uint8_t (WavePeakCache::*)(int32_t) const;

    WavePeakCache() = default;
    ~WavePeakCache();
    WavePeakCache(const WavePeakCache&) = delete;
    WavePeakCache& operator=(const WavePeakCache&) = delete;

    // Frees both arrays; not valid. Frames per point and rate stay.
    void clear();
    // Opens path read-only and fills from it; false when the file does not
    // open or the fill fails.
    bool loadFromPath(const VstPath& path, int32_t channel, int32_t framesPerPoint);
    // Fills from an open file: frame count / framesPerPoint points, at most
    // kMaxPoints (with framesPerPoint then grown to fit). Answers the peak
    // reader's success, which becomes the valid flag.
    bool loadFromAudioFile(AudioFile& file, int32_t channel, int32_t framesPerPoint);

    // The stored peak at index; 0 outside the points.
    uint8_t upperPeak(int32_t index) const;
    uint8_t lowerPeak(int32_t index) const;
    // The window rounded to w points: below 2 the byte at start / 255
    // (start held to the last point), else the bytes from start to
    // min(start + w, count - 1) each / 255, summed and divided by w. So a
    // column can pass 1.0 slightly: w + 1 bytes are summed.
    float averagePeak(int32_t start, double window, Accessor accessor) const;

    // Only when valid: a dashed centre line across rect, then one vertical
    // segment per pixel column from the upper to the lower peak of the
    // column's points, in the context's current frame colour. startOffset
    // is the pixel the rectangle's left edge stands for; framesPerPixel the
    // horizontal scale. Columns past the last point are left empty.
    void draw(CDrawContext* context, const CRect& rect, int32_t startOffset, double framesPerPixel) const;

    int32_t getPointCount() const { return pointCount; }
    int32_t getFramesPerPoint() const { return framesPerPoint; }
    float getSampleRate() const { return sampleRate; }
    bool isValid() const { return valid; }
    const uint8_t* getUpperPeaks() const { return upperPeaks; }
    const uint8_t* getLowerPeaks() const { return lowerPeaks; }

private:
    // 0 bytes frees the array (null); otherwise it is reallocated to bytes
    // and zero-filled. A failed allocation leaves it null.
    static void resizeArray(uint8_t*& array, int32_t bytes);

    uint8_t* upperPeaks = nullptr;
    uint8_t* lowerPeaks = nullptr;
    int32_t pointCount = 0;
    int32_t framesPerPoint = kDefaultFramesPerPoint;
    float sampleRate = kDefaultSampleRate;
    bool valid = false;
};

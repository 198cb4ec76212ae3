#pragma once
// AudioFile: one AIFF, AIFC or WAVE sample file. It recognises the format
// (by the name's extension, then by trying the readers), keeps the header
// values and the instrument data the file declares, and hands out sample
// data as raw bytes or as interleaved 32-bit floats. It also computes a
// compact waveform overview, cached as "Images/<name>.peak" beside the file.
//
// Sample files are outside input: the readers check every count, size and
// offset against what the file holds, so a truncated or malformed file is
// rejected or plays the whole frames it has; no read goes past a buffer.
// Frame counts and positions are 64-bit. Nothing here runs on the audio
// thread.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"
#include "plugin/streams/vstpath.h"

class AudioFileHandler;

struct AudioLoop
{
    int32_t mode = 0;  // 0 off, 1 forward, 2 forward-backward
    int32_t start = 0;
    int32_t end = 0;  // exclusive: the first frame after the loop
};

struct AudioInstrumentData
{
    uint8_t rootKey = 36;
    int8_t fineTune = 0;  // cents
    uint8_t lowKey = 36;
    uint8_t highKey = 36;
    uint8_t lowVelocity = 0;
    uint8_t highVelocity = 127;
    int16_t gain = 0;
    AudioLoop loop1;
    AudioLoop loop2;
    uint8_t hasInstrumentData = 0;  // a reader found instrument or sampler data
    uint8_t writeLoops = 0;         // the writers store the active loops

    void reset() { *this = AudioInstrumentData(); }
    // Pulls every loop point at or beyond frameCount back to the last frame
    // and a negative one up to 0.
    void clampLoops(int64_t frameCount);
};

class AudioFile : public VstPlugObject
{
public:
    enum Format : int32_t
    {
        kFormatAiff = 0,
        kFormatWave = 2,
        kFormatAiffSlices = 4,
        kFormatUnknown = 7,
    };
    enum SampleType : int32_t
    {
        kUnsigned8 = 0,
        kSignedInteger = 1,
        kFloat = 2,
    };
    static constexpr int32_t kOverviewBlockFrames = 8192;
    static constexpr int32_t kPeakVersion = 100;
    static constexpr int32_t kPeakHeaderSize = 64;
    static constexpr int32_t kPeakMaxChannels = 11;
    static constexpr int32_t kPeakMaxTotalPoints = 16384;

    // Copies the path and detects the format; the format code tells the
    // outcome.
    explicit AudioFile(const VstPath& path);
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    // Closes the file (finishing a written header) and destroys the handler.
    ~AudioFile() override;

    virtual bool open(int32_t mode);
    virtual bool create();
    virtual bool close();
    // Whole frames read, the stream's answer when nothing came, -1 when the
    // file is not open.
    virtual int64_t readBytes(int64_t byteCount, void* buffer);
    // As readBytes for frames; 2- and 4-byte samples come in host order.
    virtual int64_t readRawFrames(int64_t frames, void* buffer);
    // Frames written, -1 unless the file was created.
    virtual int64_t writeFrames(int64_t frames, const void* buffer);
    virtual int64_t seekFrame(int64_t frame);
    virtual int64_t tell();
    // Interleaved floats into buffer (frames x channels entries).
    virtual int64_t readFloatFrames(int64_t frames, float* buffer);
    // One channel's floats into buffer (frames entries).
    virtual int64_t readChannelFrames(int64_t frames, float* buffer, int32_t channel);

    int32_t getFormat() const { return format; }
    int32_t getEncoding() const { return encoding; }
    int32_t getSampleType() const;
    void setSampleType(int32_t type) { sampleType = type; }
    int64_t getDataOffset() const;
    void setDataOffset(int64_t offset) { dataOffset = offset; }
    int16_t getBytesPerFrame() const;
    void setBytesPerFrame(int16_t bytes) { bytesPerFrame = bytes; }
    int16_t isBigEndian() const;
    void setBigEndian(int16_t flag) { bigEndian = flag; }
    void setEncoding(int32_t value) { encoding = value; }
    int16_t getChannelCount() const;
    void setChannelCount(int16_t count) { channelCount = count; }
    float getSampleRate() const;
    void setSampleRate(float rate) { sampleRate = rate; }
    int64_t getFrameCount() const;
    void setFrameCount(int64_t count) { frameCount = count; }
    int16_t getBitsPerSample() const;
    void setBitsPerSample(int16_t bits) { bitsPerSample = bits; }
    const VstPath& getPath() const { return path; }
    AudioFileHandler* getHandler() const { return handler; }
    void setHandler(AudioFileHandler* replacement);
    AudioInstrumentData* getInstrumentData() { return &instrument; }
    bool isOpen() const { return openFlag != 0; }

    // The waveform overview: per point the magnitude of the minimum in
    // outMin and the maximum in outMax, each scaled to 0..255. A negative
    // channel fills points bytes per channel, channel after channel.
    virtual bool computeOverview(uint8_t* outMin, uint8_t* outMax, int32_t points, int32_t channel);
    // Gathers the peak picture point after point, step samples a point:
    // the magnitude of each run's minimum (negative) and maximum (positive)
    // sample as 0..255.
    struct PeakRun
    {
        int64_t step = 1;
        int64_t inRun = 0;
        float maximum = -1.0f;
        float minimum = 1.0f;
        // Takes one sample; true when it ended a point, whose bytes are then
        // in lower and upper.
        bool add(float value, uint8_t& lower, uint8_t& upper);
    };
    // Finds the reader that accepts the file; false when none does.
    virtual bool detectFormat();

    // The 80-bit IEEE extended float of AIFF sample rates, big-endian.
    static double readExtended80(const uint8_t* bytes);
    static void writeExtended80(double value, uint8_t* bytes);

private:
    bool tryReader(AudioFileHandler* candidate);
    int32_t bytesPerSample() const;
    // frames, less those beyond the end of the sample data.
    int64_t framesLeft(int64_t frames);
    // Points of one channel (-1: the channels' average) with step frames
    // each, read from frame 0.
    bool computeDirect(uint8_t* outMin, uint8_t* outMax, int32_t points, int64_t step, int32_t channel);
    bool computeAllDirect(uint8_t* outMin, uint8_t* outMax, int32_t points, int64_t step, int32_t channel);
    bool readPeakCache(const VstPath& cache, uint8_t* outMin, uint8_t* outMax, int32_t points, int32_t channel);
    bool writePeakCache(const VstPath& cache, uint8_t* outMin, uint8_t* outMax, int32_t points, int32_t channel,
                        bool* failed);

    VstPath path;
    AudioInstrumentData instrument;
    int32_t format = kFormatUnknown;
    int64_t frameCount = 0;
    int64_t dataOffset = 0;
    int16_t bigEndian = 0;
    float sampleRate = 44100.0f;
    int16_t bitsPerSample = 16;
    int16_t bytesPerFrame = 2;
    int32_t sampleType = kSignedInteger;
    int32_t encoding = 0;
    int16_t channelCount = 1;
    uint8_t openFlag = 0;
    uint8_t writtenFlag = 0;
    AudioFileHandler* handler = nullptr;
};

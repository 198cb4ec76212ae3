#pragma once
// WaveWriter: writes rendered audio as a WAVE file, through an OutputFile
// (outputfile.h: the safe save for a new or regular file, which keeps an
// existing one byte-identical until every byte is written and keeps its
// permissions; a symbolic link's target written; a device or FIFO written
// straight through; a missing folder an error).
//
// Samples arrive as non-interleaved floats, one block at a time; PCM is
// rounded to the nearest step and clipped to the format's range. The
// conversion buffer is made by begin, so writing a block allocates nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/host/outputfile.h"

enum class WaveSampleFormat
{
    kPcm16,
    kPcm24,
    kFloat32,
};

class WaveWriter
{
public:
    WaveWriter();
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // Starts the file at path (absolute) for frames frames of channels
    // channels; blocks of at most maxBlockFrames follow. False with error set
    // when the file cannot be started or would pass the 4 GB a WAVE file can
    // hold. A FIFO blocks here until a reader opens it.
    bool begin(const char* path, WaveSampleFormat format, uint32_t rate, uint16_t channels, uint64_t frames,
               uint32_t maxBlockFrames, std::string& error);
    // As begin, on a descriptor its owner keeps open (standard output for
    // "-"): written straight through, like a FIFO; commit and abort close
    // only the writer's own duplicate of it.
    bool beginOnDescriptor(int descriptor, WaveSampleFormat format, uint32_t rate, uint16_t channels, uint64_t frames,
                           uint32_t maxBlockFrames, std::string& error);
    // Appends frames frames (at most maxBlockFrames) from one buffer per
    // channel; false when the write failed (failure() says why).
    bool write(const float* const* channels, uint32_t frames);
    // "cannot write the output file", with the system's reason when known.
    std::string failure() const;
    // Puts the file in place; false with error set when any write, the
    // flush or the rename failed or fewer frames than announced were written.
    bool commit(std::string& error);
    void abort();

    static uint32_t bytesPerSample(WaveSampleFormat format);
    static constexpr size_t kOutputChunkBytes = OutputFile::kChunkBytes;

    // The samples written so far that an integer format clipped (a float
    // file clips none), and the largest sample size seen (1.0 full scale).
    uint64_t getClippedCount() const { return clipped; }
    float getPeak() const { return peak; }

private:
    // begin on path, or on the descriptor given when it is 0 or more.
    bool start(const char* path, int given, WaveSampleFormat format, uint32_t rate, uint16_t channels, uint64_t frames,
               uint32_t maxBlockFrames, std::string& error);

    OutputFile output;
    WaveSampleFormat format = WaveSampleFormat::kPcm24;
    uint16_t channelCount = 0;
    uint32_t maxBlock = 0;
    uint64_t framesAnnounced = 0;
    uint64_t framesWritten = 0;
    bool failed = false;
    uint64_t clipped = 0;
    float peak = 0.0f;
    std::vector<uint8_t> bytes;
};

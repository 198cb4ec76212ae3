#pragma once
// WaveWriter: writes rendered audio as a WAVE file, as command-line audio
// tools do:
// - a new file or an existing regular file goes through the safe save: the
//   file is built beside the target and replaces it only when every byte is
//   written (commit); abort, a failed write or the writer going away leave
//   an existing file byte-identical and no new one. The new file keeps the
//   old one's permissions; a file the user may not write, and one without
//   any write permission even for the superuser, is refused;
// - a symbolic link is followed: its target is written, the link stays;
// - any other existing item that is no folder (a device, a FIFO) is opened
//   and written straight through; a failed write is an error naming the
//   system's reason.
// A missing folder is an error that names it; no folder is created.
//
// Samples arrive as non-interleaved floats, one block at a time; PCM is
// rounded to the nearest step and clipped to the format's range. The
// conversion buffer is made by begin, so writing a block allocates nothing.
// A file built by the safe save takes the bytes in chunks of
// kOutputChunkBytes (one system call each, not one per few kilobytes); a
// device or FIFO takes each block as it comes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/filesystem/fsafesave.h"

class FStream;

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
    static constexpr size_t kOutputChunkBytes = 256 * 1024;

    // The samples written so far that an integer format clipped (a float
    // file clips none), and the largest sample size seen (1.0 full scale).
    uint64_t getClippedCount() const { return clipped; }
    float getPeak() const { return peak; }

private:
    // Opens the sink for the resolved target; false with error set.
    bool open(const std::string& target, std::string& error);
    // Writes count bytes to the sink (to the file through the chunk);
    // false (the reason kept) when not all were written.
    bool put(const uint8_t* data, size_t count);
    // Writes the chunk's bytes to the file stream; false (the reason kept)
    // when not all were written.
    bool putChunk();
    // True when the stream recorded a failure; its system error number is
    // kept as the reason when none is yet.
    bool recordStreamError();

    FSafeSave save;
    FStream* stream = nullptr;
    // The item written straight through (a device or a FIFO), else -1.
    int descriptor = -1;
    // The descriptor beginOnDescriptor was given, while it starts.
    int givenDescriptor = -1;
    // The replaced file's permissions, given back after the rename; -1 for
    // a new file.
    int keptMode = -1;
    std::string targetPath;
    int writeError = 0;
    WaveSampleFormat format = WaveSampleFormat::kPcm24;
    uint16_t channelCount = 0;
    uint32_t maxBlock = 0;
    uint64_t framesAnnounced = 0;
    uint64_t framesWritten = 0;
    bool failed = false;
    uint64_t clipped = 0;
    float peak = 0.0f;
    std::vector<uint8_t> bytes;
    // The bytes for the file stream not yet written to it: the first
    // chunkUsed of kOutputChunkBytes.
    std::vector<uint8_t> chunk;
    size_t chunkUsed = 0;
};

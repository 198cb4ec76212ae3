#pragma once
// AIFFFileHandler: reads and writes AIFF and AIFC sample files (big-endian
// chunks in a FORM). Besides the sample format it takes the instrument data
// with its two loops from the INST and MARK chunks and the slice list of an
// "APPL" "REX " chunk; an "APPL" "Cvst" chunk marks 32-bit data as float.

#include <cstdint>
#include <vector>

#include "engine/samples/audiofilehandler.h"

struct AudioSlice
{
    int32_t start = 0;   // frame
    int32_t length = 0;  // frames
    int32_t extra = 0;   // carried unchanged
};

struct AudioSliceInfo
{
    double tempo = 120.0;
    std::vector<AudioSlice> slices;  // in file order
    uint8_t hasSlices = 0;
};

class AIFFFileHandler : public AudioFileHandler
{
public:
    // Bytes of the "REX " body before its slice records: signature, magic,
    // version, 4 reserved bytes, count, tempo and 1000 reserved bytes.
    static constexpr int64_t kSliceHeaderSize = 4 + 4 + 2 + 4 + 2 + 4 + 1000;
    static constexpr uint32_t kSliceMagic = 0xD1D1D1DAU;

    explicit AIFFFileHandler(AudioFile* owner);

    // True when a FORM, a COMM and an SSND chunk were accepted.
    bool readHeader() override;
    bool writeHeader() override;
    // Rewrites sizes, COMM values and loop data of a written file.
    bool finishHeader() override;
    AudioSliceInfo* getSliceInfo() { return &sliceInfo; }

private:
    // Seeks to position and reads a chunk's id and size; false at the end of
    // the file or for a negative size.
    bool readChunkHead(int64_t position, uint32_t* code, int32_t* size);
    void readMarkers(int64_t position, int64_t chunkEnd, int16_t sustainIds[2], int16_t releaseIds[2]);
    void readSlices(int64_t chunkSize);

    AudioSliceInfo sliceInfo;
};

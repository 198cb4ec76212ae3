#pragma once
// WaveFileHandler: reads and writes RIFF WAVE sample files (little-endian
// chunks in a RIFF form). The "fmt " chunk gives the sample format (PCM or
// IEEE float, plain or in the extensible form, whose sub-format names one of
// the two), "data" the samples, "smpl" and "inst" the instrument data with
// up to two loops.

#include <cstdint>

#include "engine/samples/audiofilehandler.h"

class WaveFileHandler : public AudioFileHandler
{
public:
    static constexpr int32_t kMaxChannels = 6;
    static constexpr uint16_t kTagFromBlockAlign = 0;
    static constexpr uint16_t kTagPcm = 1;
    static constexpr uint16_t kTagFloat = 3;
    static constexpr uint16_t kTagExtensible = 0xFFFE;

    explicit WaveFileHandler(AudioFile* owner);

    // True when a RIFF/WAVE form, an accepted "fmt " and a "data" chunk were
    // found.
    bool readHeader() override;
    bool writeHeader() override;
    // Rewrites the "fmt " values and the "data" and RIFF sizes.
    bool finishHeader() override;

private:
    bool readFormat(int64_t chunkSize, int16_t* blockAlign);
    // The plain tag (PCM or float) that an extensible "fmt " chunk's
    // sub-format stands for, read after its bits; kTagExtensible for another
    // sub-format or a chunk too short to hold one.
    uint16_t extensibleEncoding(int64_t chunkSize);
    void readSampler(int64_t chunkSize, bool instSeen);
    void readInstrument();
    uint16_t formatTag() const;
};

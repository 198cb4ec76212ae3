#pragma once
// BankGlobalChunk: the fixed fields of the global-settings chunk 'VxGl' of a
// bank, field by field as they lie in a version 4113+ chunk (offsets from
// the tag). The whole chunk always takes kChunkSize bytes: the fixed fields,
// then the optional file-path block ('Vxrp', n, n bytes with the NUL), the
// global effect rack's state and padding, so that a reader can seek over it.
// Values are big-endian on disk and moved one by one through the typed
// stream operations.
//
// Per-channel arrays hold 16 entries; only entry 0 (channel 0) is read,
// entries 1..15 are written as fixed values. Older layouts:
// - versions 4105..4112: after the fade time come 496 reserved bytes and an
//   optional comment block ('VxCm', n, n bytes); no channel record, no
//   output counts, no bank name; channel volume and pan read as 1.0 and 0.5;
// - versions 4113..4117: no bank name, 220 reserved bytes;
// - versions 4118..4119: 188 reserved bytes after the name.
// Versions 4104 and below, and a program limit above 128, are refused.

#include <cstddef>
#include <cstdint>

#include "platform/audiounit/audiounittypes.h"

class VstFileStream;

struct BankGlobalChunk
{
    static constexpr uint32_t kTag = fourCharCode("VxGl");
    static constexpr uint32_t kPathTag = fourCharCode("Vxrp");
    static constexpr uint32_t kCommentTag = fourCharCode("VxCm");
    static constexpr int32_t kChunkSize = 32768;
    static constexpr int32_t kLength = kChunkSize - 8;
    static constexpr int32_t kVersion = 4120;
    // The newest version a reader refuses.
    static constexpr int32_t kRefusedVersion = 4104;
    static constexpr int32_t kLastOldLayoutVersion = 4112;
    static constexpr int32_t kFirstBankNameVersion = 4118;
    static constexpr int32_t kProgramLimit = 128;
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kBankNameSize = 48;
    static constexpr int32_t kReservedSize = 172;
    static constexpr int32_t kOldReservedSize = 496;
    static constexpr int32_t kChannelRecordValues = 8;
    // Read clamps.
    static constexpr double kMinPreload = 0.1;
    static constexpr double kMaxPreload = 60.0;
    static constexpr int32_t kMinStreams = 16;
    static constexpr int32_t kMaxStreams = 512;
    static constexpr float kDefaultFade = 0.05f;
    static constexpr float kMinFade = 0.005f;
    static constexpr float kMaxFade = 0.2f;
    // Option bits the reader applies (bits 0..5); bit 6 is only written.
    static constexpr int32_t kReadOptionMask = 0x3F;
    static constexpr int32_t kWrittenOptionMask = 0x7F;

    enum ChannelRecordValue : int32_t
    {
        kMidiChannel = 0,
        kLayerOff = 1,
        kKeyLow = 2,
        kKeyHigh = 3,
        kVelocityLow = 4,
        kVelocityHigh = 5,
        kTranspose = 6,
        kVelocityCurve = 7,
    };

    uint32_t tag = kTag;
    int32_t length = kLength;
    int32_t version = kVersion;
    int32_t programLimit = kProgramLimit;
    float channelVolume[kChannels] = {};
    float channelPan[kChannels] = {};
    int32_t channelProgram[kChannels] = {};
    int32_t channelOutput[kChannels] = {};
    int32_t selectedChannel = 0;
    int32_t editorViewState = 0;
    int32_t optionBits = 0;
    // The pool's stream count, only written (the one at 312 is read).
    int32_t streamCountCopy = 0;
    // 3 x tune offset + 0.5.
    double tuneParameter = 0.5;
    double masterVolume = 1.0;
    double preloadTime = kMinPreload;
    int32_t streamCount = kMinStreams;
    float rateRatio = 1.0f;
    int32_t interpolation = 0;
    float fadeTime = kDefaultFade;
    int32_t channelRecordCount = 1;
    int16_t channelRecord[kChannelRecordValues] = {};
    // Mono, stereo and 5.1 output bus counts.
    int32_t outputCounts[3] = {};
    float globalParam2 = 0.0f;
    char bankName[kBankNameSize] = {};
    uint8_t reserved[kReservedSize] = {};

    // Fills the fields a writer does not take from the engine: entries
    // 1..15 of the channel arrays (program i on channel i, the rest 0).
    void setFixedChannelEntries();
    // The fixed fields in the current layout, the reserved bytes taken from
    // padding (kReservedSize bytes). True when all was written.
    bool write(VstFileStream* stream, const uint8_t* padding) const;
    // Reads the fields after the tag and the length (read by the caller)
    // up to the start of the file-path block, by version. False for a
    // refused version or program limit, a channel record count that does
    // not fit in the chunk, or a short read; the fields read so far stay.
    bool readFields(VstFileStream* stream);
    // Applies the reader's limits to the stored values: channel volume and
    // pan of old versions, the channel output taken modulo totalOutputs (-1
    // when there are none), the selected channel forced to 0, master volume,
    // preload, stream count, rate ratio, fade time and globalParam2.
    void clampToReadRanges(int32_t totalOutputs);
    // The tune offset that tuneParameter stands for: 0 outside 1e-5..1.
    double tuneOffset() const;
    bool hasChannelRecord() const { return version > kLastOldLayoutVersion && channelRecordCount >= 1; }
    bool hasOutputCounts() const { return version > kLastOldLayoutVersion; }
    bool hasBankName() const { return version >= kFirstBankNameVersion; }
};

static_assert(offsetof(BankGlobalChunk, channelVolume) == 16);
static_assert(offsetof(BankGlobalChunk, channelPan) == 80);
static_assert(offsetof(BankGlobalChunk, channelProgram) == 144);
static_assert(offsetof(BankGlobalChunk, channelOutput) == 208);
static_assert(offsetof(BankGlobalChunk, selectedChannel) == 272);
static_assert(offsetof(BankGlobalChunk, tuneParameter) == 288);
static_assert(offsetof(BankGlobalChunk, streamCount) == 312);
static_assert(offsetof(BankGlobalChunk, fadeTime) == 324);
static_assert(offsetof(BankGlobalChunk, channelRecord) == 332);
static_assert(offsetof(BankGlobalChunk, outputCounts) == 348);
static_assert(offsetof(BankGlobalChunk, globalParam2) == 360);
static_assert(offsetof(BankGlobalChunk, bankName) == 364);
static_assert(offsetof(BankGlobalChunk, reserved) == 412);
static_assert(sizeof(BankGlobalChunk) == 584);

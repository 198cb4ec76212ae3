#pragma once
// SoundFontReader: reads one preset of an SF2 sound font ("sfbk" RIFF form)
// into resolved zones: key and velocity ranges, the sample (and its stereo
// partner), root key, coarse and fine tune, loop mode, the whole volume
// envelope (delay, attack, hold, decay, sustain level and release, with
// the key-number scaling of hold and decay) and the sample's start, end and
// loop points with every address offset applied.
//
// The file is outside input: every count and offset is checked against the
// chunk that holds it, and a preset whose zones name empty samples, samples
// or loops outside the sample data, sample headers that do not fit the
// sample data or name an absurd rate, zones reaching outside their sample's
// header, or stereo links to a missing partner is refused with a message
// naming the preset, the zone and the sample.

#include <cstdint>
#include <string>
#include <vector>

struct SoundFontSample
{
    std::string name;
    uint32_t start = 0;
    uint32_t end = 0;  // the first point after the sample
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;  // the first point after the loop
    uint32_t sampleRate = 0;
    uint8_t originalPitch = 60;
    int8_t pitchCorrection = 0;
    uint16_t link = 0;
    uint16_t type = 0;  // 1 mono, 2 right, 4 left, 8 linked; 0x8000 ROM
};

struct SoundFontZone
{
    int32_t index = 0;  // the preset zone and the instrument zone, for messages
    int32_t instrumentZone = 0;
    uint8_t lowKey = 0, highKey = 127;
    uint8_t lowVelocity = 0, highVelocity = 127;
    int32_t sample = -1;   // index into the samples
    int32_t partner = -1;  // the linked right (or left) sample; -1 for mono
    int32_t rootKey = 60;
    int32_t coarseTune = 0;  // semitones
    int32_t fineTune = 0;    // cents
    int32_t loopMode = 0;    // 0 none, 1 continuous, 3 until release
    // The volume envelope, each value the instrument zone's (or the
    // instrument's global zone's, or the default) with the preset zone's
    // offset added. Times in timecents (1200 x log2 seconds): the delay
    // before the attack, the attack's linear rise to full level, the hold
    // at full level, the decay (the time to fall 100 dB, falling steadily in
    // dB) down to the sustain level and the release (the time to fall
    // 100 dB). The sustain level is an attenuation in centibels (0 full
    // level, 1000 silence). The key-number scaling adds that many timecents
    // to the hold and decay per key below key 60 (fewer above it).
    int32_t delayTimecents = -12000;
    int32_t attackTimecents = -12000;
    int32_t holdTimecents = -12000;
    int32_t decayTimecents = -12000;
    int32_t sustainCentibels = 0;
    int32_t releaseTimecents = -12000;
    int32_t keyToHoldTimecents = 0;
    int32_t keyToDecayTimecents = 0;
    // Absolute points in the sample data; end and loopEnd exclusive.
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0;
};

class SoundFontReader
{
public:
    enum SampleType : uint16_t
    {
        kMono = 1,
        kRight = 2,
        kLeft = 4,
        kLinked = 8,
    };

    // Sample rates a sample header may name; others refuse the preset.
    static constexpr uint32_t kMinimumSampleRate = 400;
    static constexpr uint32_t kMaximumSampleRate = 384000;

    // What is wrong with a sample header against sample data of dataSize
    // points (a start not below its end, an end past the data, a rate
    // outside the range above), or "" when nothing is.
    static std::string sampleFault(const SoundFontSample& sample, size_t dataSize);

    // Reads the file and resolves the preset of bank and program. False
    // with the message in getError when anything is wrong.
    bool read(const std::string& path, int32_t bank, int32_t program);
    // As read, on the file's bytes.
    bool parse(std::vector<uint8_t> bytes, int32_t bank, int32_t program);

    const std::string& getError() const { return error; }
    const std::string& getPresetName() const { return presetName; }
    const std::vector<SoundFontZone>& getZones() const { return zones; }
    const std::vector<SoundFontSample>& getSamples() const { return samples; }
    // The 16-bit sample points of the "smpl" chunk (little-endian order
    // resolved).
    const std::vector<int16_t>& getData() const { return data; }
    // The "ICOP" copyright text of the INFO list, empty when there is none.
    const std::string& getCopyright() const { return copyright; }
    // The "INAM" name and the "ICMT" comment of the INFO list, or empty.
    const std::string& getFontName() const { return fontName; }
    // The name of the file read, without its folder ("" after parse).
    const std::string& getFileName() const { return fileName; }
    const std::string& getComment() const { return comment; }

private:
    struct Generator
    {
        uint16_t op = 0;
        uint16_t amount = 0;
    };
    struct Bag
    {
        uint16_t generator = 0;
    };
    struct Header
    {
        std::string name;
        uint16_t program = 0, bank = 0, bag = 0;
    };
    struct Instrument
    {
        std::string name;
        uint16_t bag = 0;
    };

    bool fail(const std::string& message);
    bool resolve(int32_t bank, int32_t program);
    bool resolveInstrument(int32_t presetZone, int32_t instrument, const int32_t presetValues[64],
                           const bool presetSet[64]);

    std::string error;
    std::string presetName;
    std::string copyright;
    std::string fontName;
    std::string fileName;
    std::string comment;
    std::vector<int16_t> data;
    std::vector<Header> presets;
    std::vector<Bag> presetBags;
    std::vector<Generator> presetGenerators;
    std::vector<Instrument> instruments;
    std::vector<Bag> instrumentBags;
    std::vector<Generator> instrumentGenerators;
    std::vector<SoundFontSample> samples;
    std::vector<SoundFontZone> zones;
};

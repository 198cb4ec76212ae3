#include "tools/content/pianocontentwriter.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "base/object/cmref.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samples/audiofile.h"
#include "engine/samples/wavefilehandler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "engine/zones/zoneparametertable.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/pianomodels.h"
#include "tools/content/contentsampler.h"
#include "tools/content/soundfontreader.h"
#include "tools/host/outputfile.h"

namespace fs = std::filesystem;

namespace
{

constexpr const char* kLicenseText = "The piano samples of this content come from the sound font \"FluidR3_GM.sf2\"\n"
                                     "(Debian package fluid-soundfont-gm), preset \"%s\".\n"
                                     "\n"
                                     "Copyright (c) 2000-2002, 2008 Frank Wen\n"
                                     "Copyright (c) 2008 Toby Smithe\n"
                                     "\n"
                                     "Fluid is released under the MIT license:\n"
                                     "\n"
                                     "Permission is hereby granted, free of charge, to any person obtaining a copy\n"
                                     "of this software and associated documentation files (the \"Software\"), to deal\n"
                                     "in the Software without restriction, including without limitation the rights\n"
                                     "to use, copy, modify, merge, publish, distribute, sublicense, and/or sell\n"
                                     "copies of the Software, and to permit persons to whom the Software is\n"
                                     "furnished to do so, subject to the following conditions:\n"
                                     "\n"
                                     "The above copyright notice and this permission notice shall be included in\n"
                                     "all copies or substantial portions of the Software.\n"
                                     "\n"
                                     "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR\n"
                                     "IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,\n"
                                     "FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE\n"
                                     "AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER\n"
                                     "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,\n"
                                     "OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE\n"
                                     "SOFTWARE.\n";

// The notice of a font other than FluidR3: the font's own copyright and
// comment, as its INFO list states them.
std::string ownLicenseText(const SoundFontReader& font, const std::string& fileName)
{
    std::string text = "The piano samples of this content come from the sound font \"" + fileName + "\"" +
                       (font.getFontName().empty() ? std::string() : " (\"" + font.getFontName() + "\")") +
                       ", preset \"" + font.getPresetName() + "\".\n";
    if (font.getCopyright().empty() && font.getComment().empty())
        return text + "\nThe sound font states no copyright and no licence: check its terms before you share this "
                      "content.\n";
    if (!font.getCopyright().empty())
        text += "\nCopyright: " + font.getCopyright() + "\n";
    if (!font.getComment().empty())
        text += "\n" + font.getComment() + "\n";
    return text;
}

// FluidR3_GM, the default font, names itself "Fluid R3 GM" and gets the
// full text of its licence.
bool isFluidR3(const SoundFontReader& font)
{
    return font.getFontName().rfind("Fluid R3", 0) == 0;
}

constexpr const char* kLicenseEntry = "License.txt";
constexpr const char* kSamplesFolder = "Samples";
// Below the staging folder: the archives before they take their places.
constexpr const char* kArchivesFolder = "archives";

// The tone and touch of one character: the filter's cutoff in octaves
// above the fundamental of the zone's keys at velocity 1 and at 127 (a
// straight line between), and the share of the level that velocity
// controls (the level follows 1 - amount x (1 - v^2), v = velocity / 127).
struct Character
{
    double softOctaves;
    double loudOctaves;
    float velocityAmount;
};
constexpr Character kCharacters[piano::kCharacterCount] = {
    {1.5, 6.0, 0.975f},  // Natural
    {2.3, 7.5, 0.97f},   // Bright
    {1.5, 4.5, 0.975f},  // Soft
    {2.0, 7.0, 0.97f},   // Hard
};
// Per model: octaves added to each character's cutoff line.
constexpr double kModelBrightness[piano::kModelCount] = {0.0, 0.6};

// The zones' "Volume": a ten-note fortissimo chord with the pedal down
// peaks below -1 dBFS.
constexpr float kZoneVolume = 0.2f;

// The voice's cutoff value c sounds at 2^(7.8 c + 3.8333) x 8.1758 Hz; key
// k's fundamental is 2^(k / 12) x 8.1758 Hz.
constexpr double kCutoffOctaves = 7.8;
constexpr double kCutoffBaseOctaves = 3.833333333333334;
// Octaves added to the cutoff at key 21, fewer up to none at kBassEndKey.
constexpr double kBassOctaves = 1.0;
constexpr double kBassEndKey = 72.0;
// The voice takes the velocity as v = velocity / 127 and places it in the
// zone's velocities as 128 v - low.
constexpr double kVelocityScale = 128.0 / 127.0;

// Dampers: keys above this one have none and ring on after their release.
constexpr int32_t kLastDampedKey = 88;
// Below this key the dampers take longer to stop the heavier strings, up
// to twice as long at key 21.
constexpr int32_t kFirstTrebleDamperKey = 48;
constexpr double kTrebleDamperShare = 0.5;
constexpr double kUndampedSeconds = 6.0;
// The release segment bent fully down, (1 - t)^5 of its length: fast at
// first, as a damper's felt stops the string, 40 dB down at 0.6 of it.
constexpr double kReleaseBend = -1.0;

// The volume envelope's times: the sound font's shortest (no time), its
// longest delay and hold (20 s) and its longest attack, decay and release
// (about 101 s), in timecents; the envelope's unit and its longest segment
// in seconds.
constexpr int32_t kShortestTimecents = -12000;
constexpr int32_t kLongestDelayTimecents = 5000;
constexpr int32_t kLongestTimecents = 8000;
constexpr double kEnvelopeUnitSeconds = 10.0;
constexpr double kLongestSegmentSeconds = kEnvelopeUnitSeconds * MultiPointEnvelope::kMaximumDuration;
// The sustain level's most attenuation (100 dB), and the fall of the decay
// between two points: a piece bent down over 20 dB stays within about 1 dB
// of the steady fall, so that the sustain point stays among the first
// eight, whose values the zone's parameters (the quick controls' "DCA
// Sustain" and "DCA Release") reach.
constexpr double kSilentCentibels = 1000.0;
constexpr double kDecayStepDb = 20.0;
constexpr int32_t kParameterPoints = int32_t(zoneparam::kEnvelopePoints);
// The down curve's share of a segment at its middle: 1 - (1/2)^5.
constexpr double kBendAtMiddle = 1.0 - 1.0 / 32.0;

// The bend of a segment from level a down to a x ratio that meets the
// steady fall in dB (a x sqrt(ratio)) at its middle.
double decayBend(double ratio)
{
    const double share = 1.0 / (std::sqrt(ratio) + 1.0);
    return -std::clamp((share - 0.5) / (kBendAtMiddle - 0.5), 0.0, 1.0);
}

// The cutoff and "DCF Velocity" of a zone, so that over the zone's
// velocities the voice's cutoff follows the character's line for the
// middle of the zone's keys: the same line in every velocity split of the
// keys, so that brightness rises smoothly across the splits. The voice
// computes the cutoff as k - d (1 - (128 v - low) / (high - low + 1)) / k:
// k is the line's value just above the zone's highest velocity, d / k its
// rise over the zone. Where the line passes the filter's top, the zone
// rises from the line's value at its lowest velocity to the top.
std::pair<float, float> zoneFilter(const SoundFontZone& z, int32_t lowVelocity, double softOctaves, double loudOctaves)
{
    const double key = 0.5 * double(z.lowKey + z.highKey);
    // A low string's sound lies in its partials more than in its
    // fundamental: the bass keeps more of them, so that it is heard as
    // loudly as the treble when played softly.
    const double bass = kBassOctaves * std::clamp((kBassEndKey - key) / (kBassEndKey - 21.0), 0.0, 1.0);
    const double slope = (loudOctaves - softOctaves) / 126.0 / kCutoffOctaves;
    const double atZero = (key / 12.0 + softOctaves + bass - kCutoffBaseOctaves) / kCutoffOctaves - slope;
    const double low = double(lowVelocity);
    const double count = double(z.highVelocity) - low + 1.0;
    double rise = slope * count / kVelocityScale;
    double cutoff = atZero + slope * (double(z.highVelocity) + 1.0) / kVelocityScale;
    if (cutoff > 1.0)
    {
        cutoff = 1.0;
        const double atLow = atZero + slope * low;
        rise = atLow >= 1.0 ? 0.0 : (1.0 - atLow) / (1.0 - (kVelocityScale - 1.0) * low / count);
    }
    cutoff = std::clamp(cutoff, 0.01, 1.0);
    return {float(cutoff), float(std::clamp(rise * cutoff, 0.0, 1.0))};
}

// The release: the sound font's (the time to fall 100 dB), shortened to a
// damper's in the middle and the treble, longer in the bass, and long above
// the dampers; in seconds.
double releaseSeconds(const SoundFontZone& z)
{
    double seconds = kUndampedSeconds;
    if (z.lowKey <= kLastDampedKey)
    {
        const double key = 0.5 * double(z.lowKey + z.highKey);
        const double bass = std::clamp((kFirstTrebleDamperKey - key) / double(kFirstTrebleDamperKey - 21), 0.0, 1.0);
        seconds = std::exp2(double(z.releaseTimecents) / 1200.0) * kTrebleDamperShare * (1.0 + bass);
    }
    return seconds;
}

// Seconds of a sound font time in timecents, within the range the format
// gives it (highest timecents); the shortest time, -12000 and below, is no
// time at all.
double envelopeSeconds(int32_t timecents, int32_t highest)
{
    if (timecents <= kShortestTimecents)
        return 0.0;
    return std::exp2(double(std::min(timecents, highest)) / 1200.0);
}

// The points of an amplitude envelope as the zone's MultiPointEnvelope
// keeps them: each segment's length in its units (10 s) and start level.
class EnvelopeBuilder
{
public:
    // A segment of seconds from level from towards the next segment's
    // start, cut into pieces the envelope can hold (10 s at most each).
    void segment(double seconds, double from, double to, double bend = 0.0)
    {
        if (seconds <= 0.0)
            return;
        const int32_t pieces = int32_t(std::ceil(seconds / kLongestSegmentSeconds - 1e-9));
        for (int32_t i = 0; i < pieces; ++i)
            add(seconds / pieces, from + (to - from) * double(i) / double(pieces), pieces == 1 ? bend : 0.0);
    }
    // The sustain point: its level held until the release, which falls to
    // silence over seconds with the damper's bend; then the last point.
    void sustainAndRelease(double level, double seconds, double bend)
    {
        sustain = int32_t(points.size());
        add(seconds, level, bend);
        add(0.0, 0.0);
    }
    int32_t count() const { return int32_t(points.size()); }
    void apply(MultiPointEnvelope& envelope) const
    {
        envelope.pointCount = int32_t(points.size());
        for (int32_t i = 0; i < MultiPointEnvelope::kCapacity; ++i)
            envelope.points[i] = i < envelope.pointCount ? points[size_t(i)] : EnvelopePoint();
        envelope.sustainIndex = sustain;
        envelope.loopStart = 1;
        envelope.loopEnd = int16_t(sustain);
        envelope.mode = 0;
        envelope.normalize();
    }

private:
    void add(double seconds, double level, double bend = 0.0)
    {
        EnvelopePoint point;
        point.duration = std::min(seconds / kEnvelopeUnitSeconds, MultiPointEnvelope::kMaximumDuration);
        point.level = level;
        point.bend = bend;
        points.push_back(point);
    }
    std::vector<EnvelopePoint> points;
    int32_t sustain = 0;
};

// The zone's amplitude envelope from the sound font's volume envelope: a
// delay at silence, the attack's straight rise, the hold at full level,
// then the decay falling steadily in dB (straight pieces between levels a
// few dB apart) to the sustain level, held until the key (and the pedal)
// let go; then the release (releaseSeconds), bent as a damper stops the
// string. The hold and decay follow the key in the middle of the zone's
// keys where the font scales them by key.
void setAmplitudeEnvelope(VstSample& zone, const SoundFontZone& z)
{
    const double key = 0.5 * double(z.lowKey + z.highKey);
    const auto scaled = [&](int32_t timecents, int32_t perKey)
    { return timecents <= kShortestTimecents ? timecents : timecents + int32_t(std::lround(perKey * (60.0 - key))); };
    const double delay = envelopeSeconds(z.delayTimecents, kLongestDelayTimecents);
    const double attack = envelopeSeconds(z.attackTimecents, kLongestTimecents);
    const double hold = envelopeSeconds(scaled(z.holdTimecents, z.keyToHoldTimecents), kLongestDelayTimecents);
    const double decay = envelopeSeconds(scaled(z.decayTimecents, z.keyToDecayTimecents), kLongestTimecents);
    // The sustain level's attenuation in dB: 0 full level, 100 (1000 cB,
    // the most the format gives) nearly silent.
    const double sustainDb = std::clamp(double(z.sustainCentibels), 0.0, kSilentCentibels) / 10.0;
    const auto levelOf = [](double db) { return std::pow(10.0, -db / 20.0); };

    EnvelopeBuilder builder;
    builder.segment(delay, 0.0, 0.0);
    if (attack > 0.0)
        builder.segment(attack, 0.0, 1.0);
    builder.segment(hold, 1.0, 1.0);
    if (sustainDb > 0.0 && decay > 0.0)
    {
        // The pieces of the fall: kDecayStepDb each, fewer when the points
        // before would push the sustain point past the first eight, more
        // when a piece would last longer than a segment can.
        const double fallSeconds = decay * sustainDb / 100.0;
        const int32_t longest = int32_t(std::ceil(fallSeconds / kLongestSegmentSeconds - 1e-9));
        const int32_t room = std::max(kParameterPoints - 1 - builder.count(), 1);
        const int32_t steps =
            std::clamp(std::max(std::min(int32_t(std::ceil(sustainDb / kDecayStepDb)), room), longest), 1,
                       MultiPointEnvelope::kCapacity - 2 - builder.count());
        for (int32_t i = 0; i < steps; ++i)
        {
            const double from = sustainDb * double(i) / double(steps);
            const double to = sustainDb * double(i + 1) / double(steps);
            builder.segment(decay * (to - from) / 100.0, levelOf(from), levelOf(to), decayBend(levelOf(to - from)));
        }
    }
    builder.sustainAndRelease(levelOf(sustainDb), releaseSeconds(z), kReleaseBend);
    builder.apply(zone.env2);
}

// One sample file: a left/right pair (right -1 for a mono sample).
struct SampleFile
{
    std::string name;
    int32_t left = -1;
    int32_t right = -1;
    uint32_t frames = 0;
};

// The zone of one key and velocity range over one file.
struct ProgramZone
{
    SoundFontZone zone;
    size_t file = 0;
};

std::string fileNameFor(int32_t index, const std::string& sampleName)
{
    std::string name;
    for (char c : sampleName)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d ", index);
    return prefix + name + ".wav";
}

std::string registryGuid(const char* hex)
{
    const std::string h(hex);
    return "{" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20, 12) + "}";
}

bool writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out.flush());
}

FNPath nativePath(const fs::path& path, int32_t kind)
{
    FNPath result(kind);
    result.fromNative(path.string().c_str());
    return result;
}

}  // namespace

std::string PianoContentWriter::shown(const std::string& path) const
{
    if (shownOutDir.empty() || path.compare(0, outDir.size(), outDir) != 0)
        return path;
    return shownOutDir + path.substr(outDir.size());
}

bool PianoContentWriter::write(const SoundFontReader& font, const std::string& outDirPath,
                               const std::string& shownOutDirName)
{
    error.clear();
    outDir = outDirPath;
    shownOutDir = shownOutDirName;
    // Sample files are copied and sized by the headers of the samples the
    // zones name: a header that does not fit the sample data is refused here
    // too, before anything is written.
    const std::vector<SoundFontSample>& headers = font.getSamples();
    for (const SoundFontZone& zone : font.getZones())
        for (const int32_t index : {zone.sample, zone.partner})
        {
            if (index < 0 && index == zone.partner)
                continue;
            if (index < 0 || size_t(index) >= headers.size())
                return error = "preset \"" + font.getPresetName() + "\": a zone names a missing sample", false;
            const std::string fault = SoundFontReader::sampleFault(headers[size_t(index)], font.getData().size());
            if (!fault.empty())
                return error = "preset \"" + font.getPresetName() + "\", sample \"" + headers[size_t(index)].name +
                               "\": " + fault,
                       false;
        }
    const fs::path root = fs::path(outDir) / piano::kContentFolderName;
    const fs::path staging = fs::path(outDir) / ".staging";
    std::error_code code;
    const bool madeOutDir = !fs::exists(outDir, code);
    fs::remove_all(staging, code);
    fs::create_directories(root, code);
    fs::create_directories(staging / kSamplesFolder, code);
    if (code)
        return error = shown(outDir) + ": the folders cannot be made", false;
    bool ok = true;
    auto failWith = [&](const std::string& message)
    {
        error = message;
        ok = false;
        return false;
    };
    const std::vector<SoundFontSample>& samples = font.getSamples();
    const std::vector<int16_t>& data = font.getData();

    // Sample files: each pair and each lone sample once, in the order the
    // zones first name them.
    std::vector<SampleFile> files;
    std::map<std::pair<int32_t, int32_t>, size_t> fileOf;
    std::vector<ProgramZone> programZones;
    std::map<std::tuple<int, int, int, int, size_t>, bool> seen;
    for (const SoundFontZone& zone : font.getZones())
    {
        int32_t left = zone.sample, right = zone.partner;
        if (right >= 0 && (samples[size_t(left)].type & 0x7FFF) == SoundFontReader::kRight)
            std::swap(left, right);
        const auto key = std::make_pair(left, right);
        auto found = fileOf.find(key);
        if (found == fileOf.end())
        {
            SampleFile file;
            file.left = left;
            file.right = right;
            file.name = fileNameFor(int32_t(files.size()), samples[size_t(left)].name);
            const SoundFontSample& l = samples[size_t(left)];
            file.frames = l.end - l.start;
            if (right >= 0)
                file.frames = std::max(file.frames, samples[size_t(right)].end - samples[size_t(right)].start);
            found = fileOf.emplace(key, files.size()).first;
            files.push_back(file);
        }
        const auto rangeKey = std::make_tuple(int(zone.lowKey), int(zone.highKey), int(zone.lowVelocity),
                                              int(zone.highVelocity), found->second);
        if (seen.count(rangeKey))
            continue;
        seen[rangeKey] = true;
        // The left channel's zone carries the range's tuning and loop.
        ProgramZone programZone{zone, found->second};
        if (zone.sample != left)
            for (const SoundFontZone& other : font.getZones())
                if (other.sample == left && other.lowKey == zone.lowKey && other.highKey == zone.highKey &&
                    other.lowVelocity == zone.lowVelocity && other.highVelocity == zone.highVelocity)
                    programZone.zone = other;
        programZones.push_back(programZone);
    }

    for (const SampleFile& file : files)
    {
        const SoundFontSample& l = samples[size_t(file.left)];
        const int32_t channels = file.right >= 0 ? 2 : 1;
        std::vector<int16_t> frames(size_t(file.frames) * size_t(channels), 0);
        for (uint32_t i = 0; i < l.end - l.start; ++i)
            frames[size_t(i) * size_t(channels)] = data[l.start + i];
        if (file.right >= 0)
        {
            const SoundFontSample& r = samples[size_t(file.right)];
            for (uint32_t i = 0; i < r.end - r.start; ++i)
                frames[size_t(i) * 2 + 1] = data[r.start + i];
        }
        const fs::path path = staging / kSamplesFolder / file.name;
        CmRef<AudioFile> audio = CmRef<AudioFile>::adopt(new AudioFile(VstPath(path.string().c_str())));
        audio->setHandler(new WaveFileHandler(audio.get()));
        audio->setChannelCount(int16_t(channels));
        audio->setBitsPerSample(16);
        audio->setSampleType(AudioFile::kSignedInteger);
        audio->setBytesPerFrame(int16_t(2 * channels));
        audio->setSampleRate(float(l.sampleRate));
        AudioInstrumentData* instrument = audio->getInstrumentData();
        instrument->rootKey = l.originalPitch <= 127 ? l.originalPitch : 60;
        instrument->fineTune = l.pitchCorrection;
        const bool looped = l.loopEnd > l.loopStart && l.loopStart >= l.start && l.loopEnd <= l.end;
        if (looped)
        {
            instrument->loop1.mode = 1;
            instrument->loop1.start = int32_t(l.loopStart - l.start);
            instrument->loop1.end = int32_t(l.loopEnd - l.start);
            instrument->writeLoops = 1;
        }
        if (!audio->create() || audio->writeFrames(file.frames, frames.data()) != int64_t(file.frames) ||
            !audio->close())
        {
            failWith(shown(path.string()) + ": the sample file cannot be written");
            break;
        }
    }

    const std::string license = [&]
    {
        if (!isFluidR3(font))
            return ownLicenseText(font, font.getFileName());
        std::vector<char> text(4096);
        std::snprintf(text.data(), text.size(), kLicenseText, font.getPresetName().c_str());
        return std::string(text.data());
    }();
    if (ok && !writeText(staging / kLicenseFileName, license))
        failWith(shown(outDir) + ": the licence notice cannot be written");
    // The outputs, each made in the staging folder first: the notice and
    // one archive per model.
    std::vector<std::pair<std::string, std::string>> outputs = {
        {(staging / kLicenseFileName).string(), (fs::path(outDir) / kLicenseFileName).string()}};
    fs::create_directories(staging / kArchivesFolder, code);
    if (code)
        failWith(shown(outDir) + ": the folders cannot be made");

    ContentSampler sampler;
    VstSamplesPool* pool = sampler.getSamplesPool();
    for (int32_t model = 0; ok && model < piano::kModelCount; ++model)
    {
        const fs::path folder = staging / piano::kModelArchiveIds[model];
        fs::create_directories(folder, code);
        fs::copy(staging / kSamplesFolder, folder / kSamplesFolder, code);
        if (code || !writeText(folder / kLicenseEntry, license) ||
            !writeText(folder / piano::kContentVersionEntry, std::to_string(piano::kContentVersion) + "\n"))
        {
            failWith(shown(folder.string()) + ": the archive's files cannot be staged");
            break;
        }
        for (int32_t character = 0; ok && character < piano::kCharacterCount; ++character)
        {
            VstSamplerPatch* program = sampler.getProgramPatch(character);
            if (!program || !pool)
            {
                failWith("the engine has no program slot");
                break;
            }
            program->removeAll(false);
            program->setName(piano::kCharacterNames[character]);
            // The notes in the first sub-program, the layers after it.
            VstSamplerPatch* notes = program->addChildFolder();
            if (!notes)
            {
                failWith("the engine cannot make the notes sub-program");
                break;
            }
            notes->setName(piano::kNotesProgramName);
            const Character& values = kCharacters[character];
            for (const ProgramZone& programZone : programZones)
            {
                const SoundFontZone& z = programZone.zone;
                const SampleFile& file = files[programZone.file];
                const uint32_t first = samples[size_t(file.left)].start;
                VstSample* zone = pool->createSample(notes);
                if (!zone)
                {
                    failWith("the engine cannot make a zone");
                    break;
                }
                const std::string url =
                    std::string("archive://") + piano::kModelArchiveIds[model] + "/" + kSamplesFolder + "/" + file.name;
                const VstPath samplePath(url.c_str());
                zone->setSampleFile(&samplePath);
                zone->setName(samples[size_t(z.sample)].name.c_str());
                zone->setRange(KeyVelocityRange(z.lowKey, z.highKey, std::max<int>(z.lowVelocity, 1), z.highVelocity));
                zone->setSampleRange(double(z.start - first), double(z.end - first) - 1.0, 0);
                if (z.loopMode != 0)
                {
                    zone->setLoopStart(0, double(z.loopStart - first));
                    zone->setLoopEnd(0, double(z.loopEnd - first));
                    zone->setLoopMode(0, VstSampleLoop::kLoopUntilRelease);
                    if (z.loopMode == 1)
                    {
                        zone->setLoopStart(1, double(z.loopStart - first));
                        zone->setLoopEnd(1, double(z.loopEnd - first));
                        zone->setLoopMode(1, 1);
                    }
                }
                // Whole semitones of the fine tune go to the coarse tune;
                // whole octaves of that to the octave.
                int32_t semitones = z.coarseTune + z.fineTune / 100;
                const int32_t cents = z.fineTune % 100;
                int32_t octaves = 0;
                while (semitones > 11)
                    semitones -= 12, ++octaves;
                while (semitones < -11)
                    semitones += 12, --octaves;
                zone->rootKey = z.rootKey;
                zone->tuneCoarse = semitones;
                zone->octave = std::clamp(5 + octaves, 0, 10);
                zone->tuneFine = float(cents) / 200.0f + 0.5f;
                notes->addSample(zone);
                zone->setParameter(zoneparam::kVoices, 1.0f);
                zone->setParameter(zoneparam::kVolume, kZoneVolume);
                const auto [cutoff, depth] =
                    zoneFilter(z, std::max<int>(z.lowVelocity, 1), values.softOctaves + kModelBrightness[model],
                               values.loudOctaves + kModelBrightness[model]);
                zone->setParameter(zoneparam::kCutoff, cutoff);
                zone->setParameter(zoneparam::kDcfVelocity, depth);
                zone->setParameter(zoneparam::kVelocityAmount, values.velocityAmount);
                setAmplitudeEnvelope(*zone, z);
            }
            for (const char* layer : piano::kLayerNames)
            {
                VstSamplerPatch* child = ok ? program->addChildFolder() : nullptr;
                if (child)
                    child->setName(layer);
                else
                    failWith("the engine cannot make a layer sub-program");
            }
            // The program records the place it is read from, inside the
            // archive, not the staging folder: the archives are the same
            // bytes whatever folder they are made in.
            const std::string programName = std::string(piano::kCharacterNames[character]) + ".fxp";
            const fs::path programFile = folder / programName;
            const std::string location = std::string("archive://") + piano::kModelArchiveIds[model] + "/" + programName;
            if (ok &&
                !sampler.saveProgramFileAs(VstPath(programFile.string().c_str()), VstPath(location.c_str()), program))
                failWith(shown(programFile.string()) + ": the program cannot be written");
        }
        if (!ok)
            break;

        // The archive: the staged files, then its description. It is made
        // under its own name in the staging folder and holds no path of it.
        const std::string archiveName = std::string(piano::kModelArchiveNames[model]) + piano::kArchiveExtension;
        const fs::path target = staging / kArchivesFolder / archiveName;
        outputs.emplace_back(target.string(), (root / archiveName).string());
        FNPath stagedFolder = nativePath(folder, FPath::kFolder);
        FNPath archivePath = nativePath(target, FPath::kFile);
        FNPath cache = nativePath(staging / ("cache" + std::to_string(model)), FPath::kFolder);
        fs::create_directories(staging / ("cache" + std::to_string(model)), code);
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&archivePath));
        archive->setLocalCacheFolder(&cache);
        auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(&archivePath));
        info->setValue("FriendlyName", piano::kModelArchiveNames[model]);
        info->setValue("ShortName", piano::kModelArchiveNames[model]);
        info->setValue("Manufacturer", "Morvalden");
        info->setValue("Comment", isFluidR3(font)
                                      ? "Piano samples from the FluidR3 General MIDI sound font (MIT licence)"
                                      : ("Piano samples from the sound font \"" + font.getFileName() + "\"").c_str());
        info->setValue("GUID", registryGuid(piano::kModelArchiveIds[model]).c_str());
        if (!archive->buildFromFolder(stagedFolder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr) ||
            !archive->close() || !archive->open() || !info->saveToArchive(archive.get()) ||
            !archive->save(0, nullptr, nullptr))
            failWith(shown((root / archiveName).string()) + ": the content archive cannot be written");
        archive->close();
    }
    if (ok)
        ok = placeOutputs(outputs);
    fs::remove_all(staging, code);
    // The content folder this run made stays only when it holds something,
    // and so does the output folder.
    if (!ok)
        fs::remove(root, code);
    if (!ok && madeOutDir)
        fs::remove(outDir, code);
    return ok;
}

bool PianoContentWriter::placeOutputs(const std::vector<std::pair<std::string, std::string>>& outputs)
{
    // Every output is started before any is written: one that may not be
    // written refuses them all, and the files there stay as they were.
    std::vector<OutputFile> files(outputs.size());
    std::string why;
    for (size_t k = 0; k < outputs.size(); ++k)
        if (!files[k].begin(outputs[k].second, why))
            return error = shown(outputs[k].second) + ": " + why, false;
    std::vector<char> chunk(OutputFile::kChunkBytes);
    for (size_t k = 0; k < outputs.size(); ++k)
    {
        OutputFile& file = files[k];
        std::ifstream in(outputs[k].first, std::ios::binary);
        while (in)
        {
            in.read(chunk.data(), std::streamsize(chunk.size()));
            if (in.gcount() > 0 && !file.put(chunk.data(), size_t(in.gcount())))
                return error = shown(outputs[k].second) + ": " + file.failure(), false;
        }
        if (!in.eof())
            return error = shown(outputs[k].first) + ": the staged file cannot be read", false;
        if (!file.commit(why))
            return error = shown(outputs[k].second) + ": " + why, false;
    }
    return true;
}

int PianoContentWriter::convert(const char* file, const char* outDir)
{
    std::setlocale(LC_ALL, "C");
    // The program chunks pad their headers with std::rand bytes: one seed,
    // the same files on every run.
    std::srand(1);
    // The engine takes a text that does not start with '/' for a classic
    // file record: the work is done on absolute paths.
    std::error_code failure;
    const std::string fontPath = fs::absolute(file, failure).string();
    const std::string outPath = fs::absolute(outDir, failure).string();
    SoundFontReader reader;
    if (!reader.read(fontPath.c_str(), 0, 0))
    {
        std::fprintf(stderr, "orvelune-content: %s: %s\n", file, reader.getError().c_str());
        return 1;
    }
    PianoContentWriter writer;
    if (!writer.write(reader, outPath, outDir))
    {
        std::fprintf(stderr, "orvelune-content: %s\n", writer.getError().c_str());
        return 1;
    }
    return 0;
}

// The piano's content converter: a small sound font made by a script
// converts to exactly its zones and samples, malformed ones are refused, and
// the content made from the installed sound font loads through the mounted
// archives and plays: in tune, decaying, brighter when struck harder, and
// with a pedalled run of notes all sounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samples/audiofile.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"
#include "platform/preferences/preferencestore.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/pianomodels.h"
#include "engine/tests/zones/zonedigest.h"
#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/sinewave.h"
#include "testsupport/recordfile.h"
#include "testsupport/tempfolder.h"
#include "tools/content/pianocontentwriter.h"
#include "tools/tests/hostprocess.h"

namespace fs = std::filesystem;

namespace
{

constexpr uint32_t kCutoff = 7;
constexpr uint32_t kVelocityAmount = 3;
constexpr float kRate = 44100.0f;

std::string archiveFile(const std::string& outDir, int32_t model)
{
    return (fs::path(outDir) / piano::kContentFolderName /
            (std::string(piano::kModelArchiveNames[model]) + piano::kArchiveExtension))
        .string();
}

std::string programUrl(int32_t model, const char* character)
{
    return std::string("archive://") + piano::kModelArchiveIds[model] + "/" + character + ".fxp";
}

// Runs the fixture script: the sound font of variant at path.
void makeSoundFont(const std::string& path, const std::string& variant)
{
    const std::string python = hosttest::commandLine("command -v python3");
    ASSERT_FALSE(python.empty());
    const hosttest::Outcome made =
        hosttest::run(python, {std::string(ORV_SOURCE_DIR) + "/tools/tests/data/make_soundfont.py", path, variant});
    ASSERT_EQ(made.status, 0) << made.err;
}

// Every file below folder (relative name) with its bytes.
std::map<std::string, std::string> readTree(const std::string& folder)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
        {
            std::ifstream in(entry.path(), std::ios::binary);
            tree[fs::relative(entry.path(), folder).string()] =
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    return tree;
}

// The engine as a host without an editor: two outputs at 44.1 kHz.
class PianoSampler : public samplertest::EngineSampler
{
public:
    PianoSampler()
    {
        createEngine();
        setSampleRate(kRate);
        setBlockSize(kBlock);
        open();
    }
    static constexpr int32_t kBlock = 256;

    void send(uint8_t status, uint8_t data1, uint8_t data2)
    {
        samplertest::OneEvent event(status, data1, data2);
        processEvents(&event.list);
    }
    // The left output of frames frames (whole blocks).
    std::vector<float> render(int32_t frames)
    {
        std::vector<float> out;
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        while (int32_t(out.size()) < frames)
        {
            clearAndProcess(outputs, kBlock);
            out.insert(out.end(), left.begin(), left.end());
        }
        out.resize(size_t(frames));
        return out;
    }
    int32_t playingVoices()
    {
        VstSamplerVoices* voices = getVoices();
        int32_t count = 0;
        voices->rewindPlayingVoices();
        while (voices->nextPlayingVoice())
            ++count;
        return count;
    }
};

// Magnitudes of the first n (a power of two) points, Hann-windowed.
std::vector<double> spectrum(const std::vector<float>& signal, size_t n)
{
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n && i < signal.size(); ++i)
        a[i] = signal[i] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(length));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w(1);
            for (size_t k = 0; k < length / 2; ++k, w *= step)
            {
                const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
    std::vector<double> magnitudes(n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        magnitudes[i] = std::abs(a[i]);
    return magnitudes;
}

double rms(const std::vector<float>& signal, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count && i < signal.size(); ++i)
        sum += double(signal[i]) * signal[i];
    return std::sqrt(sum / double(count));
}

double centroid(const std::vector<double>& magnitudes, double binHz)
{
    double weighted = 0, total = 0;
    for (size_t i = 1; i < magnitudes.size(); ++i)
        weighted += magnitudes[i] * double(i) * binHz, total += magnitudes[i];
    return total > 0 ? weighted / total : 0;
}

class PianoContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Prefs"));
        fs::create_directories(scratch.at("config"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
    }
    void TearDown() override
    {
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        ArchiveInfoCache::setContentName(nullptr);
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    // Mounts both models' archives of outDir under their identifiers.
    void mountModels(const std::string& outDir)
    {
        for (int32_t model = 0; model < piano::kModelCount; ++model)
        {
            FNPath path(FPath::kFile);
            path.fromNative(archiveFile(outDir, model).c_str());
            FString token;
            ASSERT_TRUE(fileSystem->mount(path, token, false)) << archiveFile(outDir, model);
            ASSERT_STREQ(token.text(), piano::kModelArchiveIds[model]);
        }
    }
    // Loads a character program into program slot 0 with its samples open.
    VstSamplerPatch* loadCharacter(PianoSampler& sampler, int32_t model, const char* character)
    {
        VstSamplerPatch* program = sampler.getProgramPatch(0);
        if (!sampler.loadProgramFile(VstPath(programUrl(model, character).c_str()), program, false))
            return nullptr;
        program->openSampleFiles(true, false);
        sampler.patchChanged(program, true);
        return program;
    }

    orvtest::TempFolder scratch;
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    std::unique_ptr<FVstFileSystem> fileSystem;
};

}  // namespace

TEST_F(PianoContentTest, FixtureConvertsToItsRangesTuningLoopsAndSampleBytes)
{
    const std::string font = scratch.at("fixture.sf2");
    makeSoundFont(font, "");
    const std::string out = scratch.at("out");
    ASSERT_EQ(PianoContentWriter::convert(font.c_str(), out.c_str()), 0);
    mountModels(out);

    struct Expected
    {
        int32_t lowKey, highKey, rootKey;
        float tuneFine;
        int32_t loopMode, loopStart, loopEnd;
        int32_t channels, frames;
    };
    // The stereo pair (left i x 100, right -i x 100), then the mono sample.
    const Expected zones[] = {{0, 59, 48, 0.55f, VstSampleLoop::kLoopUntilRelease, 20, 80, 2, 100},
                              {60, 127, 67, 0.5f, 0, 0, 0, 1, 50}};
    std::map<std::string, float> cutoffs;
    for (int32_t model = 0; model < piano::kModelCount; ++model)
        for (const char* character : piano::kCharacterNames)
        {
            SCOPED_TRACE(programUrl(model, character));
            PianoSampler sampler;
            VstSamplerPatch* program = loadCharacter(sampler, model, character);
            ASSERT_NE(program, nullptr);
            EXPECT_STREQ(program->getNameText(), character);
            // The notes in the first sub-program, the empty layers after it.
            EXPECT_EQ(program->getSampleCount(), 0);
            ASSERT_EQ(program->getChildCount(), 1 + piano::kLayerCount);
            VstSamplerPatch* notes = program->getChild(0);
            EXPECT_STREQ(notes->getNameText(), piano::kNotesProgramName);
            ASSERT_EQ(notes->getSampleCount(), 2);
            for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
            {
                EXPECT_STREQ(program->getChild(layer + 1)->getNameText(), piano::kLayerNames[layer]);
                EXPECT_EQ(program->getChild(layer + 1)->getTotalSampleCount(), 0);
            }
            for (int32_t i = 0; i < 2; ++i)
            {
                const Expected& want = zones[i];
                VstSample* zone =
                    notes->getSample(0)->lowKey == want.lowKey ? notes->getSample(0) : notes->getSample(1);
                EXPECT_EQ(zone->lowKey, want.lowKey);
                EXPECT_EQ(zone->highKey, want.highKey);
                EXPECT_EQ(zone->lowVelocity, 1);
                EXPECT_EQ(zone->highVelocity, 127);
                EXPECT_EQ(zone->rootKey, want.rootKey);
                EXPECT_EQ(zone->tuneCoarse, 0);
                EXPECT_FLOAT_EQ(zone->tuneFine, want.tuneFine);
                EXPECT_EQ(zone->getVoiceCount(), VstSamplerPatch::kMaxGroupVoices);
                ASSERT_TRUE(zone->isLoaded());
                EXPECT_EQ(zone->getChannelCount(), want.channels);
                EXPECT_EQ(zone->getLoop(0)->mode, want.loopMode);
                if (want.loopMode != 0)
                {
                    EXPECT_EQ(zone->getLoop(0)->start, want.loopStart);
                    EXPECT_EQ(zone->getLoop(0)->end, want.loopEnd);
                }
                cutoffs[std::to_string(model) + character + std::to_string(i)] = zone->getParameter(kCutoff);

                // The sample file through the archive: its bytes and loop.
                CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(*zone->getSamplePath()));
                ASSERT_TRUE(file->open(1));
                ASSERT_EQ(file->getChannelCount(), want.channels);
                ASSERT_EQ(file->getFrameCount(), want.frames);
                EXPECT_EQ(file->getSampleRate(), 22050.0f);
                std::vector<int16_t> points(size_t(want.frames * want.channels));
                ASSERT_EQ(file->seekFrame(0), 0);
                ASSERT_EQ(file->readRawFrames(want.frames, points.data()), want.frames);
                for (int32_t f = 0; f < want.frames; ++f)
                    if (want.channels == 2)
                    {
                        ASSERT_EQ(points[size_t(2 * f)], f * 100) << f;
                        ASSERT_EQ(points[size_t(2 * f + 1)], -f * 100) << f;
                    }
                    else
                        ASSERT_EQ(points[size_t(f)], f * 7 + 1) << f;
                const AudioInstrumentData* data = file->getInstrumentData();
                EXPECT_EQ(data->loop1.mode, want.loopMode != 0 ? 1 : 0);
                if (want.loopMode != 0)
                {
                    EXPECT_EQ(data->loop1.start, want.loopStart);
                    EXPECT_EQ(data->loop1.end, want.loopEnd);
                }
            }
        }
    // The characters differ in their parameters; model 1 is the brighter.
    EXPECT_NE(cutoffs["0Natural0"], cutoffs["0Soft0"]);
    EXPECT_NE(cutoffs["0Bright0"], cutoffs["0Hard0"]);
    for (const char* character : piano::kCharacterNames)
        EXPECT_GE(cutoffs[std::string("1") + character + "0"], cutoffs[std::string("0") + character + "0"]);
}

// The sound font's whole volume envelope becomes each zone's amplitude
// envelope: delay, attack, hold (with the preset's offset), the decay in
// bent pieces 20 dB apart (its time scaled for the middle of the zone's
// keys) to the sustain level, then the release from the sustain point.
TEST_F(PianoContentTest, VolumeEnvelopeBecomesTheAmplitudeEnvelope)
{
    const std::string font = scratch.at("envelope.sf2");
    makeSoundFont(font, "envelope");
    const std::string out = scratch.at("out");
    ASSERT_EQ(PianoContentWriter::convert(font.c_str(), out.c_str()), 0);
    mountModels(out);
    PianoSampler sampler;
    VstSamplerPatch* program = loadCharacter(sampler, 0, "Natural");
    ASSERT_NE(program, nullptr);
    VstSamplerPatch* notes = program->getChild(0);
    ASSERT_EQ(notes->getSampleCount(), 2);
    const VstSample* zone = notes->getSample(0)->lowKey == 0 ? notes->getSample(0) : notes->getSample(1);
    const MultiPointEnvelope& envelope = zone->env2;
    // Keys 0..59: the decay is 1200 + 100 x (60 - 29.5) timecents for 100 dB,
    // 40 dB of it in two pieces of 20 dB, each bent to meet the steady fall
    // (-10 dB) at its middle.
    const double piece = std::exp2(4250.0 / 1200.0) * 0.2 / 10.0;
    const double bend = -(1.0 / (std::sqrt(0.1) + 1.0) - 0.5) / (0.5 - 1.0 / 32.0);
    const struct
    {
        double duration, level, bend;
    } expected[] = {{0.05, 0.0, 0.0}, {0.025, 0.0, 0.0}, {0.2, 1.0, 0.0}, {piece, 1.0, bend}, {piece, 0.1, bend}};
    ASSERT_EQ(envelope.pointCount, int32_t(std::size(expected)) + 2);
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(envelope.points[i].duration, expected[i].duration, 1e-9);
        EXPECT_NEAR(envelope.points[i].level, expected[i].level, 1e-9);
        EXPECT_NEAR(envelope.points[i].bend, expected[i].bend, 1e-9);
    }
    ASSERT_EQ(envelope.sustainIndex, int32_t(std::size(expected)));
    EXPECT_NEAR(envelope.points[envelope.sustainIndex].level, 0.01, 1e-9);
    // The release: 1 s, a damper's share of it and more in the bass.
    EXPECT_NEAR(envelope.points[envelope.sustainIndex].duration, 0.5 * (1.0 + (48.0 - 29.5) / 27.0) / 10.0, 1e-9);
    EXPECT_EQ(envelope.points[envelope.sustainIndex].bend, -1.0);
    EXPECT_EQ(envelope.points[envelope.pointCount - 1].level, 0.0);
    // The mono zone sets no envelope of its own: full level at once, the
    // shortest hold with the preset's offset (-12000 + 1200 timecents), then
    // held at full level.
    const VstSample* mono = zone == notes->getSample(0) ? notes->getSample(1) : notes->getSample(0);
    ASSERT_EQ(mono->env2.pointCount, 3);
    EXPECT_EQ(mono->env2.sustainIndex, 1);
    EXPECT_NEAR(mono->env2.points[0].duration, std::exp2(-9.0) / 10.0, 1e-12);
    EXPECT_EQ(mono->env2.points[0].level, 1.0);
    EXPECT_EQ(mono->env2.points[1].level, 1.0);
}

// A font other than FluidR3 brings its own notice: the fixture names no
// copyright, so the notice says so and quotes no one else's licence; its
// archives are the same bytes in any folder.
TEST_F(PianoContentTest, AnotherFontGetsItsOwnNoticeAndTheSameArchivesInAnyFolder)
{
    const std::string font = scratch.at("fixture.sf2");
    makeSoundFont(font, "");
    const std::string first = scratch.at("first");
    const std::string second = scratch.at("deeper/second");
    fs::create_directories(scratch.at("deeper"));
    for (const std::string& out : {first, second})
    {
        const hosttest::Outcome made = hosttest::run(ORV_CONTENT_PROGRAM, {"--soundfont", font, out});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.err, "");
    }
    const std::map<std::string, std::string> one = readTree(first);
    const std::map<std::string, std::string> two = readTree(second);
    ASSERT_EQ(one.size(), 3u);
    for (const auto& [name, bytes] : one)
        EXPECT_TRUE(two.at(name) == bytes) << name << " differs";
    EXPECT_EQ(one.at(PianoContentWriter::kLicenseFileName),
              "The piano samples of this content come from the sound font \"fixture.sf2\" (\"Test\"), preset "
              "\"Test Piano\".\n\nThe sound font states no copyright and no licence: check its terms before you "
              "share this content.\n");

    // A missing font is named once, in words.
    const hosttest::Outcome missing =
        hosttest::run(ORV_CONTENT_PROGRAM, {"--soundfont", scratch.at("gone.sf2"), first});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "orvelune-content: " + scratch.at("gone.sf2") + ": no such file\n");
}

// The one-zone form: the program is named after the sample and plays it at
// its own pitch on the key its "smpl" chunk names, else on middle C, unless
// --root-key says otherwise.
TEST_F(PianoContentTest, OneZoneProgramsTakeTheSampleNameAndRootKey)
{
    // A sine without and with a sampler chunk whose unity note is 72.
    const std::string plain = scratch.at("Soft Tone.wav");
    testsupport::writeSineWave(plain, 440.0, 4800);
    std::string withRoot = testsupport::sineWaveBytes(440.0, 4800);
    std::string smpl(36, '\0');
    smpl[12] = 72;  // unity note, after manufacturer, product and period
    withRoot += std::string("smpl") + std::string("\x24\0\0\0", 4) + smpl;
    const uint32_t riffSize = uint32_t(withRoot.size() - 8);
    for (int i = 0; i < 4; ++i)
        withRoot[size_t(4 + i)] = char((riffSize >> (8 * i)) & 0xFF);
    const std::string bell = scratch.at("bell.wav");
    testsupport::writeFileBytes(bell, withRoot);

    struct Case
    {
        std::vector<std::string> options;
        std::string sample;
        int32_t rootKey;
        const char* name;
    } cases[] = {
        {{}, plain, 60, "Soft Tone"},
        {{}, bell, 72, "bell"},
        {{"--root-key", "48"}, bell, 48, "bell"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + std::to_string(c.rootKey));
        const std::string program = scratch.at("one.fxp");
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {c.sample, scratch.at("one.fxb"), program});
        const hosttest::Outcome made = hosttest::run(ORV_CONTENT_PROGRAM, arguments);
        ASSERT_EQ(made.status, 0) << made.err;
        PianoSampler sampler;
        VstSamplerPatch* slot = sampler.getProgramPatch(0);
        ASSERT_TRUE(sampler.loadProgramFile(VstPath(program.c_str()), slot, false));
        EXPECT_STREQ(slot->getNameText(), c.name);
        ASSERT_EQ(slot->getSampleCount(), 1);
        EXPECT_EQ(slot->getSample(0)->rootKey, c.rootKey);
    }

    // --help shows all three forms and succeeds; a wrong call is one line
    // that says where they are.
    const hosttest::Outcome help = hosttest::run(ORV_CONTENT_PROGRAM, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* form :
         {"orvelune-content --soundfont FILE.sf2 OUTDIR\n", "orvelune-content --piano-bank BANK.fxb [PROGRAM.fxp]\n",
          "orvelune-content [--root-key KEY] [--loop START END] SAMPLE.wav BANK.fxb [PROGRAM.fxp]\n"})
        EXPECT_NE(help.out.find(form), std::string::npos) << form;
    const hosttest::Outcome wrong = hosttest::run(ORV_CONTENT_PROGRAM, {"--root-key"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "orvelune-content: option --root-key needs a key; try --help\n");
}

TEST_F(PianoContentTest, MalformedSoundFontsAreRefusedNamingPresetZoneAndSample)
{
    struct Case
    {
        const char* variant;
        const char* sample;  // named in the message; empty for none
        const char* what;
    };
    const Case cases[] = {
        {"end-past-data", "\"Bell\"", "ends past the sample data"},
        {"empty", "\"Bell\"", "the sample is empty"},
        {"loop-outside", "\"Piano L\"", "the loop lies outside the sample"},
        {"missing-partner", "\"Piano L\"", "stereo partner is missing"},
        {"chunk-count", "", "outside the \"pbag\" chunk"},
        // Headers the zone's offsets would hide: the converter copies and
        // sizes by the header, so the header itself is checked.
        {"header-past-data", "\"Bell\"", "ends past the sample data"},
        {"header-reversed", "\"Bell\"", "above its end"},
        {"absurd-rate", "\"Bell\"", "sample rate 1446772736 Hz"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        const std::string font = scratch.at(std::string(c.variant) + ".sf2");
        makeSoundFont(font, c.variant);
        const std::string out = scratch.at(std::string("out-") + c.variant);
        const hosttest::Outcome outcome = hosttest::run(ORV_CONTENT_PROGRAM, {"--soundfont", font, out});
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("preset \"Test Piano\""), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.what), std::string::npos) << outcome.err;
        if (c.sample[0])
        {
            EXPECT_NE(outcome.err.find(std::string("sample ") + c.sample), std::string::npos) << outcome.err;
            EXPECT_NE(outcome.err.find(" zone "), std::string::npos) << outcome.err;
        }
        EXPECT_FALSE(fs::exists(out)) << "wrote " << out;
    }
}

TEST_F(PianoContentTest, InstalledSoundFontConvertsTheSameBytesEveryRun)
{
    const std::string out = scratch.at("content");
    const hosttest::Outcome first = hosttest::run(ORV_CONTENT_PROGRAM, {"--soundfont", ORV_PIANO_SF2, out});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::map<std::string, std::string> once = readTree(out);
    // Made again in another folder: the archives hold no path of the folder
    // they were made in.
    const std::string elsewhere = scratch.at("another/place");
    fs::create_directories(scratch.at("another"));
    const hosttest::Outcome second = hosttest::run(ORV_CONTENT_PROGRAM, {"--soundfont", ORV_PIANO_SF2, elsewhere});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::map<std::string, std::string> again = readTree(elsewhere);
    ASSERT_EQ(once.size(), again.size());
    size_t total = 0;
    for (const auto& [name, bytes] : once)
    {
        EXPECT_TRUE(again.at(name) == bytes) << name << " differs";
        total += bytes.size();
    }
    EXPECT_LT(total, size_t(40) << 20);
    // Two archives, one per model, and the licence notice for the bundle.
    EXPECT_EQ(once.size(), 3u);
    EXPECT_NE(once.at(PianoContentWriter::kLicenseFileName).find("MIT license"), std::string::npos);

    // Recorded as the content installer records them, the cache finds both
    // archives with the models' identifiers, each holding the notice.
    ArchiveInfoCache::setContentName("Orvelune Content");
    const std::string domain = ArchiveInfoCache::getPreferenceDomain();
    EXPECT_EQ(domain, "com.morvalden.orvelune_content");
    {
        orv::PreferenceStore store;
        for (int32_t model = 0; model < piano::kModelCount; ++model)
            ASSERT_EQ(store.setValue(archiveFile(out, model), archiveFile(out, model), domain, orv::PreferenceUser::Any,
                                     orv::PreferenceHost::Current),
                      0);
        ASSERT_EQ(store.synchronize(domain, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
    }
    ArchiveInfoCache cache;
    cache.scanPreferences();
    mountModels(out);
    for (int32_t model = 0; model < piano::kModelCount; ++model)
    {
        FNPath path(FPath::kFile);
        path.fromNative(archiveFile(out, model).c_str());
        EXPECT_NE(cache.findByPath(path), nullptr);
        ArchiveInfo* info = fileSystem->getArchiveInfo(piano::kModelArchiveIds[model]);
        ASSERT_NE(info, nullptr);
        FString guid, uniqueId;
        EXPECT_STREQ(info->getGuidString(guid, ArchiveInfo::kHexForm).text(), piano::kModelArchiveIds[model]);
        EXPECT_TRUE(info->getValue(uniqueId, "VstUniqueID").isEmpty());
        const std::string licence = std::string("archive://") + piano::kModelArchiveIds[model] + "/License.txt";
        EXPECT_TRUE(fileSystem->exists(VstPath(licence.c_str())));
        const std::string version =
            std::string("archive://") + piano::kModelArchiveIds[model] + "/" + piano::kContentVersionEntry;
        EXPECT_TRUE(fileSystem->exists(VstPath(version.c_str())));
    }
}

TEST_F(PianoContentTest, EveryCharacterCoversTheKeyboardWithEmptyLayers)
{
    mountModels(ORV_PIANO_CONTENT);
    for (int32_t model = 0; model < piano::kModelCount; ++model)
        for (const char* character : piano::kCharacterNames)
        {
            SCOPED_TRACE(programUrl(model, character));
            PianoSampler sampler;
            VstSamplerPatch* program = sampler.getProgramPatch(0);
            ASSERT_TRUE(sampler.loadProgramFile(VstPath(programUrl(model, character).c_str()), program, false));
            ASSERT_EQ(program->getChildCount(), 1 + piano::kLayerCount);
            VstSamplerPatch* notes = program->getChild(0);
            EXPECT_STREQ(notes->getNameText(), piano::kNotesProgramName);
            std::vector<int32_t> gaps;
            for (int32_t key = 21; key <= 108; ++key)
                for (int32_t velocity = 1; velocity <= 127; ++velocity)
                {
                    bool covered = false;
                    for (int32_t i = 0; i < notes->getSampleCount() && !covered; ++i)
                    {
                        const VstSample* zone = notes->getSample(i);
                        covered = zone->lowKey <= key && key <= zone->highKey && zone->lowVelocity <= velocity &&
                                  velocity <= zone->highVelocity;
                    }
                    if (!covered)
                        gaps.push_back(key * 1000 + velocity);
                }
            EXPECT_TRUE(gaps.empty()) << "first gap (key x 1000 + velocity): " << gaps.front();
            for (int32_t i = 0; i < notes->getSampleCount(); ++i)
                ASSERT_EQ(notes->getSample(i)->getVoiceCount(), VstSamplerPatch::kMaxGroupVoices);
            for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
            {
                ASSERT_EQ(program->findChildByName(piano::kLayerNames[layer]), program->getChild(layer + 1));
                EXPECT_EQ(program->getChild(layer + 1)->getTotalSampleCount(), 0);
            }
            // Every damped zone stops sooner than any zone above the
            // dampers, and the sound font's louder splits ring longer.
            float dampedLongest = 0.0f, undampedShortest = 1.0f;
            std::map<int32_t, float> releaseOfSplit;
            for (int32_t i = 0; i < notes->getSampleCount(); ++i)
            {
                const VstSample* zone = notes->getSample(i);
                // The release: the length of the segment from the sustain
                // point.
                const float release = float(zone->env2.points[zone->env2.sustainIndex].duration);
                if (zone->lowKey > 88)
                    undampedShortest = std::min(undampedShortest, release);
                else
                    dampedLongest = std::max(dampedLongest, release);
                if (zone->lowKey == 59)
                    releaseOfSplit[zone->lowVelocity] = release;
                EXPECT_GT(zone->getParameter(kVelocityAmount), 0.9f);
            }
            EXPECT_LT(dampedLongest, undampedShortest);
            ASSERT_GT(releaseOfSplit.size(), 1u);
            EXPECT_LT(releaseOfSplit.begin()->second, releaseOfSplit.rbegin()->second);
        }
}

TEST_F(PianoContentTest, GrandPlaysInTuneDecaysAndBrightensWithVelocity)
{
    mountModels(ORV_PIANO_CONTENT);
    constexpr size_t kWindow = 32768;
    auto strike = [&](int32_t key, int32_t velocity, int32_t frames)
    {
        PianoSampler sampler;
        EXPECT_NE(loadCharacter(sampler, 0, "Natural"), nullptr);
        sampler.send(0x90, uint8_t(key), uint8_t(velocity));
        return sampler.render(frames);
    };

    const std::vector<float> a4 = strike(69, 100, int32_t(kRate) + PianoSampler::kBlock);
    for (float x : a4)
        ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f);
    const std::vector<double> magnitudes = spectrum(a4, kWindow);
    const double binHz = kRate / double(kWindow);
    const double strongest = *std::max_element(magnitudes.begin() + 1, magnitudes.end());
    double near440 = 0;
    for (size_t i = size_t(440 * 0.99 / binHz); i <= size_t(440 * 1.01 / binHz) + 1; ++i)
        near440 = std::max(near440, magnitudes[i]);
    EXPECT_GT(20 * std::log10(near440 / strongest), -10.0);
    const double early = rms(a4, size_t(0.05 * kRate), 2048);
    const double late = rms(a4, size_t(kRate) - 2048, 2048);
    EXPECT_GT(early, 0.0);
    EXPECT_LT(late, early);

    const std::vector<float> soft = strike(69, 30, int32_t(kWindow));
    const std::vector<float> hard = strike(69, 120, int32_t(kWindow));
    EXPECT_LT(rms(soft, 0, kWindow), rms(hard, 0, kWindow));
    EXPECT_LT(centroid(spectrum(soft, kWindow), binHz), centroid(spectrum(hard, kWindow), binHz));
}

TEST_F(PianoContentTest, PedalledRunOfFortyNotesAllSound)
{
    mountModels(ORV_PIANO_CONTENT);
    PianoSampler sampler;
    ASSERT_NE(loadCharacter(sampler, 0, "Natural"), nullptr);
    sampler.send(0xB0, 64, 127);
    for (int32_t key = 40; key < 80; ++key)
    {
        sampler.send(0x90, uint8_t(key), 90);
        sampler.render(PianoSampler::kBlock);
        sampler.send(0x80, uint8_t(key), 0);
        sampler.render(PianoSampler::kBlock);
    }
    EXPECT_GE(sampler.playingVoices(), 40);
}

// The converted piano as a pianist hears it, rendered by orvelune-host
// through the bundle from the built content archives (recorded for every
// test of this program by the host tests' environment), measured on
// float32 files.

namespace
{

// One channel message at a time in milliseconds.
struct TimedMessage
{
    int32_t ms;
    uint8_t status, data1, data2;
};

TimedMessage noteOn(int32_t ms, int32_t key, int32_t velocity)
{
    return {ms, 0x90, uint8_t(key), uint8_t(velocity)};
}

TimedMessage noteOff(int32_t ms, int32_t key)
{
    return {ms, 0x80, uint8_t(key), 64};
}

TimedMessage controller(int32_t ms, int32_t number, int32_t value)
{
    return {ms, 0xB0, uint8_t(number), uint8_t(value)};
}

// A format 0 Standard MIDI File at 60 beats per minute and 1000 ticks per
// quarter, so that a tick is a millisecond.
void writeMidi(const std::string& path, std::vector<TimedMessage> messages)
{
    std::stable_sort(messages.begin(), messages.end(),
                     [](const TimedMessage& a, const TimedMessage& b) { return a.ms < b.ms; });
    std::string track = {0, char(0xFF), 0x51, 3, 0x0F, 0x42, 0x40};
    int32_t now = 0;
    for (const TimedMessage& m : messages)
    {
        uint32_t delta = uint32_t(m.ms - now);
        now = m.ms;
        std::string bytes(1, char(delta & 0x7F));
        while (delta >>= 7)
            bytes.insert(bytes.begin(), char(0x80 | (delta & 0x7F)));
        track += bytes + char(m.status) + char(m.data1) + char(m.data2);
    }
    track += std::string{0, char(0xFF), 0x2F, 0};
    const uint32_t size = uint32_t(track.size());
    const std::string file = std::string("MThd\0\0\0\x06\0\0\0\x01\x03\xE8", 14) + "MTrk" + char(size >> 24) +
                             char(size >> 16) + char(size >> 8) + char(size) + track;
    std::ofstream(path, std::ios::binary) << file;
}

struct Stereo
{
    std::vector<float> left, right;
    // The channels' mean, for levels and spectra.
    std::vector<float> mono() const
    {
        std::vector<float> mix(left.size());
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] = 0.5f * (left[i] + right[i]);
        return mix;
    }
    // The largest sample size of either channel in frames [from, to).
    float peak(size_t from, size_t to) const
    {
        float most = 0;
        for (size_t i = from; i < to && i < left.size(); ++i)
            most = std::max({most, std::fabs(left[i]), std::fabs(right[i])});
        return most;
    }
};

// The frames of a two-channel float32 WAVE file.
Stereo readFloatWave(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Stereo out;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
        {
            const size_t frames = std::min<size_t>(size, bytes.size() - at - 8) / 8;
            out.left.resize(frames);
            out.right.resize(frames);
            for (size_t i = 0; i < frames; ++i)
            {
                std::memcpy(&out.left[i], bytes.data() + at + 8 + 8 * i, 4);
                std::memcpy(&out.right[i], bytes.data() + at + 12 + 8 * i, 4);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// Renders messages through the bundle with the host's further options into
// a float32 WAVE file; its path.
std::string renderPianoFile(const orvtest::TempFolder& folder, const std::string& name,
                            const std::vector<TimedMessage>& messages, const std::vector<std::string>& options = {})
{
    const std::string midi = folder.at(name + ".mid");
    const std::string wave = folder.at(name + ".wav");
    writeMidi(midi, messages);
    std::vector<std::string> arguments = {"--quiet", "--format", "float32",        "--tail",
                                          "1",       "--bundle", ORV_PLUGIN_BUNDLE};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {midi, wave});
    const hosttest::Outcome outcome = hosttest::run(ORV_HOST_PROGRAM, arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return wave;
}

Stereo renderPiano(const orvtest::TempFolder& folder, const std::string& name,
                   const std::vector<TimedMessage>& messages, const std::vector<std::string>& options = {})
{
    return readFloatWave(renderPianoFile(folder, name, messages, options));
}

size_t frameAt(double seconds)
{
    return size_t(seconds * kRate);
}

// The level in dB of the 20 ms of signal that end at seconds.
double levelBefore(const std::vector<float>& signal, double seconds)
{
    const size_t window = frameAt(0.02);
    return 20 * std::log10(std::max(rms(signal, frameAt(seconds) - window, window), 1e-12));
}

}  // namespace

TEST(PianoThroughBundle, ReleasedNotesStopAsDampersDoAndThePedalHoldsThem)
{
    orvtest::TempFolder folder;
    // Each key struck at 0.01 s of its 1.5 s and released at 0.51 s; with
    // the pedal, the pedal goes down before the note and up at 1.4 s.
    const struct
    {
        int32_t key;
        double within;  // seconds after the release in which it falls 40 dB
    } keys[] = {{21, 1.0}, {30, 1.0}, {40, 1.0}, {48, 0.5}, {60, 0.5}, {72, 0.5}, {84, 0.5}};
    for (bool pedal : {false, true})
    {
        SCOPED_TRACE(pedal ? "pedal down" : "no pedal");
        std::vector<TimedMessage> messages;
        for (size_t i = 0; i < std::size(keys); ++i)
        {
            const int32_t at = int32_t(i) * 1500;
            if (pedal)
                messages.insert(messages.end(), {controller(at, 64, 127), controller(at + 1400, 64, 0)});
            messages.insert(messages.end(), {noteOn(at + 10, keys[i].key, 80), noteOff(at + 510, keys[i].key)});
        }
        const std::vector<float> signal = renderPiano(folder, "release", messages).mono();
        for (size_t i = 0; i < std::size(keys); ++i)
        {
            SCOPED_TRACE(keys[i].key);
            const double off = double(i) * 1.5 + 0.51;
            const double held = levelBefore(signal, off);
            EXPECT_GT(held, -60.0);
            if (pedal)
                EXPECT_LT(held - levelBefore(signal, off + 0.5), 40.0);
            else
                EXPECT_GE(held - levelBefore(signal, off + keys[i].within), 40.0);
        }
    }
}

TEST(PianoThroughBundle, LevelAndBrightnessRiseWithVelocityAcrossTheSplits)
{
    orvtest::TempFolder folder;
    // Both sides of every velocity split of the sound font, and a few
    // velocities in the lowest split; each note 0.3 s of its 0.35 s, each
    // key's run 1.5 s after the last one's loudest note.
    const int32_t velocities[] = {1,  10, 20, 32, 44,  56,  64,  65,  72,  73,  80, 81,
                                  88, 89, 96, 97, 104, 105, 112, 113, 120, 121, 127};
    const int32_t keys[] = {36, 60, 84};
    const size_t count = std::size(velocities);
    std::vector<TimedMessage> messages;
    for (size_t k = 0; k < std::size(keys); ++k)
        for (size_t i = 0; i < count; ++i)
        {
            const int32_t at = int32_t(k * (count * 350 + 1500) + i * 350);
            messages.insert(messages.end(), {noteOn(at, keys[k], velocities[i]), noteOff(at + 300, keys[k])});
        }
    const std::vector<float> signal = renderPiano(folder, "velocity", messages).mono();
    constexpr size_t kWindow = 4096;
    for (size_t k = 0; k < std::size(keys); ++k)
    {
        SCOPED_TRACE(keys[k]);
        std::vector<double> level, brightness;
        for (size_t i = 0; i < count; ++i)
        {
            const size_t on = frameAt(double(k * (count * 350 + 1500) + i * 350) / 1000.0);
            level.push_back(20 * std::log10(std::max(rms(signal, on, kWindow), 1e-12)));
            const std::vector<float> note(signal.begin() + long(on), signal.begin() + long(on + kWindow));
            brightness.push_back(centroid(spectrum(note, kWindow), kRate / double(kWindow)));
        }
        for (size_t i = 1; i < count; ++i)
        {
            SCOPED_TRACE(velocities[i]);
            EXPECT_GE(level[i], level[i - 1] - 0.25);
            EXPECT_GE(brightness[i], brightness[i - 1] * 0.99);
        }
        EXPECT_GE(level[count - 1] - level[1], 30.0) << "from velocity 10 to 127";
    }
}

TEST(PianoThroughBundle, KeysAcrossTheKeyboardSoundAlikeAtEachVelocity)
{
    orvtest::TempFolder folder;
    const int32_t velocities[] = {20, 64, 110};
    std::vector<int32_t> keys;
    for (int32_t key = 36; key <= 108; key += 8)
        keys.push_back(key);
    std::vector<TimedMessage> messages;
    for (size_t v = 0; v < std::size(velocities); ++v)
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const int32_t at = int32_t((v * keys.size() + i) * 400);
            messages.insert(messages.end(), {noteOn(at, keys[i], velocities[v]), noteOff(at + 300, keys[i])});
        }
    const Stereo output = renderPiano(folder, "register", messages);
    for (size_t v = 0; v < std::size(velocities); ++v)
    {
        SCOPED_TRACE(velocities[v]);
        double loudest = -200, softest = 0;
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const double on = double(v * keys.size() + i) * 0.4;
            const double peak = 20 * std::log10(std::max(output.peak(frameAt(on), frameAt(on + 0.3)), 1e-12f));
            loudest = std::max(loudest, peak);
            softest = std::min(softest, peak);
        }
        EXPECT_LE(loudest - softest, 9.0);
    }
}

TEST(PianoThroughBundle, FortissimoChordWithThePedalKeepsItsHeadroom)
{
    orvtest::TempFolder folder;
    std::vector<TimedMessage> messages = {controller(0, 64, 127), controller(2500, 64, 0)};
    for (int32_t key : {36, 43, 48, 52, 55, 60, 64, 67, 72, 76})
        messages.insert(messages.end(), {noteOn(10, key, 127), noteOff(2000, key)});
    const Stereo output = renderPiano(folder, "chord", messages);
    ASSERT_GT(output.left.size(), frameAt(2.0));
    EXPECT_LT(20 * std::log10(output.peak(0, output.left.size())), -1.0);
}

TEST(PianoThroughBundle, ASineLoopedToItsLastFramePlaysWithoutAJump)
{
    orvtest::TempFolder folder;
    // 441 Hz at 44100 Hz: 100 frames a period, and a loop from frame 4400
    // of a whole number of periods, ending on the file's last frame or
    // inside it; a region document and the content tool's --loop give the
    // same loop.
    const std::string sine = folder.at("sine.wav");
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -b 16 -c 1 '" + sine + "' synth 1 sine 441 vol 0.5").c_str()), 0);
    const std::vector<TimedMessage> held = {noteOn(0, 60, 127), noteOff(6000, 60)};
    for (const char* end : {"44099", "22099"})
    {
        SCOPED_TRACE(end);
        const std::string document = folder.at("regions.xml");
        std::ofstream(document) << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"tone\">\n<filename>"
                                << sine
                                << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n"
                                << "<loop><start>4400</start><end>" << end << "</end></loop>\n</region>\n</vst-xml>\n";
        const std::string program = folder.at("sine.fxp");
        const hosttest::Outcome made = hosttest::run(
            ORV_CONTENT_PROGRAM, {"--root-key", "60", "--loop", "4400", end, sine, folder.at("sine.fxb"), program});
        ASSERT_EQ(made.status, 0) << made.err;
        const std::vector<float> fromDocument = renderPiano(folder, "document", held, {"--regions", document}).left;
        const std::vector<float> fromProgram = renderPiano(folder, "program", held, {"--program", program}).left;
        EXPECT_TRUE(fromDocument == fromProgram);
        ASSERT_GT(fromDocument.size(), frameAt(6.0));
        // The largest step between neighbouring samples before the first
        // loop end, and over six seconds of passes.
        auto largestStep = [&](size_t from, size_t to)
        {
            float step = 0;
            for (size_t i = from; i + 1 < to; ++i)
                step = std::max(step, std::fabs(fromDocument[i + 1] - fromDocument[i]));
            return step;
        };
        const float steady = largestStep(frameAt(0.05), frameAt(0.45));
        ASSERT_GT(steady, 0.0f);
        EXPECT_LT(largestStep(frameAt(0.05), frameAt(6.0)), 1.5f * steady);
    }
}

TEST(PianoThroughBundle, ControllersLandOnTheirFrameWhateverTheBlockSize)
{
    orvtest::TempFolder folder;
    // A pedalled passage whose volume and pedal changes fall inside blocks
    // of every size tried, and its notes alone: the voices' own arithmetic
    // (envelopes, the offset against denormal numbers) must not follow the
    // blocks either. Each renders to the same bytes with every block size.
    const std::vector<TimedMessage> passage = {
        controller(0, 64, 127),  noteOn(0, 60, 90),      noteOn(130, 64, 70),      noteOff(377, 60),
        noteOn(500, 67, 100),    controller(777, 7, 80), noteOff(900, 64),         noteOff(1100, 67),
        controller(1250, 64, 0), noteOn(1311, 48, 50),   controller(1500, 7, 127), controller(1700, 64, 127),
        noteOff(2000, 48),       controller(2100, 64, 0)};
    std::vector<TimedMessage> notes;
    std::copy_if(passage.begin(), passage.end(), std::back_inserter(notes),
                 [](const TimedMessage& m) { return m.status != 0xB0; });
    // More notes under the pedal than the piano keeps sounding: which voice
    // is stolen for a new note, and where, must not follow the blocks.
    std::vector<TimedMessage> crowded = {controller(0, 64, 127)};
    const int32_t keys[] = {36, 43, 48, 52,  55,  60,  64, 67, 72, 76, 79, 84,
                            88, 91, 96, 100, 103, 108, 31, 38, 45, 50, 57, 62};
    for (int32_t i = 0; i < int32_t(std::size(keys)); ++i)
    {
        crowded.push_back(noteOn(40 * i, keys[i], 40 + (i * 37) % 80));
        crowded.push_back(noteOff(40 * i + 100, keys[i]));
    }
    crowded.push_back(controller(1500, 64, 0));
    const struct
    {
        const char* name;
        const std::vector<TimedMessage>& messages;
    } cases[] = {{"pedalled", passage}, {"notes", notes}, {"crowded", crowded}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string reference = testsupport::readFileBytes(
            renderPianoFile(folder, std::string(c.name) + "512", c.messages, {"--block", "512"}));
        ASSERT_GT(reference.size(), 8 * frameAt(2.5));
        for (const char* block : {"1", "64", "4096"})
        {
            SCOPED_TRACE(block);
            const std::string other = testsupport::readFileBytes(
                renderPianoFile(folder, std::string(c.name) + block, c.messages, {"--block", block}));
            ASSERT_EQ(other.size(), reference.size());
            const auto differs = std::mismatch(other.begin(), other.end(), reference.begin());
            EXPECT_TRUE(differs.first == other.end())
                << "the files differ from byte " << (differs.first - other.begin()) << " on";
        }
    }
}

TEST(PianoThroughBundle, ClippedSamplesAreCountedInOneWarning)
{
    orvtest::TempFolder folder;
    // Four keys of a sine near full scale add up past it.
    const std::string sine = folder.at("loud.wav");
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -b 16 -c 1 '" + sine + "' synth 1 sine 441 vol 0.9").c_str()), 0);
    const std::string document = folder.at("loud.xml");
    std::ofstream(document) << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"tone\">\n<filename>" << sine
                            << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n"
                            << "</region>\n</vst-xml>\n";
    const std::string midi = folder.at("loud.mid");
    writeMidi(midi, {noteOn(0, 60, 127), noteOn(0, 64, 127), noteOn(0, 67, 127), noteOn(0, 72, 127), noteOff(800, 60),
                     noteOff(800, 64), noteOff(800, 67), noteOff(800, 72)});
    const std::string output = folder.at("clipped.wav");
    const struct
    {
        std::vector<std::string> options;
        bool warns;
    } cases[] = {{{}, true}, {{"--format", "pcm16"}, true}, {{"--quiet"}, false}, {{"--format", "float32"}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.empty() ? "pcm24" : c.options.back());
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--regions", document, "--bundle", ORV_PLUGIN_BUNDLE, midi, output});
        const hosttest::Outcome outcome = hosttest::run(ORV_HOST_PROGRAM, arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        const size_t at = outcome.err.find("orvelune-host: warning: " + output + ": ");
        EXPECT_EQ(at != std::string::npos, c.warns) << outcome.err;
        if (!c.warns)
            continue;
        const std::string line = outcome.err.substr(at, outcome.err.find('\n', at) - at);
        EXPECT_NE(line.find(" samples clipped, peak +"), std::string::npos) << line;
        EXPECT_NE(line.find(" dBFS"), std::string::npos) << line;
        EXPECT_EQ(outcome.err.find("clipped", at + line.size()), std::string::npos) << outcome.err;
    }
}

TEST(PianoThroughBundle, SoundOptionPlaysEachModelAndCharacter)
{
    orvtest::TempFolder folder;
    const std::vector<TimedMessage> phrase = {noteOn(0, 60, 64), noteOn(0, 67, 100), noteOff(600, 60),
                                              noteOff(600, 67)};
    // The piano's default is the second model's first character.
    const std::vector<float> standard = renderPiano(folder, "default", phrase).left;
    std::map<std::vector<float>, std::string> heard;
    for (const char* model : {"1", "2"})
        for (const char* character : piano::kCharacterNames)
        {
            const std::string sound = std::string(model) + "/" + character;
            SCOPED_TRACE(sound);
            const std::vector<float> output = renderPiano(folder, "sound", phrase, {"--sound", sound}).left;
            EXPECT_EQ(output == standard, sound == "2/Natural");
            EXPECT_TRUE(heard.emplace(output, sound).second) << "sounds like " << heard[output];
        }
}

namespace
{

// A piano bank file whose state holds the default sound (the second model's
// first character) and the voice count of its normal mode, as the piano
// saves them.
void writeVoiceBank(const std::string& path, int32_t voices)
{
    const std::string state = "<OrvelunePreset>\r   <member name=\"SoundSettings\">\r"
                              "      <int name=\"currentModel\" value=\"1\"/>\r"
                              "      <int name=\"currentCharacter\" value=\"0\"/>\r"
                              "      <member name=\"normalMode\">\r"
                              "         <int name=\"voice\" value=\"" +
                              std::to_string(voices) +
                              "\"/>\r"
                              "      </member>\r   </member>\r</OrvelunePreset>\r";
    std::string bytes;
    auto put = [&bytes](uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char(value >> shift));
    };
    // The bank header: its tag and size, the kind, version, the
    // instrument's id, one program; 128 reserved bytes; the state as chunk.
    bytes += "CcnK";
    put(uint32_t(152 + state.size()));
    bytes += "FBCh";
    put(1);
    bytes += "QtNi";
    put(1);
    put(1);
    bytes.append(128, '\0');
    put(uint32_t(state.size()));
    std::ofstream(path, std::ios::binary) << bytes << state;
}

}  // namespace

TEST(PianoThroughBundle, HeldChordsSoundEveryNoteUpToTheVoiceCount)
{
    orvtest::TempFolder folder;
    // Keys struck 0.1 s apart with the pedal down, all held to 4 s: each
    // chord of the first n keys against the sum of its notes played alone.
    const int32_t keys[] = {36, 40, 43, 48, 52, 55, 60, 64, 67, 72, 76, 79, 84, 88, 91, 96, 100, 103, 108, 31};
    auto notes = [&](size_t first, size_t count)
    {
        std::vector<TimedMessage> messages = {controller(0, 64, 127), controller(5000, 64, 0)};
        for (size_t i = first; i < first + count; ++i)
            messages.insert(messages.end(), {noteOn(int32_t(i) * 100, keys[i], 90), noteOff(4000, keys[i])});
        return messages;
    };
    std::vector<Stereo> alone;
    for (size_t i = 0; i < std::size(keys); ++i)
        alone.push_back(renderPiano(folder, "alone" + std::to_string(i), notes(i, 1)));
    const std::string bank = folder.at("voices32.fxb");
    writeVoiceBank(bank, 32);
    const struct
    {
        size_t count;
        int32_t voices;  // 0: the piano's default, 16
        bool stolen;
    } cases[] = {{9, 0, false}, {16, 0, false}, {17, 0, true}, {20, 0, true}, {20, 32, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " notes, voice option " + std::to_string(c.voices));
        const std::string midi = folder.at("chord.mid");
        const std::string wave = folder.at("chord.wav");
        writeMidi(midi, notes(0, c.count));
        std::vector<std::string> arguments = {"--quiet", "--stats", "--format", "float32",
                                              "--tail",  "1",       "--bundle", ORV_PLUGIN_BUNDLE};
        if (c.voices > 0)
            arguments.insert(arguments.end(), {"--bank", bank});
        arguments.insert(arguments.end(), {midi, wave});
        const hosttest::Outcome outcome = hosttest::run(ORV_HOST_PROGRAM, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const Stereo chord = readFloatWave(wave);
        ASSERT_EQ(chord.left.size(), alone.front().left.size());
        // The largest difference from the sum of the notes before and from
        // the onset of the first note past the default limit.
        const size_t onset = frameAt(1.6);
        double before = 0, after = 0;
        for (size_t f = 0; f < chord.left.size(); ++f)
        {
            double left = 0, right = 0;
            for (size_t i = 0; i < c.count; ++i)
                left += alone[i].left[f], right += alone[i].right[f];
            const double difference = std::max(std::fabs(chord.left[f] - left), std::fabs(chord.right[f] - right));
            double& worst = f < onset ? before : after;
            worst = std::max(worst, difference);
        }
        EXPECT_LT(before, 1e-5);
        if (c.stolen)
            EXPECT_GT(after, 1e-3) << "a note past the limit steals a sounding one";
        else
            EXPECT_LT(after, 1e-5);
        // Every note sounds at once when none is stolen; a stolen voice
        // counts until it has faded.
        const std::string line = "orvelune-host: " + wave + ": at most ";
        const size_t at = outcome.err.find(line);
        ASSERT_NE(at, std::string::npos) << outcome.err;
        const int32_t most = std::atoi(outcome.err.c_str() + at + line.size());
        if (c.stolen)
        {
            EXPECT_GE(most, 16);
            EXPECT_LE(most, 17);
        }
        else
            EXPECT_EQ(most, int32_t(c.count));
        // Every note starts one voice, stolen or not.
        const std::string started = ", " + std::to_string(c.count) + " started\n";
        EXPECT_NE(outcome.err.find(started, at), std::string::npos) << outcome.err;
    }
}

// A program built from a region document keeps a program's own voice limit
// of 16; --voices gives it more, through the instrument's program-voices
// property, as it gives the piano's sound its voices.
TEST(PianoThroughBundle, RegionProgramsSoundTheVoicesAsked)
{
    orvtest::TempFolder folder;
    const std::string sine = folder.at("sine.wav");
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -b 16 -c 1 '" + sine + "' synth 3 sine 441 vol 0.05").c_str()), 0);
    const std::string document = folder.at("regions.xml");
    {
        std::ofstream out(document);
        out << "<?xml version=\"1.0\"?>\n<vst-xml>\n<region id=\"1\" name=\"sine\">\n<filename>" << sine
            << "</filename>\n<startKey>0</startKey><endKey>127</endKey><rootKey>60</rootKey>\n</region>\n</vst-xml>\n";
    }
    // 24 keys struck 50 ms apart, all held to 2 s.
    std::vector<TimedMessage> messages;
    for (int32_t i = 0; i < 24; ++i)
        messages.insert(messages.end(), {noteOn(i * 50, 40 + i, 90), noteOff(2000, 40 + i)});
    const std::string midi = folder.at("run.mid");
    writeMidi(midi, messages);
    const struct
    {
        std::vector<std::string> voices;
        int32_t most;
    } cases[] = {{{}, 16}, {{"--voices", "64"}, 24}, {{"--voices", "8"}, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.voices.empty() ? "the program's own voices" : "--voices " + c.voices[1]);
        const std::string wave = folder.at("run.wav");
        std::vector<std::string> arguments = {"--quiet",  "--stats",         "--tail",    "0",
                                              "--bundle", ORV_PLUGIN_BUNDLE, "--regions", document};
        arguments.insert(arguments.end(), c.voices.begin(), c.voices.end());
        arguments.insert(arguments.end(), {midi, wave});
        const hosttest::Outcome outcome = hosttest::run(ORV_HOST_PROGRAM, arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string line = "orvelune-host: " + wave + ": at most ";
        const size_t at = outcome.err.find(line);
        ASSERT_NE(at, std::string::npos) << outcome.err;
        // A stolen voice still counts while it fades out.
        const int32_t most = std::atoi(outcome.err.c_str() + at + line.size());
        EXPECT_GE(most, c.most);
        EXPECT_LE(most, c.most + 1);
        EXPECT_NE(outcome.err.find(", 24 started\n", at), std::string::npos) << outcome.err;
    }
}

// A held note decays as the sound font's volume envelope says (a sound-font
// player on the same font falls 31, 42 and 67 dB from 1 s to 11 s on these
// keys): it falls steadily and never rises while the key is held.
TEST(PianoThroughBundle, HeldNotesDecaySteadilyAndNeverRise)
{
    orvtest::TempFolder folder;
    const struct
    {
        int32_t key;
        double fall;  // dB from 1 s to 11 s, at least
    } keys[] = {{48, 20.0}, {60, 20.0}, {72, 20.0}};
    for (const auto& k : keys)
    {
        SCOPED_TRACE(k.key);
        const std::vector<float> signal =
            renderPiano(folder, "held" + std::to_string(k.key), {noteOn(0, k.key, 80), noteOff(14000, k.key)}).mono();
        ASSERT_GT(signal.size(), frameAt(14.0));
        // The level of the 0.2 s from each second on.
        std::vector<double> level;
        for (int32_t second = 0; second <= 13; ++second)
            level.push_back(20 * std::log10(std::max(rms(signal, frameAt(double(second)), frameAt(0.2)), 1e-12)));
        EXPECT_GE(level[1] - level[11], k.fall);
        for (size_t second = 1; second + 1 < level.size(); ++second)
            EXPECT_LE(level[second + 1] - level[second], 1.0) << "from " << second << " s";
    }
}

// 24 rising notes under the pedal, one every 0.15 s: with --voices 64 the
// run sounds as its notes rendered apart and added up; with the piano's 16
// voices, each note past them steals the quietest one sounding, and at 4 s
// the run misses a little of that sum, as the README says.
TEST(PianoThroughBundle, APedalledRunKeepsItsNotesWithEnoughVoices)
{
    orvtest::TempFolder folder;
    auto notes = [](int32_t first, int32_t count)
    {
        std::vector<TimedMessage> messages = {controller(0, 64, 127), controller(5000, 64, 0)};
        for (int32_t i = first; i < first + count; ++i)
            messages.insert(messages.end(), {noteOn(150 * i, 48 + i, 80), noteOff(150 * i + 100, 48 + i)});
        return messages;
    };
    std::vector<Stereo> alone;
    for (int32_t i = 0; i < 24; ++i)
        alone.push_back(renderPiano(folder, "note" + std::to_string(i), notes(i, 1)));
    Stereo sum = alone.front();
    for (size_t f = 0; f < sum.left.size(); ++f)
    {
        double left = 0, right = 0;
        for (const Stereo& note : alone)
            left += note.left[f], right += note.right[f];
        sum.left[f] = float(left), sum.right[f] = float(right);
    }
    const struct
    {
        std::vector<std::string> options;
        bool whole;
    } cases[] = {{{"--voices", "64"}, true}, {{"--voices", "64", "--sound", "2/Natural"}, true}, {{}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options.empty() ? "the piano's voices" : c.options[1]);
        const Stereo run = renderPiano(folder, "run", notes(0, 24), c.options);
        ASSERT_EQ(run.left.size(), sum.left.size());
        double worst = 0;
        for (size_t f = 0; f < run.left.size(); ++f)
            worst = std::max(
                {worst, double(std::fabs(run.left[f] - sum.left[f])), double(std::fabs(run.right[f] - sum.right[f]))});
        const std::vector<float> runMono = run.mono(), sumMono = sum.mono();
        const double missing =
            20 * std::log10(rms(runMono, frameAt(4.0), frameAt(0.2)) / rms(sumMono, frameAt(4.0), frameAt(0.2)));
        if (c.whole)
            EXPECT_LT(worst, 1e-5);
        else
        {
            // The stolen notes are the earliest, already faded: the run
            // misses a little of the sum (0.4 dB when measured).
            EXPECT_GT(worst, 1e-3) << "notes past the voices steal sounding ones";
            EXPECT_LT(missing, -0.1);
            EXPECT_GT(missing, -2.0);
        }
    }
}

// The zone parameters the converter writes, held against the record
// tools/tests/data/pianocontent.txt: for the fixture font, every
// parameter of every zone of every program that differs from a new zone's
// (value and text); for the installed font's content, per program the
// number of zones and one digest of all their parameters.
TEST_F(PianoContentTest, ConvertedZoneParametersAsRecorded)
{
    const std::string font = scratch.at("fixture.sf2");
    makeSoundFont(font, "");
    const std::string out = scratch.at("out");
    ASSERT_EQ(PianoContentWriter::convert(font.c_str(), out.c_str()), 0);
    const VstSampleParameters fresh;
    auto valueOf = [](const VstSampleParameters& zone, uint32_t id)
    {
        char text[64] = {};
        zone.getParameterText(id, text);
        return orvtest::recordNumber(zone.getParameter(id)) + " " + orvtest::recordText(text);
    };
    // The zones of a program's notes sub-program, by key and velocity.
    auto notesOf = [](VstSamplerPatch* program)
    {
        std::vector<VstSample*> zones;
        VstSamplerPatch* notes = program ? program->getChild(0) : nullptr;
        for (int32_t i = 0; notes && i < notes->getSampleCount(); ++i)
            zones.push_back(notes->getSample(i));
        std::sort(zones.begin(), zones.end(),
                  [](const VstSample* a, const VstSample* b)
                  { return std::pair(a->lowKey, a->lowVelocity) < std::pair(b->lowKey, b->lowVelocity); });
        return zones;
    };
    std::vector<std::string> lines;
    for (const std::string& content : {out, std::string(ORV_PIANO_CONTENT)})
    {
        const bool fixture = content == out;
        if (!fixture)
        {
            // The installed content's archives carry the same identifiers:
            // a file system of their own.
            setActiveFileSystem(nullptr);
            FVstFileSystem::setGlobal(nullptr);
            fileSystem = std::make_unique<FVstFileSystem>();
            fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
            FVstFileSystem::setGlobal(fileSystem.get());
            setActiveFileSystem(fileSystem.get());
        }
        mountModels(content);
        for (int32_t model = 0; model < piano::kModelCount; ++model)
            for (const char* character : piano::kCharacterNames)
            {
                PianoSampler sampler;
                const std::vector<VstSample*> zones = notesOf(loadCharacter(sampler, model, character));
                const std::string program =
                    (fixture ? "fixture " : "installed ") + std::to_string(model) + " " + character;
                if (!fixture)
                {
                    zonetest::ZoneDigest digest;
                    for (const VstSample* zone : zones)
                    {
                        digest.addZone(*zone);
                        for (uint32_t id = 0; id < VstSampleParameters::kParameterCount; ++id)
                            digest.addText(valueOf(*zone, id));
                    }
                    lines.push_back(program + " zones " + std::to_string(zones.size()) + " # " + digest.text());
                    continue;
                }
                for (size_t z = 0; z < zones.size(); ++z)
                    for (uint32_t id = 0; id < VstSampleParameters::kParameterCount; ++id)
                        if (valueOf(*zones[z], id) != valueOf(fresh, id))
                            lines.push_back(program + " zone " + std::to_string(z) + " " + std::to_string(id) + " " +
                                            valueOf(*zones[z], id));
            }
    }
    const std::string difference =
        orvtest::compareWithRecord(std::string(ORV_SOURCE_DIR) + "/tools/tests/data/pianocontent.txt", lines);
    EXPECT_TRUE(difference.empty()) << difference;
}

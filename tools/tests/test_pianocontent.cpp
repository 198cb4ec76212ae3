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
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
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
#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"
#include "tools/content/pianocontentwriter.h"
#include "tools/tests/hostprocess.h"

namespace fs = std::filesystem;

namespace
{

constexpr uint32_t kCutoff = 7;
constexpr uint32_t kFilterVelocity = 10;
constexpr uint32_t kVelocityAmount = 3;
constexpr uint32_t kAmplifierRelease = 240;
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
            ASSERT_EQ(program->getSampleCount(), 2);
            ASSERT_EQ(program->getChildCount(), piano::kLayerCount);
            for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
            {
                EXPECT_STREQ(program->getChild(layer)->getNameText(), piano::kLayerNames[layer]);
                EXPECT_EQ(program->getChild(layer)->getTotalSampleCount(), 0);
            }
            for (int32_t i = 0; i < 2; ++i)
            {
                const Expected& want = zones[i];
                VstSample* zone =
                    program->getSample(0)->lowKey == want.lowKey ? program->getSample(0) : program->getSample(1);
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

// A font other than FluidR3 brings its own notice: the fixture names no
// copyright, so the notice says so and quotes no one else's licence; its
// archives are the same bytes in any folder.
TEST_F(PianoContentTest, AnotherFontGetsItsOwnNoticeAndTheSameArchivesInAnyFolder)
{
    const std::string font = scratch.at("fixture.sf2");
    makeSoundFont(font, "");
    const std::string first = scratch.at("first");
    const std::string second = scratch.at("deeper/second");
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

    // --help shows all three forms and succeeds; a wrong call shows them as
    // an error.
    const hosttest::Outcome help = hosttest::run(ORV_CONTENT_PROGRAM, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* form :
         {"orvelune-content --soundfont FILE.sf2 OUTDIR\n", "orvelune-content --piano-bank BANK.fxb [PROGRAM.fxp]\n",
          "orvelune-content [--root-key KEY] [--loop START END] SAMPLE.wav BANK.fxb [PROGRAM.fxp]\n"})
        EXPECT_NE(help.out.find(form), std::string::npos) << form;
    const hosttest::Outcome wrong = hosttest::run(ORV_CONTENT_PROGRAM, {"--root-key"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, help.out);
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
    }
}

TEST_F(PianoContentTest, EveryCharacterCoversTheKeyboardWithEmptyLayers)
{
    mountModels(ORV_PIANO_CONTENT);
    std::map<int32_t, float> release;
    for (int32_t model = 0; model < piano::kModelCount; ++model)
        for (const char* character : piano::kCharacterNames)
        {
            SCOPED_TRACE(programUrl(model, character));
            PianoSampler sampler;
            VstSamplerPatch* program = sampler.getProgramPatch(0);
            ASSERT_TRUE(sampler.loadProgramFile(VstPath(programUrl(model, character).c_str()), program, false));
            std::vector<int32_t> gaps;
            for (int32_t key = 21; key <= 108; ++key)
                for (int32_t velocity = 1; velocity <= 127; ++velocity)
                {
                    bool covered = false;
                    for (int32_t i = 0; i < program->getSampleCount() && !covered; ++i)
                    {
                        const VstSample* zone = program->getSample(i);
                        covered = zone->lowKey <= key && key <= zone->highKey && zone->lowVelocity <= velocity &&
                                  velocity <= zone->highVelocity;
                    }
                    if (!covered)
                        gaps.push_back(key * 1000 + velocity);
                }
            EXPECT_TRUE(gaps.empty()) << "first gap (key x 1000 + velocity): " << gaps.front();
            for (int32_t i = 0; i < program->getSampleCount(); ++i)
                ASSERT_EQ(program->getSample(i)->getVoiceCount(), VstSamplerPatch::kMaxGroupVoices);
            ASSERT_EQ(program->getChildCount(), piano::kLayerCount);
            for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
            {
                ASSERT_NE(program->findChildByName(piano::kLayerNames[layer]), nullptr);
                EXPECT_EQ(program->getChild(layer)->getTotalSampleCount(), 0);
            }
            release[model] = program->getSample(0)->getParameter(kAmplifierRelease);
            EXPECT_GT(program->getSample(0)->getParameter(kFilterVelocity), 0.0f);
            EXPECT_GT(program->getSample(0)->getParameter(kVelocityAmount), 0.0f);
        }
    EXPECT_GT(release[1], release[0]);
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

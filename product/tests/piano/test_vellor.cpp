// The piano product object as a host and the piano's pages meet it: its
// channel configurations and formats, the preset rows it adds, the velocity
// curve, the state chunk and bank without an editor, the sound's layers,
// and the room reverb on the render path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/attributes/fattributes.h"
#include "effects/base/vseffect.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"
#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/austatedictionary.h"
#include "plugin/adaptor/patchchunkinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/pianomodels.h"
#include "product/piano/vellor.h"
#include "product/piano/vlpianosound.h"
#include "product/piano/vlvelocitycurve.h"
#include "product/presets/presettable.h"
#include "product/tests/piano/hostedvellor.h"
#include "product/tests/piano/pianocontent.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

using pianotest::HostedVellor;

// The engine alone, whose banks carry its own chunk.
class VellorEngineOnly : public VstSampler
{
public:
    VellorEngineOnly() : VstSampler(nullptr, 1, 0) { createEngine(); }
    ~VellorEngineOnly() override { destroyEngine(); }
};

class VellorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("data"));
        fs::create_directories(scratch.at("config"));
        testsupport::writeSineWave(scratch.at("a4.wav"), 440.0, 24000);
    }

    // A first-initialised instance at rate with blocks of kBlock frames;
    // without content its program stays empty.
    std::unique_ptr<HostedVellor> open(float rate = 48000.0f)
    {
        return pianotest::openHostedVellor(rate, kBlock, &lastLog);
    }

    static void setFormat(Vellor& piano, float rate) { pianotest::setHostFormat(piano, rate, kBlock); }

    // One zone over the keyboard on the test sine at key 69 in program,
    // and one in each of the five layer programs below it.
    void fillProgram(Vellor& piano, bool layers)
    {
        VstSamplerPatch* program = piano.getCurrentPatch();
        ASSERT_NE(program, nullptr);
        const VstPath sample(scratch.at("a4.wav").c_str());
        auto addZone = [&](VstSamplerPatch* patch)
        { ASSERT_NE(pianotest::addKeyboardZone(piano, patch, sample), nullptr); };
        addZone(program);
        for (int32_t layer = 0; layers && layer < piano::kLayerCount; ++layer)
        {
            VstSamplerPatch* child = program->addChildFolder();
            ASSERT_NE(child, nullptr);
            child->setName(piano::kLayerNames[layer]);
            addZone(child);
        }
        piano.patchChanged(program, true);
    }

    // Renders blocks after an A4 of velocity 100, both channels one after
    // the other.
    std::vector<float> render(Vellor& piano, int32_t blocks)
    {
        // The engine's outputs: two stereo pairs.
        std::vector<float> left(kBlock), right(kBlock), out, spare(2 * kBlock);
        float* outputs[4] = {left.data(), right.data(), spare.data(), spare.data() + kBlock};
        piano.queueNote(0, 69, 100, true);
        for (int32_t b = 0; b < blocks; ++b)
        {
            piano.clearAndProcess(outputs, kBlock);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    }

    static std::string chunk(Vellor& piano)
    {
        void* data = nullptr;
        const int32_t size = piano.getStateChunk(&data, false);
        return size > 0 ? std::string(static_cast<const char*>(data), size_t(size)) : std::string();
    }

    static constexpr int32_t kBlock = 256;
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv data{"XDG_DATA_HOME", scratch.at("data").c_str()};
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    std::string lastLog;
};

TEST_F(VellorTest, OffersTwoOrFourOutputsAndNoInput)
{
    HostedVellor piano;
    const AUChannelInfo* table = nullptr;
    ASSERT_EQ(piano.SupportedNumChannels(&table), 2u);
    EXPECT_EQ(table[0].inChannels, 0);
    EXPECT_EQ(table[0].outChannels, 4);
    EXPECT_EQ(table[1].inChannels, 0);
    EXPECT_EQ(table[1].outChannels, 2);
    struct Case
    {
        AudioUnitScope scope;
        uint32_t channels;
        bool valid;
    };
    const Case cases[] = {{kAudioUnitScope_Output, 1, false}, {kAudioUnitScope_Output, 2, true},
                          {kAudioUnitScope_Output, 3, false}, {kAudioUnitScope_Output, 4, true},
                          {kAudioUnitScope_Output, 6, false}, {kAudioUnitScope_Input, 2, false},
                          {kAudioUnitScope_Input, 1, false},  {kAudioUnitScope_Global, 2, false}};
    for (const Case& c : cases)
    {
        AUStreamFormat format;
        format.channelsPerFrame = c.channels;
        EXPECT_EQ(piano.ValidFormat(c.scope, 0, format), c.valid) << c.scope << " " << c.channels;
    }
}

TEST_F(VellorTest, FirstInitialisationSetsUpThePianoEngineAndPresetRows)
{
    std::unique_ptr<HostedVellor> piano = open();
    PresetTable& table = PresetTable::instance();
    EXPECT_STREQ(table.getRootName(), "Orvelune_Presets");
    EXPECT_EQ(table.findFreeCategory(), 10);
    EXPECT_STREQ(table.getCategoryName(8), "VelocityCurves");
    EXPECT_STREQ(table.getCategoryName(9), "AmbiencePresets");
    std::unique_ptr<CPresetObject> curve(table.createPresetObject(8, "XFadeEnvelope"));
    EXPECT_NE(dynamic_cast<VlVelocityCurve*>(curve.get()), nullptr);

    EXPECT_FLOAT_EQ(piano->getParameter(2), 0.25f);
    EXPECT_FALSE(piano->isFullQualityExport());
    EXPECT_EQ(piano->getVoices()->ignoreProgramChange, 1);
    EXPECT_FLOAT_EQ(piano->referencePitch, 440.0f);
    ASSERT_NE(piano->getAmbience(), nullptr);
    EXPECT_STREQ(piano->getAmbience()->getName(), "Ambience");

    // No content archive is known: the program stays empty, one line says so.
    EXPECT_EQ(piano->getCurrentPatch()->getTotalSampleCount(), 0);
    EXPECT_EQ(piano->getCharacter(), -1);
    EXPECT_EQ(std::count(lastLog.begin(), lastLog.end(), '\n'), 1) << lastLog;
    EXPECT_NE(lastLog.find(piano::kModelArchiveIds[1]), std::string::npos) << lastLog;
}

TEST_F(VellorTest, VelocityCurvePresetsPointsAndAttributes)
{
    VlVelocityCurve curve;
    VlVelocityCurve linear;
    linear.setPreset(VlVelocityCurve::kLinearPreset);
    EXPECT_TRUE(curve.isEqual(linear));
    curve.setPreset(7);
    curve.setPreset(-1);
    EXPECT_TRUE(curve.isEqual(linear)) << "an unknown curve changes nothing";

    // Each built-in curve reads back as its six values (to the stored
    // resolution).
    const float presets[7][6] = {{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},     {0.25f, 0.0f, 0.75f, 1.0f, -0.08f, -0.47f},
                                 {0.4f, 0.0f, 0.6f, 1.0f, -0.05f, -0.15f}, {0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f},
                                 {0.6f, 0.0f, 0.4f, 1.0f, 0.15f, 0.05f},   {0.75f, 0.0f, 0.25f, 1.0f, 0.47f, 0.08f},
                                 {0.5f, 0.0f, 0.5f, 1.0f, 0.4f, -0.4f}};
    for (int32_t index = 0; index < 7; ++index)
    {
        curve.setPreset(index);
        float values[6];
        curve.getParameters(values);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_NEAR(values[i], presets[index][i], 0.5f / 127.0f) << index << " " << i;
        EXPECT_EQ(curve.x[1], curve.x[2]);
        EXPECT_EQ(curve.y[1], curve.y[2]);
    }

    // The linear table spans 0..127 and never falls; a soft curve lies
    // above it in the middle, a hard one below.
    uint8_t straight[128], soft[128], hard[128];
    linear.fillVelocityTable(straight);
    curve.setPreset(1);
    curve.fillVelocityTable(soft);
    curve.setPreset(5);
    curve.fillVelocityTable(hard);
    EXPECT_EQ(straight[0], 0);
    EXPECT_EQ(straight[127], 127);
    for (int32_t v = 1; v < 128; ++v)
        ASSERT_GE(straight[v], straight[v - 1]) << v;
    EXPECT_GT(soft[40], straight[40]);
    EXPECT_LT(hard[40], straight[40]);

    // Either middle point moves both.
    curve.setPreset(3);
    curve.setPoint(2, 90, 40000);
    EXPECT_EQ(curve.x[1], 90);
    EXPECT_EQ(curve.x[2], 90);
    EXPECT_EQ(curve.y[1], 40000);
    curve.setPoint(3, 127, 30000);
    EXPECT_EQ(curve.y[3], 30000);
    EXPECT_EQ(curve.y[2], 40000);

    // Only "level1" stored: the other five are the linear curve's.
    FAttributes attributes;
    attributes.setFloat("level1", 0.8);
    curve.readFromAttributes(attributes);
    float values[6];
    curve.getParameters(values);
    EXPECT_NEAR(values[2], 0.8f, 1e-4f);
    for (int32_t i : {0, 1, 3, 4, 5})
        EXPECT_NEAR(values[i], presets[3][i], 0.5f / 127.0f) << i;
    FAttributes written;
    curve.writeToAttributes(written);
    VlVelocityCurve back;
    back.setPreset(6);
    back.readFromAttributes(written);
    EXPECT_TRUE(back.isEqual(curve));
}

TEST_F(VellorTest, LayersAreUnmutedAndLevelledByTheSoundSettings)
{
    std::unique_ptr<HostedVellor> piano = open();
    fillProgram(*piano, true);
    VstSamplerPatch* program = piano->getCurrentPatch();
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
        program->findChildByName(piano::kLayerNames[layer])->setSamplesMuted(true, false);
    piano->setInterpolation(0);

    piano::applySoundParams(*piano, VlSoundParams(), 0, false);
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
    {
        VstSamplerPatch* part = program->findChildByName(piano::kLayerNames[layer]);
        SCOPED_TRACE(piano::kLayerNames[layer]);
        EXPECT_FALSE(part->hasMutedSamples());
        EXPECT_NEAR(part->getSample(0)->getParameter(2), 0.5f, 1e-6f);
    }
    EXPECT_EQ(piano->getInterpolation(), 1);

    // The economy settings switch every layer off and the interpolation
    // down; the levels map per layer.
    piano::applySoundParams(*piano, VlSoundParams::economy(), 1, false);
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
        EXPECT_TRUE(program->findChildByName(piano::kLayerNames[layer])->hasMutedSamples());
    EXPECT_EQ(piano->getInterpolation(), 0);
    struct Level
    {
        int32_t layer;
        float level, amount;
    };
    const Level levels[] = {{0, 0.0f, 0.2f}, {0, 1.0f, 0.8f}, {4, 0.0f, 0.05f}, {4, 0.5f, 0.5f},
                            {4, 1.0f, 0.8f}, {2, 0.3f, 0.3f}, {7, 0.0f, 0.05f}, {-3, 1.0f, 0.8f}};
    for (const Level& l : levels)
        EXPECT_NEAR(piano::layerAmount(l.layer, l.level), l.amount, 1e-6f) << l.layer << " " << l.level;
}

TEST_F(VellorTest, ChunkWithoutEditorIsXmlKeptAndRestoresTheSound)
{
    std::unique_ptr<HostedVellor> saving = open();
    fillProgram(*saving, false);
    const std::string state = chunk(*saving);
    ASSERT_EQ(state.rfind("<OrvelunePreset>", 0), 0u) << state.substr(0, 80);
    EXPECT_NE(state.find("SoundSettings"), std::string::npos);
    EXPECT_NE(state.find("currentFXP"), std::string::npos);
    const std::string file = scratch.at("state.xml");
    testsupport::writeFileBytes(file, state);
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);

    // Garbage and other documents change nothing and still answer 1.
    std::unique_ptr<HostedVellor> fresh = open();
    const std::string empty = chunk(*fresh);
    for (const std::string& bad : {std::string("garbage"), std::string("<Other><a/></Other>"),
                                   std::string("<OrvelunePreset"), state.substr(0, state.size() / 2)})
    {
        EXPECT_EQ(fresh->setStateChunk(bad.data(), int32_t(bad.size()), false), 1);
        EXPECT_FALSE(fresh->takeStateApplied()) << bad.substr(0, 40);
        EXPECT_EQ(chunk(*fresh), empty);
    }
    EXPECT_EQ(fresh->setStateChunk(nullptr, 0, false), 1);

    // The saved state on a fresh instance: kept byte for byte, the program
    // restored, and the render the same as the saving instance's.
    EXPECT_EQ(fresh->setStateChunk(state.data(), int32_t(state.size()), true), 1);
    EXPECT_TRUE(fresh->takeStateApplied());
    EXPECT_EQ(fresh->getApplyingPreset(), 0);
    EXPECT_EQ(chunk(*fresh), state);
    ASSERT_NE(fresh->getKeptSettings(), nullptr);
    EXPECT_NE(fresh->getKeptSettings()->getSubAttributes("SoundSettings"), nullptr);
    EXPECT_EQ(fresh->getCurrentPatch()->getTotalSampleCount(), 1);
    const std::vector<float> expected = render(*saving, 40);
    double energy = 0;
    for (float x : expected)
        energy += double(x) * x;
    EXPECT_GT(energy, 1.0);
    EXPECT_EQ(render(*fresh, 40), expected);

    // A state given before the initialisation is applied by it.
    HostedVellor early;
    EXPECT_EQ(early.setStateChunk(state.data(), int32_t(state.size()), false), 1);
    setFormat(early, 48000.0f);
    early.onInitialize();
    early.processLevel = VstSampler::kOfflineLevel;
    EXPECT_EQ(early.getCurrentPatch()->getTotalSampleCount(), 1);
    EXPECT_EQ(render(early, 40), expected);

    // The host's own state carries the chunk, and a host that restores it
    // before the initialisation (as hosts commonly do) gets the sound back:
    // the piano keeps its chunk in the host state from construction on.
    AUStateDictionary hostState;
    ASSERT_EQ(saving->SaveState(&hostState), noErr);
    const AUStateDictionary::Bytes* stored = hostState.getBytes(kVstChunkInfoKey);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored->begin(), stored->end()).rfind("<OrvelunePreset>", 0), 0u);
    HostedVellor restored;
    ASSERT_EQ(restored.RestoreState(hostState), noErr);
    setFormat(restored, 48000.0f);
    restored.onInitialize();
    restored.processLevel = VstSampler::kOfflineLevel;
    EXPECT_EQ(restored.getCurrentPatch()->getTotalSampleCount(), 1);
    EXPECT_EQ(render(restored, 40), expected);
}

TEST_F(VellorTest, BankCarriesThePianoStateAndEngineBanksAreNotApplied)
{
    std::unique_ptr<HostedVellor> saving = open();
    fillProgram(*saving, false);
    const VstPath bank(scratch.at("piano.fxb").c_str());
    ASSERT_TRUE(saving->saveBankFile(bank, nullptr));
    std::unique_ptr<HostedVellor> loading = open();
    EXPECT_TRUE(loading->loadBankFile(bank, nullptr));
    EXPECT_TRUE(loading->takeStateApplied());
    // The bank holds the state as the loading instance gives it back.
    const std::string state = chunk(*loading);
    ASSERT_EQ(state.rfind("<OrvelunePreset>", 0), 0u);
    EXPECT_NE(testsupport::readFileBytes(scratch.at("piano.fxb")).find(state), std::string::npos);
    EXPECT_EQ(render(*loading, 20), render(*saving, 20));

    // A bank in the engine's own format holds no piano state.
    VellorEngineOnly engine;
    const VstPath engineBank(scratch.at("engine.fxb").c_str());
    ASSERT_TRUE(engine.saveBankFile(engineBank, nullptr));
    std::unique_ptr<HostedVellor> refusing = open();
    refusing->loadBankFile(engineBank, nullptr);
    EXPECT_FALSE(refusing->takeStateApplied());
}

TEST_F(VellorTest, ReverbRendersWithoutAllocatingInStereoAndSurround)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    for (const bool surround : {false, true})
    {
        SCOPED_TRACE(surround ? "surround" : "stereo");
        std::unique_ptr<HostedVellor> piano = open(48000.0f);
        fillProgram(*piano, false);
        VsEffect* reverb = piano->getAmbience();
        ASSERT_NE(reverb, nullptr);
        // The surround layout's answer is the effect's; the four outputs
        // come in any case.
        if (surround)
            reverb->setChannelLayout(1, Vellor::kSurroundArrangement);
        reverb->setActive(true);
        for (const int32_t hostOutputs : {2, 4})
        {
            piano->setNumOutputs(hostOutputs);
            std::vector<std::vector<float>> buffers(4, std::vector<float>(kBlock));
            float* outputs[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
            piano->queueNote(0, 69, 100, true);
            // Warmed up: the voice starts and the streams open.
            piano->clearAndProcess(outputs, kBlock);
            double energy = 0;
            orvtest::AllocationCounter counter;
            for (int32_t block = 0; block < 1000; ++block)
            {
                if (block == 500)
                    piano->queueNote(0, 69, 0, false);
                piano->clearAndProcess(outputs, kBlock);
                energy += double(buffers[0][0]) * buffers[0][0];
            }
            EXPECT_EQ(counter.stop(), 0u) << hostOutputs << " outputs";
            EXPECT_GT(energy, 0.0);
            for (float x : buffers[0])
                ASSERT_TRUE(std::isfinite(x));
        }
    }
}

TEST_F(VellorTest, ReverbOnsetFollowsThePreDelayAtEveryRate)
{
    for (const float rate : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(rate);
        std::unique_ptr<HostedVellor> piano = open(rate);
        VsEffect* reverb = piano->getAmbience();
        reverb->setParameter(0, 1.0f);  // the wet signal alone
        reverb->setActive(true);
        // A 10 ms Hann-windowed 1 kHz burst once the room's gains have risen.
        const int32_t start = int32_t(0.3f * rate) / kBlock * kBlock;
        const int32_t total = start + int32_t(0.2f * rate) / kBlock * kBlock;
        const int32_t burst = int32_t(0.010f * rate);
        std::vector<float> left(kBlock), right(kBlock), out, spare(2 * kBlock);
        float* outputs[4] = {left.data(), right.data(), spare.data(), spare.data() + kBlock};
        for (int32_t done = 0; done < total; done += kBlock)
        {
            for (int32_t i = 0; i < kBlock; ++i)
            {
                const int32_t k = done + i - start;
                const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * k / burst);
                left[size_t(i)] = right[size_t(i)] =
                    k >= 0 && k < burst ? float(0.5 * window * std::sin(2.0 * M_PI * 1000.0 * k / rate)) : 0.0f;
            }
            std::fill(spare.begin(), spare.end(), 0.0f);
            piano->process(nullptr, outputs, kBlock);
            out.insert(out.end(), left.begin(), left.end());
        }
        size_t first = size_t(start);
        while (first < out.size() && out[first] == 0.0f)
            ++first;
        const double ms = 1000.0 * double(first - size_t(start)) / rate;
        EXPECT_GE(ms, 50.0);
        EXPECT_LE(ms, 60.0);
    }
}

// The editor's changes (velocity curve, layer levels) arrive on the main
// thread while the audio thread renders with the reverb on; both go through
// the voice pool's edit gate.
TEST_F(VellorTest, CurveAndLayerChangesBesideTheAudioThread)
{
    std::unique_ptr<HostedVellor> piano = open(48000.0f);
    fillProgram(*piano, true);
    ASSERT_NE(piano->getAmbience(), nullptr);
    piano->getAmbience()->setActive(true);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            std::vector<std::vector<float>> buffers(4, std::vector<float>(kBlock));
            float* outputs[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
            for (int32_t block = 0; block < 400; ++block)
            {
                if (block % 40 == 0)
                    piano->queueNote(0, 60 + block / 40, 90, true);
                piano->clearAndProcess(outputs, kBlock);
                for (float x : buffers[0])
                    ASSERT_TRUE(std::isfinite(x));
            }
            done = true;
        });
    VstSamplerPatch* program = piano->getCurrentPatch();
    for (int32_t round = 0; !done; ++round)
    {
        piano->getVelocityCurve().setPreset(round % 7);
        piano->applyVelocityCurve();
        if (VstSamplerPatch* layer = program->getChild(round % piano::kLayerCount))
            piano->setProgramParameter(layer, 2, piano::layerAmount(round % piano::kLayerCount, 0.25f * (round % 5)));
        std::this_thread::yield();
    }
    audio.join();
}

}  // namespace

namespace
{

// The piano with a plug-in folder of the test's own, where its default
// bank lies.
class FolderVellor : public Vellor
{
public:
    FolderVellor() : Vellor(nullptr) {}
    bool getPluginFolder(VstPath& folder) override { return folder.setString(pluginFolder.c_str()); }
    static std::string pluginFolder;
};
std::string FolderVellor::pluginFolder;

}  // namespace

TEST_F(VellorTest, TheFirstInitialisationLoadsTheDefaultBankOfThePluginFolder)
{
    fs::create_directories(scratch.at("plugin"));
    FolderVellor::pluginFolder = scratch.at("plugin") + "/";
    {
        // A bank saved as the default one, with a sound of its own.
        std::unique_ptr<FolderVellor> saving = pianotest::openHostedVellor<FolderVellor>(48000.0f, kBlock);
        ASSERT_EQ(saving->getCurrentPatch()->getTotalSampleCount(), 0) << "no default bank yet";
        fillProgram(*saving, true);
        saving->getCurrentPatch()->setName("Default Test");
        ASSERT_TRUE(saving->saveDefaultBank());
    }
    ASSERT_TRUE(fs::exists(scratch.at("plugin") + "/" + VstSampler::kDefaultBankFile));

    std::unique_ptr<FolderVellor> piano = pianotest::openHostedVellor<FolderVellor>(48000.0f, kBlock);
    VstSamplerPatch* program = piano->getCurrentPatch();
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program->getNameText(), "Default Test");
    EXPECT_EQ(program->getTotalSampleCount(), 1 + piano::kLayerCount);
    std::vector<float> played = render(*piano, 8);
    EXPECT_GT(*std::max_element(played.begin(), played.end()), 0.01f);

    // Later initialisations keep what the instance holds.
    program->setName("Edited");
    piano->onInitialize();
    EXPECT_STREQ(piano->getCurrentPatch()->getNameText(), "Edited");
    FolderVellor::pluginFolder.clear();
}

TEST_F(VellorTest, ThePluginIdFollowsTheContentArchiveOfTheSound)
{
    FVstFileSystem fileSystem;
    fileSystem.setFlags(FVstFileSystem::kReadInfoOnMount);
    FVstFileSystem::setGlobal(&fileSystem);
    setActiveFileSystem(&fileSystem);
    Vexora::setCurrentContentArchive(nullptr);
    ASSERT_NO_FATAL_FAILURE(pianotest::mountPianoContent(fileSystem, scratch, kBlock));
    const int32_t own = int32_t(VstSampler::kPluginId);
    const int32_t archived = int32_t(fourCharCode(pianotest::kFixtureModelOneId));
    {
        // Without an archive the id is the sampler's.
        EXPECT_EQ(HostedVellor().getUniqueId(), own);
        // The first initialisation's default sound comes from model 1's
        // archive, which names an id; model 0's names none.
        std::unique_ptr<HostedVellor> piano = open();
        EXPECT_EQ(Vexora::getCurrentContentArchive(), piano::kModelArchiveIds[1]);
        EXPECT_EQ(piano->getUniqueId(), archived);
        ASSERT_TRUE(piano::loadSound(*piano, piano::makeSoundPath(0, 2).c_str()));
        EXPECT_EQ(piano->getUniqueId(), own);
        // An instance made now takes the current archive's id.
        EXPECT_EQ(HostedVellor().getUniqueId(), own);
        ASSERT_TRUE(piano::loadSound(*piano, piano::makeSoundPath(1, 1).c_str()));
        EXPECT_EQ(piano->getUniqueId(), archived);
        EXPECT_EQ(HostedVellor().getUniqueId(), archived);
        // A sound that fails to load leaves the id.
        EXPECT_FALSE(piano::loadSound(*piano, "archive://5A1C7E3B90D24F68A1B3C5D7E9F20468/Missing.fxp"));
        EXPECT_EQ(piano->getUniqueId(), archived);
    }
    Vexora::setCurrentContentArchive(nullptr);
    setActiveFileSystem(nullptr);
    FVstFileSystem::setGlobal(nullptr);
}

// The sampler's set-up: output buses and channel kinds from the settings,
// the host limit, format checks, identity, MIDI program and key names and
// the global parameter texts.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerid.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/voices/voicegroup.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// A sampler whose host, editor, parameters and programs a test sets.
class TestSampler : public VstSampler
{
public:
    TestSampler() : VstSampler(nullptr, 1, 0) {}
    // addProgram fills the base class's slots with new, so this destructor frees them. Deleting a
    // slot that holds null does nothing.
    ~TestSampler() override
    {
        for (VstSamplerPatch*& program : programs)
            delete program;
    }

    // An empty vendor makes the query fail, yet text is still written, as an empty string. The
    // buffer must have room for the name and its terminator, since strcpy checks no length.
    bool getHostVendorString(char* text) override
    {
        std::strcpy(text, vendor.c_str());
        return !vendor.empty();
    }
    // Indexes 1 and 2 follow the fields and any other index answers 0. Index 0 therefore carries
    // no volume here, and the volume rows of the text test have to change the gain through
    // setGain.
    float getParameter(int32_t index) override { return index == 1 ? tune : index == 2 ? sensitivity : 0.0f; }
    IVsEditor* getEditorInterface() override { return editorInterface; }

    void setGain(float gain) { masterGain = gain; }
    // The slot must be in range and still empty, because the old pointer is overwritten without
    // being freed. An empty name is allowed; the MIDI name test needs one.
    VstSamplerPatch* addProgram(int32_t index, const char* name)
    {
        programs[index] = new VstSamplerPatch(this, nullptr, name);
        return programs[index];
    }
    // Both roles hold the raw pointer, so the caller keeps the zone alive for as long as the
    // sampler may look at it.
    void useZones(VstSample* zone) { defaultZone = selectedZone = zone; }

    std::string vendor;
    // 0.5 is the middle of the range: the text test shows 0 as -200 cents and 1 as 200.
    float tune = 0.5f;
    float sensitivity = 0.0f;
    IVsEditor* editorInterface = nullptr;
};

// Holds just the state number. The sampler reaches it through getEditorInterface at the time of
// the question, so a test can change the state between two calls and see the answer change.
class Editor : public IVsEditor
{
public:
    int32_t getEditorState() const override { return state; }
    void setEditorState(int32_t value) override { state = value; }
    int32_t state = 0;
};

class VstSamplerTest : public ::testing::Test
{
protected:
    // The settings group is named after the folder the code lies in.
    void SetUp() override
    {
        // A throwaway sampler supplies the group name, so that store and TearDown address the very
        // group the samplers under test read. On a new sampler setProductName answers true; the
        // missing-settings test shows when it answers false.
        TestSampler sampler;
        EXPECT_TRUE(sampler.setProductName());
        group = sampler.getSettingsGroupName();
    }
    // The pool is shared by the whole process and outlives the test, so counts left in it would
    // configure the samplers of the next one.
    void TearDown() override { FDefaultPool::get()->removeGroup(group.c_str(), 0); }
    // The counts are written unchecked, so a row with -3 or 99 reaches the sampler as it stands.
    // Call this before configureOutputs, which is what reads them.
    void store(int32_t mono, int32_t stereo, int32_t surround)
    {
        FDefaultPool* pool = FDefaultPool::get();
        const char* kGroup = group.c_str();
        pool->setInt(kGroup, "numMonoOutputs", mono);
        pool->setInt(kGroup, "numStereoOutputs", stereo);
        pool->setInt(kGroup, "num51Outputs", surround);
    }
    std::string group;
    // Copied into a vector so that one EXPECT_EQ compares both the length and every entry, and
    // prints both lists on failure.
    std::vector<int> kinds(const VstSampler& sampler)
    {
        return std::vector<int>(sampler.getChannelKinds(), sampler.getChannelKinds() + sampler.getChannelKindCount());
    }
};

TEST_F(VstSamplerTest, OutputBusesGiveChannelsAndKinds)
{
    // A stereo bus gives two channels of kind 0, a mono bus one of kind 1, and a surround bus six
    // of kinds 0 0 1 1 0 0. The row 1/1/1 shows the order stereo, mono, surround: 0 0, then 1,
    // then the six, which makes 9 channels.
    const struct
    {
        int32_t mono, stereo, surround;
        // Two vendors hold the declared outputs to 16: 3 stereo and 2 surround buses are 3 * 2 + 2
        // * 6 = 18 channels, of which the host is told 16. The comparison minds case, as the
        // lower-case spelling still gets 18.
        const char* vendor;
        int32_t declared;
        // An empty list means the kinds are not compared. The row with -3 and 99 uses it: the
        // counts become 0 and 12, and only the total of 2 + 72 = 74 is looked at.
        std::vector<int> kinds;
    } cases[] = {
        {0, 2, 0, "", 4, {0, 0, 0, 0}},
        {1, 1, 1, "", 9, {0, 0, 1, 0, 0, 1, 1, 0, 0}},
        {0, 3, 2, "FXpansion", 16, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
        {0, 3, 2, "Divizu", 16, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
        {0, 3, 2, "fxpansion", 18, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0}},
        // Out of range counts are held to the options page's ranges.
        {-3, 1, 99, "", 2 + 6 * 12, {}},
        // No output at all keeps the current buses.
        {0, 0, 0, "", 4, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mono << "/" << c.stereo << "/" << c.surround << " " << c.vendor);
        store(c.mono, c.stereo, c.surround);
        // Each row needs a new sampler. The row without outputs expects the buses a sampler is
        // built with, two stereo pairs, and not those of the row before.
        TestSampler sampler;
        // Must be set before configureOutputs, where the limit for the vendor takes effect.
        sampler.vendor = c.vendor;
        EXPECT_TRUE(sampler.configureOutputs());
        EXPECT_EQ(sampler.getNumOutputs(), c.declared);
        EXPECT_EQ(sampler.getNumInputs(), 0);
        if (!c.kinds.empty())
        {
            EXPECT_EQ(kinds(sampler), c.kinds);
        }
        // The host limit touches the declared number alone. In the limited rows getNumOutputs is
        // 16 while the kinds, the channel total and the output total all stay at 18.
        EXPECT_EQ(sampler.getChannelKindCount(), sampler.getOutputCount(VstSampler::kAllChannels));
        EXPECT_EQ(sampler.getTotalOutputCount(), sampler.getChannelKindCount());
    }
}

TEST_F(VstSamplerTest, MissingSettingsStoreTheCurrentCountsAndEditorStateThreeIgnoresThem)
{
    // Nothing has been stored for this group yet, so configureOutputs finds no counts, keeps the
    // two stereo buses and writes their number back.
    TestSampler fresh;
    EXPECT_EQ(fresh.getNumOutputs(), 4);
    fresh.configureOutputs();
    // -1 cannot be a stored count, so a read that leaves the variable alone shows up in the next
    // comparison.
    int32_t stereo = -1;
    EXPECT_TRUE(FDefaultPool::get()->getInt(group.c_str(), "numStereoOutputs", &stereo));
    EXPECT_EQ(stereo, 2);
    // Unlike the new sampler in SetUp, this one has been through configureOutputs, and setting the
    // name again changes nothing.
    EXPECT_FALSE(fresh.setProductName());

    // Four mono buses and the built-in two stereo buses both add up to 4 outputs. The channel
    // number alone cannot tell whether the settings were ignored; the mono bus count of 0 further
    // down does.
    store(4, 0, 0);
    Editor editor;
    editor.state = VstSampler::kEditorStateIgnoresSettings;
    TestSampler sampler;
    sampler.editorInterface = &editor;
    EXPECT_FALSE(sampler.usesStoredOutputConfig());
    sampler.configureOutputs();
    EXPECT_EQ(sampler.getNumOutputs(), 4);
    EXPECT_EQ(sampler.getOutputCount(VstSampler::kMonoBuses), 0);
    // Another state on the same editor makes the stored settings count again, so the answer is not
    // remembered from the first question.
    editor.state = 2;
    EXPECT_TRUE(sampler.usesStoredOutputConfig());
}

TEST_F(VstSamplerTest, HostFormatChecks)
{
    TestSampler sampler;
    // Just the output scope accepts a format, and 17 channels is one more than the largest. On the
    // input scope even a single channel is refused, as the sampler takes no audio in.
    const struct
    {
        AudioUnitScope scope;
        uint32_t channels;
        bool valid;
    } cases[] = {
        {kAudioUnitScope_Output, 16, true}, {kAudioUnitScope_Output, 2, true}, {kAudioUnitScope_Output, 17, false},
        {kAudioUnitScope_Input, 1, false},  {kAudioUnitScope_Input, 2, false}, {kAudioUnitScope_Global, 2, false},
    };
    for (const auto& c : cases)
    {
        AUStreamFormat format;
        format.channelsPerFrame = c.channels;
        EXPECT_EQ(sampler.ValidFormat(c.scope, 0, format), c.valid) << c.scope << " " << c.channels;
        if (!c.valid)
        {
            // A refused format must also fail when the host tries to set it, with the error code
            // Audio Unit hosts expect and not merely a false.
            EXPECT_EQ(sampler.ChangeStreamFormat(c.scope, 0, AUStreamFormat{}, format),
                      kAudioUnitErr_FormatNotSupported);
        }
    }
    const AUChannelInfo* table = nullptr;
    // An assertion, since the lines below index the table and would read past it, or through null,
    // if the count were wrong.
    ASSERT_EQ(sampler.SupportedNumChannels(&table), 2u);
    EXPECT_EQ(table[0].inChannels, 0);
    EXPECT_EQ(table[0].outChannels, 16);
    EXPECT_EQ(table[1].inChannels, 0);
    EXPECT_EQ(table[1].outChannels, 2);
}

TEST_F(VstSamplerTest, IdentityAndCapabilities)
{
    TestSampler sampler;
    VstSamplerID checker;
    // Own and accepted are two separate questions: the sampler's own id is not among the accepted
    // ones, and the accepted ones are not its own. RZ93 differs from RZ92 in the last character
    // alone, so all four must be compared.
    const struct
    {
        const char* id;
        bool own, accepted;
    } ids[] = {{"QtNi", true, false}, {"Vexo", false, true}, {"RZ92", false, true}, {"RZ93", false, false}};
    for (const auto& c : ids)
    {
        // fourCharCode takes a character array and c.id is a pointer, hence the cast back to an
        // array of five. It holds only for ids of exactly four letters plus the terminator.
        const uint32_t id = fourCharCode(*reinterpret_cast<const char(*)[5]>(c.id));
        EXPECT_EQ(sampler.isOwnPluginID(id), c.own) << c.id;
        EXPECT_EQ(sampler.isAcceptedOwnerID(id), c.accepted) << c.id;
        EXPECT_EQ(checker.isOwnPluginID(id), c.own) << c.id;
        EXPECT_EQ(checker.isAcceptedOwnerID(id), c.accepted) << c.id;
    }
    EXPECT_EQ(sampler.getVersion(), 20302459);
    EXPECT_EQ(sampler.Version(), 131842);
    char text[64] = {};
    EXPECT_TRUE(sampler.getProductName(text));
    EXPECT_STREQ(text, "Orvelune");
    EXPECT_TRUE(sampler.getProductText(text));
    EXPECT_STREQ(text, "Orvelune 2");
    EXPECT_TRUE(sampler.getVendorText(text));
    EXPECT_STREQ(text, "Morvalden");
    // The answer depends on the programs: -1 while there are none, and 1 in the MIDI name test
    // once programs have been added.
    EXPECT_EQ(sampler.supportsCapability("midiProgramNames"), -1);
    EXPECT_EQ(sampler.supportsCapability("receiveVstEvents"), 1);
    EXPECT_EQ(sampler.supportsCapability("receiveVstMidiEvent"), 1);
    EXPECT_EQ(sampler.supportsCapability("sendVstEvents"), -1);
    const char* directory = sampler.getDirectory();
    // Stops here on null, because strlen below would read through the pointer.
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory[std::strlen(directory) - 1], '/');
    // Compares pointers, not texts: the second call must hand out the same buffer, so a caller can
    // keep the first one.
    EXPECT_EQ(sampler.getDirectory(), directory);

    // 100 characters are cut to 63, which with the terminator exactly fill text[64].
    // takeNameChanged clears the flag as it reads it, hence true and then false.
    sampler.setProgramName(std::string(100, 'x').c_str());
    EXPECT_TRUE(sampler.takeNameChanged());
    EXPECT_FALSE(sampler.takeNameChanged());
    sampler.getProgramName(text);
    EXPECT_EQ(std::strlen(text), 63u);
}

TEST_F(VstSamplerTest, MidiProgramAndKeyNames)
{
    TestSampler sampler;
    // The record carries the question as well as the answer: thisProgramIndex goes in and the rest
    // comes out. The result is the number of programs, or 0 when the channel or index is refused.
    // With no programs added, index 5 still gets a record.
    MidiProgramName record;
    record.thisProgramIndex = 5;
    EXPECT_EQ(sampler.getMidiProgramName(0, &record), 128);
    EXPECT_STREQ(record.name, "Prog0");
    EXPECT_EQ(record.midiProgram, 5);
    EXPECT_EQ(record.midiBankMsb, -1);
    EXPECT_EQ(record.parentCategoryIndex, -1);
    EXPECT_EQ(sampler.getMidiProgramName(1, &record), 0);
    // Indexes run from 0 to 127, so 128 is the first one outside.
    record.thisProgramIndex = 128;
    EXPECT_EQ(sampler.getMidiProgramName(0, &record), 0);
    EXPECT_EQ(sampler.getCurrentMidiProgram(0, &record), 0);
    // A program without a name: the first question about its name is still
    // news, the next is not.
    {
        TestSampler unnamed;
        unnamed.addProgram(0, "");
        EXPECT_TRUE(unnamed.midiProgramsChanged(0));   // its (empty) name first seen
        EXPECT_FALSE(unnamed.midiProgramsChanged(0));  // nothing new
    }

    CmRef<VstSamplesPool> pool = zonetest::makePool();
    sampler.addProgram(0, "Soft Grand");
    VstSamplerPatch* second = sampler.addProgram(1, "Bright");
    // Key names come from zones: the zone's name answers for the keys 48 to 60 of program 1, ends
    // included.
    VstSample* zone = pool->createSample(second);
    zone->setName("C3 Bright");
    zone->lowKey = 48;
    zone->highKey = 60;
    second->addSample(zone);
    EXPECT_EQ(sampler.supportsCapability("midiProgramNames"), 1);
    record.thisProgramIndex = 1;
    EXPECT_EQ(sampler.getMidiProgramName(0, &record), 128);
    EXPECT_STREQ(record.name, "Bright");

    sampler.setProgram(1);
    EXPECT_EQ(sampler.getCurrentMidiProgram(0, &record), 1);
    EXPECT_STREQ(record.name, "Bright");
    // Each call reports one piece of news. After the switch the first call answers for the new
    // program number, the second for its name, and the third finds nothing left; a rename starts
    // it again.
    EXPECT_TRUE(sampler.midiProgramsChanged(0));   // program 0 -> 1
    EXPECT_TRUE(sampler.midiProgramsChanged(0));   // its name first seen
    EXPECT_FALSE(sampler.midiProgramsChanged(0));  // nothing new
    second->setName("Brighter");
    EXPECT_TRUE(sampler.midiProgramsChanged(0));

    // 61 lies one key above the zone, program 0 has no zones and slot 2 is empty. Key 128 and
    // program 128 lie just outside their ranges and must be refused before anything is indexed
    // with them.
    const struct
    {
        int32_t program, key;
        bool found;
    } keys[] = {{1, 50, true}, {1, 61, false}, {0, 50, false}, {2, 50, false}, {1, 128, false}, {128, 50, false}};
    for (const auto& c : keys)
    {
        MidiKeyName name;
        name.thisProgramIndex = c.program;
        name.thisKeyNumber = c.key;
        EXPECT_EQ(sampler.getMidiKeyName(0, &name), c.found) << c.program << " " << c.key;
        if (c.found)
        {
            EXPECT_STREQ(name.keyName, "C3 Bright");
        }
    }
    EXPECT_FALSE(sampler.getMidiKeyName(0, nullptr));
}

TEST_F(VstSamplerTest, GlobalAndChannelParameterTexts)
{
    TestSampler sampler;
    char text[64];
    // Cents are (tune - 0.5) * 400 rounded, so 0.50125 gives 0.5 and shows 1. A gain of 0.5 is 20
    // * log10(0.5) = -6.02, shown as -6.0; a gain of 0 has no finite logarithm and gets a text of
    // its own. Sensitivity rounds to whole percent: 99.6 becomes 100 and 33.4 becomes 33.
    const struct
    {
        int32_t id;
        float gain, tune, sensitivity, reference;
        const char *name, *label, *display;
    } cases[] = {
        {0, 0.0f, 0, 0, 0, "M. Volume", "dB", "-\xB0 dB"},
        {0, 1.0f, 0, 0, 0, "M. Volume", "dB", "0.0dB"},
        {0, 0.5f, 0, 0, 0, "M. Volume", "dB", "-6.0dB"},
        {1, 1, 1.0f, 0, 0, "M. Tune", "Cent", "200"},
        {1, 1, 0.0f, 0, 0, "M. Tune", "Cent", "-200"},
        {1, 1, 0.50125f, 0, 0, "M. Tune", "Cent", "1"},
        {1, 1, 1.0f, 0, 440.0f, "M. Tune", "Hz", "466.2"},
        // Only a positive reference pitch is a frequency.
        {1, 1, 1.0f, 0, -440.0f, "M. Tune", "Cent", "200"},
        {2, 1, 0, 0.996f, 0, "Volume Sensitivity", "%", "100"},
        {2, 1, 0, 0.334f, 0, "Volume Sensitivity", "%", "33"},
        {50, 1, 0, 0, 0, "", "", "?"},
        {128 + 7, 1, 0, 0, 0, "", "", "?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        sampler.setGain(c.gain);
        sampler.tune = c.tune;
        sampler.sensitivity = c.sensitivity;
        sampler.referencePitch = c.reference;
        // The old text shows whether a call wrote at all. Id 50 gets an empty name and label,
        // while id 135, a channel parameter with no zone to ask, leaves the buffer untouched. The
        // display is written in both cases.
        std::strcpy(text, "old");
        sampler.getParameterName(c.id, text);
        EXPECT_STREQ(text, c.id >= 128 ? "old" : c.name);
        std::strcpy(text, "old");
        sampler.getParameterLabel(c.id, text);
        EXPECT_STREQ(text, c.id >= 128 ? "old" : c.label);
        sampler.getParameterDisplay(c.id, text);
        EXPECT_STREQ(text, c.display);
    }
    CmRef<VstSamplesPool> pool = zonetest::makePool();
    CmRef<VstSample> zone = CmRef<VstSample>::adopt(pool->createSample(nullptr));
    sampler.useZones(zone.get());
    // Channel parameters start at 128 with 237 to a channel, so offset 7 is id 135 on channel 0
    // and 128 + 3555 + 7 = 3690 on channel 15. Both reach the same parameter name.
    for (int32_t channel : {0, 15})
    {
        sampler.getParameterName(128 + 237 * channel + 7, text);
        EXPECT_STREQ(text, "Cutoff");
    }
    // Channel 16 would be the seventeenth: id 3927 lies past the last channel and shows the
    // unknown text although a zone is now set.
    sampler.getParameterDisplay(128 + 237 * 16 + 7, text);
    EXPECT_STREQ(text, "?");
}

TEST_F(VstSamplerTest, TreeOperationsOfThePrograms)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram(0, "Grand");
    // Voice groups draw from the sampler's node pool.
    ASSERT_NE(sampler.getVoiceGroupNodePool(), nullptr);
    // Compares addresses, as a group with a pool of its own could look just the same.
    EXPECT_EQ(program->getVoiceGroup(0)->nodePool, sampler.getVoiceGroupNodePool());

    // Renaming a program slot raises the name-changed flag; a folder does not.
    sampler.takeNameChanged();
    sampler.renamePatch(program, "Upright");
    EXPECT_STREQ(program->getNameText(), "Upright");
    EXPECT_TRUE(sampler.takeNameChanged());
    VstSamplerPatch* folder = program->addChildFolder();
    sampler.renamePatch(folder, "Layer");
    EXPECT_STREQ(folder->getNameText(), "Layer");
    // Means something only because the check after the first rename took the flag; otherwise that
    // rename would still be showing.
    EXPECT_FALSE(sampler.takeNameChanged());

    // A freed selected zone leaves no selection behind.
    CmRef<VstSamplesPool> pool = zonetest::makePool();
    VstSample* zone = pool->createSample(program);
    program->addSample(zone);
    // The selection changes; with no editor window open the answer is false.
    EXPECT_FALSE(sampler.setSelectedSample(zone));
    EXPECT_EQ(sampler.getSelectedSample(), zone);
    // Selecting the same zone again is harmless and leaves it selected.
    EXPECT_FALSE(sampler.setSelectedSample(zone));
    EXPECT_EQ(sampler.getSelectedSample(), zone);
    // The zone is gone after this call, so the local pointer must not be followed any more. The
    // sampler has to drop its own pointer at the same moment.
    program->removeSample(zone, true);
    EXPECT_EQ(sampler.getSelectedSample(), nullptr);

    // New racks run at the host's output rate.
    EXPECT_EQ(sampler.getInternalSampleRate(), sampler.getSampleRate());
    EXPECT_FALSE(sampler.isReadingProgramChunk());
    sampler.setReadingProgramChunk(true);
    EXPECT_TRUE(sampler.readingProgramChunk);
}

}  // namespace

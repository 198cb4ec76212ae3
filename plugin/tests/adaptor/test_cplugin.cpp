// The plug-in interface of CPlugIn: construction, the defaults
// of the interface, the platform operations' plain answers, the host
// queries, valueToText and the speaker-arrangement routines.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugin/tests/adaptor/testplugin.h"

namespace
{

using plugintest::ScopedHostApplication;
using plugintest::TestPlugIn;
using plugintest::TestUnit;

// Sign, digits and point share the eight characters, and decimals fill what is left. 1234567 takes
// seven digits and the point, giving "1234567."; 12345678 would need nine and becomes "Huge!". The
// minus sign counts too, so -123456 still fits and -1234567 does not.
TEST(CPlugInInterface, ValueToTextFillsABudgetOfEightCharacters)
{
    struct Case
    {
        float value;
        // The size cuts the finished text, "Huge!" included: size 4 leaves "Huge". The terminator
        // comes on top, so size 3 writes four bytes and size 0 still writes one. A caller's buffer
        // needs size + 1 bytes.
        int32_t size;
        const char* expected;
    } cases[] = {
        {1.5f, 24, "1.500000"},     {0.25f, 24, "0.250000"},
        {-2.0f, 24, "-2.00000"},    {1234567.0f, 24, "1234567."},
        {12345678.0f, 24, "Huge!"}, {100000000.0f, 24, "Huge!"},
        {0.0f, 24, "0.000000"},     {10.0f, 24, "10.00000"},
        {-0.25f, 24, "-0.25000"},   {-123456.0f, 24, "-123456."},
        {-1234567.0f, 24, "Huge!"}, {9999999.0f, 24, "9999999."},
        {1.5f, 3, "1.5"},           {1.5f, 0, ""},
        {12345678.0f, 4, "Huge"},
    };
    CPlugIn plain(nullptr, 1, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.size);
        char text[32];
        // Filled with a non-zero character so that the comparison succeeds only if the call writes
        // its own terminator.
        std::memset(text, 'x', sizeof(text));
        plain.valueToText(c.value, text, c.size);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST(CPlugInInterface, ConstructionDeclaresTheParametersAndTheDefaults)
{
    TestUnit unit;
    TestPlugIn& plugin = unit.plugin();
    EXPECT_EQ(plugin.fieldNumPrograms(), 1);
    EXPECT_EQ(plugin.fieldNumParams(), TestPlugIn::kDefaultParams);
    EXPECT_EQ(plugin.fieldCurrentProgram(), 0);
    EXPECT_EQ(plugin.fieldSampleRate(), 44100.0f);
    // The two counts are still -1 while the numbers of inputs and outputs are already 2, so the
    // pairs are separate fields and must not be mixed up.
    EXPECT_EQ(plugin.fieldInputCount(), -1);
    EXPECT_EQ(plugin.fieldOutputCount(), -1);
    EXPECT_EQ(plugin.fieldNumInputs(), 2);
    EXPECT_EQ(plugin.fieldNumOutputs(), 2);
    EXPECT_EQ(plugin.fieldFlags(), 0u);
    EXPECT_EQ(plugin.fieldVersion(), 0);
    EXPECT_EQ(plugin.fieldEditor(), nullptr);

    // The host sees numParams global parameters, each 0.0; no input bus, one
    // output bus.
    uint32_t size = 0;
    ASSERT_EQ(AudioUnitGetPropertyInfo(unit.unit(), kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size,
                                       nullptr),
              noErr);
    // The list's byte size gives the number of parameters, without fetching the list itself.
    EXPECT_EQ(size, TestPlugIn::kDefaultParams * sizeof(AudioUnitParameterID));
    for (AudioUnitParameterID id = 0; id < TestPlugIn::kDefaultParams; ++id)
    {
        // Starts away from 0.0, so a call that writes nothing cannot pass as the expected value.
        float value = -1.0f;
        EXPECT_EQ(AudioUnitGetParameter(unit.unit(), id, kAudioUnitScope_Global, 0, &value), noErr);
        EXPECT_EQ(value, 0.0f);
    }
    struct
    {
        AudioUnitScope scope;
        uint32_t count;
    } buses[] = {
        {kAudioUnitScope_Input, 0}, {kAudioUnitScope_Output, 1}, {kAudioUnitScope_Group, 0}, {kAudioUnitScope_Part, 0}};
    for (const auto& bus : buses)
    {
        // 99 is none of the expected counts, so a count left unwritten shows up even where 0 is
        // expected.
        uint32_t count = 99;
        // The call takes the size as input and may change it, so it is set again for each scope.
        size = sizeof(count);
        EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ElementCount, bus.scope, 0, &count, &size),
                  noErr);
        EXPECT_EQ(count, bus.count) << "scope " << bus.scope;
    }
}

TEST(CPlugInInterface, DefaultsOfTheInterface)
{
    // Built with a null first argument, so the answers below have to come without a host unit
    // behind them.
    CPlugIn plain(nullptr, 3, 2);
    // The preset text tells a getter that refuses and writes nothing from one that writes an empty
    // string.
    char text[64] = "untouched";
    EXPECT_EQ(plain.getMasterVersion(), 2300);
    EXPECT_EQ(plain.getProgram(), 0);
    EXPECT_EQ(plain.getVersion(), 0);
    EXPECT_EQ(plain.Version(), 0);
    EXPECT_EQ(plain.getDirectory(), nullptr);
    EXPECT_TRUE(plain.beginEdit(0));
    EXPECT_TRUE(plain.endEdit(0));
    EXPECT_FALSE(plain.textToParameter(0, "1"));
    EXPECT_EQ(plain.getCallingThreadLevel(), 0);
    EXPECT_EQ(plain.processEvents(nullptr), 0);
    EXPECT_EQ(plain.matchesStateId(nullptr), 0);
    EXPECT_EQ(plain.getParameter(0), 0.0f);
    EXPECT_FALSE(plain.getParameterProperties(0, nullptr));
    EXPECT_EQ(plain.getStateChunk(nullptr, false), 0);
    EXPECT_EQ(plain.setStateChunk(nullptr, 0, false), 0);
    EXPECT_FALSE(plain.getProductName(text));
    EXPECT_STREQ(text, "untouched");
    // Unlike getProductName, these three do write: they leave an empty string. The text is reset
    // before each one, so that an empty result of the getter before cannot hide a missing write.
    for (auto get : {&CPlugIn::getParameterLabel, &CPlugIn::getParameterDisplay, &CPlugIn::getParameterName})
    {
        std::strcpy(text, "untouched");
        (plain.*get)(0, text);
        EXPECT_STREQ(text, "");
    }
    for (const char* capability : {"", "sendVstEvents", "receiveVstMidiEvent", "sizeWindow"})
    {
        EXPECT_EQ(plain.canHostDo(capability), 0) << "'" << capability << "'";
    }
    uint32_t instruments = 0;
    EXPECT_EQ(plain.GetInstrumentCount(instruments), noErr);
    EXPECT_EQ(instruments, 1u);
    EXPECT_EQ(plain.PrepareInstrument(0), noErr);
    EXPECT_EQ(plain.ReleaseInstrument(0), noErr);
    // Any non-null address will do here. It is never read through, and finding null afterwards
    // proves that the call cleared the pointer as well as answering 0.
    const AUChannelInfo* table = reinterpret_cast<const AUChannelInfo*>(&plain);
    EXPECT_EQ(plain.SupportedNumChannels(&table), 0u);
    EXPECT_EQ(table, nullptr);
    EXPECT_TRUE(plain.StreamFormatWritable(kAudioUnitScope_Output, 0));
}

TEST(CPlugInInterface, SettersStoreAndGettersReadThePlatform)
{
    TestUnit unit;
    TestPlugIn& plugin = unit.plugin();
    plugin.setUniqueId(fourCharCode("QtNi"));
    plugin.setNumInputs(0);
    plugin.setNumOutputs(9);
    plugin.setSampleRate(96000.0f);
    plugin.setBlockSize(64);
    EXPECT_EQ(plugin.fieldUniqueId(), int32_t(fourCharCode("QtNi")));
    EXPECT_EQ(plugin.fieldNumInputs(), 0);
    EXPECT_EQ(plugin.fieldNumOutputs(), 9);
    EXPECT_EQ(plugin.fieldSampleRate(), 96000.0f);
    // The getters answer the output bus and the maximum slice, not the
    // setters' values.
    EXPECT_EQ(plugin.getSampleRate(), 44100.0f);
    EXPECT_EQ(plugin.getBlockSize(), int32_t(AUBase::kDefaultMaxFramesPerSlice));
    // A rate different from both the default 44100 and the 96000 stored by the setter, so the
    // later answer can have only one origin.
    const AUStreamFormat format{22050.0, 2};
    ASSERT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format,
                                   sizeof(format)),
              noErr);
    const uint32_t frames = 512;
    ASSERT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, sizeof(frames)),
              noErr);
    // The getters follow the host's changes at once, and the 96000 and 64 given to the setters
    // still have no effect on them.
    EXPECT_EQ(plugin.getSampleRate(), 22050.0f);
    EXPECT_EQ(plugin.getBlockSize(), 512);

    // Goes on, off and on again, so the mode has to clear its flag as well as set it.
    for (bool on : {true, false, true})
    {
        plugin.setChunkStateMode(on);
        EXPECT_EQ(plugin.fieldFlags(), on ? kCPlugInFlag_ProgramChunks : 0u);
    }
}

TEST(CPlugInInterface, HostQueriesReadTheHostApplication)
{
    // With the terminator, 63 characters fill 64 bytes. The last row adds one more character and
    // is refused outright, not cut.
    const std::string longest(63, 'h');
    struct Case
    {
        std::string identifier;
        uint32_t packed;
        // False for the empty identifier, the one with a character outside ASCII and the one of 64
        // characters. In these cases the caller's text must stay as it was.
        bool answers;
    } cases[] = {
        {"com.example.host", 0x01028000, true},
        {"", 0, false},
        {"com.ex\xC3\xA4mple.host", 7, false},
        {longest, 1, true},
        {longest + "h", 2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        // Must stay alive while the queries run, since they read the host identity that it puts in
        // place.
        ScopedHostApplication host({c.identifier, "1.0", c.packed});
        CPlugIn plain(nullptr, 1, 0);
        // Larger than the longest identifier of the table plus its terminator.
        char text[80];
        std::strcpy(text, "untouched");
        EXPECT_EQ(plain.getHostProductString(text), c.answers);
        EXPECT_EQ(std::string(text), c.answers ? c.identifier : std::string("untouched"));
        std::strcpy(text, "untouched");
        EXPECT_FALSE(plain.getHostVendorString(text));
        EXPECT_STREQ(text, "untouched");
        // The packed version is answered even where the identifier is refused: the 64-character
        // host still gives 2.
        EXPECT_EQ(plain.getHostVendorVersion(), int32_t(c.packed));
    }
}

TEST(CPlugInInterface, VersionRequestAnswersGetVersion)
{
    TestUnit unit;
    unit.plugin().versionAnswer = 131842;
    EXPECT_EQ(CallComponentVersion(unit.unit()), 131842);
}

TEST(CPlugInInterface, InitialisationRunsTheHookAfterThePlatformWhateverItAnswers)
{
    // Each entry pairs input with output channels: {0, 2} means no input and two outputs. An empty
    // table restricts nothing, whereas a table in which no entry fits makes initialisation fail.
    struct Case
    {
        const char* label;
        std::vector<AUChannelInfo> table;
        OSStatus status;
    } cases[] = {
        {"no table", {}, noErr},
        {"matching table", {{0, 2}}, noErr},
        {"no entry matches", {{0, 16}, {0, 6}}, kAudioUnitErr_FormatNotSupported},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        // Set before initialize, which checks the bus format against this table.
        plugin.channelTable = c.table;
        plugin.outputsToDeclare = 5;
        EXPECT_EQ(unit.initialize(), c.status);
        // The hook runs exactly once, also when the platform has refused the format, so an
        // override cannot take its being called as a sign of success.
        EXPECT_EQ(plugin.initializeCalls, 1);
        // During the hook the unit does not yet count as initialised; the state changes only after
        // the hook has returned.
        EXPECT_FALSE(plugin.initializedDuringHook);
        EXPECT_EQ(plugin.IsInitialized(), c.status == noErr);
        // The five declared outputs get their fillers only on success. After a refused
        // initialisation there are none, although the hook ran.
        EXPECT_EQ(plugin.fillerCount(), c.status == noErr ? 5 : 0);
    }
}

TEST(CPlugInInterface, ResetSuspendsThenResumes)
{
    TestUnit unit;
    EXPECT_EQ(AudioUnitReset(unit.unit(), kAudioUnitScope_Global, 0), noErr);
    // S stands for the suspend and R for the resume. One reset logs both in that order, and it
    // does so on a unit that was never initialised.
    EXPECT_EQ(unit.plugin().hookLog, "SR");
    // A second reset repeats the whole pair, so no state left by the first one suppresses it.
    EXPECT_EQ(AudioUnitReset(unit.unit(), kAudioUnitScope_Global, 0), noErr);
    EXPECT_EQ(unit.plugin().hookLog, "SRSR");
}

TEST(CPlugInInterface, SpeakerArrangementsAreAllocatedZeroCopiedAndFreed)
{
    // A negative count gives null, whereas 0 below gives a real arrangement without speakers.
    EXPECT_EQ(allocateSpeakerArrangement(-1), nullptr);
    for (int32_t channels : {0, 1, 6})
    {
        SCOPED_TRACE(channels);
        // The smart pointer frees the arrangement at the end of each round, also when an ASSERT
        // leaves the test early.
        SpeakerArrangementPtr source(allocateSpeakerArrangement(channels));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->type, 0);
        EXPECT_EQ(source->numChannels, channels);
        for (int32_t channel = 0; channel < channels; ++channel)
        {
            // Each speaker is checked for zeros before it is written, so the values below cannot
            // hide an entry that was not cleared.
            const SpeakerProperties& speaker = source->speakers()[channel];
            EXPECT_EQ(speaker.azimuth, 0.0f);
            EXPECT_EQ(speaker.name[0], 0);
            EXPECT_EQ(speaker.type, 0);
            // Azimuth and type differ from channel to channel (0.0, 0.5, 1.0 and types 1, 2, 3),
            // so a copy that mixes up the entries is noticed.
            source->speakers()[channel].azimuth = 0.5f * float(channel);
            std::strcpy(source->speakers()[channel].name, "L");
            source->speakers()[channel].type = channel + 1;
        }
        source->type = 7;

        // Room for six is enough for every source. The copy also takes over the source's count, so
        // with one channel the target's count goes from 6 to 1.
        SpeakerArrangementPtr target(allocateSpeakerArrangement(6));
        ASSERT_TRUE(copySpeakerArrangement(target.get(), source.get()));
        EXPECT_EQ(target->type, 7);
        EXPECT_EQ(target->numChannels, channels);
        for (int32_t channel = 0; channel < channels; ++channel)
        {
            EXPECT_EQ(target->speakers()[channel].azimuth, 0.5f * float(channel));
            EXPECT_STREQ(target->speakers()[channel].name, "L");
            EXPECT_EQ(target->speakers()[channel].type, channel + 1);
        }
        // One channel too few for the source, so the copy has to answer false. With 0 channels
        // nothing can be smaller: both are empty and the copy succeeds.
        SpeakerArrangementPtr small(allocateSpeakerArrangement(channels ? channels - 1 : 0));
        EXPECT_EQ(copySpeakerArrangement(small.get(), source.get()), channels == 0);
    }
    // Null arrangements are refused with false, and freeing null does nothing, so callers need no
    // check before either call.
    EXPECT_FALSE(copySpeakerArrangement(nullptr, nullptr));
    freeSpeakerArrangement(nullptr);
}

}  // namespace

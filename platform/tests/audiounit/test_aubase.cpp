// The Audio Unit base classes of the stand-in: bus formats, the maximum
// frames per slice, initialisation, the render request and its buffers,
// parameters, the host callbacks, the property dispatch and the music
// device's MIDI and note requests.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audiounit/hostapplication.h"
#include "platform/tests/audiounit/testdevice.h"

namespace
{

using autest::DeviceUnit;
using autest::PlainDevice;

// Sets the format through the property call a host uses, not on the device object, so a refusal
// comes back as a status code.
OSStatus setFormat(ComponentInstance unit, AudioUnitScope scope, AudioUnitElement element, AUStreamFormat format)
{
    return AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, scope, element, &format, sizeof(format));
}

// The slice limit belongs to the whole unit, hence the global scope and element 0.
OSStatus setMaxFrames(ComponentInstance unit, uint32_t frames)
{
    return AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                                sizeof(frames));
}

// The list points at the caller's vector rather than a copy, so data pointers and byte sizes the
// unit fills in can be checked after the call.
OSStatus renderInto(ComponentInstance unit, uint32_t bus, uint32_t frames, std::vector<AudioBuffer>& buffers)
{
    AudioBufferList list{uint32_t(buffers.size()), buffers.data()};
    uint32_t flags = 0;
    AudioTimeStamp timeStamp;
    return AudioUnitRender(unit, &flags, &timeStamp, bus, frames, &list);
}

// Each case sets one format on a fresh unit, then reads output bus 0 back to see that an accepted
// format was stored and a refused one left no trace. The 64 and 65 channel cases sit on either
// side of the limit.
TEST(AUBase, StreamFormatsAreCheckedAndStoredPerBus)
{
    struct Case
    {
        const char* label;
        AudioUnitScope scope;
        AudioUnitElement element;
        AUStreamFormat format;
        bool initialised;
        OSStatus status;
    } cases[] = {
        {"stereo 48 kHz", kAudioUnitScope_Output, 0, {48000.0, 2}, false, noErr},
        {"64 channels", kAudioUnitScope_Output, 0, {44100.0, 64}, false, noErr},
        {"65 channels", kAudioUnitScope_Output, 0, {44100.0, 65}, false, kAudioUnitErr_FormatNotSupported},
        {"no channels", kAudioUnitScope_Output, 0, {44100.0, 0}, false, kAudioUnitErr_FormatNotSupported},
        {"rate 0", kAudioUnitScope_Output, 0, {0.0, 2}, false, kAudioUnitErr_FormatNotSupported},
        {"rate NaN", kAudioUnitScope_Output, 0, {std::nan(""), 2}, false, kAudioUnitErr_FormatNotSupported},
        {"global scope", kAudioUnitScope_Global, 0, {44100.0, 2}, false, kAudioUnitErr_InvalidScope},
        {"no second bus", kAudioUnitScope_Output, 1, {44100.0, 2}, false, kAudioUnitErr_InvalidElement},
        {"no input bus", kAudioUnitScope_Input, 0, {44100.0, 2}, false, kAudioUnitErr_InvalidElement},
        {"while initialised", kAudioUnitScope_Output, 0, {48000.0, 2}, true, kAudioUnitErr_PropertyNotWritable},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DeviceUnit unit;
        // Initialising comes before the set, since this case is about a format that is valid in
        // itself but arrives too late.
        if (c.initialised)
        {
            ASSERT_EQ(AudioUnitInitialize(unit.unit()), noErr);
        }
        EXPECT_EQ(setFormat(unit.unit(), c.scope, c.element, c.format), c.status);
        AUStreamFormat read;
        uint32_t size = sizeof(read);
        // The remaining cases name a scope or bus that has no format to read back.
        if (c.scope == kAudioUnitScope_Output && c.element == 0)
        {
            ASSERT_EQ(
                AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_StreamFormat, c.scope, c.element, &read, &size),
                noErr);
            // A new unit's bus starts with the default format, so after a refusal that default
            // must still be there, both channels and rate.
            const AUStreamFormat expected = c.status == noErr ? c.format : AUStreamFormat();
            EXPECT_EQ(read.channelsPerFrame, expected.channelsPerFrame);
            EXPECT_EQ(read.sampleRate, expected.sampleRate);
        }
    }
}

// Walks one unit through its states: the limit can be changed before initialising, is held while
// initialised and can be changed again after uninitialising. The order of the calls matters, as
// each expectation builds on the value left by the one before.
TEST(AUBase, TheMaximumSliceIsFixedWhileInitialised)
{
    DeviceUnit unit;
    uint32_t frames = 0;
    uint32_t size = sizeof(frames);
    ASSERT_EQ(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0,
                                   &frames, &size),
              noErr);
    EXPECT_EQ(frames, AUBase::kDefaultMaxFramesPerSlice);
    EXPECT_EQ(setMaxFrames(unit.unit(), 0), kParamErr);
    EXPECT_EQ(setMaxFrames(unit.unit(), 512), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit.unit()), noErr);
    EXPECT_EQ(setMaxFrames(unit.unit(), 1024), kAudioUnitErr_Initialized);
    // Setting the value already in force is accepted even now, because it changes nothing.
    EXPECT_EQ(setMaxFrames(unit.unit(), 512), noErr);
    // Still 512: the refused 1024 was not stored.
    EXPECT_EQ(unit.device().GetMaxFramesPerSlice(), 512u);
    ASSERT_EQ(AudioUnitUninitialize(unit.unit()), noErr);
    // Uninitialising ran the device's cleanup exactly once.
    EXPECT_EQ(unit.device().cleanups, 1);
    EXPECT_EQ(setMaxFrames(unit.unit(), 1024), noErr);
}

// A unit with no table accepts any channel count tried here; otherwise some entry has to fit the
// bus layout. An entry is {inputs, outputs}, and -1 stands for any count, so {0, -1} takes 7
// outputs. The device has no input bus, so {2, 2} does not fit although its 2 outputs match.
TEST(AUBase, InitialisationChecksTheChannelTable)
{
    struct Case
    {
        const char* label;
        std::vector<AUChannelInfo> table;
        uint32_t outputChannels;
        OSStatus status;
    } cases[] = {
        {"no table", {}, 5, noErr},
        {"exact entry", {{0, 16}, {0, 2}}, 2, noErr},
        {"any output count", {{0, -1}}, 7, noErr},
        {"no entry fits", {{0, 16}, {0, 2}}, 6, kAudioUnitErr_FormatNotSupported},
        {"inputs wanted", {{2, 2}}, 2, kAudioUnitErr_FormatNotSupported},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DeviceUnit unit;
        // The table has to be in place before AudioUnitInitialize, which is the call that checks
        // it.
        unit.device().channelTable = c.table;
        // Setting the format succeeds even for a count the table excludes; the mismatch shows up
        // only when initialising.
        ASSERT_EQ(setFormat(unit.unit(), kAudioUnitScope_Output, 0, {44100.0, c.outputChannels}), noErr);
        EXPECT_EQ(AudioUnitInitialize(unit.unit()), c.status);
        EXPECT_EQ(unit.device().IsInitialized(), c.status == noErr);
        // The bus has render buffers only after a successful initialisation; a refused one must
        // not leave any behind.
        EXPECT_EQ(unit.device().GetOutput(0)->HasBuffers(), c.status == noErr);
        if (!c.table.empty())
        {
            std::vector<AUChannelInfo> read(c.table.size());
            // The property's size is in bytes for the whole array, for example two entries of
            // AUChannelInfo for {{0, 16}, {0, 2}}.
            uint32_t size = uint32_t(read.size() * sizeof(AUChannelInfo));
            ASSERT_EQ(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global,
                                           0, read.data(), &size),
                      noErr);
            EXPECT_EQ(read[0].outChannels, c.table[0].outChannels);
        }
    }
}

// Calls ChangeStreamFormat on the device itself, because the property call refuses any format
// while the unit is initialised and would hide the finer rule underneath: the rate is free, the
// channel count is not.
TEST(AUBase, TheChannelCountStaysWhileInitialisedTheRateMayChange)
{
    DeviceUnit unit;
    ASSERT_EQ(AudioUnitInitialize(unit.unit()), noErr);
    AUStreamFormat format{96000.0, 2};
    EXPECT_EQ(unit.device().ChangeStreamFormat(kAudioUnitScope_Output, 0, AUStreamFormat(), format), noErr);
    // The rate stays at 96000 from the accepted call, so the channel count is the only thing that
    // can cause the refusal.
    format.channelsPerFrame = 4;
    EXPECT_EQ(unit.device().ChangeStreamFormat(kAudioUnitScope_Output, 0, AUStreamFormat(), format),
              kAudioUnitErr_Initialized);
    // The accepted rate is kept and the count is still 2, so the refused call changed nothing.
    EXPECT_EQ(unit.device().GetStreamFormat(kAudioUnitScope_Output, 0).sampleRate, 96000.0);
    EXPECT_EQ(unit.device().GetStreamFormat(kAudioUnitScope_Output, 0).channelsPerFrame, 2u);
}

// Each refusal has its own status and must be decided before the device's render code runs. With
// the default two channels the host has to pass exactly two buffers: 1 and 3 are both refused. The
// last case passes, which shows that the other values used throughout the table are good.
TEST(AUBase, RenderRefusalsComeBeforeTheUnit)
{
    struct Case
    {
        const char* label;
        bool initialise;
        uint32_t bus;
        uint32_t frames;
        size_t buffers;
        OSStatus status;
    } cases[] = {
        {"uninitialised", false, 0, 64, 2, kAudioUnitErr_Uninitialized},
        {"one frame too many", true, 0, AUBase::kDefaultMaxFramesPerSlice + 1, 2, kAudioUnitErr_TooManyFramesToProcess},
        {"no such bus", true, 1, 64, 2, kAudioUnitErr_InvalidElement},
        {"too few buffers", true, 0, 64, 1, kParamErr},
        {"too many buffers", true, 0, 64, 3, kParamErr},
        {"as many buffers as channels", true, 0, 64, 2, noErr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DeviceUnit unit;
        if (c.initialise)
        {
            ASSERT_EQ(AudioUnitInitialize(unit.unit()), noErr);
        }
        std::vector<AudioBuffer> buffers(c.buffers);
        EXPECT_EQ(renderInto(unit.unit(), c.bus, c.frames, buffers), c.status);
        // The device counts its render calls, so 0 shows that a refused request never reached it.
        EXPECT_EQ(unit.device().renders, c.status == noErr ? 1 : 0);
    }
}

// Three channels, of which only the middle one brings host memory. The unit must render into that
// memory and lend its own for channels 0 and 2, and the second call must lend the same memory
// again.
TEST(AUBase, RenderUsesTheHostsBuffersAndLendsItsOwnForEmptyOnes)
{
    DeviceUnit unit;
    ASSERT_EQ(setFormat(unit.unit(), kAudioUnitScope_Output, 0, {44100.0, 3}), noErr);
    ASSERT_EQ(AudioUnitInitialize(unit.unit()), noErr);
    std::vector<float> hostChannel(128, 1.0f);
    // The unit's own pointers from the first call, kept for comparison with the second.
    std::vector<void*> lent;
    for (int call = 0; call < 2; ++call)
    {
        // Built anew for each call; otherwise the pointers lent by the first call would come back
        // looking like host buffers.
        std::vector<AudioBuffer> buffers(3);
        buffers[1].data = hostChannel.data();
        ASSERT_EQ(renderInto(unit.unit(), 0, 128, buffers), noErr);
        const PlainDevice& device = unit.device();
        EXPECT_EQ(device.seenFrames, 128u);
        ASSERT_EQ(device.seenData.size(), 3u);
        EXPECT_EQ(device.seenData[1], hostChannel.data());
        for (size_t index = 0; index < 3; ++index)
        {
            EXPECT_NE(buffers[index].data, nullptr);
            EXPECT_EQ(buffers[index].data, device.seenData[index]) << "the host sees what was rendered";
            // The size is filled in for lent and host buffers alike: 128 frames of 4-byte floats
            // make 512 bytes.
            EXPECT_EQ(buffers[index].dataByteSize, 128 * sizeof(float));
        }
        // Index 1 is left out because it is the host's memory.
        const std::vector<void*> own = {buffers[0].data, buffers[2].data};
        if (call == 0)
            lent = own;
        else
        {
            EXPECT_EQ(own, lent) << "the unit's own buffers stay";
        }
    }
}

// Set and get must answer the same status for the same address. The errors tell three things
// apart: a scope that does not exist (9), an element missing from its scope (global 1, input 0),
// and an element that exists but lacks the parameter (output 0, or an id equal to kParameters, one
// past the last).
TEST(AUBase, ParametersLiveInTheirElements)
{
    struct Case
    {
        AudioUnitScope scope;
        AudioUnitElement element;
        AudioUnitParameterID id;
        OSStatus status;
    } cases[] = {
        {kAudioUnitScope_Global, 0, 0, noErr},
        {kAudioUnitScope_Global, 0, PlainDevice::kParameters - 1, noErr},
        {kAudioUnitScope_Global, 0, PlainDevice::kParameters, kAudioUnitErr_InvalidParameter},
        {kAudioUnitScope_Global, 1, 0, kAudioUnitErr_InvalidElement},
        {kAudioUnitScope_Output, 0, 0, kAudioUnitErr_InvalidParameter},
        {kAudioUnitScope_Input, 0, 0, kAudioUnitErr_InvalidElement},
        {9, 0, 0, kAudioUnitErr_InvalidScope},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scope << "/" << c.element << "/" << c.id);
        DeviceUnit unit;
        EXPECT_EQ(AudioUnitSetParameter(unit.unit(), c.id, c.scope, c.element, 0.5f, 0), c.status);
        // Starts at a value that was not set, so reading 0.5 proves that the get wrote it.
        float value = -1.0f;
        EXPECT_EQ(AudioUnitGetParameter(unit.unit(), c.id, c.scope, c.element, &value), c.status);
        if (c.status == noErr)
        {
            EXPECT_EQ(value, 0.5f);
        }
        AudioUnitParameterInfo info;
        uint32_t size = sizeof(info);
        // This property takes the parameter id in the element argument. The answer is the same in
        // every case, even for the ids whose value can be set.
        EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ParameterInfo, c.scope, c.id, &info, &size),
                  kAudioUnitErr_InvalidParameter)
            << "the base describes nothing";
    }
}

// Asks for all three host calls before any callback exists, then installs a single one and checks
// that only its call starts to work.
TEST(AUBase, HostCallbacksAnswerOnlyOnceInstalled)
{
    DeviceUnit unit;
    const PlainDevice& device = unit.device();
    double beat = 0.0;
    double tempo = 0.0;
    uint32_t next = 0;
    float numerator = 0.0f;
    uint32_t denominator = 0;
    double downBeat = 0.0;
    bool playing = false;
    bool changed = false;
    bool cycling = false;
    double sample = 0.0;
    double start = 0.0;
    double end = 0.0;
    EXPECT_EQ(device.CallHostBeatAndTempo(&beat, &tempo), kAudioUnitErr_CannotDoInCurrentContext);
    EXPECT_EQ(device.CallHostMusicalTimeLocation(&next, &numerator, &denominator, &downBeat),
              kAudioUnitErr_CannotDoInCurrentContext);
    EXPECT_EQ(device.CallHostTransportState(&playing, &changed, &sample, &cycling, &start, &end),
              kAudioUnitErr_CannotDoInCurrentContext);

    // Static, so that the lambda can name it without a capture; only a lambda without captures
    // converts to the plain function pointer the struct holds.
    static int userData = 0;
    HostCallbackInfo callbacks;
    callbacks.hostUserData = &userData;
    callbacks.beatAndTempoProc = [](void* user, double* b, double* t) -> OSStatus
    {
        *b = 2.0;
        *t = 140.0;
        // The status depends on the pointer, so noErr below also shows that hostUserData was
        // passed through.
        return user == &userData ? noErr : -1;
    };
    ASSERT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks,
                                   sizeof(callbacks)),
              noErr);
    EXPECT_EQ(device.CallHostBeatAndTempo(&beat, &tempo), noErr);
    EXPECT_EQ(beat, 2.0);
    EXPECT_EQ(tempo, 140.0);
    // Installing the struct is not enough: the transport callback in it was left unset, so this
    // call is still refused.
    EXPECT_EQ(device.CallHostTransportState(&playing, &changed, &sample, &cycling, &start, &end),
              kAudioUnitErr_CannotDoInCurrentContext);
    HostCallbackInfo read;
    uint32_t size = sizeof(read);
    ASSERT_EQ(
        AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &read, &size),
        noErr);
    EXPECT_EQ(read.beatAndTempoProc, callbacks.beatAndTempoProc);
    // One byte short of the struct is refused rather than read in part.
    EXPECT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks,
                                   sizeof(callbacks) - 1),
              kParamErr);
}

// The size argument works both ways: going in it is the room the caller has, coming out it is the
// number of bytes written. Too little room is an error, while too much is fine.
TEST(AUBase, PropertyRequestsCheckTheirRoom)
{
    DeviceUnit unit;
    uint32_t count = 0;
    // One byte less than the count needs.
    uint32_t size = sizeof(count) - 1;
    EXPECT_EQ(
        AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Output, 0, &count, &size),
        kParamErr);
    size = 64;
    EXPECT_EQ(
        AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Output, 0, &count, &size),
        noErr);
    // The 64 that went in has been replaced by the size of the value itself, 4 bytes.
    EXPECT_EQ(size, sizeof(count));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(AudioUnitGetProperty(unit.unit(), 7777, kAudioUnitScope_Global, 0, &count, &size),
              kAudioUnitErr_InvalidProperty);
    // The element count can be read but not set, and the refusal is the same status as for an
    // unknown property.
    EXPECT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Global, 0, &count,
                                   sizeof(count)),
              kAudioUnitErr_InvalidProperty);
    EXPECT_EQ(
        AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ElementCount, kAudioUnitScope_Global, 0, nullptr, &size),
        kParamErr);

    // Element names: those given, as a new string for the caller.
    EXPECT_EQ(AudioUnitGetPropertyInfo(unit.unit(), kAudioUnitProperty_ElementName, kAudioUnitScope_Output, 0, &size,
                                       nullptr),
              kAudioUnitErr_InvalidProperty);
    // Before this call the name property did not exist for the bus, as the refusal above shows;
    // naming the element makes it available.
    unit.device().GetOutput(0)->SetName("Main");
    CFStringRef name = nullptr;
    size = sizeof(name);
    ASSERT_EQ(
        AudioUnitGetProperty(unit.unit(), kAudioUnitProperty_ElementName, kAudioUnitScope_Output, 0, &name, &size),
        noErr);
    char text[16] = {};
    ASSERT_TRUE(CFStringGetCString(name, text, sizeof(text), kCFStringEncodingUTF8));
    EXPECT_STREQ(text, "Main");
    // The get handed over a string of its own, so the caller has to release it.
    CFRelease(name);
}

// MIDI is accepted before initialisation, while starting and stopping notes is refused until then.
// Afterwards the notes that reach the device are checked for kind, id and frame offset.
TEST(MusicDeviceBase, MidiArrivesSplitAndNotesNeedAnInitialisedUnit)
{
    DeviceUnit unit;
    PlainDevice& device = unit.device();
    // The status byte 0x9A is split into the message 0x90 and channel 0x0A, and 0x13C loses its
    // bits above the data byte to give 0x3C. The offset 11 arrives last and unchanged.
    EXPECT_EQ(MusicDeviceMIDIEvent(unit.unit(), 0x9A, 0x13C, 0x7F, 11), noErr);
    const std::vector<uint32_t> message = {0x90, 0x0A, 0x3C, 0x7F, 11};
    EXPECT_EQ(device.midi, message);

    // The fields are the argument count, the pitch and the velocity. The fraction in 64.9 shows
    // that the note id is cut down to 64, not rounded to 65.
    const MusicDeviceNoteParams loud{2, 64.9f, 80.0f};
    const MusicDeviceNoteParams silent{2, 64.0f, 0.0f};
    NoteInstanceID id = 0;
    EXPECT_EQ(MusicDeviceStartNote(unit.unit(), 0, 2, &id, 0, &loud), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(MusicDeviceStopNote(unit.unit(), 2, 64, 0), kAudioUnitErr_Uninitialized);
    // The refused requests were stopped before the device saw them.
    EXPECT_TRUE(device.notes.empty());

    ASSERT_EQ(AudioUnitInitialize(unit.unit()), noErr);
    EXPECT_EQ(MusicDeviceStartNote(unit.unit(), 0, 2, &id, 5, &loud), noErr);
    EXPECT_EQ(id, 64u);
    // A start with velocity 0 succeeds but reaches the device as a stop for id 64, following the
    // MIDI convention for note-on.
    EXPECT_EQ(MusicDeviceStartNote(unit.unit(), 0, 2, &id, 6, &silent), noErr);
    EXPECT_EQ(MusicDeviceStopNote(unit.unit(), 2, 64, 7), noErr);
    EXPECT_EQ(MusicDeviceStartNote(unit.unit(), 0, 2, &id, 6, nullptr), kParamErr);
    // The loud start, the silent start and the stop; the request with null parameters added
    // nothing.
    ASSERT_EQ(device.notes.size(), 3u);
    EXPECT_TRUE(device.notes[0].start);
    EXPECT_FALSE(device.notes[1].start) << "velocity 0 stops";
    EXPECT_EQ(device.notes[1].id, 64u);
    EXPECT_EQ(device.notes[1].offset, 6u);
    EXPECT_FALSE(device.notes[2].start);
    EXPECT_EQ(MusicDevicePrepareInstrument(unit.unit(), 0), noErr);
    EXPECT_EQ(MusicDeviceReleaseInstrument(unit.unit(), 0), noErr);
    // Starts at 9, so the 0 expected below must have been written by the call.
    uint32_t instruments = 9;
    uint32_t size = sizeof(instruments);
    EXPECT_EQ(AudioUnitGetProperty(unit.unit(), kMusicDeviceProperty_InstrumentCount, kAudioUnitScope_Global, 0,
                                   &instruments, &size),
              noErr);
    EXPECT_EQ(instruments, 0u);
}

// The id is the pitch with its fraction cut off: 60.7 gives 60 and 127.99 gives 127, not 128.
// Negative pitches and NaN give 0, and 1e12 is held at UINT32_MAX. These need handling of their
// own, because C++ leaves converting a float outside the integer's range undefined.
TEST(MusicDeviceBase, NoteIdsAreThePitchesKeyNumbers)
{
    struct Case
    {
        float pitch;
        NoteInstanceID id;
    } cases[] = {{60.7f, 60}, {0.0f, 0}, {-3.5f, 0}, {std::nanf(""), 0}, {1e12f, UINT32_MAX}, {127.99f, 127}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(noteInstanceFromPitch(c.pitch), c.id) << c.pitch;
    }
}

// Expects that nothing in this process has set the information before it runs.
TEST(HostApplication, IsEmptyUntilSetAndTakesWhatIsSet)
{
    // Kept so that the last line can put it back; the information is shared by the process and
    // would otherwise leak into later tests.
    const HostApplicationInfo previous = GetHostApplicationInfo();
    EXPECT_TRUE(previous.bundleIdentifier.empty());
    EXPECT_TRUE(previous.versionText.empty());
    SetHostApplicationInfo({"org.example.host", "2.1", 0x02108000});
    EXPECT_EQ(GetHostApplicationInfo().bundleIdentifier, "org.example.host");
    EXPECT_EQ(GetHostApplicationInfo().versionText, "2.1");
    EXPECT_EQ(GetHostApplicationInfo().packedVersion, 0x02108000u);
    SetHostApplicationInfo(previous);
}

}  // namespace

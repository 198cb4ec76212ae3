// Host timing: the record getHostTiming rebuilds from the host's
// three callbacks, and the transport information withheld from old Logic and
// GarageBand versions.

#include <gtest/gtest.h>

#include "platform/audiounit/hostapplication.h"
#include "plugin/adaptor/hostidentifiers.h"
#include "plugin/tests/adaptor/testplugin.h"

namespace
{

using plugintest::ScopedHostApplication;
using plugintest::TestPlugIn;
using plugintest::TestUnit;

// What the fake host reports; each callback answers its status.
struct FakeHost
{
    OSStatus beatStatus = noErr;
    double beat = 33.5;
    double tempo = 96.0;
    OSStatus musicalStatus = noErr;
    uint32_t toNextBeat = 210;
    // Not a whole number on purpose: the record must hold 7, which shows that the fraction is cut
    // off and not rounded up to 8.
    float numerator = 7.9f;
    uint32_t denominator = 8;
    double downBeat = 32.0;
    OSStatus transportStatus = noErr;
    bool playing = true;
    bool changed = true;
    // Two seconds at 44100 samples per second, and not 0, because playing is reported only at a
    // position other than 0.
    double sample = 88200.0;
    bool cycling = true;
};

OSStatus beatAndTempo(void* user, double* beat, double* tempo)
{
    const FakeHost& host = *static_cast<FakeHost*>(user);
    *beat = host.beat;
    *tempo = host.tempo;
    return host.beatStatus;
}

OSStatus musicalTime(void* user, uint32_t* toNextBeat, float* numerator, uint32_t* denominator, double* downBeat)
{
    const FakeHost& host = *static_cast<FakeHost*>(user);
    *toNextBeat = host.toNextBeat;
    *numerator = host.numerator;
    *denominator = host.denominator;
    *downBeat = host.downBeat;
    return host.musicalStatus;
}

// Gives a cycle from 4.0 to 8.0, which the tests expect not to find in the record.
OSStatus transport(void* user, bool* playing, bool* changed, double* sample, bool* cycling, double* cycleStart,
                   double* cycleEnd)
{
    const FakeHost& host = *static_cast<FakeHost*>(user);
    *playing = host.playing;
    *changed = host.changed;
    *sample = host.sample;
    *cycling = host.cycling;
    *cycleStart = 4.0;
    *cycleEnd = 8.0;
    return host.transportStatus;
}

// The callbacks keep the bare pointer, so the host must live as long as timing is asked for. A
// failing ASSERT leaves only this function, not the test that called it.
void install(TestUnit& unit, FakeHost* host, bool withBeat, bool withMusical, bool withTransport)
{
    HostCallbackInfo callbacks;
    callbacks.hostUserData = host;
    callbacks.beatAndTempoProc = withBeat ? &beatAndTempo : nullptr;
    callbacks.musicalTimeLocationProc = withMusical ? &musicalTime : nullptr;
    callbacks.transportStateProc = withTransport ? &transport : nullptr;
    ASSERT_EQ(AudioUnitSetProperty(unit.unit(), kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0, &callbacks,
                                   sizeof(callbacks)),
              noErr);
}

TEST(CPlugInHostTiming, FillsWhatEachCallbackGivesAndClearsTheRest)
{
    // Two bits come with the beat callback and three with the musical one; together they are
    // 0xAE00. The transport's bits are the lowest three.
    constexpr int32_t kBeat = 0x600;
    constexpr int32_t kMusical = 0xA800;
    struct Case
    {
        const char* label;
        bool beat;
        bool musical;
        bool transport;
        bool beatFails;
        int32_t flags;
    } cases[] = {
        {"no callbacks", false, false, false, false, 0},
        {"beat and tempo", true, false, false, false, kBeat},
        {"beat and musical time", true, true, false, false, kBeat | kMusical},
        {"all three", true, true, true, false, kBeat | kMusical | 7},
        {"failing beat and tempo", true, false, false, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // An empty host identity, so that the version rule for certain hosts cannot withhold the
        // transport.
        ScopedHostApplication noHost({});
        TestUnit unit;
        FakeHost host;
        host.beatStatus = c.beatFails ? -1 : noErr;
        install(unit, &host, c.beat, c.musical, c.transport);
        const HostTimeInfo* timing = unit.plugin().getHostTiming(1024);
        ASSERT_NE(timing, nullptr);
        EXPECT_EQ(timing->flags, c.flags);
        // A failing callback counts as an absent one: tempo falls back to 120 and the position to
        // 0, although the callback has written 96.0 and 33.5.
        const bool beatGiven = c.beat && !c.beatFails;
        EXPECT_EQ(timing->tempo, beatGiven ? 96.0 : 120.0);
        EXPECT_EQ(timing->ppqPos, beatGiven ? 33.5 : 0.0);
        // The sample rate is filled in together with the beat, so it stays 0 when only that
        // callback is missing or fails.
        EXPECT_EQ(timing->sampleRate, beatGiven ? 44100.0 : 0.0);
        EXPECT_EQ(timing->timeSigNumerator, c.musical ? 7 : 0);
        EXPECT_EQ(timing->timeSigDenominator, c.musical ? 8 : 0);
        EXPECT_EQ(timing->barStartPos, c.musical ? 32.0 : 0.0);
        EXPECT_EQ(timing->samplesToNextClock, c.musical ? 210 : 0);
        EXPECT_EQ(timing->samplePos, c.transport ? 88200.0 : 0.0);
        EXPECT_EQ(timing->nanoSeconds, 0.0);
        // The transport callback did report 4.0 and 8.0, but the cycle positions are not passed
        // on.
        EXPECT_EQ(timing->cycleStartPos, 0.0);
        EXPECT_EQ(timing->cycleEndPos, 0.0);
        EXPECT_EQ(timing->smpteOffset, 0);
        EXPECT_EQ(timing->smpteFrameRate, 0);
    }
}

TEST(CPlugInHostTiming, PlayingNeedsAPositionAndEachTransportBitItsReport)
{
    // Bit 1 reports a change, bit 2 playing and bit 4 cycling. Playing at sample 0.0 gives no bit,
    // while playing at 10.0 gives 2. All three at 5.0 add up to 1 + 2 + 4 = 7.
    struct Case
    {
        bool playing;
        bool changed;
        bool cycling;
        double sample;
        int32_t flags;
    } cases[] = {
        {true, false, false, 10.0, 2}, {true, false, false, 0.0, 0}, {false, true, false, 10.0, 1},
        {false, false, true, 10.0, 4}, {true, true, true, 5.0, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.playing << c.changed << c.cycling << " at " << c.sample);
        ScopedHostApplication noHost({});
        TestUnit unit;
        FakeHost host;
        host.playing = c.playing;
        host.changed = c.changed;
        host.cycling = c.cycling;
        host.sample = c.sample;
        // Only the transport callback is installed, so the flags can be compared as a whole,
        // without a mask.
        install(unit, &host, false, false, true);
        EXPECT_EQ(unit.plugin().getHostTiming(0)->flags, c.flags);
    }
}

TEST(CPlugInHostTiming, OldLogicAndGarageBandGetNoTransport)
{
    struct Case
    {
        const char* identifier;
        const char* version;
        bool transport;
    } cases[] = {
        {kLogicProBundleIdentifier, "6.4.1", false},
        {kLogicProBundleIdentifier, "7.1.0", true},
        {"COM.APPLE.LOGIC.PRO", "6.4.0", false},
        {kLogicExpressBundleIdentifier, "6.4.1.5", false},
        {kLogicExpressBundleIdentifier, "6.4.2", true},
        {kGarageBandBundleIdentifier, "1.0.1", false},
        {kGarageBandBundleIdentifier, "1.0", false},
        {kGarageBandBundleIdentifier, "3.0.0", true},
        {kGarageBandBundleIdentifier, "1.1", true},
        {kLogicProBundleIdentifier, "", true},
        {"", "1.0", true},
        {"org.example.host", "0.1", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "'" << c.identifier << "' '" << c.version << "'");
        ScopedHostApplication identity({c.identifier, c.version, 0});
        TestUnit unit;
        FakeHost host;
        // All three callbacks are present, so a missing transport can only come from the host's
        // identity and version.
        install(unit, &host, true, true, true);
        const HostTimeInfo* timing = unit.plugin().getHostTiming(0);
        // The mask keeps the three transport bits apart from the beat and musical bits, which are
        // checked on their own below.
        EXPECT_EQ(timing->flags & 7, c.transport ? 7 : 0);
        EXPECT_EQ(timing->samplePos, c.transport ? 88200.0 : 0.0);
        EXPECT_EQ(timing->flags & 0xAE00, 0xAE00) << "beat and musical time are always given";
    }
}

TEST(CPlugInHostTiming, EachInstanceHasItsOwnRecord)
{
    ScopedHostApplication noHost({});
    TestUnit first;
    TestUnit second;
    FakeHost host;
    install(first, &host, true, false, false);
    const HostTimeInfo* a = first.plugin().getHostTiming(0);
    // The second unit has no callbacks and so answers the fallback tempo 120. The first record is
    // read only after this call: a record shared by both units would show 120 there as well.
    const HostTimeInfo* b = second.plugin().getHostTiming(0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->tempo, 96.0);
    EXPECT_EQ(b->tempo, 120.0);
}

}  // namespace

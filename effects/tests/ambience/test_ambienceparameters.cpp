/*
 * Drives the effect's parameters through values, typed text and switching on and off, and checks
 * what is shown against what the processing has received. A change is visible to getParameter and
 * the displays at once, but the room planner, followers, detector and mix gains take it over only
 * at nextBlock or resume; until then one bit per index waits in pending. The lifecycle tests then
 * check what resume rebuilds and resets, and which value startProcessing swaps until
 * stopProcessing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "effects/ambience/parameters/ambiencemappings.h"
#include "effects/tests/ambience/test_ambience_effect.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/commalocale.h"

namespace
{

using ambiencetest::TestAmbience;

std::vector<float> parameters(TestAmbience& effect)
{
    std::vector<float> values;
    for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
        values.push_back(effect.getParameter(i));
    return values;
}

TEST(AmbienceParameters, AFreshInstanceShowsTheDefaultProgram)
{
    // The row number is the parameter index used in the rest of the file: 0 is Mix, 1 Time, 7
    // Efficiency/Cpu, 15 Hold. Units are compared with their leading space, which some have and
    // others lack.
    const struct
    {
        const char* name;
        const char* text;
        const char* unit;
    } expected[Ambience::kParameterCount] = {
        {"Mix", "40", "%"},
        {"Time", "2.00", " s"},
        {"Low X-Over Freq", "25", "Hz"},
        {"Low Time Mult", "100", "%"},
        {"High X-Over Freq", "5000", "Hz"},
        {"High Time Mult", "50", "%"},
        {"Room Size", "20", " m3"},
        {"Efficiency/Cpu", "10", "%"},
        {"Width", "100", "%"},
        {"Pre-delay", "50", " ms"},
        {"Lowshelf Freq", "25", "Hz"},
        {"Lowshelf Gain", "0.0", "dB"},
        {"Highshelf Freq", "10000", "Hz"},
        {"Highshelf Gain", "-10.0", "dB"},
        {"Seed/Variation", "100", ""},
        {"Hold", "off", ""},
        {"Gating Amount", "0", ""},
        {"Gating Attack Time", "10", " ms"},
        {"Gating Release Time", "10", " ms"},
        {"Diffusion", "50", "%"},
        {"Surround Balance", "<C>", ""},
        {"Surround Distance", "<C>", ""},
        {"Surround Rotate", "off", ""},
        {"Full Quality In Export", "on", ""},
    };
    TestAmbience effect;
    for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
    {
        EXPECT_EQ(effect.name(i), expected[i].name) << i;
        EXPECT_EQ(effect.shown(i), expected[i].text) << i;
        EXPECT_EQ(effect.unit(i), expected[i].unit) << i;
    }
}

TEST(AmbienceParameters, DisplaysFollowTheValueAcrossTheRange)
{
    // Time changes its unit with the value, so text and unit are checked together: 0.43 gives 100
    // x 200^0.43 = 976 ms, and 1 gives 20.00 s. Surround Balance runs from -100 to 100, so 0.6
    // shows 0.6 x 200 - 100 = 20. The switches 15 and 22 stand on either side of 0.5, which
    // already counts as on.
    const struct
    {
        int32_t index;
        float x;
        const char* text;
        const char* unit;
    } cases[] = {
        {1, 0.0f, "100", " ms"},   {1, 1.0f, "20.00", " s"},  {1, 0.43f, "976", " ms"},  {6, 1.0f, "250", " m3"},
        {9, 1.0f, "500", " ms"},   {11, 0.0f, "-18.0", "dB"}, {12, 1.0f, "22000", "Hz"}, {16, 0.5f, "25", ""},
        {18, 1.0f, "1500", " ms"}, {20, 0.0f, "-100", ""},    {21, 1.0f, "100", ""},     {20, 0.6f, "20", ""},
        {15, 0.5f, "on", ""},      {22, 0.49f, "off", ""},    {23, 0.2f, "off", ""},
    };
    TestAmbience effect;
    for (const auto& c : cases)
    {
        effect.setParameter(c.index, c.x);
        EXPECT_EQ(effect.shown(c.index), c.text) << c.index << " at " << c.x;
        EXPECT_EQ(effect.unit(c.index), c.unit) << c.index << " at " << c.x;
    }
}

TEST(AmbienceParameters, IndexesOutsideTheParametersChangeAndShowNothing)
{
    TestAmbience effect;
    const std::vector<float> before = parameters(effect);
    for (int32_t index : {-1, 24, -100, 1000})
    {
        effect.setParameter(index, 0.77f);
        EXPECT_EQ(effect.getParameter(index), 0.0f) << index;
        EXPECT_EQ(effect.name(index), "no name") << index;
        EXPECT_EQ(effect.unit(index), "%") << index;
        // Filled beforehand, so an untouched buffer can be told from one that was emptied.
        char text[16] = "kept";
        effect.getParameterText(index, text);
        EXPECT_STREQ(text, "kept") << index;
        EXPECT_FALSE(effect.setParameterFromText(index, "50")) << index;
    }
    EXPECT_EQ(parameters(effect), before);
    EXPECT_EQ(effect.pending(), 0u);
}

TEST(AmbienceParameters, TextEntrySetsTheValueItNames)
{
    // Time takes a plain 2500 as milliseconds but 50 as seconds, so 50 ends at the 20 s limit.
    // Surround entries are percentages of the range, not the number shown: 60 sets 0.6, which
    // shows 20, and 25 shows -50. For Hold 1 means on, while 0.2 stays below the switching point.
    const struct
    {
        int32_t index;
        const char* text;
        const char* shows;  // what the parameter shows afterwards
    } cases[] = {
        {1, "2.5", "2.50"},   // seconds: the text has a point
        {1, "2500", "2.50"},  // milliseconds
        {1, "50", "20.00"},   // 50 s, held to the longest time
        {1, "0", "100"},      // held to the shortest
        {1, "3s", "3.00"},    // seconds: the text has an s
        {1, "1,5", "1.00"},   // seconds from the "1" before the comma
        {0, "75", "75"},     {0, "150", "100"},  {0, "-3", "0"},    {2, "1000", "1000"},  {3, "200", "200"},
        {5, "-200", "200"},  {6, "135", "135"},  {9, "200", "200"}, {10, "6000", "6000"}, {11, "-6", "-6.0"},
        {13, "6", "6.0"},    {14, "500", "500"}, {16, "49", "49"},  {17, "755", "755"},   {19, "30", "30"},
        {20, "60", "20"},    {21, "25", "-50"},  {22, "100", "on"}, {23, "0", "off"},     {15, "1", "on"},
        {15, " 0.2", "off"},
    };
    for (const auto& c : cases)
    {
        // A new effect per case, so that a text without effect would show the default value
        // instead of an earlier case's.
        TestAmbience effect;
        EXPECT_TRUE(effect.setParameterFromText(c.index, c.text)) << c.index << " " << c.text;
        EXPECT_EQ(effect.shown(c.index), c.shows) << c.index << " " << c.text;
    }

    TestAmbience seconds;
    TestAmbience milliseconds;
    seconds.setParameterFromText(1, "2.5");
    milliseconds.setParameterFromText(1, "2500");
    EXPECT_EQ(seconds.getParameter(1), milliseconds.getParameter(1));
    EXPECT_EQ(seconds.getParameter(1), ambiencemappings::timeMs.unmap(2500.0f));
    TestAmbience clamped;
    clamped.setParameterFromText(1, "50");
    EXPECT_EQ(clamped.getParameter(1), 1.0f);
}

TEST(AmbienceParameters, TextEntryTakesSwitchWordsOnlyForHold)
{
    // Words count in upper or lower case. Yeah passes as well, while ontop is refused although it
    // begins with on. Index 22 is a switch too, yet takes no words.
    const struct
    {
        int32_t index;
        const char* text;
        bool accepted;
        float hold;  // Hold afterwards, starting on
    } cases[] = {
        {15, "off", true, 0.0f},    {15, "OFF", true, 0.0f}, {15, "no", true, 0.0f},     {15, "False", true, 0.0f},
        {15, "on", true, 1.0f},     {15, "yes", true, 1.0f}, {15, "TRUE", true, 1.0f},   {15, "Yeah", true, 1.0f},
        {15, "nan", true, 0.0f},  // no number: a word beginning with n
        {15, "maybe", false, 1.0f}, {15, "", false, 1.0f},   {15, "ontop", false, 1.0f}, {0, "on", false, 1.0f},
        {22, "on", false, 1.0f},    {24, "on", false, 1.0f},
    };
    for (const auto& c : cases)
    {
        TestAmbience effect;
        // Hold starts on, so the off words have something to change and a refused text is seen to
        // leave it at 1.
        effect.setParameter(15, 1.0f);
        const std::vector<float> before = parameters(effect);
        EXPECT_EQ(effect.setParameterFromText(c.index, c.text), c.accepted) << c.index << " " << c.text;
        EXPECT_EQ(effect.getParameter(15), c.hold) << c.index << " " << c.text;
        if (c.index != 15)
        {
            EXPECT_EQ(parameters(effect), before) << c.index << " " << c.text;
        }
    }
}

TEST(AmbienceParameters, TextEntryRefusesWhatChangesNothing)
{
    TestAmbience effect;
    const std::vector<float> before = parameters(effect);
    EXPECT_TRUE(effect.setParameterFromText(0, nullptr));
    // A null text is answered with true even for index 24, where the text 50 is refused.
    EXPECT_TRUE(effect.setParameterFromText(24, nullptr));
    // Numbers with no place on a logarithmic curve.
    EXPECT_FALSE(effect.setParameterFromText(2, "-5"));
    EXPECT_FALSE(effect.setParameterFromText(12, "-10000"));
    EXPECT_FALSE(effect.setParameterFromText(16, "-1"));
    // The logarithm of a negative number is NaN. Had one been stored, this comparison would fail,
    // since NaN equals nothing, itself included.
    EXPECT_EQ(parameters(effect), before);
}

TEST(AmbienceParameters, NumbersAreReadAndShownInTheCLocale)
{
    orvtest::CommaLocale comma;
    // A machine may have no such locale installed, and without one the checks below would pass
    // without proving anything.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    TestAmbience effect;
    EXPECT_EQ(effect.shown(1), "2.00");
    EXPECT_EQ(effect.shown(13), "-10.0");
    // Read with a decimal comma, the number would end at the point and come out as -7.
    EXPECT_TRUE(effect.setParameterFromText(13, "-7.5"));
    EXPECT_EQ(effect.shown(13), "-7.5");
    EXPECT_TRUE(effect.setParameterFromText(1, "2.5"));
    EXPECT_EQ(effect.shown(1), "2.50");
}

TEST(AmbienceParameters, AChangeReachesTheProcessingAtTheNextBlock)
{
    TestAmbience effect;
    const float timeBefore = effect.roomPlanner().time();

    effect.setParameter(1, 1.0f);
    effect.setParameter(6, 1.0f);
    effect.setParameter(15, 1.0f);
    effect.setParameter(17, 1.0f);
    // Shown at once, not yet processed.
    EXPECT_EQ(effect.getParameter(1), 1.0f);
    EXPECT_EQ(effect.shown(1), "20.00");
    EXPECT_EQ(effect.roomPlanner().time(), timeBefore);
    EXPECT_FALSE(effect.roomPlanner().hold());
    EXPECT_EQ(effect.leftFollower().getAttackMs(), 10.0f);
    // One bit per changed index: 2 + 64 + 32768 + 131072 = 163906.
    EXPECT_EQ(effect.pending(), (1u << 1) | (1u << 6) | (1u << 15) | (1u << 17));

    effect.nextBlock();
    EXPECT_EQ(effect.pending(), 0u);
    EXPECT_EQ(effect.roomPlanner().time(), 20000.0f);
    // The planner keeps its own measure of the room: the same setting is shown as 250 m3.
    EXPECT_EQ(effect.roomPlanner().roomSize(), 192.0f);
    EXPECT_TRUE(effect.roomPlanner().hold());
    EXPECT_TRUE(effect.detector().isHold());
    EXPECT_EQ(effect.leftFollower().getAttackMs(), 1500.0f);
    // The silence detector's hold times follow Time x the larger multiplier,
    // plus the pre-delay for the tail.
    const float m = std::max({1.0f, effect.roomPlanner().lowTimeMult(), effect.roomPlanner().highTimeMult()});
    // The 1 in the maximum means that multipliers below 1 do not shorten the hold.
    EXPECT_FLOAT_EQ(effect.detector().getRoomHoldMs(), 20000.0f * m);
    EXPECT_FLOAT_EQ(effect.detector().getFullHoldMs(), 20000.0f * m + effect.front().delayMs());

    // resume applies what is pending at once and clears the marks.
    effect.setParameter(14, 0.9f);
    effect.resume();
    EXPECT_EQ(effect.pending(), 0u);
    EXPECT_EQ(effect.roomPlanner().seed(), static_cast<int32_t>(ambiencemappings::seed.map(0.9f)));
}

TEST(AmbienceParameters, MixAndWidthSetTheMixGains)
{
    // The squares of the three gains add up to 1. Dry is sqrt(1 - mix); the wet share is split by
    // width into direct sqrt(mix x (1 + width) / 2) and cross sqrt(mix x (1 - width) / 2). Mix 0.4
    // with width 0 gives sqrt(0.2) for both.
    const struct
    {
        float mix;
        float width;
        float dry;
        float direct;
        float cross;
    } cases[] = {
        {0.4f, 1.0f, std::sqrt(0.6f), std::sqrt(0.4f), 0.0f},
        {0.4f, 0.0f, std::sqrt(0.6f), std::sqrt(0.2f), std::sqrt(0.2f)},
        {1.0f, 0.5f, 0.0f, std::sqrt(0.75f), std::sqrt(0.25f)},
        {0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        TestAmbience effect;
        effect.setParameter(0, c.mix);
        effect.setParameter(8, c.width);
        effect.nextBlock();
        EXPECT_FLOAT_EQ(effect.dry().getTarget(), c.dry) << c.mix << " " << c.width;
        EXPECT_FLOAT_EQ(effect.direct().getTarget(), c.direct) << c.mix << " " << c.width;
        // Some expected values are 0, where a comparison by relative error leaves next to no room
        // for rounding, so the limit is absolute.
        EXPECT_NEAR(effect.cross().getTarget(), c.cross, 1e-7f) << c.mix << " " << c.width;
    }
}

TEST(AmbienceParameters, HandingChangesToTheProcessingAllocatesNothing)
{
    // Without the counting hook in place a count of 0 would prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    TestAmbience effect;
    for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
        effect.setParameter(i, i == 15 ? 0.0f : 0.3f + 0.01f * static_cast<float>(i));
    // Starts after the setters, so only the hand-over in nextBlock is counted.
    orvtest::AllocationCounter counter;
    effect.nextBlock();
    EXPECT_EQ(counter.stop(), 0u);
    EXPECT_EQ(effect.roomPlanner().headPairs(), 41);  // trunc(0.37 + 64 x 0.63 + 0.5): a new layout
}

TEST(AmbienceLifecycle, ANewSampleRateRebuildsTheRoomAtResume)
{
    TestAmbience effect;
    // The address tells whether resume built a new room: it has to stay the same for rates that
    // are zero, negative, not a number or already set.
    const WorkerFpu* room = &effect.room();
    for (float ignored : {0.0f, -48000.0f, std::nanf(""), 44100.0f})
    {
        effect.setSampleRate(ignored);
        effect.resume();
        EXPECT_EQ(&effect.room(), room) << ignored;
        EXPECT_EQ(effect.getSampleRate(), 44100.0f) << ignored;
    }

    effect.setSampleRate(48000.0f);
    // setSampleRate only takes note of the rate; the planner keeps working at 44100 until resume.
    EXPECT_EQ(effect.roomPlanner().sampleRate(), 44100.0f);
    effect.resume();
    EXPECT_EQ(effect.roomPlanner().sampleRate(), 48000.0f);
    // 12 ms x 116 heads at 48 kHz, raised to a prime.
    EXPECT_EQ(effect.roomPlanner().heads(), 116);
    // 12 ms are 576 frames, and 576 x 116 = 66816 goes up to 66821. The 116 heads are the 58 pairs
    // that Efficiency/Cpu at its default 0.1 gives.
    EXPECT_EQ(effect.roomPlanner().size(), 66821);
    EXPECT_EQ(effect.room().size(), 66821);
}

TEST(AmbienceLifecycle, ResumeStartsTheRunningStateAfresh)
{
    TestAmbience effect;
    effect.setParameter(6, 0.5f);   // a new layout: the planner fades
    effect.setParameter(11, 1.0f);  // a shelf glide
    effect.setParameter(0, 0.9f);   // a gain glide
    effect.nextBlock();
    // These checks make sure that the fades and glides are really under way; otherwise finding
    // them finished after resume would mean nothing.
    ASSERT_GT(effect.roomPlanner().samplesLeft(), 0);
    ASSERT_GT(effect.lowSmoother().samplesLeft(), 0);
    ASSERT_NE(effect.dry().value(), effect.dry().getTarget());
    effect.setPeaks(0.5f, 0.25f);

    effect.resume();
    EXPECT_EQ(effect.roomPlanner().samplesLeft(), 0);
    EXPECT_EQ(effect.lowSmoother().samplesLeft(), 0);
    EXPECT_EQ(effect.highSmoother().samplesLeft(), 0);
    // The smoother holds its coefficients in another form, so the shelf's are converted before
    // comparing. It must already stand on them instead of gliding there.
    const auto patterns = FFXTolvarOnePoleOneZeroCoeffsSmoother::patternsOf(effect.lowShelfCoeffs());
    EXPECT_EQ(effect.lowSmoother().current().c0, patterns.c0);
    EXPECT_EQ(effect.lowSmoother().current().tC1, patterns.tC1);
    EXPECT_EQ(effect.dry().value(), effect.dry().getTarget());
    EXPECT_EQ(effect.direct().value(), effect.direct().getTarget());
    EXPECT_EQ(effect.front().crossfadeSamplesLeft(), 0);
    EXPECT_TRUE(effect.detector().isSilent());
    EXPECT_TRUE(effect.detector().isRoomSilent());
    float left = -1.0f;
    float right = -1.0f;
    effect.readPeaks(left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
}

// A host that renders offline: process level 4, everything else 0.
intptr_t offlineHost(AudioEffectRecord*, int32_t code, int32_t, intptr_t, void*, float)
{
    return code == 23 ? 4 : 0;
}

TEST(AmbienceLifecycle, OfflineRenderingRunsTheFullRoomUntilItStops)
{
    // The last field is the value of parameter 7 while rendering. It drops to 0 when the host
    // renders offline and full quality is on, and the stop puts the user's value back.
    const struct
    {
        AudioEffectHostCallback host;
        float fullQuality;
        float cpu;
        float during;
    } cases[] = {
        {offlineHost, 1.0f, 0.1f, 0.0f},
        {nullptr, 1.0f, 0.1f, 0.1f},      // the silent host never renders offline
        {offlineHost, 0.0f, 0.1f, 0.1f},  // full quality off
        {offlineHost, 1.0f, 0.0f, 0.0f},  // already at full quality
    };
    for (const auto& c : cases)
    {
        TestAmbience effect(c.host);
        effect.setParameter(23, c.fullQuality);
        effect.setParameter(7, c.cpu);
        EXPECT_EQ(effect.startProcessing(), 1);
        EXPECT_EQ(effect.getParameter(7), c.during);
        effect.nextBlock();
        // trunc(cpu + 64 x (1 - cpu) + 0.5) turns 0 into 64.5, so 64 pairs, and 0.1 into 58.2, so
        // 58.
        EXPECT_EQ(effect.roomPlanner().headPairs(), c.during == 0.0f ? 64 : 58);
        EXPECT_EQ(effect.stopProcessing(), 1);
        EXPECT_EQ(effect.getParameter(7), c.cpu);
    }

    // A second start while rendering keeps the user's value for the stop.
    TestAmbience effect(offlineHost);
    effect.startProcessing();
    // If this second call saved the 0 now in place as the user's value, the stop would bring back
    // 0 instead of the default 0.1.
    effect.startProcessing();
    effect.stopProcessing();
    EXPECT_FLOAT_EQ(effect.getParameter(7), 0.1f);
}

}  // namespace

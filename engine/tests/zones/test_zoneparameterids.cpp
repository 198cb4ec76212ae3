// Zone parameter ids: names, labels and defaults of a new zone, display
// texts, the mapped setters with their side effects, typed input and the
// envelope ids with their macros.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/zones/vstsampleparameters.h"

namespace
{

// The buffer starts zeroed, so a call that writes nothing reads as an empty string. It has room
// for 23 characters and the terminator, a limit that "Mod Value12 Lo (offset)" uses up exactly.
std::string nameOf(const VstSampleParameters& zone, uint32_t id)
{
    char text[24] = {};
    zone.getParameterName(id, text);
    return text;
}

std::string labelOf(const VstSampleParameters& zone, uint32_t id)
{
    char text[24] = {};
    zone.getParameterLabel(id, text);
    return text;
}

std::string textOf(const VstSampleParameters& zone, uint32_t id)
{
    char text[24] = {};
    zone.getParameterText(id, text);
    return text;
}

struct IdCase
{
    uint32_t id;
    const char* name;
    const char* label;
    float value;  // of a new zone; NaN: not checked
};

// NaN marks a value to leave out. It compares unequal even to itself, so the tests have to ask
// std::isnan.
const float kSkip = std::nanf("");

// Choices and key numbers read as the index over its highest value: source 4 of 34 is 4/34, root
// key 36 is 36/127. Matrix rows count from 1 in names but from 0 in the fields.
const IdCase kIdCases[] = {
    {0, "Volume", "Amount", 0.5f},
    {1, "Pan", "Pan", 0.5f},
    {2, "DCA Amount", "Amount", 1.0f},
    {5, "Output", "Output", 0.0f},
    {6, "DCA Bypass", "State", 0.0f},
    {9, "DCF Amount", "Amount", 0.5f},
    {11, "Filter Type", "Type", 0.0f},
    {12, "Filter dB", "Range", 0.0f},
    {15, "Octave", "Octave", 0.5f},
    {16, "Tune Coarse", "Semi", 0.5f},
    {17, "Tune Fine", "Cents", 0.5f},
    {19, "Root Key", "Midi", 36.0f / 127},
    {20, "Voice Group", "Group", 0.0f},
    {21, "Voices", "Voices", 0.0f},
    {24, "Lfo1 Frequency", "Hertz", 0.22566667f},
    {28, "Lfo2 Frequency", "Hertz", 0.25f},
    {31, "Lfo2 Waveform", "Index", 0.0f},
    {32, "Mod Value1", "Amount", 7.0f / 12},
    {43, "Mod Value12", "Amount", 0.5f},
    {55, "Mod Value12 Lo (offset)", "Range Lo", 0.0f},
    {56, "Mod Value1 Hi (range)", "Range Hi", 1.0f},
    {68, "Controller 1", "Midi", 7.0f / 127},
    {71, "Controller 4", "Midi", 71.0f / 127},
    {73, "Env2 Bypass", "State", 0.0f},
    {74, "Velocity Low", "Midi", 1.0f / 127},
    {75, "Velocity High", "Midi", 1.0f},
    {77, "Note High", "Midi", 0.0f},
    {78, "Source1", "Source", 4.0f / 34},
    {79, "Source2", "Source", 5.0f / 34},
    {90, "Amount1", "Amount", 22.0f / 34},
    {91, "Amount2", "Amount", 1.0f / 34},
    {113, "Destination12", "Destination", 0.0f},
    {114, "Source Value1", "Source Value", 0.0f},
    {126, "not Used", "", 7.0f / 12},  // row 1's amount source is Mod Value 1
    {138, "DCF Attack", "Seconds", kSkip},
    {139, "DCF Decay", "Seconds", kSkip},
    {140, "Env1 Duration3", "Seconds", kSkip},
    {146, "Env1 Level1", "Level", kSkip},
    {154, "DCA Attack", "Seconds", kSkip},
    {161, "Env2 Duration8", "Seconds", kSkip},
    {169, "Env2 Level8", "Level", kSkip},
    {170, "Mod Offs Note", "Amount", 0.5f},
    {175, "Mod Func Note2", "Amount", 1.0f / 9},
    {189, "Mod Range Mod", "Amount", 0.05f},
    {193, "Mod Func Mod2", "Amount", 1.0f / 9},
    {201, "Env1 Curve8", "Amount", kSkip},
    {202, "Env2 Curve1", "Amount", kSkip},
    {210, "not Used", "", 0.0f},
    {211, "Filter Vendor", "", 0.0f},
    {212, "Trig Lo 1", "TrigCont Lo", 0.0f},
    {217, "Trig Hi 3", "TrigCont Hi", 1.0f},
    {220, "Trig Cont3", "TrigCont Type", 11.0f / 123},
    {221, "Trig Cond1", "TrigCondition", 1.0f / 7},
    {226, "Trig Bool B", "Bool", 0.0f},
    {227, "+36db", " db", 0.0f},
    {228, "Key Off Decay", " sec ", 0.0f},
    {230, "Trig Bool C", "Bool", 0.0f},
    {231, "Release Amount", "Amount", 1.0f},
    {232, "Release Mode", "", 0.0f},
    {233, "Ctrl in Release", "State", 1.0f},
    {234, "LFO Bypass", "", 0.0f},
    {236, "Mod Range VelocityOff", "Amount", 1.0f},
    {238, "not Used", "", 0.0f},
    {239, "DCA Sustain", "", kSkip},
    {242, "DCF Release", "", kSkip},
    {243, "Mod Offs Ctrl1", "Amount", 0.5f},
    {254, "Mod Func Ctrl4", "Amount", 0.0f},
    {255, "Trig Logic", "", 0.0f},
    {256, "Mute", "", 0.0f},
    {257, "not Used", "", 0.0f},
    {100000, "not Used", "", 0.0f},
};

TEST(ZoneParameterIds, NamesLabelsAndDefaultsOfANewZone)
{
    VstSampleParameters zone;
    for (const IdCase& c : kIdCases)
    {
        EXPECT_EQ(nameOf(zone, c.id), c.name) << c.id;
        EXPECT_EQ(labelOf(zone, c.id), c.label) << c.id;
        if (!std::isnan(c.value))
        {
            EXPECT_NEAR(zone.getParameter(c.id), c.value, 1e-6) << c.id;
        }
    }
    // Runs on beyond the last id in use, since unknown ids must give a name and terminated texts
    // too. Names may fill all 23 characters; texts and labels stay below that.
    for (uint32_t id = 0; id < 300; ++id)
    {
        const std::string name = nameOf(zone, id);
        EXPECT_FALSE(name.empty()) << id;
        EXPECT_LE(name.size(), 23u) << id;
        EXPECT_LT(textOf(zone, id).size(), 23u) << id;
        EXPECT_LT(labelOf(zone, id).size(), 23u) << id;
    }
}

TEST(ZoneParameterIds, DisplayTexts)
{
    // The literals with \xB0 are split because a hex escape takes in every hex digit after it, and
    // both d and B are such digits. Numbered choices show one more than their index: 1.0 on voice
    // group is index 15 and shows 16.
    struct Case
    {
        uint32_t id;
        float x;
        const char* text;
    } cases[] = {
        {0, 0.5f, "0.0dB"},
        {0, 0.0f,
         "-\xB0"
         "dB"},
        {1, 0.49f, "<C>"},
        {1, 0.25f, "L 32"},
        {1, 1.0f, "R 64"},
        {2, 0.5f, "50%"},
        {9, 0.0f, "-100%"},
        {12, 1.0f, "24 dB"},
        {15, 0.5f, "0"},
        {19, 60.0f / 127, "C  3"},
        {19, 71.0f / 127, "B 3"},
        {76, 11.0f / 127, "B-2"},
        {20, 1.0f, "16"},
        {24, 1.0f, "30.00Hz"},
        {27, 1.0f, "Log Neg"},
        {32, 0.5f, "0.0"},
        {78, 1.0f, "35"},
        {172, 1.0f, "Sine Complex"},
        {225, 1.0f, "AND NOT"},
        {227, 0.0f,
         "-\xB0"
         "dB"},
        {256, 1.0f, "Muted"},
        {256, 0.0f, "Unmuted"},
        {6, 1.0f, "ON"},
        {26, 1.0f, "ON"},
        {26, 0.0f, "OFF"},
        {30, 0.3f, "ON"},
        {30, 0.0f, "OFF"},
        {210, 1.0f, ""},
        {211, 0.0f, "Vexora"},
        {211, 0.5f, "Waldorf"},
        {211, 1.0f, "Off"},
    };
    for (const Case& c : cases)
    {
        // A new zone for each case keeps earlier settings out. Lfo1 Frequency, for example, shows
        // Hertz only while the sync of that LFO is off.
        VstSampleParameters zone;
        zone.setParameter(c.id, c.x);
        EXPECT_EQ(textOf(zone, c.id), c.text) << c.id << " at " << c.x;
    }
}

TEST(ZoneParameterIds, LfoSyncShowsNoteValues)
{
    VstSampleParameters zone;
    // Has to come first: with sync on, id 24 shows the nearest note value instead of a frequency.
    zone.setParameter(26, 1.0f);
    const std::pair<float, const char*> cases[] = {{0.5f, "1/8 *"}, {0.6f, "1/4"}, {1.0f, "1"}, {0.0f, "1/32"}};
    for (const auto& [x, text] : cases)
    {
        zone.setParameter(24, x);
        EXPECT_EQ(textOf(zone, 24), text) << x;
    }
}

// Goes through one zone in sequence, so later checks build on values left by earlier ones. Many
// setters do more than store: they hold a value to its partner or recompute gain, flags or active
// rows.
TEST(ZoneParameterIds, SettersKeepRangesAndRunSideEffects)
{
    VstSampleParameters zone;
    zone.highVelocity = 100;
    // 1.0 would be velocity 127, but the low bound stops at the high one. The high bound is held
    // by the low one in the same way below.
    zone.setParameter(74, 1.0f);
    EXPECT_EQ(zone.lowVelocity, 100);
    zone.lowVelocity = 20;
    zone.setParameter(75, 0.0f);
    EXPECT_EQ(zone.highVelocity, 20);

    zone.setParameter(15, 0.5f);
    EXPECT_EQ(zone.octave, 5);  // rounds up
    zone.setParameter(256, 0.5f);
    EXPECT_EQ(zone.muteWord, 0u);
    zone.setParameter(256, 0.51f);
    EXPECT_EQ(zone.muteWord, 1u);

    zone.setParameter(2, 0.5f);
    zone.setParameter(227, 1.0f);
    // Gain 1.0 times DCA amount 0.5 times 65 for a full boost, 32.5 in all. A factor of 65 is
    // about 36 dB.
    EXPECT_DOUBLE_EQ(zone.derivedGain, 1.0 * 0.5 * 65.0);

    zone.setParameter(18, 1e-5f);
    EXPECT_EQ(zone.featureFlags & 72u, 72u);
    // Too small to keep, so the glide is stored as exactly 0 and both of its flags, 64 and 8, go
    // out.
    zone.setParameter(18, 5e-8f);
    EXPECT_EQ(zone.glide, 0.0f);
    EXPECT_EQ(zone.featureFlags & 72u, 0u);

    // There are 21 destinations, so 1/21 selects the first. The row already has its default
    // sources 4 and 22, and this completes it.
    zone.setParameter(102, 1.0f / 21);  // row 1 gets destination 1
    EXPECT_EQ(zone.rows[0].destination, 1);
    EXPECT_EQ(zone.activeRowCount, 1);
    // Writing here has no effect and the id reads back as 0, because source 4 has no stored value.
    // Id 126 reaches modValue[0] through amount source 22.
    zone.setParameter(114, 0.3f);  // row 1's source is no Mod Value
    zone.setParameter(126, 0.3f);  // its amount source is Mod Value 1
    EXPECT_FLOAT_EQ(zone.modValue[0], 0.3f);
    EXPECT_EQ(zone.getParameter(114), 0.0f);

    zone.setParameter(234, 1.0f);
    EXPECT_TRUE(zone.lfoBypass());
    zone.setParameter(5, 0.7f);  // no pool: index 0
    EXPECT_EQ(zone.outputIndex, 0);
    zone.setParameter(213, 1.0f);  // Trig Lo 2 stays below Trig Hi 2
    // The high bound cannot drop below the low bound of 1.0 set just before, so 0.5 is raised to
    // 1.0.
    zone.setParameter(216, 0.5f);
    EXPECT_FLOAT_EQ(zone.conditionLow[1], 1.0f);
    EXPECT_FLOAT_EQ(zone.conditionHigh[1], 1.0f);
    zone.setParameter(0, std::nanf(""));
    EXPECT_EQ(zone.gain, 1.0);
}

// Text that is no number leaves the output alone, but the result depends on the id: id 3 still
// accepts it, while envelope ids such as 146 refuse it. Numbers past the range are held to it, so
// "60" for Volume gives 1.0.
TEST(ZoneParameterIds, TypedInput)
{
    struct Case
    {
        uint32_t id;
        const char* text;
        bool accepted;
        float want;  // NaN: out left unchanged
    } cases[] = {
        {5, "3", false, kSkip},     {0, "0", true, 0.5f},     {0, "60", true, 1.0f},    {1, "-32", true, 0.25f},
        {1, "64", true, 1.0f},      {9, "0", true, 0.5f},     {15, "0", true, 0.5f},    {19, "C3", true, 60.0f / 127},
        {20, "2", true, 1.0f / 15},  // the shown number
        {20, "40", true, 1.0f},     {24, "15", true, 0.5f},   {25, "0", true, 0.5f},    {32, "100", true, 1.0f},
        {3, "abc", true, kSkip},    {146, "0", true, 1.0f},   {146, "x", false, kSkip}, {138, "1", true, 0.5f},
        {240, "10", true, 1.0f},    {210, "1", false, kSkip}, {0, "nan", true, kSkip},
    };
    VstSampleParameters zone;
    for (const Case& c : cases)
    {
        // No parameter value is below 0, so -7 still standing here proves that nothing was
        // written.
        float out = -7.0f;
        EXPECT_EQ(zone.parameterFromText(c.id, c.text, &out), c.accepted) << c.id << " " << c.text;
        EXPECT_NEAR(out, std::isnan(c.want) ? -7.0f : c.want, 1e-5) << c.id << " " << c.text;
    }
    float out = -7.0f;
    // A null text is treated like text that is no number, with the same split between accepted and
    // refused.
    EXPECT_TRUE(zone.parameterFromText(3, nullptr, &out));
    EXPECT_FALSE(zone.parameterFromText(146, nullptr, &out));
    EXPECT_EQ(out, -7.0f);
}

// For durations, halving the parameter divides the stored value by ten: 1.0, 0.5 and 0.25 give 1,
// 0.1 and 0.01. Levels are cubed, 0.5 giving 0.125, and an id outside the envelopes passes
// unchanged.
TEST(ZoneParameterIds, EnvelopeCurvesAndMacros)
{
    const std::pair<double, double> times[] = {{0.5, 0.1}, {1.0, 1.0}, {0.0, 0.0}, {0.25, 0.01}};
    for (const auto& [x, t] : times)
    {
        EXPECT_NEAR(VstSampleParameters::toEnvelopeValue(140, x), t, 1e-12) << x;
        EXPECT_NEAR(VstSampleParameters::fromEnvelopeValue(140, t), x, 1e-12) << x;
    }
    EXPECT_DOUBLE_EQ(VstSampleParameters::toEnvelopeValue(150, 0.5), 0.125);
    EXPECT_DOUBLE_EQ(VstSampleParameters::fromEnvelopeValue(150, 0.125), 0.5);
    EXPECT_DOUBLE_EQ(VstSampleParameters::toEnvelopeValue(7, 0.5), 0.5);

    VstSampleParameters zone;
    zone.setParameter(156, 0.5f);
    EXPECT_NEAR(zone.env2.points[2].duration, 0.1, 1e-7);
    // The stored duration of 0.1 is shown as ten times that many seconds.
    EXPECT_EQ(textOf(zone, 156), "1.00s");

    const int32_t s2 = zone.env2.sustainIndex;
    // The DCA Sustain macro writes the level of whichever point is the sustain point. Level ids
    // start at 162, so adding the index finds the same value.
    zone.setParameter(239, 0.5f);
    EXPECT_NEAR(zone.getParameter(162 + s2), 0.5f, 1e-6);
    EXPECT_NEAR(zone.getParameter(239), 0.5f, 1e-6);

    zone.setParameter(154 + s2 + 1, 0.25f);
    zone.setParameter(154 + s2, 0.75f);
    // The release macro reads the duration of the sustain point itself. Once a play-if entry is
    // note-off, it reads the point after it, set to 0.25 above.
    EXPECT_NEAR(zone.getParameter(240), 0.75f, 1e-6);
    zone.playIf[0] = VstSampleParameters::kPlayIfNoteOff;
    EXPECT_NEAR(zone.getParameter(240), 0.25f, 1e-6);

    // Level ids cover indexes 0 to 7. With sustain on index 8 the macro reads 0 and writes
    // nothing, and the last level stays as it was.
    zone.env2.setSustainIndex(8);
    const float before = zone.getParameter(169);
    zone.setParameter(239, 0.9f);
    EXPECT_EQ(zone.getParameter(239), 0.0f);
    EXPECT_EQ(zone.getParameter(169), before);
    zone.env2.setSustainIndex(7);  // the point after it has no id
    // A duration id for index 8 would be 154 + 8 = 162, which is already the first level. Checking
    // that level shows that the release macro does not spill into it.
    const float firstLevel = zone.getParameter(162);
    zone.setParameter(240, 0.9f);
    EXPECT_EQ(zone.getParameter(240), 0.0f);
    EXPECT_EQ(zone.getParameter(162), firstLevel);
}

}  // namespace

// The sampler's utility functions: range mapping, note names, the pitch
// reference, byte-size and version texts, the random generator and the
// numeric routines whose edges matter (wrapping, in-place repetition).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "plugin/util/notenames.h"
#include "plugin/util/numericroutines.h"
#include "plugin/util/pitchreference.h"
#include "plugin/util/samplerrandom.h"
#include "plugin/util/textformats.h"
#include "plugin/util/tickcount.h"

namespace
{

TEST(SamplerUtilities, RangeMappingRoundsTowardsTheSelectedInteger)
{
    // The rows fit rounding up: 0.34 x 3 = 1.02 gives 2 and 0.3 x 3 = 0.9 gives 1. An x above 1
    // ends at the maximum, so 1.5 gives 9.
    struct Case
    {
        float x;
        int32_t min, max, expected;
    } cases[] = {
        {0.5f, 0, 3, 2}, {1.0f, 0, 3, 3}, {0.0f, 0, 3, 0}, {0.34f, 0, 3, 2}, {0.3f, 0, 3, 1}, {1.5f, 2, 9, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizedToRange(c.x, c.min, c.max), c.expected) << c.x;
    // Equal limits leave no span to divide by; the answer is 1. Below the minimum it is 0, and 6
    // in 5 to 9 is 1 / 4.
    EXPECT_FLOAT_EQ(rangeToNormalized(5, 5, 5), 1.0f);
    EXPECT_FLOAT_EQ(rangeToNormalized(4, 5, 9), 0.0f);
    EXPECT_FLOAT_EQ(rangeToNormalized(6, 5, 9), 0.25f);
}

TEST(SamplerUtilities, NoteNamesFormatWithTheOctaveOfC3AtSixty)
{
    // The octave is note / 12 - 2, so 60 gives 3 and 11 gives -2. The texts for B carry one space
    // less than those of the other naturals, and a note below 0 becomes "?".
    struct Case
    {
        int32_t note;
        const char* expected;
    } cases[] = {{60, "C  3"}, {61, "C# 3"}, {71, "B 3"}, {11, "B-2"}, {0, "C -2"}, {127, "G  8"}, {-1, "?"}};
    for (const Case& c : cases)
    {
        char text[8];
        formatNoteName(c.note, text);
        EXPECT_STREQ(text, c.expected) << c.note;
    }
}

TEST(SamplerUtilities, NoteNamesAreFoundInFileNames)
{
    // A name needs an octave here, so "Piano_C" gives -1, and the result is not held to 127: A8 is
    // 9 + 10 x 12 = 129. In "Pad Eb 2" the match is B 2, 11 + 4 x 12 = 59. With numericOnly set, 0
    // and 200 are refused.
    struct Case
    {
        const char* text;
        bool numericOnly;
        int32_t expected;
    } cases[] = {
        {"Piano_C3.wav", false, 60}, {"Snare_D#2", false, 51}, {"bass-C-1", false, 12}, {"Pad Eb2", false, 51},
        {"Pad Eb 2", false, 59},     {"name_C_3", false, 60},  {"loop E#3", false, -1}, {"x", false, -1},
        {"Piano_C", false, -1},      {"A8", false, 129},       {"C -2", false, 0},      {"60", true, 60},
        {"take 007", true, 7},       {"0", true, -1},          {"200", true, -1},       {"", false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseNoteName(c.text, c.numericOnly), c.expected) << c.text;
    EXPECT_EQ(parseNoteName(nullptr, false), -1);
}

TEST(SamplerUtilities, StrictNoteNamesReadWholeTexts)
{
    // Unlike parseNoteName, a missing octave counts as 0, so "C" is (0 + 2) x 12 = 24, and a named
    // note is limited to 127: B8 would be 131. The number 128 is refused, not limited.
    struct Case
    {
        const char* text;
        int32_t expected;
    } cases[] = {{"C3", 60},  {"C", 24},   {"C# 3", 61}, {"Db3", 61}, {"C-1", 12},  {"C-2", 0}, {"C- 9", 0},
                 {"G8", 127}, {"B8", 127}, {"64", 64},   {"128", -1}, {"1000", -1}, {"", -1},   {"?3", 71}};
    for (const Case& c : cases)
        EXPECT_EQ(parseNoteNameStrict(c.text), c.expected) << c.text;
}

TEST(SamplerUtilities, NotesOfFrequenciesRoundToTheNearestSemitone)
{
    PitchReference reference;
    EXPECT_NEAR(reference.baseFrequency, 8.1758f, 0.0001f);
    // 452 Hz lies 0.47 semitones above note 69 and stays there; 454 Hz lies 0.54 above and becomes
    // 70. 8 Hz is 0.38 below note 0 and still rounds to it, while 6 Hz is too far below and gives
    // -1.
    struct Case
    {
        float hz;
        int32_t note;
    } cases[] = {{440.0f, 69}, {8.0f, 0}, {6.0f, -1}, {261.63f, 60}, {452.0f, 69}, {454.0f, 70}};
    for (const Case& c : cases)
        EXPECT_EQ(noteOfFrequency(reference, c.hz, nullptr), c.note) << c.hz;
    // The deviation is optional, as the null in the loop above shows. It is signed: 8 Hz is below
    // note 0, so it comes out negative.
    float deviation = 1.0f;
    noteOfFrequency(reference, 440.0f, &deviation);
    EXPECT_NEAR(deviation, 0.0f, 0.01f);
    noteOfFrequency(reference, 8.0f, &deviation);
    EXPECT_LT(deviation, 0.0f);
    EXPECT_NEAR(frequencyOfNote(reference, 57.0f), 220.0f, 0.01f);
}

TEST(SamplerUtilities, ByteSizesAndVersionsAsText)
{
    // 1024 is still shown in bytes. KB and MB are rounded to whole numbers, 1.5 to 2 and 3.5 to 4.
    // GB has two decimals and is the largest unit, so 2048 GB stays GB.
    struct Case
    {
        double bytes;
        const char* expected;
    } cases[] = {{1024.0, "1024 Bytes"},
                 {1536.0, "2 KB"},
                 {5.0 * 1024 * 1024 * 1024, "5.00 GB"},
                 {2.0 * 1024 * 1024 * 1024 * 1024, "2048.00 GB"},
                 {3.5 * 1024 * 1024, "4 MB"}};
    for (const Case& c : cases)
    {
        char text[kByteSizeTextSize];
        formatByteSize(text, c.bytes);
        EXPECT_STREQ(text, c.expected);
    }
    char version[32];
    // The fifth number picks the suffix: 0 adds none, 2 adds " Beta" and 5 is refused.
    EXPECT_TRUE(formatVersion(2, 0, 1, 5, 0, version, sizeof version));
    EXPECT_STREQ(version, "2.0.1.5");
    EXPECT_TRUE(formatVersion(2, 0, 1, 5, 2, version, sizeof version));
    EXPECT_STREQ(version, "2.0.1.5 Beta");
    EXPECT_FALSE(formatVersion(2, 0, 1, 5, 5, version, sizeof version));
    // The fifth number goes to bit 29, the first to bit 24, the third to bit 8 and the fourth to
    // the lowest bits: 0x42000105.
    EXPECT_EQ(packVersion(2, 0, 1, 5, 2), (2u << 29) + (2u << 24) + (1u << 8) + 5u);
}

TEST(SamplerUtilities, FirstRandomNumberFollowsFromTheStartSeed)
{
    // Each test case runs in a process of its own: this is the first draw.
    uint32_t seed = 222222u * 196314165u + 907633515u;
    EXPECT_EQ(nextRandom(), float(double(seed) / 4294967296.0));
    // The second draw goes on from the first one's seed; the 32-bit product wraps, which is part
    // of the sequence.
    seed = seed * 196314165u + 907633515u;
    EXPECT_EQ(nextRandom(), float(double(seed) / 4294967296.0));
}

TEST(SamplerUtilities, NumericRoutinesAtTheirEdges)
{
    // The results fit the power of two at or above twice the length: 100 needs 200 and gets 256,
    // while 200 needs 400 and gets 512.
    EXPECT_EQ(nextFftSize(100), 256);
    EXPECT_EQ(nextFftSize(200), 512);
    EXPECT_EQ(nextFftSize(256), 512);
    EXPECT_NEAR(wrapAngle(3.5f), 3.5f - 6.2831855f, 1e-6f);
    EXPECT_NEAR(wrapAngle(-3.5f), -3.5f + 6.2831855f, 1e-6f);
    EXPECT_LT(std::fabs(wrapAngle(1e30f)), 3.1416f);  // terminates for huge angles
    EXPECT_GE(wrapAnglePositive(-7.0f), 0.0f);
    // The distance is the second angle minus the first, wrapped: 6.1 is more than half a turn and
    // becomes about -0.183.
    EXPECT_NEAR(angleDistance(0.1f, 6.2f), 6.1f - 6.2831855f, 1e-5f);
    // The step from 0 towards 2 is cut to 0.5; -0.25 is within reach and is taken whole.
    EXPECT_FLOAT_EQ(limitStep(0.0f, 0.5f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(limitStep(0.0f, 0.5f, -0.25f), -0.25f);
    EXPECT_EQ(msToSamples(10.0f, 44100.0f), 441);
    EXPECT_NEAR(dbToGain(-6.0206f), 0.5f, 1e-4f);

    const float a[] = {1.0f, -1.0f, 0.0f, 0.0f};
    const float b[] = {2.0f, 1.0f, 0.0f, 3.0f};
    // Equal signs count 1, opposite signs 0, two zeros 1 and a single zero 0.5. The mean 2.5 / 4 =
    // 0.625 is then spread to -1..1 and gives 0.25.
    EXPECT_FLOAT_EQ(phaseCorrelation(a, b, 4), (1.0f + 0.0f + 1.0f + 0.5f) / 4.0f * 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(peak(a, 4, 0.5f), 1.0f);

    // In place: the buffer is its own source.
    float samples[6] = {1.0f, 2.0f, 3.0f};
    float* channel[] = {samples};
    // Three samples are each written twice. Going front to back in place would overwrite the 2 at
    // index 1 with the repeated 1 before it was read.
    EXPECT_EQ(repeatSamples(channel, channel, 3, 2, 1), 1);
    const float repeated[] = {1.0f, 1.0f, 2.0f, 2.0f, 3.0f, 3.0f};
    EXPECT_EQ(std::memcmp(samples, repeated, sizeof samples), 0);

    float values[] = {3.0f, 1.0f, 2.0f};
    int32_t indices[] = {0, 1, 2};
    sortWithIndex(values, indices, 3);
    // The indices move along with their values: the sorted 1, 2, 3 came from places 1, 2 and 0.
    EXPECT_EQ(std::string({char('0' + indices[0]), char('0' + indices[1]), char('0' + indices[2])}), "120");
    EXPECT_FLOAT_EQ(values[0], 1.0f);
}

TEST(SamplerUtilities, TickMillisecondsAdvanceInSixtiethsOfASecond)
{
    uint32_t first = getTickMilliseconds();
    uint32_t second = getTickMilliseconds();
    EXPECT_LE(second - first, 1000u);
    // A whole number of 1/60 s ticks, rounded down to milliseconds.
    uint32_t ticks = uint32_t((uint64_t(second) * 60 + 59) / 1000);
    // Adding 59 undoes the rounding down: 16 ms gives (960 + 59) / 1000 = 1 tick and back to 16,
    // while 17 would also give 1 tick and fail.
    EXPECT_EQ(uint32_t(uint64_t(ticks) * 1000 / 60), second);
}

}  // namespace

/*
 * Pins how the reverb effect answers a host: which routine and speaker lists a channel arrangement
 * request leads to, how a surround setup shares out the predelay, and what the effect says about
 * itself. Each test builds its own effect, and the table-driven ones walk a list of expected rows.
 * Where processing objects are inspected, the parameters are set first and nextBlock then hands
 * them over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/tests/ambience/test_ambience_effect.h"

namespace
{

using ambiencetest::TestAmbience;

AudioEffectArrangement arrangementOf(int32_t type)
{
    // Value initialisation zeroes the rest of the record, so type is the only thing a request
    // states.
    AudioEffectArrangement arrangement{};
    arrangement.type = type;
    return arrangement;
}

TEST(AmbienceArrangement, TheOutputTypeSelectsTheRoutineAndTheSpeakers)
{
    const struct
    {
        int32_t in;
        int32_t out;
        bool answer;
        bool surround;
        int32_t outType;  // of the arrangement given back
        int32_t leftSurroundType;
    } cases[] = {
        {1, 1, true, false, 1, 0},   {0, 0, false, false, 1, 0},  // mono: stereo routine, refused
        {1, 0, true, false, 1, 0},   {0, 1, true, false, 1, 0},   {1, 6, true, false, 1, 0},
        {1, 8, true, false, 1, 0},   {1, 11, false, true, 11, 5}, {1, 14, false, true, 11, 5},
        {1, 7, false, true, -2, 9},  {1, 9, false, true, -2, 9},  {1, 10, false, true, -2, 9},
        {1, 12, false, true, -2, 9},
    };
    for (const auto& c : cases)
    {
        TestAmbience effect;
        AudioEffectArrangement in = arrangementOf(c.in);
        AudioEffectArrangement out = arrangementOf(c.out);
        // The answer and the change of state are separate: 1 to 11 is answered false, yet the
        // routine does become surround and the arrangement read back below describes it.
        EXPECT_EQ(effect.setChannelArrangement(&in, &out), c.answer) << c.in << " " << c.out;
        EXPECT_EQ(effect.routine(), c.surround ? Ambience::Routine::surround : Ambience::Routine::stereo);
        EXPECT_EQ(effect.isSurroundMode(), c.surround);

        AudioEffectArrangement* input = nullptr;
        AudioEffectArrangement* output = nullptr;
        ASSERT_TRUE(effect.getChannelArrangement(&input, &output));
        ASSERT_NE(input, nullptr);
        ASSERT_NE(output, nullptr);
        // The input side is the same Left and Right pair for every row, even where 0 was asked
        // for.
        EXPECT_EQ(input->type, 1);
        ASSERT_EQ(input->channelCount, 2);
        EXPECT_STREQ(input->speakers[0].name, "Left");
        EXPECT_EQ(input->speakers[0].type, 1);
        EXPECT_STREQ(input->speakers[1].name, "Right");
        EXPECT_EQ(input->speakers[1].type, 2);

        // Types 11 and 14 both come back as 11, the other surround requests as -2, and the stereo
        // rows as 1 whatever output they named.
        EXPECT_EQ(output->type, c.outType) << c.out;
        ASSERT_EQ(output->channelCount, c.surround ? 4 : 2) << c.out;
        EXPECT_STREQ(output->speakers[0].name, "Left");
        EXPECT_STREQ(output->speakers[1].name, "Right");
        if (c.surround)
        {
            EXPECT_STREQ(output->speakers[2].name, "Left Surround");
            EXPECT_EQ(output->speakers[2].type, c.leftSurroundType) << c.out;
            EXPECT_STREQ(output->speakers[3].name, "Right Surround");
            EXPECT_EQ(output->speakers[3].type, 6);
        }
        else
        {
            // The entry past the two counted speakers must be blank, with no surround name in it.
            EXPECT_STREQ(output->speakers[2].name, "");
        }
    }
}

TEST(AmbienceArrangement, ANullRecordChangesNothing)
{
    TestAmbience effect;
    AudioEffectArrangement in = arrangementOf(1);
    AudioEffectArrangement out = arrangementOf(11);
    // Starts from surround so that a refused call with the stereo record would show if it changed
    // the routine after all.
    effect.setChannelArrangement(&in, &out);
    AudioEffectArrangement stereo = arrangementOf(1);
    EXPECT_FALSE(effect.setChannelArrangement(nullptr, &stereo));
    EXPECT_FALSE(effect.setChannelArrangement(&in, nullptr));
    EXPECT_EQ(effect.routine(), Ambience::Routine::surround);
    // Through the record: request 42 with the input as the value.
    EXPECT_EQ(effect.dispatch(42, 0, reinterpret_cast<intptr_t>(&stereo), &stereo, 0.0f), 1);
    EXPECT_EQ(effect.routine(), Ambience::Routine::stereo);
}

TEST(AmbienceArrangement, SurroundDistanceSplitsThePredelayBetweenFrontAndRear)
{
    TestAmbience effect;
    AudioEffectArrangement in = arrangementOf(1);
    AudioEffectArrangement out = arrangementOf(11);
    effect.setChannelArrangement(&in, &out);
    effect.setParameter(9, 1.0f);   // 500 ms
    effect.setParameter(21, 0.2f);  // distance
    // Without this block boundary the two predelays would not yet have the new parameters.
    effect.nextBlock();
    // The front gets the square of the distance, 500 x 0.04 = 20 ms, and the rear the square of
    // what is left to 1, 500 x 0.64 = 320 ms; the two do not add up to 500.
    EXPECT_FLOAT_EQ(effect.front().delayMs(), 500.0f * 0.2f * 0.2f);
    EXPECT_FLOAT_EQ(effect.rear().delayMs(), 500.0f * 0.8f * 0.8f);
}

TEST(AmbienceIdentity, TheRecordTitlesAndCapabilitiesNameTheReverb)
{
    TestAmbience effect;
    const AudioEffectRecord* record = effect.getEffectRecord();
    EXPECT_EQ(record->uniqueId, 0x6D626E63);
    EXPECT_EQ(record->inputCount, 2);
    EXPECT_EQ(record->outputCount, 4);
    EXPECT_EQ(record->programCount, 64);
    EXPECT_EQ(record->parameterCount, 24);
    const int32_t flags = AudioEffectRecord::kFlagMonoCapable | AudioEffectRecord::kFlagReplaceCapable |
                          AudioEffectRecord::kFlagStateIsBlock;
    // Masking demands just these three bits; other flags may be set as well.
    EXPECT_EQ(record->flags & flags, flags);

    char text[64] = "";
    EXPECT_TRUE(effect.getEffectTitle(text));
    EXPECT_STREQ(text, "Ambience");
    EXPECT_TRUE(effect.getProductName(text));
    EXPECT_STREQ(text, "Ambience");
    EXPECT_TRUE(effect.getVendorName(text));
    EXPECT_STREQ(text, "Morvalden");
    EXPECT_FALSE(effect.getEffectTitle(nullptr));
    EXPECT_FALSE(effect.getProductName(nullptr));
    EXPECT_FALSE(effect.getVendorName(nullptr));

    // 1 stands for yes and -1 for no; an empty and a null name must get -1 too. 2in4out is
    // expected to be denied although the record lists four outputs.
    const struct
    {
        const char* capability;
        int32_t answer;
    } capabilities[] = {
        {"plugAsChannelInsert", 1},
        {"plugAsSend", 1},
        {"mixDryWet", 1},
        {"1in2out", 1},
        {"2in2out", 1},
        {"receiveVstEvents", -1},
        {"receiveVstMidiEvent", -1},
        {"receiveVstTimeInfo", -1},
        {"2in4out", -1},
        {"", -1},
        {nullptr, -1},
    };
    for (const auto& c : capabilities)
        EXPECT_EQ(effect.answersCapability(c.capability), c.answer) << (c.capability ? c.capability : "null");
}

TEST(AmbienceIdentity, ReadingThePeaksStartsThemAgain)
{
    TestAmbience effect;
    effect.setPeaks(0.75f, 0.5f);
    float left = 0.0f;
    float right = 0.0f;
    effect.readPeaks(left, right);
    EXPECT_EQ(left, 0.75f);
    EXPECT_EQ(right, 0.5f);
    // No new peaks are set before this second read, so the zeros show that the first read cleared
    // both sides.
    effect.readPeaks(left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 0.0f);
}

}  // namespace

/*
 * Checks speaker arrangements, records of a type, a channel count and speakers that are reached
 * through a pointer held by the caller. A successful allocate or copy puts a new record behind
 * that pointer in place of the old one, so speaker addresses taken earlier no longer hold; release
 * sets it to null. The base effect has no arrangement of its own and reports null for input and
 * output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "effects/vst/audioeffectarrangement.h"
#include "effects/tests/vst/test_vst_helpers.h"

namespace
{

using vsttest::TestEffectX;

TEST(AudioEffectArrangement, CopiesArrangementsSpeakerBySpeaker)
{
    TestEffectX effect;
    AudioEffectArrangement source{};
    source.type = 13;
    source.channelCount = 3;
    const std::string longName(70, 'L');
    for (int32_t index = 0; index < 3; ++index)
    {
        AudioEffectSpeaker* speaker = speakerAt(&source, index);
        speaker->azimuth = 0.5f * static_cast<float>(index);
        speaker->elevation = 1.0f;
        speaker->radius = 2.0f;
        speaker->reserved = 3.0f;
        // Differs per speaker, 1 to 3, so a copy that repeats one speaker or leaves out this byte
        // fails below.
        speaker->future[27] = static_cast<char>(index + 1);
    }
    // A name that fills its field without a terminator is cut to 63.
    std::memcpy(speakerAt(&source, 0)->name, longName.data(), AudioEffectSpeaker::kNameSize);
    setSpeakerTypeAndName(&source, 1, 2, "R");
    setSpeakerTypeAndName(&source, 2, 3, longName.c_str());
    // With a count of 3 the indexes end at 2, so this call must change nothing.
    setSpeakerTypeAndName(&source, 3, 9, "beyond the count");
    EXPECT_EQ(source.speakers[3].type, 0);

    AudioEffectArrangement* copy = nullptr;
    ASSERT_TRUE(effect.copyArrangement(&copy, &source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, 13);
    EXPECT_EQ(copy->channelCount, 3);
    for (int32_t index = 0; index < 3; ++index)
    {
        const AudioEffectSpeaker* speaker = speakerAt(copy, index);
        EXPECT_EQ(speaker->azimuth, 0.5f * static_cast<float>(index));
        EXPECT_EQ(speaker->elevation, 1.0f);
        EXPECT_EQ(speaker->radius, 2.0f);
        EXPECT_EQ(speaker->reserved, 3.0f);
        EXPECT_EQ(speaker->future[27], index + 1);
        EXPECT_EQ(speaker->type, speakerAt(&source, index)->type);
    }
    EXPECT_EQ(std::string(speakerAt(copy, 0)->name), std::string(63, 'L'));
    EXPECT_STREQ(speakerAt(copy, 1)->name, "R");
    EXPECT_EQ(std::string(speakerAt(copy, 2)->name), std::string(63, 'L'));

    // Copying again replaces the record; a null source changes nothing.
    source.channelCount = 1;
    ASSERT_TRUE(effect.copyArrangement(&copy, &source));
    EXPECT_EQ(copy->channelCount, 1);
    EXPECT_FALSE(effect.copyArrangement(&copy, nullptr));
    EXPECT_FALSE(effect.copySpeaker(nullptr, &source.speakers[0]));
    EXPECT_FALSE(effect.copySpeaker(&source.speakers[1], nullptr));
    EXPECT_TRUE(effect.releaseArrangement(&copy));
    EXPECT_EQ(copy, nullptr);
}

TEST(AudioEffectArrangement, AllocatesZeroedRecordsOfTheChannelCount)
{
    TestEffectX effect;
    AudioEffectArrangement* arrangement = nullptr;
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 12));
    EXPECT_EQ(arrangement->type, 0);
    EXPECT_EQ(arrangement->channelCount, 12);
    EXPECT_EQ(speakerAt(arrangement, 11)->type, 0);
    // Index 11 is the last of twelve speakers, so a memory checker would notice a record allocated
    // too short.
    speakerAt(arrangement, 11)->name[0] = 'S';                 // the whole record is there
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 2));  // frees the first
    EXPECT_EQ(arrangement->channelCount, 2);
    // A refused count also clears the pointer, so the caller is not left with the address of the
    // two-channel record.
    EXPECT_FALSE(effect.allocateArrangement(&arrangement, -1));
    EXPECT_EQ(arrangement, nullptr);
}

TEST(AudioEffectArrangement, BaseKeepsNoArrangementAndTellsSurroundTypes)
{
    TestEffectX effect;
    AudioEffectArrangement fixed{};
    // Both start out non-null, so the nulls below prove that they were written.
    AudioEffectArrangement* input = &fixed;
    AudioEffectArrangement* output = &fixed;
    EXPECT_FALSE(effect.getChannelArrangement(&input, &output));
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
    EXPECT_FALSE(effect.setChannelArrangement(&fixed, &fixed));

    // Request 69 writes through the host's addresses: the value and the pointer.
    input = output = &fixed;
    // value holds the address of input as an integer. The answer is 0, yet both pointers are set
    // to null.
    EXPECT_EQ(effect.dispatch(69, 0, reinterpret_cast<intptr_t>(&input), &output, 0.0f), 0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);

    // No single limit fits: 7 needs surround while 8 does not, and -1 does while 0 does not.
    const std::pair<int32_t, bool> surround[] = {{-1, true}, {0, false}, {1, false}, {6, false},
                                                 {7, true},  {8, false}, {9, true},  {30, true}};
    for (const auto& [type, needsSurround] : surround)
        EXPECT_EQ(speakerArrangementNeedsSurround(type), needsSurround) << type;
}

}  // namespace

/*
 * Checks the reverb's bank of stored programs on a bare TestAmbience, with no wrapper and no audio
 * buffers. One test compares the stored names and values with tables, one selects programs and
 * follows values between the live parameters and the bank, and one reads and changes names. Edits
 * and renames land in the selected program, so the later checks of a test depend on the program
 * chosen before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effects/tests/ambience/test_ambience_effect.h"

namespace
{

using ambiencetest::TestAmbience;

// The position is the program number, so the order matters: entry 14 is Room Metal, entry 60 is
// Surr. Left Door Open, and slots 61 to 63 reuse the default name. Too few names would leave null
// pointers at the end, which must not be turned into a std::string.
const char* const kFactoryNames[Ambience::kProgramCount] = {
    "Default Program",
    "Drums Short Snare",
    "Drums Medium Snare",
    "Drums Long Snare",
    "Drums Drum Shine",
    "Drums Smooth Diffuse",
    "Drums Spread",
    "Drums Tight Drums",
    "Room Background Vox",
    "Room Double",
    "Room Hard Room",
    "Room Hi Frequency Verb",
    "Room Imprisoned",
    "Room Kitchen",
    "Room Metal",
    "Room Modal",
    "Room Oil Tank",
    "Room Roomour",
    "Room Smooth",
    "Room Tiled Room",
    "Room With a View",
    "Hall Arena",
    "Hall Cathedral 1",
    "Hall Cathedral 2",
    "Hall Church",
    "Hall Dark and Long",
    "Hall Grand Chamber",
    "Hall Helms Deep",
    "Hall LFEverb",
    "Hall Los Angeles, 2019",
    "Hall PreDator",
    "Hall Saint Pauls",
    "Plate Brass",
    "Plate Bright",
    "Plate Thin",
    "Plate Vintage",
    "FX Afterburner",
    "FX Antiverb",
    "FX Auxiliary Verb",
    "FX Disturbances",
    "FX Gas Tank",
    "FX Granular Line",
    "FX Karplus Strong",
    "FX LoFiVerb",
    "FX Low Frequency Verb",
    "FX Old Shatterhand",
    "FX Only Reflections",
    "FX Single Delay",
    "FX Tank",
    "FX Unreal",
    "Surr. Cathedral",
    "Surr. Chamber",
    "Surr. Choir Stage",
    "Surr. Drama Hall",
    "Surr. Drummer Stage",
    "Surr. Rear Tunnel",
    "Surr. Vocal Plate",
    "Surr. Back to Audience",
    "Surr. Back to Wall",
    "Surr. Facing Audience",
    "Surr. Left Door Open",
    "Default Program",
    "Default Program",
    "Default Program",
};

const std::vector<float> kDefault = {0.4f, 0.565f,    0.0f, 0.625f, 0.608475f, 0.436295f, 0.0f, 0.1f,
                                     1.0f, 0.316228f, 0.0f, 0.75f,  0.8239f,   0.333333f, 0.1f, 0.0f,
                                     0.0f, 0.0f,      0.0f, 0.5f,   0.5f,      0.5f,      0.0f, 1.0f};
const std::vector<float> kRoomMetal = {0.429f, 0.71f,   0.1879f, 0.885f,  0.5092f, 0.08f,  0.46f,   0.8f,
                                       0.34f,  0.1414f, 0.2529f, 0.1667f, 0.5396f, 0.605f, 0.1933f, 0.0f,
                                       0.575f, 0.29f,   0.58f,   0.19f,   0.5f,    0.5f,   0.0f,    0.0f};
const std::vector<float> kLeftDoorOpen = {0.555f, 0.585f, 0.715f, 0.46f, 0.54f, 0.625f, 0.165f,  0.1f,
                                          1.0f,   0.915f, 0.4f,   0.0f,  0.53f, 0.0f,   0.5636f, 0.0f,
                                          0.0f,   0.0f,   0.0f,   0.63f, 0.91f, 0.375f, 1.0f,    1.0f};

std::vector<float> programValues(const TestAmbience& effect, int32_t program)
{
    // Reads the stored program directly and leaves the selection alone, which is why the first
    // test can end with program 0 still selected.
    std::vector<float> values;
    for (int32_t i = 0; i < Ambience::kParameterCount; ++i)
        values.push_back(effect.programParameter(program, i));
    return values;
}

TEST(AmbiencePrograms, TheFactoryProgramsHoldTheirNamesAndValues)
{
    TestAmbience effect;
    const std::vector<std::string> fullQualityOff = {"Room Metal",        "Room Modal",        "FX Disturbances",
                                                     "FX Granular Line",  "FX Karplus Strong", "FX LoFiVerb",
                                                     "FX Old Shatterhand"};
    for (int32_t p = 0; p < Ambience::kProgramCount; ++p)
    {
        const std::string name = kFactoryNames[p];
        EXPECT_EQ(effect.programName(p), name) << p;
        const std::vector<float> values = programValues(effect, p);
        if (name == "Room Metal")
        {
            EXPECT_EQ(values, kRoomMetal);
        }
        else if (name == "Surr. Left Door Open")
        {
            EXPECT_EQ(values, kLeftDoorOpen);
        }
        else
        {
            // Apart from the two programs compared above, a program is expected to equal the
            // default in its first 23 values; only index 23 varies, 0 for the names in
            // fullQualityOff and 1 for the rest.
            std::vector<float> expected = kDefault;
            expected[23] =
                std::find(fullQualityOff.begin(), fullQualityOff.end(), name) != fullQualityOff.end() ? 0 : 1;
            EXPECT_EQ(values, expected) << name;
        }
        // The rules every factory program keeps.
        EXPECT_EQ(values[15], 0.0f) << name;
        // rfind with start 0 can match only at the very front, so this is a prefix test. Only the
        // Surr. programs may move indexes 20 and 21 off 0.5, as Left Door Open does with 0.91 and
        // 0.375.
        if (name.rfind("Surr. ", 0) != 0)
        {
            EXPECT_EQ(values[20], 0.5f) << name;
            EXPECT_EQ(values[21], 0.5f) << name;
        }
        const bool off = std::find(fullQualityOff.begin(), fullQualityOff.end(), name) != fullQualityOff.end();
        EXPECT_EQ(values[23], off ? 0.0f : 1.0f) << name;
    }
    EXPECT_EQ(effect.getProgram(), 0);
}

TEST(AmbiencePrograms, SelectingAProgramMakesItsValuesTheParameters)
{
    TestAmbience effect;
    effect.setParameter(0, 0.9f);
    effect.setProgram(14);
    EXPECT_EQ(effect.getProgram(), 14);
    EXPECT_EQ(effect.getParameter(0), 0.429f);
    EXPECT_EQ(effect.getParameter(23), 0.0f);
    effect.nextBlock();
    // Parameter 14 of Room Metal is 0.1933, and the seed lies that fraction of the way from
    // 3966889 to 8334647, near 4.81 million. The arithmetic is done in float because the cast cuts
    // off the fraction, so a double result could differ.
    EXPECT_EQ(effect.roomPlanner().seed(), static_cast<int32_t>(3966889.0f * (1 - 0.1933f) + 8334647.0f * 0.1933f));

    // The change went into program 0, which gives it back.
    effect.setProgram(0);
    EXPECT_EQ(effect.getParameter(0), 0.9f);
    EXPECT_EQ(effect.programParameter(0, 0), 0.9f);

    // A program number outside 0 to 63 changes neither the selection nor the live values, and
    // reading a parameter of such a program gives 0.
    for (int32_t outside : {64, -1, 1000})
    {
        effect.setProgram(outside);
        EXPECT_EQ(effect.getProgram(), 0) << outside;
        EXPECT_EQ(effect.getParameter(0), 0.9f) << outside;
        EXPECT_EQ(effect.programParameter(outside, 0), 0.0f) << outside;
    }
    EXPECT_EQ(effect.programParameter(0, 24), 0.0f);
    EXPECT_EQ(effect.programParameter(0, -1), 0.0f);
    // Through the record: the host's request 2.
    effect.dispatch(2, 0, 64, nullptr, 0.0f);
    effect.dispatch(2, 0, -1, nullptr, 0.0f);
    EXPECT_EQ(effect.getProgram(), 0);
    effect.dispatch(2, 0, 60, nullptr, 0.0f);
    EXPECT_EQ(effect.getProgram(), 60);
}

TEST(AmbiencePrograms, NamesAreReadByIndexAndRenamedWithinTwentyThreeCharacters)
{
    TestAmbience effect;
    char text[64] = "x";
    // The second argument picks the program: 63 is named Default Program, while program 7 is Drums
    // Tight Drums.
    EXPECT_TRUE(effect.getProgramNameAt(7, 63, text));
    EXPECT_STREQ(text, "Default Program");
    for (int32_t outside : {64, -1})
    {
        std::strcpy(text, "x");
        EXPECT_FALSE(effect.getProgramNameAt(0, outside, text)) << outside;
        EXPECT_STREQ(text, "") << outside;
    }
    EXPECT_FALSE(effect.getProgramNameAt(0, 0, nullptr));

    effect.setProgram(3);
    // The rows run in order on the same program and build on each other: empty and null names keep
    // what the row before left. A name is cut at 23 characters, so the second row ends in the p of
    // "past", while the last row, exactly 23 long, stays whole.
    const struct
    {
        const char* given;
        const char* kept;
    } renames[] = {
        {"Snare Room", "Snare Room"},
        {"A name that runs well past the field", "A name that runs well p"},
        {"", "A name that runs well p"},
        {nullptr, "A name that runs well p"},
        {"Exactly twenty-three ch", "Exactly twenty-three ch"},
    };
    for (const auto& r : renames)
    {
        effect.setProgramName(r.given);
        effect.getProgramName(text);
        EXPECT_STREQ(text, r.kept);
        EXPECT_EQ(effect.programName(3), r.kept);
    }
    EXPECT_EQ(effect.programName(2), "Drums Medium Snare");
}

}  // namespace

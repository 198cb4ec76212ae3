/*
 * Builds the table of 64 factory programs at compile time and hands out references into it.
 * makeFactoryPrograms walks kNames in order, and makeProgram picks a row of values by comparing
 * the name, then switches off the last value for the names in kReducedInExport. The names are
 * therefore keys as well as labels: one changed in kNames alone falls back to the default values
 * without any error.
 */
#include "effects/ambience/parameters/ambienceprogram.h"

#include <array>
#include <string_view>

namespace
{

using Values = std::array<float, AmbienceProgram::kValueCount>;

// Rows are in parameter order. Entry 1, 0.565, maps to a time of about 1996 ms; entry 9, 0.316228,
// squares to 0.1 and gives 50 ms of pre-delay; entry 11, 0.75, is 0 dB.
constexpr Values kDefaultValues = {0.4f, 0.565f,    0.0f, 0.625f, 0.608475f, 0.436295f, 0.0f, 0.1f,
                                   1.0f, 0.316228f, 0.0f, 0.75f,  0.8239f,   0.333333f, 0.1f, 0.0f,
                                   0.0f, 0.0f,      0.0f, 0.5f,   0.5f,      0.5f,      0.0f, 1.0f};

constexpr Values kRoomMetalValues = {0.429f, 0.71f,   0.1879f, 0.885f,  0.5092f, 0.08f,  0.46f,   0.8f,
                                     0.34f,  0.1414f, 0.2529f, 0.1667f, 0.5396f, 0.605f, 0.1933f, 0.0f,
                                     0.575f, 0.29f,   0.58f,   0.19f,   0.5f,    0.5f,   0.0f,    0.0f};

// Entry 20, 0.91, shows as 82 on the balance scale of -100 ... 100, and entry 21, 0.375, as -25.
constexpr Values kLeftDoorOpenValues = {0.555f, 0.585f, 0.715f, 0.46f, 0.54f, 0.625f, 0.165f,  0.1f,
                                        1.0f,   0.915f, 0.4f,   0.0f,  0.53f, 0.0f,   0.5636f, 0.0f,
                                        0.0f,   0.0f,   0.0f,   0.63f, 0.91f, 0.375f, 1.0f,    1.0f};

// The position is the program index, so inserting or moving a name renumbers the programs after
// it.
constexpr std::string_view kNames[] = {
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
static_assert(std::size(kNames) == kAmbienceProgramCount);

// The programs besides "Room Metal" that render offline with the room they
// play with (Full Quality In Export off).
constexpr std::string_view kReducedInExport[] = {"Room Modal",        "FX Disturbances", "FX Granular Line",
                                                 "FX Karplus Strong", "FX LoFiVerb",     "FX Old Shatterhand"};

constexpr AmbienceProgram makeProgram(std::string_view name)
{
    // The braces zero the whole record, which gives the name its terminating zero; the loop below
    // copies the characters only.
    AmbienceProgram program{};
    for (size_t i = 0; i < name.size(); ++i)
        program.name[i] = name[i];
    const Values& values = name == "Room Metal"
                               ? kRoomMetalValues
                               : (name == "Surr. Left Door Open" ? kLeftDoorOpenValues : kDefaultValues);
    for (int32_t i = 0; i < AmbienceProgram::kValueCount; ++i)
        program.values[i] = values[static_cast<size_t>(i)];
    // Runs after the row is copied, or the row's own entry 23 would overwrite the 0.
    for (std::string_view reduced : kReducedInExport)
        if (name == reduced)
            program.values[23] = 0.0f;
    return program;
}

constexpr std::array<AmbienceProgram, kAmbienceProgramCount> makeFactoryPrograms()
{
    std::array<AmbienceProgram, kAmbienceProgramCount> programs{};
    for (size_t i = 0; i < programs.size(); ++i)
        programs[i] = makeProgram(kNames[i]);
    return programs;
}

// A name of 24 characters would fill the field and leave no place for the zero, hence >= in the
// test.
constexpr bool namesFit()
{
    for (std::string_view name : kNames)
        if (name.size() >= static_cast<size_t>(AmbienceProgram::kNameSize))
            return false;
    return true;
}
static_assert(namesFit(), "a factory name holds at most 23 characters");

// Being constexpr, the table needs no start-up code and can be read from static initialisers
// elsewhere.
constexpr std::array<AmbienceProgram, kAmbienceProgramCount> kFactoryPrograms = makeFactoryPrograms();

}  // namespace

const AmbienceProgram& ambienceFactoryProgram(int32_t index)
{
    // The index is not checked and must lie in 0 ... 63; a negative one turns into a huge size_t.
    // The reference stays valid for the whole run.
    return kFactoryPrograms[static_cast<size_t>(index)];
}

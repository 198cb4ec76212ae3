#pragma once
// AmbienceProgram: one program of the reverb, a name of at most 23
// characters and the normalised values (0 ... 1) of its 24 parameters in
// parameter order. The effect holds 64 of them; the factory table below fills
// them when the effect is made.

#include <cstdint>

struct AmbienceProgram
{
    static constexpr int32_t kNameSize = 24;  // 23 characters and the terminating zero
    static constexpr int32_t kValueCount = 24;

    char name[kNameSize];
    float values[kValueCount];
};

static_assert(sizeof(AmbienceProgram) == 120);

constexpr int32_t kAmbienceProgramCount = 64;

// The factory program of index 0 ... 63. Every program holds the values of
// "Default Program" except where its name or the voicing rows say otherwise:
// "Room Metal" and "Surr. Left Door Open" have values of their own, and
// Full Quality In Export (23) is off in "Room Metal", "Room Modal",
// "FX Disturbances", "FX Granular Line", "FX Karplus Strong", "FX LoFiVerb"
// and "FX Old Shatterhand". Programs 61 to 63 are copies of
// "Default Program".
const AmbienceProgram& ambienceFactoryProgram(int32_t index);

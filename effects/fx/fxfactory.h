#pragma once
// The effect factory: every built-in algorithm has a numeric type id between
// 0 and 110 (28 of them are live) and a group that orders and separates the
// effect menus.

#include <cstdint>

class FX;

enum FXGroup : int32_t
{
    kFXGroupReverb = 0,
    kFXGroupDelay = 1,  // also the rotary speaker
    kFXGroupFilter = 2,
    kFXGroupModulation = 3,
    kFXGroupDistortion = 4,  // also "Modulate L/R"
    kFXGroupDynamics = 5,    // also the enhancer
};

// The highest type id the registration asks for.
constexpr int32_t kFXMaxTypeId = 110;

// For a type id without an effect (ids outside 0 ... 110 included): null, and
// neither output is written. For a live id: writes the group through groupOut
// when it is not null; then, with nameOut not null, writes the type's name
// there (at most FX::kTextSize bytes) and returns null without creating
// anything; otherwise returns a new algorithm that the caller owns. A new
// algorithm needs FX::setSampleRate before its first process.
FX* createEffect(int32_t typeId, char* nameOut, int32_t* groupOut);

// Registers every live type with the process-wide effect registry, in
// ascending id order, with FXWrapper::create as its creator. Runs once per
// process: later calls do nothing. Call it on the main thread during
// start-up, before anything reads the registry.
void registerFXEffectTypes();

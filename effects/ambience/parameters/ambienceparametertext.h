#pragma once
// AmbienceParameterText: the reverb's 24 parameters as the user sees them:
// names, units, the display of a normalised value and the value for a text
// the user typed. Everything is a pure function of the parameter index and
// its normalised value x, computed through the same mappings as the
// parameter actions, so a value shows at once what it will set (nothing here
// reads the processing objects). Numbers are read and written in the "C"
// locale whatever the host's locale.
//
// Parameters: 0 Mix, 1 Time, 2 Low X-Over Freq, 3 Low Time Mult, 4 High
// X-Over Freq, 5 High Time Mult, 6 Room Size, 7 Efficiency/Cpu, 8 Width,
// 9 Pre-delay, 10 Lowshelf Freq, 11 Lowshelf Gain, 12 Highshelf Freq,
// 13 Highshelf Gain, 14 Seed/Variation, 15 Hold, 16 Gating Amount, 17 Gating
// Attack Time, 18 Gating Release Time, 19 Diffusion, 20 Surround Balance,
// 21 Surround Distance, 22 Surround Rotate, 23 Full Quality In Export.

#include <cstdint>

class AmbienceParameterText
{
public:
    static constexpr int32_t kParameterCount = 24;
    // The longest display text, without its terminating zero.
    static constexpr int32_t kMaxDisplayLength = 15;

    enum Parameter : int32_t
    {
        kMix,
        kTime,
        kLowCrossover,
        kLowTimeMult,
        kHighCrossover,
        kHighTimeMult,
        kRoomSize,
        kEfficiency,
        kWidth,
        kPredelay,
        kLowShelfFreq,
        kLowShelfGain,
        kHighShelfFreq,
        kHighShelfGain,
        kSeed,
        kHold,
        kGatingAmount,
        kGatingAttack,
        kGatingRelease,
        kDiffusion,
        kSurroundBalance,
        kSurroundDistance,
        kSurroundRotate,
        kFullQualityInExport,
    };

    static bool isParameter(int32_t index) { return index >= 0 && index < kParameterCount; }

    // "no name" for an index that is no parameter.
    static const char* name(int32_t index);
    // The unit shown after the display of x; Time's depends on x (" ms" below
    // one second, " s" above). "%" for an index that is no parameter.
    static const char* unit(int32_t index, float x);
    // Writes the display of x (at most kMaxDisplayLength characters and the
    // zero); false, writing nothing, for an index that is no parameter.
    static bool display(int32_t index, float x, char* text);
    // The normalised value (clamped to 0 ... 1) that text sets: a number in
    // the parameter's unit, or for Hold a switch word ("on", "off", "yes",
    // "no", "true", "false", any case; a text beginning with y or n). False
    // when index is no parameter, the text is neither, or the number has no
    // value on the parameter's curve (a negative frequency).
    static bool valueFromText(int32_t index, const char* text, float& x);
};

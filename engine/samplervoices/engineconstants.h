#pragma once
// Constants the engine's sources share: the pitch tables' steps per
// semitone and the octave base of the sampler voice's filter cutoff.

namespace engineconstants
{
// The pitch tables hold 65536 entries per 12 semitones.
inline constexpr double kSemitoneStepUp = 65536.0 / 12.0;  // 5461.333333333333
inline constexpr double kSemitoneStepDown = -65536.0 / 12.0;
// Octaves added to the voice filter's cutoff curve: the double next above
// 23/6, as the voice has always used it.
inline constexpr double kVoiceCutoffOctaves = 3.833333333333334;
}  // namespace engineconstants

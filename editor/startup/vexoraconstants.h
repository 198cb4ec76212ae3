#pragma once
// Constants every editor source shares: a quarter turn and the bend range
// thirds (16384 / 3) that the editor's curve and wheel drawing use.

namespace VexoraConstants
{

inline constexpr double kHalfPi = 1.57079632679489661923;
inline constexpr double kBendThird = 16384.0 / 3.0;
inline constexpr double kNegativeBendThird = -16384.0 / 3.0;

}  // namespace VexoraConstants

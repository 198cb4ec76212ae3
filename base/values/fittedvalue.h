#pragma once
// fittedValue: a number read from outside (a preset, a program, a bank, host
// state, a chunk) held to its parameter's range before anything uses it.
// A stored value may be NaN, an infinity or far outside what its parameter
// means; later arithmetic and float-to-integer conversions on the audio
// thread would then misbehave, so every such value passes through here
// where it is read.

#include <algorithm>
#include <cmath>

// value held to low..high; NaN and infinities give fallback.
template<class T>
constexpr T fittedValue(T value, T low, T high, T fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

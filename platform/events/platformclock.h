#pragma once
// PlatformClock: the event loop's time. Seconds on CLOCK_MONOTONIC, and the
// 60 Hz tick counter derived from them, unsigned 32-bit and wrapping. Tests
// switch to a manual clock that moves only when they advance it, so timing
// behaviour is checked without sleeping.
//
// The manual clock's state is process-wide; a test that enables it disables
// it again (ManualScope does both).

#include <cstdint>

class PlatformClock
{
public:
    static constexpr uint64_t kNanosPerSecond = 1000000000ull;

    // Nanoseconds since an arbitrary origin (the manual value while the
    // manual clock is on).
    static uint64_t nowNanos();
    static double nowSeconds() { return double(nowNanos()) / double(kNanosPerSecond); }
    // Sixtieths of a second since the origin, wrapping at 32 bits.
    static uint32_t tickCount();

    static void setManual(bool manual);
    static bool isManual();
    // Sets the manual clock (it need not be on yet).
    static void setManualNanos(uint64_t nanos);
    // The manual clock at the start of the given tick.
    static void setManualTicks(uint64_t ticks);
    static uint64_t manualNanos();

    // Seconds as whole nanoseconds, rounded; negative values give 0.
    static uint64_t secondsToNanos(double seconds);

    class ManualScope
    {
    public:
        explicit ManualScope(uint64_t startNanos = 0);
        ManualScope(const ManualScope&) = delete;
        ManualScope& operator=(const ManualScope&) = delete;
        ~ManualScope();

    private:
        bool wasManual;
        uint64_t previousNanos;
    };
};

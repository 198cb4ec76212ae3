#pragma once
// SilenceThreshold: tells the reverb when its input has been silent long
// enough to stop working. Two timers run from 1 down to 0: the first over the
// full hold time (room tail plus pre-delay), the second over the room's hold
// time alone. Any chunk with a sample of magnitude 1e-8 or more sets both back
// to 1. After construction and reset both stand at -1: the reverb starts in
// the silent state until sound arrives.

#include <cstdint>

class SilenceThreshold
{
public:
    // sr > 0.
    void setSampleRate(float sr) { sampleRate = sr; }
    // While hold is set the timers stand still (a frozen room keeps sounding).
    void setHold(bool on) { hold = on ? 1 : 0; }
    bool isHold() const { return hold != 0; }
    // Hold times in ms, both > 0.
    void setFullHoldMs(float ms) { fullHoldMs = ms; }
    void setRoomHoldMs(float ms) { roomHoldMs = ms; }
    float getFullHoldMs() const { return fullHoldMs; }
    float getRoomHoldMs() const { return roomHoldMs; }

    // Counts one chunk of n frames down and looks at its samples (sanitised:
    // no NaN or infinity).
    void update(const float* inL, const float* inR, int32_t n);
    // Both timers to -1 (silent).
    void reset();

    // Silent for the full hold time: the whole chunk may be skipped.
    bool isSilent() const { return timer1 <= 0.0; }
    // Silent for the room's hold time: the room may skip, the tail still plays.
    bool isRoomSilent() const { return timer2 <= 0.0; }

private:
    uint8_t hold = 0;
    double timer1 = -1.0;
    double timer2 = -1.0;
    float sampleRate = 44100.0f;
    float fullHoldMs = 20000.0f;
    float roomHoldMs = 20000.0f;
};

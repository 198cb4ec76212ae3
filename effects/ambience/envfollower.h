#pragma once
// EnvFollower: follows the power of one input channel with separate attack
// and release times and turns it into the gate gain env^exponent that shapes
// the wet signal. The follower works on x^2 + 1e-30 and decays towards 1e-30,
// so it never reaches a denormal value.

#include <cstdint>

class EnvFollower
{
public:
    EnvFollower();

    // sr > 0. Only stored: the coefficients follow when a time changes.
    void setSampleRate(float sr) { sampleRate = sr; }
    // ms > 0, raised to at least 0.0001; a new value recomputes its
    // coefficient from the stored sample rate.
    void setAttackMs(float ms) { setTime(ms, attackMs, attackCoef); }
    void setReleaseMs(float ms) { setTime(ms, releaseMs, releaseCoef); }
    float getAttackMs() const { return attackMs; }
    float getReleaseMs() const { return releaseMs; }
    // 0 <= a <= 1: how strongly the gate follows the input (0: gain 1).
    void setAmount(float a) { exponent = a * 0.5f; }
    float amount() const { return 2.0f * exponent; }
    void reset() { env = kFloor; }

    // One input sample; returns the gate gain for it.
    float process(float x);
    // n silent samples at once: the release reached over them.
    void skip(int32_t n);

    float envelope() const { return env; }

private:
    static constexpr float kFloor = 1e-30f;

    void setTime(float ms, float& stored, float& coef) const;

    float sampleRate = 44100.0f;
    float attackMs = 50.0f;
    float releaseMs = 50.0f;
    float attackCoef;
    float releaseCoef;
    float env = kFloor;
    float exponent = 0.0f;
};

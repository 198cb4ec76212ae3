#pragma once
// MultiModeFilter: a voice's resonant filter with four responses (low-pass,
// high-pass, band-pass, band-reject), each with one or two stages, for one
// channel or a stereo pair with separate state. Single precision.
//
// The first stage is a state-variable filter with frequency coefficient
// F = 2 sin(pi x cutoff / sampleRate); its band integrator is clipped to
// -1..1 so loud input saturates instead of growing. The working coefficient
// glides towards the target by `slew` of the remaining distance, and all
// derived coefficients are recomputed every 32 samples (not at all while
// the coefficient rests within 0.0001 of its target). Per-sample calls
// allocate nothing and take no lock.

#include <cstdint>

class MultiModeFilter
{
public:
    enum Mode : int32_t
    {
        kLowPass = 0,
        kHighPass = 1,
        kBandPass = 2,
        kBandReject = 3,
    };
    static constexpr int32_t kControlInterval = 32;
    static constexpr int32_t kStateSize = 12;
    static constexpr int32_t kComputedFlag = 2;

    using SampleRoutine = void (MultiModeFilter::*)(float* sample, float* state);

    SampleRoutine sampleRoutine = nullptr;
    float sampleRate = 44100.0f;
    float radiansPerHz = 7.123792602214962e-05f;
    float targetCoefficient = 0;
    float damping = 1;
    float slew = 0;
    float resonance = 0;
    float coefficient = 0;   // F, smoothed
    float feedback = 0;      // Q = (2 - F) x damping
    float inputGain = 0;     // G = 0.36 x H
    float coefficient2 = 0;  // F2
    float feedback2 = 0;     // Q2
    float stageGain = 0;     // H
    float a1 = 0;
    float a2 = 0;
    float b0 = 0;
    float b1 = 0;
    float b2 = 0;
    int32_t mode = kLowPass;
    int32_t twoStage = 0;
    int32_t countdown = 0;
    int32_t flags = 0;
    // Per channel: s0, s1 previous first-stage inputs; s2 low, s3 band; s4,
    // s5 previous second-stage inputs; s6, s7 second-stage state.
    float state[2][kStateSize] = {};

    // One-stage low-pass at 1000 Hz for 44100 Hz, resonance 0, cleared.
    MultiModeFilter();

    // Callers pass 1 / sampleRate as the second value.
    void setSampleRate(float sampleRate, float inverseSampleRate);
    // Both clear the state; a mode outside 0..3 keeps the routine.
    void setMode(int32_t mode);
    void setTwoStage(int32_t twoStage);
    // Clamped to 0..0.41 x sampleRate.
    void setCutoff(float hz);
    // Clamped to 0..1.
    void setResonance(float r);
    // The working coefficients jump to the target at the next sample.
    void resetCoefficients();
    void reset();
    void updateCoefficients();

    void processMono(float* sample)
    {
        if (--countdown <= 0)
            updateCoefficients();
        (this->*sampleRoutine)(sample, state[0]);
    }
    // One countdown step per call, for both channels.
    void processStereo(float* left, float* right)
    {
        if (--countdown <= 0)
            updateCoefficients();
        (this->*sampleRoutine)(left, state[0]);
        (this->*sampleRoutine)(right, state[1]);
    }

    void tickLowPass(float* sample, float* s);
    void tickLowPassTwoStage(float* sample, float* s);
    void tickHighPass(float* sample, float* s);
    void tickHighPassTwoStage(float* sample, float* s);
    void tickBandPass(float* sample, float* s);
    void tickBandPassTwoStage(float* sample, float* s);
    void tickBandReject(float* sample, float* s);
    void tickBandRejectTwoStage(float* sample, float* s);

private:
    void selectRoutine();
    // band += F x h, clipped to -1..1; low += F x band.
    void integrate(float highPass, float* s) const;
};

#pragma once
// VsLFO: a voice's low-frequency oscillator. A double-precision phase runs
// through one of ten shared 4096-entry waveform tables, free-running at
// `rate` Hz or locked to the tempo with one of 14 note-length factors
// (`rate` is then a selector 0..1). After a trigger the output can fade in or
// out over up to three seconds. Output lies in 0..1. Rendering allocates
// nothing and takes no lock.
//
// fade: 0.5 no ramp; below 0.48 a fade-out over (0.5 - fade) x 6 s after
// which the LFO is silent; above 0.52 a fade-in over (fade - 0.5) x 6 s; in
// between no ramp, silent below 0.5 and full level from 0.5 on.

#include <cstdint>

#include "plugin/memory/vstplugobject.h"

class VsLFO : public VstPlugObject
{
public:
    static constexpr int32_t kTableSize = 4096;
    static constexpr int32_t kWaveformCount = 10;
    static constexpr int32_t kSyncFactorCount = 14;

    double sampleRate = 0;
    double rate = 0;
    double phase = 0;  // table entries; never reduced
    double increment = 0;
    double phaseScale = 0;  // 4096 / sampleRate
    double fade = 1.0;
    double fadeStep = 0;
    double fadeGain = 1.0;
    double tempo = 0;  // 0: free-running
    const float* waveTables[kWaveformCount];
    const float* waveTable;
    int32_t waveform = 0;
    int32_t fadeCountdown = 0;
    bool retrigger = true;

    // 3 Hz free-running at 44100 Hz, "Sine", fade 0.5. Fills the shared
    // tables when no LFO has done so yet.
    VsLFO();

    virtual void trigger();
    // Stores the rate only: phaseScale stays.
    virtual void setSampleRate(double value) { sampleRate = value; }
    // A negative tempo keeps the stored one; a sample rate of 0 keeps the
    // stored one.
    virtual void setRate(double rate, double tempo, double sampleRate);
    virtual double getRate() const { return rate; }
    // An index outside 0..9 is ignored.
    virtual void setWaveform(int32_t index);
    virtual int32_t getWaveform() const { return waveform; }
    virtual void setFade(double value) { fade = value; }
    virtual double getFade() const { return fade; }
    virtual void setTempo(double value) { setRate(rate, value, 0); }
    virtual void setRetrigger(bool value) { retrigger = value; }
    virtual void renderBlock(float* out, int32_t count);

    // Fills lfoWaveTables; each call writes the same values.
    static void buildWaveformTables();
};

// Indexed by waveform: "Sine", "Triangle", "Pulse", "Sawtooth", "SawPulse",
// "Pulse15", "Pulse30", "SineComplex", "Log Pos", "Log Neg".
extern float lfoWaveTables[VsLFO::kWaveformCount][VsLFO::kTableSize];
// LFO cycles per beat, chosen by trunc(selector x 14), at most 13.
extern const double lfoSyncFactors[VsLFO::kSyncFactorCount];

#pragma once
// StepEnvelopeProcessor: a voice's player of a StepEnvelope. It renders one
// value per sample; the output moves towards the current step's value by at
// most slewStep per sample, so a full swing takes 5 ms.
//
// Timing: in sync mode with a tempo, a step lasts 4 / denominator beats (/
// 1.5 with the triplet bit); otherwise a pass lasts sampleRate / (29.99 x
// frequency + 0.01) samples. A step lasts at least one sample and a pass at
// least one sample, whatever a stored pattern holds. Rendering allocates
// nothing and takes no lock.

#include <cstdint>

#include "engine/modulation/stepenvelope.h"

class StepEnvelopeProcessor : public StepEnvelope
{
public:
    double sampleRate;
    double tempo;
    double cycleLength = -1;  // samples per pass
    int32_t stepLength = -1;  // samples per step
    float slewStep = 0;
    float output = 0;
    int32_t position = 0;  // samples into the current pass

    StepEnvelopeProcessor(const StepEnvelope* source, double sampleRate, double tempo);

    // Takes the pattern of source (when given) and recomputes the timing,
    // which also sets the output to the first step's value.
    void loadEnvelope(const StepEnvelope* source);
    void restart() { position = 0; }
    void setTempo(double value);
    void setSampleRate(double value);
    void computeTiming();
    void renderBlock(float* buffer, int32_t frames);

private:
    // Samples per pass as a whole number, at least 1.
    int64_t cycleSamples = 1;
    float scale = 1;
    float offset = 0;
};

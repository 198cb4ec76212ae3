#pragma once
// FX_AmpSim ("Amp Simulator"): a guitar amplifier and cabinet model. Each
// channel (or the mono sum) runs a driven pre-filter, a two-tap cabinet line,
// a cabinet filter and a tone filter; a feedback line, tuned to the period of
// the note being played when a pitch record is linked, feeds the smoothed
// output back into the input. Eight models set the filters and taps. Rates
// below 18000 Hz run as 18000 Hz. The three lines are sized in
// setSampleRate; process allocates nothing.

#include <vector>

#include "effects/fx/fx.h"

class FX_AmpSim : public FX
{
public:
    static constexpr int32_t kModelCount = 8;
    // Pitches at or below this mean that no note is playing.
    static constexpr float kNoPitch = -9.0f;

    FX_AmpSim();

    void setSampleRate(float rate) override;
    // A record whose first float is the pitch of the note being played:
    // ln(frequency / 16.3516 Hz). Not owned; null detaches it.
    void setLink(void* link) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr float kMinRate = 18000.0f;

    struct Channel
    {
        float preLow = 0.0f;
        float preBand = 0.0f;
        float cab1 = 0.0f;
        float cab2 = 0.0f;
        float cabPrevious = 0.0f;
        float tone1 = 0.0f;
        float tone2 = 0.0f;
        std::vector<float> line;
    };

    int32_t model() const;
    void applyModel();
    void trackPitch();
    // One channel's chain from the input u to the output o; the cabinet line
    // is written at cabWrite and read at the two taps.
    float runChannel(Channel& ch, float u, bool mono, float& cabinetOut);

    float mix = 0.5f;
    float drive = 1.0f;
    float feedback = 0.0f;
    float treble = 0.0f;
    bool stereo = false;

    // Model coefficients.
    float toneK = 0.0f;
    float cabK = 0.0f;
    float cabQ = 0.0f;
    float preK = 0.0f;
    float preQ = 0.0f;
    int32_t tap1Delay = 0;
    float tap1Gain = 0.0f;
    int32_t tap2Delay = 0;
    float tap2Gain = 0.0f;

    Channel channels[2];
    int32_t cabLength = 0;  // floats per cabinet line
    int32_t cabWrite = 0;
    int32_t tap1Read = 0;
    int32_t tap2Read = 0;

    // The feedback line has one guard element past its cycle so that the
    // interpolation at the last index needs no wrap.
    std::vector<float> feedbackLine;
    int32_t feedbackCycle = 0;
    int32_t feedbackWrite = 0;
    int32_t feedbackRead = 0;
    int32_t feedbackDelay = 1;
    float feedbackFraction = 0.0f;

    float smoothed = 0.0f;
    float smoothCoeff = 0.0f;
    float sustain = 0.0f;
    const float* link = nullptr;
    float lastPitch = 0.0f;
};

#pragma once
// VstFxWrapper: serves an effect written on AudioEffectX wherever the engine
// expects a VsEffect. Each VsEffect operation becomes a direct call of the
// wrapped effect's operations; the effect record's entries and request codes
// are not used. The product's reverb, "Ambience", is the effect wrapped this
// way (registerAmbienceEffect, effects/ambience/ambienceregistration.h).
//
// Threads. process runs on the audio thread, everything else on the main
// thread. The operations that rebuild or reset the wrapped effect's state
// (setSampleRate, which switching on calls, and setChannelLayout) must never
// overlap a block: both sides take an atomic busy flag. process only tries
// it: when it is held, the block is left as it is (the dry signal passes) and
// process returns, so the audio thread never waits. The main thread waits,
// yielding, for at most the block in progress.

#include <atomic>
#include <cstdint>
#include <memory>

#include "effects/base/vseffect.h"
#include "effects/vst/audioeffectx.h"

class VstFxWrapper : public VsEffect
{
public:
    // Takes ownership of effect (not null).
    explicit VstFxWrapper(AudioEffectX* effect);
    ~VstFxWrapper() override;

    // The registry's creator of "Ambience": a new wrapped Ambience answered
    // by silentHostCallback, with one reference. The entry is not read.
    // Defined beside the reverb (effects/ambience/ambienceregistration.cpp),
    // which builds on this folder.
    static VsEffect* create(const VsEffectRegistry::Entry* entry);

    // The parameter count of the wrapped effect's record.
    int32_t getParameterCount() override;
    float getParameter(int32_t index) override;
    void setParameter(int32_t index, float value) override;
    void getParameterName(int32_t index, char* text) override;
    // The value text with the unit appended, no separator ("2.5s").
    void getParameterText(int32_t index, char* text) override;
    bool setParameterFromText(int32_t index, const char* text) override;
    // Records both, then gives them to the effect between suspend and
    // resume, away from any block.
    void setSampleRate(float rate, int32_t maximumBlockSize) override;
    // In place: the channels are the effect's inputs and its outputs, two,
    // or four while the effect has a four-output layout (from before
    // setChannelLayout(11, 11) until setChannelLayout(1, 1) has returned).
    // Tempo and position are not passed on. Allocates nothing and never
    // waits.
    void process(float** channels, int32_t frames, double tempo, double position) override;
    // Suspend, the arrangements of the two types, resume, away from any
    // block; the effect's answer.
    bool setChannelLayout(int32_t inputLayout, int32_t outputLayout) override;

    AudioEffectX* wrapped() const { return wrappedEffect.get(); }

private:
    // Waits, yielding, until no block runs, and keeps blocks out until
    // release.
    class Exclusive;

    std::unique_ptr<AudioEffectX> wrappedEffect;
    std::atomic<bool> busy{false};
};

// The host callback of effects that have no host: 0 for every request.
intptr_t silentHostCallback(AudioEffectRecord* record, int32_t code, int32_t index, intptr_t value, void* pointer,
                            float floatValue);

#pragma once
// FX: the base of the built-in effect algorithms. An algorithm owns twelve
// parameter slots; each slot has a kind (FXParamKind) and a normalised value
// (0 ... 1). The kind gives the slot's default name and value text, which
// algorithms override where their slots mean something else.
//
// Threads: process runs on the audio thread and allocates nothing; every
// buffer is made in setSampleRate, which never overlaps process.

#include <cstdint>

enum FXParamKind : int32_t
{
    kFXKindNone = 0,
    kFXKindMix = 1,
    kFXKindSync = 2,
    kFXKindRate = 3,
    kFXKindDepth = 4,
    kFXKindDelay = 5,
    kFXKindGain = 6,
    kFXKindFeedback = 7,
    kFXKindPhase = 8,
    kFXKindHFDamp = 9,
};

class FX
{
public:
    static constexpr int32_t kFXParamCount = 12;
    // Callers pass name and text buffers of at least this many bytes (the
    // size VsEffect uses).
    static constexpr int32_t kTextSize = 100;

    FX();
    FX(const FX&) = delete;
    FX& operator=(const FX&) = delete;

    virtual ~FX();
    // Algorithms store the rate, size and clear their buffers, then call
    // applyAllParameters so that rate-dependent coefficients follow.
    virtual void setSampleRate(float rate);
    // A record outside the algorithm that a few algorithms read or write
    // while processing; not owned. The base ignores it.
    virtual void setLink(void* link);
    // Tempo in beats per minute and beats per sample; the base ignores both.
    virtual void setTempo(float tempo, float beatsPerSample);
    // In place on io[0] (left) and io[1] (right); position in beats.
    virtual void process(float** io, int32_t frames, double position);
    // Stores the value; algorithms then recompute what depends on the slot.
    // Slots outside 0 ... 11 are ignored.
    virtual void setParameter(int32_t slot, float value);
    // 0 for a slot outside 0 ... 11.
    virtual float getParameter(int32_t slot);
    // The kind's name; empty for None, unknown kinds and slots outside
    // 0 ... 11. Algorithms answer slot -1 with their own name.
    virtual void getParameterName(int32_t slot, char* text);
    // The kind's value text; unknown kinds show like Mix, slots outside
    // 0 ... 11 give an empty text.
    virtual void getParameterDisplay(int32_t slot, char* text);

    // setParameter(i, paramValue[i]) for every slot, in ascending order.
    void applyAllParameters();

    int32_t getParamKind(int32_t slot) const;

    // The default name and value text of a kind at value v.
    static void kindName(int32_t kind, char* text);
    static void kindDisplay(int32_t kind, float v, char* text);

protected:
    static bool isSlot(int32_t slot) { return slot >= 0 && slot < kFXParamCount; }

    float sampleRate = 44100.0f;
    float sampleTime = 1.0f / 44100.0f;
    int32_t paramKind[kFXParamCount];
    float paramValue[kFXParamCount];
    // Added into recursive paths so that decaying signals never turn
    // denormal; algorithms negate it at the end of each block.
    float denormalOffset = 1e-8f;
};

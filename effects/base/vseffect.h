#pragma once
// VsEffect: the engine's interface of one insert effect. An effect processes a
// set of audio channels in place, exposes numbered parameters with normalised
// values (0 ... 1), names and display texts, is switched on and off, and is
// shared by reference counting: whoever creates it holds the first reference.
//
// Threads: process() runs on the audio thread, and only while the effect is
// switched on (the caller checks isActive()). Everything else, the reference
// count included, is used from the main thread. There is no lock: a parameter
// may be set while the audio thread is inside process().
//
// Texts handed through the interface are caller buffers of at least kTextSize
// bytes; every writer stays within them.

#include <atomic>
#include <cstdint>

#include "effects/base/vseffectregistry.h"

class IVsEffectEditor;
class VsEffectPreset;

class VsEffect
{
public:
    static constexpr int32_t kTextSize = 100;

    VsEffect() = default;
    VsEffect(const VsEffect&) = delete;
    VsEffect& operator=(const VsEffect&) = delete;

    virtual ~VsEffect();

    virtual int32_t getParameterCount();
    // Normalised 0 ... 1.
    virtual float getParameter(int32_t index);
    virtual void setParameter(int32_t index, float value);
    // "Parameter <index + 1>" for an index within the count; otherwise the
    // text stays as it was.
    virtual void getParameterName(int32_t index, char* text);
    // The value in percent without decimals ("50" for 0.5) for an index within
    // the count; otherwise the text stays as it was.
    virtual void getParameterText(int32_t index, char* text);
    virtual bool setParameterFromText(int32_t index, const char* text);
    // Stores both: sample rate in Hz, largest block in frames.
    virtual void setSampleRate(float rate, int32_t maximumBlockSize);
    // Reads its input from the channels and overwrites them with its output:
    // one pointer per channel, each to at least frames samples. Tempo in beats
    // per minute, position in beats; effects that do not follow the tempo
    // ignore both.
    virtual void process(float** channels, int32_t frames, double tempo, double position) = 0;
    // Switching on first passes the recorded sample rate and block size to
    // setSampleRate, so that an effect prepares its buffers before it runs;
    // nothing happens when the state is unchanged. Returns on.
    virtual bool setActive(bool on);
    // Input and output channel layouts; false: the effect keeps its layout.
    virtual bool setChannelLayout(int32_t inputLayout, int32_t outputLayout);

    // Adds one reference; returns the effect.
    VsEffect* addRef();
    // Removes one reference and deletes the effect at the last one.
    void release();

    bool isActive() const { return active.load(std::memory_order_acquire); }

    // The effect's type name, its registry entry's; "" before the registry
    // has set the entry.
    const char* getName() const;

    // Sets every parameter from the preset in ascending order and tells an
    // attached editor page (IVsEffectEditor::kPresetApplied). False, nothing
    // changed and nobody told, unless the preset names this effect's type
    // and holds exactly its parameter count.
    bool applyPreset(const VsEffectPreset& preset);
    // The effect's type name, parameter count and current values into the
    // preset. False when the effect has more parameters than a preset holds;
    // the preset then holds the first VsEffectPreset::kMaxValues.
    bool storePreset(VsEffectPreset& preset);
    // Among the effect's presets (in the registry's preset category, in
    // iterator order) the position of the first whose values equal the
    // current ones; -1 when none does or when an entry without a preset object
    // comes first.
    int32_t findMatchingPreset(const VsEffectRegistry& registry = VsEffectRegistry::instance());

protected:
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;

public:
    // The registry entry the effect was made from (set by the registry right
    // after creation; not owned).
    const VsEffectRegistry::Entry* registryEntry = nullptr;
    // The editor page that shows the effect: it attaches itself here and
    // clears the field before it goes; not owned.
    IVsEffectEditor* editor = nullptr;

protected:
    // Read by the audio thread's caller before each block.
    std::atomic<bool> active{false};

private:
    int32_t refCount = 1;
};

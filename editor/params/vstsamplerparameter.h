#pragma once
// VstSamplerParameter: the value a control binds to for one parameter of the
// sampler engine. It keeps no value of its own: reading asks the engine,
// writing writes the engine and tells the editor. The tag is the address:
//   0..127     a global parameter of the plug-in (getParameter/setParameter);
//   128 and up zone parameter tag - 128 (zoneparam::kHostIndexOffset) of the
//              zone selected for editing (0 without one); writes reach zone
//              parameters up to zoneparam::kHostParameterCount, higher tags
//              are only reported to the host.
// The constructor gives each tag its step count, default, wheel stepping and
// choice texts: a zone parameter's from its row of the zone parameter table.
//
// A write (a value other than the cached one, clamped to 0..1, not while
// muted; the base's busy flag keeps the engine's echo from writing again):
//   1. the host hears it (setParameterAutomated, index = tag); the sampler
//      ignores the host's echo of that index meanwhile, so the proxy writes
//      the value itself:
//   2. tag < 128: the sampler's setParameter; done;
//   3. zone parameter > zoneparam::kHostParameterCount: done;
//   4. the zone's key and velocity range: the clipboard first keeps the undo
//      copy of the current program;
//   5. setEditSampleParameter (tag - 128, value, false) on the zones the
//      select-edit option picks;
//   6. the editor's parameterEdited (tag, value).
// The base then reads the engine back and announces the change.
//
// VstAmountParameter is the proxy of the twelve modulation amounts (the Mod
// Values). With showAsAmount set it shows and takes its value in
// semitones, -12..12. It answers to the class name "VstSamplerParameter", so
// a class test by that name finds both.
//
// The proxy holds the sampler without a reference and must not outlive it.
// Main thread only; the zone writes reach the voices through the engine.

#include <cstdint>

#include "plugin/effectbase/vstparameterproxy.h"

class VstSampler;

class VstSamplerParameter : public VSTParameterProxy
{
    CM_DECLARE_CLASS(VstSamplerParameter, VSTParameterProxy)
public:
    // The range of the tag: a zone parameter's from its row, the master
    // volume's and the volume sensitivity's their own; any other tag 32768
    // steps, default 16384.
    VstSamplerParameter(VstSampler* sampler, int32_t tag);
    VstSamplerParameter(const VstSamplerParameter& other) = default;

    // The proxy the editor makes for a tag: a VstAmountParameter for the
    // Mod Values, else a VstSamplerParameter. Count 1, the caller's.
    static VstSamplerParameter* make(VstSampler* sampler, int32_t tag);

    // Tag < 128: the plug-in's parameter; else the selected zone's value of
    // parameter tag - 128 (0 without a selected zone).
    float getNormalized() override;
    // The base's step, inside an edit bracket (host gesture begin and end).
    void increment() override;
    void decrement() override;
    // For the zone's key and velocity range the undo copy first; then the
    // plug-in converts the text; when it took the text the editor hears
    // parameterEdited with the new value.
    void fromString(const char* text) override;

    VstSampler* getSampler() const;
    // Tag - 128 of a zone proxy, -1 for a global one.
    int32_t getZoneParameter();

protected:
    // Steps 2..6 above, after telling the host.
    void writeParameter(float value) override;
    // Keeps the program's undo copy when the tag is one of the zone's key or
    // velocity range.
    void keepUndoCopyOfRange();
};

class VstAmountParameter : public VstSamplerParameter
{
    // No class record of its own: the class name stays the base's.
public:
    static constexpr float kSemitoneRange = 12.0f;

    VstAmountParameter(VstSampler* sampler, int32_t tag);
    VstAmountParameter(const VstAmountParameter& other) = default;
    CmObject* clone() const override { return new VstAmountParameter(*this); }

    // Semitones: "%.1f" of (normalised x 24 - 12).
    void toString(FString& out) override;
    // Semitones: a number read with "%f" (text that reads as none, or not a
    // number, changes nothing), clamped to -12..12 and written as
    // (x + 12) / 24 straight into the zones (setEditSampleParameter, which
    // tells the host itself); the value read back is cached and announced.
    // The proxy tells neither the host nor the editor.
    void fromString(const char* text) override;

    // Shows and takes semitones instead of the plug-in's text.
    bool showAsAmount = false;
};

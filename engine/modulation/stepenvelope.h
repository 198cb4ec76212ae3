#pragma once
// StepEnvelope: a repeating pattern of up to 32 levels (0..1), stepped at a
// free rate or in note lengths of the host tempo. Zones own one; voices play
// it through StepEnvelopeProcessor.
//
// Stored forms: preset elements "Step" per step and one "Params"; a binary
// record inside the zone chunk: version (int32 1), mode, denominator
// (int32), frequency (double), step count (int32), the steps (doubles) and
// an end mark (int32 -1), in the stream's byte order.

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class VstFileStream;

class StepEnvelope : public CPresetObject
{
public:
    static constexpr int32_t kCapacity = 32;
    enum Mode : int32_t
    {
        kUnipolar = 0x1,  // output = level; else 2 x level - 1
        kSync = 0x2,      // step length from the tempo
        kTriplet = 0x4,
    };

    double steps[kCapacity];
    int32_t stepCount;
    int32_t mode;
    int32_t denominator = 1;  // note value of a step in sync mode (4 = quarter)
    double frequency = 0;     // free rate setting 0..1 (0.01..30 passes per second)

    // All steps 0.5; the count and mode as given.
    StepEnvelope(int32_t stepCount = 16, int32_t mode = kUnipolar | kSync);
    StepEnvelope(const StepEnvelope&) = default;
    StepEnvelope& operator=(const StepEnvelope&) = default;

    const char* getTypeName() const override { return "StepEnvelope"; }
    bool restore(IPresetRestoreCallback* reader) override;
    bool store(IPresetStoreCallback* writer) override;

    // 2..32.
    void setStepCount(int32_t n);
    // At least 1.
    void setDenominator(int32_t n);
    // The level of step i for writing, or null outside the steps in use.
    double* getStep(int32_t i);
    void copyFrom(const StepEnvelope& other);

    bool writeChunk(VstFileStream& stream);
    // Keeps the first 32 steps of a longer record and reads past the rest.
    // false (nothing changed) for a negative count or a record cut short.
    bool readChunk(VstFileStream& stream);
};

#pragma once
// VsModulationPreset: a zone's modulation matrix as a preset object: twelve
// rows (source, modifier and destination with their values and a range),
// four controller numbers with a curve each, eight further curves
// (range, offset, function) and up to thirteen cross-fade envelopes, which
// the object owns. A row is active when its destination is not 0; source,
// modifier and destination values 22..33 name the amount slots 0..11.
//
// Stored as twelve "Entry" elements first (their position gives the row),
// then "Controller", four "ControllerROF" and eight "ROF" (addressed by
// "idx"), then one "XFade" per envelope that exists. Integers are written
// as "%d", reals as "%f" (six decimals, "C" locale); a missing or
// unreadable attribute leaves its field.

#include <cstdint>

#include "engine/presets/cpresetobject.h"

class XFadeEnvelope;

class VsModulationPreset final : public CPresetObject
{
public:
    static constexpr int32_t kRowCount = 12;
    static constexpr int32_t kControllerCount = 4;
    static constexpr int32_t kCurveCount = 8;
    static constexpr int32_t kEnvelopeCount = 13;
    static constexpr int32_t kAmountSlotCount = 12;
    // The source, modifier and destination value of amount slot 0.
    static constexpr int32_t kFirstAmountSlot = 22;

    struct Row
    {
        int32_t source = 0;
        float sourceValue = 0;
        int32_t modifier = 0;
        float modifierValue = 0;
        int32_t destination = 0;
        float rangeLow = 0;
        float rangeHigh = 1.0f;
    };

    struct Curve
    {
        float range = 1.0f;
        float offset = 0.5f;
        int32_t function = 0;
    };

    // All rows 0 with range high 1.0, controllers 0, curves 1.0, 0.5, 0, no
    // envelopes.
    VsModulationPreset() = default;
    ~VsModulationPreset() override;
    VsModulationPreset(const VsModulationPreset&) = delete;
    VsModulationPreset& operator=(const VsModulationPreset&) = delete;

    // A new default object; the element name is not used.
    static CPresetObject* create(const char* elementName);

    const char* getTypeName() const override { return "VsModulationPreset"; }
    // "Entry" at child index 0..11, "Controller", "ControllerROF", "ROF":
    // true; "XFade": the envelope's answer (the envelope made when missing);
    // anything else false.
    bool restore(IPresetRestoreCallback* reader) override;
    bool store(IPresetStoreCallback* writer) override;

    // Copies the active rows in row order into rows (room for count) and
    // answers how many were copied.
    int32_t copyActiveRows(Row* rows, int32_t count) const;
    // Clears the count flags, then marks the amount slot named by the
    // source, modifier and destination of every active row; answers the
    // number of marked slots.
    int32_t collectAmountSlots(bool* slots, int32_t count) const;

    Row rows[kRowCount];
    int32_t controllers[kControllerCount] = {};
    Curve controllerCurves[kControllerCount];
    Curve curves[kCurveCount];
    XFadeEnvelope* envelopes[kEnvelopeCount] = {};

private:
    static bool readCurve(IPresetRestoreCallback* reader, Curve* curves, int32_t count);
};

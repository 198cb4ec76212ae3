#pragma once
// The piano's ten preset categories as its instrument registers them, for
// the preset-file target and the seeds written for it.

#include "engine/controllers/vsmidicontrollerpreset.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vsuserparamset.h"
#include "effects/base/vseffectpreset.h"
#include "product/piano/vlambiencepreset.h"
#include "product/piano/vlvelocitycurve.h"
#include "product/presets/presettable.h"
#include "product/presets/vsmegatriggpreset.h"
#include "product/presets/vsmodulationpreset.h"

namespace fuzzpresets
{

constexpr int32_t kEffectsRow = 4;
constexpr int32_t kCategoryCount = 10;

template<class T>
CPresetObject* makePreset(const char*)
{
    return new T;
}

inline CPresetObject* makeEffectPreset(const char*)
{
    return VsEffectPreset::create();
}

inline CPresetObject* makeControllerPreset(const char*)
{
    return VsMidiControllerPreset::create();
}

inline void registerPianoCategories(PresetTable& table)
{
    table.setRootName("Orvelune_Presets");
    table.setCategory(0, "Envelopes", &makePreset<MultiPointEnvelope>);
    table.setCategory(1, "Modulation", &VsModulationPreset::create);
    table.setCategory(2, "StepEnvelopes", &makePreset<StepEnvelope>);
    table.setCategory(3, "Megatrigg", &VsMegatriggPreset::create);
    table.setCategory(kEffectsRow, "Effects", &makeEffectPreset);
    table.setCategory(5, "MidiController", &makeControllerPreset);
    table.setCategory(6, "QuickControls", &makePreset<VsUserParamSet>);
    table.setCategory(7, "QuickControlCurves", &makePreset<VsParamCurve>);
    table.setCategory(8, "VelocityCurves", &makePreset<VlVelocityCurve>);
    table.setCategory(9, "AmbiencePresets", &makePreset<VlAmbiencePreset>);
}

}  // namespace fuzzpresets

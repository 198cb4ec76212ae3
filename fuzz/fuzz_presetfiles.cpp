// fuzz-links: orv_instrument
// The preset XML files as the piano reads them: any bytes as its presets
// file, read into a table of the piano's ten categories (as the piano
// registers them), and every object
// read then used the way the instrument uses it: envelopes and step
// envelopes played at an odd tempo, effect presets applied to their effect,
// which then runs, curves turned into tables, every object written again.
// Whatever the file holds, nothing on the sound path may see a number that
// is not finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectpreset.h"
#include "effects/base/vseffectregistry.h"
#include "effects/fx/fxfactory.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/modulation/stepenvelope.h"
#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/presets/ipresetstorecallback.h"
#include "engine/programs/vsparamcurve.h"
#include "fuzz/fuzzinput.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vellor.h"
#include "product/piano/vlambiencepreset.h"
#include "product/piano/vlvelocitycurve.h"
#include "product/presets/presetfiles.h"
#include "product/presets/presettable.h"

namespace
{

class FuzzDiscardingStore : public IPresetStoreCallback
{
public:
    void writeElement(const char*, int32_t, const char* const*, const char* const*) override {}
};

void requireFinite(const float* values, int32_t count, float limit)
{
    for (int32_t i = 0; i < count; ++i)
        if (!(std::fabs(values[i]) <= limit))
            std::abort();
}

void playEnvelope(const MultiPointEnvelope& envelope)
{
    MPEProcessor processor(44100);
    processor.setEnvelope(&envelope);
    processor.tempo = 97;
    processor.trigger(0);
    // Three quarters of a second, a looping envelope a few dozen times
    // round its loop, then the release.
    float block[512];
    for (int32_t n = 0; n < 80; ++n)
    {
        if (n == 64)
            processor.release(false);
        processor.renderBlock(block, 512);
        requireFinite(block, 512, 1.0f);
    }
}

void playSteps(const StepEnvelope& steps)
{
    StepEnvelopeProcessor processor(&steps, 44100, 97);
    float block[256];
    for (int32_t n = 0; n < 8; ++n)
    {
        processor.renderBlock(block, 256);
        requireFinite(block, 256, 1.0f);
    }
}

void applyEffect(const VsEffectPreset& preset)
{
    CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(VsEffectRegistry::instance().createEffectByName(preset.name));
    if (!effect || !effect->applyPreset(preset))
        return;
    effect->setSampleRate(44100.0f, 256);
    std::vector<float> left(256), right(256);
    for (int32_t n = 0; n < 8; ++n)
    {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = float((i * 37 + size_t(n)) % 64) / 64.0f - 0.5f;
        float* io[2] = {left.data(), right.data()};
        effect->process(io, 256, 97.0, double(n));
        requireFinite(left.data(), 256, 1e30f);
        requireFinite(right.data(), 256, 1e30f);
    }
}

void useObject(CPresetObject* object)
{
    if (auto* envelope = dynamic_cast<MultiPointEnvelope*>(object))
        playEnvelope(*envelope);
    else if (auto* steps = dynamic_cast<StepEnvelope*>(object))
        playSteps(*steps);
    else if (auto* effect = dynamic_cast<VsEffectPreset*>(object))
        applyEffect(*effect);
    else if (auto* curve = dynamic_cast<VlVelocityCurve*>(object))
    {
        uint8_t table[VlVelocityCurve::kTableSize];
        curve->fillVelocityTable(table);
    }
    else if (auto* paramCurve = dynamic_cast<VsParamCurve*>(object))
    {
        uint16_t table[XFadeEnvelope::kTableSize];
        paramCurve->fillLevelTable(table);
    }
    else if (auto* ambience = dynamic_cast<VlAmbiencePreset*>(object))
        requireFinite(ambience->values, VlAmbiencePreset::kValueCount, 1e30f);
    FuzzDiscardingStore store;
    object->store(&store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = []
    {
        registerFXEffectTypes();
        return true;
    }();
    (void)registered;
    const std::string& folder = fuzzinput::scratchFolder();
    if (folder.empty())
        return 0;
    const std::string file = folder + "/Orvelune Presets.xml";
    if (!fuzzinput::writeFile(file, data, size))
        return 0;
    PresetTable table;
    Vellor::addPresetCategories(table);
    readPresetFile(table, VstPath(file.c_str()));
    for (int32_t row = 0; row < PresetTable::kRowCount; ++row)
        for (int32_t i = 0; i < table.getPresetCount(row) && i < 64; ++i)
            if (PresetEntry* entry = table.getPreset(row, i))
                if (CPresetObject* object = entry->getObject())
                    useObject(object);
    return 0;
}

#include "engine/zones/vstsampleparameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <climits>

#include "plugin/memory/countedallocators.h"
#include "engine/zones/zoneparameternames.h"
#include "plugin/util/notenames.h"
#include "plugin/util/numericroutines.h"

namespace
{

bool namesModValue(uint8_t source)
{
    return source >= VstSampleParameters::kSourceFirstModValue && source <= VstSampleParameters::kSourceLastModValue;
}

// Feature flag a source or amount source asks for.
uint32_t sourceFeature(uint8_t source)
{
    switch (source)
    {
        case VstSampleParameters::kSourceLfo1:
            return VstSampleParameters::kFeatureLfo1;
        case VstSampleParameters::kSourceLfo2:
            return VstSampleParameters::kFeatureLfo2;
        case VstSampleParameters::kSourceNoise:
            return VstSampleParameters::kFeatureNoise;
        case VstSampleParameters::kSourceStepEnvelope:
            return VstSampleParameters::kFeatureStepEnvelope;
        default:
            return 0;
    }
}

uint32_t destinationFeature(uint8_t destination)
{
    switch (destination)
    {
        case VstSampleParameters::kDestinationPitch:
            return VstSampleParameters::kFeaturePitch;
        case VstSampleParameters::kDestinationEnvelopeAttack:
            return VstSampleParameters::kFeatureEnvelopeAttack;
        case VstSampleParameters::kDestinationEnvelopeRelease:
            return VstSampleParameters::kFeatureEnvelopeRelease;
        case VstSampleParameters::kDestinationSampleStart:
            return VstSampleParameters::kFeatureSampleStart;
        default:
            return 0;
    }
}

struct ShaperCurves
{
    float a[VstSampleParameters::kShaperCurveSize];
    float b[VstSampleParameters::kShaperCurveSize];

    ShaperCurves()
    {
        const int32_t n = VstSampleParameters::kShaperCurveSize;
        for (int32_t i = 0; i < n; ++i)
        {
            const double x = double(n - i) / n;
            const double bend = x < 0.001 ? 0.0 : std::pow(10.0, std::log(x) + 1.0) * x * 0.1;
            a[i] = float(1.0 - bend);
            b[i] = float(0.5 * (1.0 - bend + double(i) / n));
        }
    }
};

const ShaperCurves& shaperCurves()
{
    static const ShaperCurves curves;
    return curves;
}

}  // namespace

const float* VstSampleParameters::shaperCurveA()
{
    return shaperCurves().a;
}

const float* VstSampleParameters::shaperCurveB()
{
    return shaperCurves().b;
}

VstSampleParameters::VstSampleParameters()
{
    for (int32_t k = 0; k < kModValueCount; ++k)
    {
        modValue[k] = 0.5f;
        modValueLow[k] = 0;
        modValueHigh[k] = 1.0f;
    }
    modValue[0] = 7.0f / 12.0f;  // two semitones on a pitch row
    rows[0] = {4, 22, 0};        // pitch wheel scaled by Mod Value 1
    rows[1] = {5, 1, 0};         // mod wheel scaled by LFO 1
    // Slots 5, 7, 9 and 11 are the second curves of note, velocity, pitch
    // wheel and mod wheel and start on the positive log function.
    for (int32_t slot : {5, 7, 9, 11})
        modifiers[slot].function = 1;
    modifiers[10].range = 0.05f;
    rebuildActiveRows();
    updateFeatureFlags();
}

VstSampleParameters::~VstSampleParameters()
{
    if (shaperTable != nullptr)
        countedDeleteArray(shaperTable);
}

void VstSampleParameters::setFatness(float drive)
{
    if (drive > kShaperThreshold)
    {
        if (shaperTable == nullptr)
        {
            shaperTable = countedNewArray(kShaperTableSize);
            if (shaperTable == nullptr)
            {
                countedDeleteArray(nullptr);  // the failed request was counted
                return;
            }
        }
        const ShaperCurves& curves = shaperCurves();
        const int32_t half = kShaperCurveSize;
        const float k = (1.0f - drive) / float(half);
        for (int32_t i = 0; i < half; ++i)
        {
            shaperTable[half + i] = drive * curves.b[i] + float(i) * k;
            shaperTable[half - 1 - i] = -(drive * curves.a[i] + float(i) * k);
        }
    }
    fatness = drive;
    updateFeatureFlags();
}

void VstSampleParameters::setSendLevel(int32_t k, float level)
{
    if (k >= 0 && k < kSendCount)
        sendLevel[k] = level;
    updateFeatureFlags();
}

void VstSampleParameters::setRowSource(uint32_t row, uint32_t id)
{
    if (row >= kRowCount || id > kMaxSource)
        return;
    rows[row].source = static_cast<uint8_t>(id);
    afterRowChange();
}

void VstSampleParameters::setRowAmountSource(uint32_t row, uint32_t id)
{
    if (row >= kRowCount || id > kMaxSource)
        return;
    rows[row].amountSource = static_cast<uint8_t>(id);
    afterRowChange();
}

void VstSampleParameters::setRowDestination(uint32_t row, uint32_t id)
{
    if (row >= kRowCount || id > kMaxDestination)
        return;
    rows[row].destination = static_cast<uint8_t>(id);
    afterRowChange();
}

void VstSampleParameters::setRow(uint32_t row, uint32_t source, float sourceValue, uint32_t amountSource,
                                 float amountValue, uint32_t destination)
{
    setRowSource(row, source);
    if (row < kRowCount && rows[row].source == source && namesModValue(rows[row].source))
        modValue[rows[row].source - kSourceFirstModValue] = sourceValue;
    setRowAmountSource(row, amountSource);
    if (row < kRowCount && rows[row].amountSource == amountSource && namesModValue(rows[row].amountSource))
        modValue[rows[row].amountSource - kSourceFirstModValue] = amountValue;
    setRowDestination(row, destination);
}

void VstSampleParameters::afterRowChange()
{
    rebuildActiveRows();
    updateFeatureFlags();
}

void VstSampleParameters::rebuildActiveRows()
{
    activeRowCount = 0;
    usedModValueCount = 0;
    for (const MatrixRow& row : rows)
    {
        if (row.source == 0 || row.amountSource == 0 || row.destination == 0)
            continue;
        activeSources[activeRowCount] = row.source;
        activeAmountSources[activeRowCount] = row.amountSource;
        activeDestinations[activeRowCount] = row.destination;
        ++activeRowCount;
        if (namesModValue(row.source))
            usedModValues[usedModValueCount++] = static_cast<uint8_t>(row.source - kSourceFirstModValue);
        if (namesModValue(row.amountSource))
            usedModValues[usedModValueCount++] = static_cast<uint8_t>(row.amountSource - kSourceFirstModValue);
    }
}

void VstSampleParameters::updateFeatureFlags()
{
    filterEnvelopeNeeded = false;
    amplifierEnvelopeActive = (zoneFlags & kEnv2Bypass) == 0;
    uint32_t flags = 0;
    // A row counts once it has a destination, active or not.
    for (const MatrixRow& row : rows)
    {
        if (row.destination == 0)
            continue;
        flags |= destinationFeature(row.destination);
        if (row.source == kSourceFilterEnvelope || row.amountSource == kSourceFilterEnvelope)
            filterEnvelopeNeeded = true;
        flags |= sourceFeature(row.source) | sourceFeature(row.amountSource);
    }
    if (glide >= kGlideThreshold)
        flags |= kFeatureGlide | kFeaturePitch;
    if (fatness > kShaperThreshold)
        flags |= kFeatureShaper;
    const bool filterBypassed = (zoneFlags & kFilterBypass) != 0;
    if (zoneFlags & kEnv1Bypass)
        filterEnvelopeNeeded = false;
    else if (!filterEnvelopeNeeded && !filterBypassed)
        filterEnvelopeNeeded = filterEnvelopeAmount < 0.495f || filterEnvelopeAmount > 0.505f;
    filterActive = !filterBypassed;
    if (filterActive)
        flags |= kFeatureFilter;
    for (float level : sendLevel)
    {
        if (level > 0)
            flags |= kFeatureSends;
    }
    featureFlags = flags;
    if (lfoBypass())
        featureFlags &= ~uint32_t(kFeatureLfo1 | kFeatureLfo2);
    updateKernelRow();
}

void VstSampleParameters::setLfoBypass(bool on)
{
    if (on)
    {
        flags2 |= kLfoBypass;
        featureFlags &= ~uint32_t(kFeatureLfo1 | kFeatureLfo2);
        return;
    }
    flags2 &= ~kLfoBypass;
    updateFeatureFlags();
}

XFadeEnvelope* VstSampleParameters::getModifierCurve(uint32_t slot, bool create)
{
    if (slot >= uint32_t(kModifierSlotCount))
        return nullptr;
    if (!modifierCurves[slot] && create)
        modifierCurves[slot].reset(new (std::nothrow) XFadeEnvelope(4));
    return modifierCurves[slot].get();
}

bool VstSampleParameters::enableModifierCurveTable(uint32_t slot, bool on)
{
    if (slot >= uint32_t(kModifierSlotCount) || !modifierCurves[slot])
        return false;
    if (!on)
    {
        modifierTables[slot].reset();
        return true;
    }
    if (!modifierTables[slot])
    {
        modifierTables[slot].reset(new (std::nothrow) uint16_t[XFadeEnvelope::kTableSize]());
        if (!modifierTables[slot])
            return false;
    }
    modifierCurves[slot]->fillLevelTable(modifierTables[slot].get());
    return true;
}

bool VstSampleParameters::hasModifierCurveTable(uint32_t slot) const
{
    return slot < uint32_t(kModifierSlotCount) && modifierTables[slot] != nullptr;
}

const uint16_t* VstSampleParameters::getModifierCurveTable(uint32_t slot) const
{
    return slot < uint32_t(kModifierSlotCount) ? modifierTables[slot].get() : nullptr;
}

void VstSampleParameters::collectKeySwitchKeys(uint8_t table[128]) const
{
    collectConditionKeys(kConditionKeySwitch, table);
}

void VstSampleParameters::collectKeyboardRangeKeys(uint8_t table[128]) const
{
    collectConditionKeys(kConditionKeyboardRange, table);
}

void VstSampleParameters::collectConditionKeys(uint8_t source, uint8_t table[128]) const
{
    if (table == nullptr)
        return;
    for (int32_t k = 0; k < kConditionCount; ++k)
    {
        if (conditionSource[k] != source)
            continue;
        bool selected = false;
        for (uint8_t code : playIf)
            selected = selected || code == kPlayIfCondition1 + k;
        if (!selected)
            return;  // only the first condition with that source is looked at
        // Bounds kept on the keyboard whatever a reader stored.
        const int32_t low = std::max(0, normalizedToRange(conditionLow[k], 0, 127));
        const int32_t high = std::min(127, normalizedToRange(conditionHigh[k], 0, 127));
        for (int32_t key = low; key <= high; ++key)
            table[key] = 1;
        return;
    }
}

// Parameter ids.

namespace
{

constexpr size_t kTextSize = 24;
constexpr float kSilence = 1e-7f;
const char kMinusInfinity[] = "-\xB0"
                              "dB";

float flagValue(bool on)
{
    return on ? 1.0f : 0.0f;
}

bool isEnvelopeTimeId(uint32_t id)
{
    return (id >= 138 && id < 170 && (id - 138) % 16 < 8) || id == 240 || id == 242;
}

bool isEnvelopeLevelId(uint32_t id)
{
    return (id >= 138 && id < 170 && (id - 138) % 16 >= 8) || id == 239 || id == 241;
}

void decibelText(double linear, char* out)
{
    std::snprintf(out, kTextSize, "%1.1fdB", 20.0 * std::log10(linear));
}

// A whole number of the typed text; false when none stands at its start.
bool readInt(const char* text, int32_t* value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    *value = static_cast<int32_t>(std::clamp<long>(parsed, INT32_MIN, INT32_MAX));
    return true;
}

// A finite number of the typed text.
bool readNumber(const char* text, double* value)
{
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

// normalizedToRange for any stored float: NaN and negative values select
// the low end.
int32_t inRange(float x, int32_t min, int32_t max)
{
    return normalizedToRange(x > 0.0f ? x : 0.0f, min, max);
}

float clamp01(double x)
{
    return static_cast<float>(std::clamp(x, 0.0, 1.0));
}

}  // namespace

double VstSampleParameters::toEnvelopeValue(uint32_t id, double x)
{
    if (isEnvelopeTimeId(id))
        return 0.1 * std::pow(10.0, std::log2(16.0 * x) - 3.0);
    if (isEnvelopeLevelId(id))
        return x * x * x;
    return x;
}

double VstSampleParameters::fromEnvelopeValue(uint32_t id, double v)
{
    if (isEnvelopeTimeId(id))
        return v > 0 ? std::pow(2.0, std::log10(10.0 * v) + 3.0) / 16.0 : v;
    if (isEnvelopeLevelId(id))
        return std::cbrt(v);
    return v;
}

void VstSampleParameters::updateDerivedGain()
{
    derivedGain = gain * amplifierAmount;
    if (outputBoost > 0)
        derivedGain *= 64.0 * outputBoost + 1.0;
}

const float* VstSampleParameters::directFloat(uint32_t id) const
{
    return const_cast<VstSampleParameters*>(this)->directFloat(id);
}

float* VstSampleParameters::directFloat(uint32_t id)
{
    switch (id)
    {
        case 2:
            return &amplifierAmount;
        case 3:
            return &velocityAmount;
        case 4:
            return &spread;
        case 7:
            return &cutoff;
        case 8:
            return &resonance;
        case 9:
            return &filterEnvelopeAmount;
        case 10:
            return &filterVelocity;
        case 14:
            return &fatness;
        case 17:
            return &tuneFine;
        case 18:
            return &glide;
        case 24:
            return &lfoFrequency[0];
        case 25:
            return &lfoDelay[0];
        case 28:
            return &lfoFrequency[1];
        case 29:
            return &lfoDelay[1];
        case 227:
            return &outputBoost;
        case 228:
            return &keyOffDecay;
        case 229:
            return &voicePriority;
        case 231:
            return &releaseAmount;
        default:
            break;
    }
    if (id >= 32 && id < 44)
        return &modValue[id - 32];
    if (id >= 44 && id < 56)
        return &modValueLow[id - 44];
    if (id >= 56 && id < 68)
        return &modValueHigh[id - 56];
    if (id >= 212 && id < 215)
        return &conditionLow[id - 212];
    if (id >= 215 && id < 218)
        return &conditionHigh[id - 215];
    return nullptr;
}

VstSampleParameters::EnvelopeSlot VstSampleParameters::envelopeSlot(uint32_t id) const
{
    MultiPointEnvelope* envelope = const_cast<MultiPointEnvelope*>(id < 154 ? &env1 : &env2);
    const int32_t i = int32_t((id - 138) % 16);
    return {envelope, i % 8, i >= 8};
}

uint32_t VstSampleParameters::macroTarget(uint32_t id) const
{
    const int32_t s1 = env1.sustainIndex;
    const int32_t s2 = env2.sustainIndex;
    int32_t point = 0;
    uint32_t base = 0;
    switch (id)
    {
        case 239:
            base = 162, point = s2;
            break;
        case 240:
            base = 154, point = playIf[0] == kPlayIfNoteOff ? s2 + 1 : s2;
            break;
        case 241:
            base = 146, point = s1;
            break;
        case 242:
            base = 138, point = s1;
            break;
        default:
            return 0;
    }
    // Only points 0..7 have ids; the point after a sustain point 7 has none.
    if (point < 0 || point > 7)
        return 0;
    return base + uint32_t(point);
}

const uint32_t* VstSampleParameters::flagWord(uint32_t id, uint32_t* bit) const
{
    return const_cast<VstSampleParameters*>(this)->flagWord(id, bit);
}

uint32_t* VstSampleParameters::flagWord(uint32_t id, uint32_t* bit)
{
    switch (id)
    {
        case 6:
            *bit = kAmplifierBypass;
            return &zoneFlags;
        case 13:
            *bit = kFilterBypass;
            return &zoneFlags;
        case 22:
            *bit = kNoTranspose;
            return &zoneFlags;
        case 23:
            *bit = kRawPlay;
            return &zoneFlags;
        case 72:
            *bit = kEnv1Bypass;
            return &zoneFlags;
        case 73:
            *bit = kEnv2Bypass;
            return &zoneFlags;
        case 233:
            *bit = kControllersInRelease;
            return &zoneFlags;
        case 234:
            *bit = kLfoBypass;
            return &flags2;
        default:
            return nullptr;
    }
}

VstSampleParameters::ModifierSlot* VstSampleParameters::modifierSlot(uint32_t id, uint32_t* field)
{
    if (id >= 170 && id < 194)
    {
        *field = (id - 170) % 3;
        return &modifiers[4 + (id - 170) / 3];
    }
    if (id >= 235 && id < 238)
    {
        *field = id - 235;
        return &modifiers[12];
    }
    if (id >= 243 && id < 255)
    {
        *field = (id - 243) % 3;
        return &modifiers[(id - 243) / 3];
    }
    return nullptr;
}

VstSampleParameters::IntField VstSampleParameters::intField(uint32_t id) const
{
    auto* self = const_cast<VstSampleParameters*>(this);
    auto wide = [](int32_t* field, int32_t min, int32_t max) { return IntField{field, nullptr, min, max}; };
    auto narrow = [](uint8_t* field, int32_t min, int32_t max) { return IntField{nullptr, field, min, max}; };
    switch (id)
    {
        case 11:
            return wide(&self->filterType, 0, 3);
        case 15:
            return wide(&self->octave, 0, 10);
        case 16:
            return wide(&self->tuneCoarse, -11, 11);
        case 19:
            return wide(&self->rootKey, 0, 127);
        case 20:
            return wide(&self->voiceGroup, 0, 15);
        case 27:
            return wide(&self->lfoWaveform[0], 0, 9);
        case 31:
            return wide(&self->lfoWaveform[1], 0, 9);
        case 74:
            return wide(&self->lowVelocity, 0, 127);
        case 75:
            return wide(&self->highVelocity, 0, 127);
        case 76:
            return wide(&self->lowKey, 0, 127);
        case 77:
            return wide(&self->highKey, 0, 127);
        case 211:
            return wide(&self->filterVendor, 0, 2);
        case 225:
            return narrow(&self->playIfBool[0], 0, 2);
        case 226:
            return narrow(&self->playIfBool[1], 0, 2);
        case 230:
            return narrow(&self->playIfBool[2], 0, 2);
        case 232:
            return wide(&self->releaseMode, 0, 5);
        case 255:
            return narrow(&self->triggerLogic, 0, 4);
        default:
            break;
    }
    if (id >= 68 && id < 72)
        return narrow(&self->controllerNumber[id - 68], 0, 127);
    if (id >= 78 && id < 90)
        return narrow(&self->rows[id - 78].source, 0, kMaxSource);
    if (id >= 90 && id < 102)
        return narrow(&self->rows[id - 90].amountSource, 0, kMaxSource);
    if (id >= 102 && id < 114)
        return narrow(&self->rows[id - 102].destination, 0, kMaxDestination);
    if (id >= 218 && id < 221)
        return narrow(&self->conditionSource[id - 218], 0, 123);
    if (id >= 221 && id < 225)
        return narrow(&self->playIf[id - 221], 0, 7);
    uint32_t field = 0;
    ModifierSlot* slot = self->modifierSlot(id, &field);
    if (slot != nullptr && field == 2)
        return narrow(&slot->function, 0, 9);
    return {nullptr, nullptr, 0, 0};
}

float VstSampleParameters::getParameter(uint32_t id) const
{
    if (id >= 239 && id < 243)
    {
        const uint32_t target = macroTarget(id);
        return target != 0 ? getParameter(target) : 0.0f;
    }
    if (id == 0)
        return float(gain / 2.0);
    if (id == 1)
        return float(pan);
    if (id == 5)
    {
        const int32_t outputs = getSamplerOutputCount();
        if (outputs > 0)
            return rangeToNormalized(outputIndex + 10, 0, outputs + 9);
        return rangeToNormalized(outputIndex, 0, 3);
    }
    if (id == 12)
        return flagValue(filterSlope != 0);
    if (id == 26 || id == 30)
        return flagValue(lfoSync[id == 26 ? 0 : 1] != 0);
    if (id == 21)
    {
        int32_t count = 0;
        return getGroupVoiceCount(&count) ? rangeToNormalized(count, 1, 128) : 0.0f;
    }
    if (id == 256)
        return flagValue((muteWord & 1) != 0);
    if (id >= 114 && id < 138)
    {
        const MatrixRow& row = rows[(id - 114) % 12];
        const uint8_t source = id < 126 ? row.source : row.amountSource;
        return namesModValue(source) ? modValue[source - kSourceFirstModValue] : 0.0f;
    }
    if (id >= 138 && id < 170)
    {
        const EnvelopeSlot slot = envelopeSlot(id);
        const EnvelopePoint& point = slot.envelope->points[slot.point];
        return float(fromEnvelopeValue(id, slot.level ? point.level : point.duration));
    }
    if (id >= 194 && id < 210)
        return float((id < 202 ? env1 : env2).points[(id - 194) % 8].bend);
    uint32_t bit = 0;
    if (const uint32_t* word = flagWord(id, &bit))
        return flagValue((*word & bit) != 0);
    if (const float* value = directFloat(id))
        return *value;
    uint32_t field = 0;
    if (const ModifierSlot* slot = const_cast<VstSampleParameters*>(this)->modifierSlot(id, &field))
    {
        if (field == 0)
            return slot->offset;
        if (field == 1)
            return slot->range;
    }
    const IntField number = intField(id);
    if (number.wide != nullptr || number.narrow != nullptr)
        return rangeToNormalized(number.get(), number.min, number.max);
    return 0.0f;
}

void VstSampleParameters::setParameter(uint32_t id, float x)
{
    if (std::isnan(x))
        return;
    if (id >= 239 && id < 243)
    {
        const uint32_t target = macroTarget(id);
        if (target != 0)
            setParameter(target, x);
        return;
    }
    switch (id)
    {
        case 0:
            gain = 2.0 * x;
            return updateDerivedGain();
        case 1:
            pan = x;
            return;
        case 2:
        case 227:
            *directFloat(id) = x;
            return updateDerivedGain();
        case 5:
            if (getSamplerOutputCount() > 0)
                outputIndex = inRange(x, 0, getSamplerOutputCount() + 9) - 10;
            else
                outputIndex = 0;
            return;
        case 9:
        {
            const auto inBand = [](float v) { return v >= 0.495f && v <= 0.505f; };
            const bool crosses = inBand(filterEnvelopeAmount) != inBand(x);
            filterEnvelopeAmount = x;
            if (crosses)
                updateFeatureFlags();
            return;
        }
        case 12:
            filterSlope = x;
            return updateFeatureFlags();
        case 14:
            return setFatness(x);
        case 18:
            glide = x < kSilence ? 0.0f : x;
            return updateFeatureFlags();
        case 21:
            return setGroupVoiceCount(inRange(x, 1, 128));
        case 26:
        case 30:
            lfoSync[id == 26 ? 0 : 1] = x;
            return;
        case 74:
            lowVelocity = std::min(inRange(x, 0, 127), highVelocity);
            return;
        case 75:
            highVelocity = std::max(inRange(x, 0, 127), lowVelocity);
            return;
        case 211:
            filterVendor = inRange(x, 0, 2);
            return updateFeatureFlags();
        case 234:
            return setLfoBypass(x >= 0.5f);
        case 256:
            muteWord = x > 0.5f ? (muteWord | 1u) : (muteWord & ~1u);
            return;
        default:
            break;
    }
    if (id >= 78 && id < 114)
    {
        const uint32_t row = (id - 78) % 12;
        if (id < 90)
            return setRowSource(row, uint32_t(inRange(x, 0, kMaxSource)));
        if (id < 102)
            return setRowAmountSource(row, uint32_t(inRange(x, 0, kMaxSource)));
        return setRowDestination(row, uint32_t(inRange(x, 0, kMaxDestination)));
    }
    if (id >= 114 && id < 138)
    {
        const MatrixRow& row = rows[(id - 114) % 12];
        const uint8_t source = id < 126 ? row.source : row.amountSource;
        if (namesModValue(source))
            modValue[source - kSourceFirstModValue] = x;
        return;
    }
    if (id >= 138 && id < 170)
    {
        const EnvelopeSlot slot = envelopeSlot(id);
        EnvelopePoint& point = slot.envelope->points[slot.point];
        (slot.level ? point.level : point.duration) = toEnvelopeValue(id, x);
        return slot.envelope->normalize();
    }
    if (id >= 194 && id < 210)
        return (id < 202 ? env1 : env2).setBend(int32_t((id - 194) % 8), x);
    if (id >= 212 && id < 215)
    {
        conditionLow[id - 212] = std::min(x, conditionHigh[id - 212]);
        return;
    }
    if (id >= 215 && id < 218)
    {
        conditionHigh[id - 215] = std::max(x, conditionLow[id - 215]);
        return;
    }
    uint32_t bit = 0;
    if (uint32_t* word = flagWord(id, &bit))
    {
        *word = x >= 0.5f ? (*word | bit) : (*word & ~bit);
        // No Transpose and controllers-in-release do not change the voice.
        if (id != 22 && id != 233)
            updateFeatureFlags();
        return;
    }
    if (float* value = directFloat(id))
    {
        *value = x;
        return;
    }
    uint32_t field = 0;
    if (ModifierSlot* slot = modifierSlot(id, &field); slot != nullptr && field < 2)
    {
        (field == 0 ? slot->offset : slot->range) = x;
        return;
    }
    const IntField number = intField(id);
    const int32_t value = inRange(x, number.min, number.max);
    if (number.wide != nullptr)
        *number.wide = value;
    else if (number.narrow != nullptr)
        *number.narrow = uint8_t(value);
}

void VstSampleParameters::modValueText(uint32_t id, char* out) const
{
    const MatrixRow& row = rows[(id - 114) % 12];
    const float v = getParameter(id);
    if (id >= 126 && row.destination == kDestinationPitch)
    {
        std::snprintf(out, kTextSize, "%2.1f", (v - 0.5) * 24.0);
        return;
    }
    const double shown = id < 126 ? inRange(v, 0, 10000) / 100.0 : inRange(v, -10000, 10000) / 100.0;
    if (std::fabs(shown - std::trunc(shown)) < 0.05)
        std::snprintf(out, kTextSize, "%d", int32_t(std::round(shown)));
    else
        std::snprintf(out, kTextSize, "%.1f", shown);
}

void VstSampleParameters::getParameterName(uint32_t id, char* out) const
{
    zoneParameterName(id, out);
}

void VstSampleParameters::getParameterLabel(uint32_t id, char* out) const
{
    zoneParameterLabel(id, out);
}

void VstSampleParameters::getParameterText(uint32_t id, char* out) const
{
    if (out == nullptr)
        return;
    out[0] = 0;
    if (id >= kParameterCount || id == 210 || id == 238)
        return;
    const float x = getParameter(id);
    auto print = [out](const char* format, auto value) { std::snprintf(out, kTextSize, format, value); };
    auto onOff = [&](bool on) { print("%s", on ? "ON" : "OFF"); };
    switch (id)
    {
        case 0:
            return gain < kSilence ? print("%s", kMinusInfinity) : decibelText(gain, out);
        case 1:
            if (pan >= 0.48 && pan <= 0.52)
                return print("%s", "<C>");
            if (pan < 0.48)
                return print("L %2d", int32_t((0.5 - pan) * 128.0 + 0.5));
            return print("R %2d", int32_t((pan - 0.5) * 128.0 + 0.5));
        case 2:
        case 3:
        case 4:
        case 10:
            return print("%d%%", inRange(x, 0, 100));
        case 9:
            return print("%d%%", inRange(x, -100, 100));
        case 5:
            return print("%d", outputIndex);
        case 7:
        case 8:
        case 14:
        case 231:
            return print("%d", inRange(x, 0, 100));
        case 11:
            return print("%d", filterType + 1);
        case 12:
            return print("%s", filterSlope != 0 ? "24 dB" : "12 dB");
        case 15:
            return print("%d", octave - 5);
        case 16:
            return print("%d", tuneCoarse);
        case 17:
            return print("%d", inRange(x, -100, 100));
        case 18:
            return print("%2.2fs", 3.0 * x);
        case 19:
            return formatNoteName(rootKey, out);
        case 20:
            return print("%d", voiceGroup + 1);
        case 21:
        {
            int32_t count = 0;
            return print("%d", getGroupVoiceCount(&count) ? count : 0);
        }
        case 24:
        case 28:
        {
            const int32_t lfo = id == 24 ? 0 : 1;
            if (lfoSync[lfo] != 0)
                return print("%s", lfoSyncNoteName(std::clamp(int32_t(14.0f * std::clamp(x, 0.0f, 1.0f)), 0, 13)));
            return print("%2.2fHz", (lfo == 0 ? 30.0 : 10.0) * x);
        }
        case 25:
        case 29:
            return print("%2.2fs", 6.0 * x - 3.0);
        case 27:
        case 31:
            return print("%s", lfoWaveformName(lfoWaveform[id == 27 ? 0 : 1]));
        case 76:
        case 77:
            return formatNoteName(id == 76 ? lowKey : highKey, out);
        case 227:
            if (x < kSilence)
                return print("%s", kMinusInfinity);
            return decibelText(64.0 * x + 1.0, out);
        case 228:
            return print("%2.2fs", 10.0 * x);
        case 229:
            return print("%d", inRange(x, 0, 1000));
        case 225:
        case 226:
        case 230:
            return print("%s", triggerBoolName(intField(id).get()));
        case 239:
        case 241:
        {
            const uint32_t target = macroTarget(id);
            if (x < kSilence || target == 0)
                return print("%s", kMinusInfinity);
            return print("%.1fdB", 20.0 * std::log10(toEnvelopeValue(target, x)));
        }
        case 240:
        case 242:
            return print("%.2fs", 10.0 * toEnvelopeValue(id, x));
        case 256:
            return print("%s", (muteWord & 1) != 0 ? "Muted" : "Unmuted");
        default:
            break;
    }
    if (id >= 32 && id < 44)
        return print("%.1f", 200.0 * x - 100.0);
    if (id >= 44 && id < 68)
        return print("%d", inRange(x, 0, 100));
    if (id >= 78 && id < 114)
        return print("%d", intField(id).get() + 1);
    if (id >= 114 && id < 138)
        return modValueText(id, out);
    if (id >= 138 && id < 170)
    {
        if (envelopeSlot(id).level)
            return print("%1.3f", toEnvelopeValue(id, x));
        return print("%2.2fs", 10.0 * toEnvelopeValue(id, x));
    }
    if (id >= 194 && id < 210)
        return print("%1.2f", x);
    if (id >= 212 && id < 218)
        return print("%d", inRange(x, 0, 127));
    uint32_t bit = 0;
    if (flagWord(id, &bit) != nullptr)
        return onOff(x >= 0.5f);
    uint32_t field = 0;
    if (const ModifierSlot* slot = const_cast<VstSampleParameters*>(this)->modifierSlot(id, &field))
    {
        if (field == 0)
            return print("%d", inRange(slot->offset, -100, 100));
        if (field == 1)
            return print("%d", inRange(slot->range, 0, 100));
        return print("%s", modifierFunctionName(slot->function));
    }
    const IntField number = intField(id);
    if (number.wide != nullptr || number.narrow != nullptr)
        print("%d", number.get());
}

bool VstSampleParameters::parameterFromText(uint32_t id, const char* text, float* out) const
{
    const bool envelopeTime = isEnvelopeTimeId(id);
    const bool envelopeLevel = isEnvelopeLevelId(id);
    if (envelopeTime || envelopeLevel)
    {
        double value = 0;
        if (text == nullptr || out == nullptr || !readNumber(text, &value))
            return false;
        *out = envelopeLevel ? float(std::pow(10.0, value / 20.0 / 3.0)) : float(fromEnvelopeValue(id, value / 10.0));
        return true;
    }

    // Whole numbers typed over a range of the stored integer.
    int32_t low = 0, high = 0;
    bool whole = true;
    switch (id)
    {
        case 2:
        case 3:
        case 4:
        case 7:
        case 8:
        case 10:
        case 14:
        case 231:
            low = 0, high = 100;
            break;
        case 9:
        case 17:
            low = -100, high = 100;
            break;
        case 15:
            low = -5, high = 5;
            break;
        case 16:
            low = -11, high = 11;
            break;
        case 21:
            low = 1, high = 128;
            break;
        case 74:
        case 75:
            low = 0, high = 127;
            break;
        default:
            whole = id >= 44 && id < 68;
            low = 0, high = 100;
            break;
    }
    // Numbers in a unit, scaled to 0..1.
    double scale = 0, offset = 0;
    switch (id)
    {
        case 18:
            scale = 1.0 / 3.0;
            break;
        case 24:
            scale = 1.0 / 30.0;
            break;
        case 28:
            scale = 1.0 / 10.0;
            break;
        case 25:
        case 29:
            scale = 1.0 / 6.0, offset = 3.0;
            break;
        case 228:
            scale = 1.0 / 10.0;
            break;
        default:
            break;
    }
    const bool note = id == 19 || id == 76 || id == 77;
    const bool typed = whole || scale != 0 || note || id <= 1 || id == 20 || (id >= 32 && id < 44);
    if (!typed)
        return false;
    if (text == nullptr || out == nullptr)
        return true;

    int32_t n = 0;
    double value = 0;
    if (note)
    {
        const int32_t key = parseNoteNameStrict(text);
        if (key >= 0)
            *out = rangeToNormalized(key, 0, 127);
    }
    else if (id == 0)
    {
        if (readNumber(text, &value))
            *out = clamp01(std::pow(10.0, value * 0.05) / 2.0);
    }
    else if (id == 1)
    {
        if (readInt(text, &n))
        {
            if (n == 0)
                *out = 0.5f;
            else if (n < 0)
                *out = rangeToNormalized(n, -64, 0) / 2.0f;
            else
                *out = rangeToNormalized(n, 0, 64) / 2.0f + 0.5f;
        }
    }
    else if (id == 20)
    {
        // The shown group number 1..16.
        if (readInt(text, &n))
            *out = rangeToNormalized(std::clamp(n, 1, 16) - 1, 0, 15);
    }
    else if (id >= 32 && id < 44)
    {
        if (readNumber(text, &value))
            *out = float((value + 100.0) / 200.0);
    }
    else if (scale != 0)
    {
        if (readNumber(text, &value))
            *out = clamp01((value + offset) * scale);
    }
    else if (readInt(text, &n))
    {
        *out = rangeToNormalized(n, low, high);
    }
    return true;
}

#include "engine/zones/vstsampleparameters.h"

#include <algorithm>
#include <cmath>

#include "plugin/memory/countedallocators.h"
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

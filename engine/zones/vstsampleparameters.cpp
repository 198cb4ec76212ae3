/*
 * Holds the settings of a sample zone and lets them be read, written, shown and typed by parameter
 * id. An id selects a row of the zone parameter table: plain members are reached through the typed
 * field lookups, converted ones through computedValue and setComputed. Some changes need a refresh
 * of derived state, namely the gain product, the packed list of active modulation rows or the
 * feature flags, and the setters run it after storing. Text output and parsing go by the same
 * table rows. Code that writes a member directly must run the matching refresh itself.
 */
#include "engine/zones/vstsampleparameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <climits>

#include "plugin/memory/countedallocators.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/util/notenames.h"
#include "plugin/util/numericroutines.h"

namespace
{

// Both ends are included. Callers test this before subtracting kSourceFirstModValue, which is what
// keeps the resulting index inside modValue.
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
        // Other sources need no flag of their own; a row using one can still be active.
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
        // A destination without a flag adds nothing here, but it still makes its row count in
        // updateFeatureFlags and rebuildActiveRows.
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
            // x falls from 1 at i = 0 to 1/n at the last entry. Since log is the natural
            // logarithm, bend equals x to the power of about 3.3. Halfway, x = 0.5 gives bend
            // 0.101, so a is 0.899, and b, the mean of a and the straight line i/n, is 0.699. Both
            // curves start at exactly 0.
            const double x = double(n - i) / n;
            const double bend = x < 0.001 ? 0.0 : std::pow(10.0, std::log(x) + 1.0) * x * 0.1;
            a[i] = float(1.0 - bend);
            b[i] = float(0.5 * (1.0 - bend + double(i) / n));
        }
    }
};

const ShaperCurves& shaperCurves()
{
    // Built on the first call and then shared by all objects. The language makes this
    // initialisation happen once even if several threads arrive together.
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
    // All Mod Values start in the middle, which stands for no modulation when used as an amount:
    // (0.5 - 0.5) * 24 is 0 semitones. The first one is replaced just below, so that line has to
    // follow this loop.
    for (int32_t k = 0; k < kModValueCount; ++k)
    {
        modValue[k] = 0.5f;
        modValueLow[k] = 0;
        modValueHigh[k] = 1.0f;
    }
    modValue[0] = 7.0f / 12.0f;  // two semitones on a pitch row
    // Both preset rows have no destination yet, so they stay out of the active lists and the
    // feature flags until one is chosen.
    rows[0] = {4, 22, 0};        // pitch wheel scaled by Mod Value 1
    rows[1] = {5, 1, 0};         // mod wheel scaled by LFO 1
    // Slots 5, 7, 9 and 11 are the second curves of note, velocity, pitch
    // wheel and mod wheel and start on the positive log function.
    for (int32_t slot : {5, 7, 9, 11})
        modifiers[slot].function = 1;
    modifiers[10].range = 0.05f;
    // The lists and flags are derived from the members, so they are computed last, once the
    // defaults above are in place.
    rebuildActiveRows();
    updateFeatureFlags();
}

VstSampleParameters::~VstSampleParameters()
{
    // The null test matters for the counting: setFatness passes null on purpose to balance a
    // failed request, so a null passed here would count a release that had no request.
    if (shaperTable != nullptr)
        countedDeleteArray(shaperTable);
}

// Stores the drive and, above the threshold, rebuilds the shaper table for it. At or below the
// threshold the table keeps its old contents and stays allocated, but the shaper flag goes off
// because updateFeatureFlags tests the same threshold.
void VstSampleParameters::setFatness(float drive)
{
    if (drive > kShaperThreshold)
    {
        if (shaperTable == nullptr)
        {
            shaperTable = countedNewArray(kShaperTableSize);
            // On a failed allocation the method leaves before fatness changes, so the old drive
            // and flags stay in force and the shaper flag is not raised without a table.
            if (shaperTable == nullptr)
            {
                countedDeleteArray(nullptr);  // the failed request was counted
                return;
            }
        }
        const ShaperCurves& curves = shaperCurves();
        const int32_t half = kShaperCurveSize;
        // Each entry mixes a curve with a straight line: drive weighs the curve and 1 - drive the
        // line. The positive half uses curve b and the negative half curve a, mirrored around the
        // middle. With drive 0.5 and i = half / 2, the upper entry is 0.5 * 0.699 + 0.25 = 0.600
        // and the lower one -(0.5 * 0.899 + 0.25) = -0.699. The two middle entries are both zero.
        const float k = (1.0f - drive) / float(half);
        for (int32_t i = 0; i < half; ++i)
        {
            shaperTable[half + i] = drive * curves.b[i] + float(i) * k;
            shaperTable[half - 1 - i] = -(drive * curves.a[i] + float(i) * k);
        }
    }
    // Must be stored before the update, which reads fatness to decide on the shaper flag.
    fatness = drive;
    updateFeatureFlags();
}

void VstSampleParameters::setSendLevel(int32_t k, float level)
{
    // An index outside the sends is ignored; the flags are then recomputed from unchanged levels.
    if (k >= 0 && k < kSendCount)
        sendLevel[k] = level;
    updateFeatureFlags();
}

void VstSampleParameters::setRowSource(uint32_t row, uint32_t id)
{
    // The full 32-bit id is checked before it is narrowed to a byte, so a large id cannot wrap
    // round to a small valid one. A rejected call leaves the row and the derived lists as they
    // were.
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

// Sets a whole row together with the Mod Values it names. Mod Values are shared, so other rows
// naming the same one change too. If source and amountSource name the same Mod Value, amountValue
// wins because it is written later.
void VstSampleParameters::setRow(uint32_t row, uint32_t source, float sourceValue, uint32_t amountSource,
                                 float amountValue, uint32_t destination)
{
    setRowSource(row, source);
    // The setter reports no failure, so comparing the stored id with the requested one shows
    // whether it was accepted. The row test comes first to keep the array access in bounds.
    if (row < kRowCount && rows[row].source == source && namesModValue(rows[row].source))
        modValue[rows[row].source - kSourceFirstModValue] = sourceValue;
    setRowAmountSource(row, amountSource);
    if (row < kRowCount && rows[row].amountSource == amountSource && namesModValue(rows[row].amountSource))
        modValue[rows[row].amountSource - kSourceFirstModValue] = amountValue;
    setRowDestination(row, destination);
}

void VstSampleParameters::afterRowChange()
{
    // Call this after every change to a row: both the packed lists and the flags are derived from
    // the rows.
    rebuildActiveRows();
    updateFeatureFlags();
}

// Packs the complete rows to the front of three parallel arrays, keeping their order, so that
// entry i of each array belongs to the same row. A row missing its source, amount source or
// destination is left out.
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
        // A row can add two entries, and a Mod Value named more than once is listed more than
        // once. usedModValues therefore needs room for two entries per row, and its users must
        // accept duplicates.
        if (namesModValue(row.source))
            usedModValues[usedModValueCount++] = static_cast<uint8_t>(row.source - kSourceFirstModValue);
        if (namesModValue(row.amountSource))
            usedModValues[usedModValueCount++] = static_cast<uint8_t>(row.amountSource - kSourceFirstModValue);
    }
}

// Recomputes the flags from scratch out of the rows, glide, drive, bypass bits and send levels, so
// it can be called after any of them changes and in any number.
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
    // Glide raises the pitch flag as well, so pitch counts as modulated even when no row targets
    // it.
    if (glide >= kGlideThreshold)
        flags |= kFeatureGlide | kFeaturePitch;
    if (fatness > kShaperThreshold)
        flags |= kFeatureShaper;
    const bool filterBypassed = (zoneFlags & kFilterBypass) != 0;
    // The envelope bypass overrides everything. Otherwise a row using the filter envelope is
    // enough, even with the filter bypassed, while the filter's own amount counts only with the
    // filter on and outside 0.495..0.505. An amount of 0.5 needs no envelope, 0.6 does.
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
    // Masked after the rows were collected, so a bypass wins over any row that uses an LFO.
    if (lfoBypass())
        featureFlags &= ~uint32_t(kFeatureLfo1 | kFeatureLfo2);
    // Comes last so that it runs with the final flags in place.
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
    // Switching the bypass off needs the full update: whether the LFO flags return depends on the
    // rows, which have to be scanned again.
    flags2 &= ~kLfoBypass;
    updateFeatureFlags();
}

// The slot keeps ownership of the returned curve. Null means the slot is out of range, no curve
// exists and create was false, or the allocation failed.
XFadeEnvelope* VstSampleParameters::getModifierCurve(uint32_t slot, bool create)
{
    if (slot >= uint32_t(kModifierSlotCount))
        return nullptr;
    if (!modifierCurves[slot] && create)
        modifierCurves[slot].reset(new (std::nothrow) XFadeEnvelope(4));
    return modifierCurves[slot].get();
}

// Whether a table exists is the on/off state itself. The slot must already have a curve, even for
// switching off. Switching off frees the table, so pointers obtained from getModifierCurveTable
// end their life here.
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
    // The table is filled from the curve at this moment. After the curve is edited, call again
    // with on set to true: the existing buffer is reused and refilled.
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

// Sets entries to 1 and never clears one, so the caller prepares the table and can gather the keys
// of several zones in it. A condition adds keys only if some playIf entry selects it.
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
        // Both bounds are included. A low bound above the high one marks nothing, as the loop does
        // not start.
        for (int32_t key = low; key <= high; ++key)
            table[key] = 1;
        return;
    }
}

// Parameter ids: every id is read, written, shown and parsed as its row of
// the zone parameter table says.

namespace
{

using zoneparam::Field;

// Text methods write up to this many bytes, terminator included, so every buffer passed in as out
// must hold at least 24.
constexpr size_t kTextSize = 24;
// Values below this are shown as minus infinity instead of going through a logarithm, and a glide
// below it is stored as 0.
constexpr float kSilence = 1e-7f;
// The literal is split because a hex escape takes all hex digits that follow it; joined up, the d
// and B would become part of the escape.
const char kMinusInfinity[] = "-\xB0"
                              "dB";

float flagValue(bool on)
{
    return on ? 1.0f : 0.0f;
}

bool isEnvelopeTimeKind(zoneparam::Kind kind)
{
    return kind == zoneparam::Kind::kEnvelopeTime || kind == zoneparam::Kind::kSustainTime;
}

bool isEnvelopeLevelKind(zoneparam::Kind kind)
{
    return kind == zoneparam::Kind::kEnvelopeLevel || kind == zoneparam::Kind::kSustainLevel;
}

// Needs a value above zero, since the logarithm of 0 is minus infinity; callers test against
// kSilence or add 1 first. 1.0 gives 0.0dB and 0.5 gives -6.0dB.
void decibelText(double linear, char* out)
{
    std::snprintf(out, kTextSize, "%1.1fdB", 20.0 * std::log10(linear));
}

// A whole number of the typed text; false when none stands at its start.
bool readInt(const char* text, int32_t* value)
{
    // strtol stops at the first character that does not fit, so "12 st" reads as 12. The result is
    // clamped because long can be wider than 32 bits. On failure the caller's value stays
    // untouched.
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
    // strtod also accepts words such as "inf" and "nan" and returns infinity on overflow, so
    // finiteness is tested separately.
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

// Turns a 0..1 control position into the stored envelope value. Times change tenfold for each
// doubling: 1 gives 0.1 * 10^(4 - 3) = 1, 0.5 gives 0.1, and 0 gives 0 because log2 yields minus
// infinity. Levels are cubed, so 0.5 gives 0.125. Other ids pass through.
double VstSampleParameters::toEnvelopeValue(uint32_t id, double x)
{
    const zoneparam::Kind kind = zoneparam::row(id).kind;
    if (isEnvelopeTimeKind(kind))
        return 0.1 * std::pow(10.0, std::log2(16.0 * x) - 3.0);
    if (isEnvelopeLevelKind(kind))
        return x * x * x;
    return x;
}

// The inverse of toEnvelopeValue; change both together. A time of 0.1 gives 2^(0 + 3) / 16 = 0.5.
// Times of zero or less have no logarithm and are returned as they are.
double VstSampleParameters::fromEnvelopeValue(uint32_t id, double v)
{
    const zoneparam::Kind kind = zoneparam::row(id).kind;
    if (isEnvelopeTimeKind(kind))
        return v > 0 ? std::pow(2.0, std::log10(10.0 * v) + 3.0) / 16.0 : v;
    if (isEnvelopeLevelKind(kind))
        return std::cbrt(v);
    return v;
}

void VstSampleParameters::updateDerivedGain()
{
    // Run this after changing gain, amplifierAmount or outputBoost. The boost is a factor from 1
    // upwards: 0.5 multiplies by 33 and 1 by 65. getParameterText uses the same formula for the
    // boost in decibels.
    derivedGain = gain * amplifierAmount;
    if (outputBoost > 0)
        derivedGain *= 64.0 * outputBoost + 1.0;
}

// Maps a table field to the address of its member. Callers use the result without a null test, so
// a table row stored as float or switch must name a field handled here. The element is not checked
// either and must fit the array; single members ignore it.
float* VstSampleParameters::floatField(Field field, uint32_t element)
{
    switch (field)
    {
        case Field::kAmplifierAmount:
            return &amplifierAmount;
        case Field::kVelocityAmount:
            return &velocityAmount;
        case Field::kSpread:
            return &spread;
        case Field::kCutoff:
            return &cutoff;
        case Field::kResonance:
            return &resonance;
        case Field::kFilterVelocity:
            return &filterVelocity;
        case Field::kFilterSlope:
            return &filterSlope;
        case Field::kTuneFine:
            return &tuneFine;
        case Field::kLfoFrequency:
            return &lfoFrequency[element];
        case Field::kLfoDelay:
            return &lfoDelay[element];
        case Field::kLfoSync:
            return &lfoSync[element];
        case Field::kModValue:
            return &modValue[element];
        case Field::kModValueLow:
            return &modValueLow[element];
        case Field::kModValueHigh:
            return &modValueHigh[element];
        case Field::kConditionLow:
            return &conditionLow[element];
        case Field::kConditionHigh:
            return &conditionHigh[element];
        case Field::kOutputBoost:
            return &outputBoost;
        case Field::kKeyOffDecay:
            return &keyOffDecay;
        case Field::kVoicePriority:
            return &voicePriority;
        case Field::kReleaseAmount:
            return &releaseAmount;
        case Field::kModifierOffset:
            return &modifiers[element].offset;
        case Field::kModifierRange:
            return &modifiers[element].range;
        case Field::kFilterEnvelopeAmount:
            return &filterEnvelopeAmount;
        case Field::kShaperDrive:
            return &fatness;
        case Field::kGlideTime:
            return &glide;
        default:
            return nullptr;
    }
}

// The integer counterpart of floatField, with the same duty on the table: a new integer field
// needs a case here before a row may use it.
int32_t* VstSampleParameters::intField(Field field, uint32_t element)
{
    switch (field)
    {
        case Field::kFilterType:
            return &filterType;
        case Field::kOctave:
            return &octave;
        case Field::kTuneCoarse:
            return &tuneCoarse;
        case Field::kRootKey:
            return &rootKey;
        case Field::kVoiceGroup:
            return &voiceGroup;
        case Field::kLfoWaveform:
            return &lfoWaveform[element];
        case Field::kLowVelocity:
            return &lowVelocity;
        case Field::kHighVelocity:
            return &highVelocity;
        case Field::kLowKey:
            return &lowKey;
        case Field::kHighKey:
            return &highKey;
        case Field::kFilterVendor:
            return &filterVendor;
        case Field::kReleaseMode:
            return &releaseMode;
        default:
            return nullptr;
    }
}

// The same lookup for members kept as bytes. setParameter narrows to uint8_t when storing, so the
// range in the table row has to fit 0..255.
uint8_t* VstSampleParameters::byteField(Field field, uint32_t element)
{
    switch (field)
    {
        case Field::kControllerNumber:
            return &controllerNumber[element];
        case Field::kRowSource:
            return &rows[element].source;
        case Field::kRowAmountSource:
            return &rows[element].amountSource;
        case Field::kRowDestination:
            return &rows[element].destination;
        case Field::kConditionSource:
            return &conditionSource[element];
        case Field::kPlayIf:
            return &playIf[element];
        case Field::kPlayIfBool:
            return &playIfBool[element];
        case Field::kTriggerLogic:
            return &triggerLogic;
        case Field::kModifierFunction:
            return &modifiers[element].function;
        default:
            return nullptr;
    }
}

uint32_t* VstSampleParameters::flagField(Field field)
{
    return field == Field::kZoneFlags ? &zoneFlags : nullptr;
}

int32_t VstSampleParameters::storedInteger(const zoneparam::Storage& storage) const
{
    // The cast only lets a const method reuse the non-const lookups; nothing is written through
    // it. Bytes are widened, so callers handle both stores alike.
    auto* self = const_cast<VstSampleParameters*>(this);
    if (storage.store == zoneparam::Store::kByte)
        return *self->byteField(storage.field, storage.element);
    return *self->intField(storage.field, storage.element);
}

// Shared by the reading and the writing side, which is why it hands out a mutable envelope from a
// const method. An envelope number other than 1 selects env2.
VstSampleParameters::EnvelopeSlot VstSampleParameters::envelopeSlot(const zoneparam::Row& row) const
{
    MultiPointEnvelope* envelope = const_cast<MultiPointEnvelope*>(row.envelope == 1 ? &env1 : &env2);
    return {envelope, row.point, row.kind == zoneparam::Kind::kEnvelopeLevel};
}

// Finds the id of the envelope point that a sustain parameter currently stands for. The answer
// moves with sustainIndex and, for the amplifier, with playIf[0], so it is worked out on each
// access and must not be kept. With sustainIndex 3 and note-off play, the amplifier's time refers
// to point 4 but its level still to point 3.
uint32_t VstSampleParameters::sustainTarget(const zoneparam::Row& row) const
{
    const bool amplifier = row.envelope == 2;
    int32_t point = (amplifier ? env2 : env1).sustainIndex;
    // The amplifier's release set to play at note-off releases from the
    // point after the sustain point.
    if (amplifier && row.kind == zoneparam::Kind::kSustainTime && playIf[0] == kPlayIfNoteOff)
        ++point;
    // Only points 0..7 have ids; the point after a sustain point 7 has none.
    if (point < 0 || point >= int32_t(zoneparam::kEnvelopePoints))
        return zoneparam::kNoId;
    return zoneparam::envelopePointId(row.envelope, uint32_t(point), row.kind == zoneparam::Kind::kSustainLevel);
}

// The Mod Value a row's source (or amount source) names; null when it
// names none.
const float* VstSampleParameters::rowValue(const zoneparam::Storage& storage) const
{
    const MatrixRow& row = rows[storage.element];
    const uint8_t source = storage.field == Field::kRowSourceValue ? row.source : row.amountSource;
    return namesModValue(source) ? &modValue[source - kSourceFirstModValue] : nullptr;
}

// Reads the values that need more than a member lookup. Each case mirrors one in setComputed, so
// the two conversions have to change together.
float VstSampleParameters::computedValue(const zoneparam::Row& row) const
{
    const zoneparam::Storage& storage = row.storage;
    switch (storage.field)
    {
        case Field::kGain:
            return float(gain / 2.0);
        case Field::kPanPosition:
            return float(pan);
        case Field::kOutputBus:
        {
            // The stored index starts at -10, so it is shifted by 10 to begin the range at 0. With
            // 6 outputs the range is 0..15 and index 0 is step 10. Without known outputs a fixed
            // range of 0..3 is used.
            const int32_t outputs = getSamplerOutputCount();
            if (outputs > 0)
                return rangeToNormalized(outputIndex + 10, 0, outputs + 9);
            return rangeToNormalized(outputIndex, 0, 3);
        }
        case Field::kFilterEnvelopeAmount:
        case Field::kShaperDrive:
        case Field::kGlideTime:
            return *const_cast<VstSampleParameters*>(this)->floatField(storage.field, 0);
        case Field::kGroupVoices:
        {
            int32_t count = 0;
            return getGroupVoiceCount(&count) ? rangeToNormalized(count, 1, 128) : 0.0f;
        }
        case Field::kLfoBypassFlag:
            return flagValue(lfoBypass());
        case Field::kMuteBit:
            return flagValue((muteWord & 1) != 0);
        case Field::kRowSourceValue:
        case Field::kRowAmountValue:
        {
            const float* value = rowValue(storage);
            return value ? *value : 0.0f;
        }
        case Field::kEnvelopePoint:
        {
            const EnvelopeSlot slot = envelopeSlot(row);
            const EnvelopePoint& point = slot.envelope->points[slot.point];
            return float(fromEnvelopeValue(row.id, slot.level ? point.level : point.duration));
        }
        case Field::kEnvelopeBend:
            return float((row.envelope == 1 ? env1 : env2).points[row.point].bend);
        case Field::kSustainPoint:
        {
            // Reads through the id of the actual point, so the value gets the same conversion as
            // that point's own parameter.
            const uint32_t target = sustainTarget(row);
            return target != zoneparam::kNoId ? getParameter(target) : 0.0f;
        }
        default:
            return 0.0f;
    }
}

// setParameter returns straight after this call and skips its own refresh step, so each case here
// has to run the updates its value needs.
void VstSampleParameters::setComputed(const zoneparam::Row& row, float x)
{
    const zoneparam::Storage& storage = row.storage;
    switch (storage.field)
    {
        case Field::kGain:
            gain = 2.0 * x;
            return updateDerivedGain();
        case Field::kPanPosition:
            pan = x;
            return;
        case Field::kOutputBus:
            if (getSamplerOutputCount() > 0)
                outputIndex = inRange(x, 0, getSamplerOutputCount() + 9) - 10;
            else
                outputIndex = 0;
            return;
        case Field::kFilterEnvelopeAmount:
        {
            // The filter envelope counts once the amount leaves the band
            // around 0.5 (no amount).
            const auto inBand = [](float v) { return v >= 0.495f && v <= 0.505f; };
            // Tested before the new amount is stored, since it needs the old one. Moving from 0.50
            // to 0.60 changes the flags; moving from 0.60 to 0.70 does not, and the update is
            // skipped.
            const bool crosses = inBand(filterEnvelopeAmount) != inBand(x);
            filterEnvelopeAmount = x;
            if (crosses)
                updateFeatureFlags();
            return;
        }
        case Field::kShaperDrive:
            return setFatness(x);
        case Field::kGlideTime:
            glide = x < kSilence ? 0.0f : x;
            return updateFeatureFlags();
        case Field::kGroupVoices:
            return setGroupVoiceCount(inRange(x, 1, 128));
        case Field::kLfoBypassFlag:
            return setLfoBypass(x >= 0.5f);
        case Field::kMuteBit:
            // Only bit 0 changes and the other bits of muteWord are kept. Exactly 0.5 means off
            // here, unlike the LFO bypass, where 0.5 means on.
            muteWord = x > 0.5f ? (muteWord | 1u) : (muteWord & ~1u);
            return;
        case Field::kRowSourceValue:
        case Field::kRowAmountValue:
            // Writes into the shared Mod Value, so every row naming it follows. A row whose source
            // is not a Mod Value ignores the call. The pointer leads into this object, which is
            // not const here, so casting const away is allowed.
            if (const float* value = rowValue(storage))
                *const_cast<float*>(value) = x;
            return;
        case Field::kEnvelopePoint:
        {
            const EnvelopeSlot slot = envelopeSlot(row);
            EnvelopePoint& point = slot.envelope->points[slot.point];
            (slot.level ? point.level : point.duration) = toEnvelopeValue(row.id, x);
            // The envelope is normalised after each edit of a point, as the new value was written
            // past its own methods.
            return slot.envelope->normalize();
        }
        case Field::kEnvelopeBend:
            return (row.envelope == 1 ? env1 : env2).setBend(row.point, x);
        case Field::kSustainPoint:
            if (const uint32_t target = sustainTarget(row); target != zoneparam::kNoId)
                setParameter(target, x);
            return;
        default:
            return;
    }
}

float VstSampleParameters::getParameter(uint32_t id) const
{
    const zoneparam::Row& row = zoneparam::row(id);
    const zoneparam::Storage& storage = row.storage;
    auto* self = const_cast<VstSampleParameters*>(this);
    switch (storage.store)
    {
        case zoneparam::Store::kFloat:
            return *self->floatField(storage.field, storage.element);
        case zoneparam::Store::kSwitch:
            // The stored float may be any number, but a switch is reported as 0 or 1 only.
            return flagValue(*self->floatField(storage.field, storage.element) != 0);
        case zoneparam::Store::kInt:
        case zoneparam::Store::kByte:
            return rangeToNormalized(storedInteger(storage), storage.min, storage.max);
        case zoneparam::Store::kFlag:
            return flagValue((*self->flagField(storage.field) & (1u << storage.element)) != 0);
        case zoneparam::Store::kComputed:
            return computedValue(row);
        case zoneparam::Store::kNone:
            break;
    }
    return 0.0f;
}

void VstSampleParameters::setParameter(uint32_t id, float x)
{
    // A NaN would pass through min and max unpredictably and remain in float members, so it is
    // dropped before anything is stored.
    if (std::isnan(x))
        return;
    const zoneparam::Row& row = zoneparam::row(id);
    const zoneparam::Storage& storage = row.storage;
    // A partner is the other end of a low/high pair. The new value stops at the partner, which
    // itself never moves: in an at-most row whose partner holds 60, asking for 72 stores 60. The
    // partner is read through the same kind of lookup, so both rows must use matching stores. Byte
    // and flag rows take no notice of a partner.
    const zoneparam::Storage* partner =
        storage.bound != zoneparam::Bound::kNone ? &zoneparam::row(storage.partner).storage : nullptr;
    const bool atMost = storage.bound == zoneparam::Bound::kAtMostPartner;
    switch (storage.store)
    {
        case zoneparam::Store::kNone:
            return;
        case zoneparam::Store::kFloat:
        case zoneparam::Store::kSwitch:
        {
            float value = x;
            if (partner)
            {
                const float other = *floatField(partner->field, partner->element);
                value = atMost ? std::min(value, other) : std::max(value, other);
            }
            *floatField(storage.field, storage.element) = value;
            break;
        }
        case zoneparam::Store::kInt:
        {
            // Converted to the stored range first, so that the comparison with the partner is made
            // in stored units.
            int32_t value = inRange(x, storage.min, storage.max);
            if (partner)
            {
                const int32_t other = storedInteger(*partner);
                value = atMost ? std::min(value, other) : std::max(value, other);
            }
            *intField(storage.field, storage.element) = value;
            break;
        }
        case zoneparam::Store::kByte:
            *byteField(storage.field, storage.element) = uint8_t(inRange(x, storage.min, storage.max));
            break;
        case zoneparam::Store::kFlag:
        {
            uint32_t& word = *flagField(storage.field);
            const uint32_t bit = 1u << storage.element;
            word = x >= 0.5f ? (word | bit) : (word & ~bit);
            break;
        }
        case zoneparam::Store::kComputed:
            return setComputed(row, x);
    }
    // Runs after the store because the refresh methods read the members.
    switch (storage.after)
    {
        case zoneparam::After::kDerivedGain:
            return updateDerivedGain();
        case zoneparam::After::kFeatureFlags:
            return updateFeatureFlags();
        case zoneparam::After::kRowLists:
            return afterRowChange();
        case zoneparam::After::kNothing:
            return;
    }
}

void VstSampleParameters::modValueText(const zoneparam::Row& row, float v, char* out) const
{
    const MatrixRow& matrixRow = rows[row.storage.element];
    const bool amount = row.storage.field == Field::kRowAmountValue;
    // A pitch amount is shown in semitones, with 0.5 as zero: 7/12 gives 0.0833 * 24 = "2.0".
    if (amount && matrixRow.destination == kDestinationPitch)
    {
        std::snprintf(out, kTextSize, "%2.1f", (v - 0.5) * 24.0);
        return;
    }
    // An amount runs from -100 to 100 and a source value from 0 to 100, both in steps of a
    // hundredth. An amount of 0.75 shows "50", a source value of 0.75 shows "75".
    const double shown = amount ? inRange(v, -10000, 10000) / 100.0 : inRange(v, 0, 10000) / 100.0;
    // A fraction under 0.05 is dropped: 50.04 prints "50", while 33.33 prints "33.3".
    if (std::fabs(shown - std::trunc(shown)) < 0.05)
        std::snprintf(out, kTextSize, "%d", int32_t(std::round(shown)));
    else
        std::snprintf(out, kTextSize, "%.1f", shown);
}

void VstSampleParameters::getParameterName(uint32_t id, char* out) const
{
    if (out != nullptr)
        std::snprintf(out, kTextSize, "%s", zoneparam::row(id).name);
}

void VstSampleParameters::getParameterLabel(uint32_t id, char* out) const
{
    if (out != nullptr)
        std::snprintf(out, kTextSize, "%s", zoneparam::row(id).label);
}

void VstSampleParameters::getParameterText(uint32_t id, char* out) const
{
    if (out == nullptr)
        return;
    // Set first, so an id without a text leaves an empty string and not the caller's old contents.
    out[0] = 0;
    const zoneparam::Row& row = zoneparam::row(id);
    const zoneparam::Text& text = row.text;
    if (text.kind == zoneparam::TextKind::kNone)
        return;
    const float x = getParameter(id);
    // The format mostly comes from the table and the compiler cannot check it: integer cases need
    // an integer conversion, scaled ones a floating-point one and name cases %s.
    auto print = [out](const char* format, auto value) { std::snprintf(out, kTextSize, format, value); };
    switch (text.kind)
    {
        case zoneparam::TextKind::kNone:
            return;
        case zoneparam::TextKind::kRange:
            return print(text.format, inRange(x, text.low, text.high));
        case zoneparam::TextKind::kScaled:
        {
            double shown = text.scale * double(x);
            if (text.offset != 0.0)
                shown += text.offset;
            return print(text.format, shown);
        }
        case zoneparam::TextKind::kStored:
            return print(text.format, storedInteger(row.storage) + text.low);
        case zoneparam::TextKind::kSwitch:
            return print(text.format, text.names->at(x >= 0.5f ? 1 : 0));
        case zoneparam::TextKind::kNames:
            return print(text.format, text.names->at(storedInteger(row.storage)));
        case zoneparam::TextKind::kNoteName:
            return formatNoteName(storedInteger(row.storage), out);
        case zoneparam::TextKind::kGain:
            // Uses the stored gain, which is twice the parameter value: 0.5 shows 0.0dB and 1
            // shows 6.0dB.
            return gain < kSilence ? print("%s", kMinusInfinity) : decibelText(gain, out);
        case zoneparam::TextKind::kPan:
            // Positions close to the middle count as centre. Outside that band, the distance is
            // scaled so that a full side is 64, and 0.5 is added to round: 0.25 shows "L 32" and
            // 1.0 shows "R 64".
            if (pan >= 0.48 && pan <= 0.52)
                return print("%s", "<C>");
            if (pan < 0.48)
                return print("L %2d", int32_t((0.5 - pan) * 128.0 + 0.5));
            return print("R %2d", int32_t((pan - 0.5) * 128.0 + 0.5));
        case zoneparam::TextKind::kOutputBus:
            return print("%d", outputIndex);
        case zoneparam::TextKind::kGroupVoices:
        {
            int32_t count = 0;
            return print("%d", getGroupVoiceCount(&count) ? count : 0);
        }
        case zoneparam::TextKind::kLfoRate:
            // With sync on, the value picks one of 14 names: 0.5 gives entry 7. A value of 1 would
            // give 14, so the index is clamped to 13. The inner clamp keeps the float within range
            // before the cast.
            if (lfoSync[row.storage.element] != 0)
                return print("%s", text.names->at(std::clamp(int32_t(14.0f * std::clamp(x, 0.0f, 1.0f)), 0, 13)));
            return print(text.format, text.scale * x);
        case zoneparam::TextKind::kModValue:
            return modValueText(row, x, out);
        case zoneparam::TextKind::kEnvelope:
            return print(text.format, text.scale * toEnvelopeValue(id, x));
        case zoneparam::TextKind::kBoost:
            if (x < kSilence)
                return print("%s", kMinusInfinity);
            return decibelText(64.0 * x + 1.0, out);
        case zoneparam::TextKind::kSustainLevel:
        {
            const uint32_t target = sustainTarget(row);
            if (x < kSilence || target == zoneparam::kNoId)
                return print("%s", kMinusInfinity);
            // The point's level curve applies before the decibels: 0.5 becomes 0.125, shown as
            // -18.1dB.
            return print("%.1fdB", 20.0 * std::log10(toEnvelopeValue(target, x)));
        }
    }
}

// For most kinds, true means the id accepts text, not that a number was found: unreadable input
// leaves out unchanged and still returns true. A caller should therefore fill out beforehand.
bool VstSampleParameters::parameterFromText(uint32_t id, const char* text, float* out) const
{
    const zoneparam::Parse& parse = zoneparam::row(id).parse;
    double value = 0;
    int32_t n = 0;
    switch (parse.kind)
    {
        case zoneparam::ParseKind::kNone:
            return false;
        case zoneparam::ParseKind::kEnvelopeTime:
        case zoneparam::ParseKind::kEnvelopeLevel:
            // Envelope values answer true only when a number was read.
            if (text == nullptr || out == nullptr || !readNumber(text, &value))
                return false;
            // Dividing by 3 takes the cube root, undoing the cubed level curve: -60 gives 10^-1 =
            // 0.1, and 0.1 cubed is -60 dB again. A time is divided by 10 first, so a typed 1
            // becomes 0.1 and then position 0.5.
            if (parse.kind == zoneparam::ParseKind::kEnvelopeLevel)
                *out = float(std::pow(10.0, value / 20.0 / 3.0));
            else
                *out = float(fromEnvelopeValue(id, value / 10.0));
            return true;
        default:
            break;
    }
    // With either pointer null this only answers whether the id can be typed at all.
    if (text == nullptr || out == nullptr)
        return true;
    switch (parse.kind)
    {
        case zoneparam::ParseKind::kWhole:
            if (readInt(text, &n))
                *out = rangeToNormalized(n, parse.low, parse.high);
            break;
        case zoneparam::ParseKind::kUnit:
            // The offset is added before scaling: with offset 50 and scale 0.01, a typed 25 gives
            // 0.75.
            if (readNumber(text, &value))
                *out = clamp01((value + parse.offset) * parse.scale);
            break;
        case zoneparam::ParseKind::kNoteName:
            // A negative key means the text is not a note name, and out is left alone.
            if (const int32_t key = parseNoteNameStrict(text); key >= 0)
                *out = rangeToNormalized(key, 0, 127);
            break;
        case zoneparam::ParseKind::kDecibels:
            // Halved because gain is twice the parameter: 0 dB gives 0.5, and anything beyond
            // about 6 dB is held at 1.
            if (readNumber(text, &value))
                *out = clamp01(std::pow(10.0, value * 0.05) / 2.0);
            break;
        case zoneparam::ParseKind::kPan:
            // The sign selects the side, not a letter: -32 gives 0.25, 32 gives 0.75 and 0 the
            // exact centre.
            if (readInt(text, &n))
            {
                if (n == 0)
                    *out = 0.5f;
                else if (n < 0)
                    *out = rangeToNormalized(n, -64, 0) / 2.0f;
                else
                    *out = rangeToNormalized(n, 0, 64) / 2.0f + 0.5f;
            }
            break;
        // Clamping before the subtraction keeps even the smallest integer from overflowing; a
        // typed 20 counts as 16.
        case zoneparam::ParseKind::kGroup:
            // The shown group number 1..16.
            if (readInt(text, &n))
                *out = rangeToNormalized(std::clamp(n, 1, 16) - 1, 0, 15);
            break;
        case zoneparam::ParseKind::kModValue:
            // Maps -100..100 to 0..1, so 50 gives 0.75, matching what modValueText shows for a
            // non-pitch amount.
            if (readNumber(text, &value))
                *out = float((value + 100.0) / 200.0);
            break;
        default:
            break;
    }
    return true;
}

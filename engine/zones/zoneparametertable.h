#pragma once
// The zone parameters: one row per id 0..256 that describes the parameter
// completely: its name and unit label, its kind (what the voices, the
// relative edits and the editor do when it changes), where the zone stores
// it, how its value shows as text and how typed text is read, and the
// range the editor's knob gives it. Every other place asks this table, by
// id name (zoneparam::kCutoff) or by kind, instead of knowing numbers.
//
// Ids are stored in files and automated by hosts: they never change. Ids
// 210, 238 and 257 and up have no parameter ("not Used"): they read 0,
// ignore writes, show no text and take none.
//
// The host sees zone parameter id of channel c as parameter index
// kHostIndexOffset + kHostParameterCount x c + id (ids below
// kHostParameterCount only); the editor's parameter values and the
// engine's notifications to the editor use the first channel's indexes as
// tags.
//
// Lookups are constant-time and allocation-free (the render thread's
// mapped controllers ask the table).

#include <cstdint>

namespace zoneparam
{

enum Id : uint32_t
{
    kVolume = 0,
    kPan = 1,
    kDcaAmount = 2,
    kVelocityAmount = 3,
    kSpread = 4,
    kOutput = 5,
    kDcaBypass = 6,
    kCutoff = 7,
    kResonance = 8,
    kDcfAmount = 9,
    kDcfVelocity = 10,
    kFilterType = 11,
    kFilterSlope = 12,  // "Filter dB"
    kDcfBypass = 13,
    kFatness = 14,
    kOctave = 15,
    kTuneCoarse = 16,
    kTuneFine = 17,
    kGlide = 18,
    kRootKey = 19,
    kVoiceGroup = 20,
    kVoices = 21,
    kNoTranspose = 22,
    kRawPlay = 23,
    kLfo1Frequency = 24,
    kLfo1Delay = 25,
    kLfo1Sync = 26,
    kLfo1Waveform = 27,
    kLfo2Frequency = 28,
    kLfo2Delay = 29,
    kLfo2Sync = 30,
    kLfo2Waveform = 31,
    kFirstModValue = 32,      // "Mod Value1".."Mod Value12"
    kFirstModValueLow = 44,   // "Mod Value%d Lo (offset)"
    kFirstModValueHigh = 56,  // "Mod Value%d Hi (range)"
    kFirstController = 68,    // "Controller 1".."Controller 4"
    kEnv1Bypass = 72,
    kEnv2Bypass = 73,
    kVelocityLow = 74,
    kVelocityHigh = 75,
    kNoteLow = 76,
    kNoteHigh = 77,
    kFirstRowSource = 78,        // "Source1".."Source12"
    kFirstRowAmount = 90,        // "Amount1".."Amount12": the amount sources
    kFirstRowDestination = 102,  // "Destination1".."Destination12"
    kFirstRowSourceValue = 114,  // "Source Value1"..: the Mod Value a row's source names
    kFirstRowAmountValue = 126,  // the Mod Value a row's amount source names
    // Envelope 1 (the filter's, "DCF") and 2 (the amplifier's, "DCA"): per
    // envelope 16 ids, the durations of points 0..7 then their levels.
    kDcfAttack = 138,
    kDcfDecay = 139,
    kFirstEnv1Level = 146,
    kDcaAttack = 154,
    kDcaDecay = 155,
    kFirstEnv2Level = 162,
    // Modifier slots of the mapped sources: three ids each, the offset,
    // the range and the function.
    kModifierNote = 170,
    kModifierNote2 = 173,
    kModifierVelocity = 176,
    kModifierVelocity2 = 179,
    kModifierPitch = 182,
    kModifierPitch2 = 185,
    kModifierMod = 188,
    kModifierMod2 = 191,
    kFirstEnv1Curve = 194,  // the bends of envelope 1's points 0..7
    kFirstEnv2Curve = 202,  // of envelope 2's
    kFilterVendor = 211,
    kFirstTriggerLow = 212,         // "Trig Lo 1".."Trig Lo 3"
    kFirstTriggerHigh = 215,        // "Trig Hi 1"..
    kFirstTriggerController = 218,  // "Trig Cont1"..
    kFirstTriggerCondition = 221,   // "Trig Cond1".."Trig Cond4": the play-if codes
    kTriggerBoolA = 225,
    kTriggerBoolB = 226,
    kOutputBoost = 227,  // "+36db"
    kKeyOffDecay = 228,
    kVoicePriority = 229,
    kTriggerBoolC = 230,
    kReleaseAmount = 231,
    kReleaseMode = 232,
    kControllersInRelease = 233,
    kLfoBypass = 234,
    kModifierVelocityOff = 235,
    // The sustain level and release time of the amplitude and the filter
    // envelope: the point each envelope marks as its sustain point.
    kDcaSustain = 239,
    kDcaRelease = 240,
    kDcfSustain = 241,
    kDcfRelease = 242,
    kModifierController1 = 243,  // ..4 at 246, 249, 252
    kTriggerLogic = 255,
    kMute = 256,
};

// Ids 0..kCount - 1.
constexpr uint32_t kCount = 257;
// The id of no parameter.
constexpr uint32_t kNoId = 0xFFFFFFFFu;
// The first channel's host parameter index (and editor tag) of zone
// parameter 0, and the zone parameters each channel shows the host.
constexpr int32_t kHostIndexOffset = 128;
constexpr int32_t kHostParameterCount = 237;
// The offset, range and function of a modifier slot, from its first id.
constexpr uint32_t kModifierOffset = 0, kModifierRange = 1, kModifierFunction = 2;
constexpr uint32_t kModValueCount = 12, kRowCount = 12, kEnvelopePoints = 8, kTriggerConditions = 3;

// What a parameter is, as far as other code asks.
enum class Kind : uint8_t
{
    kNone,  // no parameter
    kPlain,
    kFilter,         // cutoff, resonance: sounding voices refresh their filter
    kPitch,          // sounding voices retune
    kModValue,       // a Mod Value: the editor can show it in semitones
    kVelocityRange,  // the zone's velocity bounds
    kKeyRange,       // the zone's key bounds
    kEnvelopeTime,   // a point's duration (normalised x: 0.1 x 10^(log2(16 x) - 3) in 10 s)
    kEnvelopeLevel,  // a point's level (x^3)
    kSustainTime,    // the release time of an envelope's sustain point
    kSustainLevel,   // the level of an envelope's sustain point
};

// How one value of a relative multi-zone edit moves each zone.
enum class EditClass : uint8_t
{
    kProportional,    // each zone moves the same share of its own remaining range
    kMultiplicative,  // each zone's value scales with the reference's
    kAdditive,        // each zone moves by the reference's move
    kEnvelope,        // each zone's envelope point moves by the same time
};

// Where a zone keeps the value.
enum class Store : uint8_t
{
    kNone,
    kFloat,     // the float field itself
    kSwitch,    // a float field, read back as 0 or 1 (non-zero)
    kInt,       // an int32 field of min..max
    kByte,      // a byte field of min..max
    kFlag,      // bit `element` of a flag word, set from 0.5 on
    kComputed,  // the zone computes it (field names how)
};

// The zone's fields and computed values a row names; `element` picks one
// of an array field.
enum class Field : uint8_t
{
    kNone,
    kAmplifierAmount,
    kVelocityAmount,
    kSpread,
    kCutoff,
    kResonance,
    kFilterVelocity,
    kFilterSlope,
    kTuneFine,
    kLfoFrequency,
    kLfoDelay,
    kLfoSync,
    kModValue,
    kModValueLow,
    kModValueHigh,
    kConditionLow,
    kConditionHigh,
    kOutputBoost,
    kKeyOffDecay,
    kVoicePriority,
    kReleaseAmount,
    kModifierOffset,
    kModifierRange,
    kFilterType,
    kOctave,
    kTuneCoarse,
    kRootKey,
    kVoiceGroup,
    kLfoWaveform,
    kLowVelocity,
    kHighVelocity,
    kLowKey,
    kHighKey,
    kFilterVendor,
    kReleaseMode,
    kControllerNumber,
    kRowSource,
    kRowAmountSource,
    kRowDestination,
    kConditionSource,
    kPlayIf,
    kPlayIfBool,
    kTriggerLogic,
    kModifierFunction,
    kZoneFlags,
    // Computed.
    kGain,                  // volume x 2
    kPanPosition,           // the pan as a double
    kOutputBus,             // the output bus over the sampler's outputs
    kFilterEnvelopeAmount,  // flags follow when it crosses 0.495..0.505
    kShaperDrive,           // the shaper table follows
    kGlideTime,             // below 1e-7 it is 0
    kGroupVoices,           // the voice count of the zone's voice group
    kLfoBypassFlag,         // the LFO feature flags follow
    kMuteBit,               // bit 0 of the mute word, set above 0.5
    kRowSourceValue,        // the Mod Value the row's source names
    kRowAmountValue,        // the Mod Value the row's amount source names
    kEnvelopePoint,         // a point's duration or level
    kEnvelopeBend,          // a point's bend
    kSustainPoint,          // the sustain point's level or release time
};

// What a write of the field changes besides it.
enum class After : uint8_t
{
    kNothing,
    kDerivedGain,
    kFeatureFlags,
    kRowLists,  // the active rows, the used Mod Values and the flags
};

// A bound a write keeps towards another parameter of the zone.
enum class Bound : uint8_t
{
    kNone,
    kAtMostPartner,
    kAtLeastPartner,
};

struct Storage
{
    Store store = Store::kNone;
    Field field = Field::kNone;
    uint8_t element = 0;
    int16_t min = 0;
    int16_t max = 0;
    After after = After::kNothing;
    Bound bound = Bound::kNone;
    uint16_t partner = 0;
};

// A list of names by index.
struct NameList
{
    const char* const* names;
    int32_t count;
    // "" for an index out of range.
    const char* at(int32_t index) const { return index >= 0 && index < count ? names[index] : ""; }
};

enum class TextKind : uint8_t
{
    kNone,          // no text
    kRange,         // format of the value's whole number low..high
    kScaled,        // format of scale x value + offset
    kStored,        // "%d" of the stored integer + offset
    kSwitch,        // names[value from 0.5 on]
    kNames,         // names[stored integer]
    kNoteName,      // the stored key as a note name
    kGain,          // the volume in dB, "-\xB0dB" below 1e-7
    kPan,           // "L %2d", "<C>", "R %2d"
    kOutputBus,     // the stored output bus
    kGroupVoices,   // the voice group's count
    kLfoRate,       // scale x value Hz ("%2.2fHz"), or a note value while synced
    kModValue,      // a row's Mod Value in percent, or semitones on a pitch row
    kEnvelope,      // format of scale x the stored time or level
    kBoost,         // the boost in dB (64 x value + 1)
    kSustainLevel,  // the sustain point's level in dB
};

struct Text
{
    TextKind kind = TextKind::kNone;
    const char* format = nullptr;
    double scale = 1.0;
    double offset = 0.0;
    int16_t low = 0;
    int16_t high = 0;
    const NameList* names = nullptr;
};

enum class ParseKind : uint8_t
{
    kNone,           // takes no text
    kWhole,          // a whole number low..high
    kUnit,           // a number: (x + offset) x scale, held to 0..1
    kNoteName,       // a note name ("C3")
    kDecibels,       // the volume in dB
    kPan,            // -64..64, 0 the middle
    kGroup,          // the group number 1..16
    kModValue,       // -100..100 percent
    kEnvelopeTime,   // seconds
    kEnvelopeLevel,  // dB
};

struct Parse
{
    ParseKind kind = ParseKind::kNone;
    int16_t low = 0;
    int16_t high = 0;
    double scale = 0.0;
    double offset = 0.0;
};

// The editor's knob: steps of the integer face, the default in steps,
// whether the mouse wheel moves it by one step, and choice texts. Steps 0:
// the proxy's own range.
struct Knob
{
    int32_t steps = 0;
    int32_t defaultSteps = 0;
    bool wheelSteps = false;
    const NameList* choices = nullptr;
};

// What of the editor shows the parameter, and must follow its edits.
enum ShownOn : uint8_t
{
    kShownOnEnvelopes = 1,  // the envelope displays of the sound and macro pages
    kShownOnKeyZones = 2,   // the key-zone map
    kShownOnKeyboard = 4,   // the on-screen keyboard's key colours
};

struct Row
{
    uint32_t id = kNoId;
    const char* name = "not Used";
    const char* label = "";
    Kind kind = Kind::kNone;
    EditClass editClass = EditClass::kProportional;
    Storage storage;
    Text text;
    Parse parse;
    Knob knob;
    // Envelope ids, bends and sustain ids: the envelope (1 the filter's, 2
    // the amplifier's) and, but for the sustain ids, the point 0..7.
    uint8_t envelope = 0;
    uint8_t point = 0;
    uint8_t shownOn = 0;
    // The parameter whose text depends on this one, or kNoId.
    uint32_t textOf = kNoId;
};

// The row of id; ids without a parameter get the row of none.
const Row& row(uint32_t id);
// The id of point 0..7 of envelope 1 or 2, its level's or its duration's.
constexpr uint32_t envelopePointId(uint32_t envelope, uint32_t point, bool level)
{
    return (envelope == 1 ? kDcfAttack : kDcaAttack) + (level ? kEnvelopePoints : 0) + point;
}

}  // namespace zoneparam

/*
 * Holds the constant table that describes the zone parameters, one row per id, and hands out rows
 * by id. A row says where the value is stored, how it is shown as text, how typed text is read
 * back, how its knob steps and what else it touches. Small column functions each fill one of those
 * parts, and at() starts a Builder whose chained calls put them into a Row. All of this is
 * evaluated during compilation, where two static_asserts check the row order and the links between
 * rows. At run time row() only indexes the finished table.
 */
#include "engine/zones/zoneparametertable.h"

#include <bit>

#include "engine/zones/vstsampleparameters.h"

namespace zoneparam
{

namespace
{

// Indexed by the stored waveform 0..9 in both LFO waveform rows, so the order is part of what a
// stored value means. lfoWaveformName in zoneparameternames.cpp has its own copy of the same ten
// texts; a new or moved entry needs the same edit there, and a longer list needs a higher maximum
// in the two rows.
const char* const kWaveformTexts[] = {"Sine",    "Triangle", "Pulse",       "Sawtooth", "SawPulse",
                                      "Pulse15", "Pulse30",  "SineComplex", "Log Pos",  "Log Neg"};
// The texts of the Mod Func rows, whose bytes run 0..9. The order matches kFunctions in
// zoneparameternames.cpp but not the waveform list: index 1 is "Pos Log" here and "Triangle"
// there, so the two lists can't stand in for each other.
const char* const kFunctionTexts[] = {"Linear", "Pos Log",  "Neg Log",  "Sine",     "Triangle",
                                      "Pulse",  "Pulse 25", "Pulse 15", "Pulse 30", "Sine Complex"};
// Texts for the bytes 0..2 of Trig Bool A, B and C. The second one ends in a space, so a
// comparison with plain "OR" would not match it.
const char* const kBoolTexts[] = {"AND", "OR ", "AND NOT"};
// Six texts for the release modes 0..5. They reach the Release Mode row only through choices();
// its display text is stored(0), the bare number, so mode 5 is shown as 5 while the choice list
// calls it "Decay".
const char* const kReleaseModeTexts[] = {
    "No Mode", "NoteOff Env. at current Pos.", "NoteOn Env. at Sustain", "NoteOff Velocity", "Current Amplitude",
    "Decay"};
// The note values of a synced LFO, by 14 x the rate's value.
const char* const kSyncNoteTexts[] = {"1/32",  "1/16 T", "1/16",  "1/8 T", "1/16 *", "1/8", "1/4 T",
                                      "1/8 *", "1/4",    "1/2 T", "1/4 *", "1/2",    "3/4", "1"};
// Entry 0 is the off state and entry 1 the on state. kOnOff wraps this list once for the flag,
// sync and bypass rows that show it.
const char* const kOnOffTexts[] = {"OFF", "ON"};
const char* const kSlopeTexts[] = {"12 dB", "24 dB"};
const char* const kMuteTexts[] = {"Unmuted", "Muted"};
// Indexed by the stored value 0..2 of the Filter Vendor row; the off state is the last entry,
// value 2, and not 0.
const char* const kFilterVendorTexts[] = {"Vexora", "Waldorf", "Off"};

// The bit number of a flag of the zone's flag words.
constexpr uint8_t bitOf(uint32_t flag)
{
    // For a mask with one bit set, the count of zeros below it is that bit's number: 0x08 has
    // three, so the result is 3. A mask with more bits would give only the lowest, and 0 would
    // give 32, which is no bit of a 32-bit word.
    return uint8_t(std::countr_zero(flag));
}

// The array's length becomes N by deduction, so a list's count follows its text table and can't be
// typed wrong.
template<int32_t N>
constexpr NameList nameList(const char* const (&names)[N])
{
    // Only the array's address goes into the NameList, not the texts; the text arrays above stand
    // at namespace scope and so outlive the rows that refer to them.
    return {names, N};
}

// names(), switchText() and choices() keep the address of the list they are given, so the lists
// have to be named constants at namespace scope. A nameList(...) call written straight into a row
// would hand over a temporary, and the row's pointer to it could not be a compile-time constant.
constexpr NameList kWaveformNames = nameList(kWaveformTexts);
constexpr NameList kFunctionNames = nameList(kFunctionTexts);
constexpr NameList kBoolNames = nameList(kBoolTexts);
constexpr NameList kReleaseModeNames = nameList(kReleaseModeTexts);
// Used by lfoRate() alone, which attaches it to both LFO frequency rows. Going by 14 x the rate, a
// rate of 0.5 gives index 7, "1/8 *".
constexpr NameList kSyncNoteNames = nameList(kSyncNoteTexts);
constexpr NameList kOnOffNames = nameList(kOnOffTexts);
constexpr NameList kSlopeNames = nameList(kSlopeTexts);
constexpr NameList kMuteNames = nameList(kMuteTexts);
constexpr NameList kFilterVendorNames = nameList(kFilterVendorTexts);

// ----- the columns ------------------------------------------------------------------------

// A storage column; a write of it may be held at or below (above) the
// stored value of a partner parameter.
struct StorageColumn : Storage
{
    // For the lower end of a pair: Velocity Low names Velocity High, and each Trig Lo names its
    // Trig Hi. The Note Low and Note High rows carry no bound in this column.
    constexpr StorageColumn atMost(uint32_t id) const { return bounded(Bound::kAtMostPartner, id); }
    // For the upper end of a pair. Each end has to name the other itself; rowsAgree() checks that
    // the partner uses the same store, not that the partner points back.
    constexpr StorageColumn atLeast(uint32_t id) const { return bounded(Bound::kAtLeastPartner, id); }

private:
    // A column has room for one bound and one partner, so chaining atMost() and atLeast() would
    // keep only the last of them.
    constexpr StorageColumn bounded(Bound kind, uint32_t id) const
    {
        // Working on a copy leaves the receiver unchanged, so the call works on a temporary inside
        // a constant expression; the store, field, limits and after-step carry over.
        StorageColumn column = *this;
        column.bound = kind;
        // Narrowed to 16 bits, which is enough for the ids of this table, 0..256, but would alter
        // a value above 65535.
        column.partner = uint16_t(id);
        return column;
    }
};

// The one place that fills the storage members; the six functions below are shorthands that fix
// the store and leave out the arguments that don't apply to it. min and max are in stored units,
// not shown ones: Octave is kept as 0..10 and shown as -5..5.
constexpr StorageColumn storage(Store store, Field field, uint8_t element, int16_t min, int16_t max, After after)
{
    // bound and partner aren't assigned below, so a column has no partner until atMost() or
    // atLeast() names one.
    StorageColumn column;
    column.store = store;
    column.field = field;
    column.element = element;
    column.min = min;
    column.max = max;
    // Names the work that follows a write: kDerivedGain for DCA Amount and +36db, kFeatureFlags
    // for the DCA, DCF and envelope bypass flags, the filter slope, the filter vendor and raw
    // play, and kRowLists for the modulation selectors. A new row that feeds the same derived data
    // needs the same value here, or that data would stay as it was before the write.
    column.after = after;
    return column;
}

// The zeros passed as min and max carry no range; these rows state theirs through the text column.
// Array fields pass an index as element, and for the modifier fields that index isn't in id order:
// Ctrl1 to Ctrl4 are 0..3, Note to Mod2 are 4..11 and VelocityOff is 12. So id 170, "Mod Offs
// Note", is element 4, while id 243, "Mod Offs Ctrl1", is element 0.
constexpr StorageColumn real(Field field, uint8_t element = 0, After after = After::kNothing)
{
    return storage(Store::kFloat, field, element, 0, 0, after);
}

// element has no default here, so each row names it: 0 for the filter slope, 0 and 1 for the sync
// switches of the two LFOs. A switch needs no limits, hence the zeros.
constexpr StorageColumn switched(Field field, uint8_t element, After after = After::kNothing)
{
    return storage(Store::kSwitch, field, element, 0, 0, after);
}

// Both limits are inclusive and have to agree with the row's text: the waveform rows pass 0..9 for
// a list of ten names, and Voice Group passes 0..15 with stored(1) to show 1..16. Limits can be
// negative, as in Tune Coarse with -11..11.
constexpr StorageColumn integer(Field field, uint8_t element, int16_t min, int16_t max, After after = After::kNothing)
{
    return storage(Store::kInt, field, element, min, max, after);
}

// Takes the same arguments as integer(), but marks the field as a byte. The modulation selectors
// take their maximum from VstSampleParameters, so a change of kMaxSource or kMaxDestination there
// reaches these rows without an edit. The maximum passes through int16_t and has to fit it.
constexpr StorageColumn byte(Field field, uint8_t element, int16_t min, int16_t max, After after = After::kNothing)
{
    return storage(Store::kByte, field, element, min, max, after);
}

// The element column carries a bit number here and not an array index: the field names the word,
// element the bit in it. Rows pass bitOf(mask), because a mask itself, say 0x200, might not fit
// the uint8_t.
constexpr StorageColumn flag(Field word, uint8_t bit, After after = After::kNothing)
{
    return storage(Store::kFlag, word, bit, 0, 0, after);
}

// The row gives only the field and element; the limits are 0 and the after-step is kNothing, so
// whatever handles kComputed has to know the range from the field itself. element tells array
// members apart, as in Source Value1 to Source Value12 with 0..11, while the envelope rows leave
// it at 0 and are told apart by envelopePoint().
constexpr StorageColumn computed(Field field, uint8_t element = 0)
{
    return storage(Store::kComputed, field, element, 0, 0, After::kNothing);
}

// For texts whose look follows from the kind alone, such as gain, pan, note name and output bus.
// The format, scale and limits stay at Text's defaults, so code that handles these kinds can't
// count on a format from the table.
constexpr Text special(TextKind kind)
{
    Text text;
    text.kind = kind;
    return text;
}

// Shows a whole number between low and high, so the format has to take an int. Tune Fine uses
// -100..100 and the trigger limits 0..127, the same limits that writeRegionXml passes to
// selectInteger for tuneFine and the condition bounds.
constexpr Text range(const char* format, int16_t low, int16_t high)
{
    // The values follow Text's member order. The neutral scale 1.0 and offset 0.0 are there only
    // to reach the two limits behind them.
    return {TextKind::kRange, format, 1.0, 0.0, low, high};
}

constexpr Text scaled(const char* format, double scale, double offset = 0.0)
{
    return {TextKind::kScaled, format, scale, offset};
}

// Shows the stored integer itself plus an offset, with no scaling from 0..1. Octave passes -5, so
// a stored 5 is shown as 0, the same shift that writeRegionXml applies; sources and destinations
// pass 1, so entry 0 is shown as 1.
constexpr Text stored(int16_t offset)
{
    // The offset travels in the member that range() uses for its low limit, not in the
    // floating-point offset, which stays 0.0. Code that handles kStored has to read it from there.
    return {TextKind::kStored, "%d", 1.0, 0.0, offset};
}

// The value is the index into the list, so the row's storage limits must stay within it: the Mod
// Func rows allow 0..9 for ten names. A list that shrinks needs a lower maximum in each row that
// shows it.
constexpr Text names(const NameList& list)
{
    return {TextKind::kNames, "%s", 1.0, 0.0, 0, 0, &list};
}

// Differs from names() in the kind only, for an on/off state and a list of two entries. Filter dB
// and Mute pass lists of their own, the other switches go through kOnOff.
constexpr Text switchText(const NameList& list)
{
    return {TextKind::kSwitch, "%s", 1.0, 0.0, 0, 0, &list};
}

// hertz is the rate shown at a value of 1 and sits in the scale member: 30 for the first LFO, 10
// for the second. With 3000 and 1000 knob steps both come to 0.01 Hz a step, the finest change
// that the two decimals can show.
constexpr Text lfoRate(double hertz)
{
    // The note names come along although the format is in hertz, because a synced LFO shows its
    // rate as a note value. That is why the sync rows call changesTextOf() for their frequency.
    return {TextKind::kLfoRate, "%2.2fHz", hertz, 0.0, 0, 0, &kSyncNoteNames};
}

// Envelope times pass a scale of 10 for seconds, levels a scale of 1. The limits and the name list
// aren't given and keep Text's defaults. The release rows pass "%.2fs" instead of "%2.2fs", which
// prints the same, since a number with two decimals is already wider than two characters.
constexpr Text envelopeText(const char* format, double scale)
{
    return {TextKind::kEnvelope, format, scale};
}

// For typed text that needs rules of its own, such as decibels, pan, note names and envelope
// times; the limits, scale and offset stay at Parse's defaults.
constexpr Parse parseAs(ParseKind kind)
{
    return {kind};
}

constexpr Parse whole(int16_t low, int16_t high)
{
    return {ParseKind::kWhole, low, high};
}

// The inverse of scaled(). The offset is added before the scale is applied, and not after it as
// there: for kFadeSeconds a typed 1.5 gives (1.5 + 3) / 6 = 0.75, and kFade shows 0.75 as 0.75 x 6
// - 3 = 1.5.
constexpr Parse unit(double scale, double offset = 0.0)
{
    // The two zeros fill the limits that whole() uses, so that scale and offset land in their own
    // members.
    return {ParseKind::kUnit, 0, 0, scale, offset};
}

// The doubled percent sign prints a single one, so 50 is shown as "50%"; this is the only
// difference from kNumber100.
constexpr Text kPercent = range("%d%%", 0, 100);
constexpr Text kNumber100 = range("%d", 0, 100);
// Shared by the flag rows, the LFO sync rows and LFO Bypass. The rows that use it call no reads(),
// so they keep the default Parse.
constexpr Text kOnOff = switchText(kOnOffNames);
// The LFO delay: -3..3 s.
constexpr Text kFade = scaled("%2.2fs", 6.0, -3.0);
// Written as 1.0 / 6.0 to mirror the 6.0 in kFade. The offset changes sign, from -3.0 to 3.0,
// because it has to be undone.
constexpr Parse kFadeSeconds = unit(1.0 / 6.0, 3.0);
// Goes with both kPercent and kNumber100, so the same whole numbers are read whether or not the
// text shows a percent sign.
constexpr Parse kWhole100 = whole(0, 100);

// One row, built column by column.
struct Builder
{
    // Public and without a constructor, so that at() and none() can make a Builder from a Row in
    // braces.
    Row row;

    // Defined ahead of its callers: clang evaluates the table's constant
    // initialiser with only the member templates defined before the call.
    template<typename Change>
    constexpr Builder with(Change change) const
    {
        // Each step changes a copy and returns it, so a chain leaves earlier Builders alone and
        // runs on temporaries in a constant expression. The steps below write separate members, so
        // their order within a row doesn't matter; calling the same step twice keeps the last
        // value.
        Builder next = *this;
        change(next.row);
        return next;
    }

    // Overrides the kPlain that at() set. The kind also steers rowsAgree(): rows of kEnvelopeTime
    // and kEnvelopeLevel must name the envelope point that belongs to their id, while
    // kSustainLevel and kSustainTime rows are exempt.
    constexpr Builder is(Kind kind) const
    {
        return with([kind](Row& r) { r.kind = kind; });
    }
    // Volume is kMultiplicative, the three tuning rows and the trigger limits are kAdditive, and
    // the attack, decay and release times are kEnvelope; rows that skip the call keep Row's
    // default. The durations from the third on don't set it, though they share the kind and
    // storage of attack and decay.
    constexpr Builder edits(EditClass editClass) const
    {
        return with([editClass](Row& r) { r.editClass = editClass; });
    }
    // Takes the base Storage, so a StorageColumn is cut down to it when the lambda copies it.
    // Nothing is lost, because StorageColumn adds functions and no data; a data member added there
    // would not reach the row.
    constexpr Builder stores(const Storage& storage) const
    {
        return with([storage](Row& r) { r.storage = storage; });
    }
    // The Text is copied into the row, but a name list in it stays a pointer to the shared
    // constant.
    constexpr Builder shows(const Text& text) const
    {
        return with([text](Row& r) { r.text = text; });
    }
    // Has to read the same unit that shows() prints. Selector rows such as sources, destinations
    // and on/off switches leave it out and keep Parse's default.
    constexpr Builder reads(const Parse& parse) const
    {
        return with([parse](Row& r) { r.parse = parse; });
    }
    // steps is the travel from one end to the other, so it is one less than the number of
    // positions: Tune Coarse has 23 values and 22 steps. defaultSteps counts from the low end, so
    // its 11 means a tuning of 0, and 100 of the 200 steps of DCF Amount means 0%.
    constexpr Builder knob(int32_t steps, int32_t defaultSteps) const
    {
        return with(
            [steps, defaultSteps](Row& r)
            {
                r.knob.steps = steps;
                r.knob.defaultSteps = defaultSteps;
            });
    }
    // Set for Volume, DCF Amount, Tune Fine and Glide. It touches only wheelSteps, so it can stand
    // before or after knob().
    constexpr Builder wheel() const
    {
        return with([](Row& r) { r.knob.wheelSteps = true; });
    }
    // Independent of the text column: the waveform rows give the same list to both, while Release
    // Mode shows a number and has its names only here. A row can have choices without a call of
    // knob(), as these three do.
    constexpr Builder choices(const NameList& list) const
    {
        // list refers to a constant at namespace scope, so the address stored is that of the
        // constant and stays valid after this call returns. Capturing by value would store the
        // address of the lambda's own copy instead.
        return with([&list](Row& r) { r.knob.choices = &list; });
    }
    // envelope is 1 for the DCF envelope and 2 for the DCA one; point counts from 0, so "Env1
    // Duration3" is point 2. A duration and a level of the same point share both numbers and the
    // kEnvelopePoint field, and only the kind tells them apart. The curve rows use the same
    // numbering with kEnvelopeBend, while the sustain and release rows pass point 0 with
    // kSustainPoint.
    constexpr Builder envelopePoint(uint8_t envelope, uint8_t point) const
    {
        return with(
            [envelope, point](Row& r)
            {
                r.envelope = envelope;
                r.point = point;
            });
    }
    // places is a set of bits joined with |: Note Low and Note High pass the key zones and the
    // keyboard together. The call replaces the whole set, so a second one would drop the places of
    // the first.
    constexpr Builder shownOn(uint8_t places) const
    {
        return with([places](Row& r) { r.shownOn = places; });
    }
    // For a parameter whose write alters how another one reads: switching Lfo1 Sync turns the text
    // of Lfo1 Frequency from hertz into a note value or back. There is room for one id, and
    // rowsAgree() checks that it belongs to a parameter.
    constexpr Builder changesTextOf(uint32_t id) const
    {
        return with([id](Row& r) { r.textOf = id; });
    }
    // Not explicit, because the table's braces and kNoParameter initialise a Row straight from a
    // Builder and need this conversion to happen by itself.
    constexpr operator Row() const { return row; }
};

// Starts the row of an id that has a parameter. Ids 126..137 start here too, although their name
// is "not Used": they have storage and a text, unlike 210 and 238, which come from none().
constexpr Builder at(uint32_t id, const char* name, const char* label)
{
    // Members that neither this function nor a later step sets keep Row's defaults, so a table
    // entry lists only what differs from them.
    Row r;
    r.id = id;
    r.name = name;
    r.label = label;
    // Set here so that a row without is() still counts as a parameter; rowsAgree() takes kNone as
    // the mark of an id that has none.
    r.kind = Kind::kPlain;
    return {r};
}

// An id without a parameter.
constexpr Builder none(uint32_t id)
{
    // The kind, name and label keep Row's defaults. The id is filled in all the same, because
    // rowsInIdOrder() checks the gaps at 210 and 238 like the other rows.
    Row r;
    r.id = id;
    return {r};
}

// ----- the table --------------------------------------------------------------------------

constexpr Row kRows[kCount] = {
    at(kVolume, "Volume", "Amount")
        .edits(EditClass::kMultiplicative)
        .stores(computed(Field::kGain))
        .shows(special(TextKind::kGain))
        .reads(parseAs(ParseKind::kDecibels))
        .knob(32768, 16384)
        .wheel(),
    at(kPan, "Pan", "Pan")
        .stores(computed(Field::kPanPosition))
        .shows(special(TextKind::kPan))
        .reads(parseAs(ParseKind::kPan))
        .knob(128, 64),
    at(kDcaAmount, "DCA Amount", "Amount")
        .stores(real(Field::kAmplifierAmount, 0, After::kDerivedGain))
        .shows(kPercent)
        .reads(kWhole100)
        .knob(100, 100),
    at(kVelocityAmount, "Velocity Amount", "Amount")
        .stores(real(Field::kVelocityAmount))
        .shows(kPercent)
        .reads(kWhole100)
        .knob(100, 50),
    at(kSpread, "Spread", "Amount").stores(real(Field::kSpread)).shows(kPercent).reads(kWhole100).knob(100, 0),
    at(kOutput, "Output", "Output").stores(computed(Field::kOutputBus)).shows(special(TextKind::kOutputBus)),
    at(kDcaBypass, "DCA Bypass", "State")
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kAmplifierBypass), After::kFeatureFlags))
        .shows(kOnOff),
    at(kCutoff, "Cutoff", "Amount")
        .is(Kind::kFilter)
        .stores(real(Field::kCutoff))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kResonance, "Resonance", "Amount")
        .is(Kind::kFilter)
        .stores(real(Field::kResonance))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kDcfAmount, "DCF Amount", "Amount")
        .stores(computed(Field::kFilterEnvelopeAmount))
        .shows(range("%d%%", -100, 100))
        .reads(whole(-100, 100))
        .knob(200, 100)
        .wheel(),
    at(kDcfVelocity, "DCF Velocity", "Amount")
        .stores(real(Field::kFilterVelocity))
        .shows(kPercent)
        .reads(kWhole100)
        .knob(100, 50),
    at(kFilterType, "Filter Type", "Type").stores(integer(Field::kFilterType, 0, 0, 3)).shows(stored(1)),
    at(kFilterSlope, "Filter dB", "Range")
        .stores(switched(Field::kFilterSlope, 0, After::kFeatureFlags))
        .shows(switchText(kSlopeNames)),
    at(kDcfBypass, "DCF Bypass", "State")
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kFilterBypass), After::kFeatureFlags))
        .shows(kOnOff),
    at(kFatness, "Fatness", "Amount")
        .stores(computed(Field::kShaperDrive))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kOctave, "Octave", "Octave")
        .is(Kind::kPitch)
        .edits(EditClass::kAdditive)
        .stores(integer(Field::kOctave, 0, 0, 10))
        .shows(stored(-5))
        .reads(whole(-5, 5))
        .knob(10, 5),
    at(kTuneCoarse, "Tune Coarse", "Semi")
        .is(Kind::kPitch)
        .edits(EditClass::kAdditive)
        .stores(integer(Field::kTuneCoarse, 0, -11, 11))
        .shows(stored(0))
        .reads(whole(-11, 11))
        .knob(22, 11),
    at(kTuneFine, "Tune Fine", "Cents")
        .is(Kind::kPitch)
        .edits(EditClass::kAdditive)
        .stores(real(Field::kTuneFine))
        .shows(range("%d", -100, 100))
        .reads(whole(-100, 100))
        .knob(200, 100)
        .wheel(),
    at(kGlide, "Glide", "Amount")
        .stores(computed(Field::kGlideTime))
        .shows(scaled("%2.2fs", 3.0))
        .reads(unit(1.0 / 3.0))
        .knob(300, 0)
        .wheel(),
    at(kRootKey, "Root Key", "Midi")
        .stores(integer(Field::kRootKey, 0, 0, 127))
        .shows(special(TextKind::kNoteName))
        .reads(parseAs(ParseKind::kNoteName))
        .knob(127, 36),
    at(kVoiceGroup, "Voice Group", "Group")
        .stores(integer(Field::kVoiceGroup, 0, 0, 15))
        .shows(stored(1))
        .reads(parseAs(ParseKind::kGroup))
        .knob(16, 1),
    at(kVoices, "Voices", "Voices")
        .stores(computed(Field::kGroupVoices))
        .shows(special(TextKind::kGroupVoices))
        .reads(whole(1, 128))
        .knob(127, 15),
    at(kNoTranspose, "No Transpose", "State")
        .is(Kind::kPitch)
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kNoTranspose)))
        .shows(kOnOff),
    at(kRawPlay, "Raw Play", "State")
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kRawPlay), After::kFeatureFlags))
        .shows(kOnOff),
    at(kLfo1Frequency, "Lfo1 Frequency", "Hertz")
        .stores(real(Field::kLfoFrequency, 0))
        .shows(lfoRate(30.0))
        .reads(unit(1.0 / 30.0))
        .knob(3000, 750),
    at(kLfo1Delay, "Lfo1 Delay", "Amount")
        .stores(real(Field::kLfoDelay, 0))
        .shows(kFade)
        .reads(kFadeSeconds)
        .knob(600, 300),
    at(kLfo1Sync, "Lfo1 Sync", "State")
        .stores(switched(Field::kLfoSync, 0))
        .shows(kOnOff)
        .changesTextOf(kLfo1Frequency),
    at(kLfo1Waveform, "Lfo1 Waveform", "Index")
        .stores(integer(Field::kLfoWaveform, 0, 0, 9))
        .shows(names(kWaveformNames))
        .choices(kWaveformNames),
    at(kLfo2Frequency, "Lfo2 Frequency", "Hertz")
        .stores(real(Field::kLfoFrequency, 1))
        .shows(lfoRate(10.0))
        .reads(unit(1.0 / 10.0))
        .knob(1000, 250),
    at(kLfo2Delay, "Lfo2 Delay", "Amount")
        .stores(real(Field::kLfoDelay, 1))
        .shows(kFade)
        .reads(kFadeSeconds)
        .knob(600, 300),
    at(kLfo2Sync, "Lfo2 Sync", "State")
        .stores(switched(Field::kLfoSync, 1))
        .shows(kOnOff)
        .changesTextOf(kLfo2Frequency),
    at(kLfo2Waveform, "Lfo2 Waveform", "Index")
        .stores(integer(Field::kLfoWaveform, 1, 0, 9))
        .shows(names(kWaveformNames))
        .choices(kWaveformNames),
    at(kFirstModValue + 0, "Mod Value1", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 0))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 1, "Mod Value2", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 1))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 2, "Mod Value3", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 2))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 3, "Mod Value4", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 3))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 4, "Mod Value5", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 4))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 5, "Mod Value6", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 5))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 6, "Mod Value7", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 6))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 7, "Mod Value8", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 7))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 8, "Mod Value9", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 8))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 9, "Mod Value10", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 9))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 10, "Mod Value11", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 10))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValue + 11, "Mod Value12", "Amount")
        .is(Kind::kModValue)
        .stores(real(Field::kModValue, 11))
        .shows(scaled("%.1f", 200.0, -100.0))
        .reads(parseAs(ParseKind::kModValue))
        .knob(20000, 10000),
    at(kFirstModValueLow + 0, "Mod Value1 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 0))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 1, "Mod Value2 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 1))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 2, "Mod Value3 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 2))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 3, "Mod Value4 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 3))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 4, "Mod Value5 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 4))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 5, "Mod Value6 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 5))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 6, "Mod Value7 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 6))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 7, "Mod Value8 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 7))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 8, "Mod Value9 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 8))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 9, "Mod Value10 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 9))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 10, "Mod Value11 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 10))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueLow + 11, "Mod Value12 Lo (offset)", "Range Lo")
        .stores(real(Field::kModValueLow, 11))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 0),
    at(kFirstModValueHigh + 0, "Mod Value1 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 0))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 1, "Mod Value2 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 1))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 2, "Mod Value3 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 2))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 3, "Mod Value4 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 3))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 4, "Mod Value5 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 4))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 5, "Mod Value6 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 5))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 6, "Mod Value7 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 6))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 7, "Mod Value8 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 7))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 8, "Mod Value9 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 8))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 9, "Mod Value10 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 9))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 10, "Mod Value11 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 10))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstModValueHigh + 11, "Mod Value12 Hi (range)", "Range Hi")
        .stores(real(Field::kModValueHigh, 11))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kFirstController + 0, "Controller 1", "Midi").stores(byte(Field::kControllerNumber, 0, 0, 127)).shows(stored(0)),
    at(kFirstController + 1, "Controller 2", "Midi").stores(byte(Field::kControllerNumber, 1, 0, 127)).shows(stored(0)),
    at(kFirstController + 2, "Controller 3", "Midi").stores(byte(Field::kControllerNumber, 2, 0, 127)).shows(stored(0)),
    at(kFirstController + 3, "Controller 4", "Midi").stores(byte(Field::kControllerNumber, 3, 0, 127)).shows(stored(0)),
    at(kEnv1Bypass, "Env1 Bypass", "State")
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kEnv1Bypass), After::kFeatureFlags))
        .shows(kOnOff),
    at(kEnv2Bypass, "Env2 Bypass", "State")
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kEnv2Bypass), After::kFeatureFlags))
        .shows(kOnOff),
    at(kVelocityLow, "Velocity Low", "Midi")
        .is(Kind::kVelocityRange)
        .stores(integer(Field::kLowVelocity, 0, 0, 127).atMost(kVelocityHigh))
        .shows(stored(0))
        .reads(whole(0, 127))
        .knob(127, 0)
        .shownOn(kShownOnKeyZones),
    at(kVelocityHigh, "Velocity High", "Midi")
        .is(Kind::kVelocityRange)
        .stores(integer(Field::kHighVelocity, 0, 0, 127).atLeast(kVelocityLow))
        .shows(stored(0))
        .reads(whole(0, 127))
        .knob(127, 127)
        .shownOn(kShownOnKeyZones),
    at(kNoteLow, "Note Low", "Midi")
        .is(Kind::kKeyRange)
        .stores(integer(Field::kLowKey, 0, 0, 127))
        .shows(special(TextKind::kNoteName))
        .reads(parseAs(ParseKind::kNoteName))
        .knob(127, 36)
        .shownOn(kShownOnKeyZones | kShownOnKeyboard),
    at(kNoteHigh, "Note High", "Midi")
        .is(Kind::kKeyRange)
        .stores(integer(Field::kHighKey, 0, 0, 127))
        .shows(special(TextKind::kNoteName))
        .reads(parseAs(ParseKind::kNoteName))
        .knob(127, 36)
        .shownOn(kShownOnKeyZones | kShownOnKeyboard),
    at(kFirstRowSource + 0, "Source1", "Source")
        .stores(byte(Field::kRowSource, 0, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 1, "Source2", "Source")
        .stores(byte(Field::kRowSource, 1, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 2, "Source3", "Source")
        .stores(byte(Field::kRowSource, 2, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 3, "Source4", "Source")
        .stores(byte(Field::kRowSource, 3, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 4, "Source5", "Source")
        .stores(byte(Field::kRowSource, 4, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 5, "Source6", "Source")
        .stores(byte(Field::kRowSource, 5, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 6, "Source7", "Source")
        .stores(byte(Field::kRowSource, 6, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 7, "Source8", "Source")
        .stores(byte(Field::kRowSource, 7, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 8, "Source9", "Source")
        .stores(byte(Field::kRowSource, 8, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 9, "Source10", "Source")
        .stores(byte(Field::kRowSource, 9, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 10, "Source11", "Source")
        .stores(byte(Field::kRowSource, 10, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSource + 11, "Source12", "Source")
        .stores(byte(Field::kRowSource, 11, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 0, "Amount1", "Amount")
        .stores(byte(Field::kRowAmountSource, 0, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 1, "Amount2", "Amount")
        .stores(byte(Field::kRowAmountSource, 1, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 2, "Amount3", "Amount")
        .stores(byte(Field::kRowAmountSource, 2, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 3, "Amount4", "Amount")
        .stores(byte(Field::kRowAmountSource, 3, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 4, "Amount5", "Amount")
        .stores(byte(Field::kRowAmountSource, 4, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 5, "Amount6", "Amount")
        .stores(byte(Field::kRowAmountSource, 5, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 6, "Amount7", "Amount")
        .stores(byte(Field::kRowAmountSource, 6, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 7, "Amount8", "Amount")
        .stores(byte(Field::kRowAmountSource, 7, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 8, "Amount9", "Amount")
        .stores(byte(Field::kRowAmountSource, 8, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 9, "Amount10", "Amount")
        .stores(byte(Field::kRowAmountSource, 9, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 10, "Amount11", "Amount")
        .stores(byte(Field::kRowAmountSource, 10, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowAmount + 11, "Amount12", "Amount")
        .stores(byte(Field::kRowAmountSource, 11, 0, VstSampleParameters::kMaxSource, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 0, "Destination1", "Destination")
        .stores(byte(Field::kRowDestination, 0, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 1, "Destination2", "Destination")
        .stores(byte(Field::kRowDestination, 1, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 2, "Destination3", "Destination")
        .stores(byte(Field::kRowDestination, 2, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 3, "Destination4", "Destination")
        .stores(byte(Field::kRowDestination, 3, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 4, "Destination5", "Destination")
        .stores(byte(Field::kRowDestination, 4, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 5, "Destination6", "Destination")
        .stores(byte(Field::kRowDestination, 5, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 6, "Destination7", "Destination")
        .stores(byte(Field::kRowDestination, 6, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 7, "Destination8", "Destination")
        .stores(byte(Field::kRowDestination, 7, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 8, "Destination9", "Destination")
        .stores(byte(Field::kRowDestination, 8, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 9, "Destination10", "Destination")
        .stores(byte(Field::kRowDestination, 9, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 10, "Destination11", "Destination")
        .stores(byte(Field::kRowDestination, 10, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowDestination + 11, "Destination12", "Destination")
        .stores(byte(Field::kRowDestination, 11, 0, VstSampleParameters::kMaxDestination, After::kRowLists))
        .shows(stored(1)),
    at(kFirstRowSourceValue + 0, "Source Value1", "Source Value")
        .stores(computed(Field::kRowSourceValue, 0))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 1, "Source Value2", "Source Value")
        .stores(computed(Field::kRowSourceValue, 1))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 2, "Source Value3", "Source Value")
        .stores(computed(Field::kRowSourceValue, 2))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 3, "Source Value4", "Source Value")
        .stores(computed(Field::kRowSourceValue, 3))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 4, "Source Value5", "Source Value")
        .stores(computed(Field::kRowSourceValue, 4))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 5, "Source Value6", "Source Value")
        .stores(computed(Field::kRowSourceValue, 5))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 6, "Source Value7", "Source Value")
        .stores(computed(Field::kRowSourceValue, 6))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 7, "Source Value8", "Source Value")
        .stores(computed(Field::kRowSourceValue, 7))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 8, "Source Value9", "Source Value")
        .stores(computed(Field::kRowSourceValue, 8))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 9, "Source Value10", "Source Value")
        .stores(computed(Field::kRowSourceValue, 9))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 10, "Source Value11", "Source Value")
        .stores(computed(Field::kRowSourceValue, 10))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowSourceValue + 11, "Source Value12", "Source Value")
        .stores(computed(Field::kRowSourceValue, 11))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 0, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 0))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 1, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 1))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 2, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 2))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 3, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 3))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 4, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 4))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 5, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 5))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 6, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 6))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 7, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 7))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 8, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 8))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 9, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 9))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 10, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 10))
        .shows(special(TextKind::kModValue)),
    at(kFirstRowAmountValue + 11, "not Used", "")
        .stores(computed(Field::kRowAmountValue, 11))
        .shows(special(TextKind::kModValue)),
    at(kDcfAttack, "DCF Attack", "Seconds")
        .is(Kind::kEnvelopeTime)
        .edits(EditClass::kEnvelope)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 0)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcfDecay, "DCF Decay", "Seconds")
        .is(Kind::kEnvelopeTime)
        .edits(EditClass::kEnvelope)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 1)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcfAttack + 2, "Env1 Duration3", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 2)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcfAttack + 3, "Env1 Duration4", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 3)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcfAttack + 4, "Env1 Duration5", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 4)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcfAttack + 5, "Env1 Duration6", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 5)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcfAttack + 6, "Env1 Duration7", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 6)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcfAttack + 7, "Env1 Duration8", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 7)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kFirstEnv1Level + 0, "Env1 Level1", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 0)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv1Level + 1, "Env1 Level2", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 1)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv1Level + 2, "Env1 Level3", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 2)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel))
        .shownOn(kShownOnEnvelopes),
    at(kFirstEnv1Level + 3, "Env1 Level4", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 3)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv1Level + 4, "Env1 Level5", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 4)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv1Level + 5, "Env1 Level6", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 5)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv1Level + 6, "Env1 Level7", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 6)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv1Level + 7, "Env1 Level8", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(1, 7)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kDcaAttack, "DCA Attack", "Seconds")
        .is(Kind::kEnvelopeTime)
        .edits(EditClass::kEnvelope)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 0)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcaDecay, "DCA Decay", "Seconds")
        .is(Kind::kEnvelopeTime)
        .edits(EditClass::kEnvelope)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 1)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcaAttack + 2, "Env2 Duration3", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 2)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcaAttack + 3, "Env2 Duration4", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 3)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcaAttack + 4, "Env2 Duration5", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 4)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcaAttack + 5, "Env2 Duration6", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 5)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcaAttack + 6, "Env2 Duration7", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 6)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kDcaAttack + 7, "Env2 Duration8", "Seconds")
        .is(Kind::kEnvelopeTime)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 7)
        .shows(envelopeText("%2.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime)),
    at(kFirstEnv2Level + 0, "Env2 Level1", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 0)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv2Level + 1, "Env2 Level2", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 1)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv2Level + 2, "Env2 Level3", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 2)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel))
        .shownOn(kShownOnEnvelopes),
    at(kFirstEnv2Level + 3, "Env2 Level4", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 3)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv2Level + 4, "Env2 Level5", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 4)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv2Level + 5, "Env2 Level6", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 5)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv2Level + 6, "Env2 Level7", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 6)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kFirstEnv2Level + 7, "Env2 Level8", "Level")
        .is(Kind::kEnvelopeLevel)
        .stores(computed(Field::kEnvelopePoint))
        .envelopePoint(2, 7)
        .shows(envelopeText("%1.3f", 1.0))
        .reads(parseAs(ParseKind::kEnvelopeLevel)),
    at(kModifierNote + kModifierOffset, "Mod Offs Note", "Amount")
        .stores(real(Field::kModifierOffset, 4))
        .shows(range("%d", -100, 100)),
    at(kModifierNote + kModifierRange, "Mod Range Note", "Amount")
        .stores(real(Field::kModifierRange, 4))
        .shows(kNumber100),
    at(kModifierNote + kModifierFunction, "Mod Func Note", "Amount")
        .stores(byte(Field::kModifierFunction, 4, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierNote2 + kModifierOffset, "Mod Offs Note2", "Amount")
        .stores(real(Field::kModifierOffset, 5))
        .shows(range("%d", -100, 100)),
    at(kModifierNote2 + kModifierRange, "Mod Range Note2", "Amount")
        .stores(real(Field::kModifierRange, 5))
        .shows(kNumber100),
    at(kModifierNote2 + kModifierFunction, "Mod Func Note2", "Amount")
        .stores(byte(Field::kModifierFunction, 5, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierVelocity + kModifierOffset, "Mod Offs Velo", "Amount")
        .stores(real(Field::kModifierOffset, 6))
        .shows(range("%d", -100, 100)),
    at(kModifierVelocity + kModifierRange, "Mod Range Velo", "Amount")
        .stores(real(Field::kModifierRange, 6))
        .shows(kNumber100),
    at(kModifierVelocity + kModifierFunction, "Mod Func Velo", "Amount")
        .stores(byte(Field::kModifierFunction, 6, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierVelocity2 + kModifierOffset, "Mod Offs Velo2", "Amount")
        .stores(real(Field::kModifierOffset, 7))
        .shows(range("%d", -100, 100)),
    at(kModifierVelocity2 + kModifierRange, "Mod Range Velo2", "Amount")
        .stores(real(Field::kModifierRange, 7))
        .shows(kNumber100),
    at(kModifierVelocity2 + kModifierFunction, "Mod Func Velo2", "Amount")
        .stores(byte(Field::kModifierFunction, 7, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierPitch + kModifierOffset, "Mod Offs Pitch", "Amount")
        .stores(real(Field::kModifierOffset, 8))
        .shows(range("%d", -100, 100)),
    at(kModifierPitch + kModifierRange, "Mod Range Pitch", "Amount")
        .stores(real(Field::kModifierRange, 8))
        .shows(kNumber100),
    at(kModifierPitch + kModifierFunction, "Mod Func Pitch", "Amount")
        .stores(byte(Field::kModifierFunction, 8, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierPitch2 + kModifierOffset, "Mod Offs Pitch2", "Amount")
        .stores(real(Field::kModifierOffset, 9))
        .shows(range("%d", -100, 100)),
    at(kModifierPitch2 + kModifierRange, "Mod Range Pitch2", "Amount")
        .stores(real(Field::kModifierRange, 9))
        .shows(kNumber100),
    at(kModifierPitch2 + kModifierFunction, "Mod Func Pitch2", "Amount")
        .stores(byte(Field::kModifierFunction, 9, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierMod + kModifierOffset, "Mod Offs Mod", "Amount")
        .stores(real(Field::kModifierOffset, 10))
        .shows(range("%d", -100, 100)),
    at(kModifierMod + kModifierRange, "Mod Range Mod", "Amount")
        .stores(real(Field::kModifierRange, 10))
        .shows(kNumber100),
    at(kModifierMod + kModifierFunction, "Mod Func Mod", "Amount")
        .stores(byte(Field::kModifierFunction, 10, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierMod2 + kModifierOffset, "Mod Offs Mod2", "Amount")
        .stores(real(Field::kModifierOffset, 11))
        .shows(range("%d", -100, 100)),
    at(kModifierMod2 + kModifierRange, "Mod Range Mod2", "Amount")
        .stores(real(Field::kModifierRange, 11))
        .shows(kNumber100),
    at(kModifierMod2 + kModifierFunction, "Mod Func Mod2", "Amount")
        .stores(byte(Field::kModifierFunction, 11, 0, 9))
        .shows(names(kFunctionNames)),
    at(kFirstEnv1Curve + 0, "Env1 Curve1", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 0)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 1, "Env1 Curve2", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 1)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 2, "Env1 Curve3", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 2)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 3, "Env1 Curve4", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 3)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 4, "Env1 Curve5", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 4)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 5, "Env1 Curve6", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 5)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 6, "Env1 Curve7", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 6)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv1Curve + 7, "Env1 Curve8", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(1, 7)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 0, "Env2 Curve1", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 0)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 1, "Env2 Curve2", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 1)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 2, "Env2 Curve3", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 2)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 3, "Env2 Curve4", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 3)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 4, "Env2 Curve5", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 4)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 5, "Env2 Curve6", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 5)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 6, "Env2 Curve7", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 6)
        .shows(scaled("%1.2f", 1.0)),
    at(kFirstEnv2Curve + 7, "Env2 Curve8", "Amount")
        .stores(computed(Field::kEnvelopeBend))
        .envelopePoint(2, 7)
        .shows(scaled("%1.2f", 1.0)),
    none(210),
    at(kFilterVendor, "Filter Vendor", "")
        .stores(integer(Field::kFilterVendor, 0, 0, 2, After::kFeatureFlags))
        .shows(names(kFilterVendorNames)),
    at(kFirstTriggerLow + 0, "Trig Lo 1", "TrigCont Lo")
        .edits(EditClass::kAdditive)
        .stores(real(Field::kConditionLow, 0).atMost(kFirstTriggerHigh + 0))
        .shows(range("%d", 0, 127)),
    at(kFirstTriggerLow + 1, "Trig Lo 2", "TrigCont Lo")
        .edits(EditClass::kAdditive)
        .stores(real(Field::kConditionLow, 1).atMost(kFirstTriggerHigh + 1))
        .shows(range("%d", 0, 127)),
    at(kFirstTriggerLow + 2, "Trig Lo 3", "TrigCont Lo")
        .edits(EditClass::kAdditive)
        .stores(real(Field::kConditionLow, 2).atMost(kFirstTriggerHigh + 2))
        .shows(range("%d", 0, 127)),
    at(kFirstTriggerHigh + 0, "Trig Hi 1", "TrigCont Hi")
        .edits(EditClass::kAdditive)
        .stores(real(Field::kConditionHigh, 0).atLeast(kFirstTriggerLow + 0))
        .shows(range("%d", 0, 127)),
    at(kFirstTriggerHigh + 1, "Trig Hi 2", "TrigCont Hi")
        .edits(EditClass::kAdditive)
        .stores(real(Field::kConditionHigh, 1).atLeast(kFirstTriggerLow + 1))
        .shows(range("%d", 0, 127)),
    at(kFirstTriggerHigh + 2, "Trig Hi 3", "TrigCont Hi")
        .edits(EditClass::kAdditive)
        .stores(real(Field::kConditionHigh, 2).atLeast(kFirstTriggerLow + 2))
        .shows(range("%d", 0, 127)),
    at(kFirstTriggerController + 0, "Trig Cont1", "TrigCont Type")
        .stores(byte(Field::kConditionSource, 0, 0, VstSampleParameters::kConditionSecondStrike))
        .shows(stored(0)),
    at(kFirstTriggerController + 1, "Trig Cont2", "TrigCont Type")
        .stores(byte(Field::kConditionSource, 1, 0, VstSampleParameters::kConditionSecondStrike))
        .shows(stored(0)),
    at(kFirstTriggerController + 2, "Trig Cont3", "TrigCont Type")
        .stores(byte(Field::kConditionSource, 2, 0, VstSampleParameters::kConditionSecondStrike))
        .shows(stored(0)),
    at(kFirstTriggerCondition + 0, "Trig Cond1", "TrigCondition")
        .stores(byte(Field::kPlayIf, 0, 0, 7))
        .shows(stored(0)),
    at(kFirstTriggerCondition + 1, "Trig Cond2", "TrigCondition")
        .stores(byte(Field::kPlayIf, 1, 0, 7))
        .shows(stored(0)),
    at(kFirstTriggerCondition + 2, "Trig Cond3", "TrigCondition")
        .stores(byte(Field::kPlayIf, 2, 0, 7))
        .shows(stored(0)),
    at(kFirstTriggerCondition + 3, "Trig Cond4", "TrigCondition")
        .stores(byte(Field::kPlayIf, 3, 0, 7))
        .shows(stored(0)),
    at(kTriggerBoolA, "Trig Bool A", "Bool").stores(byte(Field::kPlayIfBool, 0, 0, 2)).shows(names(kBoolNames)),
    at(kTriggerBoolB, "Trig Bool B", "Bool").stores(byte(Field::kPlayIfBool, 1, 0, 2)).shows(names(kBoolNames)),
    at(kOutputBoost, "+36db", " db")
        .stores(real(Field::kOutputBoost, 0, After::kDerivedGain))
        .shows(special(TextKind::kBoost)),
    at(kKeyOffDecay, "Key Off Decay", " sec ")
        .stores(real(Field::kKeyOffDecay))
        .shows(scaled("%2.2fs", 10.0))
        .reads(unit(1.0 / 10.0))
        .knob(1000, 0),
    at(kVoicePriority, "Voice Priority", "Amount").stores(real(Field::kVoicePriority)).shows(range("%d", 0, 1000)),
    at(kTriggerBoolC, "Trig Bool C", "Bool").stores(byte(Field::kPlayIfBool, 2, 0, 2)).shows(names(kBoolNames)),
    at(kReleaseAmount, "Release Amount", "Amount")
        .stores(real(Field::kReleaseAmount))
        .shows(kNumber100)
        .reads(kWhole100)
        .knob(100, 100),
    at(kReleaseMode, "Release Mode", "")
        .stores(integer(Field::kReleaseMode, 0, 0, 5))
        .shows(stored(0))
        .choices(kReleaseModeNames),
    at(kControllersInRelease, "Ctrl in Release", "State")
        .stores(flag(Field::kZoneFlags, bitOf(VstSampleParameters::kControllersInRelease)))
        .shows(kOnOff),
    at(kLfoBypass, "LFO Bypass", "").stores(computed(Field::kLfoBypassFlag)).shows(kOnOff),
    at(kModifierVelocityOff + kModifierOffset, "Mod Offs VelocityOff", "Amount")
        .stores(real(Field::kModifierOffset, 12))
        .shows(range("%d", -100, 100)),
    at(kModifierVelocityOff + kModifierRange, "Mod Range VelocityOff", "Amount")
        .stores(real(Field::kModifierRange, 12))
        .shows(kNumber100),
    at(kModifierVelocityOff + kModifierFunction, "Mod Func VelocityOff", "Amount")
        .stores(byte(Field::kModifierFunction, 12, 0, 9))
        .shows(names(kFunctionNames)),
    none(238),
    at(kDcaSustain, "DCA Sustain", "")
        .is(Kind::kSustainLevel)
        .stores(computed(Field::kSustainPoint))
        .envelopePoint(2, 0)
        .shows(special(TextKind::kSustainLevel))
        .reads(parseAs(ParseKind::kEnvelopeLevel))
        .shownOn(kShownOnEnvelopes),
    at(kDcaRelease, "DCA Release", "")
        .is(Kind::kSustainTime)
        .edits(EditClass::kEnvelope)
        .stores(computed(Field::kSustainPoint))
        .envelopePoint(2, 0)
        .shows(envelopeText("%.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kDcfSustain, "DCF Sustain", "")
        .is(Kind::kSustainLevel)
        .stores(computed(Field::kSustainPoint))
        .envelopePoint(1, 0)
        .shows(special(TextKind::kSustainLevel))
        .reads(parseAs(ParseKind::kEnvelopeLevel))
        .shownOn(kShownOnEnvelopes),
    at(kDcfRelease, "DCF Release", "")
        .is(Kind::kSustainTime)
        .edits(EditClass::kEnvelope)
        .stores(computed(Field::kSustainPoint))
        .envelopePoint(1, 0)
        .shows(envelopeText("%.2fs", 10.0))
        .reads(parseAs(ParseKind::kEnvelopeTime))
        .shownOn(kShownOnEnvelopes),
    at(kModifierController1 + kModifierOffset, "Mod Offs Ctrl1", "Amount")
        .stores(real(Field::kModifierOffset, 0))
        .shows(range("%d", -100, 100)),
    at(kModifierController1 + kModifierRange, "Mod Range Ctrl1", "Amount")
        .stores(real(Field::kModifierRange, 0))
        .shows(kNumber100),
    at(kModifierController1 + kModifierFunction, "Mod Func Ctrl1", "Amount")
        .stores(byte(Field::kModifierFunction, 0, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierController1 + 3 + kModifierOffset, "Mod Offs Ctrl2", "Amount")
        .stores(real(Field::kModifierOffset, 1))
        .shows(range("%d", -100, 100)),
    at(kModifierController1 + 3 + kModifierRange, "Mod Range Ctrl2", "Amount")
        .stores(real(Field::kModifierRange, 1))
        .shows(kNumber100),
    at(kModifierController1 + 3 + kModifierFunction, "Mod Func Ctrl2", "Amount")
        .stores(byte(Field::kModifierFunction, 1, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierController1 + 6 + kModifierOffset, "Mod Offs Ctrl3", "Amount")
        .stores(real(Field::kModifierOffset, 2))
        .shows(range("%d", -100, 100)),
    at(kModifierController1 + 6 + kModifierRange, "Mod Range Ctrl3", "Amount")
        .stores(real(Field::kModifierRange, 2))
        .shows(kNumber100),
    at(kModifierController1 + 6 + kModifierFunction, "Mod Func Ctrl3", "Amount")
        .stores(byte(Field::kModifierFunction, 2, 0, 9))
        .shows(names(kFunctionNames)),
    at(kModifierController1 + 9 + kModifierOffset, "Mod Offs Ctrl4", "Amount")
        .stores(real(Field::kModifierOffset, 3))
        .shows(range("%d", -100, 100)),
    at(kModifierController1 + 9 + kModifierRange, "Mod Range Ctrl4", "Amount")
        .stores(real(Field::kModifierRange, 3))
        .shows(kNumber100),
    at(kModifierController1 + 9 + kModifierFunction, "Mod Func Ctrl4", "Amount")
        .stores(byte(Field::kModifierFunction, 3, 0, 9))
        .shows(names(kFunctionNames)),
    at(kTriggerLogic, "Trig Logic", "").stores(byte(Field::kTriggerLogic, 0, 0, 4)).shows(stored(0)),
    at(kMute, "Mute", "").stores(computed(Field::kMuteBit)).shows(switchText(kMuteNames)).shownOn(kShownOnKeyZones),
};

// Makes the plain index in row() correct. If the row for id 211 were missing, index 211 would hold
// id 212 and the check would fail; a swapped pair or a repeated id fails in the same way.
constexpr bool rowsInIdOrder()
{
    // Runs over kCount entries and not over the rows written out, so entries left at the end of a
    // table that is too short are compared too.
    for (uint32_t id = 0; id < kCount; ++id)
        if (kRows[id].id != id)
            return false;
    return true;
}
// A failure stops the build, so the check costs nothing at run time, and row() needs no search or
// test of the id it finds.
static_assert(rowsInIdOrder(), "the row of id n stands at index n");

// A bounded write's partner is stored the same way; an envelope point's row
// names its own envelope and point; a dependent text is a parameter's.
constexpr bool rowsAgree()
{
    // Stops at the first row that breaks a rule. The message of the assert below covers all three
    // rules and doesn't name the row, so after a failure the rows edited last are the place to
    // look.
    for (const Row& r : kRows)
    {
        // Holding a value against its partner's needs both in the same representation: the two
        // velocities are both kInt, the trigger limits both kFloat. The bound is tested first
        // because partner means nothing without one. A partner beyond the table would be an
        // out-of-range read, which the compiler rejects in a constant expression.
        if (r.storage.bound != Bound::kNone && kRows[r.storage.partner].storage.store != r.storage.store)
            return false;
        // The curve rows name an envelope point as well but are of kind kPlain, and the sustain
        // and release rows have kinds of their own, so the next test passes them over.
        const bool point = r.kind == Kind::kEnvelopeTime || r.kind == Kind::kEnvelopeLevel;
        // Works the id out again from envelope, point and time or level, which catches slips in 32
        // nearly identical rows. "Env2 Level3" has id 164; with envelopePoint(2, 3) in its row the
        // result would be the id of the fourth level, and the build would stop.
        if (point && envelopePointId(r.envelope, r.point, r.kind == Kind::kEnvelopeLevel) != r.id)
            return false;
        // kNoId marks a row that changes no other text. The range test comes before the lookup so
        // that kRows isn't indexed beyond its end.
        if (r.textOf != kNoId && (r.textOf >= kCount || kRows[r.textOf].kind == Kind::kNone))
            return false;
    }
    return true;
}
// Checked once the table is complete, so a row may refer to a later one, as Velocity Low does to
// Velocity High.
static_assert(rowsAgree(), "bounds, envelope points and dependent texts name rows that fit them");

// Answers for the ids outside the table. Its id is kNoId, unlike the rows for 210 and 238, which
// keep their own; a caller that asks whether a parameter exists should go by the kind, which is
// the same in both cases.
constexpr Row kNoParameter = none(kNoId);

}  // namespace

// Gives a reference to constant data that lives for the whole run, so callers can keep it, compare
// its address and read it from several threads without a lock. There is no failure result to test
// for; an unknown id gives a row without a parameter.
const Row& row(uint32_t id)
{
    // id is unsigned, so one comparison covers both directions: 300 and a -1 converted to uint32_t
    // both end at kNoParameter.
    return id < kCount ? kRows[id] : kNoParameter;
}

}  // namespace zoneparam

/*
 * Turns a numeric parameter id into its fixed display name and unit label, and an index into one
 * of four kinds of choice text. The ids form contiguous blocks, so both id functions walk them
 * with a chain of range tests, then index a table by the id less the block's first id or format a
 * one-based number. Their results go into the caller's buffer, cut to kOut bytes including the
 * terminator, while the index functions return pointers to string literals that stay valid for the
 * whole run. The code keeps no state, so calls can come in any order.
 */
#include "engine/zones/zoneparameternames.h"

#include <cstdio>
#include <cstring>

namespace
{

// The longest name, "Mod Value12 Lo (offset)", has 23 characters and fills the buffer exactly with
// its terminator; a longer one would lose its end.
constexpr size_t kOut = 24;

// Indexed by the id itself for ids 0..31, so it must keep 32 entries, in step with kFixedLabels.
const char* const kFixedNames[] = {
    "Volume",         "Pan",          "DCA Amount",  "Velocity Amount", "Spread",      "Output",    "DCA Bypass",
    "Cutoff",         "Resonance",    "DCF Amount",  "DCF Velocity",    "Filter Type", "Filter dB", "DCF Bypass",
    "Fatness",        "Octave",       "Tune Coarse", "Tune Fine",       "Glide",       "Root Key",  "Voice Group",
    "Voices",         "No Transpose", "Raw Play",    "Lfo1 Frequency",  "Lfo1 Delay",  "Lfo1 Sync", "Lfo1 Waveform",
    "Lfo2 Frequency", "Lfo2 Delay",   "Lfo2 Sync",   "Lfo2 Waveform",
};

// Ids 211..237 except the modifier slot at 235..237.
const char* const kTriggerNames[] = {
    "Filter Vendor",  "Trig Lo 1",   "Trig Lo 2",      "Trig Lo 3",    "Trig Hi 1",       "Trig Hi 2",
    "Trig Hi 3",      "Trig Cont1",  "Trig Cont2",     "Trig Cont3",   "Trig Cond1",      "Trig Cond2",
    "Trig Cond3",     "Trig Cond4",  "Trig Bool A",    "Trig Bool B",  "+36db",           "Key Off Decay",
    "Voice Priority", "Trig Bool C", "Release Amount", "Release Mode", "Ctrl in Release", "LFO Bypass",
};

// Modifier slots reached by ids 170..193, in id order.
const char* const kSlotSuffixes[] = {"Note", "Note2", "Velo", "Velo2", "Pitch", "Pitch2", "Mod", "Mod2"};
// Indexed by an id's place within its group of three; the trailing space separates the field from
// the suffix that slotName adds.
const char* const kSlotFields[] = {"Mod Offs ", "Mod Range ", "Mod Func "};

const char* const kMacroNames[] = {"DCA Sustain", "DCA Release", "DCF Sustain", "DCF Release"};

const char* const kFixedLabels[] = {
    "Amount", "Pan",   "Amount", "Amount", "Amount", "Output", "State", "Amount", "Amount", "Amount", "Amount",
    "Type",   "Range", "State",  "Amount", "Octave", "Semi",   "Cents", "Amount", "Midi",   "Group",  "Voices",
    "State",  "State", "Hertz",  "Amount", "State",  "Index",  "Hertz", "Amount", "State",  "Index",
};

const char* const kWaveforms[] = {"Sine",    "Triangle", "Pulse",       "Sawtooth", "SawPulse",
                                  "Pulse15", "Pulse30",  "SineComplex", "Log Pos",  "Log Neg"};
const char* const kFunctions[] = {"Linear", "Pos Log",  "Neg Log",  "Sine",     "Triangle",
                                  "Pulse",  "Pulse 25", "Pulse 15", "Pulse 30", "Sine Complex"};
const char* const kSyncNotes[] = {"1/32",  "1/16 T", "1/16",  "1/8 T", "1/16 *", "1/8", "1/4 T",
                                  "1/8 *", "1/4",    "1/2 T", "1/4 *", "1/2",    "3/4", "1"};
const char* const kBools[] = {"AND", "OR ", "AND NOT"};

template<size_t N>
const char* pick(const char* const (&table)[N], int32_t index)
{
    // The sign is tested before the cast, since -1 as size_t would become a huge number.
    return index >= 0 && size_t(index) < N ? table[index] : "";
}

void copyText(char* out, const char* text)
{
    // The "%s" format keeps a percent sign in a text from being read as a conversion.
    std::snprintf(out, kOut, "%s", text);
}

// field has to be 0..2, which isn't checked here; callers get it from a remainder by three or from
// 235..237 less 235.
void slotName(uint32_t field, const char* suffix, char* out)
{
    std::snprintf(out, kOut, "%s%s", kSlotFields[field], suffix);
}

}  // namespace

const char* lfoWaveformName(int32_t index)
{
    return pick(kWaveforms, index);
}

const char* modifierFunctionName(int32_t index)
{
    return pick(kFunctions, index);
}

const char* lfoSyncNoteName(int32_t index)
{
    return pick(kSyncNotes, index);
}

const char* triggerBoolName(int32_t index)
{
    return pick(kBools, index);
}

// A test without a lower bound relies on the earlier ones having returned, so these branches can't
// be reordered freely. Ids that no branch takes, such as 126..137, 210 and 238, reach the last
// line.
void zoneParameterName(uint32_t id, char* out)
{
    if (out == nullptr)
        return;
    if (id < 32)
        return copyText(out, kFixedNames[id]);
    // Subtracting one less than the block's first id makes the number one-based: id 32 gives "Mod
    // Value1" and id 43 "Mod Value12".
    if (id < 44)
        return (void)std::snprintf(out, kOut, "Mod Value%u", id - 31);
    if (id < 56)
        return (void)std::snprintf(out, kOut, "Mod Value%u Lo (offset)", id - 43);
    if (id < 68)
        return (void)std::snprintf(out, kOut, "Mod Value%u Hi (range)", id - 55);
    if (id < 72)
        return (void)std::snprintf(out, kOut, "Controller %u", id - 67);
    if (id < 78)
    {
        const char* const names[] = {"Env1 Bypass",   "Env2 Bypass", "Velocity Low",
                                     "Velocity High", "Note Low",    "Note High"};
        return copyText(out, names[id - 72]);
    }
    if (id < 90)
        return (void)std::snprintf(out, kOut, "Source%u", id - 77);
    if (id < 102)
        return (void)std::snprintf(out, kOut, "Amount%u", id - 89);
    if (id < 114)
        return (void)std::snprintf(out, kOut, "Destination%u", id - 101);
    if (id < 126)
        return (void)std::snprintf(out, kOut, "Source Value%u", id - 113);
    if (id >= 138 && id < 170)
    {
        const uint32_t env = id < 154 ? 1 : 2;
        // Each envelope has eight durations, then eight levels. Id 164 is 26 past the start, so
        // env is 2 and i is 10, which gives "Env2 Level3".
        const uint32_t i = (id - 138) % 16;
        if (i == 0)
            return copyText(out, env == 1 ? "DCF Attack" : "DCA Attack");
        if (i == 1)
            return copyText(out, env == 1 ? "DCF Decay" : "DCA Decay");
        if (i < 8)
            return (void)std::snprintf(out, kOut, "Env%u Duration%u", env, i + 1);
        return (void)std::snprintf(out, kOut, "Env%u Level%u", env, i - 7);
    }
    // Id 175 is 5 past the start: remainder 2 selects "Mod Func " and quotient 1 selects "Note2".
    if (id >= 170 && id < 194)
        return slotName((id - 170) % 3, kSlotSuffixes[(id - 170) / 3], out);
    // Id 203 is 9 past the start, hence envelope 2 and curve 9 % 8 + 1 = 2.
    if (id >= 194 && id < 210)
        return (void)std::snprintf(out, kOut, "Env%u Curve%u", id < 202 ? 1 : 2, (id - 194) % 8 + 1);
    if (id >= 235 && id < 238)
        return slotName(id - 235, "VelocityOff", out);
    if (id >= 211 && id < 235)
        return copyText(out, kTriggerNames[id - 211]);
    if (id >= 239 && id < 243)
        return copyText(out, kMacroNames[id - 239]);
    if (id >= 243 && id < 255)
    {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "Ctrl%u", (id - 243) / 3 + 1);
        return slotName((id - 243) % 3, suffix, out);
    }
    if (id == 255)
        return copyText(out, "Trig Logic");
    if (id == 256)
        return copyText(out, "Mute");
    copyText(out, "not Used");
}

// Follows the same id blocks as zoneParameterName, so a block that moves has to be changed in
// both.
void zoneParameterLabel(uint32_t id, char* out)
{
    if (out == nullptr)
        return;
    // Ids the chain doesn't match, such as 232, 234, 239..242 and 255 up, keep this empty label,
    // so out is still overwritten.
    const char* label = "";
    if (id < 32)
        label = kFixedLabels[id];
    else if (id < 44)
        label = "Amount";
    else if (id < 56)
        label = "Range Lo";
    else if (id < 68)
        label = "Range Hi";
    else if (id < 72)
        label = "Midi";
    else if (id < 74)
        label = "State";
    else if (id < 78)
        label = "Midi";
    else if (id < 90)
        label = "Source";
    else if (id < 102)
        label = "Amount";
    else if (id < 114)
        label = "Destination";
    else if (id < 126)
        label = "Source Value";
    else if (id < 138)
        label = "";
    else if (id < 170)
        label = ((id - 138) % 16) < 8 ? "Seconds" : "Level";
    else if (id < 210)
        label = "Amount";
    else if (id == 211)
        label = "";
    else if (id >= 212 && id < 215)
        label = "TrigCont Lo";
    else if (id >= 215 && id < 218)
        label = "TrigCont Hi";
    else if (id >= 218 && id < 221)
        label = "TrigCont Type";
    else if (id >= 221 && id < 225)
        label = "TrigCondition";
    else if (id == 225 || id == 226 || id == 230)
        label = "Bool";
    else if (id == 227)
        label = " db";
    else if (id == 228)
        label = " sec ";
    else if (id == 229 || id == 231)
        label = "Amount";
    else if (id == 233)
        label = "State";
    else if ((id >= 235 && id < 238) || (id >= 243 && id < 255))
        label = "Amount";
    copyText(out, label);
}

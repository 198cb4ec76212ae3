// The note dispatch of the sampler's voice pool: note-on with key switches,
// round robin and play-if conditions, note-off with release zones, and the
// sustain pedal with pedal-noise and resonance zones. Audio thread only;
// everything works on the pool's single channel 0.

#include <algorithm>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"

namespace
{

// Voice states as tested here: the searches accept only a voice in kPlaying, and
// releaseSustainedVoice frees one in kFinished instead of releasing it.
constexpr int kPlaying = 1;
constexpr int kFinished = 2;
// Play-if slot values that test controller 64. Together, as slots 1 and 2, they take on a joint
// meaning in evaluateTriggerConditions, and noteOn looks at slot 1 again to mark voices sustained.
constexpr uint8_t kPedalOn = 3;
constexpr uint8_t kPedalOff = 4;

// Only bit 0 of the mute word turns a zone off; the other bits are ignored here.
bool zoneIsOff(const VstSample* zone)
{
    return (zone->muteWord & 1u) != 0;
}

// 127 for a fraction of 1 or more, else floor(fraction x 127 + 0.99999).
int rangeValue(float fraction)
{
    // The cap keeps the result within the 0 to 127 controller range. Below it the sum rounds up:
    // 0.5 gives 63.5, then 64.49999, so 64, while 0 stays 0. Negative fractions are not clamped,
    // which is why the key scan below clamps its own bounds.
    if (fraction >= 1.0f)
        return 127;
    return int(double(fraction) * 127.0 + 0.99999);
}

// Joiner 0 is AND, 1 is OR, and any other value is "x and not y". The last is not symmetric, so
// the order in which callers pass their operands matters.
bool op(uint8_t joiner, bool x, bool y)
{
    if (joiner == 0)
        return x && y;
    if (joiner == 1)
        return x || y;
    return x && !y;
}

}  // namespace

// A voice stops being held once its release runs or a delayed note-off has been noted in it. One
// that is merely marked sustained still counts as held, which is how the release zones find it
// when the pedal is lifted.
bool VstSamplerVoices::isHeldVoice(const Voice* voice, int channel, int key) const
{
    return voice->state == kPlaying && voice->channel == channel && voice->key == key && !voice->releasing &&
           !voice->noteOffReceived;
}

// Works out one truth value per play-if slot, then joins the four with the zone's three booleans
// in the grouping its logic selects. The event is 1 from noteOn and 2 from playReleaseZones;
// alreadySounding matters only to the second-strike condition.
bool VstSamplerVoices::evaluateTriggerConditions(VstSample* zone, int channel, int /*key*/, int event,
                                                 bool alreadySounding) const
{
    if (zone == nullptr || zoneIsOff(zone))
        return false;
    // A logic above 4 falls back to 0, so the table below is not read past its last row.
    const int logic = zone->triggerLogic <= 4 ? zone->triggerLogic : 0;
    // The boolean that joins slot 1, 2 or 3, per logic.
    static constexpr int kJoiner[5][3] = {{0, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 2, 2}};
    const uint8_t* slots = zone->playIf;
    // Read literally, pedal on and pedal off could not both hold, so joined by AND the pair would
    // never let a zone play. As a pair they ask something else, answered in the loop.
    const bool pedalPair = slots[1] == kPedalOn && slots[2] == kPedalOff;
    bool r[4];
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t value = slots[i];
        if (pedalPair && (i == 1 || i == 2))
        {
            // The flag is set only while sustainPedal runs its release loop, so both slots are
            // false for release zones started by lifting the pedal and true at other times.
            r[i] = releasingSustain[channel] == 0;
            continue;
        }
        switch (value)
        {
            case 0:
                // An empty slot must not decide the result: it is true where AND joins it and
                // false where OR does. Slots {1, 0, 0, 0} with three ANDs therefore play on
                // note-on alone. An empty slot 0 is false.
                r[i] = i != 0 && zone->playIfBool[kJoiner[logic][i - 1]] != 1;
                break;
            case 1:
            case 2:
                r[i] = event == value;
                break;
            case kPedalOn:
                // Any non-zero controller value counts as on here, a different threshold from the
                // value above 63 that sustainPedal uses for sustainDown.
                r[i] = controllerValues[channel][64] != 0;
                break;
            case kPedalOff:
                r[i] = controllerValues[channel][64] == 0;
                break;
            case 5:
            case 6:
            case 7:
            {
                // Values 5, 6 and 7 select range conditions 0, 1 and 2, each with its own source
                // and limits; a slot holding 6 reads conditionSource[1].
                const int k = value - 5;
                const int c = zone->conditionSource[k];
                const int lo = rangeValue(zone->conditionLow[k]);
                const int hi = rangeValue(zone->conditionHigh[k]);
                // Sources up to 120 are controller numbers. Larger ones name special sources, and
                // an unknown one makes the slot false.
                if (c <= 120)
                    r[i] = controllerValues[channel][c] >= lo && controllerValues[channel][c] <= hi;
                else if (c == VstSampleParameters::kConditionKeyboardRange)
                {
                    r[i] = false;
                    // Stops at the first key in range with a stored velocity. noteOn stores the
                    // struck key's velocity in its last step, so a strike cannot satisfy this
                    // condition by itself.
                    for (int held = std::max(lo, 0); held <= std::min(hi, 127) && !r[i]; ++held)
                        r[i] = noteVelocity[channel][held] != 0;
                }
                else if (c == VstSampleParameters::kConditionKeySwitch)
                    r[i] = currentKeySwitch[channel] >= lo && currentKeySwitch[channel] <= hi;
                else if (c == VstSampleParameters::kConditionSecondStrike)
                    r[i] = lo > 0 ? alreadySounding : !alreadySounding;
                else
                    r[i] = false;
                break;
            }
            default:
                r[i] = false;
                break;
        }
    }
    const uint8_t* b = zone->playIfBool;
    const bool A = r[0], B = r[1], C = r[2], D = r[3];
    // In logics 1 to 4 slot 0 is the second operand of b[0], so joiner 2 there means "and not A";
    // in the default grouping it means "and not B". Reordering operands changes the result for
    // that joiner.
    switch (logic)
    {
        case 1:
            return op(b[2], op(b[0], op(b[1], B, C), A), D);
        case 2:
            return op(b[0], op(b[2], op(b[1], B, C), D), A);
        case 3:
            return op(b[0], op(b[1], op(b[2], C, D), B), A);
        case 4:
        {
            // Joins the slots as two pairs, C with D and B with A. The middle boolean then joins
            // the pairs by OR when it is 1 and by AND for any other value, so it has no "and not"
            // form here.
            const bool t = op(b[2], C, D);
            const bool u = op(b[0], B, A);
            return b[1] == 1 ? (t || u) : (t && u);
        }
        default:
            // Plain left to right: ((A b0 B) b1 C) b2 D. With A false, the others true and joiners
            // OR, AND, AND, this gives true.
            return op(b[2], op(b[1], op(b[0], A, B), C), D);
    }
}

// Key switches and round robin run first so that the conditions see the new switch; then come the
// channel's filter and one Voicer::noteOn per matching zone. The key's own state is stored last.
// Keys or velocities outside 0 to 127 are ignored.
void VstSamplerVoices::noteOn(int16_t /*channel*/, int16_t key, int16_t velocity, int offset)
{
    if (key < 0 || key > 127 || velocity < 0 || velocity > 127)
        return;
    VstSamplerChannel* ch = channels[0];
    // 1. Key switches and round robin.
    VstSamplerPatch* program = ch->getPatch();
    Alternate* alternate = program != nullptr ? program->getAlternate(false) : nullptr;
    if (alternate != nullptr && alternate->enabled)
    {
        // A key switch tries to select its step directly. Otherwise checkControlKey gets the key
        // with the time in milliseconds, so sample 44100 at 44100 Hz is 1000. Only a key that both
        // turn down advances the round robin, whose result becomes the current key switch.
        if (keySwitchKeys[key] == 1 && alternate->selectStepByKey(key))
            currentKeySwitch[0] = key;
        else if (!alternate->checkControlKey(key, int32_t((offset + sampleCounter) * inverseSampleRate * 1000.0)))
            currentKeySwitch[0] = alternate->advance(key);
    }
    else if (key == keySwitchResetKey)
        currentKeySwitch[0] = -1;
    // 2. The channel's filter.
    if (keySwitchKeys[key] != 1)
    {
        // The range is tested on the key as played, and the transposed key is used from here on:
        // key 60 with transpose 12 is tested as 60 and plays 72. Key switches skip this block, so
        // they work outside the channel's range and are not transposed.
        if (key < ch->keyLow || key > ch->keyHigh || ch->disabled)
            return;
        key = int16_t(std::clamp(key + ch->transpose, 0, 127));
        // A note dropped here has already passed the key switches and round robin, but leaves
        // lastNoteKey, noteVelocity and keyDown unchanged.
        if (velocity < ch->velocityLow || velocity > ch->velocityHigh)
            return;
    }
    // 3.
    if (host != nullptr)
        host->displayNoteOn(key, velocity);
    // 4.
    bool alreadySounding = false;
    // Must run before any voice of this strike starts; otherwise the new voice would itself count
    // as the earlier one for the second-strike condition.
    for (Voice* voice = activeTail; voice != nullptr && !alreadySounding; voice = voice->prev)
        alreadySounding = isHeldVoice(voice, 0, key);
    // 5, 6.
    currentZoneNode = ch->getList(key, velocity);
    // An empty list shows as a null zone in its head node, so getList has to return a node even
    // when nothing matches. A key switch without zones still selects itself here.
    if (currentZoneNode->zone == nullptr)
    {
        if (keySwitchKeys[key] == 1)
            currentKeySwitch[0] = key;
    }
    else
    {
        bool counted = false;
        // The cursor is a member because VstSamplerVoice::start reads its zone and weight from it;
        // Voicer::noteOn has no parameter for them.
        for (; currentZoneNode != nullptr; currentZoneNode = currentZoneNode->next)
        {
            VstSample* zone = currentZoneNode->zone;
            // Recorded before the conditions are tested, so a zone that they reject is listed too.
            if (zone != nullptr && recordPlayedZones)
                ch->addToUsedList(zone);
            if (zone == nullptr || !evaluateTriggerConditions(zone, 0, key, 1, alreadySounding))
                continue;
            VstSamplerVoice* source = nullptr;
            // The legato source is the first unreleased playing voice from the head of the active
            // list, whatever its key.
            if (zone->legato > 0)
                for (Voice* voice = activeHead; voice != nullptr && source == nullptr; voice = voice->next)
                    if (voice->state == kPlaying && voice->channel == 0 && !voice->releasing && !voice->noteOffReceived)
                        source = samplerVoice(voice);
            if (source != nullptr)
            {
                // Saved in the pool's own envelopes before the new note starts, so the state
                // survives whatever that start does to the source voice.
                legatoFilterEnvelope.copyState(source->filterEnvelope);
                legatoAmpEnvelope.copyState(source->ampEnvelope);
            }
            // The start reads this flag: a zone with legato 2 and no sample-start modulation then
            // skips its start range. It is cleared straight after so that no other start inherits
            // it.
            legatoStart = source != nullptr;
            Voicer::noteOn(0, key, velocity, offset);
            legatoStart = false;
            // Counts strikes, not zones: a strike that matches three zones adds 1, to pair with
            // the single decrement in noteOff.
            if (!counted)
            {
                ++keyNoteCount[key];
                counted = true;
            }
            // VstSamplerVoice::start can refuse a zone and finish at once, so the last started
            // voice is used only if it is really playing.
            VstSamplerVoice* started = lastStartedVoice != nullptr && lastStartedVoice->state == kPlaying
                                           ? samplerVoice(lastStartedVoice)
                                           : nullptr;
            if (started != nullptr && source != nullptr)
            {
                // Has to follow the start, which sets up and triggers the envelopes anew and would
                // overwrite the copied state.
                started->filterEnvelope->copyState(&legatoFilterEnvelope);
                started->ampEnvelope->copyState(&legatoAmpEnvelope);
            }
            // With the pedal down, a zone that asks for pedal on in slot 1 is marked sustained at
            // once, so lifting the pedal finds it even if its key has not been released.
            if (started != nullptr && sustainDown[0] && zone->playIf[1] == kPedalOn)
                started->sustained = 1;
        }
        currentZoneNode = nullptr;
    }
    // 7.
    lastNoteKey[0] = key;
    // Written after the zones have run, because the glide in VstSamplerVoice::start needs the
    // previous lastNoteKey and the conditions need the velocities of earlier notes. noteOff reads
    // this velocity back under the same transposed key.
    noteVelocity[0][key] = int8_t(velocity);
    // One bit per key in 32-bit words: key 60 is bit 28 of word 1.
    keyDown[0][key / 32] |= 1u << (key % 32);
}

// Applies the same channel filter as noteOn, but with the velocity stored at the strike, since
// that decided whether the note was let in. What remains is a pedal-held note, a forced note-off,
// or a normal one with release zones.
void VstSamplerVoices::noteOff(int16_t /*channel*/, int16_t key, int offset, bool all)
{
    if (key < 0 || key > 127)
        return;
    VstSamplerChannel* ch = channels[0];
    int v = 0;
    if (keySwitchKeys[key] != 1)
    {
        if (key < ch->keyLow || key > ch->keyHigh || ch->disabled)
            return;
        key = int16_t(std::clamp(key + ch->transpose, 0, 127));
        const int stored = noteVelocity[0][key];
        if (stored < ch->velocityLow || stored > ch->velocityHigh)
            return;
    }
    if (host != nullptr)
        host->displayNoteOff(key);
    // This velocity selects the release zones. A release velocity of 0.5 gives 63; without one, or
    // when the option excludes it, the strike's velocity is used.
    v = releaseVelocity > 0 && !noteOffVelocityToNoteOn ? int(releaseVelocity * 127.0) : noteVelocity[0][key];
    v = std::clamp(v, 0, 127);
    // While the pedal holds, no release zone plays and the key count stays; sustainPedal plays the
    // zones for sustained voices when the pedal comes up.
    if (sustainDown[0] && sustainEnabled[0])
    {
        Voicer::noteOff(0, key, offset, true);
        return;
    }
    if (all)
    {
        Voicer::noteOff(0, key, offset, true);
        keyNoteCount[key] = std::max(keyNoteCount[key] - 1, 0);
        return;
    }
    if (keyNoteCount[key] > 0)
        --keyNoteCount[key];
    // A true result means the held voice already got its note-off inside, so it must not be sent
    // twice. Of two overlapping strikes, the first note-off leaves the count at 1 and passes
    // false, the second reaches 0 and passes true.
    if (!playReleaseZones(0, key, v, offset))
        Voicer::noteOff(0, key, offset, keyNoteCount[key] <= 0);
}

// Starts the zones of the key that accept the note-off event, each at a level derived from the
// voice being released. Returns true only when it has sent that voice its note-off; on false the
// caller still has to release it.
bool VstSamplerVoices::playReleaseZones(int channel, int key, int velocity, int offset)
{
    bool result = false;
    bool searched = false;
    bool heldFound = false;
    int32_t age = 0;
    double level = 1.0;
    double envValue = 1.0;
    double detune = 0.0;
    for (ZoneListNode* node = channels[0]->getList(key, velocity); node != nullptr; node = node->next)
    {
        VstSample* zone = node->zone;
        if (zone == nullptr || !evaluateTriggerConditions(zone, channel, key, 2, false))
            continue;
        // Searched once, at the first zone that matches: after the note-off below the voice no
        // longer has to qualify as held, so later zones reuse the values kept in the locals.
        if (!searched)
        {
            searched = true;
            // Lifting the pedal, the held voice is the newest sustained one
            // of the key; a voice of the key that the pedal does not hold
            // (the key struck again and still down) leaves the key alone.
            VstSamplerVoice* held = nullptr;
            for (Voice* voice = activeTail; voice != nullptr; voice = voice->prev)
            {
                if (!isHeldVoice(voice, channel, key))
                    continue;
                if (releasingSustain[channel] && !voice->sustained)
                    return false;
                if (held == nullptr)
                    held = samplerVoice(voice);
                // On a normal note-off the first match from the tail is enough. During a pedal
                // lift the scan goes on, since an unsustained voice further along must still be
                // noticed.
                if (!releasingSustain[channel])
                    break;
            }
            if (held != nullptr)
            {
                heldFound = true;
                age = held->framesRendered;
                level = held->level;
                envValue = held->ampEnvelope->currentLevel;
                // A release zone follows the detune of the voice it ends, except on a pedal lift,
                // where it plays without detune.
                detune = releasingSustain[channel] ? 0.0 : held->detune;
            }
            else
            {
                age = 0;
                level = envValue = 1.0;
                detune = 0.0;
            }
            if (heldFound)
            {
                // Sent before the release zones start on the same key, so that this note-off
                // cannot catch one of their voices.
                Voicer::noteOff(int16_t(channel), int16_t(key), offset, true);
                result = true;
            }
        }
        if (recordPlayedZones)
            channels[0]->addToUsedList(zone);
        const double savedDetune = noteOnDetune;
        // Swapped in for this start and restored afterwards, so ordinary notes keep their own
        // detune.
        noteOnDetune = detune;
        currentZoneNode = node;
        Voicer::noteOn(int16_t(channel), int16_t(key), int16_t(velocity), offset);
        currentZoneNode = nullptr;
        noteOnDetune = savedDetune;
        if (lastStartedVoice == nullptr || lastStartedVoice->state != kPlaying)
            continue;
        VstSamplerVoice* voice = samplerVoice(lastStartedVoice);
        voice->filterEnvelope->trigger(age);
        voice->ampEnvelope->trigger(0);
        float scale = 1.0f;
        // Modes 1, 2, 4 and 5 need a held voice and are silent without one. Mode 3 depends on
        // velocity alone, and an unlisted mode leaves the scale at 1.
        switch (zone->releaseMode)
        {
            case 1:
                // Mode 1 evaluates the release zone's own amplitude envelope at the held note's
                // age, whereas mode 2 takes the level the held voice's envelope had actually
                // reached.
                scale = heldFound ? float(voice->ampEnvelope->levelAt(age) * zone->releaseAmount) : 0.0f;
                break;
            case 2:
                scale = heldFound ? float(envValue * zone->releaseAmount) : 0.0f;
                break;
            case 3:
                scale = float(unitTable[velocity] * unitTable[velocity] * zone->releaseAmount);
                break;
            case 4:
                scale = heldFound ? float(level * 3.0 * zone->releaseAmount) : 0.0f;
                break;
            case 5:
            {
                // Fades with the square of the time held, over keyOffDecay times 10 seconds. A
                // decay of 0.5 at 44100 Hz gives 220500 frames, so a note held for 110250 has f =
                // 0.5 and scale 0.25 times the amount. A limit of 0 skips the division and ends in
                // silence.
                const int32_t limit = int32_t(zone->keyOffDecay * 10.0 * sampleRate);
                const double f = limit > 0 ? 1.0 - double(age) / limit : 0.0;
                scale = heldFound && age < limit ? float(f * f * zone->releaseAmount) : 0.0f;
                break;
            }
            default:
                break;
        }
        // Set after the start, which resets levelScale to 1.
        voice->levelScale = scale;
        Voicer::noteOff(int16_t(channel), int16_t(key), offset, true);
    }
    return result;
}

// The tests are in order of priority: a finished voice is freed whatever the flags say,
// sustainOnly just marks the voice, and keep leaves it alone. Otherwise the voice is released, now
// or after the offset.
void VstSamplerVoices::releaseSustainedVoice(Voice* voice, int offset, bool sustainOnly, bool keep)
{
    if (voice->state == kFinished)
    {
        freeVoice(voice);
        return;
    }
    if (sustainOnly)
    {
        voice->sustained = 1;
        return;
    }
    if (keep)
        return;
    voice->sostenutoHeld = 0;
    voice->releaseVelocity = releaseVelocity;
    // Inside a block the release is only noted with its delay. The voice goes on playing, but
    // isHeldVoice no longer accepts it.
    if (offset != 0)
    {
        voice->noteOffReceived = 1;
        voice->releaseDelay = offset;
        return;
    }
    keyNoteCount[voice->key & 127] = 0;
    // When release() returns false there is no release phase to play, so the voice is freed at
    // once.
    if (voice->release())
        voice->releasing = 1;
    else
        freeVoice(voice);
}

// The pedal value takes the place of the velocity in looking up the pedal zones of key 0, while
// the separate velocity sets the loudness through its squared table entry. Only the head zone of
// the list plays.
void VstSamplerVoices::playPedalNoise(int value, int velocity, bool wasDown, int offset, bool down)
{
    currentZoneNode = channels[0]->getPedalList(0, value & 127);
    VstSample* zone = currentZoneNode->zone;
    // A pedal-up message makes a noise only if the pedal was down, so repeated ones stay silent.
    if ((down || wasDown) && zone != nullptr && !zoneIsOff(zone))
    {
        if (recordPlayedZones)
            channels[0]->addToUsedList(zone);
        Voice* voice = startVoice(0, 0, int16_t(velocity), offset, true);
        if (voice != nullptr && voice->state == kPlaying)
        {
            samplerVoice(voice)->levelScale = float(unitTable[velocity] * unitTable[velocity] * zone->releaseAmount);
            // The mark lets the next pedal lift release this voice. The noise of a lift is started
            // after that lift's release loop and is therefore not cut by it.
            voice->sustained = 1;
        }
    }
    currentZoneNode = nullptr;
}

// For each key with its keyDown bit set and a stored velocity, starts the key's pedal zones at a
// level taken from the voice already sounding there.
void VstSamplerVoices::startResonanceZones(int offset)
{
    for (int k = 0; k < 128; ++k)
    {
        const int vel = noteVelocity[0][k];
        if ((keyDown[0][k / 32] & (1u << (k % 32))) == 0 || vel <= 0)
            continue;
        bool searched = false;
        int32_t age = 0;
        double level = 1.0, envValue = 1.0;
        for (ZoneListNode* node = channels[0]->getPedalList(k, vel); node != nullptr; node = node->next)
        {
            VstSample* zone = node->zone;
            if (zone == nullptr || zoneIsOff(zone) || zone->keyOffDecay == 0)
                continue;
            // Looked up once per key, because a voice started below has the same key and could be
            // found in place of the original one.
            if (!searched)
            {
                searched = true;
                for (Voice* voice = activeTail; voice != nullptr; voice = voice->prev)
                    if (voice->state == kPlaying && voice->key == k && !voice->releasing && !voice->noteOffReceived)
                    {
                        VstSamplerVoice* held = samplerVoice(voice);
                        age = held->framesRendered;
                        level = held->level;
                        envValue = held->ampEnvelope->currentLevel;
                        break;
                    }
            }
            // Without a sounding voice, or with one that has not rendered a frame yet, there is
            // nothing to derive a level from.
            if (age == 0)
                continue;
            double scale;
            bool atHead = false;
            if (zone->releaseMode == 3)
                scale = unitTable[vel] * unitTable[vel] * zone->releaseAmount;
            else if (zone->releaseMode == 2)
                scale = envValue * zone->releaseAmount;
            else if (zone->releaseMode == 4)
                scale = level * 3.0 * zone->releaseAmount;
            else
            {
                // The same squared fade as in playReleaseZones, here for every mode other than 2,
                // 3 and 4. With a decay of 1 at 44100 Hz the limit is 441000, so an age of 88200
                // gives f = 0.8 and 0.64 times the amount. The age test also keeps a zero limit
                // from being divided by.
                const int32_t limit = int32_t(zone->keyOffDecay * 10.0 * sampleRate);
                if (age >= limit)
                    continue;
                const double f = 1.0 - double(age) / limit;
                scale = f * f * zone->releaseAmount;
                atHead = true;
            }
            currentZoneNode = node;
            Voice* voice = startVoice(0, int16_t(k), int16_t(vel), offset, atHead);
            currentZoneNode = nullptr;
            if (voice != nullptr && voice->state == kPlaying)
            {
                samplerVoice(voice)->levelScale = float(scale);
                // Each resonance voice is counted under its key, unlike noteOn's one per strike.
                // The sustained mark makes the next pedal lift release it.
                ++keyNoteCount[k];
                voice->sustained = 1;
            }
        }
    }
}

// Values above 63 mean down. A further down message while the pedal is down changes nothing but
// the host's display, so pedal noise and resonance start once per press.
void VstSamplerVoices::sustainPedal(int16_t /*channel*/, int16_t value, int offset)
{
    if (value < 0 || value > 127)
        return;
    if (host != nullptr)
        host->displayPedal(0, value > 63);
    const bool wasDown = sustainDown[0] != 0;
    const bool down = value > 63;
    if (down && wasDown)
        return;
    sustainDown[0] = down ? 1 : 0;
    // Stored before the release zones are evaluated, so their pedal conditions see the new
    // position.
    controllerValues[0][64] = int8_t(value);
    if (!down)
    {
        // While set, this makes playReleaseZones look for sustained voices and turns the paired
        // pedal condition false. It has to be cleared again before ordinary note-offs arrive.
        releasingSustain[0] = 1;
        // Release zones play once per key: if a key left three sustained voices, the first pass
        // may play its zones and the other two voices are only released.
        bool handled[128] = {};
        // The search restarts from the tail on each pass, since starting and freeing voices can
        // change the list. Clearing the found voice's mark is what moves the loop on.
        for (;;)
        {
            Voice* found = nullptr;
            for (Voice* voice = activeTail; voice != nullptr && found == nullptr; voice = voice->prev)
                if (voice->state == kPlaying && voice->channel == 0 && voice->sustained)
                    found = voice;
            if (found == nullptr)
                break;
            const int key = found->key & 127;
            // The voice stays sustained through the release zones' search,
            // which takes it as the key's held voice. A voice their
            // note-off released already is not released twice.
            if (handled[key])
            {
                if (!found->releasing && !found->noteOffReceived)
                    releaseSustainedVoice(found, offset, false, false);
            }
            else if (!playReleaseZones(0, key, noteVelocity[0][key], offset))
                releaseSustainedVoice(found, offset, false, false);
            found->sustained = 0;
            handled[key] = true;
        }
        releasingSustain[0] = 0;
        // The noise gets louder the further the pedal is up: value 0 gives velocity 127, value 40
        // gives 87.
        playPedalNoise(value, 127 - value, wasDown, offset, false);
        return;
    }
    playPedalNoise(value, value, wasDown, offset, true);
    startResonanceZones(offset);
}

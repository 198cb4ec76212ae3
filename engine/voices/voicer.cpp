/*
 * Turns MIDI events into calls on a pool of voices and renders the active ones block by block. A
 * voice sits on either the free list or the active list, which runs from newest at the head to
 * oldest at the tail unless a start asks for the tail. Events pass from processEvents through
 * parseMidiByte to the note and controller methods; startVoice takes a voice through
 * allocateVoice, and freeVoice gives it back. Settings such as volume and bend are kept per
 * channel, copied into a voice at its start and pushed to playing voices when they change. Event
 * offsets count from the start of the next rendered block.
 */
#include "engine/voices/voicer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/voices/voice.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/adaptor/midievent.h"

namespace
{

// Values of Voice::state. The code here only tests for kFinished and never sets it; a finished
// voice stays on the active list until render or allocateVoice frees it.
constexpr int32_t kIdle = 0;
constexpr int32_t kPlaying = 1;
constexpr int32_t kFinished = 2;

bool validChannel(int channel)
{
    return channel >= 0 && channel < Voicer::kChannels;
}

bool validData(int value)
{
    return value >= 0 && value < 128;
}

// Releasing and stolen voices still pass, since their state stays kPlaying; controller changes
// therefore reach them while they fade.
bool isPlaying(const Voice* voice, int channel)
{
    return voice->state == kPlaying && voice->channel == channel;
}

}  // namespace

// The linear tables must be filled before the closing setMidiVolumeCurve call, which searches
// volumeCurve to turn each channel's gain back into a controller value.
Voicer::Voicer(CPlugIn* sampler, int count) : sampler(sampler)
{
    for (int c = 0; c < kChannels; ++c)
    {
        channelVolumes[c] = 0.78125;
        channelPans[c] = 0.5;
        channelPitchBend[c] = 0.0;
        channelModWheel[c] = 0.0;
        channelSpread[c] = 0.0;
        channelProgram[c] = int16_t(c);
        sustainEnabled[c] = 1;
        portamentoOn[c] = 1;
        setChannelVelocityCurve(c, 0, nullptr);
    }
    const double step = 1.0 / 127.0;
    for (int i = 0; i < 128; ++i)
    {
        unitTable[i] = i * step;
        volumeCurve[i] = i * step;
    }
    // 64 / 127 would give about 0.504. Pinning the entry makes controller value 64 an exact
    // centre, equal to the initial pan of 0.5.
    unitTable[64] = 0.5;
    for (int i = 0; i < count; ++i)
        attachVoice(new Voice(nullptr, 0));
    // The initial gain 0.78125 lies between entries 99 and 100 of the linear curve, so every
    // channel ends up at 99 / 127, about 0.780. The call also leaves controllerChanged set.
    setMidiVolumeCurve(1);
}

Voicer::~Voicer()
{
    // Freeing the active voices first lets them release their resources and gathers every voice on
    // the free list, which the second loop deletes.
    while (activeHead != nullptr)
        freeVoice(activeHead);
    while (freeVoices != nullptr)
    {
        Voice* voice = freeVoices;
        freeVoices = voice->next;
        delete voice;
    }
}

void Voicer::setPolyphony(int limit)
{
    // Only stores the limit, where 0 means none. allocateVoice applies it to the next note, and
    // render brings the count down afterwards, one voice per block at most.
    polyphony = limit;
}

int Voicer::getPolyphony()
{
    return polyphony;
}

void Voicer::stopAllVoices()
{
    Voice* voice = activeHead;
    while (voice != nullptr)
    {
        // Read the successor first: freeVoice reuses next to link the voice into the free list.
        Voice* following = voice->next;
        if (voice->state != kIdle)
            freeVoice(voice);
        voice = following;
    }
}

bool Voicer::takeControllerChanged()
{
    const bool changed = controllerChanged != 0;
    controllerChanged = 0;
    return changed;
}

// Takes ownership, as the destructor deletes the voice. The index is the count before the call, so
// the first voice gets 0. Each attached pair also raises the sounding limit in allocateVoice by
// one.
int Voicer::attachVoice(Voice* voice)
{
    voice->owner = sampler;
    voice->setVoicer(this);
    voice->prev = nullptr;
    voice->next = freeVoices;
    freeVoices = voice;
    voice->index = voiceCount;
    return voiceCount++;
}

void Voicer::processEvents(const MidiEventList* events)
{
    if (events == nullptr || events->events == nullptr)
        return;
    for (int32_t i = 0; i < events->numEvents; ++i)
    {
        const MidiEvent* event = events->events[i];
        if (event == nullptr || event->type != kMidiEventType)
            continue;
        const int statusHigh = event->midiData[0] & 0xF0;
        // Set afresh for every event, so one note's detune cannot carry over to the next. A detune
        // of 50 becomes 0.5.
        noteOnDetune = statusHigh == 0x90 ? event->detune * 0.01 : 0.0;
        handleEvent(event, statusHigh);
    }
}

void Voicer::handleEvent(const MidiEvent* event, int statusHigh)
{
    parseMidiByte(int8_t(event->midiData[0]), event->deltaFrames);
    parseMidiByte(int8_t(event->midiData[1]), 0);
    // Program change and channel pressure have a single data byte. A third byte would be read
    // under running status as a second message of the same kind.
    if (statusHigh != 0xC0 && statusHigh != 0xD0)
        parseMidiByte(int8_t(event->midiData[2]), 0);
}

// Serves both strike and release velocities. The soft pedal scales the result after the curve, and
// the fraction is cut off.
int16_t Voicer::mappedVelocity(int byte) const
{
    int v = velocityMap[currentChannel][byte];
    if (softEnabled[currentChannel] && softDown[currentChannel])
        v = int(v * softPedalFactor);
    return int16_t(v);
}

void Voicer::parseMidiByte(int byte, int sampleOffset)
{
    // handleEvent passes signed bytes, so status 0x90 arrives as -112; the mask brings it back to
    // 144.
    byte &= 0xFF;
    if (byte >= 0x80)
    {
        // handleEvent gives the real offset with the status byte alone, so it is kept here for the
        // note calls made once the data bytes are in.
        eventTime = sampleOffset;
        runningStatus = int16_t(byte & 0xF0);
        currentChannel = channelFromStatus ? uint8_t(byte & 0x0F) : 0;
        haveFirstDataByte = 0;
        return;
    }
    const int16_t channel = currentChannel;
    switch (runningStatus)
    {
        case 0x80:
        case 0x90:
        case 0xB0:
        case 0xE0:
            if (!haveFirstDataByte)
            {
                firstDataByte = int16_t(byte);
                haveFirstDataByte = 1;
                return;
            }
            // The message is complete. Clearing the flag but keeping runningStatus lets two more
            // data bytes form another message of the same kind.
            haveFirstDataByte = 0;
            break;
        case 0xC0:
            programChange(channel, int16_t(byte));
            return;
        case 0xD0:
            channelPressure(channel, int16_t(byte));
            return;
        // Unhandled messages, such as 0xA0 or 0xF0, end here. Dropping the status makes further
        // data bytes fall through here too until a new status byte comes.
        default:
            runningStatus = 0;
            haveFirstDataByte = 0;
            return;
    }
    switch (runningStatus)
    {
        case 0x80:
            releaseVelocity = unitTable[mappedVelocity(byte)];
            noteOff(channel, firstDataByte, eventTime, false);
            break;
        case 0x90:
            // The raw byte decides, not the mapped one: under velocity curve 2 a byte of 5 maps to
            // 0 but still starts a voice.
            if (byte == 0)
            {
                releaseVelocity = 0.0;
                noteOff(channel, firstDataByte, eventTime, false);
            }
            else
            {
                noteOn(channel, firstDataByte, mappedVelocity(byte), eventTime);
            }
            break;
        case 0xB0:
        {
            const int16_t value = int16_t(byte);
            switch (firstDataByte)
            {
                case 1:
                    modWheel(channel, value);
                    break;
                case 7:
                    channelVolume(channel, value);
                    break;
                case 10:
                    channelPan(channel, value);
                    break;
                case 64:
                    sustainPedal(channel, value, sampleOffset);
                    break;
                case 65:
                    portamentoSwitch(channel, value, sampleOffset);
                    break;
                case 66:
                    sostenutoPedal(channel, value, sampleOffset);
                    break;
                case 67:
                    softPedal(channel, value, sampleOffset);
                    break;
                case 123:
                    allNotesOff();
                    break;
                default:
                    break;
            }
            // Runs after the specific handlers as well, so every controller is recorded and, apart
            // from 121, passed on to the voices.
            controllerChange(channel, firstDataByte, value, sampleOffset);
            break;
        }
        // Only 0xE0 is left here; its first data byte holds the low seven bits.
        default:
            pitchBend(channel, firstDataByte, int16_t(byte));
            break;
    }
}

void Voicer::noteOn(int16_t channel, int16_t key, int16_t velocity, int sampleOffset)
{
    if (!validChannel(channel) || !validData(key) || !validData(velocity))
        return;
    // Held notes fill slots 0 to 14 in the order played. A sixteenth note still sounds but is not
    // remembered.
    if (heldNoteMode[channel] && heldCount[channel] <= 14)
    {
        int8_t* entry = heldNotes[channel][heldCount[channel]];
        entry[0] = int8_t(key);
        entry[1] = int8_t(velocity);
        ++heldCount[channel];
    }
    lastStartedVoice = startVoice(channel, key, velocity, sampleOffset, true);
}

// Claims a voice and loads it with the channel's current settings. With atHead false the voice
// joins at the tail, where stealing takes it for the oldest.
Voice* Voicer::startVoice(int16_t channel, int16_t key, int16_t velocity, int sampleOffset, bool atHead)
{
    if (!validChannel(channel) || !validData(key) || !validData(velocity))
        return nullptr;
    noteVelocity[channel][key] = int8_t(velocity);
    // One bit per key in 32-bit words: key 60 is bit 28 of word 1.
    keyDown[channel][key / 32] |= 1u << (key % 32);
    Voice* voice = allocateVoice(channel, key, atHead);
    if (voice == nullptr)
        return nullptr;
    voice->startTime = sampleOffset + sampleCounter;
    voice->releasing = 0;
    voice->noteOffReceived = 0;
    voice->stolen = 0;
    voice->sustained = 0;
    voice->sostenutoHeld = 0;
    // A key caught by the sostenuto pedal stays held when it is struck again while the pedal is
    // down.
    if (sostenutoEnabled[channel] && (sostenutoKeys[channel][key / 32] & (1u << (key % 32))) != 0)
        voice->sostenutoHeld = 1;
    voice->key = uint8_t(key);
    voice->detune = noteOnDetune;
    voice->velocity = unitTable[velocity];
    voice->velocityValue = velocity;
    voice->program = uint8_t(channelProgram[channel]);
    voice->volume = channelVolumes[channel];
    voice->pan = channelPans[channel];
    voice->spread = channelSpread[channel];
    voice->pitchBend = channelPitchBend[channel];
    voice->modWheel = channelModWheel[channel];
    voice->startDelay = sampleOffset;
    voice->releaseDelay = 0;
    // A taken-over voice may still carry its old state. Resetting it first means that kFinished
    // after start can only refer to this note.
    voice->state = kIdle;
    voice->start(key, unitTable[velocity]);
    if (voice->state == kFinished)
        freeVoice(voice);
    else
    {
        voice->state = kPlaying;
        ++startedVoices;
    }
    return voice;
}

// A true result from release means the voice still has a tail to play. May free the voice, so
// callers read its list neighbours beforehand.
void Voicer::releaseOrFree(Voice* voice)
{
    if (voice->release())
        voice->releasing = 1;
    else
        freeVoice(voice);
}

// Walks from the oldest voice to the newest, so when a key sounds twice the earlier strike ends
// first. With all false the first match ends the search. The sustain pedal is tested before
// sostenuto, so a voice held by both becomes sustained.
void Voicer::noteOff(int16_t channel, int16_t key, int sampleOffset, bool all)
{
    if (!validChannel(channel) || !validData(key))
        return;
    // A note-off before the block start is taken as one at its start.
    const int offset = std::max(sampleOffset, 0);
    Voice* voice = activeTail;
    while (voice != nullptr)
    {
        Voice* older = voice->prev;
        if (isPlaying(voice, channel) && voice->key == key && !voice->releasing && !voice->noteOffReceived)
        {
            if (sustainDown[channel] && sustainEnabled[channel])
            {
                voice->sustained = 1;
            }
            else if (sostenutoEnabled[channel] && voice->sostenutoHeld)
            {
                // Skipped without ending the search, so a later voice on the same key that the
                // pedal does not hold can still take this note-off.
                voice = older;
                continue;
            }
            else
            {
                voice->sostenutoHeld = 0;
                voice->releaseVelocity = releaseVelocity;
                voice->noteOffReceived = 1;
                // With an offset above 0 the release waits for renderVoice, which splits the block
                // at that frame; at 0 it happens at once.
                voice->releaseDelay = offset;
                if (offset == 0)
                    releaseOrFree(voice);
            }
            if (!all)
                break;
        }
        voice = older;
    }

    const int n = heldCount[channel];
    if (n > 0)
    {
        heldCount[channel] = int8_t(n - 1);
        if (n - 1 > 0)
        {
            int8_t(*held)[2] = heldNotes[channel];
            for (int i = n - 1; i >= 0; --i)
            {
                if ((held[i][0] & 0x7F) != key)
                    continue;
                // The newest held note was let go, so the one before it sounds again. noteOn
                // appends that note anew, which is why two entries are dropped first. With 60 and
                // 64 held, releasing 64 sets the count to 0, and noteOn puts 60 back into slot 0.
                // Its stored velocity is already mapped.
                if (i == n - 1)
                {
                    heldCount[channel] = int8_t(n - 2);
                    noteOn(channel, int16_t(held[i - 1][0] & 0x7F), held[i - 1][1], 0);
                }
                else
                {
                    // An older note was let go: closing the gap keeps the order, and the newest
                    // note plays on.
                    std::memmove(held[i], held[i + 1], sizeof held[0] * size_t(n - 1 - i));
                }
                break;
            }
        }
    }
    noteVelocity[channel][key] = 0;
    keyDown[channel][key / 32] &= ~(1u << (key % 32));
}

// Covers all channels. The pedal and key records are cleared along with the notes, so no later
// pedal change acts on keys from before.
void Voicer::allNotesOff()
{
    std::memset(noteVelocity, 0, sizeof noteVelocity);
    std::memset(heldCount, 0, sizeof heldCount);
    std::memset(sustainDown, 0, sizeof sustainDown);
    std::memset(keyDown, 0, sizeof keyDown);
    std::memset(sostenutoKeys, 0, sizeof sostenutoKeys);
    Voice* voice = activeHead;
    while (voice != nullptr)
    {
        Voice* following = voice->next;
        if (voice->state == kPlaying)
        {
            voice->sustained = 0;
            voice->releaseVelocity = 0.0;
            releaseOrFree(voice);
        }
        voice = following;
    }
}

void Voicer::channelNotesOff(int channel, bool atOnce)
{
    if (!validChannel(channel))
        return;
    // With the pedal marked up, nothing on this channel stays sustained, whether voices are cut at
    // once or allowed to fade.
    sustainDown[channel] = 0;
    Voice* voice = activeHead;
    while (voice != nullptr)
    {
        Voice* following = voice->next;
        if (isPlaying(voice, channel))
        {
            if (atOnce)
                freeVoice(voice);
            else
            {
                voice->sustained = 0;
                voice->releaseVelocity = 0.0;
                releaseOrFree(voice);
            }
        }
        voice = following;
    }
}

void Voicer::pitchBend(int16_t channel, int16_t lsb, int16_t msb)
{
    if (!validChannel(channel) || !validData(lsb) || !validData(msb))
        return;
    // Joins two 7-bit halves into 0 to 16383 and centres them: msb 64 with lsb 0 gives 0.0, both 0
    // give -1.0, and both 127 give about 0.9999.
    const double value = (msb * 128 + lsb) / 8192.0 - 1.0;
    channelPitchBend[channel] = value;
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
        {
            voice->pitchBend = value;
            voice->setPitchBend(value);
        }
}

void Voicer::modWheel(int16_t channel, int16_t value)
{
    if (!validChannel(channel) || !validData(value))
        return;
    channelModWheel[channel] = unitTable[value];
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
        {
            voice->modWheel = channelModWheel[channel];
            voice->setModWheel(channelModWheel[channel]);
        }
}

// The controller value goes through volumeCurve, not unitTable, so setMidiVolumeCurve decides how
// loud it is. Later notes take the gain from channelVolumes.
void Voicer::channelVolume(int16_t channel, int16_t value)
{
    if (!validChannel(channel) || !validData(value))
        return;
    channelVolumes[channel] = volumeCurve[value];
    lastVolume = volumeCurve[value];
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
            voice->setVolume(lastVolume);
    controllerChanged = 1;
}

void Voicer::channelPan(int16_t channel, int16_t value)
{
    if (!validChannel(channel) || !validData(value))
        return;
    channelPans[channel] = unitTable[value];
    lastPan = unitTable[value];
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
            voice->setPan(lastPan);
    controllerChanged = 1;
}

void Voicer::programChange(int16_t channel, int16_t program)
{
    if (!validChannel(channel) || !validData(program))
        return;
    // Affects later notes only, as startVoice copies the program; sounding voices keep theirs. The
    // mask gathers one bit per changed channel.
    channelProgram[channel] = program;
    programChangeMask |= 1u << channel;
    controllerChanged = 1;
}

void Voicer::sustainPedal(int16_t channel, int16_t value, int sampleOffset)
{
    if (!validChannel(channel))
        return;
    sustainDown[channel] = value > 63;
    if (!sustainEnabled[channel] || sustainDown[channel])
        return;
    // noteOff may free voices, so each round searches again from the head. Clearing sustained
    // before the call makes the loop end, and with sustainDown now 0 noteOff does not sustain the
    // voice again.
    for (;;)
    {
        Voice* voice = activeHead;
        while (voice != nullptr && !(isPlaying(voice, channel) && voice->sustained))
            voice = voice->next;
        if (voice == nullptr)
            return;
        voice->sustained = 0;
        noteOff(channel, voice->key, sampleOffset, false);
    }
}

void Voicer::sostenutoPedal(int16_t channel, int16_t value, int sampleOffset)
{
    if (!validChannel(channel))
        return;
    sostenutoDown[channel] = value > 63;
    if (!sostenutoEnabled[channel])
        return;
    if (sostenutoDown[channel])
    {
        // Takes a snapshot of the keys down at this moment. Keys pressed later are not in it, so
        // their new voices end normally.
        std::memcpy(sostenutoKeys[channel], keyDown[channel], sizeof keyDown[channel]);
        for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
            if (isPlaying(voice, channel))
                voice->sostenutoHeld = 1;
        return;
    }
    std::memset(sostenutoKeys[channel], 0, sizeof sostenutoKeys[channel]);
    // Restarts from the head each time because noteOff may free voices. While the sustain pedal is
    // down, noteOff hands the note to that pedal instead of releasing it.
    for (;;)
    {
        Voice* voice = activeHead;
        while (voice != nullptr && !(isPlaying(voice, channel) && voice->sostenutoHeld))
            voice = voice->next;
        if (voice == nullptr)
            return;
        voice->sostenutoHeld = 0;
        noteOff(channel, voice->key, sampleOffset, false);
    }
}

void Voicer::softPedal(int16_t channel, int16_t value, int)
{
    if (validChannel(channel))
        softDown[channel] = value > 63;
}

void Voicer::portamentoSwitch(int16_t channel, int16_t value, int)
{
    if (validChannel(channel))
        portamentoOn[channel] = value > 63;
}

void Voicer::controllerChange(int16_t channel, int16_t controller, int16_t value, int)
{
    if (!validChannel(channel) || !validData(controller) || !validData(value))
        return;
    controllerValues[channel][controller] = int8_t(value);
    // Reset of controllers: bend and modulation return to 0 and the sustain pedal is lifted, which
    // releases the notes it held. Volume, pan and program keep their values.
    if (controller == 121)
    {
        channelPitchBend[channel] = 0.0;
        channelModWheel[channel] = 0.0;
        for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
            if (isPlaying(voice, channel))
            {
                voice->pitchBend = 0.0;
                voice->modWheel = 0.0;
                voice->setPitchBend(0.0);
                voice->setModWheel(0.0);
            }
        sustainPedal(channel, 0, 0);
        return;
    }
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
            voice->setController(controller, value);
}

void Voicer::channelPressure(int16_t channel, int16_t value)
{
    if (!validChannel(channel) || !validData(value))
        return;
    // The value is not stored per channel, so notes started later do not receive it.
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
            voice->setAftertouch(unitTable[value]);
}

// Starts from the oldest voice's level, so only a strictly quieter voice is chosen. Levels 0.5,
// 0.2, 0.3 from head to tail give the 0.2 voice; 0.5, 0.4, 0.3 give null, and chooseVictim falls
// back on the oldest.
Voice* Voicer::quietestVoice() const
{
    double reference = activeTail != nullptr ? activeTail->level : 100000.0;
    Voice* candidate = nullptr;
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (!voice->stolen && voice->level < reference)
        {
            reference = voice->level;
            candidate = voice;
        }
    return candidate;
}

// Finds the quietest voice on each side of stealSplitKey. The huge starting levels let a side
// without voices lose the comparison. With stealMinBassVoices at 3 and three bass voices, the
// quietest at 0.1, a treble voice at 0.4 is still the one taken.
Voice* Voicer::quietestWithKeySplit() const
{
    double bassLevel = 1000000.0;
    double trebleLevel = 1000000.0;
    Voice* bass = nullptr;
    Voice* treble = nullptr;
    int bassCount = 0;
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
    {
        if (voice->stolen)
            continue;
        if (voice->key >= stealSplitKey)
        {
            if (voice->level < trebleLevel)
            {
                trebleLevel = voice->level;
                treble = voice;
            }
            continue;
        }
        ++bassCount;
        if (voice->level < bassLevel)
        {
            bassLevel = voice->level;
            bass = voice;
        }
    }
    if (bassLevel > trebleLevel)
        return treble;
    // A few bass voices carry the harmony: keep them while treble can go.
    if (bassCount > stealMinBassVoices)
        return bass;
    return treble != nullptr ? treble : bass;
}

Voice* Voicer::chooseVictim() const
{
    Voice* victim = nullptr;
    if (stealMode == 1)
        victim = quietestVoice();
    else if (stealMode >= 2)
        victim = quietestWithKeySplit();
    if (victim != nullptr)
        return victim;
    // Mode 0 comes straight here, the others when they found nothing: the oldest voice not yet
    // stolen. Null means that every active voice is already stolen.
    for (Voice* voice = activeTail; voice != nullptr; voice = voice->prev)
        if (!voice->stolen)
            return voice;
    return nullptr;
}

// The voice must be on the active list, since a null prev is taken to mean the head and a null
// next the tail. activeCount is left to the caller.
void Voicer::unlinkActive(Voice* voice)
{
    if (voice->prev != nullptr)
        voice->prev->next = voice->next;
    else
        activeHead = voice->next;
    if (voice->next != nullptr)
        voice->next->prev = voice->prev;
    else
        activeTail = voice->prev;
    voice->next = nullptr;
    voice->prev = nullptr;
}

void Voicer::linkActive(Voice* voice, bool atHead)
{
    if (activeHead == nullptr)
    {
        voice->next = nullptr;
        voice->prev = nullptr;
        activeHead = voice;
        activeTail = voice;
    }
    else if (atHead)
    {
        voice->prev = nullptr;
        voice->next = activeHead;
        activeHead->prev = voice;
        activeHead = voice;
    }
    else
    {
        voice->next = nullptr;
        voice->prev = activeTail;
        activeTail->next = voice;
        activeTail = voice;
    }
}

Voice* Voicer::allocateVoice(int16_t channel, int16_t key, bool atHead)
{
    Voice* voice = activeHead;
    while (voice != nullptr)
    {
        if (voice->state == kFinished)
        {
            freeVoice(voice);
            // Freeing moved the voice to the other list, so the walk starts over. Voices released
            // earlier in it have releasing set and are not released twice.
            voice = activeHead;
            continue;
        }
        if (!keepRestruckVoices && voice->state == kPlaying && !voice->releasing && voice->channel == channel &&
            voice->key == key)
        {
            if (voice->release())
                voice->releasing = 1;
            else
            {
                freeVoice(voice);
                voice = activeHead;
                continue;
            }
        }
        voice = voice->next;
    }

    // Half the voices are kept back so that stolen ones can fade while new notes start. With 64
    // voices the limit is 32, and a polyphony of 100 does not raise it. Stolen voices count as
    // active until they are freed.
    int32_t limit = voiceCount / 2;
    if (polyphony != 0 && polyphony < limit)
        limit = polyphony;
    if (activeCount >= limit)
    {
        Voice* victim = chooseVictim();
        if (victim != nullptr)
        {
            // A voice that can fade keeps its place and is marked, so it is not chosen again;
            // otherwise it is freed and becomes the first voice taken below.
            if (victim->stop() && victim->state != kFinished)
                victim->stolen = 1;
            else
                freeVoice(victim);
            // Relaxed order is enough for a flag that publishes no other data.
            voiceStolen.store(true, std::memory_order_relaxed);
        }
    }

    if (activeCount < voiceCount && freeVoices != nullptr)
    {
        voice = freeVoices;
        freeVoices = voice->next;
        linkActive(voice, atHead);
        ++activeCount;
    }
    else
    {
        voice = activeTail;
        if (voice == nullptr)
            return nullptr;
        // The oldest voice is taken over while it may still sound: give back
        // what it holds before it plays again.
        voice->releaseResources();
        // Moves the voice to its new place by age. It never leaves the active set, so activeCount
        // stays the same.
        unlinkActive(voice);
        linkActive(voice, atHead);
    }
    voice->channel = uint8_t(channel);
    voice->key = uint8_t(key);
    return voice;
}

// For active voices only: it unlinks from the active list and lowers activeCount. The free list is
// linked through next alone and works as a stack.
void Voicer::freeVoice(Voice* voice)
{
    if (voice == nullptr)
        return;
    voice->releaseResources();
    voice->state = kIdle;
    voice->stolen = 0;
    unlinkActive(voice);
    voice->next = freeVoices;
    freeVoices = voice;
    --activeCount;
}

void Voicer::setHeldNoteMode(int channel, bool on)
{
    // Setting the mode it already has must not empty the list of held notes.
    if (!validChannel(channel) || bool(heldNoteMode[channel]) == on)
        return;
    heldNoteMode[channel] = on;
    heldCount[channel] = 0;
}

// noteOff copies this value into the voice it ends, so a caller that uses noteOff directly sets it
// first.
void Voicer::setReleaseVelocity(double value)
{
    releaseVelocity = value;
}

void Voicer::rewindPlayingVoices()
{
    playingIterator = 0;
}

// Can be lower than activeCount, because finished voices wait on the active list until they are
// freed.
int32_t Voicer::getPlayingVoiceCount() const
{
    int32_t count = 0;
    for (const Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (voice->state == kPlaying)
            ++count;
    return count;
}

// playingIterator is the number of voices already returned, and each call counts up to it from the
// head. Call rewindPlayingVoices first and keep the list unchanged between calls, as a voice that
// starts or ends shifts the positions.
Voice* Voicer::nextPlayingVoice()
{
    int32_t count = 0;
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
    {
        if (voice->state != kPlaying)
            continue;
        if (count == playingIterator)
        {
            ++playingIterator;
            return voice;
        }
        ++count;
    }
    return nullptr;
}

int16_t Voicer::getChannelProgram(int channel)
{
    return validChannel(channel) ? channelProgram[channel] : 0;
}

// Keeps each channel's controller position while the curve changes. The gain is first looked up in
// the old curve, as the entry before the first larger one, or 127 if none is larger. A channel at
// 99 goes from 99 / 127, about 0.78, to its square, about 0.61, under type 2.
void Voicer::setMidiVolumeCurve(int type)
{
    int16_t values[kChannels];
    for (int c = 0; c < kChannels; ++c)
    {
        int16_t found = 127;
        for (int j = 0; j < 128; ++j)
            if (volumeCurve[j] > channelVolumes[c])
            {
                found = int16_t(j - 1);
                break;
            }
        values[c] = std::max<int16_t>(found, 0);
    }
    volumeCurveType = int16_t(type);
    const double c = 1.0 / 127.0;
    for (int j = 0; j < 128; ++j)
    {
        if (type == 2)
            volumeCurve[j] = double(j * j) * c * c;
        else if (type == 3)
            volumeCurve[j] = double(j * j * j) * c * c * c;
        else
            volumeCurve[j] = j * c;
    }
    // Going through channelVolume also updates the playing voices.
    for (int channel = 0; channel < kChannels; ++channel)
        channelVolume(int16_t(channel), values[channel]);
}

// Fills the table that mappedVelocity reads. Type 1 lifts soft strikes (32 becomes 64), type 2
// lowers them (64 becomes 32), and type 3 makes every strike 127. An unknown type, or -1 without a
// table, keeps the previous map although the type is stored.
void Voicer::setChannelVelocityCurve(int channel, int type, const int8_t* table)
{
    if (!validChannel(channel))
        return;
    velocityCurveType[channel] = type;
    int8_t* map = velocityMap[channel];
    for (int v = 0; v < 128; ++v)
    {
        const float value = float(v);
        switch (type)
        {
            case 0:
                map[v] = int8_t(v);
                break;
            case 1:
                map[v] = int8_t(int(std::sqrt(value * (1.0 / 127.0)) * 127.0 + 0.5));
                break;
            case 2:
                map[v] = int8_t(int(value * value * (1.0 / 127.0) + 0.5));
                break;
            case 3:
                map[v] = 127;
                break;
            case -1:
                // The table is outside input: keep every entry a velocity.
                if (table != nullptr)
                    map[v] = int8_t(std::clamp<int>(uint8_t(table[v]), 0, 127));
                break;
            default:
                break;
        }
    }
}

void Voicer::setChannelSpread(int channel, double value)
{
    if (!validChannel(channel))
        return;
    channelSpread[channel] = value;
    for (Voice* voice = activeHead; voice != nullptr; voice = voice->next)
        if (isPlaying(voice, channel))
        {
            voice->spread = value;
            voice->setSpread(value);
        }
}

// Zeroes the outputs and then renders, so a block without playing voices comes out silent.
void Voicer::clearOutputs(float** inputs, float** outputs, int frames)
{
    const int outputCount = sampler != nullptr ? std::clamp(sampler->getNumOutputs(), 0, kMaxBuffers) : 0;
    if (outputs != nullptr && frames > 0)
        for (int i = 0; i < outputCount; ++i)
            if (outputs[i] != nullptr)
                std::fill(outputs[i], outputs[i] + frames, 0.0f);
    render(inputs, outputs, frames);
}

// Shifts each buffer to the part's first frame and keeps null buffers null. Only as many entries
// are written as the plug-in has inputs and outputs, up to kMaxBuffers, so a voice must not read
// beyond those counts.
void Voicer::partBuffers(float** inputs, float** outputs, int offset, float** in, float** out) const
{
    const int inputCount = sampler != nullptr ? std::clamp(sampler->getNumInputs(), 0, kMaxBuffers) : 0;
    const int outputCount = sampler != nullptr ? std::clamp(sampler->getNumOutputs(), 0, kMaxBuffers) : 0;
    for (int i = 0; i < inputCount; ++i)
        in[i] = inputs != nullptr && inputs[i] != nullptr ? inputs[i] + offset : nullptr;
    for (int i = 0; i < outputCount; ++i)
        out[i] = outputs != nullptr && outputs[i] != nullptr ? outputs[i] + offset : nullptr;
}

void Voicer::renderPart(Voice* voice, float** inputs, float** outputs, int count, int offset)
{
    float* in[kMaxBuffers];
    float* out[kMaxBuffers];
    partBuffers(inputs, outputs, offset, in, out);
    voice->renderBlock(inputs != nullptr ? in : nullptr, outputs != nullptr ? out : nullptr, count, offset);
}

bool Voicer::renderableWhole(const Voice* voice)
{
    return voice->state == kPlaying && voice->startDelay == 0 && voice->releaseDelay == 0 && !voice->noteOffReceived;
}

int Voicer::renderGroup(Voice*, float**, float**, int, Voice*&)
{
    // Zero makes render pass the voice to renderVoice.
    return 0;
}

// Splits the block at the voice's start and release frames. With 64 frames, start 16 and release
// 40, it renders 24 frames from 16, calls release, then renders 24 more from 40. May free the
// voice.
void Voicer::renderVoice(Voice* voice, float** inputs, float** outputs, int frames)
{
    int s = voice->startDelay;
    const int r = voice->releaseDelay;
    if (s == 0 && r == 0)
    {
        // A release due exactly at a block's end is counted down to 0 there and carried out here,
        // before the next block's first frame.
        if (voice->noteOffReceived)
        {
            if (voice->release())
                voice->releasing = 1;
            else
            {
                freeVoice(voice);
                return;
            }
        }
        renderPart(voice, inputs, outputs, frames, 0);
        return;
    }
    if (s >= frames)
    {
        // The start lies in a later block, so both delays move closer: a start at 100 becomes 36
        // after 64 frames. The release delay may drop below 0, which still counts as pending and
        // is raised to the start frame later.
        voice->startDelay = s - frames;
        if (r != 0)
            voice->releaseDelay = r - frames;
        return;
    }
    s = std::max(s, 0);
    // The start has come: later blocks render from their first frame.
    voice->startDelay = 0;
    if (r == 0)
    {
        renderPart(voice, inputs, outputs, frames - s, s);
        return;
    }
    if (r >= frames)
    {
        voice->releaseDelay = r - frames;
        renderPart(voice, inputs, outputs, frames - s, s);
        return;
    }
    // A release before the start is taken at the start.
    const int releaseAt = std::max(r, s);
    renderPart(voice, inputs, outputs, releaseAt - s, s);
    voice->releaseDelay = 0;
    // release is called between the two parts, so the first is rendered as held and the second as
    // fading.
    if (!voice->release())
    {
        freeVoice(voice);
        return;
    }
    voice->releasing = 1;
    renderPart(voice, inputs, outputs, frames - releaseAt, releaseAt);
}

void Voicer::render(float** inputs, float** outputs, int frames)
{
    sampleCounter += frames;
    // Applies a limit that was lowered while notes sound. Only the tail is looked at, so the next
    // voice has to wait until a stolen tail is gone.
    if (polyphony != 0 && polyphony < activeCount && activeTail != nullptr && !activeTail->stolen)
    {
        Voice* oldest = activeTail;
        if (oldest->stop())
            oldest->stolen = 1;
        else
            freeVoice(oldest);
        voiceStolen.store(true, std::memory_order_relaxed);
    }
    Voice* voice = activeHead;
    while (voice != nullptr)
    {
        // Saved before rendering, because a voice that ends in this block is moved to the free
        // list and its next changes.
        Voice* following = voice->next;
        if (voice->state == kFinished)
            freeVoice(voice);
        else if (voice->state == kPlaying && renderGroup(voice, inputs, outputs, frames, following) == 0)
            renderVoice(voice, inputs, outputs, frames);
        voice = following;
    }
}

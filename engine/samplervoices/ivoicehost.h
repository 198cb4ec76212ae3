#pragma once
// IVoiceHost: what the sampler voices and their pool ask of the sampler
// engine that owns them: per-channel output, volume and pan, the master
// volume, the velocity sensitivity of note levels, the key tuning, the
// output buses, the program values the
// voice start reads, the effect racks' rate and the controller options; and
// it hears what the pool received, for the editor's displays.
// The engine object implements it; every answer here is the value of an
// engine without settings, so a bare host serves tests.

#include <cstdint>

class VstSamplerPatch;

class IVoiceHost
{
public:
    virtual ~IVoiceHost() = default;

    // Output bus of a channel; negative: the zone's own output.
    virtual int32_t getChannelOutput(int32_t channel) const
    {
        (void)channel;
        return -1;
    }
    virtual double getChannelVolume(int32_t channel) const
    {
        (void)channel;
        return 1.0;
    }
    // 0.5 exactly: the channel sets no pan.
    virtual double getChannelPan(int32_t channel) const
    {
        (void)channel;
        return 0.5;
    }
    virtual double getMasterVolume() const { return 1.0; }
    // Beats per minute the voices' synced LFOs and envelopes follow: the
    // host's tempo when the sampler takes it, else the sampler's own.
    virtual double getTempo() const { return 120.0; }
    // 0: every velocity plays at full level; 1: the level follows velocity.
    virtual double getVelocitySensitivity() const { return 1.0; }
    // Tuning of a key in octaves.
    virtual double getTuningValue(int32_t key) const
    {
        (void)key;
        return 0.0;
    }
    // At least 1.
    virtual int32_t getOutputBusCount() const { return 2; }
    virtual bool isMonoOutput(int32_t bus) const
    {
        (void)bus;
        return false;
    }
    // A voice of the channel rendered this block.
    virtual void markChannelSounding(int32_t channel) { (void)channel; }
    virtual double getProgramVolume(VstSamplerPatch* program) const
    {
        (void)program;
        return 1.0;
    }
    // Output bus of a zone routed to effect e (0..) of program, for a voice
    // of channel; negative (the racks' empty marker -9999 included): the
    // voice plays on buses 0 and 1. rawPlay: the voice is "Raw Play" without
    // loop mode 3.
    virtual int32_t getEffectOutputBus(VstSamplerPatch* program, int32_t effect, bool rawPlay, int32_t channel) const
    {
        (void)program;
        (void)effect;
        (void)rawPlay;
        (void)channel;
        return -1;
    }
    // The effect racks run at rate (Hz): the voices' internal rate changed.
    virtual void setEffectRackRate(double rate) { (void)rate; }
    // "fullQualityExport": offline blocks render at the full host rate.
    virtual bool isFullQualityExport() const { return true; }
    // "receiveMidiController": controllers reach the controller map or, with
    // "midiLearn" on, the editor's controller display.
    virtual bool receivesMidiControllers() const { return true; }
    virtual bool isMidiLearnOn() const { return false; }
    // A controller (0..127) with its value in 0..1 while "midiLearn" is on.
    virtual void learnMidiController(int32_t controller, float value)
    {
        (void)controller;
        (void)value;
    }
    // Sets the target the MIDI controller map gives controller (0..127) to
    // value (0..1); nothing for an unmapped controller or while the map is
    // applying another message.
    virtual void applyMappedController(int32_t controller, float value)
    {
        (void)controller;
        (void)value;
    }
    // "noteOffVeloToNoteOne" changed on the pool.
    virtual void noteOffVelocityToNoteOnChanged(bool on) { (void)on; }

    // What the pool received, for the editor's displays; called on the
    // thread that processes MIDI (allNotesOff also wherever the pool is
    // stopped). A note-on or note-off the channel accepted (the key after
    // transposition).
    virtual void displayNoteOn(int32_t key, int32_t velocity)
    {
        (void)key;
        (void)velocity;
    }
    virtual void displayNoteOff(int32_t key) { (void)key; }
    // position: 1 - (14-bit bend / 16384), 0.5 at the centre.
    virtual void displayPitchBend(int32_t channel, double position)
    {
        (void)channel;
        (void)position;
    }
    // value: the pool's normalised wheel value.
    virtual void displayModWheel(int32_t channel, double value)
    {
        (void)channel;
        (void)value;
    }
    // pedal 0 sustain, 1 sostenuto, 2 soft.
    virtual void displayPedal(int32_t pedal, bool down)
    {
        (void)pedal;
        (void)down;
    }
    virtual void displayAllNotesOff() {}
};

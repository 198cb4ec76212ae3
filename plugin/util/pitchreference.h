#pragma once
// The pitch reference that converts between MIDI notes and frequencies.

#include <cstdint>

struct PitchReference
{
    // ln 2 / 12: a semitone as a natural-log step.
    static constexpr float kSemitoneFactor = 0.057762265f;

    // setReference (220).
    PitchReference();

    // The frequency of note 0, in Hz.
    float baseFrequency = 0.0f;
    // The frequency the base was derived from (that of note 57), in Hz.
    float referenceFrequency = 0.0f;
    float semitoneFactor = kSemitoneFactor;
};

// Makes hz the frequency of note 57: 220 gives 8.1758 Hz for note 0.
void setReference(PitchReference& reference, float hz);
float frequencyOfNote(const PitchReference& reference, float note);
// The nearest note (halfway cases round up), -1 below the base frequency
// less 1 Hz; deviation (when given) receives hz less the note's frequency.
int32_t noteOfFrequency(const PitchReference& reference, float hz, float* deviation);

/*
 * Converts between notes and frequencies on an equal-tempered scale; both directions start from
 * the stored frequency of note 0, which setReference derives.
 */
#include "plugin/util/pitchreference.h"

#include <cmath>

PitchReference::PitchReference()
{
    setReference(*this, 220.0f);
}

void setReference(PitchReference& reference, float hz)
{
    reference.referenceFrequency = hz;
    // Dividing by 32 goes down 60 semitones from note 57, and the exponential comes back up 3 to
    // note 0.
    reference.baseFrequency = hz * 0.03125f * std::exp(3.0f * reference.semitoneFactor);
}

float frequencyOfNote(const PitchReference& reference, float note)
{
    return reference.baseFrequency * std::exp(note * reference.semitoneFactor);
}

int32_t noteOfFrequency(const PitchReference& reference, float hz, float* deviation)
{
    if (hz < reference.baseFrequency - 1.0f)
        return -1;
    double octaves = std::log2(double(hz) / double(reference.baseFrequency));
    int32_t whole = int32_t(octaves);
    // Quarter-tone steps within the octave: 0 to 23.
    int32_t step = int32_t((octaves - whole) * 24.0);
    // With the default reference, 220 Hz lies 4.75 octaves up: whole 4 and step 18 give 48 + 9 =
    // 57.
    int32_t note = step < 23 ? whole * 12 + (step + 1) / 2 : (whole + 1) * 12;
    if (deviation)
        *deviation = hz - frequencyOfNote(reference, float(note));
    return note;
}

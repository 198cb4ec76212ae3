#pragma once
// MIDI note names in both directions. Octaves count so that note 60 is C3
// and note 0 is C-2.

#include <cstdint>

// "?" for a negative note; otherwise the two-character name (natural notes
// with a trailing space: "C ", "C#", ... "B ") and the octave as "%2d":
// 60 "C  3", 61 "C# 3", 0 "C -2". buffer holds at least 8 bytes.
void formatNoteName(int32_t note, char* buffer);

// The note named somewhere in text (file names such as "Piano_C3.wav" or
// "Snare_D#2"): the first place where a letter A-G (either case), an
// optional accidental ('#' not after E or B, 'b' not after C or F) or a
// '_' between two '_', an optional space (without accidental) and an octave
// (-2, -1 or 0 to 8) stand. numericOnly: the first decimal number, 1 to 127.
// -1 when nothing is found. Values above 127 (A8) are returned as they are.
int32_t parseNoteName(const char* text, bool numericOnly);

// A text that is a note: a number of at most three characters below 128, or
// a letter, optional accidentals and an octave, each after optional spaces
// ("C" alone is 24; "-2" gives 0 at the least; the result stays at most
// 127). A text starting with something else reads as if it began with B.
// -1 for an empty text or a number that does not fit.
int32_t parseNoteNameStrict(const char* text);

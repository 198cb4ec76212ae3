#pragma once
// Tempo-synchronised note lengths shared by the algorithms: a normalised value
// picks one of 21 notes (8/4 down to 1/64). A synchronised time in samples is
// samples per beat / syncNoteFactor.

// index = trunc(20.9 x value); the factor of rows 0 ... 19, 16 (1/64) for any
// other index and for NaN.
float syncNoteFactor(float value);
// The note label of the same index into a buffer of at least 8 bytes; values
// outside 0 ... 1 show like their factor ("1/64" for any index past the table).
void syncNoteText(char* text, float value);

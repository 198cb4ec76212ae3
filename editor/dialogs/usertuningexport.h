#pragma once
// The user tuning export: a tuning table written as a fragment of C source,
// the array "static double userTuningTab[128] =" with one line per octave.
// Plain 8-bit text, every line ended by a carriage return except the last
// ("};"); each key is its cents value truncated toward zero.

#include <cstdint>
#include <string>

class FPath;

// The export text of 128 cents values.
std::string formatUserTuningText(const double cents[128]);

// Writes the export text to target through a safe save: a failed write
// leaves an existing file as it was. True when the file was written.
bool saveUserTuningText(FPath& target, const double cents[128]);

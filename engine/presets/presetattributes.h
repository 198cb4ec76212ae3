#pragma once
// Small helpers the preset objects share to read and write their element
// attributes. Numbers are formatted and parsed independently of the C
// locale: reals with six decimals (as "%lf" in the C locale), integers in
// decimal.

#include <cstdint>

class IPresetRestoreCallback;

// The value text of the first attribute with that exact name, or null.
const char* findPresetAttribute(IPresetRestoreCallback* reader, const char* name);

// Leading real or integer of the text; false (value untouched) when the text
// is null or does not start with a number.
bool parsePresetReal(const char* text, double* value);
bool parsePresetInteger(const char* text, int32_t* value);
// As parsePresetReal for a value that goes to the sound path: the number is
// held to low..high (fittedValue); a text that is no finite number leaves
// value untouched and answers false.
bool parsePresetReal(const char* text, double* value, double low, double high);

// Writes the number into buffer (at least 48 bytes) and answers buffer.
const char* formatPresetReal(double value, char* buffer, int32_t size);
const char* formatPresetInteger(int32_t value, char* buffer, int32_t size);

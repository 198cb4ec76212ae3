#pragma once
// Numbers read from attribute texts, in the "C" locale whatever locale the
// host process has set, so a stored "0.25" reads as 0.25 everywhere.

#include <cstdint>

// strtoll (base 10): optional leading white space and sign, then decimal
// digits up to the first other character; 0 when no digit follows, the
// nearest 64-bit limit when the digits overflow. Null reads as 0.
int64_t textToInt64(const char* text);

// sscanf with "%lf": true and *value set when the text (after optional white
// space) starts with a number; false, *value untouched, otherwise or for null.
bool textToDouble(const char* text, double* value);

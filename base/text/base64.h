#pragma once
// Base64 (the standard alphabet of RFC 4648: A-Z, a-z, 0-9, '+', '/', '='
// padding) on a string, in place. Only 7-bit text round-trips: encoding
// refuses bytes of 0x80 and above and decoding refuses results that hold
// them. No line breaks are written or accepted.

#include <cstdint>

#include "base/text/ftypesstring.h"

// Replaces the string by its encoding, (n + 2) / 3 * 4 characters for n bytes.
// False, string unchanged, for an empty string or one with a byte >= 0x80.
bool base64Encode(FTypes::String& string);

// Replaces the string by its decoding, taken as a C string (a decoded zero
// byte ends it). False, string unchanged, when the length is 0 or not a
// multiple of 4, when padding is followed by anything but padding or starts
// before the last three characters, for a character outside the alphabet,
// or when a decoded byte is >= 0x80.
bool base64Decode(FTypes::String& string);

// Replaces c by its 6-bit value. False for a character outside the alphabet;
// one between '+' and 'z' is then overwritten with the invalid mark 127.
bool base64DecodeChar(char& c);

// A zero-filled buffer (free it with base64FreeBuffer) large enough for the
// result of encoding ((length + 2) / 3 * 4 + 1 bytes) or decoding (length / 4
// * 3 + 1 bytes) text; null for a null or empty text.
char* base64AllocBuffer(const char* text, bool encoding);
// Frees a buffer of base64AllocBuffer (null is allowed); returns 0.
int32_t base64FreeBuffer(char* buffer);

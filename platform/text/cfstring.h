#pragma once
// Reference-counted immutable text object with the Core Foundation string
// calls our code makes. The text is held as UTF-16 code units in machine byte
// order; conversions to and from 8-bit encodings go through glibc iconv.
//
// Encoding codes are the Core Foundation values, so stored or passed codes keep
// their meaning. Only the encodings listed below are known; any other code
// makes a create call answer null and a get call answer false / 0.

#include <cstdint>

using CFIndex = long;      // signed, pointer sized
using UniChar = char16_t;  // one UTF-16 code unit, machine byte order
using CFStringEncoding = uint32_t;

inline constexpr CFStringEncoding kCFStringEncodingMacRoman = 0;
inline constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
inline constexpr CFStringEncoding kCFStringEncodingShiftJIS_X0213 = 0x0628;
inline constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
// UTF-16 in the machine's byte order, without a byte-order mark.
inline constexpr CFStringEncoding kCFStringEncodingUnicode = 0x0100;

struct OrvCFString;
using CFStringRef = const OrvCFString*;

// A new string (reference count 1) from the NUL-terminated bytes of text in
// the given encoding; null when text is null, the encoding is unknown or the
// bytes are not valid in it.
CFStringRef CFStringCreateWithCString(const char* text, CFStringEncoding encoding);

// A new string (reference count 1) holding a copy of count UTF-16 units in
// machine byte order (a leading 0xFEFF is kept as a character, not read as a
// byte-order mark). Null when count is negative or units is null with a
// non-zero count.
CFStringRef CFStringCreateWithCharacters(const UniChar* units, CFIndex count);

// Number of UTF-16 units; 0 for null.
CFIndex CFStringGetLength(CFStringRef string);

// Converts the whole text into buffer as a NUL-terminated C string of at most
// bufferSize bytes including the NUL. False (buffer content unspecified) when
// the text does not fit, a character has no form in the encoding, or an
// argument is null / unknown.
bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

// Converts the whole text, character by character, into at most maxLength
// bytes of buffer (no terminator). A character without a form in the
// encoding becomes lossByte, or ends the conversion when lossByte is 0; the
// conversion also ends before a character that would not fit. With a null
// buffer nothing is written and maxLength is ignored, so usedLength tells the
// room needed. Returns the number of UTF-16 units converted; usedLength (when
// not null) receives the number of bytes produced.
CFIndex CFStringGetBytes(CFStringRef string, CFStringEncoding encoding, uint8_t lossByte, uint8_t* buffer,
                         CFIndex maxLength, CFIndex* usedLength);

// Adds a reference; returns string. Null is ignored.
CFStringRef CFRetain(CFStringRef string);

// Drops a reference and deletes the string at the last one. Null is ignored.
void CFRelease(CFStringRef string);

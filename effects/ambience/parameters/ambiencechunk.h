#pragma once
// AmbienceChunk: the reverb's state as text, one item per line, numbers in
// the "C" locale (floats with six significant digits).
//
//   program record: "1" (record version), the name, the 24 values
//   program chunk:  one program record
//   bank chunk:     "2" (format version), "64" (program count), the current
//                   program, wet only as 0 or 1, then the 64 program records
//
// Reading accepts the older layouts too: a bank of version 1 has no wet-only
// line, and one that starts with "64" (no version, no count line) holds 64
// records without record versions, each with 23 values. A record of version
// 0 holds 23 values; the 24th value is left as it was.
//
// The text comes from outside: reading is bounded by the given size (no
// terminator is needed), names are collected up to 100 characters and cut to
// 23, at most 64 records are read, values are held to 0 ... 1. A text that
// ends early leaves everything after the last item read as it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "effects/ambience/parameters/ambienceprogram.h"

class AmbienceChunk
{
public:
    // What the header of a bank text set; a field is valid only when its
    // flag says it was read.
    struct BankHeader
    {
        bool hasCurrent = false;
        int32_t current = 0;
        bool hasWetOnly = false;
        bool wetOnly = false;
        int32_t recordsRead = 0;
        int32_t count = 0;  // records the text announces, 0 ... 64
    };

    static std::string programText(const AmbienceProgram& program);
    static std::string bankText(const AmbienceProgram* programs, int32_t current, bool wetOnly);

    // One program record (with its record version) into program. False when
    // the text ends before the last value.
    static bool readProgram(const char* data, size_t size, AmbienceProgram& program);
    // A bank into programs (kAmbienceProgramCount records).
    static BankHeader readBank(const char* data, size_t size, AmbienceProgram* programs);
};

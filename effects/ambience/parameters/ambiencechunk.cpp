/*
 * Writes programs and banks as lines of text and reads them back. A bank is a header (version,
 * program count, current program, wet-only flag) followed by one record per program, each with its
 * record version, name and values. Reading takes the items in that order and stops at the first
 * that fails, so the returned header tells how far it came.
 */
#include "effects/ambience/parameters/ambiencechunk.h"

#include <algorithm>
#include <cstring>
#include <locale>
#include <sstream>

namespace
{

constexpr int32_t kBankVersion = 2;
constexpr int32_t kRecordVersion = 1;
// The oldest bank layout began with its program count.
constexpr int32_t kLegacyBankMark = 64;
// Bounds of a name in the text: leading line feeds skipped, characters
// collected.
constexpr int32_t kMaxSkippedLineFeeds = 100;
constexpr int32_t kMaxNameCharacters = 100;

void writeProgram(std::ostream& out, const AmbienceProgram& program)
{
    out << kRecordVersion << '\n';
    // strnlen keeps the read inside the array even if the name fills it without a terminating
    // zero.
    out << std::string(program.name, strnlen(program.name, AmbienceProgram::kNameSize)) << '\n';
    for (float value : program.values)
        out << value << '\n';
}

std::ostringstream textWriter()
{
    std::ostringstream out;
    // Fixes the decimal point whatever the global locale is; a comma in the text would stop the
    // reader, which uses the classic locale too.
    out.imbue(std::locale::classic());
    return out;
}

std::istringstream textReader(const char* data, size_t size)
{
    // Null data reads as empty text, so the first item fails.
    std::istringstream in(data != nullptr ? std::string(data, size) : std::string());
    in.imbue(std::locale::classic());
    return in;
}

// Reads one record; with a record version first when versioned. Items are
// stored as they are read.
bool readRecord(std::istream& in, AmbienceProgram& program, bool versioned)
{
    // Stays 0 for an unversioned record, which selects the shorter value list below.
    int32_t recordVersion = 0;
    if (versioned && !(in >> recordVersion))
        return false;

    // The name: its own line, after the line feed that ends the line before.
    for (int32_t i = 0; i < kMaxSkippedLineFeeds && in.peek() == '\n'; ++i)
        in.get();
    char collected[kMaxNameCharacters];
    int32_t length = 0;
    // The first character belongs to the name whatever it is.
    int c = in.get();
    if (c == std::char_traits<char>::eof())
        return false;
    collected[length++] = static_cast<char>(c);
    while (length < kMaxNameCharacters)
    {
        c = in.get();
        if (c == std::char_traits<char>::eof() || c == '\n' || c == '\0')
            break;
        collected[length++] = static_cast<char>(c);
    }
    // Clearing the whole field and copying at most kNameSize - 1 characters keeps the name
    // zero-terminated.
    std::memset(program.name, 0, sizeof(program.name));
    std::memcpy(program.name, collected, static_cast<size_t>(std::min(length, AmbienceProgram::kNameSize - 1)));

    // Record version 0 has 23 values instead of 24; the program's last value then keeps what it
    // held before.
    const int32_t values = recordVersion == 0 ? AmbienceProgram::kValueCount - 1 : AmbienceProgram::kValueCount;
    for (int32_t i = 0; i < values; ++i)
    {
        float value = 0.0f;
        if (!(in >> value))
            return false;
        program.values[i] = std::clamp(value, 0.0f, 1.0f);
        // Takes the character after the value. At the end of the text this get fails, but only a
        // later read notices, so a last value without a line feed still counts.
        in.get();
    }
    return true;
}

}  // namespace

std::string AmbienceChunk::programText(const AmbienceProgram& program)
{
    auto out = textWriter();
    writeProgram(out, program);
    return out.str();
}

std::string AmbienceChunk::bankText(const AmbienceProgram* programs, int32_t current, bool wetOnly)
{
    auto out = textWriter();
    out << kBankVersion << '\n' << kAmbienceProgramCount << '\n' << current << '\n' << (wetOnly ? 1 : 0) << '\n';
    for (int32_t i = 0; i < kAmbienceProgramCount; ++i)
        writeProgram(out, programs[i]);
    return out.str();
}

bool AmbienceChunk::readProgram(const char* data, size_t size, AmbienceProgram& program)
{
    auto in = textReader(data, size);
    return readRecord(in, program, true);
}

AmbienceChunk::BankHeader AmbienceChunk::readBank(const char* data, size_t size, AmbienceProgram* programs)
{
    BankHeader header;
    auto in = textReader(data, size);
    int32_t version = 1;
    if (!(in >> version))
        return header;

    int32_t count = kAmbienceProgramCount;
    // Text starting with 64 and 5 thus means version 0, 64 programs, current program 5, then
    // records without a version of their own.
    if (version == kLegacyBankMark)
        version = 0;
    // Version 0 is the legacy layout itself: its count is fixed.
    if (version != 0 && !(in >> count))
        return header;
    // The clamp keeps the record loop inside the caller's array; a negative count reads no
    // records.
    header.count = std::clamp(count, 0, kAmbienceProgramCount);

    int32_t current = 0;
    if (!(in >> current))
        return header;
    header.hasCurrent = true;
    // Passed on as read, with no check against the count.
    header.current = current;

    int32_t wetOnly = 0;
    if (version > 1 && !(in >> wetOnly))
        return header;
    // Also set for versions below 2, which carry no flag and so give wetOnly false.
    header.hasWetOnly = true;
    header.wetOnly = wetOnly > 0;

    // A record that fails midway is not counted, yet the name and values read before the failure
    // are already in its program.
    while (header.recordsRead < header.count && readRecord(in, programs[header.recordsRead], version != 0))
        ++header.recordsRead;
    return header;
}

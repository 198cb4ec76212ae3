/*
 * Compares result lines with a text file, or rewrites that file when the environment asks for it.
 * An empty string means success in both modes, any other is the message to show. The recordNumber
 * and recordText helpers turn values into text that is stable and fits on one line.
 */
#include "testsupport/recordfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orvtest
{

namespace
{

bool updatingRecords()
{
    // Unset, empty and "0" all mean compare.
    const char* value = std::getenv("ORV_UPDATE_RECORDS");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Differences shown in the report; the rest are counted.
constexpr size_t kShownDifferences = 8;

}  // namespace

std::string compareWithRecord(const std::string& path, const std::vector<std::string>& lines)
{
    if (updatingRecords())
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        // Closing first writes out what is still buffered, so a failure there also shows in the
        // stream's state.
        out.close();
        return out ? std::string() : "cannot write the record " + path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "no record at " + path;
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    std::ostringstream report;
    size_t differing = 0;
    const size_t count = std::max(recorded.size(), lines.size());
    for (size_t i = 0; i < count; ++i)
    {
        const std::string* was = i < recorded.size() ? &recorded[i] : nullptr;
        const std::string* now = i < lines.size() ? &lines[i] : nullptr;
        if (was && now && *was == *now)
            continue;
        if (++differing <= kShownDifferences)
            report << "\nline " << i + 1 << ": record " << (was ? *was : "(none)") << "\n"
                   << std::string(8, ' ') << "now " << (now ? *now : "(none)");
    }
    if (differing == 0)
        return {};
    return std::to_string(differing) + " of " + std::to_string(count) + " lines differ from " + path + report.str();
}

std::string recordNumber(float value)
{
    char text[48];
    // 0.1f becomes 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

std::string recordNumber(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string recordText(const char* text)
{
    std::string out = "\"";
    for (const char* c = text ? text : ""; *c; ++c)
    {
        // Where char is signed, byte 0x8E would be negative and print as FFFFFF8E; unsigned it
        // gives \x8E.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\')
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
        else
            out += *c;
    }
    return out + "\"";
}

}  // namespace orvtest

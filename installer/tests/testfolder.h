#pragma once

// Scratch folders and file helpers for the installer's tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/tempfolder.h"

namespace installer_test
{

namespace fs = std::filesystem;

using orvtest::TempFolder;

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// n bytes that differ from position to position, so a misplaced chunk shows.
inline std::string patternBytes(std::size_t n, unsigned seed = 1)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
    {
        bytes[i] = static_cast<char>((i * 131 + seed * 17 + i / 251) & 0xFF);
    }
    return bytes;
}

// An XML property list holding one dictionary of the given string pairs.
using StringPairs = std::vector<std::pair<std::string, std::string>>;

inline std::string plistOf(const StringPairs& pairs, const std::string& extraEntries = {})
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : pairs)
    {
        xml += "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
    }
    xml += extraEntries + "</dict>\n</plist>\n";
    return xml;
}

}  // namespace installer_test

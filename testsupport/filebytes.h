#pragma once

// Whole files as byte strings, for tests that compare or plant file
// contents.

#include <fstream>
#include <sstream>
#include <string>

namespace testsupport
{

// The file's bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace testsupport

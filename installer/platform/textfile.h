#pragma once

// Reads a whole small file, refusing anything larger than a bound.

#include <cstddef>
#include <string>

namespace installer
{

// 0 and the bytes in out; 1 when the file does not exist; 2 when it is
// larger than maxBytes or is not a regular file; 4 when it cannot be read.
int readTextFile(const std::string& path, std::size_t maxBytes, std::string& out);

}  // namespace installer

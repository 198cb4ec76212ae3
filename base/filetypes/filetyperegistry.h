#pragma once
// The known file types (FFileType::registerFileType) in registration order,
// for code that must visit every one of them (a record registered twice is
// listed twice).

#include <cstdint>

class FFileType;

int32_t getRegisteredFileTypeCount();
// Null outside 0 ... count - 1.
const FFileType* getRegisteredFileType(int32_t index);

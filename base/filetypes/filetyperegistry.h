#pragma once
// The known file types (FFileType::registerFileType) in registration order,
// for code that must visit every one of them (a record registered twice is
// listed twice).

#include <cstdint>
#include <vector>

#include "base/filetypes/ffiletype.h"

int32_t getRegisteredFileTypeCount();
// Null outside 0 ... count - 1.
const FFileType* getRegisteredFileType(int32_t index);

// The known types and the content detectors as they are registered now,
// and putting such a record back: what was registered since is taken away
// and what went is there again, in the recorded order. A test that runs the
// program's start-up hooks hands the next one the lists as it found them.
struct FileTypeRegistrations
{
    std::vector<const FFileType*> types;
    std::vector<FFileType::Detector> detectors;
};
FileTypeRegistrations saveFileTypeRegistrations();
void restoreFileTypeRegistrations(const FileTypeRegistrations& saved);

#pragma once
// FFullPathString: a string holding a path's full text (folder and name, as
// FPath::getFullPath gives it), or a copy of another string.

#include "base/text/fstring.h"
#include "io/paths/fpath.h"

class FFullPathString : public FString
{
public:
    explicit FFullPathString(const FPath& path) { path.getFullPath(*this); }
    explicit FFullPathString(const FTypes::String& other) : FString(other) {}
};

#pragma once
// The native texts the sources of FNFileSystem hand to the system calls.

#include "io/paths/fnpath.h"

namespace fnfiles
{

// True when path lies inside a mounted archive, whose texts name no native
// item.
bool isInArchive(const FPath& path);

// The native text of a native path; false for other paths, for paths inside
// a mounted archive and for a text that does not fit.
bool nativeText(const FPath& path, char out[FNPath::kNativeSize]);

}  // namespace fnfiles

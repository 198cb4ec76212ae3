#pragma once
// What the path editors share: the text a path shows, whether a path's file
// or folder exists, and taking a typed text into a path.

#include <string>

class FPath;
class FNPath;

namespace pathtext
{

// The path as native text ("" for an empty path or one that does not fit).
std::string textOf(const FPath& path);

// Whether the folder (folder) or file exists, through the program's file
// system; false without one.
bool exists(FPath& path, bool folder);

// Takes text as the path's new name, folder and type (a file path, or a
// folder path with folder). With mustExist only an existing file or folder
// is taken. True when the path took it; the path is unchanged otherwise.
bool commit(FNPath& path, const char* text, bool folder, bool mustExist);

}  // namespace pathtext

/*
 * Converts between path objects and native text. The functions cast to the native path or file
 * system class, and commit parses into a scratch path, so a failed parse or check leaves the
 * caller's path as it was.
 */
#include "gui/filedialogs/pathtext.h"

#include "base/object/cmcast.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"

namespace pathtext
{

std::string textOf(const FPath& path)
{
    const FNPath* native = cmCast<FNPath>(&path);
    if (native == nullptr)
        return {};
    char text[FNPath::kNativeSize];
    native->toNative(text);
    return text;
}

bool exists(FPath& path, bool folder)
{
    FFileSystem* files = FFileSystem::instance;
    if (files == nullptr)
        return false;
    if (!folder)
        return files->fileExists(path);
    FNFileSystem* native = cmCast<FNFileSystem>(files);
    return native != nullptr && native->folderExists(path);
}

bool commit(FNPath& path, const char* text, bool folder, bool mustExist)
{
    FNPath typed(folder ? FPath::kFolder : FPath::kFile);
    // Null or empty text skips the parse: typed stays a new, blank path and is what the checks
    // below see.
    if (text != nullptr && text[0] != '\0' && !typed.fromNative(text))
        return false;
    if (mustExist && !exists(typed, folder))
        return false;
    path.assign(typed);
    return true;
}

}  // namespace pathtext

/*
 * Converts between paths, references and folder-plus-name records, checking the disk with stat
 * when a reference is made or read back. Paths enter through FSPathMakeRef, which stores them
 * absolute and without trailing slashes; the split in FSRefMakeFSSpec relies on that form.
 * FSpMakeFSRef joins the two parts and goes through FSPathMakeRef again.
 */
#include "platform/files/fsref.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

bool copyText(const std::string& text, char* out, size_t capacity)
{
    // Equal size is refused too, since the terminator needs a byte: 1023 characters fit in 1024.
    // Nothing is written on failure.
    if (!out || text.size() >= capacity)
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// path made absolute against the working folder, without a trailing '/'
// (except the root).
std::string absolutePath(const char* path)
{
    std::string result(path);
    if (result.empty())
        return result;
    if (result[0] != '/')
    {
        // With a null buffer getcwd allocates the text itself, hence the free below.
        char* cwd = getcwd(nullptr, 0);
        if (!cwd)
            return std::string();
        std::string base(cwd);
        std::free(cwd);
        // A working folder of "/" is dropped before joining, so "a" becomes "/a" and not "//a".
        result = (base == "/" ? std::string() : base) + "/" + result;
    }
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

}  // namespace

bool FSPathMakeRef(const char* path, FSRef* ref, bool* isDirectory)
{
    if (!path || !ref)
        return false;
    const std::string absolute = absolutePath(path);
    struct stat status;
    if (absolute.empty() || ::stat(absolute.c_str(), &status) != 0)
        return false;
    if (!copyText(absolute, ref->path, sizeof ref->path))
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(status.st_mode);
    return true;
}

bool FSRefMakePath(const FSRef* ref, char* out, size_t capacity)
{
    // A length equal to the array size means there is no terminator, and stat would read past the
    // end.
    if (!ref || !out || ::strnlen(ref->path, sizeof ref->path) == sizeof ref->path)
        return false;
    struct stat status;
    if (::stat(ref->path, &status) != 0)
        return false;
    return copyText(ref->path, out, capacity);
}

bool FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec)
{
    if (!ref || !spec || ::strnlen(ref->path, sizeof ref->path) == sizeof ref->path)
        return false;
    const std::string path(ref->path);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return false;
    // "/a/b" splits into "/a" and "b", "/a" into "/" and "a", and "/" into "/" and an empty name.
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string name = path.substr(slash + 1);
    // Filled locally first, so a name that is too long leaves the caller's record untouched.
    FSSpec result;
    if (!copyText(parent, result.parent, sizeof result.parent) || !copyText(name, result.name, sizeof result.name))
        return false;
    *spec = result;
    return true;
}

bool FSpMakeFSRef(const FSSpec* spec, FSRef* ref)
{
    if (!spec || !ref || ::strnlen(spec->parent, sizeof spec->parent) == sizeof spec->parent ||
        ::strnlen(spec->name, sizeof spec->name) == sizeof spec->name)
        return false;
    std::string path(spec->parent);
    if (spec->name[0])
    {
        // A parent of "/" already ends in the separator.
        if (path.empty() || path.back() != '/')
            path += '/';
        path += spec->name;
    }
    return FSPathMakeRef(path.c_str(), ref, nullptr);
}

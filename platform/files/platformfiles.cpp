/*
 * Wraps Linux calls for item times and non-replacing renames, and answers catalog questions from
 * the path's name and type alone. The Finder and alias calls give a fixed false and leave their
 * outputs alone.
 */
#include "platform/files/platformfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool PlatformFiles::getTimes(const char* path, Time* modified, Time* created)
{
    if (!path)
        return false;
    struct statx status;
    if (::statx(AT_FDCWD, path, 0, STATX_MTIME | STATX_BTIME, &status) != 0)
        return false;
    const Time modification{status.stx_mtime.tv_sec, static_cast<int32_t>(status.stx_mtime.tv_nsec)};
    if (modified)
        *modified = modification;
    if (created)
    {
        // The kernel sets this mask bit only when it really supplied a birth time; a successful
        // statx alone does not prove that.
        if (status.stx_mask & STATX_BTIME)
            *created = Time{status.stx_btime.tv_sec, static_cast<int32_t>(status.stx_btime.tv_nsec)};
        else
            *created = modification;
    }
    return true;
}

int32_t PlatformFiles::renameNoReplace(const char* from, const char* to)
{
    if (!from || !to)
        return EINVAL;
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Saved at once, because later calls may overwrite errno.
    const int32_t number = errno;
    // File systems without the flag answer EINVAL (ENOSYS from old kernels).
    if (number != EINVAL && number != ENOSYS)
        return number;
    // Uses lstat so that a symbolic link at the target counts as existing even when it points
    // nowhere.
    struct stat status;
    if (::lstat(to, &status) == 0)
        return EEXIST;
    // Only ENOENT shows that the name is free; another failure, such as a denied folder, is
    // reported instead of going on to rename.
    if (errno != ENOENT)
        return errno;
    return std::rename(from, to) == 0 ? 0 : errno;
}

bool PlatformFiles::getItemInfo(const char* path, uint32_t* typeCode, bool* isPackage, bool* isInvisible)
{
    // The one catalog fact that holds here: a folder named with a bundle
    // extension is a package, shown and handled as one item.
    static const char* const kBundleExtensions[] = {"bundle", "component", "app", "plugin", "framework"};
    if (!path)
        return false;
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    // The search covers the last path component only, so "x.app/readme" has no extension. A name
    // like ".app" is all dot and extension and is refused, as is a path ending in '/'.
    if (!dot || dot == name)
        return false;
    bool bundleExtension = false;
    for (const char* extension : kBundleExtensions)
        bundleExtension = bundleExtension || std::strcmp(dot + 1, extension) == 0;
    struct stat status;
    // The name is tested first, so ordinary items cost no stat call. The comparison is
    // case-sensitive.
    if (!bundleExtension || ::stat(path, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    if (typeCode)
        *typeCode = 0;
    if (isPackage)
        *isPackage = true;
    if (isInvisible)
        *isInvisible = false;
    return true;
}

bool PlatformFiles::getFinderInfo(const char*, uint32_t*, uint32_t*)
{
    return false;
}

bool PlatformFiles::setFinderInfo(const char*, uint32_t, uint32_t)
{
    return false;
}

bool PlatformFiles::resolveAlias(const char*, char*, int32_t)
{
    return false;
}

#include "platform/files/platformfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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
    const int32_t number = errno;
    // File systems without the flag answer EINVAL (ENOSYS from old kernels).
    if (number != EINVAL && number != ENOSYS)
        return number;
    struct stat status;
    if (::lstat(to, &status) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return std::rename(from, to) == 0 ? 0 : errno;
}

bool PlatformFiles::getItemInfo(const char*, uint32_t*, bool*, bool*)
{
    return false;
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

/*
 * Makes writes fail as on a full disk, in two ways that last as long as the object: a file size
 * limit of 0 on the whole process, and a createFile that either refuses at once or hands out a
 * stream on /dev/full.
 */
#include "testsupport/filesystem/fulldisk.h"

#include <unistd.h>

#include <cerrno>

#include "io/streams/ffilestream.h"

namespace orvtest
{

FullDisk::FullDisk(Fault fault) : fault(fault)
{
    if (getrlimit(RLIMIT_FSIZE, &previousLimit) == 0)
    {
        struct rlimit none = previousLimit;
        // Only the soft limit drops; the hard one stays, so the destructor may raise it again
        // without privileges.
        none.rlim_cur = 0;
        limited = setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
}

FullDisk::~FullDisk()
{
    if (limited)
        setrlimit(RLIMIT_FSIZE, &previousLimit);
}

bool FullDisk::isAvailable()
{
    return access("/dev/full", W_OK) == 0;
}

FStream* FullDisk::createFile(FPath& path, int32_t openFlags, int32_t* error)
{
    if (fault == kFullOnCreate)
    {
        if (error)
            *error = ENOSPC;
        return nullptr;
    }
    // The file is made (an empty file takes no space), then its stream is
    // swapped for one on /dev/full.
    FStream* real = FNFileSystem::createFile(path, openFlags, error);
    if (!real)
        return nullptr;
    FNFileSystem::closeStream(real);
    auto* stream = new FFileStream(openFlags);
    if (stream->openBuffered("/dev/full", "wb") != 0)
    {
        stream->release();
        if (error)
            *error = ENOSPC;
        return nullptr;
    }
    return stream;
}

}  // namespace orvtest

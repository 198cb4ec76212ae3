#pragma once
// A native file system whose new files all write to /dev/full: the writes
// land in the stream's buffer and the flush finds the disk full, so a safe
// save fails at its end. Installed for the length of a scope.

#include <unistd.h>

#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/streams/ffilestream.h"

namespace producttest
{

class FullDiskFileSystem : public FNFileSystem
{
public:
    FullDiskFileSystem() : previous(FFileSystem::instance) { FFileSystem::instance = this; }
    ~FullDiskFileSystem() override { FFileSystem::instance = previous; }
    FullDiskFileSystem(const FullDiskFileSystem&) = delete;
    FullDiskFileSystem& operator=(const FullDiskFileSystem&) = delete;

    static bool isAvailable() { return access("/dev/full", W_OK) == 0; }

    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override
    {
        FStream* real = FNFileSystem::createFile(path, openFlags, error);
        if (!real)
            return nullptr;
        FNFileSystem::closeStream(real);
        auto* stream = new FFileStream(openFlags);
        if (stream->openBuffered("/dev/full", "wb") != 0)
        {
            stream->release();
            return nullptr;
        }
        return stream;
    }

private:
    FFileSystem* previous;
};

}  // namespace producttest

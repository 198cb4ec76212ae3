/*
 * Replaces a file by writing its new content under a temporary name in the same folder and
 * renaming that over the target. begin reserves the name and opens the stream, the caller writes,
 * and commit or abort ends the save. The target path, the temporary path and the stream are set
 * together once begin has succeeded, and a non-null stream is what marks a save as running.
 * saveSafely runs the whole sequence around a writer function.
 */
#include "io/filesystem/fsafesave.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/streams/ffilestream.h"

namespace
{

// Bounds the search for a free name; when all 64 are taken, begin fails with EEXIST.
constexpr int32_t kAttempts = 64;

// A name no other save of this or another process is likely to pick; the
// exclusive create below settles any collision.
void makeTemporaryName(char* out, size_t size)
{
    // Atomic, so two threads that read the same clock tick still mix in different values.
    static std::atomic<uint32_t> counter{0};
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t mix = ticks ^ (static_cast<uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
    // Only the low 32 bits reach the name, while the process id sits from bit 32 upwards. The
    // shift by 29 brings it down, bit 32 to bit 3, so that it affects the name. The result is 16
    // characters and the terminator.
    mix ^= mix >> 29;
    std::snprintf(out, size, ".saving-%08x", static_cast<uint32_t>(mix));
}

// Writes the stream's data through to the disk: a rename must never put a
// file in place whose content is still only in memory.
bool syncToDisk(FStream& stream)
{
    // Other kinds of stream have no descriptor to sync and count as done.
    if (!stream.isKindOf("FFileStream"))
        return true;
    auto& file = static_cast<FFileStream&>(stream);
    // An earlier write error fails the save here, even if the sync itself would succeed.
    if (file.hasError())
        return false;
    int descriptor = file.getDescriptor();
    if (descriptor == -1 && file.getFile())
        descriptor = fileno(file.getFile());
    return descriptor == -1 || ::fsync(descriptor) == 0;
}

}  // namespace

// Does nothing after a commit or an abort, since both leave stream null.
FSafeSave::~FSafeSave()
{
    abort();
}

FStream* FSafeSave::begin(FPath& path, int32_t* error)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    // A second begin during a running save is refused and leaves that save as it is. *error is not
    // written on this return or the next.
    if (stream || !fileSystem || !path.isKindOf("FNPath") || path.isFolder())
        return nullptr;
    char targetNative[FNPath::kNativeSize];
    auto& nativeTarget = static_cast<FNPath&>(path);
    nativeTarget.toNative(targetNative);
    if (!targetNative[0] || !fileSystem->createFolder(path))
        return nullptr;

    // Copying the target keeps the temporary in the same folder; rename cannot move a file across
    // file systems.
    auto* candidate = new FNPath(nativeTarget);
    candidate->setType(FPath::kFile);
    // Starts as EEXIST to enter the loop, and only EEXIST repeats it. If the first name is taken
    // and the second is free, number goes from EEXIST to 0 and the loop ends after two attempts.
    int32_t number = EEXIST;
    for (int32_t attempt = 0; attempt < kAttempts && number == EEXIST; ++attempt)
    {
        char name[32];
        makeTemporaryName(name, sizeof name);
        candidate->setName(name);
        char native[FNPath::kNativeSize];
        candidate->toNative(native);
        // O_EXCL makes the test for the name and its creation one step, so two saves cannot get
        // the same file.
        const int fd = native[0] ? ::open(native, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
        number = fd >= 0 ? 0 : native[0] ? errno : ENAMETOOLONG;
        // The empty file stays behind to hold the name; createFile below opens it again as a
        // stream.
        if (fd >= 0)
            ::close(fd);
    }
    if (number != 0)
    {
        if (error)
            *error = number;
        candidate->release();
        return nullptr;
    }

    FStream* created = fileSystem->createFile(*candidate, FFileSystem::kCreateForWriting, error);
    if (!created)
    {
        // The reserved file already exists, so it has to be removed when no stream can be opened
        // on it.
        fileSystem->removeFile(*candidate);
        candidate->release();
        return nullptr;
    }
    // The members are set only after the last step that can fail, so a failed begin leaves no save
    // running.
    target = new FNPath(nativeTarget);
    temporary = candidate;
    stream = created;
    return stream;
}

bool FSafeSave::commit()
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!stream || !fileSystem)
        return false;

    // Buffered data must reach the system before fsync, which knows nothing of the stream's own
    // buffer.
    stream->flush();
    bool ok = syncToDisk(*stream);
    // The stream is closed even when the sync failed, and an error on closing also prevents the
    // rename.
    if (!fileSystem->closeStream(stream))
        ok = false;
    stream = nullptr;

    char from[FNPath::kNativeSize];
    char to[FNPath::kNativeSize];
    temporary->toNative(from);
    target->toNative(to);
    // rename(2) replaces the target atomically: it is either the old file
    // or the new one, never a mixture or nothing.
    if (ok && std::rename(from, to) != 0)
        ok = false;
    if (ok)
    {
        // Sent only after the rename, when the target already has its new content.
        if (FNFileSystem* native = FNFileSystem::getNative())
            native->notifyChange(FNFileSystem::kChangeWritten, target, nullptr);
    }
    else
    {
        fileSystem->removeFile(*temporary);
    }
    // Must come last, since it releases the two paths used above.
    finish();
    return ok;
}

void FSafeSave::abort()
{
    if (!stream)
        return;
    if (FFileSystem* fileSystem = FFileSystem::instance)
    {
        // Closed first, then removed, while temporary still names the file.
        fileSystem->closeStream(stream);
        fileSystem->removeFile(*temporary);
    }
    else
    {
        stream->release();
    }
    stream = nullptr;
    finish();
}

void FSafeSave::finish()
{
    if (target)
        target->release();
    if (temporary)
        temporary->release();
    target = nullptr;
    temporary = nullptr;
}

bool FSafeSave::saveSafely(FPath& path, const std::function<bool(FStream&)>& writer, int32_t* error)
{
    FSafeSave save;
    FStream* stream = save.begin(path, error);
    if (!stream)
        return false;
    // An empty function counts as a failed writer, as calling it would throw. If the writer itself
    // throws, the destructor of save aborts.
    if (!writer || !writer(*stream))
    {
        save.abort();
        return false;
    }
    return save.commit();
}

/*
 * Answers path questions with system calls on the path's native text and holds the process-wide
 * choice of file system. Callers fetch the active object and use its virtual methods, so one that
 * was set takes the place of the native default. A file copy opens two streams, each of which asks
 * the active file system for its own handle, and then runs the static chunk loop.
 */
#include "plugin/streams/ivstfilesystem.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/object/cmref.h"
#include "io/progress/uprogresshook.h"
#include "platform/text/cfstring.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstnativefilestream.h"
#include "plugin/streams/vstpath.h"

namespace
{
// The native file system, there from static initialisation on.
constinit IVstFileSystem nativeFileSystem;
std::atomic<IVstFileSystem*> activeFileSystem{nullptr};

const char* nativeText(const VstPath& path)
{
    return path.isEmpty() ? nullptr : path.getString();
}
}  // namespace

void setActiveFileSystem(IVstFileSystem* fileSystem)
{
    // The release store pairs with the acquire load in getActiveFileSystem, so a thread that sees
    // the pointer also sees the object's construction. Handles already open stay with the file
    // system that made them.
    activeFileSystem.store(fileSystem, std::memory_order_release);
}

IVstFileSystem* getActiveFileSystem()
{
    IVstFileSystem* active = activeFileSystem.load(std::memory_order_acquire);
    return active ? active : &nativeFileSystem;
}

bool IVstFileSystem::exists(const VstPath& path)
{
    const char* text = nativeText(path);
    if (!text)
        return false;
    // Asked, not opened: the open of a FIFO waits for its writer, or, made
    // not to wait, ends the wait of one. The effective ids decide, as they
    // do for an open.
    return ::faccessat(AT_FDCWD, text, R_OK, AT_EACCESS) == 0;
}

bool IVstFileSystem::createFolder(const VstPath& path)
{
    const char* text = nativeText(path);
    if (!text)
        return false;
    struct stat status;
    if (::stat(text, &status) == 0)
        return true;
    // EEXIST counts as success because another process may create the path between the stat and
    // the mkdir.
    return ::mkdir(text, 0777) == 0 || errno == EEXIST;
}

void IVstFileSystem::normalizeName(char* text, const VstPath& path)
{
    if (!text)
        return;
    path.getPath(text);
    CFStringRef platformText = CFStringCreateWithCString(text, kCFStringEncodingUTF8);
    if (!platformText)
        return;
    char converted[1024];
    // The conversion goes to a local buffer first, so a failed one leaves text as getPath filled
    // it.
    if (CFStringGetCString(platformText, converted, sizeof converted, kCFStringEncodingUTF8))
        std::strcpy(text, converted);
    CFRelease(platformText);
}

bool IVstFileSystem::copyFile(const VstPath& source, const VstPath& destination, int32_t, UProgressHook* progress)
{
    CmRef<VstFileStream> from = CmRef<VstFileStream>::adopt(new VstFileStream(&source));
    CmRef<VstFileStream> to = CmRef<VstFileStream>::adopt(new VstFileStream(&destination));
    // The source is opened first: when that fails, the destination is neither created nor emptied.
    if (!from || !to || !from->open(VstFileStream::kRead) || !to->open(VstFileStream::kWrite))
        return false;
    return copyStreamData(from.get(), to.get(), progress);
}

bool IVstFileSystem::copyStreamData(VstFileStream* from, VstFileStream* to, UProgressHook* progress)
{
    if (!from || !to)
        return false;
    uint8_t chunk[kCopyChunkSize];
    int64_t total = 0;
    for (;;)
    {
        int64_t count = from->read(chunk, kCopyChunkSize);
        if (count == 0)
            return true;
        if (count < 0)
            return false;
        int64_t written = to->write(chunk, count);
        if (written > 0)
            total += written;
        if (progress)
        {
            int32_t scale = progress->getScale() > 0 ? progress->getScale() : 1;
            // The total is divided to fit the hook's 32-bit value: with a scale of 1024, three
            // full chunks (49152 bytes) report 48.
            progress->setProgress(int32_t(total / scale));
        }
        // Checked after the report, so a cancellation made inside setProgress takes effect before
        // the next read.
        if (written != count || (progress && progress->isCanceled()))
            return false;
    }
}

int64_t IVstFileSystem::getModificationDate(const VstPath& path)
{
    const char* text = nativeText(path);
    struct stat status;
    if (!text || ::stat(text, &status) != 0)
        return 0;
    // st_mtime counts from 1970, so the offset is added: 86400 becomes 2082931200.
    return int64_t(status.st_mtime) + kSecondsFrom1904To1970;
}

IVstFileStream* IVstFileSystem::openStream(VstFileStream* owner, int32_t mode)
{
    return VstNativeFileStream::create(owner, mode);
}

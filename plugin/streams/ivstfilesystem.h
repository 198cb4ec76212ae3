#pragma once
// IVstFileSystem: the one way the engine reaches files. Every path question
// (exists, create a folder, modification date) and every stream open goes to
// the active file system. The class itself is the native file system: its
// operations work on the path's native text, and a file system that mounts
// content archives overrides them and falls back to these for paths outside
// its archives.
//
// Failures answer false, 0 or null; nothing is thrown.

#include <cstdint>

class IVstFileStream;
class UProgressHook;
class VstFileStream;
class VstPath;

class IVstFileSystem
{
public:
    // Bytes a copy moves per step (and per progress report).
    static constexpr int64_t kCopyChunkSize = 16384;
    // Seconds from 1904-01-01 (the catalog epoch of modification dates) to
    // 1970-01-01.
    static constexpr int64_t kSecondsFrom1904To1970 = 2082844800;

    constexpr IVstFileSystem() = default;
    virtual ~IVstFileSystem() = default;

    // True when the file (or folder) at the path can be opened for reading;
    // false for a path without text. Never waits (a FIFO without a writer
    // answers at once).
    virtual bool exists(const VstPath& path);
    // True when the path exists or a folder (permissions 0777, less the
    // process's umask) can be made there; parents are not made.
    virtual bool createFolder(const VstPath& path);
    // The path's text as it is shown to the user, into text (1024 bytes):
    // the native text passed through the platform's string layer (UTF-8 in
    // and out); a text that does not convert is left as the path's.
    virtual void normalizeName(char* text, const VstPath& path);
    // Copies the source's data into the destination in chunks of
    // kCopyChunkSize, reporting the running total to progress (when given)
    // after each chunk. False when either cannot be opened, on a read error,
    // a short write, or when progress reports cancellation after a chunk
    // (the partial destination stays). flags are ignored here.
    virtual bool copyFile(const VstPath& source, const VstPath& destination, int32_t flags, UProgressHook* progress);
    // The modification time in seconds since 1904-01-01; 0 for a path
    // without text or one that does not resolve.
    virtual int64_t getModificationDate(const VstPath& path);
    // A new native handle for the owner's path opened with mode (bits: 1
    // read, 2 write, 0x20 unbuffered without the file cache), or null.
    virtual IVstFileStream* openStream(VstFileStream* owner, int32_t mode);

    // The copy loop of copyFile on two streams the caller opened (from for
    // reading, to for writing): chunks of kCopyChunkSize, the running total
    // reported to progress after each. True when the source's end is
    // reached; false on a read error, a short write or cancellation.
    static bool copyStreamData(VstFileStream* from, VstFileStream* to, UProgressHook* progress);
};

// Makes fileSystem the one every plug-in path operation consults; null puts
// the native default back. The caller keeps the object alive while it is
// active.
void setActiveFileSystem(IVstFileSystem* fileSystem);
// The active file system: the one last set, else the native default.
IVstFileSystem* getActiveFileSystem();

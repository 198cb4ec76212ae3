#pragma once
// FFileSystem: the abstract file system. Every operation the system performs
// on files and folders is a virtual operation here, taking paths. The native
// file system, the virtual file system of mounts and the archive file system
// implement it; what they do not override keeps the base behaviour below,
// which reports failure (null, false, 0) except where noted.
//
// Streams a file system returns are given back through closeStream of the
// same file system, which releases them. Open flags: 5 opens for reading, 2
// creates for writing; their other bits belong to the native file system.
//
// File systems keep no per-call state and run on the caller's thread.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/ftypesstring.h"

class CmTime;
class FFileIterator;
class FPath;
class FStream;
class UProgressHook;

class FFileSystem : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(FFileSystem, CmObject)
public:
    static constexpr int32_t kOpenForReading = 5;
    static constexpr int32_t kCreateForWriting = 2;
    // Bytes moved per block by the generic copy.
    static constexpr int32_t kCopyBlockSize = 65536;

    // The program-wide file system: the native file system stores itself
    // here while the program loads. Null until then.
    static FFileSystem* instance;

    FFileSystem() = default;
    FFileSystem(const FFileSystem& other) : CmObject(other) {}
    FFileSystem& operator=(const FFileSystem&) = delete;

    // A stream open for writing at the start of a new or emptied file, or
    // null with *error (when given) set to the system error number.
    virtual FStream* createFile(FPath& path, int32_t openFlags, int32_t* error);
    // A stream open for reading at position 0, or null with *error set.
    virtual FStream* openFile(FPath& path, int32_t openFlags, int32_t* error);
    // Closes and releases a stream this file system returned.
    virtual bool closeStream(FStream* stream);
    virtual bool removeFile(FPath& path);
    virtual bool fileExists(FPath& path);
    // Renames the item in its folder; the path's name follows.
    virtual bool rename(FPath& path, const char* newName);
    // The target must not exist; with updateFrom, from then denotes it.
    virtual bool move(FPath& from, FPath& to, bool updateFrom);
    // to when the copy is complete, null otherwise; an existing target is
    // never overwritten. Base: copyFileBetween within this file system.
    virtual FPath* copyFile(FPath& from, FPath& to, UProgressHook* progress, int32_t* error);
    // Lets the user pick a folder (created when missing); also copied into
    // current. Null when the user cancels.
    virtual FPath* chooseFolder(const char* title, FPath* current);
    virtual FPath* chooseExistingFolder(const char* title, FPath* current);
    // The folder exists afterwards, with its missing parents.
    virtual bool createFolder(FPath& path);
    virtual bool setCurrentFolder(FPath& path);
    virtual bool getVolumeName(FPath& path, FTypes::String& name);
    virtual bool removeFolder(FPath& path, bool recursive);
    // Content-modification and creation time, each into the pointer given.
    // Base: true, nothing filled.
    virtual bool getDates(FPath& path, CmTime* modified, CmTime* created);
    // Size in bytes; 0 when unknown.
    virtual int64_t getFileSize(FPath& path);
    // Size of the file behind a stream this file system returned; 0 when
    // unknown.
    virtual int64_t getStreamSize(FStream* stream);
    // Reserved; answers 0.
    virtual int32_t reservedQuery(...);
    // Makes name acceptable as one path component. Base: true, unchanged.
    virtual bool makeLegalName(FTypes::String& name, char replacement);
    // A new iterator over the folder's entries, owned by the caller, or null.
    virtual FFileIterator* newIterator(FPath& folder, int32_t flags);
    // Entries under folder: every non-folder entry counts (and adds its size
    // to *totalSize when given); folder entries count with countFolders and
    // are descended into with recursive.
    virtual int32_t countFiles(FPath& folder, bool countFolders, bool recursive, int64_t* totalSize);

    // Copies from (in sourceSystem) to to (in targetSystem) in blocks of
    // kCopyBlockSize bytes, reporting to progress, which can cancel. Returns
    // &to when the copy is complete. Refused (null, nothing touched) when the
    // source file is missing or, without overwrite, the target exists; a
    // failed read, write or target close, or a cancel, removes the target
    // and gives null.
    static FPath* copyFileBetween(FFileSystem& sourceSystem, FPath& from, FFileSystem& targetSystem, FPath& to,
                                  UProgressHook* progress, bool overwrite, int32_t* error);
};

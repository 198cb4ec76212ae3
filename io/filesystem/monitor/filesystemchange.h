#pragma once
// FileSystemChange: one change announced by the native file system, carried
// by a "PathChanged" message to the file-system monitor and handed to its
// listeners.

#include <cstdint>

#include "base/object/cmobject.h"

class FNPath;

class FileSystemChange : public CmObject
{
    CM_DECLARE_CLASS(FileSystemChange, CmObject)
public:
    // Kinds: 1 created or written, 2 removed, 4 given a new name.
    FileSystemChange() = default;
    // Takes a reference on root and adopts the references of path and
    // oldPath (each may be null).
    FileSystemChange(int32_t kind, FNPath* root, FNPath* path, FNPath* oldPath);
    // The same kind and paths, each with a reference of its own.
    FileSystemChange(const FileSystemChange& other);
    FileSystemChange& operator=(const FileSystemChange&) = delete;
    ~FileSystemChange() override;

    int32_t getKind() const { return kind; }
    // The native path "/" of the announcing file system.
    FNPath* getRoot() const { return root; }
    // A copy of the changed path, or null.
    FNPath* getPath() const { return path; }
    // A copy of the previous path of a renamed item (kind 4), or null.
    FNPath* getOldPath() const { return oldPath; }

private:
    int32_t kind = 0;
    FNPath* root = nullptr;
    FNPath* path = nullptr;
    FNPath* oldPath = nullptr;
};

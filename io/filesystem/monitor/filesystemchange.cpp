/*
 * Carries the kind and paths of one file change and manages their references, so that the
 * destructor can release each path exactly once.
 */
#include "io/filesystem/monitor/filesystemchange.h"

#include "io/paths/fnpath.h"

// Class information only: a change is made by its announcer, never by name.
CM_DEFINE_CLASS_RECORD(FileSystemChange, CmObject, nullptr, 0)

namespace
{

FNPath* retained(FNPath* path)
{
    if (path)
        path->addRef();
    return path;
}

}  // namespace

FileSystemChange::FileSystemChange(int32_t kind, FNPath* root, FNPath* path, FNPath* oldPath)
    : kind(kind), root(retained(root)), path(path), oldPath(oldPath)
{
}

// Unlike the constructor above, which adopts path and oldPath, the copy retains all three, because
// both objects will release them.
FileSystemChange::FileSystemChange(const FileSystemChange& other)
    : CmObject(other), kind(other.kind), root(retained(other.root)), path(retained(other.path)),
      oldPath(retained(other.oldPath))
{
}

FileSystemChange::~FileSystemChange()
{
    if (oldPath)
        oldPath->release();
    if (path)
        path->release();
    if (root)
        root->release();
}

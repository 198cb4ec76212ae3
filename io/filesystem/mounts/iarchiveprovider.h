#pragma once
// IArchiveProvider: what a component implements to mount an archive in the
// native file system through the archive manager. The provider supplies the
// archive's file system, scheme and name; the manager tells it when the
// registration ends so that it can let go of the file system.

#include "base/object/funknown.h"

class FFileSystem;
class FString;

class IArchiveProvider : public FUnknown
{
public:
    // Fills in the archive's file system (which must stay usable while the
    // archive is registered), its scheme and its name; true when the archive
    // is usable.
    virtual bool describe(FFileSystem** fileSystem, FString* scheme, FString* name) = 0;
    // The manager's entry for this provider is gone.
    virtual void released() = 0;

protected:
    ~IArchiveProvider() = default;
};

#pragma once
// FVfsHandler: how the virtual file system opens archive files of one type:
// the file type and a factory that makes the archive's file system from the
// archive file's path (null when it cannot). The handlers form one
// process-wide list in registration order; a format registers its handler at
// start-up and the list is emptied when the library unloads.

#include "base/object/cmobject.h"

class FFileSystem;
class FFileType;
class FPath;

class FVfsHandler : public CmObject
{
    CM_DECLARE_CLASS(FVfsHandler, CmObject)
public:
    using Factory = FFileSystem* (*)(FPath* archiveFile);

    // Both fields null.
    FVfsHandler() = default;
    // The type is not owned: registered types live as long as the process.
    FVfsHandler(FFileType* fileType, Factory factory) : fileType(fileType), factory(factory) {}
    FVfsHandler(const FVfsHandler& other) = default;

    FFileType* getFileType() const { return fileType; }
    Factory getFactory() const { return factory; }

    // Appends a handler to the list; true.
    static bool registerHandler(FFileType* fileType, Factory factory);
    // The first handler whose type equals fileType (the file-type records'
    // equality), or null.
    static FVfsHandler* findHandler(const FFileType& fileType);
    // Empties the list (at unload, and for tests that registered handlers).
    static void removeAll();
    static int32_t countHandlers();

private:
    FFileType* fileType = nullptr;
    Factory factory = nullptr;
};

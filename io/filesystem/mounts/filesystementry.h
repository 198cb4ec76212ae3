#pragma once
// FileSystemEntry: one archive registered with the archive manager: its
// scheme and name as the provider gave them, the provider's file system (not
// referenced: the provider keeps it usable) and the provider.
//
// The entry the manager registers tells its provider when it is destroyed
// (IArchiveProvider::released). A clone copies the four fields but never
// tells the provider: only the registration's end lets the file system go.

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FFileSystem;
class IArchiveProvider;

class FileSystemEntry : public CmObject
{
    CM_DECLARE_CLASS(FileSystemEntry, CmObject)
public:
    FileSystemEntry() = default;
    // An entry that tells provider when it is destroyed.
    explicit FileSystemEntry(IArchiveProvider* provider) : provider(provider), tellsProvider(provider != nullptr) {}
    FileSystemEntry(const FileSystemEntry& other);
    ~FileSystemEntry() override;
    FileSystemEntry& operator=(const FileSystemEntry&) = delete;

    // Asks the provider for file system, scheme and name; false when there
    // is no provider or it reports the archive unusable.
    bool describe();

    const FString& getScheme() const { return scheme; }
    const FString& getName() const { return name; }
    FFileSystem* getFileSystem() const { return fileSystem; }
    IArchiveProvider* getProvider() const { return provider; }
    // scheme + "://" + name.
    FString getRootText() const;

private:
    FString scheme;
    FString name;
    FFileSystem* fileSystem = nullptr;
    IArchiveProvider* provider = nullptr;
    bool tellsProvider = false;
};

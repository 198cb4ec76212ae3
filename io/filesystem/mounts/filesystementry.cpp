/*
 * Holds what a provider says about its archive. describe lets the provider write straight into the
 * fields, so it has to succeed before the name, the file system or the root text is used. The
 * destructor reports the end back to the provider through released().
 */
#include "io/filesystem/mounts/filesystementry.h"

#include "io/filesystem/mounts/iarchiveprovider.h"

CM_DEFINE_CLASS(FileSystemEntry, CmObject)

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
    : CmObject(other), scheme(other.scheme), name(other.name), fileSystem(other.fileSystem), provider(other.provider)
{
}

FileSystemEntry::~FileSystemEntry()
{
    if (tellsProvider && provider)
        provider->released();
}

bool FileSystemEntry::describe()
{
    if (!provider)
        return false;
    return provider->describe(&fileSystem, &scheme, &name);
}

FString FileSystemEntry::getRootText() const
{
    FString text(scheme);
    text.appendCString("://");
    text.appendString(name);
    return text;
}

#pragma once
// FArchiveManager: lets the native file system serve paths inside mounted
// archives. An archive is known by a scheme and a name; a path whose full
// text begins with the scheme, "://" and the name (the root text, e.g.
// "archive://FACTORY" of "archive://FACTORY/Presets/Soft.xml") lies inside
// it, and the text after the root text is the path inside the archive's own
// file system ("/Presets/Soft.xml").
//
// Names taken from paths are turned into capitals (ASCII letters); names are
// registered as the provider gives them and looked up in the string type's
// default case mode, so "Factory" is not found through "archive://factory/x"
// while the program-wide case flag keeps its initial (case-sensitive) value.
// Only the name selects the archive; the path's own scheme is kept in the
// texts made from it.
//
// One process-wide manager, made on first use (safely from any thread).
// Registrations are not locked: archives are added and removed while no
// other thread uses the file system's archive paths.

#include "base/containers/dictionaries/cmtdictionary.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "io/paths/fpath.h"

class CmContainer;
class FFileIteratorUrlWrapper;
class FFileSystem;
class FileSystemEntry;
class FNPath;
class IArchiveProvider;

class FArchiveManager : public CmObject
{
    CM_DECLARE_CLASS(FArchiveManager, CmObject)
public:
    FArchiveManager() = default;
    // Cloning is not supported: the copy starts empty.
    FArchiveManager(const FArchiveManager& other) : CmObject(other) {}
    // Releases every entry (each tells its provider).
    ~FArchiveManager() override;
    FArchiveManager& operator=(const FArchiveManager&) = delete;

    // The process-wide manager, created empty on the first call.
    static FArchiveManager* instance();
    // Destroys the process-wide manager (the native file system does so when
    // it goes); the next instance() makes a new one.
    static void releaseInstance();

    // Registers the provider's archive. False for a null provider, one that
    // reports its archive unusable, an empty name or a name already
    // registered; a refused provider is told released().
    bool addArchive(IArchiveProvider* provider);
    // Ends the registration of the provider's archive (the provider is told);
    // false when it has none.
    bool removeArchive(IArchiveProvider* provider);

    // The text before the first "://" of the full text; empty without one.
    static FString getScheme(const FPath& path);
    // The text between the first "://" and the next '/' (or the end), in
    // capitals; empty without "://".
    static FString getArchiveName(const FPath& path);
    // getScheme + "://" + getArchiveName.
    static FString getRootText(const FPath& path);

    bool isArchivePath(const FPath& path) const;
    // The archive's file system (no reference taken), or null.
    FFileSystem* getFileSystem(const FPath& path) const;
    // The path inside the archive, with path's type: the text after the root
    // text ("/" for the root text alone); an empty path when the full text
    // does not begin with the root text.
    static FPath toInnerPath(const FPath& path);
    // The inner path's full text is exactly "/".
    static bool isArchiveRoot(const FPath& path);
    // A new iterator (owned by the caller) over the folder inside the
    // archive, giving paths that carry the root text; null when the path's
    // archive is not registered.
    FFileIteratorUrlWrapper* newIterator(const FPath& path) const;
    // A new folder path (the caller's reference) of the archive named name
    // (turned into capitals first): scheme + "://" + name; null when none.
    FNPath* getArchiveRoot(const FString& name) const;
    // Adds to list, in registration order, a new folder path for each
    // archive's root. A list in shared mode takes its own reference (ours is
    // dropped); a list in owned mode takes ours; with a plain list the caller
    // releases the paths.
    void collectArchiveRoots(CmContainer& list) const;

private:
    FileSystemEntry* findEntry(const FString& name) const;

    CmTDictionary<FString, FileSystemEntry*> archives;
};

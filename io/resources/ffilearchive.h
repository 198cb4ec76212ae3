#pragma once
// FFileArchive: the contents of an archive file presented as a file system.
// A tree of FFileArchiveNode objects holds one node per folder and file of
// the archive; paths select nodes by their components, compared ignoring
// case, with empty components skipped. Reading an entry gives a stream
// window onto its stored bytes.
//
// The archive file itself is never modified. An entry that is created or
// opened for writing, or mapped to a native file, gets a local file in the
// archive's cache folder on the native file system, and from then on the
// local file is the entry's content; removing an entry only marks its node.
// A format subclass (FResourceArchive) reads the tree from the file and
// writes new archive files; this class has no format of its own.
//
// Local files and extraction targets are kept inside their folders: an entry
// path with a "." or ".." component has no local file and is not extracted.
//
// Options (set by the owner before opening):
//   0x1 persistent cache: the cache folder's name carries a hash of the
//       archive path, the folder is kept when the archive goes, and local
//       files left from an earlier run are found again;
//   0x2 every entry stream opens its own stream on the archive file.
//
// Not locked: an archive and its windows are used by one thread at a time.

#include <cstdint>

#include "base/text/ftypesstring.h"
#include "io/filesystem/ffilesystem.h"

class FConsole;
class FUID;
class FFileArchiveNode;
class FNPath;

class FFileArchive : public FFileSystem
{
    CM_DECLARE_CLASS(FFileArchive, FFileSystem)
public:
    enum Option : int32_t
    {
        kPersistentCache = 0x1,
        kOwnEntryStreams = 0x2,
    };
    // Longest native text of a local file.
    static constexpr int32_t kMaxLocalPathLength = 1024;

    // Makes the tree model over an archive's root (root name, the root node
    // as data object, flags). The tree-model layer registers it; until then
    // archives make no tree model.
    using TreeFactory = CmObject* (*)(const char* rootName, CmObject* rootData, int32_t flags);
    static TreeFactory setTreeFactory(TreeFactory factory);

    // An archive on a copy of path (none for null).
    explicit FFileArchive(FPath* path = nullptr);
    // An archive on a stream the caller opened: a reference is kept, and the
    // archive has no path.
    explicit FFileArchive(FStream* stream);
    // A copy on the same path or stream, with the same options, unopened.
    FFileArchive(const FFileArchive& other);
    // Closes the stream, releases the tree, the path (or the stream) and
    // removes the cache folder with everything in it, unless the cache is
    // persistent.
    ~FFileArchive() override;
    FFileArchive& operator=(const FFileArchive&) = delete;

    // ----- FFileSystem ------------------------------------------------------------
    // The entry's node is found or made and marked local; its local file is
    // created by the native file system.
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override;
    FStream* openFile(FPath& path, int32_t openFlags, int32_t* error) override;
    // A local file's stream through the native file system; a window is
    // released (true); anything else false.
    bool closeStream(FStream* stream) override;
    // Marks the node removed and removes its local file.
    bool removeFile(FPath& path) override;
    bool fileExists(FPath& path) override;
    // Gives the node the new name; a local file written through the cache
    // follows the entry. False for a name holding '/' or being "." or "..".
    bool rename(FPath& path, const char* newName) override;
    // A local entry: its local file's dates; any other: the archive file's.
    bool getDates(FPath& path, CmTime* modified, CmTime* created) override;
    // A local entry: its local file's size; a file entry: its stored size.
    int64_t getFileSize(FPath& path) override;
    // A local file stream: its native size; a window: its length.
    int64_t getStreamSize(FStream* stream) override;
    // An iterator over the children of an existing folder, or null.
    FFileIterator* newIterator(FPath& folder, int32_t flags) override;

    // ----- own operations (overridable, in this order) --------------------------------
    // Builds a new archive file from a native folder tree; false here.
    virtual bool buildFromFolder(FPath& folder, int32_t options, UProgressHook* hook, const FUID* engineId);
    // Opens the archive file's stream; the format reads the tree. True when
    // the stream is open.
    virtual bool open();
    // Rebuilds the archive file; false here.
    virtual bool save(int32_t options, FPath* target, UProgressHook* hook);
    // Closes the stream of an archive with a path and releases the tree and
    // the tree model; true.
    virtual bool close();
    // Maps every file of the overlay folder (beside the archive file, named
    // like it without extension) onto its entry, adding missing entries with
    // createMissing. False without path or overlay folder.
    virtual bool importLocalFolder(bool createMissing);
    // Copies the entry to the file of its name inside folder (an FNPath).
    virtual bool extractFile(FPath& path, FPath& folder, UProgressHook* hook);
    // Copies a folder of the archive, with everything below it, into folder.
    virtual bool extractFolder(FPath& path, FPath& folder, UProgressHook* hook);
    // Makes file (null: the cache's file) the local file of the entry.
    virtual bool mapLocalFile(FPath& path, FNPath* file);
    // A new node of the format's entry class; null here.
    virtual FFileArchiveNode* newNode(bool folder);
    // A window onto the node's stored bytes (the caller releases it).
    virtual FStream* openEntryStream(FFileArchiveNode* node);

    // ----- non-virtual ---------------------------------------------------------------
    FFileArchiveNode* findNode(FPath& path) const;
    // Adds the missing folder nodes along path and, for a file path, a new
    // file node; the node for path, or null when a component cannot name an
    // entry ("." or "..") or a file stands where a folder must.
    FFileArchiveNode* addNode(FPath& path);
    // Made on first need unless the owner set one; null when the standard
    // folders are not available.
    FNPath* getLocalCacheFolder();
    // Takes a reference on folder (null forgets the current one).
    void setLocalCacheFolder(FNPath* folder);
    // The node's mapped local file, else the file in the cache folder for
    // the entry (node, else path), as a new reference; null when there is
    // none or the text would leave the cache folder or pass 1024 characters.
    FNPath* getLocalFile(FPath* path, FFileArchiveNode* node);
    // The archive file's name; empty without path.
    void getName(FTypes::String& name) const;
    bool isFileBased() const { return archivePath != nullptr; }
    // The tree model over the root, made on first request; null without root
    // or tree factory.
    CmObject* getTree();
    bool extractAll(FPath& folder, UProgressHook* hook);
    // Lists the tree on the console, one line per node, indented by tabs.
    void dump(FConsole* console) const;

    int32_t getOptions() const { return options; }
    void setOptions(int32_t newOptions) { options = newOptions; }
    FNPath* getArchivePath() const { return archivePath; }
    FStream* getStream() const { return stream; }
    FFileArchiveNode* getRoot() const { return root; }
    int32_t getOpenEntryStreams() const { return openEntryStreams; }

protected:
    // Replaces the tree (the archive takes over the reference; null drops it).
    void setRoot(FFileArchiveNode* newRoot);
    // Closes the stream of an archive with a path (the native file system's
    // result: false when written data did not all reach the file); an
    // archive on a stream keeps it.
    bool closeArchiveStream();
    // Sets the stream (a reference passes to the archive).
    void setStream(FStream* newStream) { stream = newStream; }

private:
    friend class FFileArchiveSubStream;

    // Copies the children of node into the native folder target.
    bool extractChildren(FFileArchiveNode* node, FNPath& target, UProgressHook* hook, bool* cancel);

    FNPath* archivePath = nullptr;
    FStream* stream = nullptr;
    FFileArchiveNode* root = nullptr;
    CmObject* tree = nullptr;
    FNPath* cacheFolder = nullptr;
    int32_t options = 0;
    int32_t openEntryStreams = 0;
    // The archive was made on a stream: it holds a reference on it.
    bool madeOnStream = false;
};

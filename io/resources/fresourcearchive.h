#pragma once
// FResourceArchive: the resource file ("Morvalden Resource File", extension
// "kbw") opened as an archive file system. The file holds a tree of folders
// and files, each file stored as is or packed by a compression engine.
//
// File layout (every integer least significant byte first):
//   header line  25 bytes  "Morvalden Resource File\r\n", no terminator
//   entry data             the stored bytes of the files, back to back
//   directory    D bytes   the entry records in pre-order (FResourceEntry);
//                          each folder is followed by its contents and a
//                          closing ".." record; top-level records are not
//                          closed
//   trailer      T bytes   versions 2 and 3 only: the engine's class id as
//                          32 upper-case hex characters, or 32 zero bytes;
//                          then int32 D, int32 record count (closing records
//                          included), int32 T, and the tag
// T is 16 for version 1 and 48 for versions 2 and 3; the version comes from
// the tag (ArchiveFormatDesc).
//
// Opening trusts nothing in the file: the trailer's sizes and count must fit
// the file, every record must read completely, each file's stored bytes must
// lie inside the file, names must be plain entry names (no '/', not "." or
// "..", apart from the closing records) and folders nest at most
// kMaxFolderDepth deep; anything else does not open.
//
// Writing (buildFromFolder, save) checks every write; a save in place
// replaces the file by one rename of a finished temporary, so the original
// stays untouched when anything fails.

#include <cstdint>

#include "base/object/fuid.h"
#include "io/resources/ffilearchive.h"

class FCompressionEngine;
class FFileType;
class FResourceEntry;

class FResourceArchive : public FFileArchive
{
    CM_DECLARE_CLASS(FResourceArchive, FFileArchive)
public:
    // Options of buildFromFolder, save and beginWrite.
    enum WriteOption : int32_t
    {
        kIncludeSubfolders = 0x1,  // buildFromFolder only
        kPackEntries = 0x2,
        kSkipEmptyFolders = 0x4,  // buildFromFolder only
    };
    static constexpr const char* kHeaderLine = "Morvalden Resource File\r\n";
    static constexpr int32_t kHeaderLength = 25;
    static constexpr int32_t kMaxFolderDepth = 256;
    // Bytes copied per block and tried for the packing decision.
    static constexpr int32_t kCopyBlockSize = 65536;
    static constexpr int32_t kTrialSize = 8192;

    // An archive on a copy of path (none for null).
    explicit FResourceArchive(FPath* path = nullptr) : FFileArchive(path) {}
    // An archive read from a stream the caller opened; it cannot be saved.
    explicit FResourceArchive(FStream* stream) : FFileArchive(stream) {}
    FResourceArchive(const FResourceArchive& other);
    // Releases the engine.
    ~FResourceArchive() override;
    FResourceArchive& operator=(const FResourceArchive&) = delete;

    // ----- FFileSystem ------------------------------------------------------------------
    // A packed entry reads through a decompressing stream; everything else
    // as FFileArchive opens it.
    FStream* openFile(FPath& path, int32_t openFlags, int32_t* error) override;
    bool closeStream(FStream* stream) override;
    // A decompressing stream over an entry: the unpacked size.
    int64_t getStreamSize(FStream* stream) override;

    // ----- FFileArchive ---------------------------------------------------------------------
    // Writes a new archive file from the files below folder (options above;
    // engineId null: the first engine of the category). False when the file
    // cannot be made or any write or file failed; the file then still holds
    // the entries that could be stored.
    bool buildFromFolder(FPath& folder, int32_t options, UProgressHook* hook, const FUID* engineId) override;
    // Reads the header, trailer and directory; false (closed) when the file
    // is not a well-formed resource file or names an engine that cannot be
    // made.
    bool open() override;
    // Rebuilds the archive into target, or in place when target is null,
    // leaving out removed entries and taking local files for replaced ones;
    // then opens the archive again.
    bool save(int32_t options, FPath* target, UProgressHook* hook) override;
    // Releases the engine, the stream and the tree; true.
    bool close() override;
    FFileArchiveNode* newNode(bool folder) override;

    // ----- own operations (overridable, in this order) -----------------------------------------
    // Closes the archive and creates its file with the header line (and,
    // with option 0x2, selects the engine); false when the file cannot be
    // made.
    virtual bool beginWrite(int32_t options, const FUID* engineId);
    // Appends the directory and trailer of the tree; false when a write
    // failed or a name cannot be stored.
    virtual bool writeDirectory();

    // ----- non-virtual --------------------------------------------------------------------
    // Appends source's bytes to the file for entry (packed when that pays
    // off); stores offset, sizes and flags in entry.
    bool writeEntryData(FStream* source, FResourceEntry* entry, UProgressHook* hook);
    // Selects the engine by class id (null: the first of the category);
    // true when an engine is set.
    bool selectEngine(const FUID* engineId);
    FCompressionEngine* getEngine() const { return engine; }

private:
    // Reads count records below folder; the records consumed, or -1 when
    // the directory is malformed or a file's stored bytes do not lie inside
    // the archive file of fileSize bytes.
    int32_t readEntries(FFileArchiveNode* folder, int32_t count, int32_t version, FStream& directory, int32_t depth,
                        int64_t fileSize);
    // Writes the records of folder's children; false on a failed write.
    bool writeEntries(FFileArchiveNode* folder, FStream& target, int32_t version, int32_t& count);
    // The directory and trailer of tree, appended to the file.
    bool writeDirectoryOf(FFileArchiveNode* tree);
    bool createArchiveFile();
    bool addFolderTree(FFileArchiveNode* archiveFolder, FPath& nativeFolder, int32_t options, UProgressHook* hook,
                       bool* cancel);
    bool copyEntries(FResourceArchive& target, FFileArchiveNode* folder, UProgressHook* hook);
    // Writes out and closes the file being written; false when any of it
    // failed.
    bool finishFile();

    FCompressionEngine* engine = nullptr;
};

// The program's resource-file type: "Morvalden Resource File", "KBWF", "kbw".
const FFileType& getResourceFileType();
// Data that begins with the header line.
bool isResourceFileData(const void* data, int32_t length);
// Registers the file type, its content detector and the virtual file
// system's handler for it; once (later calls do nothing). True.
bool registerResourceFileType();
// A new archive on path, opened; null (the archive released) when it does
// not open.
FResourceArchive* createResourceArchive(FPath* path);

#pragma once
// AutoBrowseIndex: an in-memory index of browsed files and their program
// categories. Folder entries mirror the folders of native paths and of
// content-archive URLs ("archive://" holds one entry per archive host); one
// sorted list holds every file entry, ordered by name ignoring case.
//
// The index lives in "autobrowse3.bin" in the settings folder, a simple
// object archive holding the file list and then the root folder; the file
// entries are written once and referred to from their folders. A file that
// cannot be read is deleted, so a damaged index starts empty; a save that
// fails keeps the last complete file.
//
// Nothing creates the program-wide instance but instance(); the "AutoBrowseIndex"
// shut-down hook saves and deletes it when it exists. Main thread only.

#include <cstdint>
#include <string>

#include "base/containers/arrays/cmorderedarray.h"
#include "base/object/cmref.h"

class AutoBrowseEntry;
class AutoBrowseFolderEntry;
class FPath;

class AutoBrowseIndex
{
public:
    static constexpr const char* kFileName = "autobrowse3.bin";

    // The program-wide index in the settings folder, made and loaded on the
    // first call.
    static AutoBrowseIndex* instance();
    // Saves and deletes the program-wide index when there is one. Always true.
    static bool deleteInstance();
    // Whether the program-wide index exists.
    static bool hasInstance();

    // An empty index kept in nativeFile (UTF-8); nothing is read yet.
    explicit AutoBrowseIndex(const char* nativeFile);
    AutoBrowseIndex(const AutoBrowseIndex&) = delete;
    AutoBrowseIndex& operator=(const AutoBrowseIndex&) = delete;
    // Saves, then lets go of the entries.
    ~AutoBrowseIndex();

    // Reads the file on the first call only (later calls answer true). On
    // failure the file is deleted and the index stays empty.
    bool load();
    // Writes the file safely; on failure the old file stays as it was.
    bool save();

    // The folder entry that holds path, made (with its missing ancestors)
    // when create is set; null when missing and not created.
    AutoBrowseFolderEntry* findFolderEntry(const FPath& path, bool create);
    // Adds a file entry for a copy of path unless its folder already holds it.
    void addPath(const FPath& path, int32_t value);
    // Puts the entry (a reference of the folder's own) into the folder of its
    // path; that folder, or null.
    AutoBrowseFolderEntry* addEntry(AutoBrowseEntry* entry);
    // The entry of path; null when none.
    AutoBrowseEntry* findEntry(const FPath& path);
    // Removes the entry of path (a folder with everything below it) and every
    // folder left empty above it, up to the root.
    void removePath(const FPath& path);
    // Moves a file's entry, keeping its value. False for a folder path or a
    // path without entry.
    bool movePath(const FPath& oldPath, const FPath& newPath);
    // The value of a file entry with the name of the file path text; 0 when
    // none. Among several of that name any one answers.
    int32_t valueOf(const char* text) const;

    AutoBrowseFolderEntry& getRoot() const { return *root; }
    const CmOrderedArray& getEntries() const { return *entries; }
    const std::string& getFile() const { return file; }

private:
    // Takes the file entries at or below entry out of the sorted list.
    void removeFromList(AutoBrowseEntry& entry);
    // Empties the index.
    void reset();
    void deleteFile() const;

    std::string file;
    CmRef<AutoBrowseFolderEntry> root;
    CmRef<CmOrderedArray> entries;
    bool loaded = false;
};

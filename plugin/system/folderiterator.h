#pragma once
// FolderIterator: the entries of one folder, read at construction. Only
// folders and regular files count: symbolic links and other kinds are never
// reported (an entry whose kind the directory does not tell is examined with
// lstat). "." and ".." are skipped. The iterator lives on its caller's
// stack.
//
// Flags: bit 0 (kFolders) reports folders, bit 2 (kFiles) files; a reported
// folder's path ends with '/'.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/streams/vstpath.h"

class FolderIterator
{
public:
    enum Flags : int32_t
    {
        kFolders = 1,
        kFiles = 4,
    };

    // Reads the folder's entries; a folder that cannot be read has none.
    FolderIterator(const VstPath& folder, int32_t flags);
    FolderIterator(const FolderIterator&) = delete;
    FolderIterator& operator=(const FolderIterator&) = delete;

    // The next entry the flags select, as folder text, '/' and name (and '/'
    // for a folder), stored into path with setPath; true. False after the
    // last entry, and when the entry at the position can no longer be
    // examined (the next call goes on after it).
    bool next(VstPath& path);

    int32_t getCount() const { return int32_t(entries.size()); }

private:
    struct Entry
    {
        std::string name;
        bool folder = false;
    };

    std::string folderText;  // without a trailing '/'
    std::vector<Entry> entries;
    size_t position = 1;  // 1-based
    int32_t flags = 0;
};

/*
 * Takes a snapshot of a folder in the constructor and hands it out entry by entry in next. The
 * constructor keeps folders and regular files alike and settles their kind; the flags are applied
 * only in next, which also checks that the entry can still be examined. Entries come in the order
 * readdir gives them, which is not sorted.
 */
#include "plugin/system/folderiterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

namespace
{

// 1 folder, 0 regular file, -1 anything else or not examinable.
int kindOf(const std::string& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0)
        return -1;
    if (S_ISDIR(status.st_mode))
        return 1;
    return S_ISREG(status.st_mode) ? 0 : -1;
}

bool isDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

FolderIterator::FolderIterator(const VstPath& folder, int32_t flags) : flags(flags)
{
    if (const char* text = folder.getString())
        folderText = text;
    // Drops trailing slashes so that joining adds exactly one; the root folder becomes an empty
    // text, which opens as "/" and gives "/name".
    while (!folderText.empty() && folderText.back() == '/')
        folderText.pop_back();

    DIR* directory = ::opendir(folderText.empty() ? "/" : folderText.c_str());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory))
    {
        Entry kept{entry->d_name, false};
        if (entry->d_type == DT_DIR)
            kept.folder = true;
        else if (entry->d_type == DT_UNKNOWN)
        {
            // Not every file system fills in d_type, so lstat decides here; the dot entries are
            // folders without asking.
            const int kind = isDotEntry(entry->d_name) ? 1 : kindOf(folderText + "/" + entry->d_name);
            if (kind < 0)
                continue;
            kept.folder = kind == 1;
        }
        else if (entry->d_type != DT_REG)
            continue;
        entries.push_back(std::move(kept));
    }
    ::closedir(directory);
}

bool FolderIterator::next(VstPath& path)
{
    const bool wantFolders = (flags & kFolders) != 0;
    const bool wantFiles = (flags & kFiles) != 0;
    while (position <= entries.size())
    {
        const Entry& entry = entries[position - 1];
        // Moves on before any return, so a call that fails on a vanished entry does not meet it
        // again.
        ++position;
        if (isDotEntry(entry.name.c_str()))
            continue;
        std::string full = folderText + "/" + entry.name;
        // The entry may have gone since the folder was read.
        if (kindOf(full) < 0)
            return false;
        if (entry.folder)
            full += '/';
        if (entry.folder ? !wantFolders : !wantFiles)
            continue;
        // A path over the limit is left out and the search goes on with the next entry.
        if (full.size() > size_t(VstPath::kMaxLength))
            continue;
        path.setPath(full.c_str());
        return true;
    }
    return false;
}

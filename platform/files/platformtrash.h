#pragma once
// The user's trash, as the freedesktop.org trash specification lays it out.
//
// An item on the file system of the home trash ($XDG_DATA_HOME/Trash, an
// absolute value only, else ~/.local/share/Trash) goes there; an item on
// another file system goes to $topdir/.Trash-$uid of that file system's
// mount point. A trash folder and its "files" and "info" folders are created
// when missing (mode 0700). Each trashed item gets an info file
// "<name>.trashinfo" (created exclusively, so two trashings never share a
// name; "<name>.2", "<name>.3" ... when the name is taken) holding the
// item's original path, percent-encoded, and the local deletion time.

#include <string>

class PlatformTrash
{
public:
    // Moves the item (file or folder) at path into the trash. False when
    // the item does not exist, no trash can be made, or the move fails; the
    // item is then where it was and no info file is left behind.
    static bool moveToTrash(const char* path);
    // The home trash folder.
    static std::string getHomeTrash();
    // Percent-encodes every byte outside A-Z a-z 0-9 - _ . ~ and '/'.
    static std::string encodePath(const std::string& path);
};

#pragma once
// File services of the platform that the native file system needs beyond
// plain POSIX calls: item times with the creation date, renaming that never
// replaces, and the Mac catalog data (item information, Finder type and
// creator). Linux keeps no catalog data (and no resource forks), so those
// calls report it as not available and callers skip the step.
//
// Paths are native (UTF-8). Calls keep no state and run on any thread.

#include <cstdint>

class PlatformFiles
{
public:
    // An instant in UTC: seconds since 1970-01-01 00:00:00 and nanoseconds.
    struct Time
    {
        int64_t seconds = 0;
        int32_t nanoseconds = 0;
    };

    // The content-modification time and the creation (birth) time of the
    // item; where the file system records no birth time the modification
    // time stands in for it. Either pointer may be null. False when the item
    // cannot be reached (nothing filled).
    static bool getTimes(const char* path, Time* modified, Time* created);

    // Renames from to to unless to exists: 0, or the system error number
    // (EEXIST when to exists; EXDEV across file systems). Where the file
    // system cannot refuse atomically, an existence check comes first.
    static int32_t renameNoReplace(const char* from, const char* to);

    // Catalog data of the Mac. The one fact known here: a folder whose name
    // ends in a bundle extension ("bundle", "component", "app", "plugin",
    // "framework") is a package (type code 0, visible). Any other item has
    // no catalog data: false, nothing filled.
    static bool getItemInfo(const char* path, uint32_t* typeCode, bool* isPackage, bool* isInvisible);
    static bool getFinderInfo(const char* path, uint32_t* fileType, uint32_t* creator);
    static bool setFinderInfo(const char* path, uint32_t fileType, uint32_t creator);
    // Resolves a Mac alias file into the native path of its target (at most
    // size bytes with the terminator). There are no alias files here: false,
    // nothing written.
    static bool resolveAlias(const char* path, char* target, int32_t size);
};

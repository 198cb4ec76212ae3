#pragma once
// The "hfs " drag flavour: the 80-byte record by which the Finder drags a
// file: file type code, creator code, Finder flags and a file specification
// (volume, folder id, name of at most 63 bytes as a length-prefixed text).
// Codes and numbers are stored most significant byte first.
//
// Folder ids are those of this process's folder table: a folder gets its id
// the first time a record names an item in it, so records made here resolve
// here. A record naming an unknown folder id does not resolve.

#include <cstdint>

#include "platform/files/fsref.h"

inline constexpr int32_t kHFSFlavorSize = 80;

struct HFSFlavorFields
{
    uint32_t fileType = 0;
    uint32_t fileCreator = 0;
    uint16_t finderFlags = 0;
};

// Writes the record of the item at nativePath (its folder and its name).
// False for a null path, one without a name, or a name longer than 63 bytes.
bool makeHFSFlavor(const char* nativePath, const HFSFlavorFields& fields, uint8_t out[kHFSFlavorSize]);
// Reads size bytes of record: false when size is below kHFSFlavorSize, the
// name's length byte is out of range, the name is not one path component
// (empty, ".", "..", a '/' or a zero byte) or the folder id is unknown.
bool readHFSFlavor(const uint8_t* data, int32_t size, HFSFlavorFields& fields, FSSpec& spec);

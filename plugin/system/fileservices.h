#pragma once
// The engine's file and folder services on top of VstPath and the active
// plug-in file system.

#include <cstdint>

class UProgressHook;
class VstPath;

// The user's preferences folder ($XDG_CONFIG_HOME, else ~/.config) as a
// native path ending with '/', into buffer (size bytes with the
// terminator). False, buffer untouched, when the folder is not known or the
// text does not fit.
bool getPreferencesFolderPath(char* buffer, int32_t size);
// Removes the file at the path's native text; true when it was removed.
bool deleteFile(const VstPath& path);
// The active plug-in file system's copyFile.
bool copyFileTo(const VstPath& source, const VstPath& destination, int32_t flags, UProgressHook* progress);
// The free bytes (available to this process) of the volume holding the
// file; false with freeBytes 2147483647 when they cannot be read.
bool getVolumeFreeSpace(const VstPath& file, int64_t& freeBytes);

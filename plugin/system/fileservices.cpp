/*
 * Adapts preference, volume and file calls to a bool result, with values in the caller's buffer or
 * reference. Deleting works directly on the native text, while copying goes through the active
 * plug-in file system.
 */
#include "plugin/system/fileservices.h"

#include <unistd.h>

#include <cstring>
#include <limits>
#include <string>

#include "platform/files/platformvolumes.h"
#include "platform/preferences/preferencestore.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstpath.h"

namespace
{

// What getVolumeFreeSpace answers when the space is unknown.
constexpr int64_t kUnknownFreeSpace = 2147483647;

}  // namespace

bool getPreferencesFolderPath(char* buffer, int32_t size)
{
    std::string folder = orv::PreferenceStore::userConfigRoot();
    if (!buffer || folder.empty())
        return false;
    if (folder.back() != '/')
        folder += '/';
    // The terminator needs its own byte: "/a/.config" has 11 characters with the slash and needs a
    // size of 12. A negative size is refused first, as the cast would make it huge.
    if (size <= 0 || folder.size() + 1 > size_t(size))
        return false;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}

bool deleteFile(const VstPath& path)
{
    const char* text = path.getString();
    return text && text[0] && ::unlink(text) == 0;
}

bool copyFileTo(const VstPath& source, const VstPath& destination, int32_t flags, UProgressHook* progress)
{
    return getActiveFileSystem()->copyFile(source, destination, flags, progress);
}

bool getVolumeFreeSpace(const VstPath& file, int64_t& freeBytes)
{
    const char* text = file.getString();
    uint64_t available = 0;
    uint64_t total = 0;
    if (!text || !text[0] || !PlatformVolumes::getSpace(text, &available, &total))
    {
        freeBytes = kUnknownFreeSpace;
        return false;
    }
    // Caps the unsigned count at the largest int64_t, since a greater one would not fit the signed
    // result.
    constexpr uint64_t kLargest = uint64_t(std::numeric_limits<int64_t>::max());
    freeBytes = int64_t(available < kLargest ? available : kLargest);
    return true;
}

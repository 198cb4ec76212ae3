/*
 * Converts between a native path and the 80-byte record. Writing splits the path into folder and
 * name and stores the folder as a number from a table shared by the whole process; reading looks
 * that number up again. The table only grows, so an id stays valid until the process ends, but
 * means nothing in another one.
 */
#include "platform/drag/hfsflavor.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// Type, creator and folder id take four bytes each, flags and volume two each. The name's length
// byte is at 16 and its text starts at 17, so 17 + 63 fills the 80 bytes.
constexpr int32_t kTypeOffset = 0;
constexpr int32_t kCreatorOffset = 4;
constexpr int32_t kFlagsOffset = 8;
constexpr int32_t kVolumeOffset = 10;
constexpr int32_t kFolderOffset = 12;
constexpr int32_t kNameOffset = 16;
constexpr int32_t kMaxNameLength = 63;
static_assert(kNameOffset + 1 + kMaxNameLength == kHFSFlavorSize, "the record is 80 bytes");

struct FolderTable
{
    std::mutex lock;
    std::vector<std::string> folders;  // id = index + 1
};

FolderTable& table()
{
    static FolderTable folders;
    return folders;
}

// Ids start at 1, which leaves 0 free to mean no folder. Search and insertion share one lock, so
// two threads cannot give the same folder two ids.
uint32_t folderId(const std::string& folder)
{
    FolderTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    for (size_t i = 0; i < t.folders.size(); ++i)
        if (t.folders[i] == folder)
            return uint32_t(i + 1);
    t.folders.push_back(folder);
    return uint32_t(t.folders.size());
}

bool folderOf(uint32_t id, std::string& out)
{
    FolderTable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (id == 0 || id > t.folders.size())
        return false;
    // Copied while locked, because an insertion on another thread may move the strings.
    out = t.folders[id - 1];
    return true;
}

void put32(uint8_t* at, uint32_t value)
{
    // 0x12345678 is stored as 12 34 56 78, whatever the byte order of the machine.
    at[0] = uint8_t(value >> 24);
    at[1] = uint8_t(value >> 16);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

uint32_t get32(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

}  // namespace

bool makeHFSFlavor(const char* nativePath, const HFSFlavorFields& fields, uint8_t out[kHFSFlavorSize])
{
    if (nativePath == nullptr)
        return false;
    std::string path(nativePath);
    // "/a/b/" becomes "/a/b", giving folder "/a" and name "b". The root keeps its slash and is
    // refused below for having no name.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size())
        return false;
    const std::string name = path.substr(slash + 1);
    // For "/b" the text before the slash is empty, so the root is named explicitly.
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    // Checked before folderId is called, so a refused path adds no folder to the table.
    if (name.size() > size_t(kMaxNameLength))
        return false;
    // Clears the bytes after a short name, so no old buffer contents travel with the record.
    std::memset(out, 0, kHFSFlavorSize);
    put32(out + kTypeOffset, fields.fileType);
    put32(out + kCreatorOffset, fields.fileCreator);
    out[kFlagsOffset] = uint8_t(fields.finderFlags >> 8);
    out[kFlagsOffset + 1] = uint8_t(fields.finderFlags);
    out[kVolumeOffset] = 0;  // one volume: the root file system
    put32(out + kFolderOffset, folderId(folder));
    out[kNameOffset] = uint8_t(name.size());
    std::memcpy(out + kNameOffset + 1, name.data(), name.size());
    return true;
}

bool readHFSFlavor(const uint8_t* data, int32_t size, HFSFlavorFields& fields, FSSpec& spec)
{
    if (data == nullptr || size < kHFSFlavorSize)
        return false;
    const uint8_t length = data[kNameOffset];
    std::string folder;
    // A folder as long as the field is refused too, since a terminating zero must still fit.
    if (length == 0 || length > kMaxNameLength || !folderOf(get32(data + kFolderOffset), folder) ||
        folder.size() >= sizeof(spec.parent))
        return false;
    // The name is one path component, never a way out of its folder.
    const std::string name(reinterpret_cast<const char*>(data + kNameOffset + 1), length);
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." || name == "..")
        return false;
    // Written only after every check has passed; on failure the caller's fields and spec are
    // unchanged.
    fields.fileType = get32(data + kTypeOffset);
    fields.fileCreator = get32(data + kCreatorOffset);
    fields.finderFlags = uint16_t((data[kFlagsOffset] << 8) | data[kFlagsOffset + 1]);
    std::memset(&spec, 0, sizeof(spec));
    std::memcpy(spec.parent, folder.data(), folder.size());
    std::memcpy(spec.name, name.data(), name.size());
    return true;
}

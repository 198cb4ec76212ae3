#pragma once

// The program's bundle: the folder two levels above the executable's folder
// (<bundle>/Contents/Linux/contentcopier), its information dictionary
// (<bundle>/Contents/Info.plist) and the mounted volume that holds it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/preferences/plistvalue.h"

namespace installer
{

class BundleInfo
{
public:
    // Reads <bundlePath>/Contents/Info.plist; a missing or unreadable file
    // gives an empty dictionary. mountTablePath is a file in the format of
    // /proc/self/mounts.
    explicit BundleInfo(std::string bundlePath, std::string mountTablePath = "/proc/self/mounts");

    // The bundle of the running executable, from /proc/self/exe; "" when the
    // executable's path has too few folders.
    static std::string mainBundlePath();

    const std::string& bundlePath() const { return bundleFolder; }
    std::string resourcesPath() const { return bundleFolder + "/Contents/Resources"; }

    // The string under key in the information dictionary. A key that is
    // absent or holds anything but a string gives none.
    std::optional<std::string> objectForInfoDictionaryKey(const std::string& key) const;

    // The mount point of the volume that holds the bundle; "" when the mount
    // table cannot be read or names no volume for it.
    std::string volumePath() const;

    // The longest mount point in mountTable that holds path, comparing whole
    // path components; "" when none does.
    static std::string mountPointHolding(std::string_view path, std::string_view mountTable);

private:
    std::string bundleFolder;
    std::string mountTableFile;
    orv::PlistValue infoDictionary;
};

}  // namespace installer

#pragma once
// A bundle Contents folder for the icon tests: a temporary folder whose
// "Resources/icons" holds the icon set the real bundle ships, in force as
// the bundle's Contents for one scope. With withIcons false the folder has
// no icons, so every lookup fails.

#include <filesystem>
#include <string>

#include "platform/files/platformfolders.h"
#include "testsupport/tempfolder.h"

class IconBundle
{
public:
    explicit IconBundle(bool withIcons = true)
    {
        const std::filesystem::path icons = folder.path() / "Resources" / "icons";
        std::filesystem::create_directories(icons);
        if (withIcons)
            for (const auto& entry :
                 std::filesystem::directory_iterator(std::string(ORV_SOURCE_DIR) + "/platform/icons/png"))
                if (entry.path().extension() == ".png")
                    std::filesystem::copy_file(entry.path(), icons / entry.path().filename());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, folder.path().c_str());
    }
    ~IconBundle() { PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr); }
    IconBundle(const IconBundle&) = delete;
    IconBundle& operator=(const IconBundle&) = delete;

    std::string at(const std::string& name) const { return folder.at(name); }

private:
    orvtest::TempFolder folder;
};

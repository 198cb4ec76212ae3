#pragma once
// A settings folder of a test's own: a scratch folder whose "Prefs" stands
// for the program's preferences folder and whose "config" for the user's
// configuration home, with the platform folders started for the test
// program. Everything is put back when the scope ends. The favourites tests
// read and write their settings file there.

#include <filesystem>
#include <string>

#include "browser/favorites/favoritesstate.h"
#include "platform/files/platformfolders.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace favoritestest
{

class SettingsFolderScope
{
public:
    explicit SettingsFolderScope(const char* prefix = "orv_settings_")
        : scratch(prefix), config("XDG_CONFIG_HOME", scratch.at("config").c_str())
    {
        if (!scratch.isValid())
            return;
        std::filesystem::create_directories(scratch.at("Prefs"));
        std::filesystem::create_directories(scratch.at("config"));
        started = PlatformFolders::start("OrveluneTests");
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
    }
    ~SettingsFolderScope()
    {
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }
    SettingsFolderScope(const SettingsFolderScope&) = delete;
    SettingsFolderScope& operator=(const SettingsFolderScope&) = delete;

    // The scratch folder was made and the platform folders started.
    bool isValid() const { return scratch.isValid() && started; }
    const orvtest::TempFolder& folder() const { return scratch; }

private:
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv config;
    bool started = false;
};

// Releases the program-wide favourites a test made (through a favourites
// controller, as an editor's browser has one), so that the next test starts
// without them as a fresh process does: it makes them anew from its own
// settings, and their tree style, which keeps the scheme current when they
// were made, does not outlive that scheme. They are saved as the program
// saves them: into the test's preferences folder when the platform folders
// are started, else into a scratch folder of their own.
inline void releaseTestFavorites()
{
    if (!getFavoritesTree())
        return;
    if (PlatformFolders::isStarted())
    {
        releaseFavoritesTree();
        return;
    }
    SettingsFolderScope settings("orv_favorites_release_");
    releaseFavoritesTree();
}

}  // namespace favoritestest

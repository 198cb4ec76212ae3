// The user's and the computer's names and the user's own folders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/platformuser.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using orvtest::ScopedEnv;
using orvtest::TempFolder;

// Fails without touching the output, like a system that knows no name.
bool giveNothing(std::string&)
{
    return false;
}
bool giveFull(std::string& out)
{
    out = "Ada Lovelace";
    return true;
}
bool giveLogin(std::string& out)
{
    out = "ada";
    return true;
}
bool giveHost(std::string& out)
{
    out = "studio";
    return true;
}

// Installs lookups for one test and puts the system's back.
class ScopedLookups
{
public:
    // Setting the lookups hands back the ones they replace, and these are kept for the destructor.
    // Nested scopes therefore unwind correctly in reverse order.
    explicit ScopedLookups(const PlatformUser::Lookups& lookups) : previous(PlatformUser::setLookups(lookups)) {}
    ~ScopedLookups() { PlatformUser::setLookups(previous); }

private:
    PlatformUser::Lookups previous;
};

TEST(PlatformUser, NamesPreferTheFullNameAndLeaveTheResultAloneWhenTheSystemGivesNothing)
{
    struct Case
    {
        PlatformUser::Lookups lookups;
        bool userFound;
        const char* user;
        bool machineFound;
        const char* machine;
    };
    // The lookups stand in the order full name, login name, host name. In the second case the full
    // name is missing, so the login name "ada" is the answer.
    const Case cases[] = {
        {{giveFull, giveLogin, giveHost}, true, "Ada Lovelace", true, "studio"},
        {{giveNothing, giveLogin, giveHost}, true, "ada", true, "studio"},
        {{giveNothing, giveNothing, giveNothing}, false, "unchanged", false, "unchanged"},
    };
    for (const Case& c : cases)
    {
        ScopedLookups scoped(c.lookups);
        // The preset text shows whether a failing call cleared or overwrote the caller's string.
        std::string user = "unchanged";
        std::string machine = "unchanged";
        EXPECT_EQ(PlatformUser::getUserName(user), c.userFound);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(PlatformUser::getMachineName(machine), c.machineFound);
        EXPECT_EQ(machine, c.machine);
    }
}

TEST(PlatformUser, SystemLookupsGiveSomeNameOnThisMachine)
{
    std::string machine;
    EXPECT_TRUE(PlatformUser::getMachineName(machine));
    EXPECT_FALSE(machine.empty());
}

TEST(PlatformUser, FoldersComeFromTheVariableTheUserDirsFileOrTheHomeAndAreCreated)
{
    TempFolder temp;
    const std::string home = temp.path().string() + "/home";
    const std::string config = temp.path().string() + "/config";
    fs::create_directories(home);
    fs::create_directories(config);
    // The documents entry starts with $HOME, which must be expanded to the folder set below. The
    // pictures entry is not absolute, so it is passed over and the answer is Pictures under the
    // home folder.
    std::ofstream(config + "/user-dirs.dirs") << "# written by a tool\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                              << "XDG_PICTURES_DIR=\"relative\"\n";
    ScopedEnv homeVar("HOME", home.c_str());
    ScopedEnv configVar("XDG_CONFIG_HOME", config.c_str());
    // The trailing slash is dropped in the answer, and neither "elsewhere" nor "Tunes" exists yet.
    const std::string music = temp.path().string() + "/elsewhere/Tunes/";
    ScopedEnv musicVar("XDG_MUSIC_DIR", music.c_str());
    // A relative value in the variable is ignored as well. The file has no videos entry, so the
    // answer falls through to Videos under the home folder.
    ScopedEnv videosVar("XDG_VIDEOS_DIR", "not/absolute");
    // A value from the surrounding environment could decide these two kinds instead of the file,
    // so they must not be left to chance.
    ScopedEnv documentsVar("XDG_DOCUMENTS_DIR", nullptr);
    ScopedEnv picturesVar("XDG_PICTURES_DIR", nullptr);

    const struct
    {
        int32_t kind;
        std::string expected;
    } cases[] = {
        {PlatformUser::kHome, home},
        {PlatformUser::kMusic, temp.path().string() + "/elsewhere/Tunes"},
        {PlatformUser::kDocuments, home + "/Papers"},
        {PlatformUser::kMovies, home + "/Videos"},
        {PlatformUser::kPictures, home + "/Pictures"},
    };
    for (const auto& c : cases)
    {
        std::string result;
        ASSERT_TRUE(PlatformUser::getFolder(c.kind, result)) << c.kind;
        EXPECT_EQ(result, c.expected);
        // The test made just the home folder itself; the other four exist because asking for them
        // created them, missing parents included.
        EXPECT_TRUE(fs::is_directory(result)) << result;
    }
}

TEST(PlatformUser, FolderFailuresLeaveTheResultUnchanged)
{
    TempFolder temp;
    const std::string file = temp.path().string() + "/plain";
    std::ofstream(file) << "x";
    ScopedEnv homeVar("HOME", temp.path().string().c_str());
    // The path runs through a regular file, so no folder can be created there.
    const std::string blocked = file + "/Music";
    ScopedEnv musicVar("XDG_MUSIC_DIR", blocked.c_str());

    // -1 and 5 are no folder kinds, while the music kind is valid and fails at creating its
    // folder.
    for (int32_t kind : {-1, 5, int32_t(PlatformUser::kMusic)})
    {
        std::string result = "unchanged";
        EXPECT_FALSE(PlatformUser::getFolder(kind, result)) << kind;
        EXPECT_EQ(result, "unchanged");
    }
}

}  // namespace

// The user's own folders stay out of every test: each test program runs with
// $XDG_CONFIG_HOME and $TMPDIR in a scratch folder of its own, made before
// any other code of the program runs and removed when it ends. The program's
// start-up keeps its settings below $XDG_CONFIG_HOME, so each test also gets
// a fresh settings folder: what one test's application saved is never what
// the next one reads. A test that sets the variables itself keeps its own
// values. Every test program gets this file, as it gets the leak list.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace
{

struct ScratchUserFolders
{
    std::filesystem::path root;
    std::string configHome;  // the value this file set last
    int testCount = 0;
    pid_t owner = 0;
};

ScratchUserFolders& scratchUserFolders()
{
    static ScratchUserFolders* folders = new ScratchUserFolders;  // outlives every static destructor
    return *folders;
}

void setScratchConfigHome(const std::filesystem::path& folder)
{
    ScratchUserFolders& folders = scratchUserFolders();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    folders.configHome = folder.string();
    setenv("XDG_CONFIG_HOME", folders.configHome.c_str(), 1);
}

// Before each test: a settings folder of its own, unless the variable was
// changed by someone else.
class FreshConfigHome : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        ScratchUserFolders& folders = scratchUserFolders();
        const char* current = getenv("XDG_CONFIG_HOME");
        if (folders.root.empty() || !current || folders.configHome != current)
            return;
        setScratchConfigHome(folders.root / "config" / std::to_string(++folders.testCount));
    }
};

void removeScratchUserFolders()
{
    ScratchUserFolders& folders = scratchUserFolders();
    // A forked child that exits normally leaves its parent's folders alone.
    if (folders.root.empty() || getpid() != folders.owner)
        return;
    std::error_code error;
    std::filesystem::remove_all(folders.root, error);
}

__attribute__((constructor(101))) void makeScratchUserFolders()
{
    const char* tmp = getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    std::string name = base + "/orv_user_XXXXXX";
    if (!mkdtemp(name.data()))
        return;
    ScratchUserFolders& folders = scratchUserFolders();
    folders.root = name;
    folders.owner = getpid();
    std::error_code error;
    std::filesystem::create_directories(folders.root / "tmp", error);
    setenv("TMPDIR", (folders.root / "tmp").c_str(), 1);
    setScratchConfigHome(folders.root / "config" / "0");
    atexit(&removeScratchUserFolders);
}

// Registered as the tests themselves are, after the variables were set.
[[maybe_unused]] const bool freshConfigHomeListened = []
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigHome);
    return true;
}();

}  // namespace

// The built program run as a user runs it: from a copy of its bundle on a
// volume that holds a "Content" folder, with arguments, a terminal to type
// at and signals. Each case checks the exit status, what the program says,
// what it writes and that its inputs stay as they were.
//
// The volume is a scratch folder mounted on itself in a user and mount
// namespace of the program's own (unshare(1)), which the rest of the system
// never sees; where no such namespace can be made the cases are skipped.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/runprogram.h"
#include "testsupport/scopedignoredsignal.h"
#include "installer/tests/testfolder.h"

using namespace installer_test;
using orvtest::startProgram;
using orvtest::waitForProgram;

namespace
{

const fs::path kBuiltBundle = CONTENTCOPIER_BUNDLE;

// The names in a folder with the size and a digest of their bytes,
// sub-folders as "<name>/"; what a case compares before and after a run.
// Files past a megabyte are known by their size.
std::map<std::string, std::string> snapshotOf(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    if (!fs::exists(folder))
        return entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_directory())
        {
            entries[name + "/"] = "";
            continue;
        }
        const std::uintmax_t size = entry.file_size();
        entries[name] = std::to_string(size) + " bytes";
        if (size <= 1u << 20)
            entries[name] += ", digest " + std::to_string(std::hash<std::string>{}(readBytes(entry.path())));
    }
    return entries;
}

// The temporary files of copies in a folder and below it.
std::vector<std::string> temporariesIn(const fs::path& folder)
{
    std::vector<std::string> found;
    if (!fs::exists(folder))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".contentcopier-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// A process id that no process has: a child that has ended and been waited
// for.
pid_t endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

struct Outcome
{
    int status = -1;  // exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

class ContentCopierCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kBuiltBundle / "Contents/Linux/contentcopier")) << "built with the tests";
        if (!canMountPrivately())
            GTEST_SKIP() << "no private mount namespace here to give the program a volume";
        volume = scratch.path() / "Volume";
        work = scratch.path() / "work";
        home = scratch.path() / "home";
        config = scratch.path() / "config";
        fs::create_directories(volume / "Content");
        fs::create_directories(work);
        fs::create_directories(home);
        fs::copy(kBuiltBundle, volume / "ContentCopier.app", fs::copy_options::recursive);
        program = (volume / "ContentCopier.app/Contents/Linux/contentcopier").string();
    }

    static bool canMountPrivately()
    {
        return waitForProgram(startProgram({"unshare", "--user", "--map-root-user", "--mount", "true"}, {})) == 0;
    }

    // Starts the program with arguments in the work folder, standard input
    // from stdinFd (or /dev/null), output to files of the scratch folder.
    pid_t start(const std::vector<std::string>& arguments, int stdinFd = -1)
    {
        std::vector<std::string> command = {"unshare",
                                            "--user",
                                            "--map-root-user",
                                            "--mount",
                                            "sh",
                                            "-c",
                                            "mount --bind \"$0\" \"$0\" && exec \"$@\"",
                                            volume.string(),
                                            program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return startProgram(command, {{"XDG_CONFIG_HOME=" + config.string(), "HOME=" + home.string(), "LANG=C"},
                                      work,
                                      stdinFd,
                                      scratch.path() / "stdout",
                                      scratch.path() / "stderr"});
    }

    Outcome finish(pid_t child)
    {
        Outcome outcome;
        EXPECT_GT(child, 0);
        outcome.status = waitForProgram(child);
        outcome.out = readBytes(scratch.path() / "stdout");
        outcome.err = readBytes(scratch.path() / "stderr");
        return outcome;
    }

    Outcome run(const std::vector<std::string>& arguments) { return finish(start(arguments)); }

    // A sparse file in the content folder: large enough that the copy is
    // still running when a signal comes, without filling the disc on the
    // reading side.
    void addBigContent()
    {
        const fs::path big = volume / "Content" / "Big.zov";
        std::ofstream(big, std::ios::binary).flush();
        fs::resize_file(big, std::uintmax_t(512) << 20);
    }

    // The bytes the copy has written of the file it is copying into
    // destination; 0 before it starts.
    static std::uintmax_t copiedSoFar(const fs::path& destination)
    {
        const std::vector<std::string> temporaries = temporariesIn(destination);
        std::error_code failure;
        const std::uintmax_t size = temporaries.empty() ? 0 : fs::file_size(destination / temporaries.front(), failure);
        return failure ? 0 : size;
    }

    // Waits, a minute at the most, until the copy writes into destination.
    static bool copyStarted(const fs::path& destination)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (temporariesIn(destination).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !temporariesIn(destination).empty();
    }

    // The program ends cancelled: no file in destination, nothing recorded,
    // the volume as it was. The destination goes afterwards.
    void expectCancelled(pid_t child, const fs::path& destination,
                         const std::map<std::string, std::string>& volumeBefore)
    {
        const Outcome outcome = finish(child);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "contentcopier: cancelled; the copy is incomplete\n");
        EXPECT_TRUE(snapshotOf(destination).empty());
        EXPECT_EQ(snapshotOf(volume), volumeBefore);
        EXPECT_FALSE(fs::exists(config / "com.morvalden.orvelune_content.plist"));
        fs::remove_all(destination);
    }

    TempFolder scratch;
    fs::path volume, work, home, config;
    std::string program;
};

// Mistakes on the command line and in what the user names: one line, the
// right status, and nothing copied, recorded or changed.
TEST_F(ContentCopierCommand, MistakesAreSaidInOneLineAndWriteNothing)
{
    writeBytes(volume / "Content" / "Grand.zov", patternBytes(3000, 1));
    writeBytes(work / "plain-file", "the user's own file");
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        bool emptyContent;
        int status;
        std::string said;  // standard error; "<folder>" stands for the work folder
    };
    const std::vector<Case> cases = {
        {"an unknown option", {"--bogus"}, false, 2, "contentcopier: unknown option --bogus; try --help\n"},
        {"an unknown option after the folder",
         {"dest", "-x"},
         false,
         2,
         "contentcopier: unknown option -x; try --help\n"},
        {"an extra argument",
         {"dest", "extra"},
         false,
         2,
         "contentcopier: too many arguments: one destination folder only; try --help\n"},
        {"a regular file as the destination",
         {"plain-file"},
         false,
         1,
         "contentcopier: <folder>/plain-file: not a folder; nothing installed\n"},
        // The destination folder is made, its parent is not.
        {"a destination whose parent is missing",
         {"none/dest"},
         false,
         1,
         "contentcopier: <folder>/none/dest: No such file or directory\n"},
        {"an empty content folder",
         {"dest"},
         true,
         1,
         "contentcopier: <volume>/Content/: nothing to install (the folder is empty)\n"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        if (test.emptyContent)
            fs::rename(volume / "Content" / "Grand.zov", scratch.path() / "Grand.zov");
        const auto volumeBefore = snapshotOf(volume);
        const auto workBefore = snapshotOf(work);

        const Outcome outcome = run(test.arguments);

        EXPECT_EQ(outcome.status, test.status);
        std::string said = test.said;
        for (const auto& [mark, folder] :
             {std::pair{std::string("<folder>"), work.string()}, std::pair{std::string("<volume>"), volume.string()}})
        {
            if (const std::size_t at = said.find(mark); at != std::string::npos)
                said.replace(at, mark.size(), folder);
        }
        EXPECT_EQ(outcome.err, said);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(snapshotOf(volume), volumeBefore);
        EXPECT_EQ(snapshotOf(work), workBefore);
        EXPECT_FALSE(fs::exists(config));
        if (test.emptyContent)
            fs::rename(scratch.path() / "Grand.zov", volume / "Content" / "Grand.zov");
    }
}

TEST_F(ContentCopierCommand, HelpPrintsTheUsageAndInstallsNothing)
{
    writeBytes(volume / "Content" / "Grand.zov", patternBytes(3000, 1));
    const auto volumeBefore = snapshotOf(volume);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"}, {"dest", "--help"}})
    {
        SCOPED_TRACE(arguments.front());
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out.rfind("usage: contentcopier [DESTINATION-FOLDER]\n", 0), 0u) << outcome.out;
        EXPECT_NE(outcome.out.find("\"Content\" at the root of the volume"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(snapshotOf(work).empty());
        EXPECT_EQ(snapshotOf(volume), volumeBefore);
        EXPECT_FALSE(fs::exists(config));
    }
    // After "--" a name that starts with "-" is the folder.
    const Outcome outcome = run({"--", "--help"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(readBytes(work / "--help" / "Grand.zov"), patternBytes(3000, 1));
}

// "~" typed at the terminal's prompt is the home folder; the shell has
// already expanded the arguments, so the prompt is where it matters.
TEST_F(ContentCopierCommand, TildeTypedAtThePromptIsTheHomeFolder)
{
    writeBytes(volume / "Content" / "Grand.zov", patternBytes(3000, 1));
    const auto volumeBefore = snapshotOf(volume);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const int typing = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    ASSERT_GE(typing, 0);
    const std::string typed = "~/Orvelune\n";
    ASSERT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

    const pid_t child = start({}, typing);
    ::close(typing);
    const Outcome outcome = finish(child);
    ::close(terminal);

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "Choose a directory where to install the content: ");
    EXPECT_EQ(readBytes(home / "Orvelune" / "Grand.zov"), patternBytes(3000, 1));
    EXPECT_TRUE(snapshotOf(work).empty());
    EXPECT_EQ(snapshotOf(volume), volumeBefore);
}

// SIGTERM and SIGHUP cancel as Ctrl-C does: the file being copied goes,
// temporary file and all, and nothing of it is recorded.
TEST_F(ContentCopierCommand, TermAndHangUpDuringTheCopyLeaveNoPartialFile)
{
    addBigContent();
    const auto volumeBefore = snapshotOf(volume);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    {
        SCOPED_TRACE(signal);
        const fs::path destination = work / "dest";
        fs::create_directories(destination);
        const pid_t child = start({destination.string()});
        ASSERT_GT(child, 0);
        // The signal comes once the copy has started writing.
        ASSERT_TRUE(copyStarted(destination));
        ASSERT_EQ(::kill(child, signal), 0);
        expectCancelled(child, destination, volumeBefore);
    }
}

// A cancel signal that was ignored when the program started (nohup, a
// background job of a script) stays ignored: the copy goes on. SIGTERM then
// still cancels.
TEST_F(ContentCopierCommand, ASignalIgnoredAtTheStartDoesNotCancel)
{
    addBigContent();
    const auto volumeBefore = snapshotOf(volume);
    for (const int signal : {SIGHUP, SIGINT})
    {
        SCOPED_TRACE(signal);
        const fs::path destination = work / "dest";
        fs::create_directories(destination);
        pid_t child = -1;
        {
            const orvtest::ScopedIgnoredSignal ignored(signal);
            child = start({destination.string()});
        }
        ASSERT_GT(child, 0);
        ASSERT_TRUE(copyStarted(destination));
        ASSERT_EQ(::kill(child, signal), 0);
        // The copy grows on after the signal, or the program has ended.
        const std::uintmax_t atSignal = copiedSoFar(destination);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        siginfo_t ended{};
        while (copiedSoFar(destination) < atSignal + (std::uintmax_t(16) << 20) &&
               std::chrono::steady_clock::now() < deadline)
        {
            ended.si_pid = 0;
            if (::waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(ended.si_pid, 0) << "the program ended on the ignored signal";
        EXPECT_GE(copiedSoFar(destination), atSignal + (std::uintmax_t(16) << 20));
        ASSERT_EQ(::kill(child, SIGTERM), 0);
        expectCancelled(child, destination, volumeBefore);
    }
}

// What a copy killed outright (SIGKILL, a crash) left behind goes at the
// next install; a copy that still runs keeps its own.
TEST_F(ContentCopierCommand, AnInstallRemovesTheTemporaryFilesOfEndedCopies)
{
    writeBytes(volume / "Content" / "Grand.zov", patternBytes(3000, 1));
    writeBytes(volume / "Content" / "Docs" / "Upright.zov", patternBytes(100, 2));
    const fs::path destination = work / "dest";
    const std::string ended = std::to_string(endedProcessId());
    const std::string running = std::to_string(::getpid());
    const std::map<fs::path, bool> planted = {
        {destination / (".contentcopier-" + ended + "-0.tmp"), false},
        {destination / "Docs" / (".contentcopier-" + ended + "-7.tmp"), false},
        {destination / (".contentcopier-" + running + "-1.tmp"), true},
        // Not a name a copy gives: the user's own.
        {destination / ".contentcopier-notes.tmp", true},
        {destination / (".contentcopier-" + ended + "-0.tmp.bak"), true},
    };
    for (const auto& [path, kept] : planted)
        writeBytes(path, "partial");

    const Outcome outcome = run({destination.string()});

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    for (const auto& [path, kept] : planted)
        EXPECT_EQ(fs::exists(path), kept) << path;
    EXPECT_EQ(readBytes(destination / "Grand.zov"), patternBytes(3000, 1));
    EXPECT_EQ(readBytes(destination / "Docs" / "Upright.zov"), patternBytes(100, 2));
}

}  // namespace

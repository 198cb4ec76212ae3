// The installer's controller end to end on scratch folders: finding the
// content, choosing the folder, the two copy passes with progress, Cancel
// and Quit, and the preference records.

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "installer/mywindowcontroller.h"
#include "installer/tests/testfolder.h"

using namespace installer_test;
using installer::ProgressDisplay;
using Control = ProgressDisplay::Control;

namespace
{

const std::string kDomain = "com.morvalden.Test";
const std::string kPlistHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">\n";

// The exact document the preference store writes for these pairs, sorted
// by key as it keeps them. Written out here rather than parsed back, so the
// check does not rest on our own reader.
std::string expectedPreferences(std::map<std::string, std::string> pairs)
{
    // The result is compared byte for byte with the file, so tabs and newlines count. Keys come
    // out in the map's byte order, which puts paths before names: '/' sorts ahead of the 'C' of
    // ContentFolder. Nothing is escaped here, so keys and values given to this function must not
    // hold '&' or '<'.
    std::string xml = kPlistHeader + "<dict>\n";
    for (const auto& [key, value] : pairs)
    {
        xml += "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
    }
    return xml + "</dict>\n</plist>\n";
}

// What one run left behind, copied out of the controller and the window before they are destroyed.
// The tests look only at this and at the files on disk.
struct RunResult
{
    // Starts at a value that is neither the 0 nor the 1 the tests expect, so a status that was
    // never assigned cannot pass.
    int status = -1;
    bool chooserAsked = false;
    std::string chooserTitle;
    std::vector<ProgressDisplay::Event> events;
    std::vector<std::string> failures;
    std::uint64_t bytesToCopy = 0;
    std::string windowTitle;
    double finalValue = 0;
    bool cancelEnabled = false;
    bool quitEnabled = false;

    // Increments per file, keyed by the information text shown while they
    // came. Files are copied in listing order, which the system chooses.
    std::map<std::string, std::vector<double>> incrementsByFile() const
    {
        // Replays the events in order and remembers the last information text. For example, the
        // text /d/b followed by increments 1024 and 1024 gives {/d/b: {1024, 1024}}. An increment
        // that comes while the text is empty lands under the empty key, where a comparison of the
        // whole map shows it.
        std::map<std::string, std::vector<double>> byFile;
        std::string current;
        for (const auto& event : events)
        {
            if (event.control == Control::InfoText)
            {
                current = event.text;
                // Indexing alone creates the entry, so a file that brings no increments still
                // appears, with an empty list. A file that was never announced has no entry at
                // all, and the dangling link test relies on that difference.
                if (!current.empty())
                    byFile[current];
            }
            else if (event.control == Control::Increment)
            {
                byFile[current].push_back(event.number);
            }
        }
        return byFile;
    }

    // Keeps the events in the order they came, so a test can check both how often a control
    // changed and with which amounts.
    std::vector<ProgressDisplay::Event> eventsOf(Control control) const
    {
        std::vector<ProgressDisplay::Event> found;
        for (const auto& event : events)
        {
            if (event.control == control)
                found.push_back(event);
        }
        return found;
    }
};

// A file manager whose writes fail for one destination name from a given
// write on, as a full disc would.
class FailingFileManager : public installer::FileManager
{
public:
    // failingWrite counts from 1: with 2, the first write for the name succeeds and the second and
    // later ones fail, which leaves a file begun but not complete.
    FailingFileManager(std::string failingName, int failingWrite)
        : failingName(std::move(failingName)), failingWrite(failingWrite)
    {
    }

    // writeData is given only a descriptor, so the last component of the target is remembered here
    // under the descriptor of its temporary file. The system reuses descriptor numbers after a
    // close; the assignment replaces the older name, so each number stands for the file opened
    // last. For a target without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps
    // the whole name.
    int createTemporaryBeside(const std::string& target, std::string& temporaryPath, std::string* error) override
    {
        const int fd = FileManager::createTemporaryBeside(target, temporaryPath, error);
        if (fd >= 0)
            targetNames[fd] = target.substr(target.rfind('/') + 1);
        return fd;
    }

    bool writeData(int fd, const char* data, std::size_t length, std::string* error) override
    {
        // The name is tested first, so the counter moves only for writes to the failing file.
        // Writes to other files do not use up the allowance, and the outcome does not depend on
        // the order in which the folder is listed.
        if (targetNames[fd] == failingName && ++writeCount >= failingWrite)
        {
            if (error != nullptr)
                *error = "No space left on device";
            return false;
        }
        return FileManager::writeData(fd, data, length, error);
    }

private:
    std::string failingName;
    int failingWrite;
    int writeCount = 0;
    std::map<int, std::string> targetNames;
};

// Lays out a disc in a scratch folder, with a Content folder beside Setup.app, a mount table that
// names the disc, and separate folders for the destination and the preferences. A test adds
// content, changes the configuration if it needs to, and calls run, which takes one installation
// from start to end. The destination and preference folders are not created here, so a test can
// tell from their absence that nothing was written.
class ContentCopier : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volumeFolder = scratch.path() / "media" / "u" / "DISC";
        contentFolder = volumeFolder / "Content";
        bundleFolder = volumeFolder / "Setup.app";
        destinationFolder = scratch.path() / "dest";
        configFolder = scratch.path() / "config";
        mountsFile = scratch.path() / "mounts";
        fs::create_directories(contentFolder);
        fs::create_directories(bundleFolder / "Contents");
        // The bundle lies below both mount points. The content is found in contentFolder only if
        // the deeper one, the disc, is taken as its volume; with the root it would be looked for
        // in /Content/.
        writeBytes(mountsFile, "/dev/root / ext4 rw 0 0\n/dev/sr0 " + volumeFolder.string() + " iso9660 ro 0 0\n");
        writeBytes(bundleFolder / "Contents" / "Resources" / "en.lproj" / "Localizable.strings",
                   plistOf({{"Window Title", "Installing Content"}}));
        // DefaultsRoot names the preference domain and so the file in configFolder. The text of
        // DefaultsKey appears in no record: with it present, every copied file is recorded under
        // its own path. The text of DefaultsKey2 is itself a key, under which the destination is
        // recorded.
        configure({{"DefaultsRoot", kDomain}, {"DefaultsKey", "any text"}, {"DefaultsKey2", "ContentFolder"}});
    }

    void configure(const StringPairs& info, const std::string& extraEntries = {})
    {
        writeBytes(bundleFolder / "Contents" / "Info.plist", plistOf(info, extraEntries));
    }

    using EventHook = std::function<void(const ProgressDisplay::Event&, MyWindowController&)>;

    // Runs one installation with real objects; only the chooser's answer, and on request the file
    // manager, are supplied by the test. An answer of nullopt stands for a chooser that was
    // dismissed. The hook sees each window event on the thread that caused it, before that change
    // returns to its caller, so it can press a button at an exact point of the copy.
    RunResult run(std::optional<std::string> answer, EventHook hook = {}, installer::FileManager* fileManager = nullptr)
    {
        RunResult result;
        installer::Application application;
        installer::BundleInfo bundle(bundleFolder.string(), mountsFile.string());
        installer::LocalizedStrings strings(bundle.resourcesPath(), {"en"});
        installer::FolderChooser chooser(
            [&](const std::string& title)
            {
                result.chooserAsked = true;
                result.chooserTitle = title;
                return answer;
            });
        std::mutex eventsMutex;
        // The listener has to be given to the window before the controller exists, because the
        // controller is built from the window. The pointer closes that circle and must be set
        // before awakeFromNib, which causes the first events.
        MyWindowController* controllerForHook = nullptr;
        installer::ProgressDisplay window(
            [&](const ProgressDisplay::Event& event)
            {
                {
                    // Events come from the main thread and from the copy thread, so the list is
                    // guarded. The lock ends before the hook is called: a hook that makes the
                    // controller change the window comes back into this listener on the same
                    // thread, and a std::mutex still held there would deadlock.
                    std::lock_guard<std::mutex> lock(eventsMutex);
                    result.events.push_back(event);
                }
                if (hook)
                    hook(event, *controllerForHook);
            });
        orv::PreferenceStore preferences(configFolder.string());
        installer::FileManager plainFileManager;
        // Declared after everything it is connected to, so it is destroyed first and its
        // references stay valid for its whole life.
        MyWindowController controller(
            MyWindowController::Connections{application, bundle, strings, chooser, window, preferences,
                                            fileManager != nullptr ? *fileManager : plainFileManager});
        controllerForHook = &controller;

        controller.awakeFromNib();
        result.status = application.run();
        // This has to come before the results are read. The copy thread adds to result.events
        // through the listener and uses the window and the controller, all of which live in this
        // function's frame.
        controller.waitForCopyThread();

        result.failures = controller.failures();
        result.bytesToCopy = controller.bytesToCopy;
        result.windowTitle = window.title();
        result.finalValue = window.progressBar().doubleValue();
        result.cancelEnabled = window.cancelButton().isEnabled();
        result.quitEnabled = window.quitButton().isEnabled();
        return result;
    }

    // The text of a copied file's full path, which serves as the information text during its copy
    // and as both key and value of its record. The name may hold folders, as in sub/x.
    std::string dest(const std::string& name) const { return (destinationFolder / name).string(); }
    fs::path preferencesFile() const { return configFolder / (kDomain + ".plist"); }

    // Names in a folder, sorted; temporary files show up here too.
    static std::vector<std::string> namesIn(const fs::path& folder)
    {
        // Lists one level only, without entering sub-folders. The folder must exist, since
        // directory_iterator throws otherwise; tests that expect no folder at all use fs::exists
        // instead.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder scratch;
    fs::path volumeFolder, contentFolder, bundleFolder, destinationFolder, configFolder, mountsFile;
};

}  // namespace

// The source is the mount point holding the bundle plus Content/, however deep the bundle lies
// below it. It is set even when no such folder exists and the call returns false. The root gives
// /Content/ with a single slash at the front, and there the expected answer is taken from the
// machine running the test. A table in which no mount point holds the bundle leaves the source
// empty.
TEST_F(ContentCopier, SourceIsTheContentFolderOnTheVolumeHoldingTheBundle)
{
    struct Case
    {
        std::string bundlePath;
        std::string mountTable;
        std::string source;
        bool found;
    };
    const std::string disc = volumeFolder.string();
    const std::vector<Case> cases = {
        {"/media/u/DISC/Setup.app", "/dev/sr0 /media/u/DISC iso9660 ro 0 0\n", "/media/u/DISC/Content/", false},
        {"/media/u/DISC/Tools/Setup.app", "/dev/sr0 /media/u/DISC iso9660 ro 0 0\n", "/media/u/DISC/Content/", false},
        {disc + "/Setup.app", "/dev/sr0 " + disc + " iso9660 ro 0 0\n", disc + "/Content/", true},
        {disc + "/Tools/Setup.app", "/dev/sr0 " + disc + " iso9660 ro 0 0\n", disc + "/Content/", true},
        {disc + "/Setup.app", "/dev/root / ext4 rw 0 0\n", "/Content/", fs::is_directory("/Content")},
        {disc + "/Setup.app", "proc /proc proc rw 0 0\n", "", false},
    };
    for (const Case& c : cases)
    {
        writeBytes(mountsFile, c.mountTable);
        installer::Application application;
        installer::BundleInfo bundle(c.bundlePath, mountsFile.string());
        installer::LocalizedStrings strings("", {});
        installer::FolderChooser chooser(installer::FolderChooser::AnswerSource{});
        installer::ProgressDisplay window;
        orv::PreferenceStore preferences(configFolder.string());
        installer::FileManager fileManager;
        MyWindowController controller(
            MyWindowController::Connections{application, bundle, strings, chooser, window, preferences, fileManager});
        EXPECT_EQ(controller.createDefaultSource(), c.found) << c.bundlePath;
        EXPECT_EQ(controller.source, c.source) << c.bundlePath;
    }
}

// Tries two states of the same path: nothing there, then a plain file of that name. Both must end
// before any question is asked or window change made, with one failure that names the folder.
TEST_F(ContentCopier, EndsBeforeTheChooserWithoutAContentFolder)
{
    for (const bool contentIsAFile : {false, true})
    {
        fs::remove_all(contentFolder);
        if (contentIsAFile)
            writeBytes(contentFolder, "not a folder");
        const RunResult result = run(destinationFolder.string());
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(result.chooserAsked);
        EXPECT_TRUE(result.events.empty());
        ASSERT_EQ(result.failures.size(), 1u);
        EXPECT_NE(result.failures[0].find(contentFolder.string()), std::string::npos);
        EXPECT_FALSE(fs::exists(destinationFolder));
        EXPECT_FALSE(fs::exists(configFolder));
    }
}

TEST_F(ContentCopier, CopiesEveryFileWithProgressAndRecordsIt)
{
    // The sizes sit around the copy's step of 1024 bytes: 1000 is less than one step, 2048 is
    // exactly two and must not bring a third increment of 0, and the empty file brings none but is
    // still announced, created and recorded.
    const std::map<std::string, std::string> files = {
        {"a", patternBytes(1000, 1)}, {"b", patternBytes(2048, 2)}, {"c", ""}};
    for (const auto& [name, bytes] : files)
        writeBytes(contentFolder / name, bytes);

    // The answer ends in a slash here, while the paths expected below hold no doubled slash and
    // the destination record has none at its end. Both ways of giving the folder must lead to the
    // same records.
    const RunResult result = run(destinationFolder.string() + "/");

    EXPECT_EQ(result.status, 0);
    // front() on an empty list is not reached: GoogleTest evaluates the streamed text only when
    // the check has failed.
    EXPECT_TRUE(result.failures.empty()) << result.failures.front();
    EXPECT_EQ(result.chooserTitle, "Choose a directory where to install the content");
    EXPECT_EQ(result.windowTitle, "Installing Content");

    // Start-up sets the window up before it is shown, the copy thread after.
    ASSERT_GE(result.events.size(), 4u);
    // Quit is disabled before the window comes to the front, so it is never shown with Quit
    // available while the copy is still ahead.
    EXPECT_EQ(result.events[0].control, Control::Title);
    EXPECT_EQ(result.events[1].control, Control::QuitEnabled);
    EXPECT_FALSE(result.events[1].enabled);
    EXPECT_EQ(result.events[2].control, Control::Value);
    EXPECT_EQ(result.events[2].number, 0);
    EXPECT_EQ(result.events[3].control, Control::Front);

    // The maximum is set exactly once, to the sum of all sizes: 1000 + 2048 + 0 = 3048. The
    // increments of the second pass must add up to the same number, which finalValue checks
    // further down.
    const auto maxima = result.eventsOf(Control::MaxValue);
    ASSERT_EQ(maxima.size(), 1u);
    EXPECT_EQ(maxima[0].number, 3048);
    EXPECT_EQ(result.bytesToCopy, 3048u);
    const std::map<std::string, std::vector<double>> expectedIncrements = {
        {dest("a"), {1000}}, {dest("b"), {1024, 1024}}, {dest("c"), {}}};
    EXPECT_EQ(result.incrementsByFile(), expectedIncrements);
    // Enabling Quit is the last change of a complete run, so by then Cancel has already been
    // disabled. A change made after it would break this check.
    EXPECT_EQ(result.events.back().control, Control::QuitEnabled);
    EXPECT_EQ(result.finalValue, 3048);
    EXPECT_FALSE(result.cancelEnabled);
    EXPECT_TRUE(result.quitEnabled);

    EXPECT_EQ(namesIn(destinationFolder), (std::vector<std::string>{"a", "b", "c"}));
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(readBytes(destinationFolder / name), bytes);

    EXPECT_EQ(readBytes(preferencesFile()), expectedPreferences({{dest("a"), dest("a")},
                                                                 {dest("b"), dest("b")},
                                                                 {dest("c"), dest("c")},
                                                                 {"ContentFolder", destinationFolder.string()}}));
    // Only the domain's file may be left in the preference folder, with no helper file from the
    // writing beside it.
    EXPECT_EQ(namesIn(configFolder), (std::vector<std::string>{kDomain + ".plist"}));
}

TEST_F(ContentCopier, WritesOnlyTheRecordsItsConfigurationNames)
{
    writeBytes(contentFolder / "a", patternBytes(10));
    writeBytes(contentFolder / "empty", "");
    const std::map<std::string, std::string> perFile = {{dest("a"), dest("a")}, {dest("empty"), dest("empty")}};
    auto withDestination = perFile;
    withDestination["Key2"] = destinationFolder.string();
    const std::map<std::string, std::string> destinationOnly = {{"Key2", destinationFolder.string()}};

    struct Case
    {
        const char* name;
        StringPairs info;
        std::string extraInfo;
        // The pairs the domain file must hold, or nullopt when not even the preference folder may
        // be created. Without DefaultsRoot there is no domain to write to, and that is no failure:
        // the status stays 0 and the files are copied.
        std::optional<std::map<std::string, std::string>> records;
    };
    const std::vector<Case> cases = {
        {"all three", {{"DefaultsRoot", kDomain}, {"DefaultsKey", ""}, {"DefaultsKey2", "Key2"}}, "", withDestination},
        {"no DefaultsKey2", {{"DefaultsRoot", kDomain}, {"DefaultsKey", "k"}}, "", perFile},
        {"no DefaultsKey", {{"DefaultsRoot", kDomain}, {"DefaultsKey2", "Key2"}}, "", destinationOnly},
        {"DefaultsKey not a string",
         {{"DefaultsRoot", kDomain}, {"DefaultsKey2", "Key2"}},
         "\t<key>DefaultsKey</key>\n\t<true/>\n",
         destinationOnly},
        {"no DefaultsRoot", {{"DefaultsKey", "k"}, {"DefaultsKey2", "Key2"}}, "", std::nullopt},
        {"nothing", {}, "", std::nullopt},
    };
    for (const Case& c : cases)
    {
        // Records are merged into an existing domain file, so one left by the case before would
        // add its pairs to this one. Removing the destination shows that each case copies the file
        // itself.
        fs::remove_all(configFolder);
        fs::remove_all(destinationFolder);
        configure(c.info, c.extraInfo);
        const RunResult result = run(destinationFolder.string());
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(readBytes(destinationFolder / "a"), patternBytes(10)) << c.name;
        if (c.records)
        {
            EXPECT_EQ(readBytes(preferencesFile()), expectedPreferences(*c.records)) << c.name;
        }
        else
        {
            EXPECT_FALSE(fs::exists(configFolder)) << c.name;
        }
    }
}

// Installed again from another disc into another folder: the records only
// grow. The first install's per-file records stay beside the second's (the
// content list skips the paths that are gone), keys of another form stay,
// and the licence text is copied but never recorded as content.
TEST_F(ContentCopier, ASecondInstallKeepsTheFirstInstallsRecords)
{
    writeBytes(contentFolder / "Grand.zov", patternBytes(3000, 4));
    writeBytes(contentFolder / "Sound Font License.txt", "MIT\n");
    {
        // The run opens its own store on the same folder, so the pair has to reach the file first;
        // synchronize does that, and its result is asserted so that a failure here is not taken
        // for a lost record later.
        orv::PreferenceStore store(configFolder.string());
        ASSERT_EQ(store.setValue("Volume", "7", kDomain, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
        ASSERT_EQ(store.synchronize(kDomain, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
    }
    const fs::path first = scratch.path() / "first";
    const RunResult once = run(first.string());
    ASSERT_EQ(once.status, 0);
    EXPECT_EQ(readBytes(preferencesFile()),
              expectedPreferences({{"ContentFolder", first.string()},
                                   {(first / "Grand.zov").string(), (first / "Grand.zov").string()},
                                   {"Volume", "7"}}));

    // The second disc holds other content.
    fs::remove(contentFolder / "Grand.zov");
    writeBytes(contentFolder / "Upright.zov", patternBytes(2000, 5));
    const RunResult again = run(destinationFolder.string());
    ASSERT_EQ(again.status, 0);
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(readBytes(destinationFolder / "Sound Font License.txt"), "MIT\n");
    // ContentFolder is a single key, so the second destination replaces the first. Records of
    // files have their path as key, so those of the two folders cannot collide and both stay.
    EXPECT_EQ(readBytes(preferencesFile()),
              expectedPreferences({{"ContentFolder", destinationFolder.string()},
                                   {(first / "Grand.zov").string(), (first / "Grand.zov").string()},
                                   {dest("Upright.zov"), dest("Upright.zov")},
                                   {"Volume", "7"}}));
}

TEST_F(ContentCopier, ReplacesAnExistingFileWithTheCompleteCopy)
{
    writeBytes(contentFolder / "a", patternBytes(1000, 3));
    // The old file is longer than the new one. A copy written over it in place without cutting it
    // would leave 4000 old bytes at the end, which the comparison of the content would show.
    writeBytes(destinationFolder / "a", patternBytes(5000, 4));
    const RunResult result = run(destinationFolder.string());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readBytes(destinationFolder / "a"), patternBytes(1000, 3));
    EXPECT_EQ(namesIn(destinationFolder), std::vector<std::string>{"a"});
}

TEST_F(ContentCopier, ADanglingLinkLeavesTheFileOfItsNameAlone)
{
    writeBytes(contentFolder / "a", patternBytes(1000));
    // The link is listed in the folder, but its target does not exist, so it has no size and
    // nothing to read. It must be refused before its copy is announced: the total stays 1000, no
    // information text names it, and the file at the destination is not touched. The other file
    // and both kinds of record go ahead, although the status becomes 1.
    ASSERT_EQ(::symlink((contentFolder / "missing").c_str(), (contentFolder / "gone").c_str()), 0);
    writeBytes(destinationFolder / "gone", "hello");

    const RunResult result = run(destinationFolder.string());

    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find((contentFolder / "gone").string()), std::string::npos);
    EXPECT_EQ(readBytes(destinationFolder / "gone"), "hello");
    EXPECT_EQ(result.incrementsByFile().count(dest("gone")), 0u);
    EXPECT_EQ(result.bytesToCopy, 1000u);
    EXPECT_EQ(namesIn(destinationFolder), (std::vector<std::string>{"a", "gone"}));
    EXPECT_EQ(readBytes(preferencesFile()),
              expectedPreferences({{dest("a"), dest("a")}, {"ContentFolder", destinationFolder.string()}}));
}

TEST_F(ContentCopier, AWriteFailureMidFileLeavesNoRecordAndNoTemporaryFile)
{
    writeBytes(contentFolder / "a", patternBytes(1000, 1));
    writeBytes(contentFolder / "b", patternBytes(3000, 2));
    writeBytes(destinationFolder / "b", "old b");
    // The first write for b goes to its temporary file and the second fails. Since that file takes
    // the place of the target only when complete, the old b must survive and the temporary one
    // must be gone. File a is copied and recorded whether it is listed before or after b.
    FailingFileManager fileManager("b", 2);

    const RunResult result = run(destinationFolder.string(), {}, &fileManager);

    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find(dest("b")), std::string::npos) << result.failures[0];
    EXPECT_NE(result.failures[0].find("No space left"), std::string::npos);
    EXPECT_EQ(namesIn(destinationFolder), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(readBytes(destinationFolder / "b"), "old b");
    EXPECT_EQ(readBytes(preferencesFile()),
              expectedPreferences({{dest("a"), dest("a")}, {"ContentFolder", destinationFolder.string()}}));
}

TEST_F(ContentCopier, AMissingDestinationParentWritesNoDestinationRecord)
{
    writeBytes(contentFolder / "a", patternBytes(10));
    // Two levels are absent. The installer creates the chosen folder itself but not its parents,
    // so creation fails once, no file is tried, and the preferences stay untouched.
    const std::string chosen = (scratch.path() / "missing" / "dest").string();
    const RunResult result = run(chosen);
    EXPECT_EQ(result.status, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].find(chosen), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch.path() / "missing"));
    EXPECT_FALSE(fs::exists(configFolder));
}

TEST_F(ContentCopier, CopiesSubFoldersAndSkipsWhatCouldLoopOrBlock)
{
    writeBytes(contentFolder / "a", patternBytes(100, 1));
    writeBytes(contentFolder / "sub" / "x", patternBytes(200, 2));
    writeBytes(contentFolder / "sub" / "deeper" / "y", patternBytes(300, 3));
    fs::create_directories(contentFolder / "sub" / "hollow");
    // A link to a regular file is followed, and its target's bytes arrive as a file of their own.
    // A link to a folder is not followed, since this one leads back to the top and would be walked
    // without end. Opening the pipe for reading could block until a writer appears. Both of these
    // count as failures, hence the status of 1 although the rest is copied.
    ASSERT_EQ(::symlink((contentFolder / "a").c_str(), (contentFolder / "alias").c_str()), 0);
    ASSERT_EQ(::symlink(contentFolder.c_str(), (contentFolder / "sub" / "loop").c_str()), 0);
    ASSERT_EQ(::mkfifo((contentFolder / "pipe").c_str(), 0600), 0);

    const RunResult result = run(destinationFolder.string());

    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.failures.size(), 2u);
    for (const char* skipped : {"sub/loop", "pipe"})
    {
        EXPECT_EQ(std::count_if(result.failures.begin(), result.failures.end(),
                                [&](const std::string& failure)
                                { return failure.find((contentFolder / skipped).string()) != std::string::npos; }),
                  1)
            << skipped;
    }
    EXPECT_EQ(result.bytesToCopy, 700u);  // a, x, y and the file the alias leads to
    EXPECT_EQ(result.finalValue, 700);
    EXPECT_EQ(readBytes(destinationFolder / "sub" / "x"), patternBytes(200, 2));
    EXPECT_EQ(readBytes(destinationFolder / "sub" / "deeper" / "y"), patternBytes(300, 3));
    EXPECT_EQ(readBytes(destinationFolder / "alias"), patternBytes(100, 1));
    EXPECT_FALSE(fs::is_symlink(destinationFolder / "alias"));
    // A folder without files is still created at the destination. Folders get no record of their
    // own; the list below holds the four files and the destination.
    EXPECT_TRUE(fs::is_directory(destinationFolder / "sub" / "hollow"));
    EXPECT_EQ(namesIn(destinationFolder), (std::vector<std::string>{"a", "alias", "sub"}));
    EXPECT_EQ(namesIn(destinationFolder / "sub"), (std::vector<std::string>{"deeper", "hollow", "x"}));
    EXPECT_EQ(readBytes(preferencesFile()), expectedPreferences({{dest("a"), dest("a")},
                                                                 {dest("alias"), dest("alias")},
                                                                 {dest("sub/x"), dest("sub/x")},
                                                                 {dest("sub/deeper/y"), dest("sub/deeper/y")},
                                                                 {"ContentFolder", destinationFolder.string()}}));
}

TEST_F(ContentCopier, SizesA5GiBSparseFileIn64Bits)
{
    const fs::path huge = contentFolder / "huge";
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 5368709120 is 5 * 2^30 and does not fit in 32 bits, where it would wrap to 1073741824.
    // ftruncate sets the length without writing data, so the file can be this large at little
    // cost. A double holds whole numbers up to 2^53 exactly, so the maximum can be compared
    // without a tolerance.
    ASSERT_EQ(::ftruncate(fd, 5368709120LL), 0);
    ::close(fd);

    // Cancel as soon as the size pass has set the maximum: nothing is copied.
    const RunResult result = run(destinationFolder.string(),
                                 [](const auto& event, auto& controller)
                                 {
                                     // The listener runs inside the call that sets the maximum, so
                                     // the cancellation is in place before the second pass reaches
                                     // its first file.
                                     if (event.control == Control::MaxValue)
                                         controller.cancelButtonClicked(nullptr);
                                 });

    EXPECT_EQ(result.bytesToCopy, 5368709120u);
    const auto maxima = result.eventsOf(Control::MaxValue);
    ASSERT_EQ(maxima.size(), 1u);
    EXPECT_EQ(maxima[0].number, 5368709120.0);
    EXPECT_TRUE(result.eventsOf(Control::Increment).empty());
    EXPECT_EQ(result.status, 1);
    // The destination folder exists by now but must be empty; a cancelled run also writes no
    // destination record, so there is no preference folder.
    EXPECT_TRUE(namesIn(destinationFolder).empty());
    EXPECT_FALSE(fs::exists(configFolder));
}

TEST_F(ContentCopier, ACancelledChooserCopiesAndWritesNothing)
{
    writeBytes(contentFolder / "a", patternBytes(10));
    writeBytes(scratch.path() / "plain-file", "x");
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>((scratch.path() / "plain-file").string())})
    {
        // An answer that names a plain file ends the run just as no answer does: the chooser was
        // asked, one failure is reported, the window is never set up, and the file keeps its
        // content.
        const RunResult result = run(answer);
        EXPECT_TRUE(result.chooserAsked);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.failures.size(), 1u);
        EXPECT_TRUE(result.events.empty());
        EXPECT_FALSE(fs::exists(destinationFolder));
        EXPECT_FALSE(fs::exists(configFolder));
        EXPECT_EQ(readBytes(scratch.path() / "plain-file"), "x");
    }
}

TEST_F(ContentCopier, CancelDuringTheSecondFileKeepsOnlyTheFirst)
{
    for (const char* name : {"a", "b", "c"})
        writeBytes(contentFolder / name, patternBytes(3000));

    // Cancel at the first chunk of whichever file comes second.
    std::vector<std::string> started;
    // started is filled from within the copy and read after run has returned, when the copy thread
    // has ended. Each file needs three steps for its 3000 bytes, so a cancellation at the first
    // one meets a file that is still incomplete.
    const RunResult result = run(destinationFolder.string(),
                                 [&](const auto& event, auto& controller)
                                 {
                                     if (event.control == Control::InfoText && !event.text.empty())
                                         started.push_back(event.text);
                                     if (event.control == Control::Increment && started.size() == 2)
                                     {
                                         controller.cancelButtonClicked(nullptr);
                                     }
                                 });

    EXPECT_EQ(result.status, 1);
    // Two announcements mean that the third file was never begun. Which names they are depends on
    // the listing, so the checks below take the first from here.
    ASSERT_EQ(started.size(), 2u);
    const std::string first = fs::path(started[0]).filename().string();
    EXPECT_EQ(namesIn(destinationFolder), std::vector<std::string>{first});
    EXPECT_EQ(readBytes(destinationFolder / first), patternBytes(3000));
    // A file's record is written when that file is done, so the first one's stays after the
    // cancellation. The destination record belongs to a run that got through and is absent.
    EXPECT_EQ(readBytes(preferencesFile()), expectedPreferences({{started[0], started[0]}}));
    // Cancelling leaves the buttons as they were during the copy; only a run that reaches its end
    // swaps them.
    EXPECT_TRUE(result.cancelEnabled);
    EXPECT_FALSE(result.quitEnabled);
}

TEST_F(ContentCopier, AnEmptySourceIsNothingToInstallAndEndsBeforeTheChooser)
{
    const RunResult result = run(destinationFolder.string());
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(result.chooserAsked);
    EXPECT_TRUE(result.events.empty());
    // The slash before the colon belongs to the source path, which is kept with one at its end.
    EXPECT_EQ(result.failures,
              std::vector<std::string>{contentFolder.string() + "/: nothing to install (the folder is empty)"});
    EXPECT_FALSE(fs::exists(destinationFolder));
    EXPECT_FALSE(fs::exists(configFolder));
}

TEST_F(ContentCopier, QuitRecordsTheDestinationAndEnds)
{
    configure({{"DefaultsRoot", kDomain}, {"DefaultsKey2", "ContentFolder"}});
    writeBytes(contentFolder / "a", patternBytes(10));
    const RunResult result = run(destinationFolder.string(),
                                 [](const auto& event, auto& controller)
                                 {
                                     // The first QuitEnabled event is the disabling at start-up.
                                     // Without the test of enabled, the hook would press Quit
                                     // before the window is shown and before anything is copied.
                                     if (event.control == Control::QuitEnabled && event.enabled)
                                     {
                                         controller.quitButtonClicked(nullptr);
                                     }
                                 });
    EXPECT_EQ(result.status, 0);
    // DefaultsKey is left out of this configuration, so the destination record is the only one and
    // the copied file adds none.
    EXPECT_EQ(readBytes(preferencesFile()), expectedPreferences({{"ContentFolder", destinationFolder.string()}}));
}

TEST_F(ContentCopier, RecordsThatCannotBeWrittenAreNamedAndTheDomainFileKept)
{
    writeBytes(contentFolder / "a", patternBytes(10));
    writeBytes(contentFolder / "b", patternBytes(20));
    // The document breaks off inside the dictionary and cannot be parsed. Writing a fresh file in
    // its place would lose whatever it held, so the store must refuse and leave these bytes as
    // they are.
    const std::string unreadable = "<plist><dict><key>kept</key>";
    writeBytes(preferencesFile(), unreadable);

    const RunResult result = run(destinationFolder.string());

    EXPECT_EQ(result.status, 1);
    // One failure for each file's record and one for the destination record.
    ASSERT_EQ(result.failures.size(), 3u);
    for (const std::string& failure : result.failures)
    {
        EXPECT_NE(failure.find(preferencesFile().string()), std::string::npos) << failure;
    }
    EXPECT_EQ(readBytes(preferencesFile()), unreadable);
    // A record that fails does not undo its copy or stop the next file; the failures show only in
    // the list and in the status.
    EXPECT_EQ(readBytes(destinationFolder / "a"), patternBytes(10));
    EXPECT_EQ(readBytes(destinationFolder / "b"), patternBytes(20));
}

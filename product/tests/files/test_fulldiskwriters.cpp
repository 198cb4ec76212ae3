// Every writer of the user's files on a full disk: the file it wrote before
// stays byte for byte, no half-written or temporary file is left beside it,
// and the writer reports the failure. The table runs once on the full-disk
// fake and once on a real, small file system filled to the last byte (a
// tmpfs mounted in a mount namespace of a child process, where the machine
// allows it).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/autobrowseindex.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/presets/ffilepresetlist.h"
#include "platform/files/platformfolders.h"
#include "platform/preferences/preferencestore.h"
#include "plugin/streams/vstpath.h"
#include "product/presets/presetfiles.h"
#include "product/presets/presettable.h"
#include "testsupport/filebytes.h"
#include "testsupport/filesystem/fulldisk.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

// The environment variable that names the small file system's folder in
// the child process that runs on it.
constexpr const char* kSmallFileSystem = "ORV_SMALL_FILE_SYSTEM";
// The file that fills the small file system; not one of the writers'.
constexpr const char* kFiller = "filler";

// One writer of a user's file. write stores the given generation's content
// (a later generation differs) into the file under root; true when the
// writer reported success. message receives the writer's own error text,
// where it has one.
struct Writer
{
    const char* name;
    const char* file;
    std::function<bool(const std::string& root, int generation, std::string& message)> write;
};

std::string numbered(const char* text, int generation)
{
    return std::string(text) + " " + std::to_string(generation);
}

bool writeProgram(const std::string& root, int generation, bool bank)
{
    contentnodetest::ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    program->setName(numbered("Grand", generation).c_str());
    for (int zone = 0; zone <= generation * 4; ++zone)
        sampler.addZone(program, zone, zone)->setName(numbered("zone", zone).c_str());
    if (bank)
        return sampler.saveBankFile(VstPath((root + "/Grand.fxb").c_str()), nullptr);
    return sampler.saveProgramFile(VstPath((root + "/Grand.fxp").c_str()), program);
}

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> table = {
        {"program", "Grand.fxp",
         [](const std::string& root, int generation, std::string&) { return writeProgram(root, generation, false); }},
        {"bank", "Grand.fxb",
         [](const std::string& root, int generation, std::string&) { return writeProgram(root, generation, true); }},
        {"preset table", "Presets/Presets.xml",
         [](const std::string& root, int generation, std::string&)
         {
             PresetTable table;
             for (int preset = 0; preset <= generation; ++preset)
                 table.addPreset(0, numbered("Preset", preset).c_str(), nullptr);
             return writePresetFile(table, VstPath((root + "/Presets/Presets.xml").c_str()));
         }},
        {"preset file", "Lists/Preset 0.xml",
         [](const std::string& root, int generation, std::string&)
         {
             auto list = CmRef<FFilePresetList>::adopt(new FFilePresetList(
                 new FNPath(FNPath::FNPathFromNative((root + "/Lists").c_str(), FPath::kFolder)), nullptr));
             auto content = CmRef<CmString>::adopt(new CmString(numbered("content", generation).c_str()));
             return list->add(content.get(), numbered("Preset", generation).c_str(), true, -1) >= 0;
         }},
        {"controllers.ini", "controllers.ini",
         [](const std::string& root, int generation, std::string&)
         {
             contentnodetest::ContentSampler sampler;
             VsMidiControllerReceiver receiver(&sampler);
             VsMidiControllerMap map;
             map.assignController(7, 20 + generation);
             return map.save(VstPath((root + "/controllers.ini").c_str()), &receiver);
         }},
        {"window layouts", "Prefs/Window Layouts.xml",
         [](const std::string&, int generation, std::string&)
         {
             UWindowManager::deleteInstance();
             auto layout = CmRef<UWindowLayout>::adopt(new UWindowLayout(numbered("Desk", generation).c_str()));
             FAttributes entry;
             layout->writeToAttributes(entry);
             FAttributes all;
             all.appendSubAttributes("Layouts", static_cast<FAttributes*>(entry.clone()));
             UWindowManager::instance()->readFromAttributes(all);
             const bool saved = UWindowManager::instance()->saveLayouts();
             UWindowManager::deleteInstance();
             return saved;
         }},
        {"defaults", "Prefs/Defaults.xml",
         [](const std::string&, int generation, std::string&)
         {
             FDefaultPool pool;
             return pool.load() && pool.setInt("Full Disk", "Generation", generation) && pool.save(false);
         }},
        {"preferences", "config/com.orvelune.tests.plist",
         [](const std::string& root, int generation, std::string& message)
         {
             orv::PreferenceStore store(root + "/config");
             const std::string domain = "com.orvelune.tests";
             return store.setValue("Generation", std::to_string(generation), domain, orv::PreferenceUser::Current,
                                   orv::PreferenceHost::Current, &message) == 0 &&
                    store.synchronize(domain, orv::PreferenceUser::Current, orv::PreferenceHost::Current, &message) ==
                        0;
         }},
        {"browse path index", "autobrowse3.bin",
         [](const std::string& root, int generation, std::string&)
         {
             AutoBrowseIndex index((root + "/autobrowse3.bin").c_str());
             index.load();
             const FNPath path =
                 FNPath::FNPathFromNative(("/S/" + numbered("p", generation) + ".fxp").c_str(), FPath::kFile);
             index.addPath(path, generation);
             return index.save();
         }},
        {"browse database", "autobrowse2.db",
         [](const std::string& root, int generation, std::string&)
         {
             AutoBrowseDB database((root + "/autobrowse2.db").c_str());
             if (!database.isOpen())
                 return false;
             database.beginTransaction();
             for (int file = 0; file < 20; ++file)
             {
                 const std::string folder = "/S/" + numbered("g", generation) + "/";
                 CmRef<FPath> path = CmRef<FPath>::adopt(
                     makePathFromDatabaseString((folder + numbered("f", file) + ".wav").c_str(), false));
                 CmRef<FPath> parent = CmRef<FPath>::adopt(makePathFromDatabaseString(folder.c_str(), true));
                 FolderStack stack(*parent);
                 database.insertFile(*path, -1, stack);
             }
             return database.commitTransaction();
         }},
    };
    return table;
}

// Every file and folder under root, relative, sorted, without the filler.
std::vector<std::string> contentOf(const std::string& root)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const std::string name = fs::relative(entry.path(), root).string();
        if (name != kFiller)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Writes the filler until the file system holding root refuses another
// byte; answers the refusal's error number.
int fillUp(const std::string& root)
{
    std::FILE* file = std::fopen((root + "/" + kFiller).c_str(), "wb");
    if (!file)
        return errno;
    std::setvbuf(file, nullptr, _IONBF, 0);
    static const std::vector<char> block(65536, 'f');
    for (size_t size = block.size(); size > 0; size /= 2)
        while (std::fwrite(block.data(), 1, size, file) == size)
        {
        }
    const int number = errno;
    std::fclose(file);
    return number;
}

class FullDiskWriters : public ::testing::Test
{
protected:
    // The writers keep their files under root; the settings folder is its
    // "Prefs".
    void useRoot(const std::string& folder)
    {
        TearDown();
        root = folder;
        fs::create_directories(root + "/Prefs");
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, (root + "/Prefs").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
        wasEnabled = UWindowManager::isEnabled();
        UWindowManager::setEnabled(true);
        started = true;
    }
    void TearDown() override
    {
        if (!started)
            return;
        started = false;
        UWindowManager::deleteInstance();
        UWindowManager::setEnabled(wasEnabled);
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    // Every writer stores its first generation, then the second one while
    // the disk is full (inside full); the first stays.
    void runTable(const std::function<void(const std::function<void()>&)>& full)
    {
        for (const Writer& writer : writers())
        {
            SCOPED_TRACE(writer.name);
            std::string message;
            ASSERT_TRUE(writer.write(root, 0, message)) << message;
            const std::string path = root + "/" + writer.file;
            const std::string before = testsupport::readFileBytes(path);
            ASSERT_FALSE(before.empty());
            const std::vector<std::string> content = contentOf(root);

            bool written = true;
            message.clear();
            full([&] { written = writer.write(root, 1, message); });
            EXPECT_FALSE(written) << "the failure is reported";
            EXPECT_TRUE(testsupport::readFileBytes(path) == before) << "the old file stays byte for byte";
            EXPECT_EQ(contentOf(root), content) << "no new, temporary or half-written file";
            if (!message.empty())
            {
                EXPECT_NE(message.find(writer.file), std::string::npos) << message;
            }
        }
    }

    std::string root;
    std::string previousName;
    bool wasEnabled = false;
    bool started = false;
};

}  // namespace

TEST_F(FullDiskWriters, EveryWriterKeepsItsFileOnTheFullDiskFake)
{
    if (!orvtest::FullDisk::isAvailable())
        GTEST_SKIP() << "no /dev/full";
    // The writers through the program's file system meet a disk that is full
    // when the stream is flushed, then one that makes no file at all.
    for (const orvtest::FullDisk::Fault fault : {orvtest::FullDisk::kFullOnFlush, orvtest::FullDisk::kFullOnCreate})
    {
        SCOPED_TRACE(fault == orvtest::FullDisk::kFullOnFlush ? "full on flush" : "full on create");
        orvtest::TempFolder folder;
        ASSERT_TRUE(folder.isValid());
        useRoot(folder.path().string());
        runTable(
            [fault](const std::function<void()>& write)
            {
                orvtest::FullDisk disk(fault);
                write();
            });
    }
}

// In the child (the variable set) the table runs on the small file system;
// in the test's own process the child is started in a mount namespace of
// its own with a tmpfs mounted, where the machine lets it.
TEST_F(FullDiskWriters, EveryWriterKeepsItsFileOnARealFullFileSystem)
{
    if (const char* small = std::getenv(kSmallFileSystem))
    {
        useRoot(small);
        runTable(
            [this](const std::function<void()>& write)
            {
                EXPECT_EQ(fillUp(root), ENOSPC);
                write();
                fs::remove(root + "/" + kFiller);
            });
        return;
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "a tmpfs in a mount namespace needs the superuser; not run";
    orvtest::TempFolder mountPoint;
    ASSERT_TRUE(mountPoint.isValid());
    const std::string point = mountPoint.path().string();
    const std::string mount = "mount -t tmpfs -o size=4m,mode=0700 tmpfs '" + point + "'";
    const std::string probe = "unshare -m --propagation private sh -c \"" + mount + "\" >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
        GTEST_SKIP() << "this machine allows no tmpfs in a mount namespace (unshare -m); not run";

    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string child = "unshare -m --propagation private sh -c \"" + mount + " && " + kSmallFileSystem + "='" +
                              point + "' exec '" + self +
                              "' --gtest_filter=FullDiskWriters.EveryWriterKeepsItsFileOnARealFullFileSystem\" 2>&1";
    std::FILE* output = ::popen(child.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, output)) > 0)
        text.append(buffer, count);
    const int status = ::pclose(output);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
}

/*
 * Gives each content-archive test folders, a settings pool and a mounting file system of its own,
 * which SetUp brings up and TearDown takes down again. Tests derive from the fixture, build an
 * archive with buildArchive and wrap the native path it returns with pathOf to hand it to a node.
 * The text of describedXml goes into such an archive as its archive.xml. A RecordingRoot above the
 * nodes collects their change reports, so a test can count refreshes.
 */
#pragma once
// What the content-archive tests share: a scratch folder that is also the
// settings and preferences folder, the plug-in file system installed as the
// program's, open defaults, and content archives built from files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmref.h"
#include "browser/archives/archiveroot.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/rootnode.h"
#include "gui/tests/startup/startuptables.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/files/platformfolders.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/ivstfilesystem.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace archivetest
{

namespace fs = std::filesystem;

// The arguments are pasted in unescaped, so they must hold no quotes, ampersands or angle
// brackets. The extra text lands inside ArchiveInfo, after the three standard entries.
inline std::string describedXml(const char* guid, const char* friendly, const char* shortName, const char* extra = "")
{
    return std::string("<ArchiveInfo><info name=\"FriendlyName\" value=\"") + friendly +
           "\"/><info name=\"ShortName\" value=\"" + shortName + "\"/><info name=\"GUID\" value=\"" + guid + "\"/>" +
           extra + "</ArchiveInfo>";
}

// A tree that records which nodes told it they changed.
class RecordingRoot final : public RootNode
{
public:
    RecordingRoot() : RootNode(nullptr, "root") {}
    void nodeChanged(BrowserNode* node) override { changed.push_back(node); }
    std::vector<BrowserNode*> changed;
};

class ArchiveFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Prefs"));
        fs::create_directories(scratch.at("config"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        // A pool that is open already is used as it is, and TearDown shuts down only one that this
        // case opened.
        startedDefaults = FDefaultPool::get()->isClosed();
        if (startedDefaults)
            FDefaultPool::startUp();
        startuptables::runInitializer("VstFileNode");
        startuptables::runInitializer("ArchiveNode");
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
    }
    void TearDown() override
    {
        // Both registrations are raw pointers to fileSystem, so they are cleared before reset
        // destroys the object.
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        ArchiveInfoCache::setContentName(nullptr);
        if (startedDefaults)
            FDefaultPool::shutDown();
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    // Builds the content archive name in the scratch folder from files
    // (name inside, content); its native path.
    std::string buildArchive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files)
    {
        // Emptied first, because a test may build the same name twice: files staged for the first
        // Grand.zov would otherwise end up in the second.
        const fs::path work = scratch.path() / ("stage-" + name);
        fs::remove_all(work);
        for (const auto& [inside, content] : files)
        {
            // The name inside may contain folders, as in Samples/tone.wav, and ofstream makes none
            // itself.
            fs::create_directories((work / inside).parent_path());
            std::ofstream(work / inside, std::ios::binary) << content;
        }
        FNPath folder = FNPath::FNPathFromNative(work.string().c_str(), FPath::kFolder);
        const std::string target = scratch.at(name);
        FNPath file = FNPath::FNPathFromNative(target.c_str(), FPath::kFile);
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&file));
        EXPECT_TRUE(archive->buildFromFolder(folder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
        return target;
    }
    // A new native path of the scratch item (the caller's reference).
    static FNPath* pathOf(const std::string& native)
    {
        return new FNPath(FNPath::FNPathFromNative(native.c_str(), FPath::kFile));
    }

    orvtest::TempFolder scratch;
    // Must stay below scratch: members are made in declaration order, and this initializer asks
    // scratch for the path.
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    std::unique_ptr<FVstFileSystem> fileSystem;
    bool startedDefaults = false;
};

}  // namespace archivetest

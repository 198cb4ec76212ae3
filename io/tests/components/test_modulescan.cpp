// Scanning module folders: the registry's own "Components" folder inside
// the bundle's "Contents" folder, found once by the first count, with its
// cache groups "Components/<path below>/<Name>"; rescans; and the
// Application Support folders.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "io/components/modules/fmodule.h"
#include "io/components/registry/fplugincomponent.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/tests/components/test_component_helpers.h"

namespace
{

namespace fs = std::filesystem;
using componenttest::countLoads;
using componenttest::makeTestBundle;
using componenttest::RecordingApplicationHook;
using componenttest::ScopedPlatform;
using componenttest::ScopedRegistry;
using componenttest::TestClass;
using componenttest::TestModuleSpec;
using componenttest::uidFromHex;

// All classes share the category "Scanned", so one count covers every folder. Each bundle needs an
// id of its own, because a module that brings no new class is rejected.
TestModuleSpec oneClass(const char* cid, const char* name)
{
    TestModuleSpec spec;
    spec.classes.push_back(TestClass{cid, 1, "Scanned", name, "", ""});
    return spec;
}

class ModuleScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        FDefaultPool* pool = FDefaultPool::get();
        // The pool is shared by the whole program and may be gone by now. The probe asks for a
        // group to find out; without a pool the cache checks can't work, so the test is skipped
        // and not failed.
        if (!pool || !pool->getGroup("Components Probe", 0, true))
            GTEST_SKIP() << "the program-wide pool was closed by an earlier case";
        pool->removeGroup("Components Probe", 0);
        contents = scratch.path() / "Host.component" / "Contents";
        components = contents / "Components";
        fs::create_directories(components / "Sub");
        platform = std::make_unique<ScopedPlatform>(scratch, contents);
    }
    // The cache groups live in the program-wide pool and would outlast the scratch folder, letting
    // a repeated test find old entries. gtest calls TearDown even after a skip in SetUp, hence the
    // check for a missing pool; resetting an empty platform pointer does nothing.
    void TearDown() override
    {
        if (FDefaultPool* pool = FDefaultPool::get())
            for (const char* name : {"Components/Live", "Components/Sub/Deep", "Components/Flagged",
                                     "Components/Nothing", "Components\\Standard"})
                pool->removeGroup(name, FModuleManager::kCacheVersion);
        platform.reset();
    }
    static FDefaults* group(const char* name)
    {
        // The last argument is false here, while the probe in SetUp passes true: a lookup must not
        // create the group whose existence a test is checking.
        return FDefaultPool::get()->getGroup(name, FModuleManager::kCacheVersion, false);
    }
    // Access and modification time are both set to whole seconds. A failing ASSERT leaves only
    // this helper, not the calling test.
    static void setModificationTime(const std::string& path, time_t seconds)
    {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    nativetest::ScratchFolder scratch;
    fs::path contents;
    fs::path components;
    std::unique_ptr<ScopedPlatform> platform;
};

TEST_F(ModuleScan, TheOwnFolderIsScannedOnceLiveThenFromTheCache)
{
    const std::string live = makeTestBundle(components, "Live", oneClass("E0000000000000000000000000000001", "Alpha"));
    const std::string deep =
        makeTestBundle(components / "Sub", "Deep", oneClass("E0000000000000000000000000000002", "Beta"));
    TestModuleSpec flaggedSpec = oneClass("E0000000000000000000000000000003", "Gamma");
    // With this flag the class list is not kept: the cache later shows -1 classes, and the next
    // run loads the module again.
    flaggedSpec.flags = 1;
    const std::string flagged = makeTestBundle(components, "Flagged", flaggedSpec);
    const std::string nothing = makeTestBundle(components, "Nothing", TestModuleSpec{});
    // The time is fixed before the first scan, so that the cache records a known value and the
    // later 1600000000 is sure to be newer.
    setModificationTime(live, 1500000000);

    {
        // Each block with its own registry stands for one run of the program. The caches are read
        // after the registry is gone, so they must have reached the pool by then.
        ScopedRegistry registry;
        RecordingApplicationHook application;
        EXPECT_EQ(registry->countComponents("Scanned"), 3);
        EXPECT_TRUE(registry->isScanned());
        // Four bundles are loaded but only three listed: the one without classes has to be loaded
        // once before it can be rejected.
        EXPECT_EQ(registry->getModuleCount(), 3);
        for (const std::string& bundle : {live, deep, flagged, nothing})
            EXPECT_EQ(countLoads(bundle), 1) << bundle;
        for (int32_t i = 0; i < registry->getModuleCount(); ++i)
            EXPECT_TRUE(registry->getModule(i)->isLoaded());
        ASSERT_FALSE(application.statusTexts.empty());
        EXPECT_EQ(application.statusTexts.front(), "Components");
        EXPECT_EQ(application.statusTexts.back(), "");

        // The location below the scanned folder.
        EXPECT_STREQ(registry->findComponent("Scanned", "Alpha")->getRelativeLocation(), "");
        EXPECT_STREQ(registry->findComponent("Scanned", "Beta")->getRelativeLocation(), "Sub");

        // A rescan adds nothing and loads nothing, the rejected module included.
        EXPECT_EQ(registry->rescan(), 0);
        EXPECT_EQ(countLoads(nothing), 1);
        EXPECT_EQ(registry->countComponents("Scanned"), 3);
    }
    FDefaults* liveCache = group("Components/Live");
    ASSERT_NE(liveCache, nullptr);
    EXPECT_STREQ(liveCache->getString("Vendor"), "Module Vendor");
    EXPECT_EQ(liveCache->getInt("NumClasses"), 1);
    EXPECT_STREQ(liveCache->getString("Class 00 - CID"), "E0000000000000000000000000000001");
    EXPECT_STREQ(liveCache->getString("Class 00 - Name"), "Alpha");
    ASSERT_NE(group("Components/Sub/Deep"), nullptr);
    FDefaults* flaggedCache = group("Components/Flagged");
    ASSERT_NE(flaggedCache, nullptr);
    // A count of -1 tells the next run that the module must be asked again; no class entries are
    // written beside it.
    EXPECT_EQ(flaggedCache->getInt("NumClasses"), -1);
    EXPECT_EQ(flaggedCache->getString("Class 00 - CID"), nullptr);

    // The next run: unchanged modules come from their caches, unloaded; the
    // flagged one is asked again.
    {
        ScopedRegistry registry;
        EXPECT_EQ(registry->countComponents("Scanned"), 3);
        EXPECT_EQ(countLoads(live), 1);
        EXPECT_EQ(countLoads(deep), 1);
        EXPECT_EQ(countLoads(flagged), 2);
        // The description from the cache is enough for counting, but an instance needs the
        // module's code. Only now does Live load again, from 1 to 2.
        CmObject* instance = registry->createNamedComponent(nullptr, "Scanned", "Alpha");
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(countLoads(live), 2);
        instance->release();
    }

    // A later modification time loads the module live again.
    setModificationTime(live, 1600000000);
    {
        ScopedRegistry registry;
        EXPECT_EQ(registry->countComponents("Scanned"), 3);
        EXPECT_EQ(countLoads(live), 3);
        EXPECT_EQ(countLoads(deep), 1);
    }
}

TEST_F(ModuleScan, MissingFoldersCountNothingAndTheStandardFoldersAreScanned)
{
    ScopedRegistry registry;
    FNPath missing = FNPath::FNPathFromNative(scratch.at("missing").c_str(), FPath::kFolder);
    EXPECT_EQ(registry->scanFolder(missing, nullptr), 0);

    // The standard folder is derived from this variable, so it must be redirected before
    // scanStandardFolders() runs.
    nativetest::ScopedEnv dataHome("XDG_DATA_HOME", scratch.at("data"));
    const fs::path standard = scratch.path() / "data" / "Morvalden" / "Components";
    fs::create_directories(standard);
    makeTestBundle(standard, "Standard", oneClass("E0000000000000000000000000000009", "Delta"));
    EXPECT_EQ(registry->scanStandardFolders(), 1);
    EXPECT_NE(registry->findComponent("Scanned", "Delta"), nullptr);
    // The folder lies outside the bundle's own "Components" folder, so the group name has the
    // backslash form.
    EXPECT_NE(group("Components\\Standard"), nullptr);
    EXPECT_EQ(registry->scanStandardFolders(), 0);  // listed already
}

}  // namespace

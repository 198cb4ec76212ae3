// The component registry and the defaults store: availability flags, and
// the module cache that lets an unchanged module's classes register without
// loading it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "base/values/cmtime.h"
#include "io/components/modules/fmodule.h"
#include "io/components/registry/fplugincomponent.h"
#include "io/components/registry/ipluginithook.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/streams/compression/pzlibengine.h"
#include "io/tests/components/test_component_helpers.h"

namespace
{

using componenttest::bundlePath;
using componenttest::countLoads;
using componenttest::makeTestBundle;
using componenttest::ScopedRegistry;
using componenttest::TestClass;
using componenttest::TestModuleSpec;
using componenttest::uidFromHex;

// The group path is built from the category name used at registration, "Compression Engine".
// Inside it each component has an integer under its own name, 0 for off and 1 for on.
constexpr const char* kAvailability = "Components\\Category Compression Engine\\Available";

// The program-wide pool is open unless an earlier case in the same process
// closed it for good (each case normally runs in a process of its own).
bool programPoolIsOpen()
{
    FDefaultPool* pool = FDefaultPool::get();
    // Asking for a group is the test of whether the pool still works, since the pool object may
    // exist after it was closed. The probe can leave its group behind, so callers remove it.
    return pool && pool->getGroup("Components Probe", 0, true) != nullptr;
}

TEST(ComponentAvailability, StoredZeroSwitchesOffUntilAnInstanceIsMade)
{
    if (!programPoolIsOpen())
        GTEST_SKIP() << "the program-wide pool was closed by an earlier case";
    FDefaultPool* pool = FDefaultPool::get();
    pool->removeGroup("Components Probe", 0);
    // Stored before the registry exists, the way a setting from an earlier run would be found.
    ASSERT_TRUE(pool->setInt(kAvailability, "Zlib Compressor", 0));
    {
        ScopedRegistry registry;
        registry->registerComponent("Compression Engine", "Zlib Compressor", 2147483647, &PZlibEngine::createInstance,
                                    &PZlibEngine::classId);
        // Registered without a class id, so this one can be reached only by category and name, as
        // the lookups below do.
        registry->registerComponent("Compression Engine", "Other", 1, &PZlibEngine::createInstance, nullptr);
        EXPECT_FALSE(registry->isAvailableById(PZlibEngine::classId));
        EXPECT_TRUE(registry->findComponent("Compression Engine", "Other")->isAvailable());  // no entry: on

        // The stored 0 does not stop creation by id. A successful creation turns the component's
        // flag back on, which the next check reads.
        CmObject* engine = registry->createComponentById(nullptr, PZlibEngine::classId);
        ASSERT_NE(engine, nullptr);
        engine->release();
        EXPECT_TRUE(registry->isAvailableById(PZlibEngine::classId));

        // Written back for the whole category.
        registry->findComponent("Compression Engine", "Other")->setAvailable(false);
        registry->saveAvailability("Compression Engine");
        // Starts at a value that is never stored, so a read that wrote nothing could not pass for
        // 0 or 1. Both entries changed: the first from 0 to 1, the second from absent to 0.
        int32_t value = -1;
        EXPECT_TRUE(pool->getInt(kAvailability, "Zlib Compressor", &value));
        EXPECT_EQ(value, 1);
        EXPECT_TRUE(pool->getInt(kAvailability, "Other", &value));
        EXPECT_EQ(value, 0);
    }
    // The pool is shared by the whole process, so the switches must not stay there for later
    // cases.
    pool->removeGroup(kAvailability, 0);
}

// Records the hook calls: (from cache, class index, class name).
class RecordingInitHook : public IPluginInitHook
{
public:
    // Hooks are registered with the class and not with one registry, so a single recorder sees
    // every registry made during its lifetime. The destructor takes the pointer out before it
    // dangles.
    RecordingInitHook() { FComponentRegistry::addInitHook(this); }
    ~RecordingInitHook() { FComponentRegistry::removeInitHook(this); }

    void classRegisteredFromCache(FModuleBase*, const ModuleClassInfo2* info, int32_t index, FDefaults* group) override
    {
        // Gives entries such as "cache 0 Echo", so one comparison of the vector checks the source,
        // the index and the order of the calls.
        calls.push_back("cache " + std::to_string(index) + " " + info->name);
        EXPECT_NE(group, nullptr);
    }
    void classRegistered(FModuleBase*, const ModuleClassInfo2* info, int32_t index, FDefaults* group) override
    {
        calls.push_back("live " + std::to_string(index) + " " + info->name);
        // Unlike the cache call, this one allows for a null group. The key is the same for each
        // class of a module, so the last class registered wins: "Echo" is replaced by "Chorus".
        if (group)
            group->setString("Hook Key", info->name);  // a hook may keep its own keys
    }

    std::vector<std::string> calls;
};

// Modules outside the registry's own folder: their groups are
// "Components\<Name>" in the program-wide pool, removed again afterwards.
class ModuleCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        // Skipping leaves SetUp here and TearDown still runs; with no bundle made, its list of
        // groups is empty.
        if (!programPoolIsOpen())
            GTEST_SKIP() << "the program-wide pool was closed by an earlier case";
        FDefaultPool::get()->removeGroup("Components Probe", 0);
    }
    void TearDown() override
    {
        // The pool is fetched anew and may be null. The version has to be the one that group()
        // asks for, or the removal would name a different group.
        if (FDefaultPool* pool = FDefaultPool::get())
            for (const std::string& name : groups)
                pool->removeGroup(name.c_str(), FModuleManager::kCacheVersion);
    }

    std::string bundle(const std::string& name, const TestModuleSpec& spec)
    {
        // The name is noted before the bundle is built, so TearDown removes the group however far
        // the test gets.
        groups.push_back("Components\\" + name);
        return makeTestBundle(scratch.path(), name, spec);
    }
    FDefaults* group(const std::string& name)
    {
        return FDefaultPool::get()->getGroup(("Components\\" + name).c_str(), FModuleManager::kCacheVersion, false);
    }
    static void setModificationTime(const std::string& path, time_t seconds)
    {
        // Access and modification time are both set to a whole second. Fixed times make
        // "unchanged" and "later" independent of how fast the test runs.
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    nativetest::ScratchFolder scratch;
    std::vector<std::string> groups;
};

// The two classes differ where caching could go wrong: the first has no vendor of its own but a
// version, the second has a vendor, no version and a cardinality other than 1.
TestModuleSpec twoClasses()
{
    TestModuleSpec spec;
    spec.classes.push_back(TestClass{"C0000000000000000000000000000001", 1, "Effects", "Echo", "", "1.0"});
    spec.classes.push_back(TestClass{"C0000000000000000000000000000002", 3, "Effects", "Chorus", "By Class", ""});
    return spec;
}

TEST_F(ModuleCache, AnUnchangedModuleRegistersFromItsCacheAndLoadsOnFirstUse)
{
    const std::string path = bundle("Cached", twoClasses());
    // Set before the first registration, because that is when the stamp is stored that later runs
    // are compared with.
    setModificationTime(path, 1500000000);
    // Declared outside the registry blocks, so it records the live run and the cached one alike.
    RecordingInitHook hook;
    {
        // Each block stands for one run of the program: the registry goes at its end, while the
        // program-wide pool keeps the cache. The load count belongs to the bundle and adds up over
        // the blocks.
        ScopedRegistry registry;
        ASSERT_TRUE(registry->addModule(bundlePath(path)));
        EXPECT_EQ(countLoads(path), 1);
        EXPECT_TRUE(registry->getModule(0)->isLoaded());
    }
    FDefaults* cache = group("Cached");
    ASSERT_NE(cache, nullptr);
    struct Key
    {
        const char* key;
        const char* text;  // null: an integer
        int32_t number;
    };
    // "Hook Key" shows that keys written by a hook land in the same group as the cache. The
    // cardinality of class 01 is stored as the module gave it, 3, and is converted only at
    // registration.
    const Key keys[] = {
        {"Vendor", "Module Vendor", 0},
        {"Url", "http://module.example", 0},
        {"Email", "module@example.org", 0},
        {"Flags", nullptr, 0},
        {"NumClasses", nullptr, 2},
        {"Class 00 - CID", "C0000000000000000000000000000001", 0},
        {"Class 00 - Cardinality", nullptr, 1},
        {"Class 00 - Category", "Effects", 0},
        {"Class 00 - Name", "Echo", 0},
        {"Class 00 - ClassFlags", nullptr, 0x10},
        {"Class 00 - SubCategories", "Test", 0},
        {"Class 00 - Version", "1.0", 0},
        {"Class 00 - SdkVersion", "1.0", 0},
        {"Class 01 - Cardinality", nullptr, 3},
        {"Class 01 - Vendor", "By Class", 0},
        {"Hook Key", "Chorus", 0},
    };
    for (const Key& k : keys)
    {
        if (k.text)
        {
            EXPECT_STREQ(cache->getString(k.key), k.text) << k.key;
        }
        else
        {
            // Preset so that a key that is not there cannot pass as the expected 0 of "Flags".
            int32_t value = -1;
            EXPECT_TRUE(cache->getInt(k.key, &value)) << k.key;
            EXPECT_EQ(value, k.number) << k.key;
        }
    }
    // The 32-bit stamp is the low half of the file time.
    FNPath folder = bundlePath(path);
    CmTime modified;
    ASSERT_TRUE(FNFileSystem::getNative()->getDates(folder, &modified, nullptr));
    const int32_t firstStamp = cache->getInt("LastModified");
    // Both sides are cast to unsigned, so the 64-bit seconds lose their upper half and a stamp
    // with its top bit set still compares by its bits.
    EXPECT_EQ(static_cast<uint32_t>(firstStamp), static_cast<uint32_t>(modified.getSeconds()));
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"live 0 Echo", "live 1 Chorus"}));

    // The next run: the classes come from the cache, the module stays
    // unloaded until an instance is made.
    hook.calls.clear();
    {
        ScopedRegistry registry;
        ASSERT_TRUE(registry->addModule(bundlePath(path)));
        // Still 1: registering from the cache did not load the module a second time.
        EXPECT_EQ(countLoads(path), 1);
        auto* module = static_cast<FModule*>(registry->getModule(0));
        EXPECT_FALSE(module->isLoaded());
        // The factory data is there although the module is not loaded, so it too was filled from
        // the cache.
        EXPECT_STREQ(module->getFactoryInfo().url, "http://module.example");
        auto* chorus = static_cast<FPluginComponent*>(registry->findComponent("Effects", "Chorus"));
        ASSERT_NE(chorus, nullptr);
        // The cached 3 becomes 2147483647, the largest 32-bit signed value, in the registered
        // component.
        EXPECT_EQ(chorus->getCardinality(), 2147483647);
        EXPECT_STREQ(chorus->getVendor(), "By Class");
        // Echo has an empty vendor, so the module's vendor stands in, also when registering from
        // the cache.
        EXPECT_STREQ(registry->findComponent("Effects", "Echo")->getVendor(), "Module Vendor");
        EXPECT_EQ(hook.calls, (std::vector<std::string>{"cache 0 Echo", "cache 1 Chorus"}));

        // The first instance needs the module's code, so the load put off at registration happens
        // here and the count goes from 1 to 2.
        CmObject* instance = registry->createComponentById(nullptr, uidFromHex("C0000000000000000000000000000002"));
        ASSERT_NE(instance, nullptr);
        EXPECT_TRUE(module->isLoaded());
        EXPECT_EQ(countLoads(path), 2);
        // Released inside the block, while the registry and the module that made the instance
        // still exist.
        instance->release();
    }

    // A later modification time: registered live again, with a new stamp.
    setModificationTime(path, 1600000000);
    {
        ScopedRegistry registry;
        ASSERT_TRUE(registry->addModule(bundlePath(path)));
        // The stored stamp belongs to 1500000000 and no longer matches, so the module is loaded at
        // registration, the third load.
        EXPECT_EQ(countLoads(path), 3);
        EXPECT_TRUE(registry->getModule(0)->isLoaded());
    }
    // Fetched again because the live registration rewrites the group; the pointer from the first
    // run is not relied on.
    cache = group("Cached");
    ASSERT_NE(cache, nullptr);
    EXPECT_NE(cache->getInt("LastModified"), firstStamp);

    // A cache missing one class's name is dropped and written again.
    ASSERT_TRUE(cache->remove("Class 01 - Name"));
    {
        ScopedRegistry registry;
        ASSERT_TRUE(registry->addModule(bundlePath(path)));
        // The file time has not changed since the last run, so this fourth load comes from the
        // missing name alone.
        EXPECT_EQ(countLoads(path), 4);
        EXPECT_EQ(registry->countComponents("Effects"), 2);
    }
    EXPECT_STREQ(group("Cached")->getString("Class 01 - Name"), "Chorus");
}

TEST_F(ModuleCache, DiscardableClassListsAreNeverCached)
{
    TestModuleSpec spec = twoClasses();
    // This flag in the factory data marks the class list as one that may change, which rules out a
    // cache of it.
    spec.flags = 1;
    const std::string path = bundle("Changing", spec);
    for (int run = 1; run <= 2; ++run)
    {
        ScopedRegistry registry;
        ASSERT_TRUE(registry->addModule(bundlePath(path)));
        // The count equals the run number: each registration loads the module, although the file
        // stays the same between them.
        EXPECT_EQ(countLoads(path), run);
        EXPECT_EQ(registry->countComponents("Effects"), 2);
        FDefaults* cache = group("Changing");
        ASSERT_NE(cache, nullptr);
        // The group exists and keeps the module's flags, but the class count reads as -1 and there
        // are no class keys, so the second run finds nothing to register from.
        EXPECT_EQ(cache->getInt("NumClasses"), -1);
        EXPECT_EQ(cache->getInt("Flags"), 1);
        EXPECT_EQ(cache->getString("Class 00 - CID"), nullptr);
        EXPECT_EQ(cache->getString("Class 01 - Name"), nullptr);
    }
}

TEST_F(ModuleCache, ClassKeysNumberTheClassWithAtLeastTwoDigits)
{
    TestModuleSpec spec;
    // Eleven classes give the indexes 0 to 10, just enough to reach one that fills two digits
    // without padding.
    for (int i = 0; i < 11; ++i)
    {
        // 32 hex digits and the terminating zero.
        char cid[33];
        // The id ends in the index in hex while the cache key counts in decimal: index 10 gives an
        // id ending in 0A, stored under "Class 10 - CID".
        std::snprintf(cid, sizeof cid, "D00000000000000000000000000000%02X", i);
        spec.classes.push_back(TestClass{cid, 1, "Many", "Class" + std::to_string(i), "", ""});
    }
    const std::string path = bundle("Many", spec);
    ScopedRegistry registry;
    ASSERT_TRUE(registry->addModule(bundlePath(path)));
    FDefaults* cache = group("Many");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getInt("NumClasses"), 11);
    EXPECT_STREQ(cache->getString("Class 07 - CID"), "D0000000000000000000000000000007");
    EXPECT_STREQ(cache->getString("Class 10 - CID"), "D000000000000000000000000000000A");
    EXPECT_STREQ(cache->getString("Class 10 - Name"), "Class10");
}

TEST_F(ModuleCache, ARejectedModuleIsNotLoadedAgain)
{
    // A module without classes is what makes addModule fail here.
    const std::string path = bundle("Nothing", TestModuleSpec{});
    for (int run = 0; run < 2; ++run)
    {
        ScopedRegistry registry;
        EXPECT_FALSE(registry->addModule(bundlePath(path)));
        EXPECT_EQ(registry->getModuleCount(), 0);
        // The second run has a new registry, yet the count stays at 1: the rejection was
        // remembered outside the registry, and the module is turned down without being loaded.
        EXPECT_EQ(countLoads(path), 1);
    }
}

}  // namespace

// Module bundles: loading and unloading through the entry functions, use
// counts, live registration of a module's classes, rejected modules,
// factories handed over by loaded components, plug-in instances with their
// wrappers, cache group names and the library loader.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "io/components/modules/dynamiclibrary.h"
#include "io/components/modules/fmodule.h"
#include "io/components/registry/fplugincomponent.h"
#include "io/tests/components/test_component_helpers.h"
#include "base/components/cmdelegatingunknown.h"
#include "base/object/cmref.h"
#include "base/values/ipersistent.h"
#include "base/attributes/fattributevalue.h"
#include "platform/files/platformfolders.h"
#include "testsupport/scopedcurrentfolder.h"

namespace
{

namespace fs = std::filesystem;
using componenttest::bundlePath;
using componenttest::makeTestBundle;
using componenttest::RecordingApplicationHook;
using componenttest::RecordingGuiHook;
using componenttest::ScopedRegistry;
using componenttest::TestClass;
using componenttest::TestModuleSpec;
using componenttest::uidFromHex;

// Both test classes have fixed ids, so two bundles built from twoClasses() carry the same class
// ids under different paths. The rejection test depends on that.
constexpr const char* kFirstId = "A0000000000000000000000000000001";
constexpr const char* kSecondId = "A0000000000000000000000000000002";

// The two classes share a category but differ in what they leave empty: Echo has a version and no
// vendor, Chorus a vendor and no version. The registration test uses this to see which fields fall
// back to the module's own data. The second field, 1 and 4, comes back there as cardinality 1 and
// 2147483647.
TestModuleSpec twoClasses()
{
    TestModuleSpec spec;
    spec.classes.push_back(TestClass{kFirstId, 1, "Effects", "Echo", "", "1.2"});
    spec.classes.push_back(TestClass{kSecondId, 4, "Effects", "Chorus", "Class Vendor", ""});
    return spec;
}

class ModuleTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so no bundle is built in an
    // unusable folder.
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }

    // gtest builds a new fixture for each test, so every test gets a folder of its own and bundle
    // names such as "Plain" can be used again.
    nativetest::ScratchFolder scratch;
};

TEST_F(ModuleTest, LoadCallsTheEntriesAndUnloadLetsGo)
{
    FNPath path = bundlePath(makeTestBundle(scratch.path(), "Plain", twoClasses()));
    FModule module(&path);
    EXPECT_FALSE(module.isLoaded());
    // With false, getFactory only reports what is already there; with true, it loads the module on
    // demand. The isLoaded() checks around the two calls show the difference.
    EXPECT_EQ(module.getFactory(false), nullptr);

    IModuleClassFactory* factory = module.getFactory(true);
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(module.isLoaded());
    EXPECT_EQ(factory->countClasses(), 2);
    EXPECT_EQ(module.getFactory(true), factory);  // loaded once

    // The module is locked on purpose: unload() does not wait for its users. The use count goes
    // from 1 straight to 0, and the factory is gone.
    module.lock();
    module.unload();
    EXPECT_FALSE(module.isLoaded());
    EXPECT_EQ(module.getFactory(false), nullptr);
    EXPECT_EQ(module.getUseCount(), 0);
    // An unloaded FModule is not used up; the same object loads a second time and offers a factory
    // again.
    EXPECT_TRUE(module.load());
    EXPECT_NE(module.getFactory(false), nullptr);

    // The module's name is the bundle's file name without ".bundle".
    FTypes::String name;
    module.getName(name);
    EXPECT_STREQ(name.text(), "Plain");
}

TEST_F(ModuleTest, ModulesThatCannotLoad)
{
    FNPath missing = bundlePath(scratch.at("Missing.bundle"));
    fs::create_directories(scratch.path() / "Empty.bundle" / "Contents");
    FNPath empty = bundlePath(scratch.at("Empty.bundle"));
    // This is a plain FPath, not an FNPath. The bundle it names is created on the next line, so
    // the failure comes from the kind of path and not from a missing bundle.
    FPath portable("Plain.bundle", scratch.path().string().c_str(), FPath::kPackage);
    makeTestBundle(scratch.path(), "Plain", twoClasses());
    struct Case
    {
        const char* what;
        const FPath* path;
    };
    // A failed load has to leave the module in its unloaded state, and getFactory(true), which
    // tries to load once more, must answer null. The null path in the last case counts as an
    // ordinary failure too.
    for (const Case& c : {Case{"no folder", &missing}, Case{"no shared object", &empty},
                          Case{"not a native path", &portable}, Case{"no path", nullptr}})
    {
        FModule module(c.path);
        EXPECT_FALSE(module.load()) << c.what;
        EXPECT_FALSE(module.isLoaded()) << c.what;
        EXPECT_EQ(module.getFactory(true), nullptr) << c.what;
    }
}

TEST_F(ModuleTest, UseCountsEqualityAndCopies)
{
    FNPath path = bundlePath(makeTestBundle(scratch.path(), "Counted", twoClasses()));
    FModule module(&path);
    // The steps run on one module, each starting from the count the step before it left: 0, 1, 2,
    // 1, 0, -1, 0. The result is what the call returns, the count what getUseCount() reads
    // afterwards. They differ only in the fifth step, so a caller can't detect a surplus unlock
    // from the return value.
    struct Step
    {
        bool lock;
        int32_t result;
        int32_t count;
    };
    // unlock at 0 answers 0 and leaves -1.
    for (const Step& s : {Step{true, 1, 1}, Step{true, 2, 2}, Step{false, 1, 1}, Step{false, 0, 0}, Step{false, 0, -1},
                          Step{true, 0, 0}})
    {
        EXPECT_EQ(s.lock ? module.lock() : module.unlock(), s.result);
        EXPECT_EQ(module.getUseCount(), s.count);
    }

    // The original is loaded before it is cloned, so that the copy has a loaded state it could
    // wrongly take over.
    ASSERT_TRUE(module.load());
    CmObject* copy = module.clone();
    auto* copied = static_cast<FModule*>(copy);
    EXPECT_FALSE(copied->isLoaded());
    EXPECT_EQ(copied->getFactory(false), nullptr);
    ASSERT_NE(copied->getPath(), nullptr);
    // The copy has a path object of its own, otherwise destroying one module would free the path
    // of the other. Equality still holds although only one of the two is loaded, so load state
    // plays no part in it.
    EXPECT_NE(copied->getPath(), module.getPath());
    EXPECT_TRUE(copied->isEqual(module));
    FNPath otherPath = bundlePath(scratch.at("Other.bundle"));
    FModule other(&otherPath);
    EXPECT_FALSE(other.isEqual(module));
    // Destroying the copy must not unload the original, which is checked right after.
    copy->release();
    EXPECT_TRUE(module.isLoaded());
    EXPECT_STREQ(module.getClassName(), "FModule");
    EXPECT_TRUE(module.isKindOf("FModuleBase"));
}

TEST_F(ModuleTest, LiveRegistrationDescribesEveryClass)
{
    ScopedRegistry registry;
    // The hook is in place before addModule, because it has to see the names reported during
    // registration.
    RecordingApplicationHook application;
    FNPath path = bundlePath(makeTestBundle(scratch.path(), "Live", twoClasses()));
    ASSERT_TRUE(registry->addModule(path));
    EXPECT_FALSE(registry->addModule(path));  // listed already
    ASSERT_EQ(registry->getModuleCount(), 1);
    auto* module = static_cast<FModule*>(registry->getModule(0));
    EXPECT_TRUE(module->isLoaded());
    EXPECT_STREQ(module->getFactoryInfo().vendor, "Module Vendor");

    EXPECT_EQ(registry->countComponents("Effects"), 2);
    // Index 0 is Chorus although the bundle lists Echo first, and Echo is found at index 1 further
    // down. Positions within a category therefore don't follow the order of registration, which
    // application.registered keeps.
    auto* chorus = static_cast<FPluginComponent*>(registry->getComponentAt("Effects", 0));
    auto* echo = static_cast<FPluginComponent*>(registry->findComponentById(uidFromHex(kFirstId)));
    ASSERT_NE(echo, nullptr);
    EXPECT_STREQ(chorus->getName(), "Chorus");
    EXPECT_TRUE(chorus->isKindOf("FPluginComponent"));
    EXPECT_EQ(chorus->getModule(), module);
    // Vendor and vendor URL fall back together. Echo has no vendor, so it shows the module's
    // vendor and URL. Chorus names its own vendor and gets an empty URL, so that the module's URL
    // never stands beside another vendor. An empty version stays empty.
    struct Case
    {
        FPluginComponent* description;
        int32_t cardinality;
        const char* vendor;
        const char* url;
        const char* version;
    };
    for (const Case& c : {Case{echo, 1, "Module Vendor", "http://module.example", "1.2"},
                          Case{chorus, 2147483647, "Class Vendor", "", ""}})
    {
        SCOPED_TRACE(c.description->getName());
        EXPECT_EQ(c.description->getCardinality(), c.cardinality);
        EXPECT_STREQ(c.description->getVendor(), c.vendor);
        EXPECT_STREQ(c.description->getVendorUrl(), c.url);
        EXPECT_STREQ(c.description->getVersion(), c.version);
        EXPECT_STREQ(c.description->getSubCategories(), "Test");
        EXPECT_EQ(c.description->getClassFlags(), 0x10u);
        EXPECT_STREQ(c.description->getModuleName(), "Live.bundle");
        EXPECT_STREQ(c.description->getRelativeLocation(), "");
    }
    // Column 4 shows the folder that holds the bundle, here the scratch folder, and not the bundle
    // itself.
    EXPECT_STREQ(echo->getColumnText(4), scratch.path().string().c_str());
    EXPECT_EQ(application.registered, (std::vector<std::string>{"Echo", "Chorus"}));
    // The first count scans the own folder (missing here) with its status.
    EXPECT_EQ(application.statusTexts, (std::vector<std::string>{"Echo", "Chorus", "Components", ""}));
    // Component names through the interface, and module names.
    IComponentFactory* face = &*registry;
    EXPECT_STREQ(face->getComponentName("Effects", 1), "Echo");
    // Modules are looked up by name without ".bundle", whereas getModuleName() on a component
    // includes the extension.
    EXPECT_EQ(registry->indexOfModule("Live"), 0);
    EXPECT_EQ(registry->findModule("Elsewhere"), nullptr);
    RecordingGuiHook gui;
    // A given first entry is put in front, followed by the "~-~" entry; with null the list holds
    // the module names alone.
    EXPECT_EQ(RecordingGuiHook::listOf(registry->getModuleNames("All")).texts,
              (std::vector<std::string>{"All", "~-~", "Live"}));
    EXPECT_EQ(RecordingGuiHook::listOf(registry->getModuleNames(nullptr)).texts, (std::vector<std::string>{"Live"}));
    const auto& items = RecordingGuiHook::menuOf(registry->createModulesMenu(nullptr)).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "Live");
}

TEST_F(ModuleTest, AModuleWithoutNewClassesIsRejectedForTheRun)
{
    ScopedRegistry registry;
    FNPath first = bundlePath(makeTestBundle(scratch.path(), "First", twoClasses()));
    // The first bundle has to be registered successfully, since it makes both class ids known
    // before the second bundle offers them again.
    ASSERT_TRUE(registry->addModule(first));

    TestModuleSpec none;
    FNPath empty = bundlePath(makeTestBundle(scratch.path(), "NoClasses", none));
    // This bundle has a new path and a new name, but both its class ids are already registered, so
    // it adds nothing.
    FNPath copy = bundlePath(makeTestBundle(scratch.path(), "SameClasses", twoClasses()));
    for (const FNPath* path : {&empty, &copy})
    {
        EXPECT_FALSE(registry->addModule(*path));
        // isRejected is called on the class, without a registry object, so the rejection is not a
        // matter of this one registry. It goes by the path, as the new FModule below shows.
        EXPECT_TRUE(FComponentRegistry::isRejected(path));
        // Asked again, it is refused without being loaded.
        FModule module(path);
        EXPECT_FALSE(registry->registerModule(nullptr, &module));
        EXPECT_FALSE(module.isLoaded());
    }
    // A refused module leaves no trace in the lists, and the shared ids still lead to the module
    // that registered them first.
    EXPECT_EQ(registry->getModuleCount(), 1);
    EXPECT_EQ(registry->countComponents("Effects"), 2);
    EXPECT_EQ(static_cast<FPluginComponent*>(registry->findComponentById(uidFromHex(kFirstId)))->getModule(),
              registry->getModule(0));
    // Only modules are registered.
    FModuleBase base;
    EXPECT_FALSE(registry->registerModule(nullptr, &base));
}

TEST_F(ModuleTest, InstancesLockTheModuleAndPassThroughTheWrappers)
{
    ScopedRegistry registry;
    FNPath path = bundlePath(makeTestBundle(scratch.path(), "Instances", twoClasses()));
    ASSERT_TRUE(registry->addModule(path));
    FModule* module = static_cast<FModule*>(registry->getModule(0));
    // The module is unloaded and Echo marked unavailable, so the checks after the creation can
    // pass only if creating an instance restores both.
    module->unload();
    const FUID echoId = uidFromHex(kFirstId);
    auto* echo = static_cast<FPluginComponent*>(registry->findComponentById(echoId));
    echo->setAvailable(false);

    // createInstance loads the module again and wraps the instance.
    CmObject* instance = registry->createComponentById(nullptr, echoId);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(module->isLoaded());
    EXPECT_TRUE(registry->isAvailableById(echoId));
    ASSERT_TRUE(instance->isClass("CmDelegatingUnknown"));
    EXPECT_EQ(static_cast<CmDelegatingUnknown*>(instance)->getModule(), module);
    // The single use belongs to the delegating object around the instance; it ends when that
    // object is destroyed.
    EXPECT_EQ(module->getUseCount(), 1);
    // The query goes through the wrapper and reaches an interface of the wrapped instance. The
    // reference it hands out is given back at once, so that the release of the instance below is
    // the last one and the use count can fall to 0.
    void* persistent = nullptr;
    EXPECT_EQ(instance->queryInterface(IPersistent::iid, &persistent), kResultOk);
    static_cast<IPersistent*>(persistent)->release();
    instance->release();
    EXPECT_EQ(module->getUseCount(), 0);

    // Straight from the factory: the bare instance, or a wrapper holding
    // the module; by name through the interface, bare.
    FUnknown* bare = registry->createPluginComponentById(echoId, false);
    ASSERT_NE(bare, nullptr);
    // No CmObject is found behind the bare instance, which shows that it came without the wrapper.
    EXPECT_EQ(FAttributeValue::castToObject(bare), nullptr);
    bare->release();
    FUnknown* wrapped = registry->createPluginComponentById(echoId, true);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(module->getUseCount(), 1);
    wrapped->release();
    // The class is registered as "Chorus", so the lookup by name ignores case.
    FUnknown* byName = registry->createComponent("Effects", "chorus");
    ASSERT_NE(byName, nullptr);
    byName->release();
    // An unknown id yields null, and the count of 0 afterwards shows that no instance made above
    // left a lock behind.
    EXPECT_EQ(registry->createPluginComponentById(FUID(1, 2, 3, 4), false), nullptr);
    EXPECT_EQ(module->getUseCount(), 0);
}

// Wrappers chosen by category for plug-in instances: a failing one makes
// the creation fail unless a later one succeeds.
int wrapCalls = 0;
// The wrapper is registered as a plain function and can't carry state of its own, so the test
// steers it through this flag and reads wrapCalls. The flag must be set before each creation.
bool wrapSucceeds = false;

// Null reports failure to the registry, while any other result becomes the instance the caller
// gets.
CmObject* categoryWrapper(CmDelegatingUnknown* object, FPluginComponent* component)
{
    ++wrapCalls;
    EXPECT_STREQ(component->getCategory(), "Wrapped Effects");
    if (!wrapSucceeds)
        return nullptr;
    // The object is only lent to the wrapper: returning it takes a reference.
    object->addRef();
    return object;
}

TEST_F(ModuleTest, ACategoryWrapperDecidesAboutNewInstances)
{
    ScopedRegistry registry;
    TestModuleSpec spec;
    spec.classes.push_back(TestClass{kFirstId, 1, "Wrapped Effects", "Flanger", "", ""});
    ASSERT_TRUE(registry->addModule(bundlePath(makeTestBundle(scratch.path(), "Wrapped", spec))));
    FModule* module = static_cast<FModule*>(registry->getModule(0));
    // The registration is made on the class and not on the local registry. A category name of its
    // own keeps this wrapper away from the classes of the other tests.
    FComponentRegistry::registerWrapper("Wrapped Effects", &categoryWrapper);

    wrapSucceeds = false;
    // The only wrapper for the category fails, so the creation as a whole fails. The delegating
    // object made for the attempt must be released, otherwise its lock would keep the use count at
    // 1.
    EXPECT_EQ(registry->createComponentAt(nullptr, "Wrapped Effects", 0), nullptr);
    EXPECT_EQ(wrapCalls, 1);
    EXPECT_EQ(module->getUseCount(), 0);  // the wrapper was released

    wrapSucceeds = true;
    // Creation by name takes the same way through the category wrapper as creation by index: the
    // call counter goes from 1 to 2.
    CmObject* made = registry->createNamedComponent(nullptr, "Wrapped Effects", "Flanger");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(wrapCalls, 2);
    EXPECT_EQ(module->getUseCount(), 1);
    made->release();
    EXPECT_EQ(module->getUseCount(), 0);
}

// The two shapes of a wrapper under the one reference rule: it borrows the
// delegating object, and takes a reference of its own for whatever keeps it.
CmObject* returnsTheObject(CmDelegatingUnknown* object, FPluginComponent*)
{
    // This reference is the one the caller receives. The registry gives up its own, so without
    // addRef the returned pointer would refer to a destroyed object.
    object->addRef();
    return object;
}

// Holder stands for a wrapper that returns an object of its own and keeps the delegating object
// inside it. retain() takes a reference for the member, and destroying the Holder gives it back.
// Merely borrowing the pointer would leave it dangling once the registry lets go.
class Holder : public CmObject
{
public:
    explicit Holder(CmDelegatingUnknown* object) : held(CmRef<CmDelegatingUnknown>::retain(object)) {}
    CmRef<CmDelegatingUnknown> held;
};

CmObject* holdsTheObject(CmDelegatingUnknown* object, FPluginComponent*)
{
    // The new Holder's first reference passes to the caller, so no further addRef is needed on it.
    return new Holder(object);
}

TEST_F(ModuleTest, AWrappedInstanceLivesExactlyAsLongAsWhatTheWrapperReturned)
{
    ScopedRegistry registry;
    // Wrappers are chosen by category, so one class in each of two categories lets a single module
    // exercise both shapes.
    TestModuleSpec spec;
    spec.classes.push_back(TestClass{kFirstId, 1, "Returned Effects", "Phaser", "", ""});
    spec.classes.push_back(TestClass{kSecondId, 1, "Held Effects", "Tremolo", "", ""});
    ASSERT_TRUE(registry->addModule(bundlePath(makeTestBundle(scratch.path(), "Borrowed", spec))));
    FModule* module = static_cast<FModule*>(registry->getModule(0));
    FComponentRegistry::registerWrapper("Returned Effects", &returnsTheObject);
    FComponentRegistry::registerWrapper("Held Effects", &holdsTheObject);

    for (const char* category : {"Returned Effects", "Held Effects"})
    {
        SCOPED_TRACE(category);
        CmObject* made = registry->createComponentAt(nullptr, category, 0);
        ASSERT_NE(made, nullptr);
        // The delegating object locks the module while it lives.
        EXPECT_EQ(module->getUseCount(), 1);
        // The caller's one release must end everything: directly when the object itself was
        // returned, through Holder's member otherwise. A reference too many on either way would
        // leave the use count at 1.
        made->release();
        EXPECT_EQ(module->getUseCount(), 0);
    }
}

// A path provider for registerFactory.
class PathProvider : public IModuleClassPaths
{
public:
    explicit PathProvider(std::string folder) : folder(std::move(folder)) {}
    // The pointer is handed out without counting a reference, in keeping with the fixed answers of
    // addRef and release below. Ids other than that of IModuleClassPaths are refused and the
    // pointer is set to null.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IModuleClassPaths::iid)
        {
            *object = static_cast<IModuleClassPaths*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    // The provider lives on the test's stack. The constant answers mean it never destroys itself,
    // whatever the number of references taken.
    int32_t addRef() override { return 2; }
    int32_t release() override { return 1; }
    // kResultFalse means that the class has no path of its own, which is the answer for Echo. For
    // Chorus and the folder "/opt/classes" the text is "/opt/classes/Chorus.so". snprintf keeps
    // the text within the given size.
    int32_t getClassPath(const ModuleClassInfo2* info, char* text, int32_t size) override
    {
        if (std::string(info->name) == "Echo")
            return kResultFalse;
        std::snprintf(text, size, "%s/%s.so", folder.c_str(), info->name);
        return kResultOk;
    }
    // This text becomes the component's relative location, so Chorus shows "Shown/Chorus".
    int32_t getClassDisplayPath(const ModuleClassInfo2* info, char* text, int32_t size) override
    {
        std::snprintf(text, size, "Shown/%s", info->name);
        return kResultOk;
    }
    std::string folder;
};

TEST_F(ModuleTest, AFactoryHandedOverRegistersItsClassesWithTheirOwnPaths)
{
    ScopedRegistry registry;
    TestModuleSpec first;
    // The class has neither of the two ids of twoClasses(), so the bundle can be listed now and
    // still offer two unknown classes later.
    first.classes.push_back(TestClass{"B0000000000000000000000000000001", 1, "Other", "Base", "", ""});
    const std::string bundle = makeTestBundle(scratch.path(), "Handed", first);
    ASSERT_TRUE(registry->addModule(bundlePath(bundle)));
    auto* module = static_cast<FModule*>(registry->getModule(0));

    // The loaded module's factory now offers two more classes.
    componenttest::writeModuleConfig(bundle, twoClasses());
    // The configuration is rewritten before the module is reloaded, so the factory fetched next
    // lists Echo and Chorus, while the registry still knows only Base from this bundle.
    module->unload();
    IModuleClassFactory* factory = module->getFactory(true);
    ASSERT_NE(factory, nullptr);
    PathProvider provider("/opt/classes");
    EXPECT_EQ(registry->registerFactory(factory, &provider), kResultOk);
    EXPECT_EQ(registry->countComponents("Effects"), 2);
    // Base stays registered although the reloaded factory no longer lists it: handing over a
    // factory adds classes and takes none away.
    EXPECT_EQ(registry->countComponents("Other"), 1);
    auto* chorus = static_cast<FPluginComponent*>(registry->findComponent("Effects", "Chorus"));
    auto* echo = static_cast<FPluginComponent*>(registry->findComponent("Effects", "Echo"));
    ASSERT_NE(chorus->getOwnPath(), nullptr);
    FTypes::String text;
    chorus->getOwnPath()->getFullPath(text);
    EXPECT_STREQ(text.text(), "/opt/classes/Chorus.so");
    EXPECT_STREQ(chorus->getModuleName(), "Chorus.so");
    EXPECT_STREQ(chorus->getRelativeLocation(), "Shown/Chorus");
    // Echo was given no path, so its module name falls back to the bundle, while Chorus shows the
    // file name of its own path.
    EXPECT_EQ(echo->getOwnPath(), nullptr);
    EXPECT_STREQ(echo->getModuleName(), "Handed.bundle");

    // A copy has its own copy of the own path.
    CmObject* copy = chorus->clone();
    ASSERT_NE(static_cast<FPluginComponent*>(copy)->getOwnPath(), nullptr);
    EXPECT_NE(static_cast<FPluginComponent*>(copy)->getOwnPath(), chorus->getOwnPath());
    // The copy is destroyed before the original's path is read again, so a path shared by the two
    // would already be freed here.
    copy->release();
    chorus->getOwnPath()->getFullPath(text);
    EXPECT_STREQ(text.text(), "/opt/classes/Chorus.so");

    // A factory of a module the registry does not list.
    FNPath loosePath = bundlePath(makeTestBundle(scratch.path(), "Loose", twoClasses()));
    FModule loose(&loosePath);
    // The factory is a working one from a loaded module. The refusal below is therefore due to the
    // module not being listed, and not to a missing factory.
    ASSERT_NE(loose.getFactory(true), nullptr);
    EXPECT_EQ(registry->registerFactory(loose.getFactory(false), nullptr), kInvalidArgument);
}

TEST_F(ModuleTest, CacheGroupNamesInsideAndOutsideTheOwnFolder)
{
    const fs::path contents = scratch.path() / "Host.component" / "Contents";
    fs::create_directories(contents / "Components" / "Sub");
    // The platform is redirected to the scratch folder before the registry is created. Locals are
    // destroyed in reverse order, so it also outlasts the registry.
    componenttest::ScopedPlatform platform(scratch, contents);
    ScopedRegistry registry;
    struct Case
    {
        std::string bundle;
        const char* group;
    };
    // Bundles below the own "Components" folder keep their subfolder and use forward slashes. A
    // bundle elsewhere gives only its name, after a backslash, so the two kinds can't collide.
    // None of these bundles exists on disk; the name is worked out from the path alone.
    const Case cases[] = {
        {(contents / "Components" / "Example.bundle").string(), "Components/Example"},
        {(contents / "Components" / "Sub" / "Deep.bundle").string(), "Components/Sub/Deep"},
        {(scratch.path() / "Elsewhere.bundle").string(), "Components\\Elsewhere"},
    };
    for (const Case& c : cases)
    {
        FTypes::String group;
        registry->getCacheGroupName(bundlePath(c.bundle), group);
        EXPECT_STREQ(group.text(), c.group) << c.bundle;
    }
}

// ----- the library loader ------------------------------------------------------------

TEST_F(ModuleTest, DynamicLibraryTriesTheBundleThenBesideTheImageThenTheName)
{
    FTypes::String image;
    ASSERT_TRUE(DynamicLibrary::getImagePath(image));
    const fs::path imageFolder = fs::path(image.text()).parent_path();
    ASSERT_TRUE(fs::exists(imageFolder / "orvtestlibrary.so"));  // put there by the build
    // The relative names below, such as "sub/lib", are resolved against the current folder, so it
    // is set to the scratch folder for the rest of the test.
    orvtest::ScopedCurrentFolder here(scratch.path());

    // 1. "name.bundle" (relative to the current folder) comes first.
    makeTestBundle(scratch.path() / "sub", "lib", twoClasses());
    // The plain library lies beside the bundle of the same name, so isBundle() shows which of the
    // two was taken.
    fs::copy_file(ORV_TEST_MODULE, scratch.path() / "sub" / "lib.so");
    {
        DynamicLibrary library("sub/lib", true);
        EXPECT_TRUE(library.isLoaded());
        EXPECT_TRUE(library.isBundle());
        EXPECT_NE(library.getSymbol("GetPluginFactory"), nullptr);
        // Symbols are looked up exactly as written, so a leading underscore finds nothing.
        EXPECT_EQ(library.getSymbol("_GetPluginFactory"), nullptr);
    }
    // 3. Without a bundle and nothing beside the image: the name itself.
    fs::remove_all(scratch.path() / "sub" / "lib.bundle");
    {
        DynamicLibrary library("sub/lib", true);
        EXPECT_TRUE(library.isLoaded());
        EXPECT_FALSE(library.isBundle());
        void* symbol = library.getSymbol("GetPluginFactory");
        ASSERT_NE(symbol, nullptr);
        // The path of the image that holds the symbol shows which file was really loaded. Both
        // sides must be in canonical form, or a link in the scratch path would make equal files
        // look different.
        EXPECT_EQ(platformbundle::getImagePathOf(symbol), fs::canonical(scratch.path() / "sub" / "lib.so").string());
    }
    // 2. Beside the image wins over the current folder; ".dylib" maps to ".so".
    fs::copy_file(ORV_TEST_MODULE, scratch.path() / "orvtestlibrary.so");
    for (const char* name : {"orvtestlibrary", "orvtestlibrary.dylib"})
    {
        // The flag is true for the bare name and false for the one that already carries an
        // extension.
        DynamicLibrary library(name, std::string(name) == "orvtestlibrary");
        EXPECT_TRUE(library.isLoaded()) << name;
        void* symbol = library.getSymbol("bundleEntry");
        ASSERT_NE(symbol, nullptr) << name;
        EXPECT_EQ(platformbundle::getImagePathOf(symbol), fs::canonical(imageFolder / "orvtestlibrary.so").string());
    }
    // A failed load doesn't throw: the object exists, reports itself as not loaded and answers
    // null for symbols.
    DynamicLibrary missing("sub/nothing", true);
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.getSymbol("bundleEntry"), nullptr);
}

}  // namespace

#pragma once
// Shared helpers of the component registry, module and component wrapper
// tests: a registry of the test's own, bundles of the test module built in
// a scratch folder, and recording versions of the GUI and application hooks.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/components/registry/fcomponenthooks.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/paths/fnpath.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

namespace componenttest
{

namespace fs = std::filesystem;

// A registry for one test; the global pointer is put back afterwards.
class ScopedRegistry
{
public:
    ScopedRegistry() : previous(FComponentRegistry::getInstance()), registry(new FComponentRegistry) {}
    ~ScopedRegistry()
    {
        delete registry;
        FComponentRegistry::setInstance(previous);
    }
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

    FComponentRegistry* operator->() const { return registry; }
    FComponentRegistry& operator*() const { return *registry; }

private:
    FComponentRegistry* previous;
    FComponentRegistry* registry;
};

// The platform started for one scope, its preferences under the scratch
// folder and its bundle "Contents" folder at contents.
class ScopedPlatform
{
public:
    ScopedPlatform(const nativetest::ScratchFolder& scratch, const fs::path& contents)
        : config("XDG_CONFIG_HOME", scratch.at("config"))
    {
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.string().c_str());
        PlatformFolders::start("OrveluneTests");
    }
    ~ScopedPlatform()
    {
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    nativetest::ScopedEnv config;
};

// One class line of a test module's description.
struct TestClass
{
    std::string cid;  // 32 hex digits
    int32_t cardinality = 1;
    std::string category = "Test Category";
    std::string name;
    std::string vendor;
    std::string version;
};

struct TestModuleSpec
{
    std::string vendor = "Module Vendor";
    std::string url = "http://module.example";
    std::string email = "module@example.org";
    int32_t flags = 0;
    std::vector<TestClass> classes;
};

// Writes the description of the module in the bundle folder.
inline void writeModuleConfig(const fs::path& bundle, const TestModuleSpec& spec)
{
    fs::create_directories(bundle / "Contents" / "Resources");
    std::ofstream config(bundle / "Contents" / "Resources" / "module.cfg", std::ios::trunc);
    config << "vendor|" << spec.vendor << "\nurl|" << spec.url << "\nemail|" << spec.email << "\nflags|" << spec.flags
           << "\n";
    for (const TestClass& c : spec.classes)
        config << "class|" << c.cid << "|" << c.cardinality << "|" << c.category << "|" << c.name << "|" << c.vendor
               << "|" << c.version << "\n";
}

// Builds "<folder>/<name>.bundle" holding the test module and its
// description; returns the bundle folder's native path text.
inline std::string makeTestBundle(const fs::path& folder, const std::string& name, const TestModuleSpec& spec)
{
    const fs::path bundle = folder / (name + ".bundle");
    fs::create_directories(bundle / "Contents" / "Linux");
    fs::copy_file(ORV_TEST_MODULE, bundle / "Contents" / "Linux" / (name + ".so"),
                  fs::copy_options::overwrite_existing);
    writeModuleConfig(bundle, spec);
    return bundle.string();
}

// How often the module in the bundle folder was loaded.
inline int countLoads(const std::string& bundle)
{
    std::ifstream log(fs::path(bundle) / "Contents" / "Resources" / "loads.log");
    int count = 0;
    for (std::string line; std::getline(log, line);)
        ++count;
    return count;
}

// A native package path for a bundle folder.
inline FNPath bundlePath(const std::string& nativeText)
{
    return FNPath::FNPathFromNative(nativeText.c_str(), FPath::kPackage);
}

inline FUID uidFromHex(const char* hex)
{
    FUID uid;
    uid.fromHexString(hex);
    return uid;
}

// The GUI hook: menus and lists are records kept here.
class RecordingGuiHook : public FComponentGuiHook
{
public:
    struct Item
    {
        std::string title;
        int32_t command;
        CmObject* target;
        std::string identifier;
    };
    struct Menu
    {
        std::vector<Item> items;
        bool released = false;
    };
    struct List
    {
        std::vector<std::string> texts;
        bool released = false;
    };

    RecordingGuiHook() { previous = set(this); }
    ~RecordingGuiHook() override
    {
        set(previous);
        for (Menu* menu : menus)
            delete menu;
        for (List* list : lists)
            delete list;
    }

    UMenu* newMenu() override
    {
        menus.push_back(new Menu);
        return reinterpret_cast<UMenu*>(menus.back());
    }
    void addCommandItem(UMenu* menu, const char* title, int32_t command, CmObject* target,
                        const char* identifier) override
    {
        reinterpret_cast<Menu*>(menu)->items.push_back({title, command, target, identifier ? identifier : ""});
    }
    void releaseMenu(UMenu* menu) override { reinterpret_cast<Menu*>(menu)->released = true; }
    UStringListValue* newStringList() override
    {
        lists.push_back(new List);
        return reinterpret_cast<UStringListValue*>(lists.back());
    }
    void appendString(UStringListValue* list, const char* text) override
    {
        reinterpret_cast<List*>(list)->texts.push_back(text);
    }
    void releaseStringList(UStringListValue* list) override { reinterpret_cast<List*>(list)->released = true; }

    static Menu& menuOf(UMenu* menu) { return *reinterpret_cast<Menu*>(menu); }
    static List& listOf(UStringListValue* list) { return *reinterpret_cast<List*>(list); }

    std::vector<Menu*> menus;
    std::vector<List*> lists;

private:
    FComponentGuiHook* previous = nullptr;
};

// The application hook: status texts and the names of registered components.
class RecordingApplicationHook : public FApplicationHook
{
public:
    RecordingApplicationHook() { previous = set(this); }
    ~RecordingApplicationHook() override { set(previous); }

    void showStatusText(const char* text) override { statusTexts.push_back(text); }
    void componentRegistered(FComponentDescription* description) override
    {
        registered.push_back(description->getName());
    }

    std::vector<std::string> statusTexts;
    std::vector<std::string> registered;

private:
    FApplicationHook* previous = nullptr;
};

}  // namespace componenttest

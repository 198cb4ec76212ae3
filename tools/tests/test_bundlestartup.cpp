// The built bundle's process-wide start-up as a host triggers it: opening
// the first instance through the entry raises the open-files limit (never
// lowering it), finds the settings folder in the user's preferences, where
// closing writes the settings file, and the bundle can be closed, unloaded,
// loaded and opened again. Each case runs in a child process of its own,
// which loads the bundle and keeps the limits it ends with.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/componentregistry.h"
#include "platform/modules/platformbundle.h"
#include "testsupport/tempfolder.h"

namespace
{

const std::string kBundleFolder = ORV_PLUGIN_BUNDLE;

// Loads the bundle, opens one instance through its entry and closes it
// again; false when any step fails.
bool openAndCloseInstance(PlatformBundleRef bundle)
{
    if (!platformbundle::loadExecutable(bundle))
        return false;
    auto entry =
        reinterpret_cast<ComponentEntryProc>(platformbundle::getFunctionPointer(bundle, "VstSamplerEditEntry"));
    if (!entry)
        return false;
    ComponentDescription description;
    description.componentType = kAudioUnitType_MusicDevice;
    description.componentSubType = fourCharCode("QtNi");
    description.componentManufacturer = fourCharCode("Mrvd");
    Component component = RegisterComponent(description, "Orvelune", entry);
    ComponentInstance unit = nullptr;
    const bool opened = component && OpenAComponent(component, &unit) == noErr;
    const bool closed = opened && CloseComponent(unit) == noErr;
    if (component)
        UnregisterComponent(component);
    return opened && closed;
}

// Runs body in a child process with its settings in config; its exit
// status (0 for success).
template<typename Body>
int inChild(const std::string& config, Body body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        _exit(body());
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(OrveluneBundleStartUp, OpeningTheFirstInstanceRaisesTheOpenFilesLimitButNeverLowersIt)
{
    struct rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    const rlim_t hard = original.rlim_max;
    const struct
    {
        rlim_t soft;
        rlim_t expected;
    } cases[] = {{4096, std::min<rlim_t>(10240, hard)}, {20000, std::min<rlim_t>(20000, hard)}};
    orvtest::TempFolder scratch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.soft);
        const int status = inChild(scratch.at("config"),
                                   [&]
                                   {
                                       struct rlimit limit = original;
                                       limit.rlim_cur = std::min(c.soft, hard);
                                       if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                                           return 2;
                                       PlatformBundleRef bundle = platformbundle::create(kBundleFolder.c_str());
                                       if (!bundle || !openAndCloseInstance(bundle))
                                           return 3;
                                       getrlimit(RLIMIT_NOFILE, &limit);
                                       return limit.rlim_cur == c.expected ? 0 : 4;
                                   });
        EXPECT_EQ(status, 0);
    }
}

TEST(OrveluneBundleStartUp, TheBundleOpensAgainAfterItWasUnloaded)
{
    orvtest::TempFolder scratch;
    const int status = inChild(scratch.at("config"),
                               []
                               {
                                   PlatformBundleRef bundle = platformbundle::create(kBundleFolder.c_str());
                                   if (!bundle || !openAndCloseInstance(bundle))
                                       return 3;
                                   // The loader's unload hook takes the
                                   // library's services down.
                                   platformbundle::unloadExecutable(bundle);
                                   if (!openAndCloseInstance(bundle))
                                       return 4;
                                   platformbundle::release(bundle);
                                   return 0;
                               });
    EXPECT_EQ(status, 0);
}

TEST(OrveluneBundleStartUp, ClosingWritesTheSettingsFileIntoTheFolderNamedAfterTheApplication)
{
    orvtest::TempFolder scratch;
    const std::string config = scratch.at("config");
    const std::string settings = config + "/Orvelune 2";
    const int status = inChild(config,
                               [&]
                               {
                                   PlatformBundleRef bundle = platformbundle::create(kBundleFolder.c_str());
                                   if (!bundle || !openAndCloseInstance(bundle))
                                       return 3;
                                   // Closing the last instance wrote the settings.
                                   if (!std::filesystem::is_regular_file(settings + "/Defaults.xml"))
                                       return 4;
                                   platformbundle::unloadExecutable(bundle);
                                   platformbundle::release(bundle);
                                   return 0;
                               });
    EXPECT_EQ(status, 0);
}

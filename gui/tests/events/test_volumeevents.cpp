// Volumes that come and go while the toolkit runs: the platform's volume
// watch reads the mount table from the event layer's idle timer and posts
// "vol " events, which reach the native file system's listeners as
// "VolMount" and "VolUnmount" with the volume's root.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/tests/events/volumenews.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformvolumes.h"
#include "platform/files/platformvolumewatch.h"

namespace
{

class VolumeEventsTest : public ToolkitPlatformTest
{
protected:
    void SetUp() override
    {
        ToolkitPlatformTest::SetUp();
        for (const char* volume : {"Disk", "Stick"})
            std::filesystem::create_directories(scratch.at(volume));
        writeTable({"Disk"});
        PlatformVolumes::setMountTableOverride(scratch.at("mounts").c_str());
        PlatformVolumes::setSysRootOverride(scratch.at("sys").c_str());
        application = new UApplication(UController::kPluginMode, nullptr, false);
        ASSERT_TRUE(application->startPlugin());
        // The plug-in's platform start-up installed the event layer's
        // application handlers, which carry the volume events.
        UCarbonEventHandler* handler = UCarbonEventHandler::get();
        ASSERT_TRUE(handler->hasApplicationHandler()) << "the start-up installs the application handlers";
        // An open editor's view keeps the idle timer running.
        handler->retainIdleTimer();
        files = FNFileSystem::getNative();
        ASSERT_NE(files, nullptr);
        files->addListener(&listener);
    }
    void TearDown() override
    {
        if (files)
            files->removeListener(&listener);
        if (application)
            application->release();
        PlatformVolumes::setMountTableOverride(nullptr);
        PlatformVolumes::setSysRootOverride(nullptr);
        ToolkitPlatformTest::TearDown();
    }

    // The mount table with a device line for each named scratch folder.
    void writeTable(const std::vector<std::string>& volumes)
    {
        std::ofstream table(scratch.at("mounts"), std::ios::trunc);
        int32_t number = 1;
        for (const std::string& volume : volumes)
            table << "/dev/sdq" << number++ << " " << scratch.at(volume) << " vfat rw 0 0\n";
    }
    // Time passes with the toolkit idle; the events and the posted news are
    // delivered.
    void idleFor(double seconds)
    {
        PlatformEventLoop::advanceClock(seconds);
        PlatformEventLoop::pump();
        FMessenger::getGlobal()->dispatchPosted();
    }

    UApplication* application = nullptr;
    FNFileSystem* files = nullptr;
    eventtest::VolumeNews listener;
};

TEST_F(VolumeEventsTest, AMountTableChangeBecomesOneVolumeMessage)
{
    ASSERT_TRUE(PlatformVolumeWatch::isWatching());
    struct Step
    {
        const char* change;
        std::vector<std::string> volumes;
        std::vector<std::string> received;
    };
    const Step steps[] = {
        {"a line added", {"Disk", "Stick"}, {"VolMount " + scratch.at("Stick")}},
        {"unchanged", {"Disk", "Stick"}, {}},
        {"a line removed", {"Disk"}, {"VolUnmount " + scratch.at("Stick")}},
        {"unchanged again", {"Disk"}, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.change);
        listener.received.clear();
        writeTable(step.volumes);
        idleFor(0.5);
        EXPECT_TRUE(listener.received.empty()) << "the table is read once a second";
        idleFor(0.6);
        EXPECT_EQ(listener.received, step.received);
    }

    // Shut down, the watch stops.
    application->release();
    application = nullptr;
    EXPECT_FALSE(PlatformVolumeWatch::isWatching());
}

}  // namespace

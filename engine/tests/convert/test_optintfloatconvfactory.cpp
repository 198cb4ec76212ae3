// The converter module factory: a module is bound only when its check entry
// answers the interface version, its converter replaces the fallback only
// when it makes one, modules are found only in the folder given (never in
// the current folder), and the shared converter falls back to the built-in
// one with a log line and no alert.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/convert/intfloatconvertergeneric.h"
#include "engine/convert/optintfloatconvfactory.h"
#include "engine/convert/sharedconverter.h"
#include "io/alerts/falerthook.h"
#include "testsupport/tempfolder.h"
#include "testsupport/scopedcurrentfolder.h"

namespace
{

namespace fs = std::filesystem;

std::string moduleFolder(const char* variant)
{
    return std::string(ORV_CONVERTER_MODULES) + "/" + variant;
}

TEST(OptIntFloatConvFactory, BindsAModuleOnlyWhenItsCheckAnswersTheVersion)
{
    struct Case
    {
        const char* variant;
        bool loaded;
        int32_t createdId;  // -1: the fallback itself
    };
    const Case cases[] = {
        {"wrongversion", false, -1},
        {"noconverter", true, -1},
        {"converter", true, 77},
    };
    for (const Case& c : cases)
    {
        const std::string folder = moduleFolder(c.variant);
        ASSERT_TRUE(fs::exists(folder + "/tarnwick.so")) << folder;
        OptIntFloatConvFactory factory(folder.c_str());
        EXPECT_EQ(factory.isLoaded(), c.loaded) << c.variant;
        IntFloatConverterGeneric fallback;
        BaseModule* made = factory.create(&fallback, 0);
        if (c.createdId < 0)
        {
            EXPECT_EQ(made, &fallback) << c.variant;
        }
        else
        {
            ASSERT_NE(made, &fallback) << c.variant;
            EXPECT_EQ(made->getModuleId(), c.createdId);
            made->release();
        }
        EXPECT_EQ(factory.describe(0, nullptr, 0), nullptr);

        factory.unload();
        EXPECT_FALSE(factory.isLoaded());
        EXPECT_EQ(factory.create(&fallback, 0), &fallback);
    }
}

TEST(OptIntFloatConvFactory, LoadsTheBundleFormFromTheFolder)
{
    orvtest::TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    fs::create_directories(folder.path() / "tarnwick.bundle/Contents/Linux");
    fs::copy_file(moduleFolder("converter") + "/tarnwick.so",
                  folder.path() / "tarnwick.bundle/Contents/Linux/tarnwick.so");

    OptIntFloatConvFactory factory(nullptr);
    factory.load(folder.path().c_str());
    ASSERT_TRUE(factory.isLoaded());
    IntFloatConverterGeneric fallback;
    BaseModule* made = factory.create(&fallback, 0);
    ASSERT_NE(made, &fallback);
    EXPECT_EQ(made->getModuleId(), 77);
    made->release();
}

TEST(OptIntFloatConvFactory, NeverLoadsAModuleFromTheCurrentFolder)
{
    orvtest::TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    fs::copy_file(moduleFolder("converter") + "/tarnwick.so", folder.path() / "tarnwick.so");
    fs::create_directories(folder.path() / "tarnwick.bundle/Contents/Linux");
    fs::copy_file(moduleFolder("converter") + "/tarnwick.so",
                  folder.path() / "tarnwick.bundle/Contents/Linux/tarnwick.so");
    orvtest::ScopedCurrentFolder inside(folder.path());

    for (const char* relative : {static_cast<const char*>(nullptr), "", ".", "./"})
    {
        OptIntFloatConvFactory factory(relative);
        EXPECT_FALSE(factory.isLoaded()) << (relative ? relative : "(none)");
        factory.load(relative);
        EXPECT_FALSE(factory.isLoaded()) << (relative ? relative : "(none)");
    }
    EXPECT_FALSE(OptIntFloatConvFactory::global().isLoaded());

    // Binding looks beside the image that holds the code (the test program,
    // which has no module beside it), not here.
    IntFloatConverter* shared = SharedConverter::acquire();
    EXPECT_EQ(shared->getModuleId(), 0);
    SharedConverter::release();
}

class CountingAlerts : public FAlertHook
{
public:
    int32_t showCautionAlert(const char*, const char*, const char*, const char*, bool*) override
    {
        shown++;
        return 0;
    }
    void showNoteAlert(const char*, const char*, const char*, const char*) override { shown++; }

    int shown = 0;
};

TEST(SharedConverter, WithoutAModuleSaysNothingAndUsesTheBuiltInConverter)
{
    CountingAlerts alerts;
    FAlertHook* previous = FAlertHook::setHook(&alerts);

    testing::internal::CaptureStderr();
    IntFloatConverter* first = SharedConverter::acquire();
    IntFloatConverter* second = SharedConverter::acquire();
    const std::string logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getModuleId(), 0);
    EXPECT_EQ(SharedConverter::getUseCount(), 2);
    // No module is delivered for this platform: its absence is no news.
    EXPECT_EQ(logged, "");
    EXPECT_EQ(alerts.shown, 0);

    SharedConverter::release();
    EXPECT_EQ(SharedConverter::get(), first);
    SharedConverter::release();
    EXPECT_EQ(SharedConverter::get(), nullptr);
    // A release too many changes nothing.
    SharedConverter::release();
    EXPECT_EQ(SharedConverter::getUseCount(), 0);

    FAlertHook::setHook(previous);
}

// Binding looks for the module beside the image that holds the code, which
// is the test program: the program runs again as a link (or copy) of
// itself in a folder that holds a module, where this test, told so by the
// environment, binds the converter and reports what it got.
TEST(SharedConverter, AModuleBesideTheProgramIsUsedOrLoggedAsUnusable)
{
    constexpr const char* kChildVariable = "ORV_CONVERTER_CHECK_CHILD";
    if (std::getenv(kChildVariable))
    {
        IntFloatConverter* shared = SharedConverter::acquire();
        std::printf("module id %d\n", shared->getModuleId());
        SharedConverter::release();
        return;
    }
    struct Case
    {
        const char* variant;
        bool logged;
        int32_t moduleId;
    };
    const Case cases[] = {
        {"wrongversion", true, 0},  // there, but its check answers another version
        {"noconverter", false, 0},  // usable, and leaves the work to the built-in one
        {"converter", false, 77},
    };
    const fs::path program = fs::canonical("/proc/self/exe");
    // Beside the program, so that a hard link can stand for it.
    const fs::path folder = program.parent_path() / ("converter_check_" + std::to_string(::getpid()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path copy = folder / program.filename();
        std::error_code linked;
        fs::create_hard_link(program, copy, linked);
        if (linked)
            fs::copy_file(program, copy);
        fs::copy_file(moduleFolder(c.variant) + "/tarnwick.so", folder / "tarnwick.so");

        ::setenv(kChildVariable, "1", 1);
        const std::string command = copy.string() +
                                    " --gtest_filter=SharedConverter.AModuleBesideTheProgramIsUsedOrLoggedAsUnusable"
                                    " 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ::unsetenv(kChildVariable);
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << output;

        EXPECT_NE(output.find("module id " + std::to_string(c.moduleId) + "\n"), std::string::npos) << output;
        EXPECT_EQ(output.find(SharedConverter::kUnusableModuleMessage) != std::string::npos, c.logged) << output;
    }
    fs::remove_all(folder);
}

}  // namespace

// The assembled bundle and the built program.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "installer/platform/bundleinfo.h"
#include "installer/platform/localizedstrings.h"
#include "installer/tests/testfolder.h"
#include "platform/preferences/plistvalue.h"

using namespace installer_test;

namespace
{

const fs::path kBundle = CONTENTCOPIER_BUNDLE;

}  // namespace

TEST(Bundle, HoldsTheProgramItsInformationAndItsStrings)
{
    const fs::path executable = kBundle / "Contents" / "Linux" / "contentcopier";
    EXPECT_EQ(::access(executable.c_str(), X_OK), 0) << executable;

    const installer::BundleInfo bundle(kBundle.string());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleExecutable"), "contentcopier");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleDevelopmentRegion"), "en");
    // Every copied file is recorded in the domain the plug-in's archive cache
    // reads; no folder record, which the cache would take for an archive.
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("DefaultsRoot"), "com.morvalden.orvelune_content");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("DefaultsKey"), "ContentFiles");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("DefaultsKey2"), std::nullopt);

    orv::PlistValue strings;
    std::string error;
    ASSERT_EQ(orv::PlistValue::parseXml(
                  readBytes(kBundle / "Contents" / "Resources" / "en.lproj" / "Localizable.strings"), strings, &error),
              0)
        << error;
    for (const char* key : {"Window Title", "Choose a directory where to install the content"})
    {
        const orv::PlistValue* text = strings.find(key);
        ASSERT_NE(text, nullptr) << key;
        EXPECT_EQ(text->kind, orv::PlistValue::Kind::String) << key;
        EXPECT_FALSE(text->text.empty()) << key;
    }
}

// Run from the build tree, the program finds no content folder or, with no
// terminal to ask, no destination: either way it ends at once, says why,
// fails, and writes nothing.
TEST(Bundle, TheProgramEndsWithoutContentOrAnAnswerAndWritesNothing)
{
    TempFolder temp;
    const fs::path config = temp.path() / "config";
    const fs::path errors = temp.path() / "stderr";
    const std::string executable = (kBundle / "Contents" / "Linux" / "contentcopier").string();

    posix_spawn_file_actions_t actions;
    ASSERT_EQ(posix_spawn_file_actions_init(&actions), 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + config.string(), "HOME=" + temp.path().string(),
                                            "LANG=C"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "PATH"})
    {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = executable;
    char* argv[] = {program.data(), nullptr};

    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, executable.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = readBytes(errors);
    EXPECT_EQ(said.rfind("contentcopier: ", 0), 0u) << said;
    EXPECT_FALSE(fs::exists(config));
}

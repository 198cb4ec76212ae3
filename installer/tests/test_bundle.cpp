// The assembled bundle and the built program.

#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "installer/platform/bundleinfo.h"
#include "installer/platform/localizedstrings.h"
#include "testsupport/runprogram.h"
#include "installer/tests/testfolder.h"
#include "platform/preferences/plistvalue.h"

using namespace installer_test;
using orvtest::startProgram;
using orvtest::waitForProgram;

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

    const pid_t child =
        startProgram({executable}, {{"XDG_CONFIG_HOME=" + config.string(), "HOME=" + temp.path().string(), "LANG=C"},
                                    {},
                                    -1,
                                    "/dev/null",
                                    errors});
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitForProgram(child), 1);
    const std::string said = readBytes(errors);
    EXPECT_EQ(said.rfind("contentcopier: ", 0), 0u) << said;
    EXPECT_FALSE(fs::exists(config));
}

// File names made valid, and the plug-in's resource and application-support
// folders.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/object/cmref.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/paths/validfilename.h"
#include "plugin/paths/vstpathfolders.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

// Each bad byte becomes one underscore, so the length never changes. Leading spaces are replaced
// but inner ones stay: "  a:b" turns into "__a_b", while "a b" is left as it is and gives false.
TEST(PathNames, MakeValidFileNameReplacesWhatFileNamesCannotHold)
{
    struct Case
    {
        const char* name;
        const char* expected;
        bool changed;
    } cases[] = {
        {"  a:b", "__a_b", true},        {"a b", "a b", false},
        {"caf\xE9", "caf_", true},       {"q?\"<>|*'/\\", "q_________", true},
        {"tab\there", "tab_here", true}, {"", "", false},
    };
    for (const Case& c : cases)
    {
        char name[32];
        // The name is edited in place, so the literal is first copied into a writable buffer.
        std::strcpy(name, c.name);
        EXPECT_EQ(makeValidFileName(name), c.changed) << c.name;
        EXPECT_STREQ(name, c.expected);
    }
    EXPECT_FALSE(makeValidFileName(nullptr));
}

class FolderPlugIn : public CPlugIn
{
public:
    FolderPlugIn() : CPlugIn(nullptr, 1, 0) {}
    const char* getDirectory() override { return directory; }
    // The buffer comes without a length; this name needs 9 bytes with its terminator.
    bool getProductName(char* text) override
    {
        std::strcpy(text, "Orvelune");
        return true;
    }

    const char* directory = nullptr;
};

TEST(PathNames, ResourceFolderFollowsTheBundleDirectory)
{
    FolderPlugIn plugIn;
    // Without a bundle directory there is no path at all.
    EXPECT_EQ(forPluginResources(&plugIn), nullptr);
    plugIn.directory = "/Library/Orvelune.component/Contents/";
    CmRef<VstPath> resources = CmRef<VstPath>::adopt(forPluginResources(&plugIn));
    ASSERT_TRUE(resources);
    // The directory's closing slash is not doubled and none is added at the end, unlike the
    // application-support path, which ends in one.
    EXPECT_STREQ(resources->getString(), "/Library/Orvelune.component/Contents/Resources");
}

TEST(PathNames, ApplicationSupportFolderIsMadeInsideAnExistingDataHome)
{
    orvtest::TempFolder folder;
    FolderPlugIn plugIn;
    struct stat status;
    {
        // A missing data home is neither used nor made.
        orvtest::ScopedEnv dataHome("XDG_DATA_HOME", folder.at("missing").c_str());
        EXPECT_EQ(forApplicationSupport(&plugIn, nullptr), nullptr);
        EXPECT_NE(::stat(folder.at("missing").c_str(), &status), 0);
    }
    orvtest::ScopedEnv dataHome("XDG_DATA_HOME", folder.path().c_str());
    // A null name means the plug-in's product name, and the folder is created by the call.
    CmRef<VstPath> product = CmRef<VstPath>::adopt(forApplicationSupport(&plugIn, nullptr));
    ASSERT_TRUE(product);
    EXPECT_EQ(std::string(product->getString()), folder.at("Orvelune") + "/");
    EXPECT_EQ(::stat(folder.at("Orvelune").c_str(), &status), 0);

    // Names are cut to 63 characters, so the 80 here lose 17.
    const std::string longName(80, 'n');
    CmRef<VstPath> named = CmRef<VstPath>::adopt(forApplicationSupport(&plugIn, longName.c_str()));
    ASSERT_TRUE(named);
    EXPECT_EQ(std::string(named->getString()), folder.at(std::string(63, 'n')) + "/");
    // An empty name is not treated like null: it gives no path instead of falling back to the
    // product name.
    EXPECT_EQ(forApplicationSupport(&plugIn, ""), nullptr);
    EXPECT_EQ(forApplicationSupport(nullptr, nullptr), nullptr);
}

}  // namespace

// The bundle and image stand-in: one shared bundle object per folder with a
// retain count, loading and unloading the shared object inside, exported
// functions by name, images by path, and the Application Support folders.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/modules/platformbundle.h"

namespace
{

namespace fs = std::filesystem;

// Gives each test a scratch folder of its own with a minimal bundle in it, the shared object at
// Contents/Linux/Sample.so. There is no Info.plist, so the executable's name comes from the
// folder's name unless a test adds one.
class PlatformBundleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orv_bundle_XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, so the string must be writable and
        // holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        bundle = root / "Sample.bundle";
        fs::create_directories(bundle / "Contents" / "Linux");
        // ORV_TEST_MODULE must be the path of a shared object that exports bundleEntry, bundleExit
        // and GetPluginFactory, since the tests look these up.
        fs::copy_file(ORV_TEST_MODULE, bundle / "Contents" / "Linux" / "Sample.so");
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so a failed clean-up cannot end the test
        // program.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path bundle;
};

TEST_F(PlatformBundleTest, OneBundlePerFolderLoadedByRetainCount)
{
    PlatformBundleRef first = platformbundle::create(bundle.c_str());
    ASSERT_NE(first, nullptr);
    // A trailing slash names the same folder, so this returns the existing object and raises its
    // count to 2. Each create needs its own release.
    PlatformBundleRef second = platformbundle::create((bundle.string() + "/").c_str());
    EXPECT_EQ(second, first);
    EXPECT_EQ(platformbundle::getRetainCount(first), 2);
    EXPECT_EQ(platformbundle::getExecutablePath(first), (bundle / "Contents" / "Linux" / "Sample.so").string());

    EXPECT_EQ(platformbundle::getFunctionPointer(first, "bundleEntry"), nullptr);  // not loaded
    ASSERT_TRUE(platformbundle::loadExecutable(first));
    // Loading was asked for through the first reference and shows through the second, as both are
    // one object.
    EXPECT_TRUE(platformbundle::isExecutableLoaded(second));
    EXPECT_NE(platformbundle::getFunctionPointer(first, "bundleEntry"), nullptr);
    EXPECT_NE(platformbundle::getFunctionPointer(first, "GetPluginFactory"), nullptr);
    EXPECT_EQ(platformbundle::getFunctionPointer(first, "noSuchEntry"), nullptr);
    // The resource map stands for the bundle's Resources folder until closed.
    const int16_t map = platformbundle::openResourceMap(first);
    EXPECT_GT(map, 0);
    const int16_t other = platformbundle::openResourceMap(second);
    // Every opening gets its own map number, even for the same bundle, so closing one leaves the
    // other usable.
    EXPECT_NE(other, map);
    platformbundle::closeResourceMap(second, other);
    EXPECT_EQ(platformbundle::getResourceMapFolder(map), (bundle / "Contents" / "Resources").string());
    platformbundle::closeResourceMap(first, map);
    EXPECT_EQ(platformbundle::getResourceMapFolder(map), "");
    // Real maps are numbered above 0, which leaves 0 free to mean failure.
    EXPECT_EQ(platformbundle::openResourceMap(nullptr), 0);

    // This gives back the second create. The object and its loaded code stay, because one
    // reference is left.
    platformbundle::release(second);
    EXPECT_EQ(platformbundle::getRetainCount(first), 1);
    EXPECT_TRUE(platformbundle::isExecutableLoaded(first));
    platformbundle::unloadExecutable(first);
    EXPECT_FALSE(platformbundle::isExecutableLoaded(first));
    // Function pointers fetched earlier must not be used from here on, as the code behind them may
    // be gone.
    EXPECT_EQ(platformbundle::getFunctionPointer(first, "bundleEntry"), nullptr);
    platformbundle::release(first);

    // After the last release a new object is made.
    PlatformBundleRef again = platformbundle::create(bundle.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(platformbundle::getRetainCount(again), 1);
    platformbundle::release(again);
}

// The shared object is the one Info.plist names, whatever the folder is
// called; without a usable name there, the folder's name is used.
TEST_F(PlatformBundleTest, TheExecutableIsNamedByInfoPlist)
{
    // Now the folder's name and the shared object's name differ, so the path shows which of the
    // two was used.
    const fs::path renamed = root / "Renamed.bundle";
    fs::rename(bundle, renamed);
    auto writeInfo = [&](const std::string& body)
    {
        std::ofstream(renamed / "Contents" / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
            << body << "\n</plist>\n";
    };
    struct Case
    {
        const char* name;
        std::string body;  // of the plist element; empty: no Info.plist
        const char* executable;
    } cases[] = {
        {"named", "<dict><key>CFBundleExecutable</key><string>Sample</string></dict>", "Sample.so"},
        {"no Info.plist", "", "Renamed.so"},
        {"no key", "<dict><key>CFBundleName</key><string>Sample</string></dict>", "Renamed.so"},
        {"a path", "<dict><key>CFBundleExecutable</key><string>../Sample</string></dict>", "Renamed.so"},
        {"not a string", "<dict><key>CFBundleExecutable</key><integer>3</integer></dict>", "Renamed.so"},
        {"malformed", "<dict><key>CFBundleExecutable</key><string>Sample", "Renamed.so"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the previous case would otherwise still be there for the case that needs
        // none.
        fs::remove(renamed / "Contents" / "Info.plist");
        if (!c.body.empty())
            writeInfo(c.body);
        PlatformBundleRef found = platformbundle::create(renamed.c_str());
        ASSERT_NE(found, nullptr);
        // The path is worked out from the name alone: Renamed.so is reported although no such file
        // exists. A name holding a path, such as "../Sample", is not usable and falls back to the
        // folder's name.
        EXPECT_EQ(platformbundle::getExecutablePath(found), (renamed / "Contents" / "Linux" / c.executable).string());
        EXPECT_EQ(platformbundle::loadExecutable(found), std::string(c.executable) == "Sample.so");
        // The last reference must go before the next case. While the object lives, create returns
        // it again for this folder, and the new Info.plist might not be read.
        platformbundle::release(found);
    }
}

TEST_F(PlatformBundleTest, FoldersWithoutCodeAndMissingFolders)
{
    EXPECT_EQ(platformbundle::create((root / "Missing.bundle").c_str()), nullptr);
    EXPECT_EQ(platformbundle::create(""), nullptr);
    EXPECT_EQ(platformbundle::create(nullptr), nullptr);
    // An existing folder is enough to make a bundle; the lack of a shared object shows up when
    // loading.
    fs::create_directories(root / "Empty.bundle");
    PlatformBundleRef empty = platformbundle::create((root / "Empty.bundle").c_str());
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(platformbundle::loadExecutable(empty));
    platformbundle::release(empty);
}

TEST_F(PlatformBundleTest, ImagesByPathAndTheImageOfAnAddress)
{
    const std::string library = (bundle / "Contents" / "Linux" / "Sample.so").string();
    // An image is opened straight from its file, without a bundle object.
    void* image = platformbundle::addImage(library.c_str());
    ASSERT_NE(image, nullptr);
    void* symbol = platformbundle::lookupImageSymbol(image, "bundleExit");
    ASSERT_NE(symbol, nullptr);
    // The answer is compared in canonical form, since the temporary folder may be reached through
    // symbolic links.
    EXPECT_EQ(platformbundle::getImagePathOf(symbol), fs::canonical(library).string());
    // Names are looked up exactly as given. The leading underscore that Mach-O symbol tables carry
    // is not stripped.
    EXPECT_EQ(platformbundle::lookupImageSymbol(image, "_bundleExit"), nullptr);
    EXPECT_EQ(platformbundle::addImage((root / "none.so").c_str()), nullptr);
    // This code lies in the test program.
    EXPECT_EQ(platformbundle::getImagePathOf(reinterpret_cast<const void*>(&platformbundle::create)),
              fs::canonical("/proc/self/exe").string());
}

TEST(PlatformBundleResources, ResourceFilesAndTheMainBundle)
{
    // A resource file is folder/type/id. The type must have four characters, which rules out
    // "TXT", and "../x" has four but is refused for its path characters. An id of 0 is valid and a
    // negative one is not. Refused input gives an empty path, and a trailing slash on the folder
    // is not doubled.
    const struct
    {
        const char* folder;
        const char* type;
        int32_t id;
        const char* file;
    } cases[] = {
        {"/b/Contents/Resources", "TEXT", 128, "/b/Contents/Resources/TEXT/128"},
        {"/b/Contents/Resources/", "DATA", 0, "/b/Contents/Resources/DATA/0"},
        {"/b/Contents/Resources", "TEXT", -1, ""},
        {"", "TEXT", 1, ""},
        {"/b/Contents/Resources", "TXT", 1, ""},
        {"/b/Contents/Resources", "../x", 1, ""},
        {"/b/Contents/Resources", nullptr, 1, ""},
    };
    // Nothing here creates these folders: the path is put together without asking whether the file
    // exists.
    for (const auto& c : cases)
        EXPECT_EQ(platformbundle::getResourceFile(c.folder, c.type, c.id), c.file) << c.folder << " " << c.id;

    // The test program lies in a plain folder: that folder is its bundle.
    EXPECT_EQ(platformbundle::getMainBundlePath(), fs::canonical("/proc/self/exe").parent_path().string());
}

TEST(PlatformSupportFolders, LocalAndUserDomains)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable. Afterwards the pointer serves just to tell set from unset.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/data/home/", 1);
    EXPECT_EQ(platformbundle::getApplicationSupportFolder(platformbundle::kUserDomain), "/data/home");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    const std::string fallback = platformbundle::getApplicationSupportFolder(platformbundle::kUserDomain);
    // A relative value is ignored in favour of the default under the home folder. Only the ending
    // is compared, as the home folder depends on who runs the test.
    EXPECT_TRUE(fallback.ends_with("/.local/share")) << fallback;
    EXPECT_EQ(platformbundle::getApplicationSupportFolder(platformbundle::kLocalDomain), "/usr/local/share");
    // A number that is neither domain gives an empty path.
    EXPECT_EQ(platformbundle::getApplicationSupportFolder(3), "");
    // An unset variable must be unset again: putting back an empty string would leave it defined
    // for later tests.
    if (saved)
        ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/resources/uresource.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"
#include "testsupport/tempfolder.h"

namespace
{

void writeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string readAll(FStream* stream)
{
    std::string content;
    char buffer[64];
    for (int64_t n; (n = stream->read(buffer, sizeof buffer)) > 0;)
        content.append(buffer, size_t(n));
    return content;
}

// The program's own bundle moved to a scratch bundle for the test's length.
class ResourceBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        contents = folder.at("Test.component/Contents");
        writeFile(contents + "/Resources/folder/file", "resource bytes");
        writeFile(contents + "/Resources/top.txt", "top");
        writeFile(contents + "/secret", "outside");
        writeFile(folder.at("secret"), "outside");
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
    }
    void TearDown() override { PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr); }

    orvtest::TempFolder folder;
    std::string contents;
};

}  // namespace

TEST_F(ResourceBundle, NamedResourcesAreFilesBelowTheBundlesResources)
{
    UResource resource(UResource::kText, "folder/file", nullptr);
    CmRef<FNPath> path = CmRef<FNPath>::adopt(resource.getPath());
    ASSERT_TRUE(path);
    char native[FNPath::kNativeSize];
    path->toNative(native);
    EXPECT_EQ(std::filesystem::path(native), std::filesystem::path(contents + "/Resources/folder/file"));

    FStream* stream = resource.openStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), "resource bytes");
    FFileSystem::instance->closeStream(stream);

    UResource top = UResource::UResourceNamed(UResource::kData, "top.txt", nullptr);
    EXPECT_EQ(top.getSize(), 3);
    EXPECT_EQ(top.getId(), UResource::kNamed);
}

TEST_F(ResourceBundle, TheSizeIsCachedOnceKnown)
{
    UResource resource(UResource::kData, "folder/file", nullptr);
    EXPECT_EQ(resource.getSize(), 14);
    std::filesystem::remove(contents + "/Resources/folder/file");
    EXPECT_EQ(resource.getSize(), 14);
    EXPECT_EQ(resource.openStream(), nullptr);  // the stream needs the file
}

TEST_F(ResourceBundle, MissingRefusedAndNumberedResourcesGiveNothing)
{
    const char* names[] = {"../secret", "folder/../../secret", "../../../secret", "..", "folder/", "",
                           "absent",    "folder/absent"};
    for (const char* name : names)
    {
        UResource resource(UResource::kData, name, nullptr);
        EXPECT_EQ(resource.getPath(), nullptr) << name;
        EXPECT_EQ(resource.openStream(), nullptr) << name;
        EXPECT_EQ(resource.getSize(), 0) << name;
    }

    for (int16_t kind : {UResource::kPicture, UResource::kText})
    {
        UResource numbered(kind, 128, 0);
        EXPECT_EQ(numbered.load(), nullptr);
        EXPECT_EQ(numbered.getPath(), nullptr);
        EXPECT_EQ(numbered.openStream(), nullptr);
        EXPECT_EQ(numbered.getSize(), 0);
    }
    EXPECT_EQ(UResource(UResource::kData, "folder/file", nullptr).load(), nullptr);
}

TEST_F(ResourceBundle, OtherBundlesAndAnUnknownOwnBundle)
{
    writeFile(folder.at("Other.bundle/Contents/Resources/x/y.bin"), "other");
    PlatformBundleRef other = platformbundle::create(folder.at("Other.bundle").c_str());
    ASSERT_NE(other, nullptr);
    UResource resource(UResource::kData, "x/y.bin", other);
    EXPECT_EQ(resource.getSize(), 5);
    EXPECT_EQ(UResource(UResource::kData, "folder/file", other).getPath(), nullptr);

    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, "");
    EXPECT_EQ(UResource(UResource::kData, "folder/file", nullptr).openStream(), nullptr);
    EXPECT_EQ(UResource(UResource::kData, "folder/file", nullptr).getSize(), 0);
    EXPECT_EQ(UResource(UResource::kData, "x/y.bin", other).getSize(), 5);
    platformbundle::release(other);
}

// Bundle resources: named files below a bundle's Resources folder, and
// numbered resources of the plug-in's bundle as the program's start-up finds
// them (the controller opens the bundle's resource map): texts, data and
// pictures load, tell their size and open as streams.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "gui/application/uapplication.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/resources/uresource.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformfolders.h"
#include "platform/modules/pluginbundle.h"
#include "testsupport/tempfolder.h"

namespace
{

// Builds small bundles in a scratch folder and checks what resources find in them. One fixture
// points the program's contents folder at the scratch bundle, for resources named by path; the
// other records a plug-in bundle and starts the application on it, for resources asked for by
// kind, number and file. Both settings are process-wide, so each TearDown takes its own back. The
// cases compare paths, sizes, loaded blocks and streams with the bytes written here, and expect
// null or 0 where nothing can be found.
void writeFile(const std::string& path, const std::string& content)
{
    // An output stream does not create folders; without this the open would fail and nothing would
    // be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << content;
}

// Gathers the stream in pieces of at most 64 bytes until a read gives 0 or less. The stream stays
// open; closing it is the caller's part.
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
        // These two files lie outside Resources, one level up and three levels up, where the
        // climbing names of the refusal case would land. They exist so that a refusal cannot be
        // mistaken for a missing file.
        writeFile(contents + "/secret", "outside");
        writeFile(folder.at("secret"), "outside");
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
    }
    void TearDown() override { PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr); }

    orvtest::TempFolder folder;
    std::string contents;
};

// A plug-in bundle with a text 128 and data 129 (bytes with a zero among
// them) and 130 (a 3 x 2 picture), recorded as the library's start-up
// records it, and the toolkit started on it.
class NumberedResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const std::string resources = folder.at("Fixture.component/Contents/Resources");
        // The folder is the resource's kind and the file name its number.
        writeFile(resources + "/TEXT/128", "Version 2.0");
        // The length is given because a plain literal would end at its zero byte and leave only
        // two of the five bytes.
        writeFile(resources + "/DATA/129", std::string("ab\0cd", 5));
        // Copying does not create folders, so this relies on the DATA folder made by the write
        // above.
        std::filesystem::copy_file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgba3x2.png",
                                   resources + "/DATA/130");
        PlatformBundleRef bundle = platformbundle::create(folder.at("Fixture.component").c_str());
        ASSERT_NE(bundle, nullptr);
        // Must come before the application is made, since its start-up opens the resource map of
        // the recorded bundle.
        platformbundle::setPluginBundle(bundle);
        platformbundle::release(bundle);
        PlatformEventLoop::reset();
        application = new UApplication(UController::kPluginMode, nullptr, false);
    }
    void TearDown() override
    {
        // The application goes first, while the bundle it was started on is still recorded.
        application->release();
        platformbundle::setPluginBundle(nullptr);
        PlatformEventLoop::reset();
    }

    orvtest::TempFolder folder;
    UApplication* application = nullptr;
};

}  // namespace

TEST_F(ResourceBundle, NamedResourcesAreFilesBelowTheBundlesResources)
{
    UResource resource(UResource::kText, "folder/file", nullptr);
    // The path comes with a reference that belongs to the caller, so it is adopted rather than
    // counted again.
    CmRef<FNPath> path = CmRef<FNPath>::adopt(resource.getPath());
    ASSERT_TRUE(path);
    char native[FNPath::kNativeSize];
    path->toNative(native);
    // Compared as paths, not as text, so that a doubled separator would not matter.
    EXPECT_EQ(std::filesystem::path(native), std::filesystem::path(contents + "/Resources/folder/file"));

    FStream* stream = resource.openStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), "resource bytes");
    // Streams from openStream go back through the file system object, not through delete.
    FFileSystem::instance->closeStream(stream);

    // The same file rules hold for another kind and for the named constructor function. The number
    // reads as kNamed, which marks a resource that has none.
    UResource top = UResource::UResourceNamed(UResource::kData, "top.txt", nullptr);
    EXPECT_EQ(top.getSize(), 3);
    EXPECT_EQ(top.getId(), UResource::kNamed);
}

TEST_F(ResourceBundle, TheSizeIsCachedOnceKnown)
{
    UResource resource(UResource::kData, "folder/file", nullptr);
    // This first call, made while the file exists, is what fills the cache: 14 is the length of
    // "resource bytes".
    EXPECT_EQ(resource.getSize(), 14);
    std::filesystem::remove(contents + "/Resources/folder/file");
    EXPECT_EQ(resource.getSize(), 14);
    EXPECT_EQ(resource.openStream(), nullptr);  // the stream needs the file
}

TEST_F(ResourceBundle, MissingAndRefusedResourcesGiveNothing)
{
    // The first three names would reach the files written outside Resources, and the fourth is the
    // folder above it. "folder/" names a folder instead of a file, and the last two do not exist.
    const char* names[] = {"../secret", "folder/../../secret", "../../../secret", "..", "folder/", "",
                           "absent",    "folder/absent"};
    for (const char* name : names)
    {
        UResource resource(UResource::kData, name, nullptr);
        EXPECT_EQ(resource.getPath(), nullptr) << name;
        EXPECT_EQ(resource.openStream(), nullptr) << name;
        EXPECT_EQ(resource.getSize(), 0) << name;
    }

    // Numbered resources the bundle does not hold, and a named resource,
    // load nothing.
    for (int16_t kind : {UResource::kPicture, UResource::kText})
    {
        UResource numbered(kind, 128, 0);
        EXPECT_EQ(numbered.load(), nullptr);
        EXPECT_EQ(numbered.getPath(), nullptr);
        EXPECT_EQ(numbered.openStream(), nullptr);
        EXPECT_EQ(numbered.getSize(), 0);
    }
    // The file exists, but load serves numbered resources only; a named one is read through
    // openStream.
    EXPECT_EQ(UResource(UResource::kData, "folder/file", nullptr).load(), nullptr);
}

TEST_F(ResourceBundle, OtherBundlesAndAnUnknownOwnBundle)
{
    writeFile(folder.at("Other.bundle/Contents/Resources/x/y.bin"), "other");
    PlatformBundleRef other = platformbundle::create(folder.at("Other.bundle").c_str());
    ASSERT_NE(other, nullptr);
    UResource resource(UResource::kData, "x/y.bin", other);
    EXPECT_EQ(resource.getSize(), 5);
    // The file exists in the program's own bundle, so null shows that a given bundle is searched
    // alone, with no fallback.
    EXPECT_EQ(UResource(UResource::kData, "folder/file", other).getPath(), nullptr);

    // The override touches only lookups with a null bundle: those now give nothing, while the
    // resource in the other bundle keeps its size of 5.
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, "");
    EXPECT_EQ(UResource(UResource::kData, "folder/file", nullptr).openStream(), nullptr);
    EXPECT_EQ(UResource(UResource::kData, "folder/file", nullptr).getSize(), 0);
    EXPECT_EQ(UResource(UResource::kData, "x/y.bin", other).getSize(), 5);
    // Released last, because the lookups above still use the bundle.
    platformbundle::release(other);
}

TEST_F(NumberedResources, TextAndDataLoadTellTheirSizeAndOpenAsStreams)
{
    const int16_t map = UController::get()->getResourceMap();
    // File 0 stands for the program's bundle, so the map needs a number of its own for the loop to
    // test two different ways in.
    ASSERT_GT(map, 0);
    // The program bundle's resources (file 0) are those of the map the
    // start-up opened.
    for (int16_t file : {int16_t(0), map})
    {
        SCOPED_TRACE(file);
        UResource text(UResource::kText, 128, file);
        void* loaded = text.load();
        ASSERT_NE(loaded, nullptr);
        // Comparing as a C string relies on load ending the text with a zero. The file holds none,
        // and the size of 11 does not count it.
        EXPECT_STREQ(static_cast<const char*>(loaded), "Version 2.0");
        // A loaded block belongs to the caller until it is handed back to the resource.
        text.release(loaded);
        EXPECT_EQ(text.getSize(), 11);

        UResource data(UResource::kData, 129, file);
        EXPECT_EQ(data.getSize(), 5);
        loaded = data.load();
        ASSERT_NE(loaded, nullptr);
        // Compared by length, since a string comparison would stop at the zero after "ab" and miss
        // the last two bytes.
        EXPECT_EQ(std::memcmp(loaded, "ab\0cd", 5), 0);
        data.release(loaded);
        FStream* stream = data.openStream();
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(readAll(stream), std::string("ab\0cd", 5));
        FFileSystem::instance->closeStream(stream);
    }

    // A number, kind or file that names nothing gives nothing.
    const struct
    {
        int16_t kind;
        int32_t id;
        int16_t file;
    } missing[] = {{UResource::kText, 129, 0}, {UResource::kData, 1, 0}, {7, 128, 0}, {UResource::kText, 128, 999}};
    // Each row misses in its own way: 129 exists only as data, data 1 does not exist, no resource
    // has kind 7 although a text 128 exists, and no open file has the number 999.
    for (const auto& m : missing)
    {
        UResource resource(m.kind, m.id, m.file);
        EXPECT_EQ(resource.load(), nullptr) << m.kind << " " << m.id;
        EXPECT_EQ(resource.openStream(), nullptr) << m.kind << " " << m.id;
        EXPECT_EQ(resource.getSize(), 0) << m.kind << " " << m.id;
    }
}

TEST_F(NumberedResources, APictureReadsFromItsDataResource)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromResource(130, 0, 32));
    // Stops the test here if the picture did not load, before a pixel is read.
    ASSERT_TRUE(bitmap->hasPixels());
    EXPECT_EQ(bitmap->getWidth(), 3);
    EXPECT_EQ(bitmap->getHeight(), 2);
    EXPECT_EQ(bitmap->getAlpha(), 255);
    EXPECT_EQ(pixelAt(*bitmap, 0, 0), PlatformPixels::make(255, 255, 0, 0));

    // Data that is no picture, and a missing resource: 1 x 1 without pixels.
    for (int32_t id : {129, 131})
    {
        // Failure still gives a bitmap, not null, so callers must ask hasPixels. Resource 129
        // exists but its five bytes are no picture; 131 is not in the bundle.
        CmRef<UDIBitmap> none = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromResource(id, 0, 32));
        EXPECT_FALSE(none->hasPixels()) << id;
        EXPECT_EQ(none->getWidth(), 1) << id;
        EXPECT_EQ(none->getAlpha(), 255) << id;
    }
}

// Content-archive descriptions: archive.xml reading and writing, the
// attribute form, categories, and the program-wide cache with its cleaning
// and the installer's preference records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "base/attributes/fattributes.h"
#include "io/resources/fresourcearchive.h"
#include "io/paths/fnpath.h"
#include "base/streams/fmemorystream.h"
#include "platform/files/platformfolders.h"
#include "platform/preferences/plistvalue.h"
#include "platform/preferences/preferencestore.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/archives/archiveresource.h"
#include "testsupport/drawing/patternbitmap.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kGuidText = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";

// Returns an in-memory stream with the bytes of text. The write leaves the position at the end, so
// without rewind() a loader would find nothing to read.
CmRef<FMemoryStream> streamOf(const std::string& text)
{
    auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->write(text.data(), int64_t(text.size()));
    stream->rewind();
    return stream;
}

CmRef<FNPath> nativePath(const std::string& text)
{
    auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    path->fromNative(text.c_str());
    return path;
}

// The single byte makes the path exist without making it a readable archive. The stream closes at
// the end of the statement, so the file is complete before the test goes on.
void touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// Sets the three values that loadFromStream() insists on, with one text for both names.
CmRef<ArchiveInfo> describe(const std::string& path, const char* guid, const char* shortName)
{
    auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(nativePath(path).get()));
    info->setValue("GUID", guid);
    info->setValue("FriendlyName", shortName);
    info->setValue("ShortName", shortName);
    return info;
}
}  // namespace

TEST(ArchiveInfo, ReadsOnlyCompleteDescriptionsFromArchiveXml)
{
    const std::string complete = std::string("<ArchiveInfo><info name=\"FriendlyName\" value=\"Grand\"/>"
                                             "<info name=\"ShortName\" value=\"GP\"/><info name=\"GUID\" value=\"") +
                                 kGuidText + "\"/></ArchiveInfo>";
    struct Case
    {
        const char* what;
        std::string xml;
        bool valid;
    };
    const Case cases[] = {
        {"complete", complete, true},
        {"info outside the root",
         std::string("<Other><info name=\"FriendlyName\" value=\"Grand\"/><info name=\"ShortName\" value=\"GP\"/>"
                     "<info name=\"GUID\" value=\"") +
             kGuidText + "\"/></Other>",
         false},
        {"no GUID",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"G\"/><info name=\"ShortName\" value=\"G\"/>"
         "</ArchiveInfo>",
         false},
        {"zero GUID",
         "<ArchiveInfo><info name=\"FriendlyName\" value=\"G\"/><info name=\"ShortName\" value=\"G\"/>"
         "<info name=\"GUID\" value=\"{00000000-0000-0000-0000-000000000000}\"/></ArchiveInfo>",
         false},
        {"empty short name",
         std::string("<ArchiveInfo><info name=\"FriendlyName\" value=\"G\"/><info name=\"ShortName\" value=\"\"/>"
                     "<info name=\"GUID\" value=\"") +
             kGuidText + "\"/></ArchiveInfo>",
         false},
        {"nested deeper than allowed", std::string(200, '<'), false},
    };
    for (const Case& c : cases)
    {
        CmRef<FMemoryStream> stream = streamOf(c.xml);
        CmRef<ArchiveInfo> info = CmRef<ArchiveInfo>::adopt(ArchiveInfo::loadFromStream(stream.get()));
        EXPECT_EQ(info != nullptr, c.valid) << c.what;
    }
    // Deep but well-formed nesting is refused, not recursed into without end.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    CmRef<FMemoryStream> stream = streamOf(deep);
    EXPECT_EQ(ArchiveInfo::loadFromStream(stream.get()), nullptr);

    stream = streamOf(complete);
    CmRef<ArchiveInfo> info = CmRef<ArchiveInfo>::adopt(ArchiveInfo::loadFromStream(stream.get()));
    ASSERT_TRUE(info);
    FString text;
    EXPECT_STREQ(info->getValue(text, "GUID").text(), kGuidText);
    EXPECT_STREQ(info->getGuidString(text, ArchiveInfo::kHexForm).text(), "0123ABCD456789ABCDEF0123456789AB");
    // The document has no Path entry, so the key reads as empty. Setting it as a value afterwards
    // makes no path object either: getPath() is still null.
    EXPECT_TRUE(info->getValue(text, "Path").isEmpty());
    info->setValue("Path", "/elsewhere");
    EXPECT_EQ(info->getPath(), nullptr);
}

TEST(ArchiveInfo, AttributeFormKeepsEverythingAndCategoriesMatchAnySubCategory)
{
    CmRef<ArchiveInfo> info = describe("/content/Grand.kbw", kGuidText, "GP");
    info->setValue("Manufacturer", "Morvalden");
    info->setValue("Website", "https://example.org");
    info->setValue("VstUniqueID", "Orvl");
    info->setCategories({{3, 1}, {3, -2}, {-1, 7}});
    auto pixels = CmRef<UDIBitmap>::adopt(testsupport::makePatternBitmap(100, 100));
    auto picture = CmRef<ArchiveResource>::adopt(new ArchiveResource(ArchiveResource::kIconName, pixels.get()));
    info->addResource(picture.get(), true);

    auto tree = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(info->writeToAttributes(*tree));
    auto back = CmRef<ArchiveInfo>::adopt(new ArchiveInfo);
    ASSERT_TRUE(back->readFromAttributes(*tree));

    // Comment was not set, so it has to be empty on both sides. The new object was built without a
    // path, so its Path text can come only from the tree.
    for (const char* key :
         {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website", "VstUniqueID", "GUID", "Path"})
    {
        FString expected;
        FString actual;
        EXPECT_STREQ(back->getValue(actual, key).text(), info->getValue(expected, key).text()) << key;
    }
    ASSERT_NE(back->getCategories(), nullptr);
    EXPECT_EQ(*back->getCategories(), *info->getCategories());
    EXPECT_TRUE(testsupport::holdsPattern(back->getBitmap(ArchiveResource::kIconName), 100, 100));
    EXPECT_EQ(back->getBitmap(ArchiveResource::kImageName), nullptr);

    // Asking with subcategory -1 matches on the category alone: {3, -1} is found because category
    // 3 has entries, while {4, -1} finds nothing. Stored negative numbers are no wildcards: {3,
    // -2} does not make {3, 2} match, and {-1, 7} is found as an exact pair.
    const std::pair<ArchiveInfo::Category, bool> asked[] = {{{3, -1}, true}, {{3, 1}, true},   {{3, 2}, false},
                                                            {{3, -2}, true}, {{4, -1}, false}, {{-1, 7}, true}};
    for (const auto& [pair, expected] : asked)
        EXPECT_EQ(back->hasCategory(pair), expected) << pair.category << "/" << pair.subCategory;
}

// The friendly name is the file name without its extension, Strings. The short name puts the
// template's in front of it: "GP " and "Strings" give "GP Strings". The template's comment is
// taken over as it stands.
TEST(ArchiveInfo, NewArchiveTakesItsNameAndTheTemplatesTexts)
{
    auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(nativePath("/content/Strings.kbw").get()));
    CmRef<ArchiveInfo> templateInfo = describe("/content/Grand.kbw", kGuidText, "GP ");
    templateInfo->setValue("Comment", "made here");
    info->initForNewArchive(templateInfo.get());
    FString text;
    EXPECT_STREQ(info->getValue(text, "FriendlyName").text(), "Strings");
    EXPECT_STREQ(info->getValue(text, "ShortName").text(), "GP Strings");
    EXPECT_STREQ(info->getValue(text, "Comment").text(), "made here");
    EXPECT_TRUE(info->isValid());

    // With neither a path nor a template there is nothing to derive a name from, so the short name
    // falls back to Noname.
    auto unnamed = CmRef<ArchiveInfo>::adopt(new ArchiveInfo);
    unnamed->initForNewArchive(nullptr);
    EXPECT_STREQ(unnamed->getValue(text, "ShortName").text(), "Noname");
    EXPECT_FALSE(unnamed->getGuid() == templateInfo->getGuid());
}

// Gives each test its own preferences and configuration folders, so cache files and records from
// one test are not seen by the next. The folder override and the content name are program-wide and
// have to be undone in TearDown().
class ArchiveCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Prefs"));
        fs::create_directories(scratch.at("config"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
    }
    void TearDown() override
    {
        ArchiveInfoCache::setContentName(nullptr);
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    // Saves descriptions as the cache's file, as a previous run would.
    void saveCache(const std::vector<CmRef<ArchiveInfo>>& infos)
    {
        // No call here asks for a save: the tests count on the file being written when this
        // reference is released at the end of the function. The caller must therefore hold no
        // cache reference of its own.
        CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
        for (const CmRef<ArchiveInfo>& info : infos)
            cache->add(info.get());
    }

    orvtest::TempFolder scratch;
    // Declared after scratch because its initialiser calls scratch.at(). Members are built in
    // declaration order and destroyed in reverse, so the folder also outlasts this object.
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
};

// Five descriptions go in: A, B and C with one GUID, and two with different GUIDs for Gone.kbw. At
// the end C, the last added of its three, is the one known entry, and both entries of the removed
// file count as missing, hence 1 and 2.
TEST_F(ArchiveCacheTest, LoadCleansDuplicatesAndMissingArchives)
{
    const std::string a = scratch.at("A.kbw"), b = scratch.at("B.kbw"), c = scratch.at("C.kbw");
    const std::string gone = scratch.at("Gone.kbw");
    for (const std::string& file : {a, b, c, gone})
        touch(file);
    saveCache({describe(a, kGuidText, "A"), describe(b, kGuidText, "B"), describe(c, kGuidText, "C"),
               describe(gone, "{11111111-0000-0000-0000-000000000000}", "G")});
    // Two descriptions of one path: add() alone cannot make that, so the
    // file is written with a duplicate through the attribute form.
    {
        CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
        CmRef<ArchiveInfo> twin = describe(gone, "{22222222-0000-0000-0000-000000000000}", "T");
        const_cast<CmLinkedList&>(cache->getKnown()).append(twin.detach());
    }
    // Removed after the block has released the cache: with the file gone any earlier, the load in
    // that block would already have sorted its description out as missing.
    fs::remove(gone);

    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    ASSERT_EQ(cache->getKnown().getCount(), 1);
    FString text;
    EXPECT_STREQ(cache->findByPath(*nativePath(c))->getValue(text, "ShortName").text(), "C");
    EXPECT_EQ(cache->findByPath(*nativePath(a)), nullptr);
    EXPECT_EQ(cache->getMissing().getCount(), 2);
    EXPECT_NE(cache->findByGuidString("0123ABCD456789ABCDEF0123456789AB"), nullptr);

    CmLinkedList copies;
    copies.setOwnership(CmContainer::kOwned);
    cache->copyInto(copies);
    EXPECT_EQ(copies.getCount(), 1);
    // The assignment below calls getInstance() before it drops what cache held. Without this reset
    // it would get the same live instance, with its two missing entries, instead of one loaded
    // from the file.
    cache.reset();
    // The missing ones are not saved again.
    cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    EXPECT_EQ(cache->getKnown().getCount(), 1);
    EXPECT_EQ(cache->getMissing().getCount(), 0);
}

// Where entries share a GUID one of them survives, but two entries for one existing path leave
// neither: the path stays known while its GUID and short name are blank. The file has to exist, or
// the entries would count as missing.
TEST_F(ArchiveCacheTest, TwoDescriptionsOfOnePathBecomeOneEmptyDescription)
{
    const std::string a = scratch.at("A.kbw");
    touch(a);
    {
        CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
        auto& known = const_cast<CmLinkedList&>(cache->getKnown());
        known.append(describe(a, kGuidText, "First").detach());
        known.append(describe(a, "{33333333-0000-0000-0000-000000000000}", "Second").detach());
    }
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    ASSERT_EQ(cache->getKnown().getCount(), 1);
    ArchiveInfo* info = cache->findByPath(*nativePath(a));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->getGuid().isSet());
    FString text;
    EXPECT_TRUE(info->getValue(text, "ShortName").isEmpty());
}

// The cache finds the installer's records only if both use one preference domain. The test
// compares the bundle's domain with the one derived from the content name, then writes records
// there for the cache to read.
TEST_F(ArchiveCacheTest, ScanFindsPathsTheInstallerRecorded)
{
    // The domain the installer's bundle names is the one the cache reads for
    // the editor's content name.
    std::ifstream plist(std::string(ORV_SOURCE_DIR) + "/installer/bundle/Info.plist");
    const std::string xml((std::istreambuf_iterator<char>(plist)), std::istreambuf_iterator<char>());
    orv::PlistValue bundle;
    ASSERT_EQ(orv::PlistValue::parseXml(xml, bundle), 0);
    const orv::PlistValue* root = bundle.find("DefaultsRoot");
    ASSERT_NE(root, nullptr);
    ArchiveInfoCache::setContentName("Orvelune Content");
    EXPECT_EQ(ArchiveInfoCache::getPreferenceDomain(), root->text);

    const std::string installed = scratch.at("Installed.kbw"), absent = scratch.at("Absent.kbw");
    touch(installed);
    {
        // What the installer does for each file it copies.
        orv::PreferenceStore store;
        // The path is both key and value of its record. Domain, user and host are the same as in
        // synchronize() below, which has to run before the cache looks for the records.
        for (const std::string& path : {installed, absent})
            ASSERT_EQ(store.setValue(path, path, root->text, orv::PreferenceUser::Any, orv::PreferenceHost::Current),
                      0);
        ASSERT_EQ(store.synchronize(root->text, orv::PreferenceUser::Any, orv::PreferenceHost::Current), 0);
    }
    // Passing true asks for the scan; the other tests pass false. The existing path becomes known
    // although its one byte is no archive, and the recorded path without a file counts as missing.
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(true));
    EXPECT_NE(cache->findByPath(*nativePath(installed)), nullptr);
    EXPECT_EQ(cache->findByPath(*nativePath(absent)), nullptr);
    EXPECT_EQ(cache->getMissing().getCount(), 1);
}

TEST_F(ArchiveCacheTest, ArchiveXmlHoldsTheSetKeysInOrderAndReadsBack)
{
    const std::string file = scratch.at("Made.kbw");
    FNPath path = *nativePath(file);
    auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&path));
    ASSERT_TRUE(archive->beginWrite(0, nullptr));
    CmRef<ArchiveInfo> info = describe(file, kGuidText, "GP");
    ASSERT_TRUE(info->saveToArchive(archive.get()));
    ASSERT_TRUE(archive->save(0, nullptr, nullptr));
    // A description without pictures writes none.
    FPath image("archive-image.png", "/", FPath::kFile);
    EXPECT_FALSE(archive->fileExists(image));

    FPath xml("archive.xml", "/", FPath::kFile);
    FStream* stream = archive->openFile(xml, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    std::string text(4096, '\0');
    // read() returns the number of bytes delivered. Cutting the buffer to it keeps trailing zero
    // bytes out of the searches and out of the copy given to xmllint.
    text.resize(size_t(stream->read(text.data(), int64_t(text.size()))));
    archive->closeStream(stream);
    const size_t friendly = text.find("name=\"FriendlyName\" value=\"GP\"");
    const size_t shortName = text.find("name=\"ShortName\" value=\"GP\"");
    const size_t guid = text.find(std::string("name=\"GUID\" value=\"") + kGuidText + "\"");
    // A missing entry gives npos, the largest size_t. The two comparisons catch that for the
    // friendly and the short name, but a missing GUID would pass them, so it needs its own check.
    EXPECT_LT(friendly, shortName);
    EXPECT_LT(shortName, guid);
    EXPECT_NE(guid, std::string::npos);
    size_t infos = 0;
    // The search is case-sensitive, so the ArchiveInfo root tag is not counted. Three entries mean
    // that unset keys such as Comment, and the path, are left out of the file.
    for (size_t at = text.find("<info"); at != std::string::npos; at = text.find("<info", at + 1))
        ++infos;
    EXPECT_EQ(infos, 3u);
    const std::string copy = scratch.at("archive.xml");
    std::ofstream(copy, std::ios::binary) << text;
    // xmllint exits with 0 for well-formed XML. It has to be installed, or this check fails.
    EXPECT_EQ(std::system(("xmllint --noout " + copy).c_str()), 0);

    CmRef<ArchiveInfo> back = CmRef<ArchiveInfo>::adopt(ArchiveInfo::loadFromArchive(archive.get()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->getGuid() == info->getGuid());
    EXPECT_GT(back->getModifiedTime().getSeconds(), 0);
}

// Checks both the raw entries and the pictures read back after reopening the file. The sizes
// differ, 100 and 16 pixels a side, so swapping image and icon would be noticed.
TEST_F(ArchiveCacheTest, PicturesTravelThroughTheArchiveAsPngFiles)
{
    const std::string file = scratch.at("Pictured.kbw");
    FNPath path = *nativePath(file);
    {
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&path));
        ASSERT_TRUE(archive->beginWrite(0, nullptr));
        CmRef<ArchiveInfo> info = describe(file, kGuidText, "GP");
        auto pixels = CmRef<UDIBitmap>::adopt(testsupport::makePatternBitmap(100, 100));
        auto icon = CmRef<UDIBitmap>::adopt(testsupport::makePatternBitmap(16, 16));
        info->addResource(
            CmRef<ArchiveResource>::adopt(new ArchiveResource(ArchiveResource::kImageName, pixels.get())).get(), true);
        info->addResource(
            CmRef<ArchiveResource>::adopt(new ArchiveResource(ArchiveResource::kIconName, icon.get())).get(), true);
        ASSERT_TRUE(info->saveToArchive(archive.get()));
        ASSERT_TRUE(archive->save(0, nullptr, nullptr));
        archive->close();
    }
    auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&path));
    ASSERT_TRUE(archive->open());
    for (const char* name : {"archive-image.png", "archive-icon.png"})
    {
        FPath picture(name, "/", FPath::kFile);
        FStream* stream = archive->openFile(picture, FFileSystem::kOpenForReading, nullptr);
        ASSERT_NE(stream, nullptr) << name;
        char head[8] = {};
        EXPECT_EQ(stream->read(head, 8), 8);
        // A PNG file begins with the byte 0x89 and then the letters PNG, so the comparison starts
        // at the second byte.
        EXPECT_EQ(std::string(head + 1, 3), "PNG") << name;
        archive->closeStream(stream);
    }
    CmRef<ArchiveInfo> back = CmRef<ArchiveInfo>::adopt(ArchiveInfo::loadFromArchive(archive.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->countResources(), 2);
    EXPECT_TRUE(testsupport::holdsPattern(back->getBitmap(ArchiveResource::kImageName), 100, 100));
    EXPECT_TRUE(testsupport::holdsPattern(back->getBitmap(ArchiveResource::kIconName), 16, 16));

    // A damaged record in the attribute form leaves the resource without a
    // picture instead of failing the read.
    auto tree = CmRef<FAttributes>::adopt(new FAttributes);
    tree->setString("name", "archive-image", true);
    CmRef<FMemoryStream> damaged = streamOf("not a bitmap record");
    tree->setObject("object", damaged.get(), 2);
    auto resource = CmRef<ArchiveResource>::adopt(new ArchiveResource);
    // Success does not mean there is a picture: callers have to check getBitmap() for null.
    EXPECT_TRUE(resource->readFromAttributes(*tree));
    EXPECT_STREQ(resource->getName().text(), "archive-image");
    EXPECT_EQ(resource->getBitmap(), nullptr);
}

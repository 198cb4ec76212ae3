// The compiled-skin cache: the cache file's name, the tests that decide
// whether a cache file may be used, the fields every node keeps through its
// compiled form, the gallery skin read back from its cache, and the bitmap
// records.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "gui/bitmaps/udibitmap.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skin/description/uskinnodelists.h"
#include "gui/skin/description/uskinxmlwriter.h"
#include "gui/skin/resources/bitmaprecord.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/controls/fslidernodes.h"
#include "gui/skin/views/fcustomviewnode.h"
#include "gui/language/utranslator.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"

using namespace skinload;

namespace
{

// Copies the whole buffer from its first byte, whatever the stream's position, so it can be called
// straight after writing without a seek. The string is built from pointer and length because
// compiled data holds zero bytes, at which a plain C string would end.
std::string compiledBytesOf(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.getSize()));
}

// The same size and pixels, both bitmaps with pixels of their own.
void expectSamePixels(UBitmap* expectedBitmap, UBitmap* actualBitmap)
{
    // The casts give null both for a null bitmap and for a bitmap of another class, so the first
    // assertion covers both. A failed ASSERT leaves only this helper; the calling test goes on
    // with its next bitmap.
    auto* expected = dynamic_cast<UDIBitmap*>(expectedBitmap);
    auto* actual = dynamic_cast<UDIBitmap*>(actualBitmap);
    ASSERT_TRUE(expected && actual);
    ASSERT_EQ(actual->getWidth(), expected->getWidth());
    ASSERT_EQ(actual->getHeight(), expected->getHeight());
    // Width and height must have matched before this, because the number of bytes compared comes
    // from the expected bitmap alone. Whole rows are compared, with any padding at their ends.
    // Both factors are widened first so that the product is not formed in 32 bits.
    EXPECT_EQ(std::memcmp(actual->getPixelMemory(), expected->getPixelMemory(),
                          size_t(expected->getRowBytes()) * size_t(expected->getHeight())),
              0);
}

// The node's compiled form (own fields and tail) and its XML tag.
std::string compiledFormOf(const FTagNode& node)
{
    // The tail follows the node's own fields in the same stream, the order in which the two are
    // read back. If the fields fail to write, && skips the tail and the expectation fails.
    // Children are not walked here; expectSameCompiledTree visits them.
    FMemoryStream stream;
    EXPECT_TRUE(node.writeBinary(stream) && node.writeCompiledTail(stream));
    return compiledBytesOf(stream);
}

// Serves both as a value to compare and as the path text in failure traces. The fallback to "" is
// needed because a std::string must not be built from a null pointer.
std::string cachedNodeTagOf(const FTagNode& node)
{
    FString tag;
    USkinXmlWriter::writeNodeTag(node, tag);
    return tag.text() ? tag.text() : "";
}

// Node by node: element, attributes as the XML writer writes them, compiled
// form and children.
void expectSameCompiledTree(const FTagNode& expected, const FTagNode& actual, const std::string& where)
{
    SCOPED_TRACE(where);
    // The assertion leaves only this call, so a node of the wrong element ends the comparison of
    // its own subtree while the caller's loop still compares its siblings.
    ASSERT_EQ(expected.getElementId(), actual.getElementId());
    // The tag makes a difference readable in the failure text, while the compiled form also shows
    // fields that the XML writer leaves out. Neither is enough alone.
    EXPECT_EQ(cachedNodeTagOf(expected), cachedNodeTagOf(actual));
    EXPECT_EQ(compiledFormOf(expected), compiledFormOf(actual));
    // The loop dereferences the actual child at every index of the expected node, so the counts
    // must be equal before it starts.
    ASSERT_EQ(expected.getChildCount(), actual.getChildCount());
    for (int32_t i = 0; i < expected.getChildCount(); i++)
        expectSameCompiledTree(*expected.getChild(i), *actual.getChild(i),
                               where + "/" + cachedNodeTagOf(*expected.getChild(i)));
}

// Compares the two descriptions section by section instead of from the root, because an empty
// section may come back from the compiled form as no section at all. That difference is accepted;
// one node too many or too few is not.
void expectSameSections(UIDescription& expected, UIDescription& actual)
{
    for (int32_t section :
         {SkinElement::kHeader, SkinElement::kResources, SkinElement::kScheme, SkinElement::kTemplates})
    {
        FTagNode* from = expected.getRoot()->findSection(section);
        FTagNode* back = actual.getRoot()->findSection(section);
        // With nothing expected, a missing section and a childless one count as the same. A
        // section that does hold children on the actual side still fails here.
        if (!from || from->getChildCount() == 0)
        {
            EXPECT_TRUE(!back || back->getChildCount() == 0) << section;
            continue;
        }
        // A non-fatal check followed by an if, so that one lost section is reported and the
        // remaining ones are still compared.
        EXPECT_NE(back, nullptr) << section;
        if (back)
            expectSameCompiledTree(*from, *back, getElementName(section));
    }
}

// A language code other than the current one.
std::string otherLanguageThanCurrent()
{
    // Gives "fr" only when the current code is "de"; for another code, or none at all, it gives
    // "de". The null test comes first because strcmp must not be given a null pointer.
    const char* current = UTranslator::get().getLanguageCode();
    return current && std::strcmp(current, "de") == 0 ? "fr" : "de";
}

// Gives each test a skin folder and a preferences folder inside scratch, so that the cache files
// named by compiledSkinPath land there and not among the user's own preferences.
class CompiledSkinCacheTest : public SkinImageTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the preferences folder is made from a path inside
        // scratch.
        SkinImageTest::SetUp();
        registerZlibCompressor();
        preferences = std::make_unique<ScopedPreferencesFolder>(scratch.at("prefs"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the preferences folder is given up before the base
        // class tears down what it was built on.
        preferences.reset();
        SkinImageTest::TearDown();
    }

    // Asks the code under test for the name instead of composing it, so the other tests keep
    // working if the naming changes; only the naming test states the expected text. An empty
    // string means that no cache path was given.
    std::string cacheFileOf(const FPath& skin)
    {
        CmRef<FNPath> path = CmRef<FNPath>::adopt(compiledSkinPath(skin));
        if (!path)
            return "";
        FTypes::String text;
        path->getFullPath(text);
        return text.text() ? text.text() : "";
    }
    // The skin file's modification time moved by seconds from now.
    static void touch(const std::string& file, int seconds)
    {
        // A negative number makes the file older: touch(cache, -100) dates it 100 seconds back.
        // The clock is read anew on each call, so the tests use steps of 50 seconds or more,
        // beside which the time between two calls does not matter.
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    // Held by pointer so that it begins in SetUp and ends in TearDown, not with the fixture object
    // itself.
    std::unique_ptr<ScopedPreferencesFolder> preferences;
};

}  // namespace

TEST_F(CompiledSkinCacheTest, CacheNamesHashTheFolderTextAsSignedBytes)
{
    // Expected prefixes computed with python3 over the same bytes.
    const struct
    {
        // The third text has bytes above 0x7F in its folder, which give another hash if they are
        // taken as unsigned. The hex escapes end where they should because the character after
        // each is no hex digit.
        const char* fullText;
        const char* expected;
    } cases[] = {
        {"skin.xml", "00000000_skin.xml.compiled"},
        {"/skins/skin.xml", "01A5EE43_skin.xml.compiled"},
        {"/caf\xE9/\xFF\x80/Pack.kbw", "1A59FF07_Pack.kbw.compiled"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fullText);
        FNPath skin(FPath::kFile);
        // A text without a slash is set as a bare name, so the path has no folder to hash. That is
        // the case whose prefix is eight zeros.
        if (std::strchr(c.fullText, '/'))
            skin.setFromPortableText(c.fullText);
        else
            skin.setName(c.fullText);
        // The whole path is compared, so this checks the "Compiled Skins" folder too, and that the
        // skin's name keeps its own extension in front of ".compiled".
        EXPECT_EQ(cacheFileOf(skin), scratch.at("prefs") + "/Compiled Skins/" + c.expected);
    }
    EXPECT_FALSE(fs::exists(scratch.at("prefs/Compiled Skins"))) << "naming creates nothing";
}

TEST_F(CompiledSkinCacheTest, OnlyAWholeCacheOfThisVersionAndLanguageIsUsed)
{
    FNPath skin = nativeFile(copySkin("gallery") + "/skin.xml");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadFromPath(&skin));
    ASSERT_TRUE(writeCompiledSkin(*wizard.getDescription(), skin));
    const std::string cache = cacheFileOf(skin);
    const std::string good = readFileBytes(cache);
    // The length 8 is given because the literal holds zero bytes. After the four letters comes the
    // version, lowest byte first: 0C 10 00 00 is 0x100C, or 4108. The cases below put 4107 and
    // 4105 in its place.
    ASSERT_EQ(good.substr(0, 8), std::string("UIDC\x0C\x10\x00\x00", 8));

    // The same description through the same writer, with only the language code changed.
    FMemoryStream foreign;
    ASSERT_TRUE(
        USkinNodeLists::writeDescription(foreign, *wizard.getDescription(), otherLanguageThanCurrent().c_str()));
    std::string noFactory = good;
    // The search joins the tag to the element number, so it stops at the first template and not at
    // the first node of some other kind.
    const size_t firstTemplate = noFactory.find("NODE" + littleEndian32(SkinElement::kTemplate));
    ASSERT_NE(firstTemplate, std::string::npos);
    // Skips the four letters of the tag and overwrites the four bytes of the element number. The
    // length stays the same, so everything after it keeps its offset.
    noFactory.replace(firstTemplate + 4, 4, littleEndian32(16));  // "fontresource" has no node class
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 4107", good.substr(0, 4) + littleEndian32(4107) + good.substr(8)},
        {"version 4105", good.substr(0, 4) + littleEndian32(4105) + good.substr(8)},
        {"written under another language", compiledBytesOf(foreign)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before the last byte", good.substr(0, good.size() - 1)},
        {"an element without node class", noFactory},
        {"not a cache", "\x89PNG\r\n\x1A\n" + std::string(64, '\0')},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case replaces the real cache file under its real name. Being written after the
        // skin, it is not refused for its age, which leaves the bytes as the reason.
        ASSERT_TRUE(writeText(cache, c.bytes));
        EXPECT_EQ(readCompiledSkin(skin, false), nullptr);
        EXPECT_EQ(readFileBytes(cache), c.bytes) << "a rejected cache is left alone";
    }
    // The counter-check: the unchanged bytes, put back by the same writeText, are accepted. This
    // shows that the refusals above came from the altered bytes and not from rewriting the file.
    ASSERT_TRUE(writeText(cache, good));
    CmRef<UIDescription> read = CmRef<UIDescription>::adopt(readCompiledSkin(skin, false));
    EXPECT_TRUE(read);
}

TEST_F(CompiledSkinCacheTest, ACacheOlderThanTheSkinOrAnIncludedFileIsNotUsed)
{
    const std::string folder = scratch.at("dated");
    fs::create_directories(folder + "/parts");
    ASSERT_TRUE(writeText(folder + "/skin.xml", "<skin><header><info name=\"Skin-Name\" value=\"Dated\"/>"
                                                "<include file=\"parts/more.xml\"/></header><templates>"
                                                "<template name=\"main\" size=\"0,0,50,40\"/></templates></skin>"));
    ASSERT_TRUE(writeText(folder + "/parts/more.xml",
                          "<skin><templates><template name=\"more\" size=\"0,0,20,20\"/></templates></skin>"));
    FNPath skin = nativeFile(folder + "/skin.xml");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadFromPath(&skin));
    // Proves that the include was followed. Without it the date of parts/more.xml would have no
    // bearing on this skin and the second case below would test nothing.
    ASSERT_NE(wizard.getDescription()->findTemplate("more"), nullptr);
    ASSERT_TRUE(writeCompiledSkin(*wizard.getDescription(), skin));
    const std::string cache = cacheFileOf(skin);

    // Valid: the whole description, or with headerOnly the header alone.
    CmRef<UIDescription> whole = CmRef<UIDescription>::adopt(readCompiledSkin(skin, false));
    ASSERT_TRUE(whole);
    EXPECT_NE(whole->findTemplate("more"), nullptr);
    CmRef<UIDescription> header = CmRef<UIDescription>::adopt(readCompiledSkin(skin, true));
    ASSERT_TRUE(header);
    FString name;
    EXPECT_TRUE(header->getInfo("Skin-Name", &name));
    EXPECT_STREQ(name.text(), "Dated");
    // The file also holds templates, so a count of one shows that headerOnly left them out.
    EXPECT_EQ(header->getRoot()->getChildCount(), 1) << "the header only";

    const struct
    {
        const char* what;
        std::string file;
    } newer[] = {
        {"the skin file", folder + "/skin.xml"},
        {"the included file", folder + "/parts/more.xml"},
    };
    // The starting state has the cache 100 seconds old and both sources 200, so the cache is the
    // newest. Each case then moves one source to 50 seconds, newer than the cache, and back again.
    touch(cache, -100);
    for (const auto& c : newer)
        touch(c.file, -200);
    for (const auto& c : newer)
    {
        SCOPED_TRACE(c.what);
        touch(c.file, -50);
        EXPECT_EQ(readCompiledSkin(skin, false), nullptr);
        // The header-only read must apply the same date test, or a skin's old name could be shown
        // after its file has changed.
        EXPECT_EQ(readCompiledSkin(skin, true), nullptr);
        // Put back so that the next case has exactly one newer file. The read that follows also
        // shows that a refusal leaves the cache usable.
        touch(c.file, -200);
        CmRef<UIDescription> again = CmRef<UIDescription>::adopt(readCompiledSkin(skin, false));
        EXPECT_TRUE(again) << "older than the cache again";
    }
    // A missing included file is no newer file.
    fs::remove(folder + "/parts/more.xml");
    CmRef<UIDescription> without = CmRef<UIDescription>::adopt(readCompiledSkin(skin, false));
    EXPECT_TRUE(without);
}

// Each field that a node's compiled record once dropped comes back from the
// cache as the XML gave it.
TEST_F(CompiledSkinCacheTest, EveryFieldABuilderReadsSurvivesTheCompiledForm)
{
    // The numbers within one attribute differ from each other, and "spacing" runs 1,2,3,4 in one
    // element and 4,3,2,1 in another, so two fields stored in each other's place would show.
    ParseResult parsed = parseSkin(
        "<skin><header><include file=\"more.xml\" condition=\"never\"/></header><resources>"
        "<customsettings name=\"cs\"><customitem name=\"i\" alternative=\"alt\" command=\"Edit|Copy\" "
        "shortcut=\"Command+A\"/><customgroup name=\"g\" attach=\"left|bottom\"/></customsettings></resources>"
        "<templates><template name=\"t\" size=\"0,0,300,200\" style=\"dialogstyle|sizable\" "
        "background-style=\"hrepeat\" sizelimit=\"10,20,400,500\">"
        "<view name=\"v\" focus=\"no\" size=\"1,2,3,4\"/>"
        "<switch name=\"s\" offset=\"3,4\"/>"
        "<slider name=\"sl\" bitmap=\"strip\"/>"
        "<optmenu name=\"m\" popup-size=\"1,2,30,40\"/>"
        "<progressbar name=\"p\" style=\"border|nodigits\"/>"
        "<scrolldisplay name=\"sd\" bitmapfont=\"digits\"/>"
        "<customview name=\"cv\" spacing=\"1,2,3,4\"/>"
        "<rowcol name=\"rc\" spacing=\"4,3,2,1\"/>"
        "<matrix name=\"mx\"><columns style=\"size|sort\"><column name=\"c\" title=\"C\" width=\"30\" "
        "minwidth=\"10\" style=\"checkbox|edit\" just=\"center\"/></columns></matrix>"
        "</template></templates></skin>",
        nullptr);
    ASSERT_TRUE(parsed.description) << parsed.errorText;
    FMemoryStream stream;
    // Goes through a memory stream, without a cache file or its date test. The language must be
    // the same in writing and reading, since a cache in another language is refused.
    ASSERT_TRUE(USkinNodeLists::writeDescription(stream, *parsed.description, "en"));
    stream.seek(0, 0);
    CmRef<UIDescription> read = CmRef<UIDescription>::adopt(USkinNodeLists::readDescription(stream, "en", false));
    ASSERT_TRUE(read);
    expectSameSections(*parsed.description, *read);

    // Fields the XML writer does not write: asked directly.
    auto* slider = dynamic_cast<FSliderNode*>(read->findTemplate("t")->findChild("sl", 0, true));
    // A field dropped by the compiled record is absent from both byte strings that
    // expectSameSections compares, so they would still be equal. If the XML tag omits it as well,
    // only the getter can show the loss.
    ASSERT_NE(slider, nullptr);
    EXPECT_STREQ(slider->getBitmap(), "strip");
    auto* custom = dynamic_cast<FCustomViewNode*>(read->findTemplate("t")->findChild("cv", 0, true));
    ASSERT_NE(custom, nullptr);
    // The four numbers of "spacing" are split into two points: 1,2 are the margins and 3,4 the
    // gaps. The first and the last number are checked.
    EXPECT_EQ(custom->getMargins().x, 1);
    EXPECT_EQ(custom->getGaps().y, 4);
}

TEST_F(CompiledSkinCacheTest, TheGalleryReadFromItsCacheIsTheTreeReadFromXml)
{
    // A copy of the gallery is used because the test later deletes its images folder.
    FNPath skin = nativeFile(copySkin("gallery") + "/skin.xml");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadFromPath(&skin));
    UIDescription& fromXml = *wizard.getDescription();
    ASSERT_TRUE(writeCompiledSkin(fromXml, skin));
    CmRef<UIDescription> fromCache = CmRef<UIDescription>::adopt(readCompiledSkin(skin, false));
    ASSERT_TRUE(fromCache);
    expectSameSections(fromXml, *fromCache);

    // The bitmaps come with their pixels: no file is read for them.
    fs::remove_all(scratch.at("gallery/images"));
    for (const char* name : {"frames", "lit", "unlit", "cap", "track"})
    {
        SCOPED_TRACE(name);
        // The images are already deleted when either side is asked, so the description read from
        // XML must have its pixels in memory by now, and the one from the cache must get them from
        // the cache.
        expectSamePixels(fromXml.getBitmap(name), fromCache->getBitmap(name));
    }
}

// Loading a skin from its cache decodes no picture: each waits in the cache
// file, which stays open for it, and is decoded when first asked for, as its
// record gave it (alpha and mask colour too), though by then the cache file
// and the skin's images are gone.
TEST_F(CompiledSkinCacheTest, APictureIsDecodedFromTheOpenCacheWhenFirstAskedFor)
{
    const std::string folder = copySkin("gallery");
    std::string xml = readFileBytes(folder + "/skin.xml");
    const std::string cap = "<bitmap name=\"cap\" path=\"images/cap.png\"/>";
    // Checked first because replace throws when it is given npos as its position.
    ASSERT_NE(xml.find(cap), std::string::npos);
    xml.replace(xml.find(cap), cap.size(),
                "<bitmap name=\"cap\" path=\"images/cap.png\" mask=\"#FF00FF\" alpha=\"#80\"/>");
    // The changed XML must be on disk before the skin is loaded, so that both the loaded
    // description and the cache made from it carry the mask and the alpha.
    ASSERT_TRUE(writeText(folder + "/skin.xml", xml));
    FNPath skin = nativeFile(folder + "/skin.xml");
    UIWizard wizard;
    ASSERT_TRUE(wizard.loadFromPath(&skin));
    UIDescription& fromXml = *wizard.getDescription();
    ASSERT_TRUE(writeCompiledSkin(fromXml, skin));
    CmRef<UIDescription> fromCache = CmRef<UIDescription>::adopt(readCompiledSkin(skin, false));
    ASSERT_TRUE(fromCache);

    const char* const names[] = {"frames", "lit", "unlit", "cap", "track"};
    FTagNode* resources = fromCache->getRoot()->findSection(SkinElement::kResources);
    // Looks the node up afresh by name on each call and gives null if it is missing or of another
    // class, so the same lookup serves before and after decoding.
    const auto nodeOf = [&](const char* name)
    { return dynamic_cast<FBitmapNode*>(FTagNode::findChildOf(resources, name, SkinElement::kBitmap, false)); };
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        FBitmapNode* node = nodeOf(name);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->hasPendingPixels());
        // Asking the node does not decode; it gives null while the pixels are pending. Asking the
        // description by name, as done further down, is what starts the decoding.
        EXPECT_EQ(node->getBitmap(), nullptr);
    }

    // From here on the cache cannot be opened again by name, so pixels that still arrive can only
    // come through the stream kept open since loading.
    fs::remove(cacheFileOf(skin));
    fs::remove_all(folder + "/images");
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        auto* expected = dynamic_cast<UDIBitmap*>(fromXml.getBitmap(name));
        auto* actual = dynamic_cast<UDIBitmap*>(fromCache->getBitmap(name));
        ASSERT_TRUE(expected && actual);
        expectSamePixels(expected, actual);
        EXPECT_EQ(actual->getAlpha(), expected->getAlpha());
        // Compares only whether each side has a mask colour. It is an assertion because the
        // dereferences below need both pointers to be set.
        ASSERT_EQ(actual->getMaskColor() != nullptr, expected->getMaskColor() != nullptr);
        if (expected->getMaskColor())
        {
            EXPECT_TRUE(actual->getMaskColor()->equals(*expected->getMaskColor()));
        }
        EXPECT_FALSE(nodeOf(name)->hasPendingPixels());
        // The same pointer on a second request shows that the decoded bitmap is kept.
        EXPECT_EQ(fromCache->getBitmap(name), actual) << "decoded once";
    }
    auto* capPixels = dynamic_cast<UDIBitmap*>(fromCache->getBitmap("cap"));
    ASSERT_NE(capPixels, nullptr);
    // The text "#80" is hexadecimal, so the alpha is 128 and not 80. The loop compared the two
    // sides with each other; this checks that the attribute had an effect at all.
    EXPECT_EQ(capPixels->getAlpha(), 0x80);
    EXPECT_NE(capPixels->getMaskColor(), nullptr);
}

TEST_F(CompiledSkinCacheTest, BitmapRecordsRoundTripRawAndPacked)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(5, 3), 32));
    ASSERT_TRUE(bitmap->hasPixels());
    const int64_t memory = int64_t(bitmap->getRowBytes()) * bitmap->getHeight();
    // Steps of 2, 2 and 3 in turn (0, 2, 4, 7, 9, 11, 14), so neighbouring bytes differ and a
    // shifted or swapped row would be noticed.
    for (int64_t i = 0; i < memory; i++)
        bitmap->getPixelMemory()[i] = uint8_t(i * 7 / 3);

    const struct
    {
        // A level of zero or below stores the pixels raw with flag 0; a level above zero packs
        // them with flag 1.
        float level;
        uint8_t packedFlag;
    } cases[] = {{0.0f, 0}, {-1.0f, 0}, {1.0f, 1}, {0.5f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        FMemoryStream stream;
        // These four bytes move the record to offset 4. Its width is then at 4, height at 8, depth
        // at 12, size at 16, flag at 20 and payload at 21, which are the offsets used below.
        ASSERT_TRUE(stream.writeInt32(-7));  // records sit anywhere in a stream
        ASSERT_TRUE(writeBitmapRecord(stream, *bitmap, c.level));
        const std::string bytes = compiledBytesOf(stream);
        EXPECT_EQ(bytes.substr(4, 12), littleEndian32(5) + littleEndian32(3) + littleEndian32(32));
        int32_t size = 0;
        std::memcpy(&size, bytes.data() + 16, 4);
        EXPECT_EQ(size_t(size), bytes.size() - 21) << "the size counts the bytes after the flag";
        EXPECT_EQ(uint8_t(bytes[20]), c.packedFlag);
        if (c.packedFlag == 0)
        {
            EXPECT_EQ(size, memory) << "row length x height";
        }

        stream.seek(4, 0);
        CmRef<UDIBitmap> read = CmRef<UDIBitmap>::adopt(readBitmapRecord(stream));
        ASSERT_TRUE(read);
        // The reader must stop exactly behind the payload, since whatever follows a record is read
        // from there.
        EXPECT_EQ(stream.tell(), int64_t(bytes.size()));
        EXPECT_EQ(read->getWidth(), 5);
        EXPECT_EQ(read->getHeight(), 3);
        EXPECT_EQ(std::memcmp(read->getPixelMemory(), bitmap->getPixelMemory(), size_t(memory)), 0);
    }
}

TEST_F(CompiledSkinCacheTest, DamagedBitmapRecordsReadAsNull)
{
    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 10), 32));
    // Row y is filled with y * 20, from 0 to 180, so each value fits in a byte and no two rows are
    // alike.
    for (int32_t y = 0; y < 10; y++)
        std::memset(bitmap->getRow(y), y * 20, size_t(bitmap->getRowBytes()));
    auto recordOf = [&](float level)
    {
        FMemoryStream stream;
        EXPECT_TRUE(writeBitmapRecord(stream, *bitmap, level));
        return compiledBytesOf(stream);
    };
    const std::string raw = recordOf(0.0f);
    const std::string packed = recordOf(1.0f);
    auto flipped = [](std::string bytes, size_t at)
    {
        // XOR with a value other than zero always changes the byte, whatever it held. The string
        // is passed by value, so the original record stays whole for the other cases.
        bytes[at] = char(bytes[at] ^ 0x5A);
        return bytes;
    };
    // A packed record that unpacks to less or more than the pixel memory.
    auto packedOf = [](const std::string& pixels, int32_t width, int32_t height)
    {
        // Packs the given pixels under a header of free choice. The stored size is the true packed
        // size and the data is well formed, so the only thing wrong is how many bytes come out.
        FMemoryStream source;
        source.write(pixels.data(), int64_t(pixels.size()));
        source.seek(0, 0);
        FMemoryStream packedPixels;
        EXPECT_TRUE(compressStream(&source, &packedPixels, nullptr, 1.0f));
        return littleEndian32(width) + littleEndian32(height) + littleEndian32(32) +
               littleEndian32(int32_t(packedPixels.getSize())) + std::string(1, '\1') + compiledBytesOf(packedPixels);
    };
    const int32_t rowBytes = bitmap->getRowBytes();
    // Each case damages one thing in a record that is otherwise good. With no prefix here, width
    // is at 0, height at 4, depth at 8, size at 12, flag at 16 and payload from 17. The last case
    // claims 16384 x 16384 x 4 bytes, one gibibyte, while its data unpacks to 64.
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"width 0", littleEndian32(0) + raw.substr(4)},
        {"negative height", raw.substr(0, 4) + littleEndian32(-3) + raw.substr(8)},
        {"side above the limit", littleEndian32(100000) + raw.substr(4)},
        {"depth 0", raw.substr(0, 8) + littleEndian32(0) + raw.substr(12)},
        {"raw size not the pixel memory's", raw.substr(0, 12) + littleEndian32(rowBytes * 10 - 1) + raw.substr(16)},
        {"raw cut short", raw.substr(0, raw.size() - 1)},
        {"packed flag 2", raw.substr(0, 16) + "\2" + raw.substr(17)},
        {"packed with a payload byte flipped", flipped(packed, packed.size() - 6)},
        {"packed with its first payload byte flipped", flipped(packed, 21)},
        {"packed cut short", packed.substr(0, packed.size() - 3)},
        {"packed size beyond the stream", packed.substr(0, 12) + littleEndian32(1 << 20) + packed.substr(16)},
        {"packed size 0", packed.substr(0, 12) + littleEndian32(0) + packed.substr(16)},
        {"packed pixels one row short", packedOf(std::string(size_t(rowBytes) * 9, 'a'), 20, 10)},
        {"packed pixels one byte too many", packedOf(std::string(size_t(rowBytes) * 10 + 1, 'a'), 20, 10)},
        {"a huge bitmap from a few packed bytes", packedOf(std::string(64, 'a'), 16384, 16384)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FMemoryStream stream;
        stream.write(c.bytes.data(), int64_t(c.bytes.size()));
        stream.seek(0, 0);
        EXPECT_EQ(readBitmapRecord(stream), nullptr);
    }
}

// Data packages (items, conversion on request, shared items of a clone,
// path resolving) and the clipboard over the scrap (UTF-16 text in, program
// encoding out, the picture flavour, bad formats).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/dataexchange/udatapackage.h"
#include "gui/tests/dataexchange/dataexchangetesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "io/url/furl.h"

namespace
{

using namespace dataexchangetest;

// The tests read and write these flavours on the scrap directly, beside UClipboard, to check both
// directions independently.
constexpr ScrapFlavorType kUtxt = 0x75747874;
constexpr ScrapFlavorType kPict = 0x50494354;

// Asks for the size first and then fetches that many bytes. A missing flavour gives an empty
// vector, so it looks the same as a flavour without data.
std::vector<uint8_t> scrapBytes(ScrapFlavorType type)
{
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    if (GetCurrentScrap(&scrap) != kScrapNoError || GetScrapFlavorSize(scrap, type, &size) != kScrapNoError)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    GetScrapFlavorData(scrap, type, &size, bytes.data());
    return bytes;
}

void putScrap(ScrapFlavorType type, const std::vector<uint8_t>& bytes)
{
    ScrapRef scrap = nullptr;
    // ClearScrap hands back the scrap to write to. Clearing is needed because a flavour that is
    // already present keeps its first data.
    ASSERT_EQ(ClearScrap(&scrap), kScrapNoError);
    ASSERT_EQ(PutScrapFlavor(scrap, type, 0, int32_t(bytes.size()), bytes.data()), kScrapNoError);
}

std::string textOf(CmString* text)
{
    // A null string gives "<null>", so a failed read cannot pass for an empty text in a
    // comparison.
    return text != nullptr && text->text() != nullptr ? std::string(text->text(), size_t(text->length())) : "<null>";
}

TEST(DataPackage, GivesItemsByIndexAndKind)
{
    ScopedFilters filters;
    filters.addStandard();
    UDataPackage package;
    auto text = CmRef<CmString>::adopt(new CmString("abc"));
    ASSERT_TRUE(package.add(text.get()));
    // A null object is refused and takes no place, so the count stays 1.
    EXPECT_FALSE(package.add(nullptr));
    EXPECT_EQ(package.getCount(), 1);
    EXPECT_EQ(package.getItem(0), text.get());
    EXPECT_EQ(package.getItem(1), nullptr);
    EXPECT_EQ(package.getItem(-1), nullptr);
    // Asking for an item by class filters it: the string at index 0 is no FPath, so the answer is
    // null.
    EXPECT_EQ(package.getItem(0, "FPath"), nullptr);

    // The item itself, one reference more.
    const int32_t before = text->getRefCount();
    CmObject* same = package.getAs(0, "CmString");
    EXPECT_EQ(same, text.get());
    EXPECT_EQ(text->getRefCount(), before + 1);
    // Gives back the reference that getAs added.
    same->release();

    // Another class through the converters: a new object.
    auto path = nativePath("/tmp/take.txt");
    package.add(path.get());
    // Item 1 is the path, for which a filter to FUrl is registered. Item 0 is a string, and no
    // filter leads from there to a URL.
    EXPECT_TRUE(package.canGet(1, "FUrl"));
    EXPECT_FALSE(package.canGet(0, "FUrl"));
    auto url = CmRef<CmObject>::adopt(package.getAs(1, "FUrl"));
    EXPECT_NE(cmCast<FUrl>(url.get()), nullptr);
    // The package holds two items, so index 2 is just past the end.
    EXPECT_EQ(package.getAs(2, "CmString"), nullptr);
}

TEST(DataPackage, ACloneKeepsItsItemsAfterTheSourceGoes)
{
    auto text = CmRef<CmString>::adopt(new CmString("kept"));
    // A plain pointer, because the source has to go by an explicit release before the copy is
    // looked at.
    auto* source = new UDataPackage;
    source->add(text.get());
    auto copy = CmRef<CmObject>::adopt(source->clone());
    source->release();
    auto* package = cmCast<UDataPackage>(copy.get());
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->getCount(), 1);
    // The clone shares the item itself and does not duplicate it.
    EXPECT_EQ(package->getItem(0), text.get());
    EXPECT_EQ(text->getRefCount(), 2);  // ours and the copy's
}

TEST(DataPackage, ResolvesOnlyThePathsAFilterConverts)
{
    auto path = nativePath("/tmp/resolve.txt");
    auto text = CmRef<CmString>::adopt(new CmString("stay"));
    UDataPackage package;
    package.add(path.get());
    package.add(text.get());
    // Declared after the package is filled. Its constructor empties the registry, which gives the
    // state without filters for the first call.
    ScopedFilters filters;
    {
        // No filter for paths: nothing changes.
        package.resolvePaths();
        EXPECT_EQ(package.getItem(0), path.get());
    }
    filters.addStandard();
    package.resolvePaths();
    // The product takes the path's place at index 0, so the string keeps its index.
    EXPECT_NE(cmCast<FUrl>(package.getItem(0)), nullptr);
    EXPECT_EQ(package.getItem(1), text.get());
    EXPECT_EQ(path->getRefCount(), 1) << "the package let the path go";
    EXPECT_EQ(package.getItem(0)->getRefCount(), 1) << "the package holds the product once";
}

class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { filters.addStandard(); }
    // The clipboard is one object for the whole process, so its items must go after each test. The
    // qualified name calls the base's removeAll directly; the scrap is emptied by ScopedScrap.
    void TearDown() override { UClipboard::get()->UDataPackage::removeAll(); }
    ScopedScrap scrap;
    ScopedFilters filters;
};

TEST_F(ClipboardTest, AddPutsTheTextAsUtf16OnTheScrap)
{
    UClipboard* clipboard = UClipboard::get();
    clipboard->clear();
    auto text = CmRef<CmString>::adopt(new CmString("abc"));
    EXPECT_TRUE(clipboard->add(text.get()));
    EXPECT_EQ(clipboard->getCount(), 1);
    const std::vector<uint8_t> bytes = scrapBytes(kUtxt);
    // Three characters of two bytes each. Unlike text written to a file, no terminator is added.
    ASSERT_EQ(bytes.size(), 6u);
    // The array also holds a terminating zero character, so just its first 6 bytes are compared.
    const char16_t expected[] = u"abc";
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 6), 0) << "machine order, no byte-order mark";

    // An empty text leaves the scrap as it was, but joins the package.
    auto empty = CmRef<CmString>::adopt(new CmString(""));
    EXPECT_TRUE(clipboard->add(empty.get()));
    EXPECT_EQ(scrapBytes(kUtxt), bytes);
    // So does an object that cannot be written as text.
    auto path = nativePath("/tmp/x.txt");
    EXPECT_TRUE(clipboard->add(path.get()));
    EXPECT_EQ(scrapBytes(kUtxt), bytes);
    EXPECT_EQ(clipboard->getCount(), 3);

    // Clearing empties both sides, the package's items and the text on the scrap.
    clipboard->clear();
    EXPECT_EQ(clipboard->getCount(), 0);
    EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kTextFormat));
}

TEST_F(ClipboardTest, TextLeavesAndArrivesInTheProgramEncoding)
{
    // Mac Roman 0x8E is U+00E9.
    auto accented = CmRef<CmString>::adopt(new CmString("caf\x8E"));
    UClipboard::get()->clear();
    UClipboard::get()->add(accented.get());
    const std::vector<uint8_t> bytes = scrapBytes(kUtxt);
    // Four characters give 8 bytes, so the last one starts at offset 6.
    ASSERT_EQ(bytes.size(), 8u);
    char16_t last = 0;
    std::memcpy(&last, &bytes[6], 2);
    EXPECT_EQ(last, u'\u00E9');

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string expected;
    };
    // Builds scrap data in the byte order of the machine, so the expected results do not depend on
    // the processor.
    const auto native = [](std::u16string text, bool mark)
    {
        if (mark)
            text.insert(text.begin(), u'\uFEFF');
        std::vector<uint8_t> out(text.size() * 2);
        std::memcpy(out.data(), text.data(), out.size());
        return out;
    };
    // Two characters and one stray byte make 5 bytes. The incomplete last unit is dropped.
    std::vector<uint8_t> odd = native(u"ab", false);
    odd.push_back('c');
    // A byte-order mark decides the order and is not part of the text. Without a mark the data is
    // read in machine order.
    const std::vector<Case> cases = {
        {"machine order", native(u"caf\u00E9", false), "caf\x8E"},
        {"big-endian with a mark", {0xFE, 0xFF, 0x00, 'h', 0x00, 'i'}, "hi"},
        {"little-endian with a mark", {0xFF, 0xFE, 'h', 0x00, 'i', 0x00}, "hi"},
        {"odd byte count", odd, "ab"},
        // No Mac Roman form: the substitute, and the text goes on.
        {"unmappable character", native(u"a\u4E00b", false), "a?b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        putScrap(kUtxt, c.bytes);
        auto text = CmRef<CmString>::adopt(UClipboard::getText(UClipboard::kTextFormat));
        EXPECT_EQ(textOf(text.get()), c.expected);
    }
}

TEST_F(ClipboardTest, FormatsOutsideTextAndPictureAnswerNothing)
{
    // The bytes are no real picture: hasFormat asks whether the flavour is there and does not look
    // inside.
    putScrap(kPict, {1, 2, 3});
    EXPECT_TRUE(UClipboard::hasFormat(UClipboard::kPictureFormat));
    EXPECT_EQ(UClipboard::getText(UClipboard::kPictureFormat), nullptr);
    EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kTextFormat));
    EXPECT_FALSE(UClipboard::hasFormat(3));
    EXPECT_EQ(UClipboard::getText(-1), nullptr);
    auto text = CmRef<CmString>::adopt(new CmString("x"));
    // The object could be written as text, so the refusal comes from the format number alone.
    EXPECT_FALSE(UClipboard::putObject(text.get(), 2));
    EXPECT_FALSE(UClipboard::putObject(text.get(), -1));
}

TEST_F(ClipboardTest, PutObjectAddsToTheScrapWithoutClearingIt)
{
    putScrap(kPict, {1});
    auto first = CmRef<CmString>::adopt(new CmString("one"));
    auto second = CmRef<CmString>::adopt(new CmString("second"));
    EXPECT_TRUE(UClipboard::putObject(first.get(), UClipboard::kTextFormat));
    EXPECT_TRUE(UClipboard::hasFormat(UClipboard::kPictureFormat)) << "not cleared";
    // The flavour is already there: the first text stays, the put still
    // answers true.
    EXPECT_TRUE(UClipboard::putObject(second.get(), UClipboard::kUnicodeTextFormat));
    // Put under kTextFormat and read under kUnicodeTextFormat: both formats use the same flavour
    // on the scrap.
    auto text = CmRef<CmString>::adopt(UClipboard::getText(UClipboard::kUnicodeTextFormat));
    EXPECT_EQ(textOf(text.get()), "one");
    auto path = nativePath("/tmp/x");
    EXPECT_FALSE(UClipboard::putObject(path.get(), UClipboard::kTextFormat));
}

TEST_F(ClipboardTest, AJapaneseInterfaceUsesShiftJis)
{
    // Set before the text is fetched, because the program encoding follows the interface language.
    // It holds for the scope.
    FixedLanguage japanese(ULanguageInfo::kJapanese);
    putScrap(kUtxt,
             []
             {
                 const std::u16string text = u"\u65E5\u672C";
                 std::vector<uint8_t> out(text.size() * 2);
                 std::memcpy(out.data(), text.data(), out.size());
                 return out;
             }());
    auto text = CmRef<CmString>::adopt(UClipboard::getText(UClipboard::kTextFormat));
    // The two characters become four bytes, two for each in Shift-JIS.
    EXPECT_EQ(textOf(text.get()), "\x93\xFA\x96\x7B");
}

}  // namespace

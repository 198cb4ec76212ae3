/*
 * Checks the font table: which platform fonts it takes in, how it orders and finds them, and how
 * it builds the font list shown to the user. Cases that use the shared instance run on the two
 * fixture faces, while the filtering case builds tables of its own from a made-up platform list.
 * Names are stored in the encoding of the current language, so the language service must be set
 * before a table is built. The last case covers a single font entry: comparing it and passing it
 * through an archive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "gui/fonts/fontactionnames.h"
#include "gui/fonts/ufontdesc.h"
#include "gui/fonts/ufonttable.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/values/texts/ustringlistvalue.h"

namespace
{

// Keeps the table's own order, so comparing the result checks the sorting as well as the content.
std::vector<std::string> namesOf(const UFontTable& table)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < table.getFontCount(); ++i)
        names.push_back(table.getFontAt(i)->getName());
    return names;
}

std::vector<std::string> entriesOf(UStringListValue& list)
{
    std::vector<std::string> entries;
    for (int32_t i = 0; i < list.getCount(); ++i)
        entries.push_back(list.getStringAt(i));
    return entries;
}

}  // namespace

TEST(UFontTable, LoadsTheBundleFontsAndFindsThemByName)
{
    FixtureFonts fixture;
    UFontTable* table = UFontTable::instance();
    EXPECT_EQ(UFontTable::instance(), table);
    ASSERT_EQ(namesOf(*table), (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Mono"}));
    // "Lucida Grande" is not installed: its alias is the standard font.
    ASSERT_NE(table->getStandardFont(), nullptr);
    EXPECT_STREQ(table->getStandardFont()->getName(), "DejaVu Sans");
    EXPECT_GT(table->getFontAt(0)->getMetrics()->values.ascent, 0.5f);

    // Letter case does not matter, for aliases either ("monaco"). The second pass works one way
    // only: a font name may lie inside the request, as in "Condensed dejavu sans", but the request
    // "DejaVu" inside a font name finds nothing.
    const struct
    {
        const char* request;
        const char* found;  // null: none
    } cases[] = {
        {"dejavu sans", "DejaVu Sans"},
        {"DEJAVU SANS MONO", "DejaVu Sans Mono"},
        // Second pass: the first sorted name inside the request.
        {"DejaVu Sans Mono Bold", "DejaVu Sans"},
        {"Condensed dejavu sans", "DejaVu Sans"},
        {"Lucida Grande", "DejaVu Sans"},
        {"monaco", "DejaVu Sans Mono"},
        {"Helvetica", nullptr},  // its alias is not in the fixture
        {"DejaVu", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        UFontDesc* found = table->findFont(c.request);
        const char* label = c.request ? c.request : "(null)";
        if (c.found)
        {
            ASSERT_NE(found, nullptr) << label;
            EXPECT_STREQ(found->getName(), c.found) << label;
        }
        else
            EXPECT_EQ(found, nullptr) << label;
    }

    EXPECT_EQ(table->indexOfFont("DejaVu Sans Mono"), 1);
    // Unlike findFont, indexOfFont wants the exact name in the exact case, and -1 stands for none.
    EXPECT_EQ(table->indexOfFont("dejavu sans mono"), -1);
    EXPECT_EQ(table->indexOfFont(""), -1);
    EXPECT_EQ(table->getFontAt(table->getFontCount()), nullptr);
    EXPECT_EQ(table->getFontAt(-1), nullptr);

    // A second start builds a fresh table with the same stable ids.
    const uint32_t id = table->getFontAt(0)->getFontId();
    // The id is kept as a plain number because destroyInstance ends the table and its entries; the
    // old table pointer must not be used after that.
    EXPECT_NE(id, 0u);
    UFontTable::destroyInstance();
    EXPECT_EQ(UFontTable::instance()->getFontAt(0)->getFontId(), id);
}

TEST(UFontTable, NamesAreFilteredSortedAndCut)
{
    // In Shift-JIS the character takes two bytes and would end at byte 1024, so the expected cut
    // leaves just the 1022 letters.
    const std::string longName = std::string(1022, 'x') + "\xE6\x97\xA5" + "yz";  // a CJK character at the cut
    const std::vector<PlatformFontInfo> platformFonts = {
        {1, "Zapfino"}, {2, "arial"},        {3, ".Hidden"},       {4, ""},       {5, "Caf\xC3\xA9"},
        {6, "Times"},   {7, "\xE4\xB8\xAD"}, {8, "Lucida Grande"}, {9, longName},
    };

    {
        // Mac Roman: the CJK names have no form; the long one is left out
        // with them.
        UFontTable table(platformFonts, "Lucida Grande");
        // Sorting goes by byte value, so "arial" follows "Zapfino". The name with a leading dot
        // and the empty one are left out, and the accented letter becomes the single Mac Roman
        // byte 0x8E.
        EXPECT_EQ(namesOf(table), (std::vector<std::string>{"Caf\x8E", "Lucida Grande", "Times", "Zapfino", "arial"}));
        EXPECT_EQ(table.getStandardFont()->getFontId(), 8u);
        // An installed face of the real name wins over the alias.
        EXPECT_EQ(table.findFont("Times")->getFontId(), 6u);
    }
    {
        // Shift-JIS: the long name is cut before the character that does not
        // fit; with no default name installed the first font stands in.
        FixedLanguage japanese(ULanguageInfo::kJapanese);
        // The Japanese service is already in place here, so names are converted to Shift-JIS as
        // the table is built.
        UFontTable table(platformFonts, "Osaka");
        EXPECT_GE(table.indexOfFont(std::string(1022, 'x').c_str()), 0);
        EXPECT_GE(table.indexOfFont("\x92\x86"), 0);  // the CJK name in Shift-JIS
        // Id 1 is "Zapfino", first in the platform's list but not in sorted order, where "Lucida
        // Grande" and "Times" come before it.
        EXPECT_EQ(table.getStandardFont()->getFontId(), 1u);
    }
    // With no fonts there is nothing to stand in, so even the default name gives null.
    UFontTable empty({}, "Lucida Grande");
    EXPECT_EQ(empty.getStandardFont(), nullptr);
    EXPECT_EQ(empty.findFont("Lucida Grande"), nullptr);
}

TEST(UFontTable, UsedFontsLeadTheFontList)
{
    FixtureFonts fixture;
    UFontTable* table = UFontTable::instance();
    // An empty name also returns 0, the index of a first entry; only the count shows that nothing
    // was added.
    EXPECT_EQ(table->addUsedFont(""), 0);
    EXPECT_EQ(table->getUsedFontCount(), 0);
    EXPECT_EQ(table->addUsedFont("DejaVu Sans Mono"), 0);
    // A name already in the list returns its old index instead of a second entry.
    EXPECT_EQ(table->addUsedFont("DejaVu Sans Mono"), 0);

    CmRef<UStringListValue> one = CmRef<UStringListValue>::adopt(new UStringListValue);
    EXPECT_TRUE(table->fillFontList(*one, nullptr));
    // The used font comes first and again at its sorted place. A single used font gets no
    // separator.
    EXPECT_EQ(entriesOf(*one), (std::vector<std::string>{"DejaVu Sans Mono", "DejaVu Sans", "DejaVu Sans Mono"}));

    // The id is 0, so this font is known by its name alone.
    EXPECT_EQ(table->addUsedFont(UFont::UFontWithId(0, "DejaVu Sans", 9, 0, 0, 1.0f)), 1);
    // A font the machine lacks is remembered but not listed.
    EXPECT_EQ(table->addUsedFont("Missing Face"), 2);
    EXPECT_TRUE(table->isUsedFontNamed(2, "Missing Face"));
    EXPECT_FALSE(table->isUsedFontNamed(3, "Missing Face"));
    EXPECT_EQ(table->getUsedFont(2)->getFontId(), 0u);
    EXPECT_EQ(table->getUsedFont(3), nullptr);

    CmRef<UStringListValue> two = CmRef<UStringListValue>::adopt(new UStringListValue);
    table->fillFontList(*two, nullptr);
    // With two used fonts listed, the separator entry "~-~" stands between them and the full list.
    EXPECT_EQ(entriesOf(*two),
              (std::vector<std::string>{"DejaVu Sans Mono", "DejaVu Sans", "~-~", "DejaVu Sans", "DejaVu Sans Mono"}));

    struct NoMono : UFontFilter
    {
        bool acceptFont(const UFontDesc& font) override { return std::string(font.getName()) != "DejaVu Sans Mono"; }
    } noMono;
    CmRef<UStringListValue> filtered = CmRef<UStringListValue>::adopt(new UStringListValue);
    table->fillFontList(*filtered, &noMono);
    // The filter applies to both parts of the list. It leaves one used font, so the separator goes
    // too.
    EXPECT_EQ(entriesOf(*filtered), (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans"}));

    EXPECT_TRUE(table->clearUsedFonts());
    EXPECT_EQ(table->getUsedFontCount(), 0);
}

TEST(UFontTable, SchemeFontsComeFromTextFontActions)
{
    FixtureFonts fixture;
    UFontTable* table = UFontTable::instance();
    CmRef<CmObject> action = CmRef<CmObject>::adopt(new CmObject);
    EXPECT_EQ(table->findSchemeFont(action.get()), nullptr);

    // Static, because the readers are lambdas without captures and could not reach a local
    // variable; changing it later changes what the installed reader answers.
    static const char* category;
    category = "Text Font";
    // The readers the command framework installed come back afterwards.
    const FontActionNames::Readers installed =
        FontActionNames::setReaders([](CmObject*) { return category; }, [](CmObject*) { return "DejaVu Sans Mono"; });
    EXPECT_EQ(table->findSchemeFont(action.get()), table->getFontAt(1));
    // A null action gives no font even while the reader names the right category.
    EXPECT_EQ(table->findSchemeFont(nullptr), nullptr);
    category = "Text Size";
    EXPECT_EQ(table->findSchemeFont(action.get()), nullptr);
    // The readers are shared by the whole program. The checks above are EXPECT, which does not
    // leave the function, so this line is reached even when one fails.
    FontActionNames::setReaders(installed.category, installed.name);
}

TEST(UFontDesc, ComparesByNameAndRenamesTheOldNotationFont)
{
    UFontDesc upper(1, "Zapfino");
    UFontDesc lower(2, "arial");
    // Capitals sort before small letters here too: 'Z' is 0x5A and 'a' is 0x61.
    EXPECT_LT(upper.compare(lower), 0);
    // Only the name counts: the id, size and style all differ.
    EXPECT_TRUE(upper.isEqual(UFont::UFontWithId(9, "Zapfino", 30, 1, 0, 1.0f)));
    EXPECT_FALSE(upper.isEqual(lower));
    CmRef<CmObject> other = CmRef<CmObject>::adopt(new CmObject);
    // An object that is not a font compares as -1 and is never equal.
    EXPECT_EQ(upper.compare(*other), -1);
    EXPECT_FALSE(upper.isEqual(*other));
    EXPECT_TRUE(upper.isKindOf("UFont"));

    // Only the exact old name is replaced on reading; the one with a "2" at its end shares the
    // beginning but stays as it is.
    for (const char* name : {"Morvalden Notation", "Morvalden Notation2", "Times"})
    {
        CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        UFontDesc written(0x12345678, name);
        TestArchive writer(stream.get(), true);
        EXPECT_TRUE(written.writeToArchive(writer));
        // Writer and reader share one stream, so the position must go back to the start before
        // reading.
        stream->rewind();
        UFontDesc read;
        TestArchive reader(stream.get(), false);
        EXPECT_TRUE(read.readFromArchive(reader));
        EXPECT_EQ(read.getFontId(), 0x12345678u);
        const std::string expected = std::string(name) == "Morvalden Notation" ? "Morvalden Notat Legacy" : name;
        EXPECT_EQ(read.getName(), expected);
        EXPECT_EQ(read.getDisplayName(), expected);

        // Six bytes are too few for the record: reading must report the failure and leave the name
        // the font already had.
        stream->setSize(6);
        stream->rewind();
        UFontDesc truncated(7, "Kept");
        TestArchive shortReader(stream.get(), false);
        EXPECT_FALSE(truncated.readFromArchive(shortReader));
        EXPECT_STREQ(truncated.getName(), "Kept");
    }
}

/*
 * Checks the functions that turn skin attribute texts into integers, points, rectangles, colours
 * and option bits, and those that write them back. The tests build a list from name and value
 * pairs, read it through a typed getter and compare the result, or check that a failed read left
 * the output variable alone. Setters are judged by the text they store, option words by the mask
 * they parse to and the words written from it. The last test sends a list through a memory stream,
 * which has to be rewound between writing and reading.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/text/fstring.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "skintesthelpers.h"

TEST(SkinAttributes, IntegerPointAndRectangleTextForms)
{
    struct IntCase
    {
        const char* text;
        int32_t expected;
    };
    // A leading "#" selects hexadecimal, so "#1A" is 26, and text after the digits is ignored, so
    // "12px" is 12. Text without digits gives the caller's default. A decimal too large for the
    // type stops at INT_MAX, while "#FFFFFFFF" keeps its 32 bits and reads as -1.
    const IntCase ints[] = {{"#1A", 26},      {"#ff", 255}, {"12px", 12},
                            {"x", -7},        {"", -7},     {"#", -7},
                            {" -3", -3},      {"+4", 4},    {"99999999999", INT_MAX},
                            {"#FFFFFFFF", -1}};
    for (const IntCase& c : ints)
    {
        CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"v", c.text}}));
        // The default of -7 differs from 0, so a failed parse cannot pass for a parsed zero.
        EXPECT_EQ(getIntAttribute(*list, "v", -7), c.expected) << c.text;
    }

    CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes({
        {"size", "0,0,*,*"},
        {"short", "1,2,3"},
        {"spaced", "1, 2,3,4"},
        {"point", "3"},
        {"lead", "12abc"},
        {"word", "abc"},
    }));
    UPoint position(9, 9);
    int32_t width = 0;
    int32_t height = 0;
    // A "*" in the width or height place reads as INT_MAX. The position starts at 9,9 so that the
    // 0 checked below must come from the text.
    ASSERT_TRUE(getPosSizeAttribute(*list, "size", &position, &width, &height));
    EXPECT_EQ(width, INT_MAX);
    EXPECT_EQ(height, INT_MAX);
    EXPECT_EQ(position.x, 0);
    URect rect(5, 5, 5, 5);
    // Three numbers do not make a rectangle: the call fails and the earlier 5,5,5,5 survives
    // untouched.
    EXPECT_FALSE(getRectAttribute(*list, "short", &rect));
    EXPECT_EQ(edges(rect), "5,5,5,5");
    EXPECT_TRUE(getRectAttribute(*list, "spaced", &rect));
    EXPECT_EQ(edges(rect), "1,2,3,4");
    UPoint point(7, 7);
    EXPECT_FALSE(getPointAttribute(*list, "point", &point));
    EXPECT_EQ(point.x, 7);
    int32_t value = -1;
    EXPECT_TRUE(readIntAttribute(*list, "lead", &value));
    EXPECT_EQ(value, 12);
    // True here means that the attribute exists, not that a number was found: "abc" leaves the 12
    // from the previous read in place. Callers therefore need to set a starting value first.
    EXPECT_TRUE(readIntAttribute(*list, "word", &value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(readIntAttribute(*list, "absent", &value));
}

TEST(SkinAttributes, SetReplacesTheFirstRecordAndAppendsOtherwise)
{
    CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes({{"a", "1"}, {"a", "2"}}));
    EXPECT_STREQ(getAttribute(*list, "a"), "1");
    EXPECT_TRUE(setAttribute(*list, "a", "3"));
    EXPECT_TRUE(setAttribute(*list, "b", ""));
    // The two "a" records both stay and "b" is appended, which makes three. Only the first "a"
    // took the new value.
    ASSERT_EQ(getAttributeCount(*list), 3);
    EXPECT_STREQ(getAttributeValue(*list, 0), "3");
    EXPECT_STREQ(getAttributeValue(*list, 1), "2");
    EXPECT_STREQ(getAttributeName(*list, 2), "b");
    // An empty text is a stored value, distinct from the null returned for a name that is not
    // there. Names also match by case, so "A" finds nothing.
    EXPECT_STREQ(getAttribute(*list, "b"), "");
    EXPECT_EQ(getAttribute(*list, "A"), nullptr);
    EXPECT_EQ(getAttributeName(*list, 3), nullptr);

    appendAttribute(*list, "style", "vertical", '|');
    // Appending an empty text adds no separator either, otherwise the result would contain "||".
    appendAttribute(*list, "style", "", '|');
    appendAttribute(*list, "style", "clip", '|');
    EXPECT_STREQ(getAttribute(*list, "style"), "vertical|clip");

    FSkinAttributeList written;
    // The last argument picks the form: true writes hexadecimal with "#", false writes signed
    // decimal.
    setHexAttribute(written, "hex", 255, true);
    setHexAttribute(written, "dec", -5, false);
    setRectAttribute(written, "rect", URect(1, 2, 3, 4));
    setPosSizeAttribute(written, "size", UPoint(5, 6), 7, 8);
    setPointAttribute(written, "point", UPoint(-1, 2));
    setColorAttribute(written, "color", UColor::UColorFromRGB24(0x12AB34));
    // Copying sets by name, so the duplicate "a" collapses: "3" is stored first and then replaced
    // by "2". Six records plus "a", "b" and "style" make the nine expected below.
    copyAttributes(written, *list);
    const char* expected[][2] = {{"hex", "#FF"},      {"dec", "-5"},     {"rect", "1,2,3,4"},
                                 {"size", "5,6,7,8"}, {"point", "-1,2"}, {"color", "#12AB34"},
                                 {"a", "2"},          {"b", ""},         {"style", "vertical|clip"}};
    ASSERT_EQ(getAttributeCount(written), 9);
    for (int32_t i = 0; i < 9; i++)
    {
        EXPECT_STREQ(getAttributeName(written, i), expected[i][0]);
        EXPECT_STREQ(getAttributeValue(written, i), expected[i][1]) << expected[i][0];
    }
}

TEST(SkinAttributes, ColoursComeFromTheTextFormThenTheScheme)
{
    CmRef<FSkinAttributeList> list =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"hex", "#FF0000"}, {"scheme", "frame"}, {"bad", "nope"}}));
    UColor color;
    ASSERT_TRUE(getColorAttribute(*list, "hex", &color));
    EXPECT_EQ(color.getRGB24(), 0xFF0000u);
    // "frame" is no colour text, and no scheme can resolve it until the lookup object in the next
    // block exists.
    EXPECT_FALSE(getColorAttribute(*list, "scheme", &color));
    {
        FakeSchemeLookup scheme;
        ASSERT_TRUE(getColorAttribute(*list, "scheme", &color));
        EXPECT_EQ(color.getRGB24(), 0x123456u);
        EXPECT_FALSE(getColorAttribute(*list, "bad", &color));
    }
    // The failed "bad" lookup left the colour from the scheme as it was.
    EXPECT_EQ(color.getRGB24(), 0x123456u);
    EXPECT_FALSE(getColorAttribute(*list, "absent", &color));
}

TEST(SkinOptionWords, WholeWordsOfTheFirstOccurrence)
{
    struct Case
    {
        const char* text;
        const SkinOptionWord* table;
        uint32_t expected;
    };
    // Only the first place a word appears is examined, so the "vertical" inside "xvertical" hides
    // the whole word after it. A hyphen ends a word but a letter does not: "vertical-small" gives
    // 0x2, while "clipfirst" gives 0x40 without the 0x20 of "clip".
    const Case cases[] = {
        {"vertical|clip", kRowColumnWords, 0x22},
        {"xvertical vertical", kRowColumnWords, 0},
        {"vertical-small", kRowColumnWords, 0x2},
        {"clipfirst", kRowColumnWords, 0x40},
        {"clip clipfirst", kRowColumnWords, 0x60},
        {"Vertical", kRowColumnWords, 0},
        {"", kRowColumnWords, 0},
        {nullptr, kRowColumnWords, 0},
        {"scale|keepaspect", kBitmapDrawingWords, 0x101},
        {"border sync-on-focus", kTextEditingWords, 0x9},
        {"top|bottom", kJustificationWords, 0x30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseOptionWords(c.text, c.table), c.expected) << (c.text ? c.text : "(null)");

    struct AttachCase
    {
        const char* text;
        uint32_t expected;
    };
    // "all" counts only when it is the entire text. Beside another word it is ignored, so "all
    // left" is 0x100 and not 0xF00.
    const AttachCase attach[] = {{"all", 0xF00},        {"all left", 0x100}, {"all|left", 0x100},
                                 {"top bottom", 0xA00}, {"nothing", 0},      {"center", 0x0}};
    for (const AttachCase& c : attach)
        EXPECT_EQ(parseAttachment(c.text), c.expected) << c.text;
    EXPECT_EQ(parseJustification("center"), 0u);
    EXPECT_EQ(parseJustification("left top"), 0x11u);
    // The last argument is the answer when no word of the table matches.
    EXPECT_EQ(parseOptionChoice("zzz", kRowColumnWords, 99), 99u);
}

TEST(SkinOptionWords, WritersJoinTheWordsOfTheSetBits)
{
    FString out;
    writeAttachment(0xF00, out);
    EXPECT_STREQ(out.text(), "all");
    // The same string is reused throughout: each writer replaces its content, so nothing of "all"
    // remains.
    writeAttachment(0x500, out);
    EXPECT_STREQ(out.text(), "left|right");
    writeAttachment(0, out);
    EXPECT_TRUE(out.isEmpty());
    writeJustification(0, out);
    EXPECT_STREQ(out.text(), "center");
    // 0x43 is 0x40 + 0x2 + 0x1. The words do not come in order of bit value, as "vertical" (0x2)
    // precedes "horizontal" (0x1).
    writeOptionWords(0x43, kRowColumnWords, out);
    EXPECT_STREQ(out.text(), "vertical|horizontal|clipfirst");
    EXPECT_EQ(parseOptionWords(out.text(), kRowColumnWords), 0x43u);
    writeOptionChoice(0x40, kRowColumnWords, out);
    EXPECT_STREQ(out.text(), "clipfirst");
    // A choice has to equal the value of a single word. 0x3 combines two, so nothing is written.
    writeOptionChoice(0x3, kRowColumnWords, out);
    EXPECT_TRUE(out.isEmpty());
}

TEST(SkinAttributes, KeptListStreamFormRoundTripsAndRejectsTruncation)
{
    CmRef<FSkinAttributeList> list =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"class", "knob"}, {"x", ""}, {"x", "2"}}));
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    ASSERT_TRUE(writeAttributeList(*list, *stream));
    // count, then "class" (6 + 4), "knob" (5 + 4), "x" (2 + 4), "" (4), "x", "2".
    EXPECT_EQ(stream->getSize(), 4 + 10 + 9 + 6 + 4 + 6 + 6);
    // The count is stored low byte first and includes both "x" records.
    EXPECT_EQ(stream->getData()[0], 3);

    stream->seek(0, 0);
    FSkinAttributeList read;
    ASSERT_TRUE(readAttributeList(read, *stream));
    // Reading merges records of the same name, so three stored records become two and the later
    // "2" replaces the empty value.
    ASSERT_EQ(getAttributeCount(read), 2);
    EXPECT_STREQ(getAttribute(read, "x"), "2");

    CmRef<FMemoryStream> cut = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    writeAttributeList(*list, *cut);
    // The last value takes 6 bytes: a 4-byte length, "2" and a terminator. Dropping 3 ends the
    // stream inside that length.
    cut->setSize(cut->getSize() - 3);
    cut->seek(0, 0);
    FSkinAttributeList partial;
    EXPECT_FALSE(readAttributeList(partial, *cut));
}

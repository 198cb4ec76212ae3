// The translation file parser: its error messages, its report and the text
// encodings it reads.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/ftypesstring.h"
#include "gui/language/dictionnaryparser.h"
#include "gui/language/macromantext.h"

namespace
{

// Parses one text that has to fail and returns the parser's message. A null message becomes an
// empty string, so the row with the missing end tag can be compared like the others. EXPECT does
// not leave the function, so a text that parses by mistake is reported and the message is still
// returned.
std::string errorOf(const std::string& text)
{
    DictionnaryParser parser(nullptr, text.data(), static_cast<int32_t>(text.size()), false);
    EXPECT_FALSE(parser.parse()) << text;
    return parser.getError() ? parser.getError() : "";
}

TEST(DictionnaryParser, ErrorsCarryTheirExactMessages)
{
    struct Case
    {
        std::string text;
        const char* message;
    };
    // The pair count is checked before the tag's own rules: this tag gets the message about too
    // many pairs, while the same tag with a single attribute gets the one saying that it takes no
    // attributes.
    const std::string nine = "<StringTable a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\">";
    // Attribute names are case-sensitive and differ between the tags: String wants "Key", language
    // wants "key". The first two rows use each tag with the other's spelling.
    const Case cases[] = {
        {"<StringTable><String key=\"x\"></String></StringTable>",
         "The string tag doesn't support this attribute name!"},
        {"<LanguageTable><language Key=\"de\">D</language></LanguageTable>",
         "This tag doesnt support this attribute name!"},
        {"<StringTable><String Key=\"x\" Other=\"y\"></String></StringTable>",
         "The string tag requires a single 'key' attribute with value!"},
        {"<StringTable><String Key=\"x\">  \n  text</String></StringTable>", "The language is not set!"},
        {"<StringTable><String Key=\"x\"><String Key=\"y\"/></String></StringTable>", "The string key is already set!"},
        {"  some text", "The context is not valid for raw text yet!"},
        {nine, "Too many attribute/value pairs"},
        {"<StringTable></StringTabel>", "Non expected end tag"},
        {"</StringTable>", "Non expected end tag"},
        {"<StringTable></StringTable x>", "syntax error at end tag"},
        {"<Other/>", "This tag is not supported in that context!"},
        {"<StringTable x=\"1\"/>", "This tag doesn't support attributes (or unknown tag)!"},
        {"<LanguageTable>Deutsch</LanguageTable>", "The language code is not set! Can't read a language name yet!"},
        {"<StringTable><de>x</de></StringTable>", "You must set the string key first!"},
        {"<StringTable><String Key=\"x\"><de a=\"1\">y</de></String></StringTable>",
         "Attribute/value pairs are not supported in that context!"},
        {"<StringTable><String Key=\"x\"><de><fr>y</fr></de></String></StringTable>",
         "You haven't finished the previous translation!"},
        {"<StringTable><String Key='x'/></StringTable>", "Attribute value invalid (or too int32)"},
        {"<StringTable><String Key\"x\"/></StringTable>", "Attribute field not valid"},
        {"<-x/>", "Name is not legal"},
        {"<!DOCTYPE x>", "Non supported '<!' tag"},
        {"<!-- open", "Non closed comment"},
        {"<?xml ", "Non closed processing instruction ( '<? ... ?>')"},
        {"<LanguageTable><language key=\"de\" x=\"1\">D</language></LanguageTable>",
         "The language tag requires a single key/value pair!"},
        {"<StringTable>", ""},  // the end tag is missing: a failure without a message
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

TEST(DictionnaryParser, WellFormedTextsParse)
{
    // The last text needs the constructor with a length, as a plain literal would end at its NUL.
    // The 64 characters are 62 of markup, the NUL and the '<' after it, so the parser has to stop
    // at the NUL although the given size goes further.
    for (const std::string& text : std::vector<std::string>{
             "", "  \n", "<?xml version=\"1.0\"?><!-- c --><StringTable/><LanguageTable></LanguageTable>",
             "<StringTable><String Key=\"a\"><de></de><fr/>  </String></StringTable><StringTable></StringTable>",
             std::string("<StringTable><String Key=\"a\"><de>x</de></String></StringTable>\0<junk", 64)})
    {
        // Filled for a rejected text; here it is only printed, to explain a failed expectation.
        FTypes::String report;
        EXPECT_EQ(DictionnaryParser::checkText(text.data(), static_cast<int32_t>(text.size()), report), nullptr)
            << text << report.text();
    }
}

TEST(DictionnaryParser, TheReportShowsTheContextAndMarksThePosition)
{
    // The wrong end tag stands on the fourth line, with text before and after it, so that both
    // halves of the report have something to show.
    const std::string text = "<StringTable>\n<String Key=\"a\">\n<de>x</de>\n</Strin>\nafter the error";
    FTypes::String report;
    const char* stop = DictionnaryParser::checkText(text.data(), static_cast<int32_t>(text.size()), report);
    ASSERT_NE(stop, nullptr);
    // Offset 14 is just past the 13 characters of "<StringTable>" and its newline, so the shown
    // context starts at the second line. The marker goes exactly where the returned pointer
    // points, and the rest of the text follows it.
    const std::string expected = "An error occurred while parsing translation:\nNon expected end tag\n\n" +
                                 text.substr(14, size_t(stop - text.data()) - 14) +
                                 "  <====== HERE ======  " + text.substr(size_t(stop - text.data()));
    EXPECT_EQ(std::string(report.text()), expected);
    EXPECT_LT(stop - text.data(), static_cast<ptrdiff_t>(text.find("after")));

    // Context and the rest are bounded: 300 bytes before, 200 after.
    const std::string longText = "<StringTable>" + std::string(1000, ' ') + "<x" + std::string(1000, 'y') + "</z>";
    // With 500 characters of context and rest, the limit below leaves at most 99 for the heading,
    // the message and the marker.
    FTypes::String longReport;
    ASSERT_NE(DictionnaryParser::checkText(longText.data(), int32_t(longText.size()), longReport), nullptr);
    EXPECT_LT(std::string(longReport.text()).size(), 600u);
}

TEST(DictionnaryParser, OutsideInputIsBounded)
{
    const std::string longName = "<" + std::string(40000, 'a') + "/>";
    EXPECT_EQ(errorOf(longName), "Name too int32");
    // Ten thousand tags are opened and none is closed. Some message has to come back; which one is
    // left open.
    std::string deep = "<LanguageTable>";
    for (int i = 0; i < 10000; i++)
        deep += "<language key=\"de\">";
    EXPECT_FALSE(errorOf(deep).empty());
    // The same markup with a one-character text parses in WellFormedTextsParse, so the length
    // alone causes this error.
    const std::string longText =
        "<StringTable><String Key=\"a\"><de>" + std::string(40000, 'x') + "</de></String></StringTable>";
    EXPECT_FALSE(errorOf(longText).empty());
}

TEST(MacRomanText, MatchesTheCodecsOutsideTheLookAlikes)
{
    std::ifstream table(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/language/cp1252_macroman.txt");
    ASSERT_TRUE(table.good());
    std::string line;
    int checked = 0;
    while (std::getline(table, line))
    {
        // Data rows hold two hexadecimal numbers, the Windows-1252 byte and its Mac Roman byte.
        // Blank lines, '#' lines and rows without two numbers are skipped and not counted.
        unsigned windows = 0, mac = 0;
        if (line.empty() || line[0] == '#' || std::sscanf(line.c_str(), "%x %x", &windows, &mac) != 2)
            continue;
        EXPECT_EQ(windows1252ToMacRoman(static_cast<unsigned char>(windows)), mac) << std::hex << windows;
        checked++;
    }
    // 102 rows must have been compared. Without this count, a shortened table or one in another
    // format would pass unnoticed.
    EXPECT_EQ(checked, 128 - 26);
    for (unsigned char c : {0x00, 0x41, 0x7F})
        EXPECT_EQ(windows1252ToMacRoman(c), c);
    // These bytes are given a substitute, such as plain 'S' for 0x8A, the S with caron. Only the
    // first entry names std::pair; the others take over its two int members, so characters and
    // numbers can be mixed.
    for (auto [windows, mac] : {std::pair{0x80, 0x20}, {0xA4, 0xDB}, {0x8A, 'S'}, {0xBD, '/'}, {0xFE, 'P'}})
        EXPECT_EQ(windows1252ToMacRoman(static_cast<unsigned char>(windows)), mac);
}

}  // namespace

// Wrapped text blocks and truncation with a fixed-width test font: every
// byte is 6 pixels wide (a tab too, when the breaker does not expand it) and
// every line's extent is 12 high, so the line height is 13 (14 in a
// double-byte language).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/text/fstring.h"
#include "gui/fonts/utextblock.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

class FixedWidthMeasurer : public IFontMeasurer
{
public:
    FixedWidthMeasurer() : previous(UFont::setMeasurer(this)) {}
    ~FixedWidthMeasurer() { UFont::setMeasurer(previous); }
    FixedWidthMeasurer(const FixedWidthMeasurer&) = delete;
    FixedWidthMeasurer& operator=(const FixedWidthMeasurer&) = delete;

    int32_t measureTextWidth(const UFont&, const char* text) override
    {
        return text ? int32_t(std::strlen(text)) * 6 : 0;
    }
    int32_t measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect) override
    {
        rect = FTypes::Rect(0, 0, measureTextWidth(font, text), 12);
        return 12;
    }
    void measureFontMetrics(const UFont&, UTextMetrics&) override {}

private:
    IFontMeasurer* previous;
};

std::vector<std::string> linesOf(const UTextBlock& block)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < block.getCount(); ++i)
    {
        const char* line = block.getLine(i);
        lines.emplace_back(line ? line : "");
    }
    return lines;
}

// Shift-JIS hiragana: two bytes each.
constexpr const char* kA = "\x82\xa0";
constexpr const char* kI = "\x82\xa2";
constexpr const char* kU = "\x82\xa4";

}  // namespace

TEST(TextBlock, BreaksLinesAtSpacesAndLineBreaks)
{
    FixedWidthMeasurer measurer;
    FixedLanguage english(ULanguageInfo::kEnglish);
    struct Case
    {
        const char* text;
        int32_t width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"abcdefghij", 30, {"abcdefghij"}},  // a long word stays whole
        {"abc def", 30, {"abc", "def"}},
        {"abc def ghi", 45, {"abc def", "ghi"}},
        {"abc \r\n def", 20, {"abc", "def"}},  // spaces and breaks after an overflow go
        {"abc\r\ndef", 1000, {"abc", "def"}},
        {"abc\n\rdef", 1000, {"abc", "def"}},
        {"abc\n\ndef", 1000, {"abc", "", "def"}},
        {"abc\r\n\r\n\n\rdef", 1000, {"abc", "", "", "def"}},
        {"\nabc", 1000, {"abc"}},
        {"\tabc", 1000, {"     abc"}},
        // The tab counts five spaces: 54 pixels do not fit in 50.
        {"ab\tcd", 50, {"ab", "     cd"}},
        {"ab\tcd", 60, {"ab\tcd"}},
        {"", 100, {}},
        {nullptr, 100, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "null");
        const UTextBlock block(c.text, URect(0, 0, c.width, 100), UFont());
        EXPECT_EQ(linesOf(block), c.lines);
    }
    const UTextBlock block("ab cdef", URect(0, 0, 30, 100), UFont());
    EXPECT_EQ(block.getLineHeight(), 13);
    EXPECT_EQ(block.getMaxLineWidth(), 24);
}

TEST(TextBlock, DoubleByteLinesBreakBetweenWholeCharacters)
{
    FixedWidthMeasurer measurer;
    FixedLanguage japanese(ULanguageInfo::kJapanese);
    const std::string text = std::string(kA) + kI + kU + "\n" + kA;
    const UTextBlock two(text.c_str(), URect(0, 0, 25, 100), UFont());
    EXPECT_EQ(linesOf(two), (std::vector<std::string>{std::string(kA) + kI, kU, kA}));
    EXPECT_EQ(two.getLineHeight(), 14);
    // Narrower than one character: each stands alone.
    const UTextBlock one(text.c_str(), URect(0, 0, 5, 100), UFont());
    EXPECT_EQ(linesOf(one), (std::vector<std::string>{kA, kI, kU, kA}));
}

TEST(TextBlock, MeasuresAndPlacesTheBlock)
{
    FixedWidthMeasurer measurer;
    FixedLanguage english(ULanguageInfo::kEnglish);
    UPoint size;
    EXPECT_FALSE(measureTextBlock("", UFont(), size));
    EXPECT_TRUE(measureTextBlock("abc", UFont(), size));
    EXPECT_EQ(size.x, 18);
    EXPECT_EQ(size.y, 13);
    EXPECT_TRUE(measureTextBlock("a long line that is never wrapped\n\nab", UFont(), size));
    EXPECT_EQ(size.x, int32_t(std::strlen("a long line that is never wrapped")) * 6);
    EXPECT_EQ(size.y, 39);
    EXPECT_EQ(getTextBlockHeight("abc def", 30, UFont()), 26);

    // The recording port's font: ascent 10, descent 3, 7 pixels a byte; a
    // line centred in its 13-pixel band has its baseline 10 below the top.
    struct Case
    {
        int16_t flags;
        std::vector<int32_t> xy;  // x, y of each drawn line
    };
    const std::vector<Case> cases = {
        {0, {39, 40, 39, 66}},     // centred both ways, the empty line kept
        {0x10, {39, 10, 39, 36}},  // from the top
        {0x21, {1, 71, 1, 97}},    // last line at the bottom, left-aligned
        {0x42, {78, 10, 78, 36}},  // another bit set: from the top, right-aligned
    };
    for (const Case& c : cases)
    {
        RecordingDrawDevice port;
        EXPECT_EQ(drawTextBlock(port, "abc\n\ndef", URect(0, 0, 100, 100), UFont(), c.flags), 39);
        std::vector<int32_t> xy;
        for (const auto& call : port.callsNamed("drawText"))
            xy.insert(xy.end(), call.arguments.begin(), call.arguments.end());
        EXPECT_EQ(xy, c.xy) << "flags " << c.flags;
    }
}

TEST(TextBlock, TruncatesToTheWidthInWholeCharacters)
{
    FixedLanguage english(ULanguageInfo::kEnglish);
    RecordingDrawDevice port;  // 7 pixels a byte
    struct Case
    {
        const char* text;
        int32_t width;
        int32_t mode;
        bool result;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"LongFileName.wav", 80, 0, true, "LongFi...av"},
        {"LongFileName.wav", 80, 1, true, "Long....wav"},
        {"abcdefg", 10, 0, false, "abcdefg"},                  // 7 characters: never
        {"abcdefgh", 56, 0, true, "abcdefgh"},                 // fits already
        {"LongFileName.wav", 5, 0, true, "LongFileName.wav"},  // nothing fits
        {"LongFileName.wav", 5, 1, true, "LongFileName.wav"},
        {"LongFileName.wav", 80, 2, true, "LongFileName.wav"},
    };
    for (const Case& c : cases)
    {
        FString text(c.text);
        EXPECT_EQ(truncateTextToWidth(port, text, URect(0, 0, c.width, 20), c.mode), c.result) << c.text;
        EXPECT_STREQ(text.text(), c.expected) << c.text << " mode " << c.mode;
    }

    FixedLanguage japanese(ULanguageInfo::kJapanese);
    std::string kana;
    for (int i = 0; i < 4; ++i)
        kana = kana + kA + kI + kU;
    kana += kA;  // 13 characters, 26 bytes
    FString text(kana.c_str());
    EXPECT_TRUE(truncateTextToWidth(port, text, URect(0, 0, 100, 20), 0));
    EXPECT_EQ(std::string(text.text()), std::string(kA) + kI + kU + "..." + kU + kA);
    // Seven two-byte characters are seven characters: left alone.
    FString seven((std::string(kA) + kI + kU + kA + kI + kU + kA).c_str());
    EXPECT_FALSE(truncateTextToWidth(port, seven, URect(0, 0, 10, 20), 0));
}

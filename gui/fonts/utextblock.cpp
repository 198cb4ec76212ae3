/*
 * Breaks text into lines that fit a rectangle, then measures or draws them. The constructor runs
 * breakLines, which picks word breaking or character breaking by the UI language and appends one
 * CmString for each line; draw and getMaxLineWidth walk that list. Widths come from UFont's
 * registered measurer, so one must be installed before a block is built, or no line is ever too
 * wide. The free functions build a temporary block for each call, except truncateTextToWidth,
 * which shortens a single string with dots.
 */
#include "gui/fonts/utextblock.h"

#include <string>

#include "base/text/cmstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/drawing/udrawdevice.h"

namespace
{

constexpr const char* kTabSpaces = "     ";
// Stands in for a real width in measureTextBlock, so that text narrower than this breaks only at
// its own line breaks.
constexpr int32_t kUnboundedWidth = 100000;

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Takes a range without a terminator and returns a terminated copy, which lets measure pass part
// of a longer text to the measurer.
std::string expandTabs(const char* start, const char* end)
{
    std::string line;
    for (const char* p = start; p < end; ++p)
        if (*p == '\t')
            line += kTabSpaces;
        else
            line += *p;
    return line;
}

}  // namespace

UTextBlock::UTextBlock(const char* text, const URect& rect, const UFont& font) : font(font), rect(rect)
{
    // breakLines reads font and rect, so both are set before the body runs.
    setOwnership(1);
    breakLines(text);
}

// Walks from the head on each call; code that needs all lines should follow the nodes as draw
// does. A negative index or one past the end gives null.
const char* UTextBlock::getLine(int32_t index) const
{
    const Node* node = getHead();
    for (int32_t i = 0; node && i < index; ++i)
        node = node->next;
    if (!node || index < 0)
        return nullptr;
    return static_cast<const CmString*>(node->element)->text();
}

int32_t UTextBlock::measure(const char* start, const char* end) const
{
    return UFont::measureTextWidth(font, expandTabs(start, end).c_str());
}

// Only tabs at the start of the line are turned into spaces in the stored text. An empty range
// adds no line; empty lines come from readLineBreaks.
void UTextBlock::storeLine(const char* start, const char* end)
{
    if (start >= end)
        return;
    std::string line;
    const char* p = start;
    for (; p < end && *p == '\t'; ++p)
        line += kTabSpaces;
    line.append(p, size_t(end - p));
    // The first stored line sets the height for the whole block: the measured height plus 1, or
    // plus 2 in a double-byte language.
    if (lineHeight == 0)
    {
        FTypes::Rect extent;
        const int32_t height = UFont::measureTextExtent(font, line.c_str(), extent);
        lineHeight = height + (ULanguageInfo::isDoubleByteLanguage(ULanguageInfo::getLanguage()) ? 2 : 1);
    }
    append(new CmString(line.c_str(), int32_t(line.size())));
}

// Two different break characters in a row count as one break, and each break after the first adds
// an empty line. "\r\n" adds none, while "\r\n\r\n" and "\n\n" add one each. Returns the first
// character after the run.
const char* UTextBlock::readLineBreaks(const char* p)
{
    bool first = true;
    while (isLineBreak(*p))
    {
        if (!first)
            append(new CmString());
        first = false;
        const char c = *p++;
        if (isLineBreak(*p) && *p != c)
            ++p;
    }
    return p;
}

void UTextBlock::breakLines(const char* text)
{
    removeAll();
    lineHeight = 0;
    if (!text)
        return;
    const int32_t language = ULanguageInfo::getLanguage();
    if (ULanguageInfo::isDoubleByteLanguage(language))
        breakDoubleByte(text, language);
    else
        breakSingleByte(text);
}

// Goes from blank to blank and measures the line up to each. With characters 10 wide and a limit
// of 50, "aa bb cc" reaches 50 at "aa bb", which fits, then 80, so "aa bb" is stored and "cc"
// starts the next line.
void UTextBlock::breakSingleByte(const char* text)
{
    const int32_t limit = rect.right - rect.left;
    const char* lineStart = text;
    const char* previous = nullptr;  // the last break opportunity that still fit
    const char* p = text;
    for (;;)
    {
        while (*p && *p != ' ' && *p != '\t' && !isLineBreak(*p))
            ++p;
        // An empty line never overflows, so every overflow ends a line that
        // holds something and the layout always advances.
        if (p > lineStart && measure(lineStart, p) > limit)
        {
            // Without an earlier blank past the line's start, the overlong word is kept whole and
            // sticks out of the rectangle.
            const char* end = previous && previous > lineStart ? previous : p;
            storeLine(lineStart, end);
            // Spaces and line breaks at the cut are dropped, so the next line does not begin with
            // them; a tab is kept.
            while (*end == ' ' || isLineBreak(*end))
                ++end;
            if (!*end)
                return;
            lineStart = p = end;
            previous = nullptr;
        }
        else if (isLineBreak(*p))
        {
            storeLine(lineStart, p);
            lineStart = p = readLineBreaks(p);
            previous = nullptr;
        }
        else if (!*p)
        {
            storeLine(lineStart, p);
            return;
        }
        else
        {
            // The blank becomes a possible cut and is stepped over, so it counts in the width only
            // once more text follows.
            previous = p;
            ++p;
        }
    }
}

// May cut between any two characters; blanks have no special part here.
void UTextBlock::breakDoubleByte(const char* text, int32_t language)
{
    const int32_t limit = rect.right - rect.left;
    const char* lineStart = text;
    const char* p = text;
    for (;;)
    {
        if (!*p)
        {
            storeLine(lineStart, p);
            return;
        }
        if (isLineBreak(*p))
        {
            storeLine(lineStart, p);
            lineStart = p = readLineBreaks(p);
            continue;
        }
        // A lead byte takes its partner along so that no character is split. If the text ends
        // right after it, one byte is taken, which keeps p from passing the terminator.
        const char* next = p + (ULanguageInfo::isLeadByte(language, static_cast<unsigned char>(*p)) && p[1] ? 2 : 1);
        // A character wider than the limit on its own still stands alone on
        // its line, so the layout advances.
        if (p > lineStart && measure(lineStart, next) > limit)
        {
            // The character at p did not fit and is looked at again as the first of the new line.
            storeLine(lineStart, p);
            lineStart = p;
            continue;
        }
        p = next;
    }
}

void UTextBlock::draw(UDrawDevice& port, int16_t flags)
{
    const int32_t total = getTotalHeight();
    const int32_t rectHeight = rect.bottom - rect.top;
    int32_t top = rect.top;
    // Without kBottom, flags below 4 centre the block vertically: 40 of text in a height of 100
    // starts 30 below the top. Text as tall as the rectangle or taller starts at the top.
    if (flags & kBottom)
        top = rect.bottom - total;
    else if (flags < 4 && total < rectHeight)
        top += (rectHeight - total) / 2;
    for (const Node* node = getHead(); node; node = node->next, top += lineHeight)
    {
        const CmString* line = static_cast<const CmString*>(node->element);
        // Empty lines are not drawn but still move top down. The two low bits of flags go on to
        // the device.
        if (line->length() > 0)
            port.drawTextInRect(line->text(), URect(rect.left, top, rect.right, top + lineHeight), flags & 3, 1);
    }
}

int32_t UTextBlock::getMaxLineWidth() const
{
    int32_t widest = 0;
    for (const Node* node = getHead(); node; node = node->next)
    {
        const CmString* line = static_cast<const CmString*>(node->element);
        if (line->length() > 0)
            widest = std::max(widest, measure(line->text(), line->text() + line->length()));
    }
    return widest;
}

bool measureTextBlock(const char* text, const UFont& font, UPoint& size)
{
    const UTextBlock block(text, URect(0, 0, kUnboundedWidth, 0), font);
    size = UPoint(block.getMaxLineWidth(), block.getTotalHeight());
    // False for null or empty text, and also without a registered measurer, since the width is
    // then 0.
    return size.x != 0 && size.y != 0;
}

int32_t getTextBlockHeight(const char* text, int32_t width, const UFont& font)
{
    return UTextBlock(text, URect(0, 0, width, 0), font).getTotalHeight();
}

int32_t drawTextBlock(UDrawDevice& port, const char* text, const URect& rect, const UFont& font, int16_t flags)
{
    UTextBlock block(text, rect, font);
    block.draw(port, flags);
    return block.getTotalHeight();
}

// The result tells whether the text has more than 7 characters, not whether it was cut: text that
// fits, or for which no candidate is narrow enough, stays unchanged and still gives true.
bool truncateTextToWidth(UDrawDevice& port, FTypes::String& text, const URect& rect, int32_t mode)
{
    const int32_t language = ULanguageInfo::getLanguage();
    const int32_t count = ULanguageInfo::charCount(language, text.text());
    if (count <= 7)
        return false;
    const int32_t width = rect.right - rect.left;
    if (port.getTextWidth(text.text()) <= width)
        return true;
    // count characters from start (to the end when count is -1); empty when
    // there are none.
    auto characters = [&](int32_t start, int32_t n)
    {
        FTypes::String part;
        if (n != 0 && start < count)
            ULanguageInfo::substring(language, text.text(), start, n, part);
        return part;
    };
    auto tryCandidate = [&](const FTypes::String& head, const FTypes::String& tail)
    {
        FTypes::String candidate(head);
        candidate.appendCString("...");
        candidate.appendCString(tail.text());
        // A candidate must be narrower than the width, not equal to it; text is replaced on
        // success alone.
        if (port.getTextWidth(candidate.text()) >= width)
            return false;
        text = candidate;
        return true;
    };
    if (mode == 0)
    {
        // Keeps the last two characters and shortens the head until it fits: "abcdefghij" is tried
        // as "abcde...ij", then with four and finally three leading characters.
        const FTypes::String right = characters(count - 2, 2);
        for (int32_t k = count - 5; k >= 3; --k)
            if (tryCandidate(characters(0, k), right))
                break;
    }
    else if (mode == 1)
    {
        // Cuts outwards from the middle: with 10 characters half is 5, so "abcdefghij" is tried as
        // "abc...hij", then "ab...ij". Once both sides are used up, the dots alone are tried.
        const int32_t half = count / 2;
        for (int32_t i = 2; i <= count - 1; ++i)
            if (tryCandidate(characters(0, half - i > 0 ? half - i : 0), characters(half + i, -1)))
                break;
    }
    return true;
}

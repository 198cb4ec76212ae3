/*
 * Edits, lays out and scrolls a UTF-16 text that sits beside its own selection and history.
 * Nothing laid out is stored: layoutLines() measures the text anew at each call, and the scroll
 * limits, thumbs, hit tests and vertical caret moves are worked out from its result. Typing,
 * pasting and deleting pass through insertText(), which saves the old state before it changes the
 * text, while undo() and redo() move saved states between two stacks. A mouse press fixes the
 * tracked part and its starting values, and mouseDragged() depends on them until the press ends.
 */
#include "platform/textedit/platformmultitextedit.h"

#include <algorithm>
#include <vector>

#include "platform/clipboard/platformscrap.h"
#include "platform/text/cfstring.h"

namespace
{

bool isBreak(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// Decides what may not touch a whole-word match. Besides ASCII letters, digits and the underscore,
// units from 0xC0 upwards count, except the multiplication sign 0xD7 and the division sign 0xF7.
bool isWordUnit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           unit == u'_' || (unit >= 0xC0 && unit != 0xD7 && unit != 0xF7);
}

// Lowers ASCII and Latin-1 capitals by adding 32, so 0xC0 becomes 0xE0. Other units come back
// unchanged, so a case-blind search still tells capital and small Greek or Cyrillic letters apart.
char16_t folded(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return static_cast<char16_t>(unit + 32);
    if (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)
        return static_cast<char16_t>(unit + 32);
    return unit;
}

// The units as UTF-8 for pango; empty when they do not convert.
std::string toUtf8(const std::u16string& units)
{
    CFStringRef string = CFStringCreateWithCharacters(units.data(), static_cast<CFIndex>(units.size()));
    if (!string)
        return {};
    // A single unit needs at most three UTF-8 bytes and a surrogate pair four for its two units,
    // so three per unit plus the NUL is enough: 10 units get 31 bytes.
    std::vector<char> buffer(units.size() * 3 + 1);
    bool ok = CFStringGetCString(string, buffer.data(), static_cast<CFIndex>(buffer.size()), kCFStringEncodingUTF8);
    CFRelease(string);
    return ok ? std::string(buffer.data()) : std::string();
}

}  // namespace

PlatformMultiTextEdit::PlatformMultiTextEdit(const Rect& frame, bool wordWrap, bool normalBars)
    : frame(frame), wordWrap(wordWrap), normalBars(normalBars)
{
}

PlatformMultiTextEdit::~PlatformMultiTextEdit() = default;

// The maximum keeps a frame narrower or lower than its bars from giving a negative size. A frame
// 100 pixels wide with normal bars leaves 85 for text.
PlatformMultiTextEdit::Rect PlatformMultiTextEdit::getTextRect() const
{
    Rect r = frame;
    r.right = std::max(r.left, r.right - getBarWidth());
    if (hasHorizontalBar())
        r.bottom = std::max(r.top, r.bottom - getBarWidth());
    return r;
}

// The last line may be scrolled up to the top of the area, so the limit is the line count less
// one. Text of 50 lines takes 0 to 49.
void PlatformMultiTextEdit::setTopLine(int32_t line)
{
    const int32_t lines = static_cast<int32_t>(layoutLines().size());
    topLine = std::clamp(line, 0, std::max(0, lines - 1));
}

void PlatformMultiTextEdit::setLeftPixel(int32_t pixels)
{
    const Rect area = getTextRect();
    // With content 300 pixels wide in an area of 200, the scroll position can run from 0 to 100.
    // Wrapped text gets 0.
    const int32_t hidden = wordWrap ? 0 : std::max(0, contentWidth() - (area.right - area.left));
    leftPixel = std::clamp(pixels, 0, hidden);
}

// Measures the lines one by one at each call, so the cost grows with the text.
int32_t PlatformMultiTextEdit::contentWidth() const
{
    int32_t widest = 0;
    for (const Line& line : layoutLines())
        widest =
            std::max(widest, measure(text.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length))));
    return widest + 2 * kTextInset;
}

PlatformMultiTextEdit::Rect PlatformMultiTextEdit::getVerticalTrack() const
{
    const Rect area = getTextRect();
    return Rect{area.right, frame.top, frame.right, area.bottom};
}

PlatformMultiTextEdit::Rect PlatformMultiTextEdit::getVerticalThumb() const
{
    const Rect track = getVerticalTrack();
    const int32_t height = track.bottom - track.top;
    const int32_t count = static_cast<int32_t>(layoutLines().size());
    const int32_t shown = getVisibleLineCount();
    // The thumb's offset stands to the track as topLine stands to the line count. With a track of
    // 200 pixels, 50 lines, 20 of them visible and topLine 10, the thumb starts 40 pixels down and
    // is 80 long. Multiplying before dividing keeps the integer result from dropping to 0.
    const int32_t top = track.top + (count > 0 ? height * topLine / count : 0);
    const int32_t length = count > shown ? std::max(kMinimumThumb, height * shown / count) : height;
    // The minimum length, or a top line near the end, can push the thumb past the track, so its
    // lower edge is cut off there.
    return Rect{track.left + kThumbInset, top, track.right - kThumbInset, std::min(track.bottom, top + length)};
}

PlatformMultiTextEdit::Rect PlatformMultiTextEdit::getHorizontalTrack() const
{
    if (!hasHorizontalBar())
        return Rect{};
    const Rect area = getTextRect();
    return Rect{frame.left, area.bottom, area.right, frame.bottom};
}

PlatformMultiTextEdit::Rect PlatformMultiTextEdit::getHorizontalThumb() const
{
    if (!hasHorizontalBar())
        return Rect{};
    const Rect track = getHorizontalTrack();
    const Rect area = getTextRect();
    const int32_t width = track.right - track.left;
    // At least 1, because the content width is a divisor below.
    const int32_t content = std::max(1, contentWidth());
    const int32_t shown = area.right - area.left;
    const int32_t left = track.left + width * leftPixel / content;
    const int32_t length = content > shown ? std::max(kMinimumThumb, width * shown / content) : width;
    return Rect{left, track.top + kThumbInset, std::min(track.right, left + length), track.bottom - kThumbInset};
}

void PlatformMultiTextEdit::setStyle(const PlatformTextLayout::Style& newStyle)
{
    style = newStyle;
}

// A custom measurer takes precedence over pango. Otherwise a layout is created for this one call,
// and the width is 0 when none can be made.
int32_t PlatformMultiTextEdit::measure(const std::u16string& units) const
{
    if (customMeasurer)
        return customMeasurer(units);
    std::unique_ptr<PlatformTextLayout> layout = PlatformTextLayout::create(style);
    if (!layout)
        return 0;
    layout->setText(toUtf8(units).c_str());
    int32_t width = 0;
    int32_t height = 0;
    layout->getPixelSize(width, height);
    return width;
}

int32_t PlatformMultiTextEdit::lineHeight() const
{
    // Rounds the size to whole pixels, so 12.5 gives 13. The floor of 1 matters because row counts
    // and hit tests divide by this height.
    return std::max(1, static_cast<int32_t>(style.size + 0.5f));
}

// Counts whole lines, so a partly visible one is left out: 100 pixels at a height of 12 give 8.
// The result is at least 1, which lets a page scroll move even in a tiny frame.
int32_t PlatformMultiTextEdit::getVisibleLineCount() const
{
    const Rect r = getTextRect();
    return std::max(1, (r.bottom - r.top) / lineHeight());
}

void PlatformMultiTextEdit::setText(const std::u16string& units)
{
    text = units;
    selStart = selEnd = 0;
    topLine = 0;
    leftPixel = 0;
    undoStack.clear();
    redoStack.clear();
}

// The end is settled first because the start is clamped against it. In a text of 10 units, (4, -1)
// selects 4 to 10, and (5, 3) becomes an empty selection at 3. The editing code relies on 0 <=
// selStart <= selEnd <= length.
void PlatformMultiTextEdit::setSelection(int32_t start, int32_t end)
{
    const int32_t length = getLength();
    if (end < 0 || end > length)
        end = length;
    selStart = std::clamp(start, 0, end);
    selEnd = end;
}

std::u16string PlatformMultiTextEdit::getSelectedText() const
{
    return text.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
}

// Must run before the text changes, since it saves the current text and selection. A new edit also
// drops the redo states, which would no longer follow from the text.
void PlatformMultiTextEdit::remember()
{
    undoStack.push_back(current());
    if (undoStack.size() > kUndoDepth)
        undoStack.erase(undoStack.begin());
    redoStack.clear();
}

// Scroll positions are not part of a state, so they stay as they are.
void PlatformMultiTextEdit::restore(const State& state)
{
    text = state.text;
    selStart = state.selStart;
    selEnd = state.selEnd;
}

void PlatformMultiTextEdit::insertText(const std::u16string& units)
{
    // Replacing nothing with nothing returns before remember(), so it adds no undo step and keeps
    // the redo history.
    if (units.empty() && selStart == selEnd)
        return;
    remember();
    text.replace(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart), units);
    selStart = selEnd = selStart + static_cast<int32_t>(units.size());
}

bool PlatformMultiTextEdit::clear()
{
    if (!hasSelection())
        return false;
    insertText(u"");
    return true;
}

// The selection is checked before the scrap is cleared, so copying nothing leaves the earlier
// scrap content in place.
bool PlatformMultiTextEdit::copy()
{
    if (!hasSelection())
        return false;
    ScrapRef scrap = nullptr;
    if (ClearScrap(&scrap) != kScrapNoError)
        return false;
    // The scrap counts bytes, two for each unit.
    return PutScrapFlavor(scrap, kTextFlavor, 0, (selEnd - selStart) * 2, text.data() + selStart) == kScrapNoError;
}

bool PlatformMultiTextEdit::cut()
{
    // The text is deleted after a successful copy; if the copy fails it stays untouched.
    return copy() && clear();
}

// A flavour shorter than one unit or above the scrap's size limit is refused, which also bounds
// the buffer paste() allocates.
bool PlatformMultiTextEdit::isScrapPastable()
{
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    return GetCurrentScrap(&scrap) == kScrapNoError && GetScrapFlavorSize(scrap, kTextFlavor, &size) == kScrapNoError &&
           size >= 2 && size <= kScrapMaxFlavorSize;
}

bool PlatformMultiTextEdit::paste()
{
    if (!isScrapPastable())
        return false;
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    GetCurrentScrap(&scrap);
    GetScrapFlavorSize(scrap, kTextFlavor, &size);
    std::u16string units(static_cast<size_t>(size) / 2, u'\0');
    // The capacity is given in whole units, so an odd size of 7 bytes offers room for 6. The call
    // reports the bytes delivered in the same variable, and the text is cut to that.
    int32_t got = static_cast<int32_t>(units.size()) * 2;
    if (GetScrapFlavorData(scrap, kTextFlavor, &got, units.data()) != kScrapNoError)
        return false;
    units.resize(static_cast<size_t>(got) / 2);
    insertText(units);
    return true;
}

bool PlatformMultiTextEdit::undo()
{
    if (undoStack.empty())
        return false;
    // Saved directly rather than through remember(), which would clear the redo stack. The state
    // is restored before it is popped because restore() reads it by reference.
    redoStack.push_back(current());
    restore(undoStack.back());
    undoStack.pop_back();
    return true;
}

bool PlatformMultiTextEdit::redo()
{
    if (redoStack.empty())
        return false;
    undoStack.push_back(current());
    restore(redoStack.back());
    redoStack.pop_back();
    return true;
}

// Left and Up move the start of the selection, Right and Down its end, so extending with Shift
// keeps the start at or before the end. Without Shift, Left and Right collapse a selection to the
// matching edge instead of stepping past it.
bool PlatformMultiTextEdit::injectKey(char16_t character, uint8_t virtualKey, uint8_t modifiers)
{
    if (modifiers & (kCommand | kControl))
        return false;
    const bool extend = (modifiers & kShift) != 0;
    const int32_t length = getLength();
    switch (virtualKey)
    {
        case kReturn:
        case kEnter:
            insertText(u"\r");
            return true;
        case kBackspace:
            // With no selection, the unit before the caret is selected first and insertText() then
            // deletes it. At the start of the text nothing is selected, and the stroke still
            // counts as handled.
            if (!hasSelection() && selStart > 0)
                selStart -= 1;
            insertText(u"");
            return true;
        case kDelete:
            if (!hasSelection() && selEnd < length)
                selEnd += 1;
            insertText(u"");
            return true;
        case kLeft:
            if (extend)
                selStart = std::max(0, selStart - 1);
            else
                selStart = selEnd = hasSelection() ? selStart : std::max(0, selStart - 1);
            return true;
        case kRight:
            if (extend)
                selEnd = std::min(length, selEnd + 1);
            else
                selStart = selEnd = hasSelection() ? selEnd : std::min(length, selEnd + 1);
            return true;
        case kUp:
            if (extend)
                selStart = lineMoveTarget(selStart, -1);
            else
                selStart = selEnd = lineMoveTarget(selStart, -1);
            return true;
        case kDown:
            if (extend)
                selEnd = lineMoveTarget(selEnd, 1);
            else
                selStart = selEnd = lineMoveTarget(selEnd, 1);
            return true;
        case kHome:
            selStart = 0;
            if (!extend)
                selEnd = 0;
            return true;
        case kEnd:
            selEnd = length;
            if (!extend)
                selStart = length;
            return true;
        default:
            break;
    }
    // A key number from 1 to 127 that the switch does not handle is declined here, whatever
    // character came with it. Number 0 and those from 128 up go on to be judged by their
    // character.
    if (virtualKey != 0 && virtualKey < 128)
        return false;
    if (character == u'\t' || (character >= 0x20 && character != 0x7F))
    {
        insertText(std::u16string(1, character));
        return true;
    }
    return false;
}

int32_t PlatformMultiTextEdit::find(const std::u16string& what, int32_t from, bool matchCase, bool wholeWord) const
{
    const size_t count = what.size();
    if (count == 0 || from < 0)
        return -1;
    // The bound is written as a sum because the sizes are unsigned and text.size() - count would
    // wrap round when the pattern is longer than the text. A start beyond the text finds nothing.
    for (size_t at = static_cast<size_t>(from); at + count <= text.size(); ++at)
    {
        bool same = true;
        for (size_t i = 0; i < count && same; ++i)
            same = matchCase ? text[at + i] == what[i] : folded(text[at + i]) == folded(what[i]);
        if (!same)
            continue;
        // A match that touches a word unit is passed over and the search goes on one unit later.
        // Looking for "cat" in "concat cat" skips offset 3 and returns 7.
        if (wholeWord &&
            ((at > 0 && isWordUnit(text[at - 1])) || (at + count < text.size() && isWordUnit(text[at + count]))))
            continue;
        return static_cast<int32_t>(at);
    }
    return -1;
}

void PlatformMultiTextEdit::showSelection()
{
    const int32_t line = lineOfOffset(selStart);
    if (line < topLine)
        topLine = line;
    else if (line >= topLine + getVisibleLineCount())
        topLine = line - getVisibleLineCount() + 1;
}

// Takes one paragraph per round and returns lines in rising order of start. Empty text still gives
// one line of length 0, so callers can index the result without checking for an empty list.
std::vector<PlatformMultiTextEdit::Line> PlatformMultiTextEdit::layoutLines() const
{
    std::vector<Line> lines;
    const Rect area = getTextRect();
    const int32_t width = area.right - area.left;
    const int32_t length = getLength();
    int32_t start = 0;
    while (true)
    {
        int32_t end = start;
        while (end < length && !isBreak(text[static_cast<size_t>(end)]))
            ++end;
        // [start, end) is one paragraph; with wrap it breaks into lines.
        int32_t lineStart = start;
        if (wordWrap && width > 0)
        {
            while (lineStart < end &&
                   measure(text.substr(static_cast<size_t>(lineStart), static_cast<size_t>(end - lineStart))) > width)
            {
                // The longest prefix that fits, then back to its last blank.
                int32_t fit = lineStart + 1;
                while (fit < end && measure(text.substr(static_cast<size_t>(lineStart),
                                                        static_cast<size_t>(fit + 1 - lineStart))) <= width)
                    ++fit;
                // The blank stays at the end of the upper line. With units 10 pixels wide and an
                // area of 60, "hello world" fits 6 units, the cut falls after the blank, and the
                // lines are {0, 6} and {6, 5}.
                int32_t cut = fit;
                for (int32_t i = fit; i > lineStart; --i)
                    if (text[static_cast<size_t>(i - 1)] == u' ')
                    {
                        cut = i;
                        break;
                    }
                lines.push_back(Line{lineStart, cut - lineStart});
                lineStart = cut;
            }
        }
        lines.push_back(Line{lineStart, end - lineStart});
        if (end >= length)
            break;
        // CR LF is one break.
        start = end + 1;
        if (text[static_cast<size_t>(end)] == u'\r' && start < length && text[static_cast<size_t>(start)] == u'\n')
            ++start;
        // A break at the very end opens one more empty line, so the caret has a place after it:
        // "ab" followed by CR gives {0, 2} and {3, 0}.
        if (start >= length)
        {
            lines.push_back(Line{start, 0});
            break;
        }
    }
    return lines;
}

// Measures the run from the line's start up to offset, without the inset or the scroll position.
// An offset outside the line counts as its nearer end.
int32_t PlatformMultiTextEdit::pixelInLine(const Line& line, int32_t offset) const
{
    const int32_t units = std::clamp(offset - line.start, 0, line.length);
    return measure(text.substr(static_cast<size_t>(line.start), static_cast<size_t>(units)));
}

int32_t PlatformMultiTextEdit::offsetInLine(const Line& line, int32_t pixel) const
{
    // The boundary nearest to the pixel: past the middle of a unit the
    // boundary after it.
    int32_t before = 0;
    for (int32_t units = 1; units <= line.length; ++units)
    {
        const int32_t after = pixelInLine(line, line.start + units);
        // With units 10 pixels wide, pixel 14 lies before the second unit's middle at 15 and gives
        // the boundary after the first unit, while 15 gives the one after the second.
        if (pixel < (before + after + 1) / 2)
            return line.start + units - 1;
        before = after;
    }
    return line.start + line.length;
}

int32_t PlatformMultiTextEdit::lineMoveTarget(int32_t offset, int32_t direction) const
{
    const std::vector<Line> lines = layoutLines();
    const int32_t line = lineOfOffset(offset);
    const int32_t target = line + direction;
    // Beyond the first or last line the caret goes to the text's start or
    // end.
    if (target < 0)
        return 0;
    if (target >= static_cast<int32_t>(lines.size()))
        return getLength();
    return offsetInLine(lines[static_cast<size_t>(target)], pixelInLine(lines[static_cast<size_t>(line)], offset));
}

int32_t PlatformMultiTextEdit::offsetAtPoint(int32_t x, int32_t y) const
{
    const std::vector<Line> lines = layoutLines();
    const Rect area = getTextRect();
    const int32_t height = lineHeight();
    // Division truncates towards zero, so rows above the area are rounded away from it instead. At
    // a height of 12, a point 1 pixel above is row -1 and one 13 pixels above is row -2.
    const int32_t rows = y >= area.top ? (y - area.top) / height : -((area.top - y + height - 1) / height);
    const int32_t line = std::clamp(topLine + rows, 0, static_cast<int32_t>(lines.size()) - 1);
    return offsetInLine(lines[static_cast<size_t>(line)], x - area.left - kTextInset + leftPixel);
}

namespace
{

// The right and bottom edges lie outside, so adjoining rectangles do not share a point. An empty
// rectangle holds no point, which rules out the horizontal bar while lines wrap.
bool insideRect(const PlatformMultiTextEdit::Rect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void PlatformMultiTextEdit::selectFromAnchor(int32_t offset)
{
    selStart = std::min(anchor, offset);
    selEnd = std::max(anchor, offset);
}

PlatformMultiTextEdit::MousePart PlatformMultiTextEdit::mouseDown(int32_t x, int32_t y, bool extend)
{
    tracking = MousePart::kNone;
    pressX = x;
    pressY = y;
    const Rect verticalThumb = getVerticalThumb();
    const Rect horizontalThumb = getHorizontalThumb();
    if (insideRect(getTextRect(), x, y))
    {
        const int32_t offset = offsetAtPoint(x, y);
        // Extending keeps the end away from the point; a plain press makes
        // the point the anchor.
        if (extend)
            anchor = offset <= selStart ? selEnd : selStart;
        else
            anchor = offset;
        selectFromAnchor(offset);
        tracking = MousePart::kText;
    }
    else if (insideRect(getVerticalTrack(), x, y) && y >= verticalThumb.top && y < verticalThumb.bottom)
    {
        pressScroll = topLine;
        tracking = MousePart::kVerticalThumb;
    }
    else if (insideRect(getVerticalTrack(), x, y))
    {
        const int32_t page = getVisibleLineCount();
        setTopLine(topLine + (y < verticalThumb.top ? -page : page));
        tracking = MousePart::kVerticalTrack;
    }
    else if (insideRect(getHorizontalTrack(), x, y) && x >= horizontalThumb.left && x < horizontalThumb.right)
    {
        pressScroll = leftPixel;
        tracking = MousePart::kHorizontalThumb;
    }
    else if (insideRect(getHorizontalTrack(), x, y))
    {
        const Rect area = getTextRect();
        const int32_t page = area.right - area.left;
        setLeftPixel(leftPixel + (x < horizontalThumb.left ? -page : page));
        tracking = MousePart::kHorizontalTrack;
    }
    return tracking;
}

void PlatformMultiTextEdit::mouseDragged(int32_t x, int32_t y)
{
    switch (tracking)
    {
        case MousePart::kText:
        {
            // Beyond the text area the text scrolls a line towards the
            // pointer.
            const Rect area = getTextRect();
            // One line is scrolled per call, so a pointer resting outside needs further calls to
            // go on. Scrolling comes before the hit test, which reads the new topLine.
            if (y < area.top && topLine > 0)
                setTopLine(topLine - 1);
            else if (y >= area.bottom && topLine + getVisibleLineCount() < static_cast<int32_t>(layoutLines().size()))
                setTopLine(topLine + 1);
            selectFromAnchor(offsetAtPoint(x, y));
            break;
        }
        case MousePart::kVerticalThumb:
        {
            const Rect track = getVerticalTrack();
            const int32_t height = std::max(1, track.bottom - track.top);
            const int32_t count = static_cast<int32_t>(layoutLines().size());
            // Counted from the press, not from the last move, so rounding does not add up and
            // returning to the press point restores the starting line. Dragging 20 pixels on a
            // track of 200 with 50 lines moves 5 lines.
            setTopLine(pressScroll + (y - pressY) * count / height);
            break;
        }
        case MousePart::kHorizontalThumb:
        {
            const Rect track = getHorizontalTrack();
            const int32_t width = std::max(1, track.right - track.left);
            setLeftPixel(pressScroll + (x - pressX) * contentWidth() / width);
            break;
        }
        default:
            break;
    }
}

// Picks the last line that starts at or before the offset. Where a line wraps, the shared offset
// belongs to the lower line; an offset inside a break belongs to the line before it.
int32_t PlatformMultiTextEdit::lineOfOffset(int32_t offset) const
{
    const std::vector<Line> lines = layoutLines();
    int32_t found = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start <= offset)
            found = static_cast<int32_t>(i);
    return found;
}

// The multi-line text engine: line layout with and without word wrap, the
// forward find and its options, undo and redo over several edits, the
// scrap round trip and the keys it acts on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard/platformscrap.h"
#include "platform/textedit/platformmultitextedit.h"

namespace
{

using Line = PlatformMultiTextEdit::Line;

// A 100 by 100 text area (small bars); every unit 10 pixels wide.
class Engine : public PlatformMultiTextEdit
{
public:
    // The bars take their width from the frame, so it is added back to keep the text area at 100
    // by 100. The horizontal bar exists only without wrapping, hence the extra height in that case
    // alone.
    explicit Engine(bool wrap)
        : PlatformMultiTextEdit(Rect{0, 0, 100 + kSmallBarWidth, 100 + (wrap ? 0 : kSmallBarWidth)}, wrap, false)
    {
        // A fixed width per UTF-16 unit makes the layout independent of fonts: exactly ten units
        // fill a line.
        setMeasurer([](const std::u16string& units) { return static_cast<int32_t>(units.size()) * 10; });
    }
};

// Cuts the text by each line's start and length. Hard breaks fall outside the length, while the
// blank at which a line wraps stays inside it.
std::vector<std::u16string> lineTexts(const PlatformMultiTextEdit& engine)
{
    std::vector<std::u16string> texts;
    for (const Line& line : engine.layoutLines())
        texts.push_back(engine.getText().substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)));
    return texts;
}

TEST(PlatformMultiTextEdit, LaysOutLinesAtBreaksAndWrapsOnlyWhenAsked)
{
    struct Case
    {
        bool wrap;
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    // CR, LF and CRLF each count as one break, and a break at the end opens an empty last line.
    // With wrapping, "aaaa bbbb " is ten units and fits exactly, leaving "cccc dddd" for the next
    // line.
    const Case cases[] = {
        {false, u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
        {false, u"one\r", {u"one", u""}},
        {false, u"", {u""}},
        {false, u"aaaa bbbb cccc dddd", {u"aaaa bbbb cccc dddd"}},
        {true, u"aaaa bbbb cccc dddd", {u"aaaa bbbb ", u"cccc dddd"}},
        {true, u"abcdefghijklm", {u"abcdefghij", u"klm"}},  // no blank: broken at the edge
    };
    for (const Case& c : cases)
    {
        Engine engine(c.wrap);
        engine.setText(c.text);
        EXPECT_EQ(lineTexts(engine), c.lines) << "wrap " << c.wrap;
        EXPECT_EQ(engine.hasHorizontalBar(), !c.wrap);
    }
}

TEST(PlatformMultiTextEdit, FindsForwardWithCaseAndWholeWordOptions)
{
    struct Case
    {
        std::u16string what;
        int32_t from;
        bool matchCase;
        bool wholeWord;
        // Offset of the match in UTF-16 units, or -1 when there is none.
        int32_t found;
    };
    // "Cat concat cat" : offsets 0, 7 (inside a word), 11
    const Case cases[] = {
        {u"cat", 0, false, false, 0},  {u"cat", 0, true, false, 7},    {u"cat", 0, true, true, 11},
        {u"cat", 1, false, true, 11},  {u"cat", 12, false, false, -1}, {u"", 0, false, false, -1},
        {u"dog", 0, false, false, -1},
    };
    Engine engine(false);
    engine.setText(u"Cat concat cat");
    // Searching from 1 for a whole word skips offset 7, inside "concat", and gives 11. From 12 the
    // result is -1, as the search does not start over at the top. An empty search text matches
    // nothing.
    for (const Case& c : cases)
        EXPECT_EQ(engine.find(c.what, c.from, c.matchCase, c.wholeWord), c.found)
            << std::string(c.what.begin(), c.what.end()) << " from " << c.from;
}

TEST(PlatformMultiTextEdit, UndoesAndRedoesEditsInOrder)
{
    Engine engine(false);
    engine.setText(u"ab");
    // Setting the text is not an edit that can be undone.
    EXPECT_FALSE(engine.canUndo());
    engine.setSelection(2, 2);
    engine.injectKey(u'c', 0, 0);
    engine.injectKey(0, PlatformMultiTextEdit::kReturn, 0);
    engine.injectKey(u'd', 0, 0);
    EXPECT_EQ(engine.getText(), u"abc\rd");
    // Each key is a step of its own: the first undo takes back "d", the second the line break,
    // which leaves "abc".
    EXPECT_TRUE(engine.undo());
    EXPECT_TRUE(engine.undo());
    EXPECT_EQ(engine.getText(), u"abc");
    EXPECT_TRUE(engine.redo());
    EXPECT_EQ(engine.getText(), u"abc\r");
    engine.injectKey(0, PlatformMultiTextEdit::kBackspace, 0);  // a new edit drops the redo step
    EXPECT_FALSE(engine.canRedo());
    EXPECT_EQ(engine.getText(), u"abc");
    EXPECT_FALSE(engine.injectKey(u'z', 0, PlatformMultiTextEdit::kCommand));  // command keys are the owner's
}

TEST(PlatformMultiTextEdit, CutsAndPastesThroughTheScrapAsUtf16)
{
    Engine engine(false);
    engine.setText(u"hello world");
    engine.setSelection(0, 0);
    EXPECT_FALSE(engine.copy());  // nothing selected
    // The end is exclusive: offsets 5 to 11 cover " world", six units.
    engine.setSelection(5, 11);
    ASSERT_TRUE(engine.cut());
    EXPECT_EQ(engine.getText(), u"hello");
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    ASSERT_EQ(GetCurrentScrap(&scrap), kScrapNoError);
    ASSERT_EQ(GetScrapFlavorSize(scrap, PlatformMultiTextEdit::kTextFlavor, &size), kScrapNoError);
    // The size is in bytes: six UTF-16 units of two bytes each, with no terminator.
    EXPECT_EQ(size, 12);
    engine.setSelection(0, 0);
    ASSERT_TRUE(engine.paste());
    EXPECT_EQ(engine.getText(), u" worldhello");
    // The insertion point ends up behind the pasted text, at 0 + 6.
    EXPECT_EQ(engine.getSelectionStart(), 6);
    ClearCurrentScrap();
    EXPECT_FALSE(PlatformMultiTextEdit::isScrapPastable());
    EXPECT_FALSE(engine.paste());
}

}  // namespace

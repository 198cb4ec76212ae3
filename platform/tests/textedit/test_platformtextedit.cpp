// The single-line editor: key editing, the length limit, characters the
// program encoding lacks, the scrap round trip, password secrecy and the
// events it reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clipboard/platformscrap.h"
#include "platform/textedit/platformtextedit.h"

namespace
{

using Event = PlatformTextEdit::Event;

class EventLog : public PlatformTextEdit::Listener
{
public:
    void onTextEditEvent(PlatformTextEdit&, Event event) override { events.push_back(event); }
    std::vector<Event> events;
};

PlatformTextEdit::Rect frame()
{
    return PlatformTextEdit::Rect{10, 10, 110, 30};
}

void type(PlatformTextEdit& editor, const std::u16string& text)
{
    for (char16_t unit : text)
        editor.injectKey(unit, 0, 0);
}

void putScrapText(const std::u16string& text)
{
    ScrapRef scrap = nullptr;
    ASSERT_EQ(ClearScrap(&scrap), kScrapNoError);
    ASSERT_EQ(
        PutScrapFlavor(scrap, PlatformTextEdit::kTextFlavor, 0, static_cast<int32_t>(text.size() * 2), text.data()),
        kScrapNoError);
}

struct ScrapCleaner
{
    ~ScrapCleaner() { ClearCurrentScrap(); }
};

TEST(PlatformTextEdit, EditsWithKeysWithinTheLengthLimit)
{
    struct Case
    {
        int32_t maxLength;
        std::u16string typed;
        std::vector<uint8_t> keys;  // virtual keys after typing
        std::u16string after;       // then typed
        std::u16string expected;
    };
    constexpr uint8_t kBack = PlatformTextEdit::kBackspace;
    constexpr uint8_t kLeft = PlatformTextEdit::kLeft;
    constexpr uint8_t kHome = PlatformTextEdit::kHome;
    constexpr uint8_t kDel = PlatformTextEdit::kDelete;
    const Case cases[] = {
        {-1, u"abc", {kBack}, u"x", u"abx"},
        {-1, u"abc", {kLeft, kLeft}, u"x", u"axbc"},
        {-1, u"abc", {kHome, kDel}, u"", u"bc"},
        {3, u"abcd", {}, u"", u"abc"},        // the fourth character is refused
        {3, u"abc", {kBack}, u"xy", u"abx"},  // room for one again
        {3, u"abc", {kLeft}, u"x", u"abc"},   // arrows move, typing stays refused
        {0, u"a", {}, u"", u""},              //
    };
    for (const Case& test : cases)
    {
        PlatformTextEdit editor(frame(), kCFStringEncodingMacRoman, false);
        editor.setMaxLength(test.maxLength);
        type(editor, test.typed);
        for (uint8_t key : test.keys)
            EXPECT_TRUE(editor.injectKey(0, key, 0));
        type(editor, test.after);
        EXPECT_EQ(editor.getText(), test.expected) << test.maxLength;
    }
}

TEST(PlatformTextEdit, RefusesCharactersTheEncodingLacks)
{
    PlatformTextEdit roman(frame(), kCFStringEncodingMacRoman, false);
    EXPECT_TRUE(roman.injectKey(u'\u00E9', 0, 0));   // é is Mac Roman
    EXPECT_FALSE(roman.injectKey(u'\u4E00', 0, 0));  // a CJK ideograph is not
    EXPECT_FALSE(roman.insertText(u"ok\u4E00"));     // nothing of a mixed text goes in
    EXPECT_EQ(roman.getText(), u"\u00E9");
    EXPECT_EQ(roman.getCString(), "\x8E");

    PlatformTextEdit japanese(frame(), kCFStringEncodingShiftJIS_X0213, false);
    EXPECT_TRUE(japanese.injectKey(u'\u4E00', 0, 0));
    EXPECT_EQ(japanese.getCString(), "\x88\xEA");

    // Text given in the encoding round-trips; bytes invalid in it are refused.
    EXPECT_TRUE(roman.setCString("caf\x8E"));
    EXPECT_EQ(roman.getText(), u"caf\u00E9");
    EXPECT_FALSE(japanese.setCString("\x81"));
}

TEST(PlatformTextEdit, CutCopyPasteThroughTheScrapAndUndo)
{
    ScrapCleaner cleaner;
    PlatformTextEdit editor(frame(), kCFStringEncodingMacRoman, false);
    editor.setCString("hello");
    editor.setSelection(1, 3);
    EXPECT_TRUE(editor.injectKey(u'x', 0, PlatformTextEdit::kCommand));  // cut "el"
    EXPECT_EQ(editor.getText(), u"hlo");
    editor.setSelection(3, 3);
    EXPECT_TRUE(editor.injectKey(u'v', 0, PlatformTextEdit::kCommand));
    EXPECT_EQ(editor.getText(), u"hloel");
    EXPECT_TRUE(editor.injectKey(u'z', 0, PlatformTextEdit::kCommand));
    EXPECT_EQ(editor.getText(), u"hlo");
    EXPECT_TRUE(editor.injectKey(u'z', 0, PlatformTextEdit::kCommand | PlatformTextEdit::kShift));
    EXPECT_EQ(editor.getText(), u"hloel");

    // A paste is cut to the limit and to its first line; a paste with a
    // character the encoding lacks changes nothing.
    PlatformTextEdit limited(frame(), kCFStringEncodingMacRoman, false);
    limited.setMaxLength(4);
    limited.setCString("ab");
    putScrapText(u"cdefg");
    EXPECT_TRUE(limited.paste());
    EXPECT_EQ(limited.getText(), u"abcd");
    PlatformTextEdit lines(frame(), kCFStringEncodingMacRoman, false);
    putScrapText(u"one\ntwo");
    EXPECT_TRUE(lines.paste());
    EXPECT_EQ(lines.getText(), u"one");
    putScrapText(u"\u4E00");
    EXPECT_FALSE(lines.paste());
    EXPECT_EQ(lines.getText(), u"one");
}

TEST(PlatformTextEdit, PasswordTextNeverLeavesTheEditor)
{
    ScrapCleaner cleaner;
    putScrapText(u"kept");
    PlatformTextEdit editor(frame(), kCFStringEncodingMacRoman, true);
    type(editor, u"s3cr");
    EXPECT_EQ(editor.getShownText(), u"****");
    editor.selectAll();
    EXPECT_FALSE(editor.copy());
    EXPECT_FALSE(editor.cut());
    EXPECT_EQ(editor.getText(), u"s3cr");
    ScrapRef scrap = nullptr;
    ASSERT_EQ(GetCurrentScrap(&scrap), kScrapNoError);
    std::u16string left(4, u'\0');
    int32_t size = 8;
    ASSERT_EQ(GetScrapFlavorData(scrap, PlatformTextEdit::kTextFlavor, &size, left.data()), kScrapNoError);
    EXPECT_EQ(left, u"kept");
    EXPECT_EQ(editor.getCString(), "s3cr");  // the owner commits the clear text
}

TEST(PlatformTextEdit, ReportsCommitCancelAndTrackingArea)
{
    EventLog log;
    PlatformTextEdit editor(frame(), kCFStringEncodingMacRoman, false);
    editor.setListener(&log);
    EXPECT_TRUE(editor.injectKey(0, PlatformTextEdit::kReturn, 0));
    EXPECT_TRUE(editor.injectKey(0, PlatformTextEdit::kEnter, 0));
    EXPECT_TRUE(editor.injectKey(0, PlatformTextEdit::kEscape, 0));
    editor.trackPointer(50, 20);
    editor.trackPointer(60, 25);  // still inside: nothing
    editor.trackPointer(5, 20);
    EXPECT_EQ(log.events,
              (std::vector<Event>{Event::kCommit, Event::kCommit, Event::kCancel, Event::kEnter, Event::kExit}));
    // Keys it does not act on are passed on.
    EXPECT_FALSE(editor.injectKey(0, 12, 0));                             // Up Arrow
    EXPECT_FALSE(editor.injectKey(u'q', 0, PlatformTextEdit::kCommand));  // no edit command
}

}  // namespace

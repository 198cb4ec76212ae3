// The text edit field and the password display in a shown window under a
// platform controller: editing through the focus, commit and cancel, the
// length limit, key routing to the editor, stepping, focus navigation and
// the masked password.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/upassworddisplay.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "platform/clipboard/platformscrap.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Virtual key codes for keys that type no character. The tests pass them with a character of 0.
constexpr uint8_t kBackspace = 1;
constexpr uint8_t kReturn = 4;
constexpr uint8_t kEscape = 6;
constexpr uint8_t kLeftArrow = 11;
constexpr uint8_t kUpArrow = 12;
constexpr uint8_t kDownArrow = 14;

// A string value that counts the texts it is given.
class CountingValue : public UStringValue
{
public:
    // The first text is not counted: the base class is built before this class, so a call to
    // fromString from its constructor would not reach the override, and the counter is set to 0
    // afterwards.
    explicit CountingValue(const char* text) : UStringValue(text) {}
    void fromString(const char* text) override
    {
        // Counted even if the text is the same as before, so a needless second commit would be
        // noticed.
        ++conversions;
        UStringValue::fromString(text);
    }
    int32_t conversions = 0;
};

// Counts the change notices a controller receives.
class NoticeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t message) override
    {
        // Other messages from the value are left out, so the count stands for changes only.
        if (message == UValue::kChanged)
            ++notices;
    }
    int32_t notices = 0;
};

std::string textOf(UValue* value)
{
    FString text;
    value->toString(text);
    // text() can be null, which a std::string must not be built from, so null is returned as an
    // empty string.
    return text.text() ? text.text() : "";
}

class TextEditTest : public controltest::ControlWindow
{
protected:
    // The window gets the field as a child. A second field needs another top: at 40 it lies clear
    // of the first, which covers 10 to 30.
    UTextEdit* addField(UValue* value, uint32_t options = UTextDisplay::kSizeDisplay, int32_t top = 10)
    {
        UTextEdit* field = new UTextEdit(FTypes::Rect(10, top, 110, top + 20), options, value, "", 0);
        window->addChild(field);
        return field;
    }
    bool key(char character, uint8_t virtualKey = 0, uint8_t modifiers = 0)
    {
        // The key goes through the controller, as a real one would, and so reaches whatever has
        // the focus. The result tells whether it was taken.
        return controller->routeKeyDown(UKeyCode(character, virtualKey, modifiers));
    }
    // Sends one key per character and ignores the results, so a test that cares whether a key was
    // taken calls key() itself.
    void type(const char* text)
    {
        for (; *text; ++text)
            key(*text);
    }

    texttest::FixedMeasurer measurer;
};

// The typed text lives in the cell's editor until the edit ends. Losing the focus writes it to the
// value once; Escape drops it without calling fromString, so neither counter moves.
TEST_F(TextEditTest, CommitsOnceOnFocusLossAndEscapeChangesNothing)
{
    CmRef<CountingValue> value = CmRef<CountingValue>::adopt(new CountingValue("old"));
    CmRef<NoticeCounter> notices = CmRef<NoticeCounter>::adopt(new NoticeCounter);
    value->setController(notices.get(), 1, false);
    UTextEdit* field = addField(value.get());
    UTextEdit* other = addField(nullptr, UTextDisplay::kSizeDisplay, 40);

    controller->setFocusView(field);
    ASSERT_TRUE(field->getCell().isEditing());
    type("new");  // the whole text was selected: typing replaces it
    FString shown;
    field->getDisplayText(shown);
    EXPECT_STREQ(shown.text(), "new");
    EXPECT_EQ(textOf(value.get()), "old");  // nothing committed while typing
    controller->setFocusView(other);        // clicking elsewhere
    EXPECT_FALSE(field->getCell().isEditing());
    EXPECT_EQ(textOf(value.get()), "new");
    EXPECT_EQ(value->conversions, 1);
    const int32_t noticesAfterCommit = notices->notices;
    // The number of notices for one commit is left open. The count is saved, and the Escape part
    // must leave it exactly as it is.
    EXPECT_GE(noticesAfterCommit, 1);

    controller->setFocusView(field);
    type("zzz");
    EXPECT_TRUE(key(0, kEscape));
    EXPECT_FALSE(field->getCell().isEditing());
    EXPECT_EQ(textOf(value.get()), "new");
    EXPECT_EQ(value->conversions, 1);
    EXPECT_EQ(notices->notices, noticesAfterCommit);
    EXPECT_TRUE(value->isEnabled());
    // The value is detached from the counter before the locals go.
    value->setController(nullptr, 0, false);
}

// Return closes the editor in all three cases. With the text unchanged the controller hears of it
// only through kNotifyUnchanged or when Shift is held.
TEST_F(TextEditTest, ReturnOnUnchangedTextTellsTheControllerOnlyWhenAsked)
{
    struct Case
    {
        uint32_t options;
        int32_t modifiers;
        int32_t notices;
    };
    const Case cases[] = {
        {UTextDisplay::kSizeDisplay, 0, 0},
        {UTextDisplay::kSizeDisplay | UTextEdit::kNotifyUnchanged, 0, 1},
        {UTextDisplay::kSizeDisplay, UKeyCode::kShift, 1},
    };
    for (const Case& test : cases)
    {
        CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("same"));
        CmRef<NoticeCounter> notices = CmRef<NoticeCounter>::adopt(new NoticeCounter);
        value->setController(notices.get(), 1, false);
        UTextEdit* field = addField(value.get(), test.options);
        controller->setFocusView(field);
        // The modifiers are set both as the controller's state and in the key code, so the two
        // agree. They are cleared right after the key, so the next round starts without Shift.
        controller->setKeyModifiers(test.modifiers);
        EXPECT_TRUE(key(0, kReturn, static_cast<uint8_t>(test.modifiers)));
        controller->setKeyModifiers(0);
        EXPECT_FALSE(field->getCell().isEditing());
        EXPECT_EQ(notices->notices, test.notices) << test.options << " " << test.modifiers;
        // The value is detached before the counter of this round goes, and the field is taken out
        // so that the next round has the window to itself.
        value->setController(nullptr, 0, false);
        window->removeChild(field);
        field->release();
    }
}

// The full field still takes arrows and Backspace; only characters that would add to the text are
// dropped.
TEST_F(TextEditTest, MaxLengthSwallowsPlainCharactersOnly)
{
    CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue(""));
    UTextEdit* field = addField(value.get());
    field->getCell().setMaxLength(3);
    controller->setFocusView(field);
    type("abc");
    // The result is true although nothing is added: the key must not travel on to another handler
    // just because the field is full.
    EXPECT_TRUE(key('d'));  // swallowed by the cell
    // The caret moves between "b" and "c". Backspace leaves "ac" with the caret after "a", "x"
    // goes in there, and "y" meets the limit of 3 again: "axc".
    EXPECT_TRUE(key(0, kLeftArrow));
    EXPECT_TRUE(key(0, kBackspace));  // removes "b"
    type("xy");                       // one fits again
    FString shown;
    field->getDisplayText(shown);
    EXPECT_STREQ(shown.text(), "axc");
    EXPECT_TRUE(key(0, kReturn));
    EXPECT_EQ(textOf(value.get()), "axc");
}

// The cell is asked first and refuses the key; the field then finds the command bound to it and
// passes that to the open editor. Focusing has selected the whole text, so all of it is copied.
TEST_F(TextEditTest, EditKeyCommandsReachTheEditor)
{
    GCommandManager* manager = GCommandManager::instance();
    const UKeyCode copyKey('C', 0, UKeyCode::kCommand);
    UKeyCode bound = copyKey;
    // The command is registered under the normalized key, while the raw one is sent, so the lookup
    // has to match the two forms.
    bound.normalize();
    ASSERT_TRUE(manager->addKeyCommand("Edit", "Copy", bound));
    CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("copied"));
    UTextEdit* field = addField(value.get());
    controller->setFocusView(field);

    EXPECT_FALSE(field->getCell().onKeyDown(copyKey));  // the cell leaves it
    EXPECT_TRUE(field->onKeyDown(copyKey));             // the editor copies the selection
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    ASSERT_EQ(GetCurrentScrap(&scrap), kScrapNoError);
    EXPECT_EQ(GetScrapFlavorSize(scrap, PlatformTextEdit::kTextFlavor, &size), kScrapNoError);
    // Six characters at two bytes each.
    EXPECT_EQ(size, 12);
    // The key command and the scrap are shared by the process, so both are cleared for the tests
    // that follow.
    manager->removeKeyCommandByKey(bound);
    ClearCurrentScrap();
}

// Two steps up and one down from 5 give 6, well inside the range of 0 to 10. A string value has no
// step, so the cell offers the arrow to the parent.
TEST_F(TextEditTest, ArrowsStepNumbersAndPassOtherValuesToTheParent)
{
    CmRef<UIntValue> number = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
    number->setValue(5);
    UTextEdit* field = addField(number.get());
    controller->setFocusView(field);
    EXPECT_TRUE(field->onKeyDown(UKeyCode(0, kUpArrow, 0)));
    EXPECT_TRUE(field->onKeyDown(UKeyCode(0, kUpArrow, 0)));
    EXPECT_TRUE(field->onKeyDown(UKeyCode(0, kDownArrow, 0)));
    EXPECT_EQ(number->getValue(), 6);

    CmRef<UStringValue> text = CmRef<UStringValue>::adopt(new UStringValue("x"));
    // This field is not put in a window, so the arrow has nowhere to go and comes back unhandled.
    // The test still holds the reference and releases it.
    UTextEdit* loose = new UTextEdit(FTypes::Rect(0, 0, 50, 20), UTextDisplay::kSizeDisplay, text.get(), "", 0);
    EXPECT_FALSE(loose->getCell().onKeyDown(UKeyCode(0, kUpArrow, 0)));  // no parent
    loose->release();
}

// With kDoubleClick the field neither asks for the focus nor opens on one click. The plain field
// opens on the first click, and its next onMouseDown returns false because the editor is already
// open.
TEST_F(TextEditTest, DoubleClickOptionIgnoresASingleClick)
{
    UTextEdit* field = addField(nullptr, UTextDisplay::kSizeDisplay | UTextDisplay::kDoubleClick);
    EXPECT_FALSE(field->wantsFocus());
    EXPECT_FALSE(field->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_FALSE(field->getCell().isEditing());
    UTextEdit* plain = addField(nullptr, UTextDisplay::kSizeDisplay, 40);
    EXPECT_TRUE(plain->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_TRUE(plain->getCell().isEditing());
    EXPECT_FALSE(plain->onMouseDown(FTypes::Point(5, 5)));  // the open editor takes further clicks
}

// Return commits in both rounds. With navigation the focus then moves to the second field, which
// opens for editing; with kNoNavigation the first field closes and the second stays shut.
TEST(TextEditDialog, ReturnCommitsAndMovesTheFocusUnlessNoNavigation)
{
    // There is no fixture here, so the test sets up the screen, the measurer and the controller
    // itself, before the first dialog is shown.
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    texttest::FixedMeasurer measurer;
    UController controller;
    for (bool navigation : {true, false})
    {
        UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 300, 200), 0, "form");
        dialog->show();
        const uint32_t options = UTextDisplay::kSizeDisplay | (navigation ? 0 : UTextDisplay::kNoNavigation);
        UTextEdit* first = new UTextEdit(FTypes::Rect(10, 10, 110, 30), options, "one", "", 0);
        UTextEdit* second = new UTextEdit(FTypes::Rect(10, 40, 110, 60), options, "two", "", 0);
        dialog->addChild(first);
        dialog->addChild(second);
        controller.setFocusView(first);
        ASSERT_TRUE(first->getCell().isEditing());
        // Focusing selects "one", so this single character replaces all of it and the committed
        // text is "1".
        controller.routeKeyDown(UKeyCode('1', 0, 0));
        controller.routeKeyDown(UKeyCode(0, kReturn, 0));
        FString text;
        first->getValue()->toString(text);
        EXPECT_STREQ(text.text(), "1");
        EXPECT_FALSE(first->getCell().isEditing());
        EXPECT_EQ(second->getCell().isEditing(), navigation);
        EXPECT_EQ(controller.getFocusView() == second, navigation);
        dialog->dispose();
    }
}

// The field keeps the clear text and hands it out through getDisplayText. The drawn text and the
// tooltip get one asterisk per character instead, and nothing for an empty password.
TEST(PasswordDisplay, MasksOnlyWhileDrawing)
{
    texttest::FixedMeasurer measurer;
    CmRef<RecordingDrawDevice> device =
        CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice(RecordingDrawDevice::Metrics{10, 3, 2, 10}));
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
    root->setDrawDevice(device.get());
    struct Case
    {
        const char* secret;
        const char* drawn;
    };
    const Case cases[] = {{"abcd", "****"}, {"", ""}};
    for (const Case& test : cases)
    {
        UPasswordDisplay* field = new UPasswordDisplay(
            FTypes::Rect(0, 0, 150, 20),
            UTextDisplay::kBorder | UTextDisplay::kSizeDisplay | UTextDisplay::kAutoTooltip, test.secret, "", 150);
        root->addChild(field);
        EXPECT_TRUE(field->getCell().getFlags() & UTextEditCell::kPassword);
        // Cleared so that only this field's drawing is checked; the fields of earlier rounds stay
        // in the root.
        device->clearCalls();
        root->drawChild(field, field->getFrameBounds());
        std::string drawn;
        // The texts of all calls are joined, so a clear character in any of them would make the
        // comparison fail.
        for (const RecordingDrawDevice::Call& call : device->getCalls())
            drawn += call.text;
        EXPECT_EQ(drawn, test.drawn);
        FString clear;
        field->getDisplayText(clear);
        EXPECT_STREQ(clear.text() ? clear.text() : "", test.secret);
        // The tooltip is read after the mouse enters, since kAutoTooltip takes it from the field's
        // text and the mask must hold there too.
        field->onMouseEnter(FTypes::Point(2, 2));
        EXPECT_STREQ(field->getTooltipText().text() ? field->getTooltipText().text() : "", test.drawn);
    }
}

}  // namespace

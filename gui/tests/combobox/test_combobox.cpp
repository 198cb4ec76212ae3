// The combo box: the list pop-up opened by Down Arrow and chosen from, the
// text value updated with or without its controller, the menu-value form in
// tag and index mode, the skin's "combobox" control class with its style
// words and font, and a snapshot of the open list.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/combobox/ucombobox.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/selectors/upopupselector.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/text/utextedit.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udocwindow.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// Both key codes go to the open selector window: Return accepts the selected row, Escape gives up
// the pick.
constexpr uint8_t kReturnKey = 4;
constexpr uint8_t kEscapeKey = 6;

// Counts the notices its values send, by tag.
class Counter : public CmObject
{
public:
    // Counts any message, whatever its kind, under the tag of the sending value. Subjects that are
    // not values are ignored.
    void update(CmObject* subject, int32_t) override
    {
        if (UValue* value = cmCast<UValue>(subject))
            counts[value->getTag()]++;
    }
    CmObject* clone() const override { return nullptr; }
    // Tag 1 is the text value and tag 2 the list value, as connected in SetUp.
    std::map<int32_t, int32_t> counts;
};

// "text" and "list" for the skin's combo box.
class Values : public IController
{
public:
    UValue* getValue(const char* name) override
    {
        // A std::string can't be built from a null pointer, so a missing name becomes the empty
        // string, which matches neither value and gives null.
        const std::string key(name ? name : "");
        if (key == "text")
            return text.get();
        return key == "list" ? list.get() : nullptr;
    }
    CmRef<UStringValue> text = CmRef<UStringValue>::adopt(new UStringValue("start"));
    // The range 2 to 5 is what the list shows: four rows, with row r standing for the value r + 2.
    CmRef<UIntValue> list = CmRef<UIntValue>::adopt(new UIntValue(2, 5));
};

// Answers every pop-up menu with the item given (1-based; 0 none).
class MenuAnswer : public platform::DialogResponder
{
public:
    // Installs itself and remembers the responder it replaces; the destructor puts that one back.
    // The object therefore covers just its own scope, and scopes can nest if they end in reverse
    // order.
    explicit MenuAnswer(int32_t item) : item(item), previous(platform::setDialogResponder(this)) {}
    ~MenuAnswer() override { platform::setDialogResponder(previous); }
    // Alerts and save questions are answered with cancel, so neither can change anything in a test
    // about menus.
    int32_t answerStandardAlert(const platform::StandardAlert&) override { return platform::kAlertCancelItem; }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }
    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        // Echoes the menu's own id with the fixed item, so the same answer fits whichever menu is
        // shown.
        return {request.menuId, item};
    }
    int32_t item;
    platform::DialogResponder* previous;
};

// Sets up a window, the two values and a counter for each test. A test first schedules a pick,
// then opens the list with a key or popup(), and afterwards reads what the pick noted in rows and
// selectedAtOpen.
class ComboBoxTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        window = CmRef<UDocWindow>::adopt(new UDocWindow(FTypes::Rect(0, 30, 400, 300), 0, "w"));
        // The extra reference keeps the window alive through dispose() in TearDown, until the
        // CmRef itself is cleared.
        window->addRef();
        values.text->setController(&counter, 1, false);
        values.list->setController(&counter, 2, false);
        // The value 3 is row 1 of the range 2 to 5, so that row must be selected when the list
        // opens.
        values.list->setValue(3);
    }
    void TearDown() override
    {
        window->dispose();
        window = nullptr;
        DialogFixture::TearDown();
    }
    // While the next list is open: notes its rows, picks row (or cancels
    // for -1).
    void pick(int32_t row)
    {
        // Schedules the script 20 milliseconds ahead, with nanoseconds divided down to
        // milliseconds first. Call this before opening the list, because the call that opens it
        // returns only after the list is closed. The row is captured by value, since this function
        // has returned by then.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [this, row]
           {
               UPopupSelectorWindow* open = UPopupSelector::getOpenWindow();
               ASSERT_NE(open, nullptr);
               UStringList* list = cmCast<UStringList>(open->getContent());
               ASSERT_NE(list, nullptr);
               // Drops the rows noted by an earlier pick in the same test.
               rows.clear();
               for (int32_t i = 0; i < list->getCount(); i++)
                   rows.push_back(list->getString(i).text() ? list->getString(i).text() : "");
               // Read before the script selects a row of its own, so it shows what the combo box
               // had chosen.
               selectedAtOpen = list->getSelectedIndex();
               // Drawing has to happen while the list is still open; switching deferral off first
               // lets the redraw take effect at once.
               if (snapshot)
               {
                   open->setDeferDrawing(false);
                   open->redraw();
               }
               // For -1 the selection is left alone and Escape is sent in place of Return.
               if (row >= 0)
                   list->selectRow(row);
               open->onKeyDown(UKeyCode(0, row >= 0 ? kReturnKey : kEscapeKey, 0));
           });
    }
    UComboBox* combo(UValue* list)
    {
        // The box is 160 by 20, and the window takes over its reference. The list value may be
        // null or of any value class, which lets the menu test pass a UMenuValue.
        UComboBox* made = new UComboBox(FTypes::Rect(20, 20, 180, 40), 1, values.text.get(), list, "combo", 0);
        window->addChild(made);
        return made;
    }

    Values values;
    Counter counter;
    CmRef<UDocWindow> window;
    std::vector<std::string> rows;
    // Starts at -2 so that a script that never ran can't be mistaken for an open list with no
    // selection, -1.
    int32_t selectedAtOpen = -2;
    bool snapshot = false;
};

TEST_F(ComboBoxTest, DownArrowOpensTheListOfTheRangeAndTheChoiceSetsBothValues)
{
    UComboBox* box = combo(values.list.get());
    // The field's right edge is in the box's own coordinates: the box is 180 - 20 = 160 wide, less
    // the button.
    EXPECT_EQ(box->getTextField()->getRect().right, 160 - UComboBox::kButtonWidth);

    FixtureFonts fonts;
    snapshot = true;
    pick(0);
    // The key opens the list and returns true after the scripted pick has closed it, so the
    // results can be read straight away.
    EXPECT_TRUE(box->onKeyDown(UKeyCode(0, UComboBox::kDownArrowKey, 0)));
    EXPECT_EQ(rows, (std::vector<std::string>{"2", "3", "4", "5"}));
    EXPECT_EQ(selectedAtOpen, 1);
    // Row 0 stands for the lower limit, 2. The text value receives the row's text, and each value
    // sends one notice.
    EXPECT_EQ(values.list->getValue(), 2);
    EXPECT_EQ(values.text->getString(), FString("2"));
    EXPECT_EQ(counter.counts[1], 1);
    EXPECT_EQ(counter.counts[2], 1);

    // Cancelled: nothing changes.
    snapshot = false;
    // Cancelling makes popup() return -1, the same answer as when there is no list to open.
    pick(-1);
    EXPECT_EQ(box->popup(), -1);
    EXPECT_EQ(values.list->getValue(), 2);

    // Without a list value nothing opens.
    box->setListValue(nullptr);
    EXPECT_EQ(box->popup(), -1);
}

TEST_F(ComboBoxTest, TheSkinBuildsAComboBoxAndNoTargetUpdateOnSelectKeepsTheTextControllerQuiet)
{
    for (const bool quiet : {false, true})
    {
        SCOPED_TRACE(quiet ? "noTargetUpdateOnSelect" : "default");
        // The values and the counter live on through both rounds, so the counts start again here.
        counter.counts.clear();
        UIWizard wizard;
        // Runs the combo box's own start-up step before the skin is read, so that the "combobox"
        // class is there to be built.
        startuptables::runInitializer("UComboBox");
        // In the skin, "name" leads to the text value and "menu" to the list value, both looked up
        // through Values::getValue.
        wizard.loadDescriptionText(
            (std::string("<skin><templates><template name=\"t\" size=\"0,0,200,60\">"
                         "<control class=\"combobox\" name=\"text\" menu=\"list\" size=\"10,10,150,30\" style=\"") +
             (quiet ? "border noTargetUpdateOnSelect" : "border") + "\"/></template></templates></skin>")
                .c_str());
        CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t", &values, nullptr));
        ASSERT_TRUE(root);
        UComboBox* box = cmCast<UComboBox>(root->getFirstChild());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getListValue(), values.list.get());
        // The style word is a negative: it clears a flag that is set when the word is absent.
        EXPECT_EQ(bool(box->getFlags() & UComboBox::kUpdateTargetOnSelect), !quiet);
        window->addChild(root.get());
        // The window takes over one reference when the child is added, so another is needed for
        // the CmRef, which still holds the root.
        root->addRef();

        // Row 2 is the value 4. In the second round both values already stand at 4 from the first,
        // and the list value must still send its notice.
        pick(2);
        EXPECT_EQ(box->popup(), 2);
        EXPECT_EQ(values.text->getString(), FString("4"));
        EXPECT_EQ(counter.counts[1], quiet ? 0 : 1);
        EXPECT_EQ(counter.counts[2], 1);
        // Holding back the text notice must not cost the value its controller: it has to be
        // connected as before once the pick is done.
        EXPECT_EQ(values.text->getController(), &counter);
        // The window hands its reference back.
        window->removeChild(root.get());
        root->release();
    }
}

TEST_F(ComboBoxTest, TheSkinsStyleWordsAreTheTextFieldsOptionsAndAnEnclosingFontIsItsFont)
{
    // Words may be separated by spaces or by bars. Options are compared for equality, so words
    // meant for another control must add no bits at all.
    const struct
    {
        const char* style;
        uint32_t options;
    } cases[] = {
        {"always-notify", UTextEdit::kNotifyUnchanged},
        {"no-navigation", UTextDisplay::kNoNavigation},
        {"border|immediate", UTextDisplay::kBorder | UTextEdit::kSyncOnDelete},
        {"wordwrap sync-on-detach sync-on-focus", 0},  // the text editor's words
        {"noTargetUpdateOnSelect", 0},
    };
    // All controls go into one template in the order of the cases, with the one inside the font
    // element last. The checks below walk the children in that same order.
    std::string content;
    for (const auto& c : cases)
        content +=
            std::string("<control class=\"combobox\" name=\"text\" size=\"10,10,150,30\" style=\"") + c.style + "\"/>";
    content += "<font name=\"label\"><control class=\"combobox\" name=\"text\" size=\"10,10,150,30\"/></font>";
    // An unusual size makes the font recognisable: a field that reports 17 took it from the
    // enclosing element.
    mainScheme->getFont(1)->setSize(17);
    UIWizard wizard;
    startuptables::runInitializer("UComboBox");
    wizard.loadDescriptionText(
        ("<skin><templates><template name=\"t\" size=\"0,0,200,60\">" + content + "</template></templates></skin>")
            .c_str());
    CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t", &values, nullptr));
    ASSERT_TRUE(root);
    // Gives null both for a view that is not a combo box and for a text field of another class, so
    // one check at the caller covers both.
    auto fieldOf = [](UView* view)
    {
        UComboBox* box = cmCast<UComboBox>(view);
        return box ? cmCast<UTextEdit>(box->getTextField()) : nullptr;
    };
    UView* child = root->getFirstChild();
    for (const auto& c : cases)
    {
        UTextEdit* field = fieldOf(child);
        ASSERT_NE(field, nullptr) << c.style;
        EXPECT_EQ(field->getOptions(), c.options) << c.style;
        EXPECT_FALSE(field->getOwnAttributes() & UTextDisplay::kOwnFont) << c.style;
        child = root->getNextSibling(child);
    }
    // After the loop the child is the one following the last case, which is the control inside the
    // font element.
    UTextEdit* labelled = fieldOf(child);
    ASSERT_NE(labelled, nullptr);
    EXPECT_TRUE(labelled->getOwnAttributes() & UTextDisplay::kOwnFont);
    EXPECT_EQ(labelled->getTextFont()->getSize(), 17);
}

// A menu value opens a platform menu and not the list window, so the answer comes from a
// MenuAnswer and no pick is scheduled.
TEST_F(ComboBoxTest, AMenuValueStoresTheChosenItemsTagInTagModeAndItsIndexOtherwise)
{
    for (const bool tagMode : {true, false})
    {
        SCOPED_TRACE(tagMode ? "tag mode" : "index mode");
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("m"));
        menu->addCommandItem("ten", 10);
        // The tags 10 and 20 differ from the indices 0 and 1, so the stored value shows which mode
        // was used.
        menu->addCommandItem("twenty", 20);
        CmRef<UMenuValue> value = CmRef<UMenuValue>::adopt(new UMenuValue(menu.get(), tagMode));
        UComboBox* box = combo(value.get());
        MenuAnswer answer(2);
        // Item 2, counted from 1, is returned as index 1 in both modes. The stored value is 20 in
        // tag mode and 1 otherwise, while the text is the item's title each time.
        EXPECT_EQ(box->popup(), 1);
        EXPECT_EQ(value->getValue(), tagMode ? 20 : 1);
        EXPECT_EQ(values.text->getString(), FString("twenty"));
    }
}

}  // namespace

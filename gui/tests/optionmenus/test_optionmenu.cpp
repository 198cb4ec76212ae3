// Option menus, option toggles and option pop-ups: the range menu, a menu
// value by index and by id, the list pop-up, wheel and key stepping, sizing,
// toggling, and an option menu's list popped up over a list box and a
// string list.

#include <gtest/gtest.h>

#include <cairo.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/optionmenus/uoptionpopup.h"
#include "gui/optionmenus/uoptiontoggle.h"
#include "gui/selectors/upopupselector.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/tables/ulistbox.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/interfaces/ivalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/windows/idesktop.h"
#include "gui/windows/udesktop.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/events/platforminput.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformwindow.h"

namespace
{

using Items = std::vector<std::pair<std::string, bool>>;  // text, checked

// Answers pop-up menus with scripted 1-based items (0 chooses nothing) and
// keeps what each menu showed.
class MenuResponder final : public platform::DialogResponder
{
public:
    // setDialogResponder hands back the responder that was installed before. It is kept so that
    // the destructor can put it back, which means nested responders must go out of scope in
    // reverse order.
    MenuResponder() : previous(platform::setDialogResponder(this)) {}
    // A copy would restore the previous responder a second time from its own destructor, so
    // copying is ruled out.
    MenuResponder(const MenuResponder&) = delete;
    MenuResponder& operator=(const MenuResponder&) = delete;
    ~MenuResponder() override { platform::setDialogResponder(previous); }

    int32_t answerStandardAlert(const platform::StandardAlert&) override { return platform::kAlertCancelItem; }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }
    // Reads the menu while it is up, so a check mark that is taken off afterwards is still
    // recorded. An id that finds no menu adds an empty list, so the size of `shown` still counts
    // the requests.
    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        Items items;
        platform::NativeMenu* menu = platform::PlatformMenus::findMenu(request.menuId);
        // Native items count from 1 up to and including itemCount, while the recorded list counts
        // from 0.
        for (int32_t i = 1; menu && i <= request.itemCount; i++)
            if (platform::NativeMenuItem* item = platform::PlatformMenus::getItem(menu, i))
                items.push_back({item->text, item->checked});
        shown.push_back(items);
        // Answers are used up in the order they were queued. Once the queue is empty each further
        // menu is dismissed with 0, so a test that expects no choice may queue nothing.
        const int32_t item = choices.empty() ? 0 : choices.front();
        if (!choices.empty())
            choices.pop_front();
        return {request.menuId, item};
    }

    std::deque<int32_t> choices;
    std::vector<Items> shown;

private:
    platform::DialogResponder* previous;
};

// Runs an action when a pick's loop delivers its posted message.
class Driver : public CmObject
{
public:
    // A test posts the message before it opens the pop-up, because the opening call does not
    // return until the pop-up has closed. The action therefore runs from inside that call.
    int32_t handleMessage(FMessage*) override
    {
        if (action)
            action();
        return 1;
    }
    std::function<void()> action;
};

// Opens a pop-up of its own: sets the value to 3 and answers `answer`.
class ThreePopup : public UOptionPopup
{
public:
    using UOptionPopup::UOptionPopup;
    CmObject* clone() const override { return nullptr; }
    // The value is set before the answer is returned, so it becomes 3 even when the answer is
    // false. The counter tells a click that was refused earlier from one that got here.
    bool openPopup() override
    {
        opened++;
        getValue()->setValueAndNotify(3);
        return answer;
    }
    int32_t opened = 0;
    bool answer = false;
};

// The scheme, measurer, responder and recorder are members, so they are still alive while TearDown
// runs and are destroyed after it.
class OptionMenuTest : public controltest::ControlWindow
{
protected:
    void TearDown() override
    {
        // Closed pop-ups are released on the next idle pass.
        controller->setNextIdleTime(UController::milliseconds());
        // The time set above makes this pass due now. It has to run before the base class tears
        // its own state down.
        controller->idle();
        ControlWindow::TearDown();
    }
    UOptionMenu* add(UOptionMenu* menu)
    {
        window->addChild(menu);
        return menu;
    }
    // The starting value is set before the recorder is attached, so `announced` holds just what
    // happens after setup. The reference returned must outlive the menu's use in the test.
    CmRef<UIntValue> range(int32_t minimum, int32_t maximum, int32_t value)
    {
        CmRef<UIntValue> made = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
        made->setValue(value);
        made->setController(&recorder, 0, false);
        return made;
    }
    static Items texts(std::initializer_list<const char*> list, int32_t checked)
    {
        Items items;
        // The size is read before the item is added, so it is the item's own zero-based index.
        // With `checked` at 2, the third text gets the mark.
        for (const char* text : list)
            items.push_back({text, int32_t(items.size()) == checked});
        return items;
    }

    tabletest::TableScheme scheme;
    texttest::FixedMeasurer measurer;
    MenuResponder responder;
    controltest::ValueRecorder recorder;
};

}  // namespace

TEST_F(OptionMenuTest, ARangeMenuShowsEveryOptionAndSetsTheChoice)
{
    struct Case
    {
        int32_t minimum, maximum, value;
        int32_t choice;  // 1-based, 0 dismisses
        Items shown;
        int32_t after;
    };
    // A choice maps to minimum + choice - 1: in 5 to 8, item 4 gives 8. The mark sits at value -
    // minimum, so 6 marks index 1. The range 4 to 3 holds no options, so no menu comes up and the
    // value stays 3.
    const Case cases[] = {
        {0, 3, 2, 1, texts({"0", "1", "2", "3"}, 2), 0},
        {5, 8, 6, 4, texts({"5", "6", "7", "8"}, 1), 8},
        {5, 8, 6, 0, texts({"5", "6", "7", "8"}, 1), 6},
        {4, 3, 3, 0, {}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minimum * 100 + c.choice);
        // The recorder and responder outlive the loop, so what the last case left behind is
        // cleared first.
        recorder.announced.clear();
        responder.shown.clear();
        CmRef<UIntValue> value = range(c.minimum, c.maximum, c.value);
        UOptionMenu* menu = add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), 0, value.get(), nullptr, 0));
        // An answer is queued just when a menu is expected, since one left over would be taken by
        // the next menu.
        if (!c.shown.empty())
            responder.choices.push_back(c.choice);
        EXPECT_TRUE(menu->onMouseDown(FTypes::Point(5, 5)));
        // No options means no request at all, which is an empty outer list and not a list holding
        // one empty menu.
        const std::vector<Items> expected = c.shown.empty() ? std::vector<Items>{} : std::vector<Items>{c.shown};
        EXPECT_EQ(responder.shown, expected);
        EXPECT_EQ(value->getValue(), c.after);
        // Building the items told the controller nothing; a choice tells it once.
        EXPECT_EQ(recorder.announced, c.choice ? std::vector<int32_t>{c.after} : std::vector<int32_t>{});
        EXPECT_FALSE(menu->isMenuOpen());
        // The next case puts its menu at the same place, so the old one must go first.
        window->removeAll();
    }
}

TEST_F(OptionMenuTest, AMenuValueChecksItsCurrentItemOnlyDuringThePopup)
{
    struct Case
    {
        bool idMode;
        int32_t value;
        int32_t choice;
        int32_t after;
    };
    // Both cases start at "twenty". By id that is the value 20, and picking item 3 stores the id
    // 30. By index it is the value 1, and picking item 1 stores index 0.
    for (const Case& c : {Case{true, 20, 3, 30}, Case{false, 1, 1, 0}})
    {
        SCOPED_TRACE(c.idMode);
        responder.shown.clear();
        CmRef<UMenu> items = CmRef<UMenu>::adopt(new UMenu("Rate"));
        items->addCommandItem("ten", 10);
        items->addCommandItem("twenty", 20);
        items->addCommandItem("thirty", 30);
        UOptionMenu* menu = add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), 0, items.get(), nullptr, 0, c.idMode));
        ASSERT_EQ(menu->getMenu(), items.get());
        // The number is written through the option menu's own getValue(), and means an id or an
        // index depending on the flag passed to the constructor.
        menu->getValue()->setValue(c.value);
        responder.choices.push_back(c.choice);
        menu->onMouseDown(FTypes::Point(5, 5));
        // The responder copied the marks while the menu was up, so "twenty" shows as checked here
        // although the loop below finds no mark on the same items.
        EXPECT_EQ(responder.shown, std::vector<Items>{texts({"ten", "twenty", "thirty"}, 1)});
        for (int32_t i = 0; i < 3; i++)
            EXPECT_FALSE(items->getItem(i)->isChecked()) << i;
        EXPECT_EQ(menu->getValue()->getValue(), c.after);
        window->removeAll();
    }
}

TEST_F(OptionMenuTest, PopupSelectShowsAListAndPicksARow)
{
    CmRef<UIntValue> value = range(5, 8, 6);
    UOptionMenu* menu =
        add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), UOptionMenu::kPopupSelect, value.get(), nullptr, 0));
    CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
    std::vector<std::string> rows;
    // No row has the index -2, so the later check against 1 fails if the action never ran.
    int32_t selected = -2;
    // The captures are by reference, which works because the action runs inside onMouseDown below,
    // while these locals exist. A failed ASSERT in here leaves just the lambda, not the test.
    driver->action = [&]
    {
        UPopupSelectorWindow* open = UPopupSelector::getOpenWindow();
        ASSERT_NE(open, nullptr);
        UStringList* list = cmCast<UStringList>(open->getContent());
        ASSERT_NE(list, nullptr);
        for (int32_t row = 0; row < list->getCount(); row++)
            rows.push_back(list->getString(row).text());
        selected = list->getSelectedIndex();
        // The current row is cleared first so that row 3 is the one selection left when the key
        // arrives.
        list->deselectAll();
        // Rows count from 0, so row 3 of the range 5 to 8 stands for 5 + 3 = 8.
        list->selectRow(3);
        // This key closes the list and takes the selected row. Without it the pick's loop would go
        // on and onMouseDown would not return.
        open->onKeyDown(UKeyCode(0, 4, 0));
    };
    // Posted ahead of the click: the message waits in the queue until the loop started by
    // onMouseDown delivers it.
    FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
    EXPECT_TRUE(menu->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(rows, (std::vector<std::string>{"5", "6", "7", "8"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(value->getValue(), 8);
    // With kPopupSelect the list replaces the native menu, so the responder was not asked.
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(OptionMenuTest, TheWheelStepsAndSkipsOneSeparator)
{
    // The constructor gets no count, so the null pointer ends the list. Inside this test the name
    // hides the fixture's texts() helper.
    const char* const texts[] = {"a", "~-~", "c", nullptr};
    struct Case
    {
        int32_t start;
        int64_t axis, distance;
        bool enabled;
        int32_t after;
    };
    // A distance of -1 moves the index up and +1 moves it down. From 0 the next index, 1, is the
    // separator, so the step goes on to 2; the way back from 2 passes over it to 0.
    const Case cases[] = {
        {0, 1, -1, true, 2},   // increments over the separator
        {2, 1, 1, true, 0},    // decrements over it
        {0, 2, -1, true, 0},   // the horizontal axis is ignored
        {0, 1, -1, false, 0},  // a disabled value stays
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start * 10 + c.distance);
        CmRef<UStringListValue> value = CmRef<UStringListValue>::adopt(new UStringListValue(texts));
        value->setValue(c.start);
        value->setEnabled(c.enabled);
        UOptionMenu* menu = add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), 0, value.get(), nullptr, 0));
        // The message goes straight to handleMessage and is not posted, so it can live on the
        // stack.
        FMessage wheel("Wheel");
        wheel.setInt("Axis", c.axis);
        wheel.setInt("Distance", c.distance);
        // The result is 1 in all four cases, so a wheel on the other axis or over a disabled value
        // counts as handled although nothing moves.
        EXPECT_EQ(menu->handleMessage(&wheel), 1);
        EXPECT_EQ(value->getValue(), c.after);
        window->removeAll();
    }
}

TEST_F(OptionMenuTest, KeysStepWithoutOpeningTheMenu)
{
    struct Case
    {
        uint8_t key, modifiers;
        int32_t start;
        bool handled;
        int32_t after;
    };
    // In the range 0 to 3, key 9 goes from 1 to the top and key 10 from 2 to the bottom. Keys 12
    // at 0 and 14 at 3 are handled but stay at the end without wrapping. Key 7, and key 14 with a
    // modifier, are turned down and leave the value alone.
    const Case cases[] = {
        {9, 0, 1, true, 3},  {10, 0, 2, true, 0}, {12, 0, 0, true, 0}, {14, 0, 3, true, 3}, {16, 0, 1, true, 2},
        {37, 0, 2, true, 1}, {35, 0, 2, true, 3}, {15, 0, 1, true, 0}, {7, 0, 1, false, 1}, {14, 1, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.key) * 10 + c.start);
        CmRef<UIntValue> value = range(0, 3, c.start);
        UOptionMenu* menu = add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), 0, value.get(), nullptr, 0));
        EXPECT_EQ(menu->onKeyDown(UKeyCode(0, c.key, c.modifiers)), c.handled);
        EXPECT_EQ(value->getValue(), c.after);
        window->removeAll();
    }
    // Checked once after the loop, because none of the keys above may have asked for a native
    // menu.
    EXPECT_TRUE(responder.shown.empty());

    // A disabled value treats the two inputs differently: the key is passed on as unhandled, while
    // the click is taken and changes nothing.
    CmRef<UIntValue> disabled = range(0, 3, 1);
    disabled->setEnabled(false);
    UOptionMenu* menu = add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), 0, disabled.get(), nullptr, 0));
    EXPECT_FALSE(menu->onKeyDown(UKeyCode(0, 9, 0)));
    EXPECT_TRUE(menu->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(disabled->getValue(), 1);
}

TEST_F(OptionMenuTest, SizeToFitAddsTitleTextAreaAndArrow)
{
    // This metric is the 2 in the first case's sum, counted once for each side. It is set before
    // any menu is made, since the sizes are checked right after construction.
    scheme.scheme->setMetric(UScheme::metricIndexFromName("datafieldborder"), 2);
    // A 40-pixel title and a field of 75 pixels.
    struct Case
    {
        uint32_t options;
        int32_t textArea, width;
    };
    // The text area is what is left of the 75-pixel field: 60, 63 or 68 depending on the style.
    // Without a drop-down arrow the field keeps all 75, and the width is 40 + 75 + 16 = 131.
    const Case cases[] = {
        {UTextDisplay::kBorder, 60, 123},  // 40 + 60 + 2 * 2 + 19
        {0, 63, 119},                      // 40 + 63 + 16
        {UTextDisplay::kLed, 68, 119},     // 40 + 68 + 11
        {UOptionMenu::kNoDropdown, 75, 131},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        CmRef<UIntValue> value = range(0, 3, 0);
        // The rectangle passed in is 300 wide, far more than any expected width, so the checks
        // below show that the constructor fitted the menu itself.
        UOptionMenu* menu = add(new UOptionMenu(FTypes::Rect(0, 0, 300, 20), c.options, value.get(), "Four", 75));
        // getSize() gives the inner text area here, while getRect() also spans the title, the
        // borders and the arrow.
        EXPECT_EQ(menu->getSize().right - menu->getSize().left, c.textArea);
        EXPECT_EQ(menu->getRect().right - menu->getRect().left, c.width);
        window->removeAll();
    }
}

TEST_F(OptionMenuTest, AToggleStepsAndWrapsToTheMinimum)
{
    // No value is passed, so the toggle provides its own. Its maximum of 1 is checked at the end,
    // and it flips between 0 and 1.
    UOptionToggle* boolean = new UOptionToggle(FTypes::Rect(10, 10, 60, 30), 0, nullptr, nullptr, 0);
    window->addChild(boolean);
    // With three values, the counter's clicks go 0, 1, 2 and then back to 0, which shows the wrap
    // to the minimum.
    CmRef<UIntValue> three = range(0, 2, 0);
    UOptionToggle* counter = new UOptionToggle(FTypes::Rect(10, 40, 60, 60), 0, three.get(), nullptr, 0);
    window->addChild(counter);

    struct Case
    {
        UOptionToggle* toggle;
        std::vector<int32_t> values;
    };
    for (const Case& c : {Case{boolean, {1, 0, 1}}, Case{counter, {1, 2, 0, 1}}})
    {
        std::vector<int32_t> seen;
        for (size_t i = 0; i < c.values.size(); i++)
        {
            EXPECT_TRUE(c.toggle->onMouseDown(FTypes::Point(2, 2)));
            seen.push_back(c.toggle->getValue()->getValue());
        }
        EXPECT_EQ(seen, c.values);
    }
    EXPECT_EQ(boolean->getValue()->getMax(), 1);
    // The recorder is attached to the counter's value alone, so the boolean's clicks are absent
    // and each counter click appears once.
    EXPECT_EQ(recorder.announced, (std::vector<int32_t>{1, 2, 0, 1}));
}

TEST_F(OptionMenuTest, AnOptionPopupOpensItsOwnPopupOnlyForAnEnabledValue)
{
    CmRef<UIntValue> value = range(0, 5, 0);
    ThreePopup* popup = new ThreePopup(FTypes::Rect(10, 10, 110, 30), 0, value.get(), nullptr, 0);
    window->addChild(popup);
    EXPECT_TRUE(popup->isKindOf("UOptionMenu"));

    value->setEnabled(false);
    // A click on a disabled value is reported as handled, but it stops before openPopup().
    EXPECT_TRUE(popup->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(popup->opened, 0);

    value->setEnabled(true);
    // For an enabled value the result is whatever openPopup() returned, first false and then true.
    EXPECT_FALSE(popup->onMouseDown(FTypes::Point(5, 5)));
    popup->answer = true;
    EXPECT_TRUE(popup->onMouseDown(FTypes::Point(5, 5)));
    // Two openings for three clicks: the disabled one was not counted.
    EXPECT_EQ(popup->opened, 2);
    EXPECT_EQ(value->getValue(), 3);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(OptionMenuTest, SnapshotOfAnOptionMenuAListBoxAndAStringList)
{
    CmRef<UIntValue> choice = range(0, 2, 1);
    UOptionMenu* menu = add(new UOptionMenu(
        FTypes::Rect(10, 10, 200, 30), UTextDisplay::kBorder | UOptionMenu::kPopupSelect, choice.get(), "Mode", 80));
    CmRef<UIntValue> level = range(3, 7, 5);
    window->addChild(new UListBox(FTypes::Rect(10, 50, 130, 150), UScrollView::kBorder, "Level", level.get()));
    UStringList* list =
        new UStringList(FTypes::Rect(150, 50, 280, 150), UScrollView::kBorder | UMatrixView::kSelect, 0, nullptr);
    for (const char* text : {"Piano", "~-~", "Strings", "Choir"})
        list->addString(text);
    list->selectRow(2);
    window->addChild(list);

    // The option menu's list pops up over the window and draws.
    CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
    bool drawn = false;
    int32_t shownRows = 0;
    // Runs while the list is open, which is the one time its window can be reached through
    // getOpenWindow().
    driver->action = [&]
    {
        UPopupSelectorWindow* open = UPopupSelector::getOpenWindow();
        ASSERT_NE(open, nullptr);
        shownRows = cmCast<UStringList>(open->getContent())->getCount();
        // Deferral is switched off so that redraw() paints inside this action, before the key
        // below closes the window.
        open->setDeferDrawing(false);
        open->invalidate();
        open->redraw();
        // Cairo may hold drawing back, and the flush completes it on the surface.
        cairo_surface_flush(open->getNativeWindow()->getSurface());
        drawn = true;
        // This key closes the list without taking a row, so `choice` is still 1 at the end.
        open->onKeyDown(UKeyCode(0, 6, 0));
    };
    // The main window is painted before the click, because onMouseDown returns after the list has
    // closed again.
    window->invalidate();
    window->redraw();
    cairo_surface_flush(window->getNativeWindow()->getSurface());
    FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
    EXPECT_TRUE(menu->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_TRUE(drawn);
    EXPECT_EQ(shownRows, 3);
    EXPECT_EQ(choice->getValue(), 1);
}

TEST_F(OptionMenuTest, OptionMenusAndTogglesAreTheValueUnderTheMouseAPlainDisplayIsNot)
{
    struct Case
    {
        const char* what;
        UTextDisplay* display;
        int32_t answer;  // 0 found, 1 none
    };
    // The three values differ (2, 1 and 4), so a lookup that found the wrong view would show up in
    // the comparison.
    CmRef<UIntValue> menuValue = range(0, 3, 2);
    CmRef<UIntValue> toggleValue = range(0, 1, 1);
    CmRef<UIntValue> shownValue = range(0, 9, 4);
    // The displays stay in the window once added. Their rectangles start at 10, 40 and 70 and do
    // not overlap, so earlier ones do not get in the way of later lookups.
    const Case cases[] = {
        {"option menu", new UOptionMenu(FTypes::Rect(10, 10, 110, 30), 0, menuValue.get(), nullptr, 0), 0},
        {"option toggle", new UOptionToggle(FTypes::Rect(10, 40, 110, 60), 0, toggleValue.get(), nullptr, 0), 0},
        {"text display", new UTextDisplay(FTypes::Rect(10, 70, 110, 90), 0, shownValue.get(), nullptr, 0), 1},
    };
    PlatformInput::Scope input;
    IDesktop2* face = UDesktop::get()->getDesktopFace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        window->addChild(c.display);
        EXPECT_EQ(c.display->isValuePickable(), c.answer == 0);
        // The point starts in the display's own coordinates and is converted in place, since the
        // mouse position is set in screen coordinates.
        FTypes::Point over(5, 5);
        c.display->localToScreen(over);
        // The whole state is read, moved and written back, so its other fields keep what they
        // held.
        PlatformInputState state = PlatformInput::get();
        state.x = over.x;
        state.y = over.y;
        PlatformInput::set(state);
        IValue* value = nullptr;
        EXPECT_EQ(face->findValueUnderMouse(&value, nullptr), c.answer);
        if (c.answer != 0)
        {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getIntValue(), c.display->getValue()->getValue());
        // The lookup hands out a reference together with the value, and the caller has to drop it.
        // The case that finds nothing skips this.
        value->release();
    }
}

TEST_F(OptionMenuTest, ARolloverMenuNotHoveredKeepsItsOwnFontsColourWhileEnabled)
{
    const UColor own = UColor::UColorFromRGB24(0x123456);
    struct Case
    {
        const char* what;
        bool ownFont;
        bool enabled;
        UColor expected;
    };
    // The menu's own colour counts just while it is enabled. Disabled, both fonts take scheme
    // colour 21, and the label font takes colour 20 when enabled.
    const Case cases[] = {
        {"own font, enabled", true, true, own},
        {"label font, enabled", false, true, scheme.scheme->getColor(20)},
        {"own font, disabled", true, false, scheme.scheme->getColor(21)},
        {"label font, disabled", false, false, scheme.scheme->getColor(21)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UIntValue> value = range(0, 3, 1);
        UOptionMenu* menu =
            add(new UOptionMenu(FTypes::Rect(10, 10, 110, 30), UOptionMenu::kRollover, value.get(), nullptr, 0));
        if (c.ownFont)
        {
            // Works on a copy, so the menu sees the new colour and mode when setFont() is called
            // and not before. Mode 3 is there to show that the check below gets 0 and not the
            // font's own mode.
            UFont font = *menu->getTextFont();
            font.setColor(own);
            font.setMode(3);
            menu->setFont(font);
        }
        // Switched after the font is in place and before getTextFont(), which has to go by the
        // state at the time of the call.
        value->setEnabled(c.enabled);
        UFont* font = menu->getTextFont();
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->getColor().equals(c.expected));
        EXPECT_EQ(font->getMode(), 0);
        // Unlike removeAll() in the other tests, removing a single child is followed by a release,
        // so the test drops that reference itself.
        window->removeChild(menu);
        menu->release();
    }
}

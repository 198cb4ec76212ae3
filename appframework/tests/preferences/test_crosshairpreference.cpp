// The cross-hair preference page and the preferences that lower layers offer
// through their registration hooks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/preferences/ucrosshairpreference.h"
#include "appframework/tests/preferences/preferencetesthelpers.h"
#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/colors/ucolorcell.h"
#include "gui/colors/ucolorselector.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/drawing/ucolor.h"
#include "gui/preferences/crosshairsettings.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

// The cross-hair settings and the defaults group are process-wide, so both are cleared after each
// test; otherwise a test that leaves the cursor enabled or the keys stored would change what the
// next one starts from.
class CrossHairPreferenceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CrossHairSettings::reset();
        FDefaultPool::get()->removeGroup(UCrossHairPreference::kDefaultsSection, 0);
    }

    // Wraps the name in an action of the "Preferences" category and hands the page a message that
    // carries it under "Action". The result is the page's own answer, 1 for handled and 0 for
    // refused.
    int32_t send(UCrossHairPreference& page, const char* message, const char* name)
    {
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Preferences", name));
        FMessage sent(message);
        sent.setObject("Action", action.get(), 0);
        return page.handleMessage(&sent);
    }

    // The cast is unchecked, so the value must be a UColorValue. 0xDEAD stands for a failed
    // getColor and equals none of the colours the tests expect.
    static uint32_t rgbOf(UValue* value)
    {
        UColor color;
        return static_cast<UColorValue*>(value)->getColor(color) ? color.getRGB24() : 0xDEADu;
    }
};

TEST_F(CrossHairPreferenceTest, TheToggleCommandFlipsEnabled)
{
    CmRef<UCrossHairPreference> page = CmRef<UCrossHairPreference>::adopt(new UCrossHairPreference);
    UValue* enabled = page->getValue("enabled");
    ASSERT_NE(enabled, nullptr);
    // CanInterpret is a query: it answers 1 but must leave the setting off, which the next line
    // checks.
    EXPECT_EQ(send(*page, "CanInterpret", UCrossHairPreference::kToggleCommand), 1);
    EXPECT_FALSE(CrossHairSettings::isEnabled());
    EXPECT_EQ(send(*page, "Interpret", UCrossHairPreference::kToggleCommand), 1);
    EXPECT_TRUE(CrossHairSettings::isEnabled());
    // The command changes the setting and the page's own value together, so an item showing that
    // value stays in step.
    EXPECT_EQ(enabled->getValue(), 1);
    EXPECT_EQ(send(*page, "Interpret", UCrossHairPreference::kToggleCommand), 1);
    EXPECT_FALSE(CrossHairSettings::isEnabled());
    // The command name and the message name must both match; either one being foreign gives 0.
    EXPECT_EQ(send(*page, "Interpret", "Tools - Other"), 0);
    EXPECT_EQ(send(*page, "Something", UCrossHairPreference::kToggleCommand), 0);
    FString title;
    EXPECT_TRUE(page->getTitle(title));
    EXPECT_STREQ(title.text(), "Cross Hair Cursor");
}

TEST_F(CrossHairPreferenceTest, PageValuesResetApplyAndShowTheSettings)
{
    CmRef<UCrossHairPreference> page = CmRef<UCrossHairPreference>::adopt(new UCrossHairPreference);
    EXPECT_EQ(page->getValue("other"), nullptr);
    UValue* width = page->getValue("maskWidth");
    UValue* mask = page->getValue("maskColor");
    UValue* line = page->getValue("lineColor");
    UValue* style = page->getValue("lineStyle");
    ASSERT_TRUE(width && mask && line && style);
    EXPECT_EQ(page->getValue("maskWidth"), width);  // made once
    // Copies the current settings into the values made above; the width and the mask colour are
    // then read from the page, not from CrossHairSettings.
    page->showSettings();
    FString text;
    width->toString(text);
    EXPECT_STREQ(text.text(), "3");  // the band's width in pixels
    EXPECT_EQ(rgbOf(mask), 0xFFFFFFu);

    page->resetToDefaults();
    // The page's defaults are not the state that CrossHairSettings::reset leaves: the mask is
    // 0xAAFFAA here, but 0xFFFFFF after the settings' own reset.
    EXPECT_EQ(rgbOf(mask), 0xAAFFAAu);
    EXPECT_EQ(CrossHairSettings::getMaskColor(), 0xFFFFFFu);  // only apply changes the settings
    // Edited after the reset, so that apply has to carry both kinds of change: the mask colour
    // from the defaults, and the line colour and width set by hand.
    line->setValue(0x123456);
    width->fromString("1");
    page->apply();
    EXPECT_EQ(CrossHairSettings::getMaskColor(), 0xAAFFAAu);
    EXPECT_EQ(CrossHairSettings::getLineColor(), 0x123456u);
    EXPECT_EQ(CrossHairSettings::getMaskWidth(), 1);
    EXPECT_EQ(CrossHairSettings::getLineStyle(), 1);  // the 0..1 value holds 2 as 1
}

// The system picker of the colour selector: records its start colour and
// answers the scripted pick.
std::vector<uint32_t> gPickerStarts;
// The picker's answer: false plays a cancelled dialog, true an accepted one.
bool gPickerPicks = true;
bool scriptedPicker(const UColor& start, UColor& chosen)
{
    gPickerStarts.push_back(start.getRGB24());
    // The colour is filled in even when the answer is false, so a caller that ignored the answer
    // would turn the mask to 0x123456 and fail the first case.
    chosen = UColor::UColorFromRGB24(0x123456);
    return gPickerPicks;
}

TEST_F(CrossHairPreferenceTest, AColourCellOfThePageOpensTheColourSelector)
{
    CmRef<UCrossHairPreference> page = CmRef<UCrossHairPreference>::adopt(new UCrossHairPreference);
    gPickerStarts.clear();
    // The picker is process-wide; the setter returns the one before, which goes back at the end of
    // the test.
    const UColorSelector::SystemPicker previous = UColorSelector::setSystemPicker(&scriptedPicker);
    UValue* mask = page->getValue("maskColor");
    page->showSettings();
    // The refused pick comes first and leaves the mask white, so both picks start from 0xFFFFFF.
    // In the other order the second start would be 0x123456.
    const struct
    {
        bool picks;
        uint32_t color;
    } cases[] = {{false, 0xFFFFFF}, {true, 0x123456}};
    for (const auto& c : cases)
    {
        gPickerPicks = c.picks;
        // The cell tells its value's controller, the page.
        CmRef<UColorCell> cell = CmRef<UColorCell>::adopt(new UColorCell(FTypes::Rect(0, 0, 30, 15), mask, 0));
        // The point lies inside the 30 by 15 cell. The click goes from the cell to the page, which
        // opens the picker with the mask's present colour and stores an accepted pick in the mask
        // value.
        EXPECT_TRUE(cell->onMouseDown(FTypes::Point(5, 5)));
        EXPECT_EQ(rgbOf(mask), c.color) << c.picks;
    }
    EXPECT_EQ(gPickerStarts, (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF}));
    EXPECT_EQ(CrossHairSettings::getMaskColor(), 0xFFFFFFu) << "only apply changes the settings";

    // A cell without a colour value opens nothing; the message is the page's
    // in any case.
    CmRef<UIntValue> number = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
    CmRef<UColorCell> plain = CmRef<UColorCell>::adopt(new UColorCell(FTypes::Rect(0, 0, 30, 15), number.get(), 0));
    // The message is sent by hand because this cell's number was made by the test, not by the
    // page.
    FMessage selected(UCrossHairPreference::kColorCellSelected);
    selected.setObject("ColorCell", plain.get(), 0);
    EXPECT_EQ(page->handleMessage(&selected), 1);
    // Still the two picks of the loop: the page took the message without calling the picker.
    EXPECT_EQ(gPickerStarts.size(), 2u);
    UColorSelector::setSystemPicker(previous);
}

TEST_F(CrossHairPreferenceTest, DefaultsAndPresetsCarryTheSettings)
{
    CmRef<UCrossHairPreference> page = CmRef<UCrossHairPreference>::adopt(new UCrossHairPreference);
    FDefaults* section = FDefaultPool::get()->getGroup(UCrossHairPreference::kDefaultsSection, 0, true);
    ASSERT_NE(section, nullptr);
    // An out-of-range stored width is limited on loading: the largest int becomes 3 here, and -7
    // in the preset below becomes 0.
    section->setInt("Mask Width", 2147483647);
    section->setInt("Show Cursor", 1);
    section->setInt("Line Color", 0x00FF00);
    page->loadFromFile();
    EXPECT_EQ(CrossHairSettings::getMaskWidth(), 3);
    EXPECT_TRUE(CrossHairSettings::isEnabled());
    EXPECT_EQ(CrossHairSettings::getLineColor(), 0x00FF00u);
    EXPECT_EQ(CrossHairSettings::getLineStyle(), 2);  // a missing key leaves the setting

    // Changed after the load, so the 0 found in the section below can come only from saving. The
    // save also writes keys that were absent before, such as the mask colour.
    CrossHairSettings::setLineStyle(0);
    page->saveToFile();
    EXPECT_EQ(section->getInt("Line Style"), 0);
    EXPECT_EQ(section->getInt("Mask Color"), 0xFFFFFF);

    FAttributes preset;
    ASSERT_TRUE(page->writeToAttributes(preset));
    // Resetting before the read makes the checks below prove that the enabled state, line colour
    // and line style came out of the preset.
    CrossHairSettings::reset();
    // The preset names its keys differently from the defaults section: "MaskWidth" here, "Mask
    // Width" there.
    preset.setInt64("MaskWidth", -7);
    ASSERT_TRUE(page->readFromAttributes(preset));
    EXPECT_TRUE(CrossHairSettings::isEnabled());
    EXPECT_EQ(CrossHairSettings::getMaskWidth(), 0);
    EXPECT_EQ(CrossHairSettings::getLineColor(), 0x00FF00u);
    EXPECT_EQ(CrossHairSettings::getLineStyle(), 0);
}

TEST_F(CrossHairPreferenceTest, RegistersItsCommandAndPageWithTheManager)
{
    EXPECT_FALSE(UCrossHairPreference::registerPreference(nullptr));  // no manager yet
    ScopedPreferenceManager manager;
    // Group paths are arrays of names that end with a null pointer.
    const char* tools[] = {"Editing", "Tools", nullptr};
    ASSERT_TRUE(UCrossHairPreference::registerPreference(tools));
    EXPECT_NE(GCommandManager::instance()->findCommand("Preferences", UCrossHairPreference::kToggleCommand), nullptr);
    CmArray items;
    // Collects from the same path that was given for registration, so the page must sit directly
    // in that group.
    ASSERT_TRUE(manager->collectItems(tools, items));
    EXPECT_NE(cmCast<UCrossHairPreference>(items.at(0)), nullptr);
    items.removeAll();
}

TEST(PreferenceLinks, TheValueBoxMouseModeBecomesAChoiceItem)
{
    // The mode is a process-wide setting, so it is kept here and put back after the manager has
    // gone.
    const int32_t previousMode = getValueBoxMouseMode();
    {
        ScopedPreferenceManager manager;
        // Set before the initializer runs, because the item takes its first value from the
        // program's mode; the 1 expected below is this one.
        setValueBoxMouseMode(1);
        startuptables::runInitializer("UValueBox");
        const char* path[] = {"Editing", "Controls", "Value Box/Time Control Mode", nullptr};
        GPreferenceValue* item = cmCast<GPreferenceValue>(manager->findItem(path));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getType(), GPreferenceValue::kOptionMenu);
        EXPECT_EQ(item->getValue()->getValue(), 1);  // the program's mode
        EXPECT_EQ(item->stepValue(), 2);
        EXPECT_EQ(getValueBoxMouseMode(), 2);  // the program takes it at once
        // The choices are 0 to 2, so a step from the last one wraps: 1, 2, 0.
        EXPECT_EQ(item->stepValue(), 0);
        EXPECT_EQ(getValueBoxMouseMode(), 0);
        EXPECT_STREQ(item->getDefaultsGroup().text(), "UValueBox");
        EXPECT_STREQ(item->getDefaultsKey().text(), "Mouse Mode");
    }
    setValueBoxMouseMode(previousMode);
    FDefaultPool::get()->removeGroup("UValueBox", 0);
}

}  // namespace

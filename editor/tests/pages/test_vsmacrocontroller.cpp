// The macro page: knob edits on the edited zone (nothing for an unchanged
// value, the plug-in's edit bracket around a gesture, the page's own echo
// ignored), the knobs without a zone, and the option menu's actions and
// check marks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "editor/pages/vsmacrocontroller.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "editor/tests/pages/zonepagefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/uvalue.h"

namespace
{

// Turns macro knobs and picks option menu items on a page attached to a recording sampler, then
// checks which zone parameters, edit brackets and notices come out. The zone is selected before
// the page is made, and the options page is registered with the editor under "options", where the
// preload setting is kept. Tests alter the zone or the settings directly, send the page a message
// or update code, and compare its values and check marks. Setup clears the records at its end, so
// a test sees just its own writes.
class MacroPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The mouse mode sits outside the fixture, behind free functions, so it is saved here and
        // put back in TearDown() to keep one test from affecting the next.
        savedValueBoxMode = getValueBoxMouseMode();
        sampler.createEngine();
        controller = new UController;
        editor = std::make_unique<zonepagetest::PageEditor>(&sampler);
        zone = sampler.addZone(sampler.getCurrentPatch(), 0, 127);
        sampler.setSelectedSample(zone);
        options = CmRef<VsOptionsEditorController>::adopt(new VsOptionsEditorController(editor.get()));
        // The editor's table holds plain pointers while the CmRef members own the pages.
        // TearDown() therefore empties the table before it releases them.
        editor->subControllers["options"] = options.get();
        page = CmRef<VsMacroController>::adopt(new VsMacroController(editor.get()));
        editor->subControllers["macro"] = page.get();
        sampler.clearRecords();
    }
    void TearDown() override
    {
        editor->subControllers.clear();
        page = CmRef<VsMacroController>();
        options = CmRef<VsOptionsEditorController>();
        editor.reset();
        delete controller;
        setValueBoxMouseMode(savedValueBoxMode);
    }

    UValue* knob(const char* name)
    {
        UValue* value = page->getValue(name);
        EXPECT_NE(value, nullptr) << name;
        return value;
    }
    // The message carries a name and no further data, and the result tells whether the page
    // handled it: 1 for yes, 0 for no.
    int32_t send(const char* name)
    {
        FMessage message(name);
        return page->handleMessage(&message);
    }
    // The checked items of the option menu, by index.
    std::vector<int32_t> checkedItems() const
    {
        // Separators take up an index too, so the quality items are 0 to 2, the edit modes 4 and
        // 5, and the preload steps 7 to 11. Without a menu the list stays empty.
        std::vector<int32_t> checked;
        UMenu* menu = page->getOptionMenu();
        for (int32_t i = 0; menu && i < menu->countItems(); ++i)
            if (menu->getItem(i)->isChecked())
                checked.push_back(i);
        return checked;
    }

    zonepagetest::RecordingSampler sampler;
    UController* controller = nullptr;
    std::unique_ptr<zonepagetest::PageEditor> editor;
    VstSample* zone = nullptr;
    CmRef<VsOptionsEditorController> options;
    CmRef<VsMacroController> page;
    int32_t savedValueBoxMode = 0;
};

}  // namespace

TEST_F(MacroPageTest, KnobWritesItsZoneParameterInsideTheEditBracketAndNothingForTheZonesOwnValue)
{
    UValue* dcf3 = knob("DCFEnv3");
    dcf3->beginEdit();
    dcf3->setValueAndNotify(50);
    dcf3->endEdit();
    // The log proves the order as well: the write lies between begin and end of the same gesture.
    // Knobs run in percent, so 50 is stored as 0.5.
    EXPECT_EQ(sampler.log, (std::vector<std::string>{"begin 0", "set 241", "end 0"}));
    EXPECT_FLOAT_EQ(zone->getParameter(241), 0.5f);
    // The editor is told the parameter number moved up by 128, here 369.
    EXPECT_EQ(editor->parameters, (std::vector<int32_t>{128 + 241}));

    // A value the zone already holds: no write, no notice.
    zone->setParameter(155, 0.5f);
    // Clears away traces of the direct change to the zone. The knob itself hasn't been refreshed,
    // so the comparison that suppresses the write must be with the zone's value.
    sampler.clearRecords();
    editor->parameters.clear();
    knob("DCAEnv2")->setValueAndNotify(50);
    EXPECT_TRUE(sampler.writes.empty());
    EXPECT_TRUE(editor->parameters.empty());

    // A bracket message without its value still counts as handled.
    EXPECT_EQ(send("BeginEdit"), 1);
    EXPECT_EQ(send("EndEdit"), 1);
    EXPECT_TRUE(sampler.log.empty());
    EXPECT_EQ(send("somethingElse"), 0);
}

TEST_F(MacroPageTest, TheEditorsEnvelopeEchoRefreshesTheKnobsOnlyOutsideThePagesOwnWrite)
{
    // Set without a notification, so knob and zone both start at 0 and nothing is written.
    knob("DCAEnv1")->setValue(0);
    zone->setParameter(154, 0.0f);
    // The editor answers the write as the main editor does, while the zone
    // has meanwhile changed elsewhere.
    editor->onParameterChanged = [this](int32_t)
    {
        EXPECT_TRUE(page->isWriting());
        zone->setParameter(154, 0.9f);
        EXPECT_EQ(send("updateEnvelopes"), 1);
    };
    knob("DCFEnv1")->setValueAndNotify(30);
    EXPECT_FALSE(page->isWriting());
    EXPECT_EQ(knob("DCAEnv1")->getValue(), 0) << "refreshed during the page's own write";

    // The callback expects to run during a write, so it is removed before the message is sent from
    // outside, where the refresh to 90 must happen.
    editor->onParameterChanged = nullptr;
    EXPECT_EQ(send("updateEnvelopes"), 1);
    EXPECT_EQ(knob("DCAEnv1")->getValue(), 90);
    EXPECT_EQ(knob("DCFEnv1")->getValue(), 30);
}

TEST_F(MacroPageTest, EditedZoneChangeWithoutZoneDisablesTheKnobsAndKeepsTheirValues)
{
    // Listed in the same order as the names below: entry k is the parameter behind knob k. The
    // values 0.1 to 0.8 differ, so a mixed-up pair would show as a wrong number from 10 to 80.
    const int32_t parameters[] = {138, 139, 241, 242, 154, 155, 239, 240};
    for (int32_t k = 0; k < 8; ++k)
        zone->setParameter(parameters[k], float(k + 1) / 10.0f);
    editor->update(IVsEditor::kSelectedZoneChanged);
    const char* names[] = {"DCFEnv1", "DCFEnv2", "DCFEnv3", "DCFEnv4", "DCAEnv1", "DCAEnv2", "DCAEnv3", "DCAEnv4"};
    for (int32_t k = 0; k < 8; ++k)
    {
        EXPECT_TRUE(knob(names[k])->isEnabled()) << names[k];
        EXPECT_EQ(knob(names[k])->getValue(), (k + 1) * 10) << names[k];
    }

    sampler.setSelectedSample(nullptr);
    editor->update(IVsEditor::kSelectedZoneChanged);
    for (int32_t k = 0; k < 8; ++k)
    {
        EXPECT_FALSE(knob(names[k])->isEnabled()) << names[k];
        EXPECT_EQ(knob(names[k])->getValue(), (k + 1) * 10) << names[k];
    }
    // Even a disabled knob can be notified by code, and without a zone that must end in neither a
    // write nor a notice.
    knob("DCFEnv2")->setValueAndNotify(70);
    EXPECT_TRUE(sampler.writes.empty());
    EXPECT_TRUE(editor->parameters.empty());
}

TEST_F(MacroPageTest, MenuChecksFollowQualityEditModeAndPreload)
{
    struct Case
    {
        double quality;
        float preload;
        bool relative;
        std::vector<int32_t> checked;
    };
    // Values between two steps take the lower one: quality 0.9 checks item 1, not 0, and preload
    // 0.9 checks item 7, since item 8 starts at 1.0.
    const Case cases[] = {
        {1.0, 0.9f, false, {0, 4, 7}},   {0.5, 1.0f, true, {1, 5, 8}},   {0.3, 2.0f, false, {2, 4, 9}},
        {0.25, 5.0f, false, {2, 4, 10}}, {0.9, 10.0f, true, {1, 5, 11}},
    };
    for (const Case& c : cases)
    {
        sampler.setInternalRateRatio(c.quality);
        options->setFloatByTag(VsOptionsEditorController::kRamPreload, c.preload);
        editor->relativeEditMode.setValue(c.relative ? 1 : 0);
        // Settings were changed behind the page's back, and this message makes it set the check
        // marks anew.
        EXPECT_EQ(send("updateOptions"), 1);
        EXPECT_EQ(checkedItems(), c.checked) << c.quality << " " << c.preload;
        // The menu's own value follows the quality group, which is the first checked index.
        EXPECT_EQ(knob("options")->getValue(), c.checked[0]);
    }
}

TEST_F(MacroPageTest, MenuItemsSetQualityEditModeAndPreloadAndSeparatorsOnlyRefresh)
{
    // The local name hides the fixture's options page, which is why that page is reached through
    // this-> further down.
    UValue* options = knob("options");
    options->setValueAndNotify(VsMacroController::kEditRelative);
    EXPECT_EQ(editor->relativeEditMode.getValue(), 1);
    // One item is checked in each of the three groups, so entry 1 is the edit mode.
    EXPECT_EQ(checkedItems()[1], VsMacroController::kEditRelative);

    options->setValueAndNotify(VsMacroController::kMidQuality);
    EXPECT_DOUBLE_EQ(sampler.getInternalRateRatio(), 0.5);

    const float preloads[] = {0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
    for (int32_t item = VsMacroController::kHighStreaming; item <= VsMacroController::kVeryVeryLowStreaming; ++item)
    {
        options->setValueAndNotify(item);
        EXPECT_FLOAT_EQ(this->options->getFloatByTag(VsOptionsEditorController::kRamPreload),
                        preloads[item - VsMacroController::kHighStreaming]);
        // Mid quality and relative mode were chosen earlier and must survive while the preload
        // mark moves from item 7 to 11.
        EXPECT_EQ(checkedItems(), (std::vector<int32_t>{1, 5, item}));
    }

    options->setValueAndNotify(VsMacroController::kEditAbsolute);
    EXPECT_EQ(editor->relativeEditMode.getValue(), 0);
    // Index 3 is a separator: the rate stays at 0.5, and the marks still show mid quality,
    // absolute mode and the last preload step.
    options->setValueAndNotify(3);
    EXPECT_DOUBLE_EQ(sampler.getInternalRateRatio(), 0.5);
    EXPECT_EQ(checkedItems(), (std::vector<int32_t>{1, 4, 11}));
}

// The key-zone page controller: its navigation as sub-controller, values
// from the editor, creation by class name, the map views it makes, the
// zoom levels, and keeping map, keyboard and each program's stored view
// state in step across program changes.

#include <gtest/gtest.h>

#include <string>

#include "base/object/fclassregistry.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/tests/keyzones/keyzonesfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "gui/values/uvalue.h"

namespace
{

using keyzonestest::KeyZonesRig;

// Positions within a scroll step (a vertical range may be 100 units).
void expectZonePageState(const NavigationState& actual, const NavigationState& expected, const std::string& where)
{
    EXPECT_NEAR(actual.positionX, expected.positionX, 0.005) << where;
    EXPECT_NEAR(actual.positionY, expected.positionY, 0.01) << where;
    EXPECT_NEAR(actual.zoomX, expected.zoomX, 0.001) << where;
    EXPECT_NEAR(actual.zoomY, expected.zoomY, 0.001) << where;
}

TEST(KeyZonesController, ServesItsNavigationAndTheEditorsValues)
{
    KeyZonesRig rig;
    IController* navigation = rig.page->getSubController("navigation");
    ASSERT_EQ(navigation, &rig.navigation().getValues());
    EXPECT_EQ(navigation->getValue("nX"), rig.navigation().getValue(VsNavigation::kHorizontalScroll));
    EXPECT_EQ(rig.page->getSubController("Navigation"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(rig.page->getSubController(nullptr), nullptr);
    EXPECT_EQ(rig.page->getValue("RelativeEditMode"), &rig.editor->relativeEditMode);
    EXPECT_EQ(rig.page->getValue("nX"), nullptr) << "the navigation's values only through it";

    // A new page's navigation: the vertical scroll maps onto 0.1..1.0.
    EXPECT_EQ(rig.navigation().listener, rig.page.get());
    EXPECT_DOUBLE_EQ(rig.navigation().offsetY, 0.1);
    EXPECT_DOUBLE_EQ(rig.navigation().scaleY, 0.9);
    UScrollValue* scroll = rig.navigation().getScrollValue(VsNavigation::kHorizontalScroll);
    EXPECT_EQ(scroll->getMax(), 250);
    EXPECT_EQ(scroll->getViewSize(), 250);
    EXPECT_EQ(scroll->getLineStep(), 25);
    EXPECT_EQ(scroll->getPageStep(), 125);
}

TEST(KeyZonesController, TheMainEditorMakesItByClassName)
{
    KeyZonesRig rig;
    CmRef<CmObject> made =
        CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("VsKeyZonesController"));
    auto* page = cmCast<VsKeyZonesController>(made.get());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isKindOf("VsEditorController"));
    EXPECT_EQ(page->getEditor(), nullptr);
    page->attachEditor(rig.editor.get(), "keyzones");
    // Attached, it hears the editor's codes: a program change with a map
    // applies the program's view state.
    CmRef<UView> map = CmRef<UView>::adopt(page->createView(nullptr, nullptr));
    EXPECT_EQ(map.get(), nullptr);
    rig.sampler.getCurrentPatch()->viewStates[0] = {0.2, 0.5, 1.0, 0.5};
    FViewNode node;
    node.setName("keyzones");
    node.setPosition(0, 0, 400, 300);
    map = CmRef<UView>::adopt(page->createView(&node, nullptr));
    ASSERT_NE(page->getView(), nullptr);
    rig.sampler.getCurrentPatch()->viewStates[0] = {0.4, 0.5, 1.0, 0.5};
    rig.editor->update(IVsEditor::kCurrentProgramChanged);
    EXPECT_EQ(page->getView()->getLowestKey(), 51);
}

TEST(KeyZonesController, ZoomLevelsChooseTheKeyScrollRange)
{
    KeyZonesRig rig;
    UValue* zoom = rig.navigation().getValues().getValue("xZ");
    const struct
    {
        float zoom;
        double scale;
        int32_t viewSize;
    } cases[] = {{0.0f, 0.16, 420}, {0.24f, 0.16, 420}, {0.25f, 0.6, 200}, {0.75f, 0.8, 99}, {1.0f, 0.8, 99}};
    // Level 2 shows 1 - 0.8 of the keys, just below 0.2: 99 of 500 units.
    for (const auto& c : cases)
    {
        zoom->setNormalized(c.zoom);
        zoom->notifyController();
        EXPECT_DOUBLE_EQ(rig.navigation().scaleX, c.scale) << c.zoom;
        EXPECT_EQ(rig.navigation().getScrollValue(VsNavigation::kHorizontalScroll)->getViewSize(), c.viewSize)
            << c.zoom;
    }
    // A y offset of 0 lies below the vertical base: the scroll value holds
    // at its minimum, which is offset 0.1.
    rig.navigation().updateFromView({0.0, 0.0, 1.0, 0.5}, true);
    EXPECT_DOUBLE_EQ(rig.state().positionY, 0.1);
}

TEST(KeyZonesController, MakesOneMapAndAnySmallMaps)
{
    KeyZonesRig rig;
    // Codes before the map exists change nothing but the navigation.
    rig.sampler.getCurrentPatch()->viewStates[0] = {0.3, 0.5, 0.5, 0.5};
    for (const int32_t code : {1000, 1001, 1004})
        rig.editor->update(code);
    rig.page->setKeyzoneLocked(true);
    rig.page->setPatternFill(false);
    rig.page->refreshView();
    expectZonePageState(rig.state(), {0.0, 0.1, 0.5, 1.0}, "untouched before the map");

    CmRef<KeyZonesView> map = CmRef<KeyZonesView>::adopt(rig.makeMap(400, 300));
    ASSERT_NE(map.get(), nullptr);
    EXPECT_EQ(rig.page->getView(), map.get());
    EXPECT_FALSE(map->isMacro());
    EXPECT_FALSE(map->isLocked());
    EXPECT_TRUE(map->isPatternFill()) << "no stored choice: on";
    expectZonePageState(map->getState(), {0.3, 0.5, 0.5, 0.5}, "the program's view state");
    EXPECT_EQ(rig.makeView("keyzones", 400, 300), nullptr) << "one map per page";

    rig.page->setKeyzoneLocked(true);
    EXPECT_TRUE(map->isLocked());
    map->markDirty(false);
    rig.page->setPatternFill(false);
    EXPECT_FALSE(map->isPatternFill());
    EXPECT_TRUE(map->isDirty());
    map->markDirty(false);
    rig.editor->update(IVsEditor::kZoneSelectionBitChanged);
    EXPECT_TRUE(map->isDirty());

    CmRef<KeyZonesView> small =
        CmRef<KeyZonesView>::adopt(cmCast<KeyZonesView>(rig.makeView("macroKeyzones", 150, 60)));
    ASSERT_NE(small.get(), nullptr);
    EXPECT_TRUE(small->isMacro());
    EXPECT_FALSE(small->isMouseEnabled());
    expectZonePageState(small->getState(), {0.0, 0.0, 0.1135, 1.0}, "the small map shows everything");
    EXPECT_DOUBLE_EQ(small->getZoom(), 0.1135) << "continuous zoom";
    EXPECT_EQ(rig.page->getView(), map.get());
    EXPECT_EQ(rig.makeView("otherView", 10, 10), nullptr);

    // The map going away stores the pattern-fill choice; the next map
    // takes it.
    map = CmRef<KeyZonesView>();
    EXPECT_EQ(rig.page->getView(), nullptr);
    int32_t stored = -1;
    ASSERT_TRUE(FDefaultPool::get()->getInt("keyzone", "PatternFill", &stored));
    EXPECT_EQ(stored, 0);
    map = CmRef<KeyZonesView>::adopt(rig.makeMap(400, 300));
    ASSERT_NE(map.get(), nullptr);
    EXPECT_FALSE(map->isPatternFill());
}

TEST(KeyZonesController, EachProgramReopensWhereItWasLeft)
{
    KeyZonesRig rig;
    CRect keyboardRect(0, 0, 400, 60);
    CmRef<KeyboardView> keyboard = CmRef<KeyboardView>::adopt(new KeyboardView(keyboardRect, nullptr, &rig.sampler));
    rig.editor->setKeyboardView(keyboard.get());
    VstSamplerPatch* first = rig.sampler.getCurrentPatch();
    VstSamplerPatch* second = rig.sampler.getProgramPatch(1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Stored at a zoom level other than the one shown: the position must
    // not be cut to the range of the level shown before.
    first->viewStates[0] = {0.6, 0.55, 1.0, 0.5};
    CmRef<KeyZonesView> map = CmRef<KeyZonesView>::adopt(rig.makeMap(400, 300));
    ASSERT_NE(map.get(), nullptr);
    expectZonePageState(map->getState(), {0.6, 0.55, 1.0, 0.5}, "first program");

    // Scroll and zoom the first program, then switch.
    rig.navigation().updateFromView({0.1, 0.7, 0.25, 0.8}, true);
    const NavigationState shownFirst = map->getState();
    expectZonePageState(first->viewStates[0], shownFirst, "stored as shown");
    // A program never shown starts at its start record; at y zoom 1 the
    // vertical scroll has no range, so the offset is the base.
    const NavigationState secondStart = second->viewStates[0];
    rig.sampler.setCurrentProgramPatch(second);
    rig.editor->update(IVsEditor::kCurrentProgramChanged);
    expectZonePageState(map->getState(),
                        {secondStart.positionX, secondStart.zoomY >= 1.0 ? 0.1 : secondStart.positionY,
                         secondStart.zoomX, secondStart.zoomY},
                        "a program never shown");
    NavigationState onKeyboard;
    keyboard->getNavigationState(onKeyboard);
    EXPECT_NEAR(onKeyboard.positionX, map->getState().positionX, 1e-9);
    EXPECT_NEAR(onKeyboard.zoomX, map->getState().zoomX, 1e-9);
    EXPECT_EQ(keyboard->getLowestKey(), map->getLowestKey());

    rig.sampler.setCurrentProgramPatch(first);
    rig.editor->update(IVsEditor::kCurrentProgramChanged);
    expectZonePageState(map->getState(), shownFirst, "back where it was");
    keyboard->getNavigationState(onKeyboard);
    EXPECT_NEAR(onKeyboard.positionX, shownFirst.positionX, 0.005);
    EXPECT_EQ(keyboard->getLowestKey(), map->getLowestKey());
    rig.editor->setKeyboardView(nullptr);
}

}  // namespace

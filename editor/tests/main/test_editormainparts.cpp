// The small parts of the main editor: the tool-tip display's value texts,
// the top controller's range views and focus requests, the category index
// filler, the trackball's spiral and the child window's key and redraw
// routing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/controls/ctrackball.h"
#include "editor/main/ivsexporthook.h"
#include "editor/main/trackballanimation.h"
#include "editor/main/vexorachildwindow.h"
#include "editor/main/vstooltipdisplay.h"
#include "editor/main/vstopeditor.h"
#include "engine/categories/vspatchcategoryindex.h"
#include "engine/sampler/ivseditor.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"

namespace
{

// ----- tool tips ------------------------------------------------------------------------------

// A control with a tip over a value of the test's choice.
CmRef<UControl> tippedControl(const char* tip, UValue* value)
{
    // The caller gets the owning reference, so a raw pointer taken from it with get() is good only
    // while that CmRef lives. The tests keep the CmRef in a local for that reason.
    CmRef<UControl> control = CmRef<UControl>::adopt(new UControl(FTypes::Rect(0, 0, 40, 40), "c", value));
    control->setTooltip(tip);
    return control;
}

// Shows the tip of a view on a fresh display and returns the text. The text is copied into a
// string before detach, so the result doesn't depend on the display, and a null text comes back as
// an empty string.
std::string shownTip(UView* view)
{
    VsToolTipDisplay display;
    EXPECT_TRUE(display.isKindOf("UToolTipDisplay"));
    display.showFor(view, FTypes::Point(5, 5), view);
    const char* text = display.getTipValue()->getString().text();
    std::string shown = text ? text : "";
    display.detach();
    return shown;
}

// The rule under test: a control whose value has text shows that text in square brackets after its
// tip, so "Cutoff" over "1200 Hz" reads "Cutoff [1200 Hz]". A menu value, an empty text, a plain
// value and a view that isn't a control leave the tip bare.
TEST(EditorToolTips, ValueTextJoinsTheTipExceptForMenusAndPlainValues)
{
    CmRef<UValue> frequency = CmRef<UValue>::adopt(new UStringValue("1200 Hz"));
    CmRef<UValue> empty = CmRef<UValue>::adopt(new UStringValue(""));
    CmRef<UValue> plain = CmRef<UValue>::adopt(new UValue);
    CmRef<UMenu> modes = CmRef<UMenu>::adopt(new UMenu);
    modes->addCommandItem("Saw", 0);
    modes->addCommandItem("Square", 1);
    CmRef<UValue> menu = CmRef<UValue>::adopt(new UMenuValue(modes.get()));
    // The menu has a current choice here, so the bare "Mode" expected below comes from the value
    // being a menu and not from nothing being chosen.
    menu->setValue(1);
    CmRef<UView> notAControl = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 40, 40), nullptr));
    notAControl->setTooltip("Background");

    CmRef<UControl> knob = tippedControl("Cutoff", frequency.get());
    CmRef<UControl> option = tippedControl("Mode", menu.get());
    CmRef<UControl> power = tippedControl("Power", plain.get());
    CmRef<UControl> name = tippedControl("Name", empty.get());
    const struct
    {
        const char* label;
        UView* view;
        const char* expected;
    } cases[] = {
        {"knob", knob.get(), "Cutoff [1200 Hz]"},        {"option menu", option.get(), "Mode"},
        {"plain value", power.get(), "Power"},           {"empty value text", name.get(), "Name"},
        {"no control", notAControl.get(), "Background"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(shownTip(c.view), c.expected);
    }
}

TEST(EditorToolTips, AClonedDisplayIsAnEditorDisplayShowingTheSameTip)
{
    CmRef<UValue> frequency = CmRef<UValue>::adopt(new UStringValue("1200 Hz"));
    CmRef<UControl> knob = tippedControl("Cutoff", frequency.get());
    VsToolTipDisplay display;
    display.showFor(knob.get(), FTypes::Point(5, 5), knob.get());
    // The cast gives null if the clone isn't an editor display, which the assertion catches before
    // the copy is used.
    CmRef<VsToolTipDisplay> copy = CmRef<VsToolTipDisplay>::adopt(cmCast<VsToolTipDisplay>(display.clone()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getView(), knob.get());
    // This compares the value objects, not their texts: the copy shares the tip value with the
    // display it came from.
    EXPECT_EQ(copy->getTipValue(), display.getTipValue());
    EXPECT_EQ(copy->getLastPointer().x, display.getLastPointer().x);
    EXPECT_EQ(copy->getLastPointer().y, display.getLastPointer().y);
    // The copy works as an editor display: the value's text joins the tip.
    display.detach();
    // The original is detached first, so the text checked next is built by the copy from the view
    // it took over.
    copy->showText(FTypes::Point(5, 5));
    EXPECT_STREQ(copy->getTipValue()->getString().text(), "Cutoff [1200 Hz]");
    copy->detach();
}

// ----- the top controller --------------------------------------------------------------------

// The editor's controller side: one value under one name.
class TopEditorOwner : public IController
{
public:
    // The null test comes before the string is made, since a std::string can't be built from a
    // null pointer. The pointer returned is borrowed: the owner's CmRef keeps the value alive.
    UValue* getValue(const char* name) override
    {
        return name && std::string(name) == "param:Cutoff" ? value.get() : nullptr;
    }
    CmRef<UValue> value = CmRef<UValue>::adopt(new UValue);
};

// Builds the request the top controller answers: a "Focus" message with the target's focus name
// under "name". Used as a temporary with get(), the message lives until the handleMessage call
// around it has returned.
CmRef<FMessage> focusMessage(const char* name)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Focus"));
    message->setString("name", name);
    return message;
}

class TopEditorTest : public plugviewtest::HostWindowTest
{
};

// Follows the controller through its life: values are asked of the owner, viewCreated remembers
// views by their node names, and focus messages then move the focus to the remembered views until
// forgetViews drops them.
TEST_F(TopEditorTest, ForwardsValuesAndFocusesTheRememberedRangeViews)
{
    TopEditorOwner owner;
    CmRef<VsTopEditor> top = CmRef<VsTopEditor>::adopt(new VsTopEditor(&owner));
    EXPECT_TRUE(top->isClass("VsTopEditor"));
    EXPECT_TRUE(top->isKindOf("FController"));
    EXPECT_FALSE(top->isClass("FController"));
    EXPECT_EQ(top->getValue("param:Cutoff"), owner.value.get());
    EXPECT_EQ(top->getValue("other"), nullptr);

    // Before any view: handled, nothing focused.
    EXPECT_EQ(top->handleMessage(focusMessage("Focus RootKey").get()), 1);
    // A focus request returns 1 even with no view to give the focus to, so the result says the
    // message was recognised, not that the focus moved. "Idle" returns 0.
    EXPECT_EQ(controller->getFocusView(), nullptr);
    FMessage other("Idle");
    EXPECT_EQ(top->handleMessage(&other), 0);

    auto* window = new UDocWindow(FTypes::Rect(0, 0, 300, 100), 0, "range");
    UView* views[VsTopEditor::kFieldCount] = {};
    for (int32_t i = 0; i < VsTopEditor::kFieldCount; ++i)
    {
        // The views stand side by side, 40 wide with a gap of 10: the first spans 10 to 50, the
        // second 60 to 100.
        views[i] = new UView(FTypes::Rect(10 + 50 * i, 10, 50 + 50 * i, 30), nullptr);
        views[i]->setWantsFocus(true);
        window->addChild(views[i]);
        const std::string name = std::string("param:") + VsTopEditor::parameterNameOf(VsTopEditor::Field(i));
        FViewNode node;
        node.setName(name.c_str());
        // viewCreated hands back the view it was given, whether it remembers it or, as with the
        // stray view below, passes it over.
        EXPECT_EQ(top->viewCreated(views[i], &node), views[i]);
    }
    // Other names and other prefixes are passed over.
    CmRef<UView> stray = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10), nullptr));
    // "Note Low" lacks the "param:" prefix, and "param:Note Lowest" merely begins like a range
    // name, so a match on the start of the name isn't enough. The loop after this one checks that
    // the stray view replaced none of the remembered ones.
    for (const char* name : {"Note Low", "param:Note Lowest", "param:Cutoff"})
    {
        FViewNode node;
        node.setName(name);
        EXPECT_EQ(top->viewCreated(stray.get(), &node), stray.get());
    }
    for (int32_t i = 0; i < VsTopEditor::kFieldCount; ++i)
        EXPECT_EQ(top->getView(VsTopEditor::Field(i)), views[i]);

    CmRef<VsTopEditor> copy = CmRef<VsTopEditor>::adopt(static_cast<VsTopEditor*>(top->clone()));
    EXPECT_EQ(copy->getEditor(), &owner);
    EXPECT_EQ(copy->getView(VsTopEditor::kRootKey), views[VsTopEditor::kRootKey]);

    for (int32_t i = 0; i < VsTopEditor::kFieldCount; ++i)
    {
        SCOPED_TRACE(VsTopEditor::focusNameOf(VsTopEditor::Field(i)));
        EXPECT_EQ(top->handleMessage(focusMessage(VsTopEditor::focusNameOf(VsTopEditor::Field(i))).get()), 1);
        EXPECT_EQ(controller->getFocusView(), views[i]);
    }
    // An unknown focus name is still handled and leaves the focus alone. The loop above ended on
    // the last field, so the next check relies on kRootKey being the last one before kFieldCount.
    EXPECT_EQ(top->handleMessage(focusMessage("Focus Nothing").get()), 1);
    EXPECT_EQ(controller->getFocusView(), views[VsTopEditor::kRootKey]);

    // The remembered pointers and the focus are cleared while the views still exist, so neither
    // refers to them once the window is disposed of.
    top->forgetViews();
    EXPECT_EQ(top->getView(VsTopEditor::kNoteLow), nullptr);
    controller->setFocusView(UController::kNoFocus);
    window->dispose();
}

// ----- the category index filler ----------------------------------------------------------------

TEST(CategoryIndexFiller, AddsTheNameInsideTheContentFileElseThePathName)
{
    CmRef<VsPatchCategoryIndex> index = CmRef<VsPatchCategoryIndex>::adopt(new VsPatchCategoryIndex);
    CategoryIndexFiller filler(index.get());
    IVsExportHook& hook = filler;
    hook.itemExported("Pianos/Grand.fxp", "/tmp/export/Grand.fxp", CategoryPair{1, 3});
    // A null name and an empty one are treated alike: both fall back to the path name.
    hook.itemExported(nullptr, "/tmp/export/Upright.fxp", CategoryPair{2, 0});
    hook.itemExported("", "/tmp/export/Soft.fxp", CategoryPair{4, 5});
    hook.itemExported(nullptr, nullptr, CategoryPair{9, 9});  // no name: nothing
    // Four calls give three entries, as the last had neither name. The count is asserted because
    // the loop below reads entries 0 to 2, in the order of the calls.
    ASSERT_EQ(index->getCount(), 3);
    const struct
    {
        const char* name;
        int16_t category;
        int16_t subCategory;
    } expected[] = {{"Pianos/Grand.fxp", 1, 3}, {"/tmp/export/Upright.fxp", 2, 0}, {"/tmp/export/Soft.fxp", 4, 5}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(index->getEntry(i).name, expected[i].name);
        EXPECT_EQ(index->getEntry(i).pair.category, expected[i].category);
        EXPECT_EQ(index->getEntry(i).pair.subCategory, expected[i].subCategory);
    }
    CategoryIndexFiller none(nullptr);
    none.itemExported("a", "b", CategoryPair{1, 1});  // no index: nothing, no crash
}

// ----- the trackball's spiral ----------------------------------------------------------------------

class SpiralListener : public CControlListener
{
public:
    void valueChanged(CControl*) override {}
};

TEST(TrackBallAnimation, SpiralsIntoTheCentreOnceAndReturnsToRest)
{
    SpiralListener listener;
    CmRef<CSmoothTrackBall> ball =
        CmRef<CSmoothTrackBall>::adopt(new CSmoothTrackBall(CRect(0, 0, 100, 100), &listener, 0, nullptr, nullptr));
    // A rest position away from the centre, so that the return to it at the end can be told from
    // simply stopping at the centre.
    ball->x = 0.3;
    ball->y = 0.8;
    TrackBallAnimation animation(nullptr);
    // The step is pi / 10 and the end 4 pi, which makes 40 steps.
    EXPECT_DOUBLE_EQ(animation.angleStep, 0.3141592653589793);
    EXPECT_DOUBLE_EQ(animation.end, 12.566370614359172);
    EXPECT_FALSE(animation.step(ball.get()));  // not started
    // A start without a ball is refused and doesn't use up the single play: the start with a ball
    // below still succeeds.
    EXPECT_FALSE(animation.start(nullptr));

    ASSERT_TRUE(animation.start(ball.get()));
    int32_t steps = 0;
    double lastRadius = 1.0;
    // The bound of 100 ends the loop if the animation never stops by itself; the step count check
    // below then fails.
    while (animation.running && steps < 100)
    {
        animation.step(ball.get());
        ++steps;
        // The step that ends the run puts the ball back at (0.3, 0.8), about 0.36 from the centre.
        // That is farther out than the last turns of the spiral, so the radius is compared only
        // while the animation runs.
        if (animation.running)
        {
            const double radius = std::hypot(ball->x - 0.5, ball->y - 0.5);
            EXPECT_LT(radius, lastRadius) << "step " << steps;
            lastRadius = radius;
        }
    }
    // Two turns of twenty steps (the sum of the steps may fall a hair short
    // of 4 pi and take one more).
    EXPECT_GE(steps, 40);
    EXPECT_LE(steps, 41);
    EXPECT_TRUE(animation.done);
    EXPECT_DOUBLE_EQ(ball->x, 0.3);
    EXPECT_DOUBLE_EQ(ball->y, 0.8);
    EXPECT_FALSE(animation.start(ball.get())) << "plays once";
}

TEST(TrackBallAnimation, TheSpiralFollowsSineAndCosineOfTheRemainingAngle)
{
    SpiralListener listener;
    CmRef<CSmoothTrackBall> ball =
        CmRef<CSmoothTrackBall>::adopt(new CSmoothTrackBall(CRect(0, 0, 100, 100), &listener, 0, nullptr, nullptr));
    TrackBallAnimation animation(nullptr);
    ASSERT_TRUE(animation.start(ball.get()));
    // Step n shows angle t = (n - 1) pi / 10 at radius 0.6 (1 - t / 4 pi).
    const struct
    {
        int32_t step;
        // The values follow x = 0.5 - r sin t and y = 0.5 + r cos t. For step 6, t = pi / 2 and r
        // = 0.6 * 7 / 8 = 0.525, so x = -0.025 and y = 0.5. Positions may lie outside 0 to 1.
        double x, y;
    } cases[] = {
        {1, 0.5, 1.1},     // t = 0: r = 0.6 past the centre in y
        {6, -0.025, 0.5},  // t = pi / 2: r = 0.525, before the centre in x
        {11, 0.5, 0.05},   // t = pi: r = 0.45, before the centre in y
        {21, 0.5, 0.8},    // t = 2 pi: r = 0.3, past the centre in y again
        {31, 0.5, 0.35},   // t = 3 pi: r = 0.15, before the centre in y
    };
    // The count runs on from case to case, so the table must stay in rising order of steps and end
    // before the animation does, at about step 40.
    int32_t steps = 0;
    for (const auto& c : cases)
    {
        while (steps < c.step)
        {
            ASSERT_TRUE(animation.step(ball.get()));
            ++steps;
        }
        EXPECT_NEAR(ball->x, c.x, 1e-9) << "step " << c.step;
        EXPECT_NEAR(ball->y, c.y, 1e-9) << "step " << c.step;
    }
}

// ----- the child window ------------------------------------------------------------------------------

class BusyEditor : public IVsEditor
{
public:
    int32_t getEditorState() const override { return 2; }
    void setEditorState(int32_t) override {}
    bool isBusy() const override { return busy; }
    bool busy = false;
};

// The window's content: it takes every key the window passes on.
class KeyTaker : public UBaseView
{
public:
    using UBaseView::UBaseView;
    // Returning true makes the window report the key as handled, so a test has to look at the
    // recorded keys to learn who took it.
    bool onKeyDown(const UKeyCode& key) override
    {
        keys.push_back(key);
        return true;
    }
    std::vector<UKeyCode> keys;
};

class EditorChildWindowTest : public plugviewtest::HostWindowTest
{
};

TEST_F(EditorChildWindowTest, KeyCommandsComeFirstAndBusyRedrawsAreDeferred)
{
    BusyEditor editor;
    PlatformWindow* host = makeHost(true);
    auto* window = new VexoraChildWindow(host, FTypes::Rect(0, 0, 200, 100), &editor, 0x2000300, nullptr);
    EXPECT_TRUE(window->isClass("VexoraChildWindow"));
    EXPECT_TRUE(window->isKindOf("UChildWindow"));
    EXPECT_EQ(window->getEditor(), &editor);
    auto* taker = new KeyTaker(FTypes::Rect(0, 0, 200, 100), 0, nullptr);
    window->addChild(taker);
    window->show();

    GCommandManager* commands = GCommandManager::instance();
    ASSERT_NE(commands, nullptr);
    // The command is bound with virtual key 0 while the stroke sent below carries 38, so the two
    // match only once the window has dropped the virtual key.
    ASSERT_TRUE(commands->addKeyCommand("MainEditorTest", "Bound", UKeyCode('j', 0, 4)));
    // The bound stroke is taken by the command manager, its virtual key
    // dropped first; an unbound one reaches the window's content without
    // its virtual key.
    EXPECT_TRUE(window->onKeyDown(UKeyCode('j', 38, 4)));
    // Both routes return true from onKeyDown; the empty list shows that the command manager took
    // the stroke before the content saw it.
    EXPECT_TRUE(taker->keys.empty());
    EXPECT_TRUE(window->onKeyDown(UKeyCode('q', 12, 0)));
    ASSERT_EQ(taker->keys.size(), 1u);
    EXPECT_EQ(taker->keys[0].character, 'q');
    EXPECT_EQ(taker->keys[0].virtualKey, 0);
    // The command manager is shared by the whole process, so the binding is taken out again to
    // keep it from later tests.
    commands->removeKeyCommands("MainEditorTest", "Bound");

    // Deferral is switched off before both redraws, so what the flag says afterwards is the work
    // of redraw alone: on while the editor is busy, left off when it isn't.
    window->setDeferDrawing(false);
    editor.busy = true;
    window->redraw();
    EXPECT_TRUE(window->isDrawingDeferred());
    editor.busy = false;
    window->setDeferDrawing(false);
    window->redraw();
    EXPECT_FALSE(window->isDrawingDeferred());
    // The window holds a pointer to the local editor, so it is closed before that editor goes out
    // of scope.
    window->close();
}

}  // namespace

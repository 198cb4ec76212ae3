// The control base: value binding and change notices, enabling by a
// parent's enableControls, the wheel, tool tips from the window's
// controller, reset-to-default with the edit modifiers, click notices to
// outside controllers, and the native dialog control.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/udialogcontrol.h"
#include "gui/preferences/editmodifierlookup.h"
#include "gui/preferences/geditmodifiers.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/controls/platformnativecontrol.h"
#include "platform/events/platforminput.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Synchronous notices are switched on after the first number is set. The tests rely on them, since
// they look at the control's reaction directly after changing the value.
CmRef<UIntValue> makeValue(int32_t minimum, int32_t maximum, int32_t number)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
    value->setValue(number);
    value->setSyncNotify(true);
    return value;
}

// Setting replaces the whole input state, so the current one is read first and just its modifiers
// are changed; held buttons stay as they were.
void setModifiers(uint32_t modifiers)
{
    PlatformInputState state = PlatformInput::get();
    state.modifiers = modifiers;
    PlatformInput::set(state);
}

// Hands the caller a new message to adopt. In the cases below axis 1 is the vertical wheel and
// axis 2 the horizontal one.
FMessage* wheel(int64_t distance, int64_t axis)
{
    FMessage* message = new FMessage("Wheel");
    message->setInt("Distance", distance);
    message->setInt("Axis", axis);
    return message;
}

// Sends wheel messages straight to a control without parent or window and checks both the answer
// and the resulting number, since a message may count as handled without changing anything.
TEST(ControlWheel, StepsOrMovesByAShareOfTheRange)
{
    struct Case
    {
        const char* what;
        int32_t minimum, maximum, start;
        int32_t subType;  // 0: leave the value's own
        bool unitStepping, shift, disabled;
        int64_t distance, axis;
        // answer is what handleMessage returns, 1 for handled and 0 for not; expected is the
        // number afterwards.
        int32_t answer, expected;
    };
    // Ranges below 150 step by one whatever the distance, with its sign as the direction. From 150
    // on each unit moves 1 % of the range: 2 units of 1.5 take 75 to 78. With shift it is 0.2 %,
    // so 5 units of 2 take 500 to 510. Results are held in the range: 990 + 50 stops at 1000. Sub
    // type 4 subtracts, 500 - 20 = 480. The horizontal axis is answered with 1 even on a disabled
    // value, while the vertical one then gives 0.
    const Case cases[] = {
        {"small range, any distance", 0, 100, 50, 0, false, false, false, 7, 1, 1, 51},
        {"small range, downwards", 0, 100, 50, 0, false, false, false, -9, 1, 1, 49},
        {"small range at the maximum", 0, 100, 100, 0, false, false, false, 1, 1, 1, 100},
        {"distance 0 increments", 0, 100, 50, 0, false, false, false, 0, 1, 1, 51},
        {"range 149 still steps", 0, 149, 50, 0, false, false, false, 5, 1, 1, 51},
        {"range 150 moves 1 % per unit", 0, 150, 75, 0, false, false, false, 2, 1, 1, 78},
        {"shift moves 0.2 % per unit", 0, 1000, 500, 0, false, true, false, 5, 1, 1, 510},
        {"stops at the top", 0, 1000, 990, 0, false, false, false, 5, 1, 1, 1000},
        {"stops at the bottom", 0, 1000, 10, 0, false, false, false, -5, 1, 1, 0},
        {"sub type 4 turns the other way", 0, 1000, 500, 4, false, false, false, 2, 1, 1, 480},
        {"sub type 4 on a small range", 0, 100, 50, 4, false, false, false, 1, 1, 1, 49},
        {"flag 0x8000 steps by one", 0, 1000, 500, 0, true, false, false, 9, 1, 1, 501},
        {"disabled: not handled", 0, 100, 50, 0, false, false, true, 1, 1, 0, 50},
        {"boolean: not handled", 0, 1, 0, 1, false, false, false, 1, 1, 0, 0},
        {"horizontal: handled, unchanged", 0, 100, 50, 0, false, false, false, 1, 2, 1, 50},
        {"horizontal on a disabled value", 0, 100, 50, 0, false, false, true, 1, 2, 1, 50},
    };
    // Spans all rows because setModifiers writes input state that outlives a single control.
    PlatformInput::Scope input;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UIntValue> value = makeValue(c.minimum, c.maximum, c.start);
        if (c.subType)
            value->setSubType(c.subType);
        value->setUnitStepping(c.unitStepping);
        value->setEnabled(!c.disabled);
        // Modifier bit 1 is shift here. It is written in every row, so a shift row cannot affect
        // the next.
        setModifiers(c.shift ? 1 : 0);
        CmRef<UControl> control = CmRef<UControl>::adopt(new UControl(FTypes::Rect(0, 0, 20, 20), "c", value.get()));
        CmRef<FMessage> message = CmRef<FMessage>::adopt(wheel(c.distance, c.axis));
        EXPECT_EQ(control->handleMessage(message.get()), c.answer);
        EXPECT_EQ(value->getValue(), c.expected);
    }
    CmRef<UControl> control = CmRef<UControl>::adopt(new UControl(FTypes::Rect(0, 0, 20, 20), "c", nullptr));
    // A message with another name must be answered 0, so that a sender can offer it elsewhere.
    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("Scroll"));
    EXPECT_EQ(control->handleMessage(other.get()), 0);
}

// Follows the reference count through binding, rebinding and unbinding. A control without a given
// value makes its own, so getValue() can be used without a null check.
TEST(ControlBinding, AlwaysBoundAndRebindingKeepsTheValueAlive)
{
    CmRef<UControl> control = CmRef<UControl>::adopt(new UControl(FTypes::Rect(0, 0, 20, 20), "c", nullptr));
    UValue* fresh = control->getValue();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isKindOf("UIntValue"));
    EXPECT_EQ(fresh->getMin(), 0);
    EXPECT_EQ(fresh->getMax(), 100);

    CmRef<UIntValue> value = makeValue(0, 10, 3);
    control->setValue(value.get());
    EXPECT_EQ(control->getValue(), value.get());
    // One reference is the test's and one the control's.
    EXPECT_EQ(value->getRefCount(), 2);
    // Binding the value it already has must keep the count at 2: an extra reference would leak,
    // and a lost one would let the value die under the control.
    control->setValue(value.get());
    EXPECT_EQ(control->getValue(), value.get());
    EXPECT_EQ(value->getRefCount(), 2);
    EXPECT_EQ(control->getIntValue(), 3);

    // Null drops the control's reference and brings back a value of its own; the maximum of 100
    // instead of 10 shows that it is a new one.
    control->setValue(nullptr);
    EXPECT_EQ(value->getRefCount(), 1);
    EXPECT_NE(control->getValue(), value.get());
    EXPECT_EQ(control->getMax(), 100);

    // The default constructor's placeholder is not watched; the real value
    // comes through setValue.
    UControl placeholder;
    EXPECT_EQ(placeholder.getMax(), 100);
    placeholder.setValue(value.get());
    EXPECT_EQ(placeholder.getIntValue(), 3);
    placeholder.setValue(nullptr);

    // The constructors with numbers make their own values; the one with a
    // default resets to it.
    UControl ranged(FTypes::Rect(0, 0, 5, 5), "r", 7, 2, 9, 4);
    EXPECT_EQ(ranged.getIntValue(), 7);
    EXPECT_TRUE(ranged.getValue()->resetToDefault());
    EXPECT_EQ(ranged.getIntValue(), 4);
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(ranged.clone());
    UControl* twin = cmCast<UControl>(copy.get());
    ASSERT_NE(twin, nullptr);
    // The copy shares the value object instead of duplicating it, so a change made through one
    // control shows in the other.
    EXPECT_EQ(twin->getValue(), ranged.getValue());
}

// Disables and re-enables three trees from the root. The walk passes through plain views without
// changing them and stops at each control it finds, so what a control contains keeps its state.
TEST(ControlEnabling, EnableControlsReachesTheControlsWithTheirValuesAndLeavesOtherViews)
{
    // The root keeps the whole tree alive; the two lists are plain pointers into it and are valid
    // for as long as the Tree exists.
    struct Tree
    {
        CmRef<UView> root;
        std::vector<UControl*> reached;  // enabled and disabled with their values
        std::vector<UView*> untouched;   // plain views, and what a control holds
    };
    // The null value makes each control create its own, so disabling one value cannot make another
    // control look reached.
    auto control = [](UView* parent)
    {
        UControl* made = new UControl(FTypes::Rect(0, 0, 10, 10), nullptr, nullptr);
        parent->addChild(made);
        return made;
    };
    auto plain = [](UView* parent)
    {
        UView* made = new UView(FTypes::Rect(0, 0, 10, 10));
        parent->addChild(made);
        return made;
    };
    auto root = [] { return CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100))); };
    // Builders instead of finished trees, so each tree is made in its own round. The lambdas have
    // different types, and std::function lets them share one array.
    const std::function<Tree()> trees[] = {
        // A control beside a plain view.
        [&]
        {
            Tree tree{root(), {}, {}};
            tree.reached = {control(tree.root.get())};
            tree.untouched = {plain(tree.root.get())};
            return tree;
        },
        // Two controls in a plain view in a plain view.
        [&]
        {
            Tree tree{root(), {}, {}};
            UView* outer = plain(tree.root.get());
            UView* inner = plain(outer);
            tree.reached = {control(inner), control(inner)};
            tree.untouched = {outer, inner};
            return tree;
        },
        // A control's own children are not walked.
        [&]
        {
            Tree tree{root(), {}, {}};
            UControl* outer = control(tree.root.get());
            tree.reached = {outer};
            // The nested control is the telling one: it would be disabled like its parent if the
            // walk went on below a control.
            tree.untouched = {control(outer), plain(outer)};
            return tree;
        },
    };
    // For a control both the view's flag and its value have to be enabled, as enableControls
    // changes the two together. A plain view has just the flag.
    auto isEnabled = [](UView* view)
    {
        UControl* asControl = cmCast<UControl>(view);
        return !view->isDisabled() && (!asControl || asControl->getValue()->isEnabled());
    };
    int32_t index = 0;
    for (const auto& make : trees)
    {
        SCOPED_TRACE(index++);
        Tree tree = make();
        EXPECT_TRUE(tree.root->enableControls(false));
        for (UControl* reached : tree.reached)
        {
            EXPECT_TRUE(reached->getFlags() & UView::kDisabled);
            EXPECT_FALSE(reached->getValue()->isEnabled());
        }
        for (UView* view : tree.untouched)
            EXPECT_TRUE(isEnabled(view));
        EXPECT_TRUE(tree.root->enableControls(true));
        for (UControl* reached : tree.reached)
            EXPECT_TRUE(isEnabled(reached));
        for (UView* view : tree.untouched)
            EXPECT_TRUE(isEnabled(view));
        // The controls' own values were not set to notify synchronously, so notices may still be
        // queued. They are delivered while the tree they concern exists.
        FDependencies::getInstance()->deliverDeferred(nullptr);
    }
}

// Drives a control through its value alone: a new number, a disabled value and a value that
// announces its end.
TEST(ControlBinding, ChangeNoticesRedrawFollowTheEnabledStateAndOutliveTheValue)
{
    viewtest::FakePlatform platform;
    viewtest::RecordingRoot root;
    CmRef<UIntValue> value = makeValue(0, 10, 3);
    UControl* control = new UControl(FTypes::Rect(10, 10, 30, 20), "c", value.get());
    root.addChild(control);

    // Adding the control may have invalidated areas too, so the list is emptied before the change
    // that is measured.
    root.invalidated.clear();
    value->setValue(4);
    // Exactly one entry, the control's own rectangle: the change redraws it once and nothing
    // around it.
    EXPECT_EQ(root.invalidated, std::vector<std::string>{"10,10,30,20"});
    EXPECT_FALSE(control->isDisabled());

    // A value disabled while its control has the focus takes the focus away.
    platform.focus = control;
    value->setEnabled(false);
    // The control takes over the enabled state when a change notice arrives, so the notice is sent
    // explicitly after the switch.
    value->changed(UValue::kChanged);
    EXPECT_TRUE(control->isDisabled());
    EXPECT_NE(platform.focus, control);

    // A value that goes away leaves a fresh one and no redraw; the control
    // gives back its reference and never touches the old value again.
    root.invalidated.clear();
    // The notice is sent by hand while the test still holds the value. This makes it possible to
    // look at the count: 1 means that the control has let go.
    value->changed(UValue::kDestroyed);
    EXPECT_TRUE(root.invalidated.empty());
    EXPECT_EQ(value->getRefCount(), 1);
    EXPECT_NE(control->getValue(), value.get());
    // Now the old value is really destroyed. The calls that follow would touch freed memory if the
    // control had kept its pointer.
    value = nullptr;
    EXPECT_EQ(control->getMax(), 100);
    control->setIntValue(20);
    EXPECT_EQ(control->getIntValue(), 20);
}

// Answers "GetToolTip" with a text and the configured result.
class TipProvider : public CmObject
{
public:
    // The text is written into the sender's string whatever answer is set. With answers 0 and 2
    // the control therefore has to discard a text that it did receive.
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("GetToolTip"))
            return 0;
        // Remembers who asked, so the test can check that the message names the control the tip is
        // for.
        control = message->getObject("control");
        if (FTypes::String* result = message->getStringObject("result"))
            result->assignCString("from the controller");
        return answer;
    }
    int32_t answer = 1;
    CmObject* control = nullptr;
};

class ControlWindowTest : public ::testing::Test
{
protected:
    // The screens are set up before the window is created. Deferred drawing is switched off once
    // the window is shown, so that drawing does not wait for a later pass.
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "doc");
        window->show();
        window->setDeferDrawing(false);
    }
    void TearDown() override
    {
        // The order matters: the window lets go of its controller, is disposed while the platform
        // controller still exists, and then the hooks are put back before that controller is
        // deleted.
        window->setController(nullptr);
        window->dispose();
        UWindowHooks::get() = savedHooks;
        delete controller;
    }

    PlatformScreens::Scope screens;
    // Member initialisers run before SetUp, so this copy is taken before the UController is made
    // and holds the hooks as the test found them.
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
};

TEST_F(ControlWindowTest, ToolTipFromTheWindowControllerWhenItAnswersOne)
{
    UControl* control = new UControl(FTypes::Rect(10, 10, 30, 20), "c", nullptr);
    control->setTooltip("own tip");
    window->addChild(control);
    FTypes::String text;

    // No controller: the view's own tip.
    ASSERT_TRUE(control->getTooltip(text, FTypes::Point(3, 4)));
    EXPECT_STREQ(text.text(), "own tip");

    TipProvider provider;
    TestController windowController;
    windowController.object = &provider;
    window->setController(&windowController);
    struct Case
    {
        int32_t answer;
        const char* expected;
    };
    // The answer must be exactly 1. The row with 2 shows that a merely non-zero answer falls back
    // to the control's own tip.
    for (const Case& c : {Case{1, "from the controller"}, Case{0, "own tip"}, Case{2, "own tip"}})
    {
        provider.answer = c.answer;
        ASSERT_TRUE(control->getTooltip(text, FTypes::Point(3, 4)));
        EXPECT_STREQ(text.text(), c.expected);
    }
    EXPECT_EQ(provider.control, control);
    // The window controller and the provider are locals that are gone before TearDown runs, so the
    // window has to forget them here.
    window->setController(nullptr);
}

// An empty edit-modifier pool of the test's own, registered as the lookup
// for the test and the previous one restored after.
class ResetTest : public ::testing::Test
{
protected:
    struct Pool final : IEditModifierLookup
    {
        // Goes through the groups in the order they were added and returns the first with that
        // name, or null. The pool keeps the ownership.
        GEditModifiers* findEditModifiers(const char* name) const override
        {
            for (const CmRef<GEditModifiers>& group : groups)
                if (group->getName().compareCString(name) == 0)
                    return group.get();
            return nullptr;
        }
        // Takes over the caller's reference, so the caller must not release the group after
        // handing it in.
        void addEditModifiers(GEditModifiers* group) override { groups.push_back(CmRef<GEditModifiers>::adopt(group)); }
        GEditModifiers* find(const char* name) const { return findEditModifiers(name); }
        int32_t getGroupCount() const { return int32_t(groups.size()); }
        // A missing group reads as 0, the same as an assignment of no modifiers.
        int32_t getModifiers(const char* name, const char* variant) const
        {
            const GEditModifiers* group = find(name);
            return group ? group->getModifiers(variant) : 0;
        }
        std::vector<CmRef<GEditModifiers>> groups;
    };

    // The pool is a fixture member, so it lives until after TearDown has put the previous lookup
    // back.
    void SetUp() override { previous = EditModifierLookup::set(&pool); }
    void TearDown() override { EditModifierLookup::set(previous); }
    Pool pool;
    IEditModifierLookup* previous = nullptr;
    PlatformInput::Scope input;
};

// Start-up may run twice; the second run must find the existing group and leave the count at 1.
// The static lookup must give the same answers as the pool, and 0 for an unknown name or group.
TEST_F(ResetTest, StartUpRegistersTheControlsGroupOnce)
{
    startuptables::runInitializer("UControl");
    startuptables::runInitializer("UControl");
    EXPECT_EQ(pool.getGroupCount(), 1);
    EXPECT_EQ(pool.getModifiers("Controls", "Reset to Default Value"), 4);
    EXPECT_EQ(EditModifierLookup::getModifiers("Controls", "Reset to Default Value"), 4);
    EXPECT_EQ(EditModifierLookup::getModifiers("Controls", "Other"), 0);
    EXPECT_EQ(EditModifierLookup::getModifiers("Other", "Reset to Default Value"), 0);
}

// Without a registered lookup start-up goes on and no combination resets.
TEST_F(ResetTest, WithoutALookupNothingIsKeptAndNoClickResets)
{
    // TearDown still puts back the lookup that SetUp saved, so this null does not last beyond the
    // test.
    EditModifierLookup::set(nullptr);
    startuptables::runInitializer("UControl");
    EXPECT_EQ(pool.getGroupCount(), 0);
    viewtest::FakePlatform platform;
    platform.buttons = 1;
    // Button 1 with modifiers 4 is the combination that resets when the group is registered, so
    // the missing lookup is the sole reason for the number staying at 9.
    setModifiers(4);
    UControl control(FTypes::Rect(0, 0, 10, 10), "c", 9, 0, 10, 2);
    EXPECT_FALSE(control.checkResetToDefault());
    EXPECT_EQ(control.getIntValue(), 9);
}

TEST_F(ResetTest, OnlyAPrimaryClickWithExactlyTheModifiersResets)
{
    startuptables::runInitializer("UControl");
    viewtest::FakePlatform platform;
    struct Case
    {
        int32_t buttons;
        uint32_t modifiers;
        bool resets;
    };
    // The modifiers are compared as a whole: 5 contains the wanted 4 plus shift and does not
    // match. Buttons 2 and 4 fail even with the right modifiers.
    const Case cases[] = {
        {1, 4, true}, {4, 4, false}, {2, 4, false}, {1, 5, false}, {1, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "buttons " << c.buttons << " modifiers " << c.modifiers);
        // A new control for each row, since a reset changes its number from 9 to the default 2 and
        // would spoil the next check.
        UControl control(FTypes::Rect(0, 0, 10, 10), "c", 9, 0, 10, 2);
        platform.buttons = c.buttons;
        setModifiers(c.modifiers);
        EXPECT_EQ(control.checkResetToDefault(), c.resets);
        EXPECT_EQ(control.getIntValue(), c.resets ? 2 : 9);
    }

    // An assignment of "none" never matches, not even a plain click.
    pool.find("Controls")->setModifiers("Reset to Default Value", 0);
    UControl control(FTypes::Rect(0, 0, 10, 10), "c", 9, 0, 10, 2);
    platform.buttons = 1;
    setModifiers(0);
    EXPECT_FALSE(control.checkResetToDefault());
}

// With the platform controller in place, the buttons come from the window
// system: a command-click resets, a command-secondary-click does not.
TEST_F(ResetTest, TheControllerReportsTheHeldButtonsForTheReset)
{
    startuptables::runInitializer("UControl");
    // Stands in for the FakePlatform of the other tests and has to exist while checkResetToDefault
    // asks for the buttons.
    UController controller;
    for (uint32_t buttons : {1u, 4u})
    {
        UControl control(FTypes::Rect(0, 0, 10, 10), "c", 9, 0, 10, 2);
        // Buttons and modifiers are written together, because here both are read from the input
        // state.
        PlatformInputState state = PlatformInput::get();
        state.buttons = buttons;
        state.modifiers = 4;
        PlatformInput::set(state);
        EXPECT_EQ(control.checkResetToDefault(), buttons == 1) << "buttons " << buttons;
    }
}

// An outside controller that hears of clicks.
class ClickListener : public CmObject, public IValueClickHandler
{
public:
    // The cast picks the part of the object that implements the interface; the plain this pointer
    // would be the wrong address for it. The reference added here belongs to the caller, who has
    // to release it. Other ids go to the base.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IValueClickHandler::iid)
        {
            addRef();
            *object = static_cast<IValueClickHandler*>(this);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }
    // Both bases take part in reference counting. These two overrides send calls through either of
    // them to the one count in CmObject.
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }
    void onValueClicked(IValue* value, int32_t modifiers) override
    {
        clicked = value;
        held = modifiers;
    }
    IValue* clicked = nullptr;
    // -1 means that no click has arrived, which a click with no modifiers, 0, could not be
    // confused with.
    int32_t held = -1;
};

TEST(ControlClicks, ValueClickReachesAControllerThatOffersTheInterface)
{
    PlatformInput::Scope input;
    setModifiers(2);
    ClickListener listener;
    UControl control(FTypes::Rect(0, 0, 10, 10), "c", nullptr);
    control.notifyValueClicked();  // no controller: nothing
    control.setController(&listener, 5);
    EXPECT_EQ(control.getTag(), 5);
    control.notifyValueClicked();
    // The listener receives the value's interface pointer, so the comparison has to go through
    // asValueInterface() as well.
    EXPECT_EQ(listener.clicked, control.getValue()->asValueInterface());
    EXPECT_EQ(listener.held, 2);
    // Back at 1: the control has released the reference that queryInterface gave it, and setting
    // the controller did not keep one.
    EXPECT_EQ(listener.getRefCount(), 1);
    control.setController(nullptr, 0);
}

// A dialog control whose native control lives while it is attached.
class NativeBacked : public UDialogControl
{
public:
    using UDialogControl::UDialogControl;
    // The native control belongs to a single object, so no copy is offered.
    CmObject* clone() const override { return nullptr; }
    // Runs when the control is added to its parent. The native control lives in the window, so its
    // frame starts at the control's offset in the window and not at its place in the parent.
    bool onAttached(UView* parent) override
    {
        FTypes::Point origin(0, 0);
        getWindowOffset(origin);
        nativeControl = PlatformNativeControl::create(
            getNativeWindow(), {float(origin.x), float(origin.y), float(getWidth()), float(getHeight())},
            getName().text());
        return UControl::onAttached(parent);
    }
    bool onDetached(UView* parent) override
    {
        // The pointer is cleared along with the disposal, so later calls find no native control
        // and do nothing instead of reaching a dead one.
        PlatformNativeControl::dispose(nativeControl);
        nativeControl = nullptr;
        return UView::onDetached(parent);
    }
};

TEST_F(ControlWindowTest, DialogControlKeepsItsNativeControlInStep)
{
    // Without a native control every operation does nothing.
    NativeBacked loose(FTypes::Rect(0, 0, 10, 10), "loose", nullptr);
    loose.setName("renamed");
    EXPECT_TRUE(loose.onMoved());
    loose.setEnabled(false);
    loose.onFocus();

    NativeBacked* control = new NativeBacked(FTypes::Rect(20, 30, 80, 50), "OK", nullptr);
    // Adding calls onAttached, which creates the native control; before this line there is none to
    // fetch.
    window->addChild(control);
    PlatformNativeControl* native = control->getNativeControl();
    ASSERT_NE(native, nullptr);
    PlatformWindow* platformWindow = window->getNativeWindow();
    EXPECT_EQ(native->getParent(), platformWindow);

    control->setName("Cancel");
    EXPECT_EQ(native->getTitle(), "Cancel");

    // Same origin: no new frame, no redisplay.
    const int32_t requests = native->getDisplayRequests();
    control->onMoved();
    EXPECT_EQ(native->getFrameChanges(), 0);
    EXPECT_EQ(native->getDisplayRequests(), requests);
    control->setRect(FTypes::Rect(25, 35, 85, 55), false);
    // The hook is called by hand after the rectangle has changed. The frame is origin and size: 85
    // - 25 = 60 wide and 55 - 35 = 20 high.
    control->onMoved();
    EXPECT_EQ(native->getFrame(), (PlatformFloatRect{25, 35, 60, 20}));
    EXPECT_TRUE(native->needsDisplay());
    control->setRect(FTypes::Rect(25, 35, 95, 55), false);
    // The argument is the old size; the new width comes from the control itself, 95 - 25 = 70.
    control->onSizeChanged(FTypes::Rect(0, 0, 60, 20));
    EXPECT_EQ(native->getFrame(), (PlatformFloatRect{25, 35, 70, 20}));

    control->onFocus();
    int32_t part = 0;
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(platformWindow, &part), native);
    EXPECT_EQ(part, -1);
    control->onLostFocus();
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(platformWindow), nullptr);

    control->setEnabled(false);
    // The native control must follow the value's state at once, in both directions, or it would
    // still look usable while its control refuses the focus.
    EXPECT_FALSE(native->isActive());
    control->onFocus();  // a disabled value takes no focus
    EXPECT_EQ(PlatformNativeControl::getKeyboardFocus(platformWindow), nullptr);
    control->setEnabled(true);
    EXPECT_TRUE(native->isActive());

    // A draw handler clipped to the visible part, in the native control's
    // own coordinates: the control's 70 x 20 from its origin.
    std::vector<uint32_t> pixels(100 * 100, 0);
    std::unique_ptr<PlatformGraphicsContext> context(
        PlatformGraphicsContext::create(reinterpret_cast<uint8_t*>(pixels.data()), 100, 100, 100 * 4));
    ASSERT_TRUE(context);
    // With smooth edges a border pixel could be partly filled; without them each one is either
    // painted or left alone.
    context->setShouldAntialias(false);
    UDialogControl::clipToVisibleArea(*context, control, native);
    context->setFillColor(0, 0, 0, 1);
    // Deliberately larger than the control, so that the clip alone decides what gets painted.
    context->fillRect(0, 0, 100, 100);
    context->synchronize();
    // The context's user space grows upward from the bottom row.
    auto at = [&pixels](int32_t x, int32_t y) { return pixels[size_t((99 - y) * 100 + x)]; };
    EXPECT_NE(at(5, 5), 0u);
    // The corner cases of a 70 x 20 area: column 69 and row 19 are the last inside, column 70 and
    // row 20 the first outside. The area starts at 0, 0 although the control sits at 25, 35 in the
    // window.
    EXPECT_NE(at(69, 19), 0u);
    EXPECT_EQ(at(70, 5), 0u);
    EXPECT_EQ(at(5, 20), 0u);
    control->onDetached(window);
    EXPECT_EQ(control->getNativeControl(), nullptr);
}

}  // namespace

// The multi-pane and the tab view: tab widths from the bold titles, value
// binding, switching by key, click and value, and what a pane is told.

#include <gtest/gtest.h>

#include "gui/containers/umultipane.h"
#include "gui/containers/utabview.h"
#include "gui/tests/containers/containertesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

using containertest::MessageView;

namespace
{
constexpr uint8_t kTabKey = 2;

// Measurer and scheme are declared before the root, so they exist when it is created and are
// destroyed after it and the views it still holds.
struct TabsFixture : ::testing::Test
{
    containertest::BoldMeasurer measurer;
    containertest::SchemeScope scheme;
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
};

// Returns the pane with the reference from its creation. Callers either adopt it or add it to the
// root, and one that takes it out again releases it.
UMultiPane* newMultiPane(int32_t width, uint32_t options, std::vector<const char*> names)
{
    UMultiPane* pane = new UMultiPane(FTypes::Rect(0, 0, width, 200), options);
    for (const char* name : names)
        pane->addChild(new MessageView(FTypes::Rect(0, 0, 50, 50), name));
    return pane;
}
}  // namespace

// "Hello" measures 40 pixels, so a bold character is 8 wide and "Settings" needs 8 * 8 + 18 = 82.
// Three such tabs take 246 pixels, which fits 400 but not 200, where each gets 200 / 3 = 66. A
// fixed width overrides both.
TEST_F(TabsFixture, TabWidthIsTheWidestBoldTitlePlusPaddingOrAShareOfTheWidth)
{
    struct Case
    {
        int32_t viewWidth;
        int32_t fixedWidth;
        std::vector<const char*> names;
        int32_t expected;
    };
    const int32_t settings = 8 * containertest::kBoldCharWidth + 18;  // "Settings" in bold
    const Case cases[] = {
        {400, 0, {"A", "Settings", "Output"}, settings},
        {200, 0, {"A", "Settings", "Output"}, 200 / 3},
        {200, 80, {"A", "Settings", "Output"}, 80},
        {400, 0, {"", ""}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.viewWidth);
        // Built without panes, which are added only once the width is set and the view is
        // attached.
        UMultiPane* multi = newMultiPane(c.viewWidth, UMultiPane::kTabsTop, {});
        multi->setTabWidth(c.fixedWidth);
        root->addChild(multi);
        for (const char* name : c.names)
            multi->addChild(new MessageView(FTypes::Rect(0, 0, 50, 50), name));
        EXPECT_EQ(multi->getTabWidth(), c.expected);
        URect second;
        multi->getTabRect(1, second);
        EXPECT_EQ(second.right - second.left, c.expected);
        // The root is shared by all cases, so each view is taken out and released before the next
        // is added.
        root->removeChild(multi);
        multi->release();
    }
}

TEST_F(TabsFixture, TabViewWidthFromTheWidestTitleFitsOrShares)
{
    // The widest bold title is 40 pixels ("Hello"): 58-pixel tabs from 174
    // pixels on.
    const std::pair<int32_t, int32_t> cases[] = {{174, 58}, {300, 58}, {173, 57}};
    // The padding of 18 gives 40 + 18 = 58, and three tabs need 174. More room does not stretch
    // them; one pixel less switches to the share, 173 / 3 = 57.
    for (auto [width, expected] : cases)
    {
        SCOPED_TRACE(width);
        UTabView* tabs = new UTabView(FTypes::Rect(0, 0, width, 30), 0);
        root->addChild(tabs);
        for (const char* name : {"Hello", "A", "Bc"})
            tabs->addChild(new UView(FTypes::Rect(), name));
        EXPECT_EQ(tabs->getTabWidth(), expected);
        root->removeChild(tabs);
        tabs->release();
    }
}

TEST_F(TabsFixture, BindingRaisesTheMaximumAndFollowsTheValue)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    value->setSyncNotify(true);
    CmRef<UMultiPane> multi = CmRef<UMultiPane>::adopt(newMultiPane(300, UMultiPane::kTabsTop, {"a", "b", "c", "d"}));
    multi->setValue(value.get());
    // Four panes have the indexes 0 to 3, so the maximum of 1 had to rise to 3.
    EXPECT_EQ(value->getMax(), 3);
    // Higher than the fifth pane needs. Adding it asks for 4, which must not pull the maximum
    // down.
    value->setMax(10);
    multi->addChild(new MessageView(FTypes::Rect(), "e"));
    EXPECT_EQ(value->getMax(), 10) << "never lowered";

    value->setValueAndNotify(2);
    EXPECT_EQ(multi->getActivePane(), 2);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(2));
    // Only the active pane is a child; the others are held by the multi-pane and reached through
    // getPane.
    EXPECT_EQ(multi->getChildCount(), 1);

    CmRef<UTabView> tabs = CmRef<UTabView>::adopt(new UTabView(FTypes::Rect(0, 0, 200, 30), 0));
    for (const char* name : {"x", "y", "z", "w"})
        tabs->addChild(new UView(FTypes::Rect(), name));
    CmRef<UIntValue> tabValue = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    tabValue->setSyncNotify(true);
    // Differs from the active index 0, so that binding visibly overwrites it.
    tabValue->setValue(1);
    tabs->setValue(tabValue.get());
    EXPECT_EQ(tabValue->getMax(), 3);
    EXPECT_EQ(tabValue->getValue(), 0) << "without respectValue the active index is written into the value";
    // The value could not have reached 3 with its first maximum of 1; binding made room for it.
    tabValue->setValueAndNotify(3);
    EXPECT_EQ(tabs->getActiveIndex(), 3);
}

TEST_F(TabsFixture, RespectValueShowsTheValuesPaneOnAttach)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 3));
    value->setSyncNotify(true);
    value->setValue(2);
    UMultiPane* multi = newMultiPane(300, UMultiPane::kTabsTop | UMultiPane::kRespectValue, {"a", "b", "c"});
    EXPECT_EQ(multi->getChildCount(), 0) << "adding shows nothing with respectValue";
    // The value is bound before the view joins the root, so the pane is chosen first and told
    // about the attaching later.
    multi->setValue(value.get());
    root->addChild(multi);
    EXPECT_EQ(multi->getActivePane(), 2);
    // The cast holds because newMultiPane adds nothing but MessageView objects.
    MessageView* shown = static_cast<MessageView*>(multi->getPane(2));
    EXPECT_EQ(multi->getFirstChild(), shown);
    // First and last message have to be two different entries. The one with "attach" comes last,
    // after the view was added to the root.
    ASSERT_GE(shown->messages.size(), 2u);
    EXPECT_EQ(shown->messages.front(), "SetActivePane:2");
    EXPECT_EQ(shown->messages.back(), "SetActivePane:2:attach");

    // The counterpart without the option: the first pane is shown as soon as it is added, with no
    // value and no root.
    CmRef<UMultiPane> plain = CmRef<UMultiPane>::adopt(newMultiPane(300, UMultiPane::kTabsTop, {"a", "b"}));
    EXPECT_EQ(plain->getActivePane(), 0);
    EXPECT_EQ(plain->getFirstChild(), plain->getPane(0));
}

TEST_F(TabsFixture, CommandTabStepsCyclicallyAndIgnoresAPanelessView)
{
    struct Case
    {
        int32_t panes;
        int32_t start;
        uint8_t modifiers;
        bool handled;
        int32_t expected;
    };
    // Forward adds 1 and backward adds the pane count less 1, both modulo the count: (2 + 1) mod 3
    // = 0 and (0 + 2) mod 3 = 2. Backward from no pane therefore lands on 1 and not on the last.
    // With no panes the key is not handled, and there is no modulo by zero.
    const Case cases[] = {
        {3, 2, UKeyCode::kCommand, true, 0},
        {3, 0, UKeyCode::kCommand | UKeyCode::kShift, true, 2},
        {3, 1, UKeyCode::kCommand, true, 2},
        {3, -1, UKeyCode::kCommand, true, 0},                     // no pane shown: (-1 + 1) mod 3
        {3, -1, UKeyCode::kCommand | UKeyCode::kShift, true, 1},  // (-1 + 2) mod 3
        {0, -1, UKeyCode::kCommand, false, -1},
        {0, -1, UKeyCode::kCommand | UKeyCode::kShift, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.panes << " panes from " << c.start);
        // Round parentheses are needed for a vector of that many equal names; braces could be
        // taken as a list of elements.
        std::vector<const char*> names(size_t(c.panes), "p");
        CmRef<UMultiPane> multi = CmRef<UMultiPane>::adopt(newMultiPane(300, UMultiPane::kTabsTop, names));
        multi->setActivePane(c.start);
        EXPECT_EQ(multi->onKeyDown(UKeyCode(0, kTabKey, c.modifiers)), c.handled);
        EXPECT_EQ(multi->getActivePane(), c.expected);
    }
}

TEST_F(TabsFixture, ClicksOnTabsSwitchAndADisabledValueSwallowsThem)
{
    UMultiPane* multi = newMultiPane(400, UMultiPane::kTabsTop, {"one", "two", "three"});
    root->addChild(multi);
    URect third;
    multi->getTabRect(2, third);
    EXPECT_TRUE(multi->onFrameMouseDown(FTypes::Point(third.left + 1, third.top + 1)));
    EXPECT_EQ(multi->getActivePane(), 2);
    // Beyond the last tab there is nothing to hit, so the click is left unhandled.
    EXPECT_FALSE(multi->onFrameMouseDown(FTypes::Point(third.right + 50, third.top + 1)));

    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 2));

    value->setSyncNotify(true);
    multi->setValue(value.get());
    value->setEnabled(false);
    URect first;
    multi->getTabRect(0, first);
    // The click aims at tab 0 while pane 2 is active, so a switch would show. It is reported as
    // handled all the same.
    EXPECT_TRUE(multi->onFrameMouseDown(FTypes::Point(first.left + 1, first.top + 1)));
    EXPECT_EQ(multi->getActivePane(), 2);

    // The tab view: a click on the active tab notifies again.
    UTabView* tabs = new UTabView(FTypes::Rect(0, 0, 300, 30), 0);
    root->addChild(tabs);
    for (const char* name : {"x", "y"})
        tabs->addChild(new UView(FTypes::Rect(), name));
    CmRef<UIntValue> tabValue = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    tabValue->setSyncNotify(true);
    tabs->setValue(tabValue.get());
    viewtest::ChangeListener listener;
    // The listener is connected after binding, so whatever binding sends is not counted. The
    // single message below comes from the click.
    tabValue->setController(&listener, 0, false);
    URect tab;
    tabs->getTabRect(0, tab);
    ASSERT_EQ(tabs->getActiveIndex(), 0);
    EXPECT_TRUE(tabs->onMouseDown(FTypes::Point(tab.left, tab.top)));
    EXPECT_EQ(listener.messages.size(), 1u);
    // The listener is destroyed before the value, so it has to be disconnected first.
    tabValue->setController(nullptr, 0, false);
}

TEST_F(TabsFixture, RemovingPanesAndClonesReleaseOnlyWhatTheyHold)
{
    CmRef<UMultiPane> multi = CmRef<UMultiPane>::adopt(newMultiPane(300, UMultiPane::kTabsTop, {"a", "b", "c"}));
    multi->setActivePane(2);
    UView* other = multi->getPane(1);
    // Two panes remain, with indexes 0 and 1, while the active index stays 2.
    multi->removeChild(other);
    EXPECT_EQ(multi->getActivePane(), 2) << "the index stays, now naming nothing";
    other->release();

    // Taken from the children, because index 2 no longer names a pane although the view is still
    // shown.
    UView* active = multi->getFirstChild();
    multi->removeChild(active);
    // Removing the shown pane, unlike removing another one, falls back to pane 0 and shows it.
    EXPECT_EQ(multi->getActivePane(), 0);
    EXPECT_EQ(multi->getFirstChild(), multi->getPane(0));
    EXPECT_EQ(active->getParent(), nullptr);
    active->release();

    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 3));

    value->setSyncNotify(true);
    multi->setValue(value.get());
    // Taken after binding, so that the checks measure only what the copy adds: one reference while
    // it lives and none once the block ends.
    const int32_t before = value->getRefCount();
    {
        CmRef<CmObject> copy = CmRef<CmObject>::adopt(multi->clone());
        EXPECT_EQ(value->getRefCount(), before + 1);
    }
    EXPECT_EQ(value->getRefCount(), before);
    // One of three panes is left after the two removals, and destroying the copy has not taken it
    // away.
    EXPECT_EQ(multi->getPaneCount(), 1);
}

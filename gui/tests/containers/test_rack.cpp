// The rack view (exclusive opening by position, title and mask, the saved
// state, which children are panels) and the slots view.

#include <gtest/gtest.h>

#include <set>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "gui/containers/uexpandview.h"
#include "gui/containers/urackview.h"
#include "gui/containers/uslotsview.h"

namespace
{
// A section whose expansion view is set up front, so that it opens and
// closes without a template.
UExpandView* newPanel(const char* title)
{
    UExpandView* panel = new UExpandView(FTypes::Rect(0, 0, 100, 20), 0, title);
    panel->setExpansionView(new UView(FTypes::Rect(0, 0, 100, 50)));
    return panel;
}

// The order of the titles is the order of the panels. The returned reference owns the rack, and no
// panel needs a release from the caller while it stays a child.
CmRef<URackView> newRack(std::initializer_list<const char*> titles)
{
    CmRef<URackView> rack = CmRef<URackView>::adopt(new URackView(FTypes::Rect(0, 0, 100, 100)));
    for (const char* title : titles)
        rack->addChild(newPanel(title));
    return rack;
}

// Indexes count panels, not children, so a child that the rack does not accept as a panel takes no
// place in the result.
std::vector<bool> openStates(URackView& rack)
{
    std::vector<bool> states;
    for (int32_t i = 0; i < rack.getPanelCount(); ++i)
        states.push_back(rack.getPanel(i)->isExpanded());
    return states;
}

// Is an expand view by inheritance but declares a class of its own, which is the difference the
// rack has to notice.
class DerivedSection : public UExpandView
{
    CM_DECLARE_CLASS_COMMON(DerivedSection, UExpandView)
public:
    DerivedSection() : UExpandView(FTypes::Rect(0, 0, 100, 20), 0, "derived") {}
};
CM_DEFINE_ABSTRACT_CLASS(DerivedSection, UExpandView)
}  // namespace

// Next from 2 wraps to 0 and previous from 0 wraps to 2. With none open, next starts at the first
// panel and previous at the last. Comparing all states also shows that the panel open before was
// closed.
TEST(RackView, OpensExclusivelyByPositionCyclically)
{
    struct Case
    {
        int32_t open;  // -1: none
        void (URackView::*step)();
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {2, &URackView::openNext, {true, false, false}},     {-1, &URackView::openNext, {true, false, false}},
        {0, &URackView::openNext, {false, true, false}},     {-1, &URackView::openPrevious, {false, false, true}},
        {0, &URackView::openPrevious, {false, false, true}}, {2, &URackView::openPrevious, {false, true, false}},
        {1, &URackView::openFirst, {true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.open);
        CmRef<URackView> rack = newRack({"A", "B", "C"});
        // With -1 the rack is left as built, with no panel opened.
        if (c.open >= 0)
            rack->setPanelOpen(rack->getPanel(c.open), true);
        (rack.get()->*c.step)();
        EXPECT_EQ(openStates(*rack), c.expected);
    }
    // Stepping through a rack without panels must do nothing, and no panels counts as all closed.
    CmRef<URackView> empty = newRack({});
    empty->openNext();
    empty->openPrevious();
    EXPECT_TRUE(empty->isAllClosed());
}

TEST(RackView, OpensByTitleAndMask)
{
    CmRef<URackView> rack = newRack({"A", "B", "C"});
    // Bit n stands for panel n: 0x5 is binary 101 and opens panels 0 and 2.
    rack->setOpenByMask(0x5);
    EXPECT_EQ(openStates(*rack), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(rack->getFirstOpen(), 0);
    // The last argument decides about the others: false leaves A and C open, true in the call for
    // "C" closes A and B.
    EXPECT_TRUE(rack->setPanelOpenByTitle("B", true, false));
    EXPECT_EQ(openStates(*rack), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(rack->setPanelOpenByTitle("C", true, true));
    EXPECT_EQ(openStates(*rack), (std::vector<bool>{false, false, true}));
    // Although it asks for exclusive opening, a failed lookup must not close anything; C is still
    // open afterwards.
    EXPECT_FALSE(rack->setPanelOpenByTitle("missing", true, true));
    EXPECT_TRUE(rack->isPanelOpen("C"));
    EXPECT_FALSE(rack->isPanelOpen("missing"));
    rack->setAllOpen(false);
    EXPECT_TRUE(rack->isAllClosed());
}

TEST(RackView, StateRoundTripsByTitleAndUnknownTitlesAreIgnored)
{
    CmRef<URackView> rack = newRack({"A", "B", "C"});
    // Binary 110, so B and C are open and A is stored as 0.
    rack->setOpenByMask(0x6);
    FAttributes saved;
    EXPECT_TRUE(rack->writeToAttributes(saved));
    EXPECT_EQ(saved.getInt64("A"), 0);
    EXPECT_EQ(saved.getInt64("B"), 1);

    CmRef<URackView> restored = newRack({"A", "B", "C"});
    // Starts with only A open, the opposite of the saved state, so reading has to close one panel
    // and open two.
    restored->setOpenByMask(0x1);
    EXPECT_TRUE(restored->readFromAttributes(saved));
    EXPECT_EQ(openStates(*restored), (std::vector<bool>{false, true, true}));

    // 0 closes, a missing title closes, a title without a panel is ignored.
    FAttributes partial;
    partial.setInt32("B", 0);
    partial.setInt32("Nobody", 1);
    // All panels are opened first, since otherwise the closing of A and C, which the attributes do
    // not mention, could not be seen.
    restored->setAllOpen(true);
    EXPECT_TRUE(restored->readFromAttributes(partial));
    EXPECT_TRUE(restored->isAllClosed());
}

TEST(RackView, OnlyExactExpandViewsAreChildPanelsWhileTheyStayChildren)
{
    CmRef<URackView> rack = newRack({"A", "B"});
    rack->addChild(new DerivedSection);
    rack->addChild(new UView(FTypes::Rect(0, 0, 10, 10)));
    EXPECT_EQ(rack->getPanelCount(), 2);

    UExpandView* removed = rack->getPanel(0);
    // After the removal the caller holds the reference, so the view can still be asked for its
    // state and is released by hand.
    rack->removeChild(removed);
    EXPECT_EQ(rack->getPanelCount(), 1);
    rack->setAllOpen(true);
    EXPECT_FALSE(removed->isExpanded()) << "a removed view is no longer opened by the rack";
    removed->release();

    // The reply is 1 for the message the rack knows and 0 for others.
    FMessage aware("UExpandViewAware");
    EXPECT_EQ(rack->handleMessage(&aware), 1);
    FMessage other("Other");
    EXPECT_EQ(rack->handleMessage(&other), 0);
}

namespace
{
// The second parameter of each method is ignored, so the 7 passed to one of the views below has no
// influence. The members are public so that a test can change the used slots while a view is
// showing them.
class Slots : public ISlotSource
{
public:
    Slots(int32_t count, std::set<int32_t> used) : count(count), used(std::move(used)) {}
    int32_t getSlotCount(int32_t) override { return count; }
    bool isSlotEmpty(int32_t index, int32_t) override { return !used.count(index); }
    // The index becomes the view's name, which shownSlots reads back. The height of 10 is what the
    // column height is checked against.
    UView* createSlotView(int32_t index, int32_t) override
    {
        return new UView(FTypes::Rect(0, 0, 80, 10), std::to_string(index).c_str());
    }
    int32_t count;
    std::set<int32_t> used;
};

std::vector<std::string> shownSlots(UView& view)
{
    std::vector<std::string> names;
    for (UView* child = view.getFirstChild(); child; child = view.getNextSibling(child))
        names.push_back(child->getName().text());
    return names;
}
}  // namespace

// The number shown is the last used index plus 2, capped at the four slots. Used {1} gives 3, with
// the empty slot 0 shown in between; none used gives 1; used {3} gives 4 with no empty slot behind
// it.
TEST(SlotsView, ShowsTheUsedSlotsPlusOneEmptySlot)
{
    struct Case
    {
        std::set<int32_t> used;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{0, 1}, {"0", "1", "2"}}, {{}, {"0"}}, {{0, 1, 2, 3}, {"0", "1", "2", "3"}}, {{3}, {"0", "1", "2", "3"}},
        {{1}, {"0", "1", "2"}},
    };
    for (const Case& c : cases)
    {
        // Declared before the view, so that the source is still there when the view is destroyed.
        Slots source(4, c.used);
        CmRef<USlotsView> view = CmRef<USlotsView>::adopt(new USlotsView(FTypes::Rect(0, 0, 80, 100), 7, &source));
        EXPECT_EQ(shownSlots(*view), c.shown);
        EXPECT_STREQ(view->getClassName(), "URowColumn");
    }
}

TEST(SlotsView, UpdateSlotKeepsExactlyOneEmptySlotAfterTheLastUsed)
{
    Slots source(4, {0, 1});
    CmRef<USlotsView> view = CmRef<USlotsView>::adopt(new USlotsView(FTypes::Rect(0, 0, 80, 100), 0, &source));
    FMessage update("Update Slot");
    update.setInt("Index", 2);

    // The source changes first and the message follows, because the view learns of the change only
    // through the message. Slot 2 in use calls for slot 3 as the new empty one.
    source.used.insert(2);
    EXPECT_EQ(view->handleMessage(&update), 1);
    EXPECT_EQ(shownSlots(*view), (std::vector<std::string>{"0", "1", "2", "3"}));

    // Freeing slot 2 makes it the empty slot after the last used, so slot 3 has to go.
    source.used.erase(2);
    EXPECT_EQ(view->handleMessage(&update), 1);
    EXPECT_EQ(shownSlots(*view), (std::vector<std::string>{"0", "1", "2"}));

    // Valid indexes run from 0 to 3. An index equal to the count and a negative one are both
    // refused and leave the children as they were.
    EXPECT_FALSE(view->updateSlot(4));
    EXPECT_FALSE(view->updateSlot(-1));
    EXPECT_EQ(shownSlots(*view), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(view->getChildCount(), 3);
    EXPECT_EQ(view->getChildCount() * 10, view->getHeight()) << "the column fits its slots";
}

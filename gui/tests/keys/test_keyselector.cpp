/*
 * Checks selection by typing: keys sent to a UKeySelector build up a prefix, and the selector
 * walks a view with first and next, beginning at its selected entry, and reports the outcome
 * through select. While a prefix is being typed the selector is registered for idle messages, and
 * one that comes after more than a second ends the typing. Clock, service and receiver list are
 * shared by the whole program, so the fixture replaces the first two and puts them back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/keys/ikeyselector.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/keys/ukeycode.h"
#include "gui/keys/ukeyselector.h"

namespace
{

// A list view: its entries, the selected one and the select calls.
class ListView : public IKeySelector
{
public:
    explicit ListView(std::vector<std::string> entries, int32_t selected = -1)
        : entries(std::move(entries)), selected(selected)
    {
    }

    // Starts at the selected entry, or at 0 without a selection. The context 7 has to come back
    // unchanged through next and select, which record it.
    const char* first(int32_t& position, int32_t& context) override
    {
        if (entries.empty())
            return nullptr;
        position = selected < 0 ? 0 : selected;
        context = 7;
        return entries[size_t(position)].c_str();
    }
    // Wraps round and never gives null, so the selector itself must notice that it is back where
    // it began. There must be an entry, or the modulo divides by zero; first gives null in that
    // case.
    const char* next(int32_t& position, int32_t context) override
    {
        contexts.push_back(context);
        position = (position + 1) % int32_t(entries.size());
        return entries[size_t(position)].c_str();
    }
    void select(int32_t position, int32_t context) override
    {
        contexts.push_back(context);
        selects.push_back(position);
        if (position >= 0)
            selected = position;
    }

    std::vector<std::string> entries;
    int32_t selected;
    std::vector<int32_t> selects;
    std::vector<int32_t> contexts;
};

int64_t now = 0;
int64_t testClock()
{
    return now;
}

// The registry with a clock the test turns, for the test's length.
class IdleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        now = 100000;
        // With no service installed, receivers go to the built-in list and the time comes from the
        // clock set next.
        previousService = UIdleReceivers::setService(nullptr);
        previousClock = UIdleReceivers::setClock(&testClock);
    }
    void TearDown() override
    {
        UIdleReceivers::setClock(previousClock);
        UIdleReceivers::setService(previousService);
    }

    IIdleService* previousService = nullptr;
    UIdleReceivers::Clock previousClock = nullptr;
};

bool type(UKeySelector& selector, char c, uint8_t modifiers = 0)
{
    return selector.onKey(UKeyCode(c, 0, modifiers));
}

}  // namespace

using UKeySelectorTest = IdleFixture;

TEST_F(UKeySelectorTest, PrefixGrowsWithinASecondAndStartsAnewAfterIt)
{
    ListView view({"Apple", "Banana", "Blueberry"}, 0);
    CmRef<UKeySelector> selector = CmRef<UKeySelector>::adopt(new UKeySelector(&view));

    EXPECT_TRUE(type(*selector, 'b'));
    EXPECT_EQ(view.selected, 1);
    EXPECT_TRUE(UIdleReceivers::contains(selector.get()));

    now += 1000;
    UIdleReceivers::sendIdle();  // exactly a second: the prefix stays
    EXPECT_TRUE(type(*selector, 'L'));
    EXPECT_EQ(view.selected, 2);
    EXPECT_EQ(selector->getPrefix(), "bl");

    // One millisecond past the limit, so this idle message ends the typing and takes the selector
    // off the list.
    now += 1001;
    UIdleReceivers::sendIdle();
    EXPECT_FALSE(selector->isTyping());
    EXPECT_EQ(selector->getPrefix(), "");
    EXPECT_FALSE(UIdleReceivers::contains(selector.get()));

    // From the entry after Blueberry: Apple, then Banana.
    EXPECT_TRUE(type(*selector, 'b'));
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(view.selects, (std::vector<int32_t>{1, 2, 1}));
    for (int32_t context : view.contexts)
        EXPECT_EQ(context, 7);
}

TEST_F(UKeySelectorTest, ModifiersAndUnprintableKeysEndTyping)
{
    ListView view({"Apple", "Banana", "Blueberry"}, 0);
    UKeySelector selector(&view);
    // A key with Command, a character that cannot be printed, and a key with no character. Two
    // entries begin with b, so each round finds another one to select after the last.
    const UKeyCode endings[] = {UKeyCode('b', 0, UKeyCode::kCommand), UKeyCode('\t', 2, 0), UKeyCode(0, 40, 0)};
    for (const UKeyCode& ending : endings)
    {
        ASSERT_TRUE(type(selector, 'b'));
        EXPECT_FALSE(selector.onKey(ending));
        EXPECT_FALSE(selector.isTyping());
        EXPECT_EQ(selector.getPrefix(), "");
        EXPECT_FALSE(UIdleReceivers::contains(&selector));
    }
}

TEST_F(UKeySelectorTest, AMissKeepsThePrefixAndSelectsNothing)
{
    ListView view({"Apple", "Banana", "Blueberry"}, 0);
    UKeySelector selector(&view);
    ASSERT_TRUE(type(selector, 'b'));
    view.selects.clear();

    // "bx" matches nothing: the view gets select(-1), and x is not added to the prefix.
    EXPECT_FALSE(type(selector, 'x'));
    EXPECT_EQ(view.selects, (std::vector<int32_t>{-1}));
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(selector.getPrefix(), "b");
    EXPECT_TRUE(UIdleReceivers::contains(&selector));

    // Continuing with the selected entry itself selects nothing new.
    EXPECT_TRUE(type(selector, 'a'));
    // -1 is also sent when the match is the entry already selected; the return value tells this
    // from a miss.
    EXPECT_EQ(view.selects, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(selector.getPrefix(), "ba");
}

TEST_F(UKeySelectorTest, ShortListsAndNoView)
{
    ListView empty({});
    UKeySelector onEmpty(&empty);
    EXPECT_FALSE(type(onEmpty, 'a'));
    // Without a first entry the search ends before any select call, unlike a miss, which reports
    // -1.
    EXPECT_TRUE(empty.selects.empty());

    ListView single({"Apple"}, 0);
    UKeySelector onSingle(&single);
    EXPECT_FALSE(type(onSingle, 'a'));  // the walk is back at the start at once
    EXPECT_EQ(single.selects, (std::vector<int32_t>{-1}));

    UKeySelector withoutView;
    EXPECT_FALSE(type(withoutView, 'a'));

    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("Timer"));
    EXPECT_EQ(withoutView.handleMessage(other.get()), 0);
}

TEST_F(UKeySelectorTest, DestroyingATypingSelectorLeavesTheIdleReceivers)
{
    ListView view({"Apple", "Banana"}, 0);
    UKeySelector* selector = new UKeySelector(&view);
    ASSERT_TRUE(type(*selector, 'b'));
    CmRef<UKeySelector> copy = CmRef<UKeySelector>::adopt(static_cast<UKeySelector*>(selector->clone()));
    // The clone takes over the prefix and is registered as a receiver itself, so its typing can
    // run out without the original.
    EXPECT_EQ(copy->getPrefix(), "b");
    EXPECT_TRUE(UIdleReceivers::contains(copy.get()));

    selector->release();
    // selector is gone by now and serves only as an address to look up.
    EXPECT_FALSE(UIdleReceivers::contains(selector));
    now += 2000;
    UIdleReceivers::sendIdle();  // reaches only the copy
    EXPECT_FALSE(copy->isTyping());
}

TEST(UIdleReceivers, TheTickClockAdvancesInSixtiethsOfASecond)
{
    const int64_t first = UIdleReceivers::getMilliseconds();
    EXPECT_GE(first, 0);
    // Tick counts x 1000 / 60: every reading is one of 16 or 17 ms steps.
    const int64_t ticks = first * 60 / 1000;
    EXPECT_TRUE(ticks * 1000 / 60 == first || (ticks + 1) * 1000 / 60 == first);
    EXPECT_GE(UIdleReceivers::getMilliseconds(), first);
}

TEST_F(UKeySelectorTest, AnInstalledServiceTakesTheReceiversAndGivesTheTime)
{
    struct Shell : IIdleService
    {
        void addIdleReceiver(CmObject* receiver) override { receivers.push_back(receiver); }
        void removeIdleReceiver(CmObject*) override { ++removals; }
        int64_t getMilliseconds() override { return 5000; }
        std::vector<CmObject*> receivers;
        int32_t removals = 0;
    } shell;
    UIdleReceivers::setService(&shell);

    ListView view({"Apple", "Banana"}, 0);
    {
        UKeySelector selector(&view);
        ASSERT_TRUE(type(selector, 'b'));
        EXPECT_EQ(shell.receivers, (std::vector<CmObject*>{&selector}));
        // The receiver went to the service instead of the built-in list, not to both.
        EXPECT_FALSE(UIdleReceivers::contains(&selector));
        EXPECT_EQ(UIdleReceivers::getMilliseconds(), 5000);
    }
    // Leaving the block destroyed the selector while it was typing, which must remove it from the
    // service exactly once.
    EXPECT_EQ(shell.removals, 1);
}

/*
 * Runs FControllerList against Recorder controllers, whose fixed answers, shared log and retain
 * counts make the list's choices visible. Each test fills a list through addController, sends
 * messages or looks controllers up, and then compares the result with what the recorders noted. A
 * Recorder only counts retain and release and never deletes itself, so a wrong reference balance
 * shows up as a number. The recorders must outlive the lists, because a list still calls release
 * on them when it is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/controllers/fcontrollerentry.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/tests/controllers/controllertesthelpers.h"

using controllertest::Log;
using controllertest::Recorder;

TEST(ControllerList, MessagesEndAtOneAndRememberTwo)
{
    // The recorders log once per message, so the log size in asked tells how far the walk through
    // the list went.
    struct Case
    {
        std::vector<int32_t> answers;
        int32_t expected;
        size_t asked;
    };
    // In the first row the 2 is kept, the 0 passes, the 1 overrides the 2 and ends the walk, so
    // the fourth recorder is not asked. A 2 alone does not stop it: {0, 2, 2} still asks all
    // three.
    const Case cases[] = {
        {{2, 0, 1, 0}, 1, 3}, {{2, 0, 0}, 2, 3}, {{0, 0, 0}, 0, 3}, {{0, 2, 2}, 2, 3}, {{}, 0, 0},
    };
    for (const Case& c : cases)
    {
        Log log;
        // Declared before the list, so the list is destroyed first and releases recorders that
        // still exist. The unique_ptr keeps each address fixed while the vector grows, which the
        // list's raw pointers need.
        std::vector<std::unique_ptr<Recorder>> recorders;
        FControllerList list;
        for (int32_t answer : c.answers)
        {
            recorders.push_back(std::make_unique<Recorder>(std::to_string(recorders.size()), &log));
            recorders.back()->messageAnswer = answer;
            list.addController("entry", recorders.back().get());
        }
        FMessage message("Anything");
        EXPECT_EQ(list.handleMessage(&message), c.expected);
        EXPECT_EQ(log.size(), c.asked);
    }
}

TEST(ControllerList, AMessageSentFromInsideAHandlerGetsZero)
{
    Recorder first("first");
    Recorder second("second");
    FControllerList list;
    first.messageAnswer = 2;
    second.messageAnswer = 1;
    std::vector<int32_t> inner;
    // Sends through the same list while the outer call is still walking it. If the inner call
    // reached the controllers, first would run this handler again without end.
    first.onMessage = [&]
    {
        FMessage echo("Echo");
        inner.push_back(list.handleMessage(&echo));
    };
    list.addController("first", &first);
    list.addController("second", &second);
    FMessage message("Anything");
    EXPECT_EQ(list.handleMessage(&message), 1);
    // The inner call gives 0 although second would have answered 1, so no controller was asked for
    // the echo.
    EXPECT_EQ(inner, std::vector<int32_t>{0});
    // The guard is lifted afterwards.
    EXPECT_EQ(list.handleMessage(&message), 1);
    EXPECT_EQ(inner, (std::vector<int32_t>{0, 0}));
}

TEST(ControllerList, SubControllersByNameAndByDottedPath)
{
    Recorder a("a");
    Recorder b("b");
    Recorder whole("whole");
    Recorder other("other");
    a.subControllers["b"] = &b;
    FControllerList list;
    list.addController("a", &a);
    // A second entry under the same name is accepted, but the lookups below still find the first
    // one.
    list.addController("a", &other);
    list.addController("a.c", &whole);

    struct Case
    {
        bool pathLookup;
        const char* name;
        IController* expected;
    };
    // Path parts lose their surrounding spaces and empty parts are skipped, so " a . . b "
    // resolves like "a.b": entry a, then its sub-controller b.
    const Case cases[] = {
        {true, "a", &a},          {true, "a.b", &b},       {true, " a . . b ", &b},
        {true, "a.b.", &b},       {true, "a.c", &whole},  // a has no sub-controller c: the whole name
        {true, "a.x", nullptr},                           // neither
        {true, "x.b", nullptr},   {true, "...", nullptr},  {true, "", nullptr},
        {true, nullptr, nullptr}, {false, "a.b", nullptr},  // only the whole name
        {false, "a.c", &whole},   {false, "A", nullptr},
    };
    for (const Case& c : cases)
    {
        list.setPathLookup(c.pathLookup);
        EXPECT_EQ(list.getSubController(c.name), c.expected) << (c.name ? c.name : "null") << " " << c.pathLookup;
    }
    EXPECT_EQ(list.getValue("a"), nullptr);
}

TEST(ControllerList, EntriesHoldTheirControllersRetained)
{
    Recorder a("a");
    Recorder b("b");
    Recorder unlisted("u");
    {
        FControllerList list;
        EXPECT_EQ(list.addController("a", &a), &a);
        list.addController("b", &b);
        // A null controller still takes an entry: the count becomes 3, and index 2 gives null just
        // as the out-of-range indexes 3 and -1 do.
        list.addController("none", nullptr);
        EXPECT_EQ(a.retains, 1);
        EXPECT_EQ(list.getControllerAt(1), &b);
        EXPECT_EQ(list.getControllerAt(2), nullptr);
        EXPECT_EQ(list.getControllerAt(3), nullptr);
        EXPECT_EQ(list.getControllerAt(-1), nullptr);

        list.removeController(&unlisted);
        EXPECT_EQ(list.getCount(), 3);
        // Removal releases a at once and moves b down from index 1 to index 0.
        list.removeController(&a);
        EXPECT_EQ(a.releases, 1);
        EXPECT_EQ(list.getControllerAt(0), &b);
        EXPECT_EQ(b.releases, 0);
    }
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(unlisted.releases, 0);

    // Every entry, a clone too, gives back the reference it took.
    CmRef<FControllerEntry> entry = CmRef<FControllerEntry>::adopt(new FControllerEntry("a", &a));
    CmRef<CmObject> clone = CmRef<CmObject>::adopt(entry->clone());
    EXPECT_STREQ(clone->getClassName(), "FControllerEntry");
    // One retain came from the list, one from the entry and one from its clone.
    EXPECT_EQ(a.retains, 3);
    entry = nullptr;
    clone = nullptr;
    EXPECT_EQ(a.releases, 3);
}

TEST(ControllerList, ACopyListsTheSameControllersUnderTheSameNamesAndRetainsThemItself)
{
    Recorder a("a");
    Recorder b("b");
    a.subControllers["b"] = &b;
    // Kept on the heap so that the original can be destroyed while the copy is still in use.
    auto list = std::make_unique<FControllerList>();
    list->addController("a", &a);
    list->addController("none", nullptr);
    list->setPathLookup(true);
    {
        FControllerList copy(*list);
        ASSERT_EQ(copy.getCount(), 2);
        EXPECT_EQ(copy.getControllerAt(0), &a);
        EXPECT_EQ(copy.getControllerAt(1), nullptr);
        EXPECT_TRUE(copy.isPathLookup());
        EXPECT_EQ(copy.getSubController("a.b"), &b);
        // One retain for the entry in each list; the copy does not borrow the original's
        // reference.
        EXPECT_EQ(a.retains, 2);
        // The original goes first: the copy's entries stay.
        list.reset();
        EXPECT_EQ(a.releases, 1);
        EXPECT_EQ(copy.getSubController("a"), &a);
        a.messageAnswer = 1;
        FMessage message("Ping");
        EXPECT_EQ(copy.handleMessage(&message), 1);
    }
    EXPECT_EQ(a.releases, 2);
}

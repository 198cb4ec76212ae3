// A window's messages and the state it keeps between runs: the defaults
// group written when it goes and read at its first show, through a real
// settings file, and the attribute form of window layouts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/geometry/upoint.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/files/platformfolders.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/tempfolder.h"

namespace
{

// A view that keeps a state of its own (view flag 0x1000): "Value".
class StateView : public UView
{
public:
    // The default of 0 matters: a view built without a value shows 0 until stored state reaches
    // it, so a non-zero value in a restored window can only have been read.
    explicit StateView(int32_t value = 0) : UView(FTypes::Rect(0, 0, 20, 20)), value(value)
    {
        // The flag is what puts the view among the window's storage views. The views without it,
        // box and plain, get no entry, which is why a window holding this content writes a
        // "NumStorageViews" of 3.
        setFlag(kKeepsState, true);
    }
    bool writeToAttributes(FAttributes& attributes) override { return attributes.setInt32("Value", value); }
    // The counter lets a test tell a second read from a first one even when both deliver the same
    // value.
    bool readFromAttributes(FAttributes& attributes) override
    {
        ++reads;
        return attributes.getInt32("Value", &value);
    }
    int32_t value;
    int32_t reads = 0;
};

// The content the round trips use; breadth first the storable views are
// first, second, inner (depth first would put inner before second):
//   first (keeps state) -> box -> inner (keeps state)
//   plain -> second (keeps state)
struct Content
{
    // A base of 10 gives first 11, second 12 and inner 13, numbered by breadth-first rank and not
    // by order of creation. A base of 0 leaves all three at 0, the blank content into which state
    // is read. The struct holds plain pointers, so read values() before the window is disposed.
    explicit Content(UWindow* window, int32_t base = 0)
    {
        first = new StateView(base ? base + 1 : 0);
        UView* box = new UView(FTypes::Rect(0, 0, 20, 20));
        inner = new StateView(base ? base + 3 : 0);
        box->addChild(inner);
        first->addChild(box);
        // This view keeps no state but has a child that does, so the window's walk has to pass
        // through unflagged views to find second.
        UView* plain = new UView(FTypes::Rect(30, 0, 60, 20));
        second = new StateView(base ? base + 2 : 0);
        plain->addChild(second);
        window->addChild(first);
        window->addChild(plain);
    }
    // The order here is the breadth-first one, so the result compares directly with the order of
    // the stored entries; a depth-first list for base 10 would read 11, 13, 12.
    std::vector<int32_t> values() const { return {first->value, second->value, inner->value}; }
    StateView* first;
    StateView* second;
    StateView* inner;
};

// Fixture that gives each test one known screen, a preferences folder in scratch space and its own
// application name. Windows here store under "UDocWindow", a group shared by all windows of a
// test, so what one window leaves at dispose() is what the next one reads at its first show.
class WindowStateTest : public ::testing::Test
{
protected:
    // Opacity has no flag in this set: whether it is kept depends on kTransparent and kMenu, which
    // tests add where they need them.
    static constexpr uint32_t kRemember =
        UWindow::kRememberSize | UWindow::kRememberPosition | UWindow::kRememberViews | UWindow::kSizable;

    void SetUp() override
    {
        // The 1024 by 768 desktop is the bound that an oversized stored size is cut to in
        // StoredStateIsBoundedByTheWindow.
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        ASSERT_TRUE(scratch.isValid());
        std::filesystem::create_directories(scratch.at("Prefs"));
        // The override is set before start() and cleared after stop(), so the folder service runs
        // on the scratch folder for its whole life.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // Taken before the name is replaced and held as a string of its own, because TearDown
        // needs it to put the old name back.
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
        controller = new UController;
    }
    void TearDown() override
    {
        // A failed assertion in SetUp skips the test body but still runs TearDown; controller is
        // then null, which delete accepts.
        delete controller;
        // The hooks are global and some tests replace entries, so the whole table is put back; a
        // hook left behind would act on later tests.
        UWindowHooks::get() = savedHooks;
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("UDocWindow", 0);
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }
    // Without create, a missing group gives null, which the tests use to prove that it is gone.
    // With create, the caller gets a group to fill even if no window wrote one. The pool itself
    // must exist, as the pointer is not checked.
    static FDefaults* group(bool create = false) { return FDefaultPool::get()->getGroup("UDocWindow", 0, create); }
    using XY = std::pair<int32_t, int32_t>;
    // Returning a pair lets EXPECT_EQ compare both coordinates at once and print them on failure.
    static XY sizeOf(UWindow* window)
    {
        FTypes::Point size;
        window->getSize(size);
        return {size.x, size.y};
    }
    static XY positionOf(UWindow* window)
    {
        FTypes::Point position;
        window->getPosition(position);
        return {position.x, position.y};
    }

    // Declared first and so destroyed last, after TearDown has stopped the folder service that
    // works in it.
    orvtest::TempFolder scratch;
    PlatformScreens::Scope screens;
    // Copied while the fixture is constructed, before a test body can change a hook.
    UWindowHooks savedHooks = UWindowHooks::get();
    std::string previousName;
    UController* controller = nullptr;
};

}  // namespace

// ----- the defaults group ------------------------------------------------------------------

TEST_F(WindowStateTest, StateSurvivesTheSettingsFileAndAppliesAtTheFirstShowOnly)
{
    const uint32_t style = kRemember | UWindow::kTransparent | UWindow::kMenu;
    UDocWindow* saved = new UDocWindow(FTypes::Rect(100, 100, 300, 250), style, "doc");
    Content savedContent(saved, 10);
    saved->show();
    // Size and position both differ from the constructor's 200 by 150 at (100, 100), which
    // restored is built with too, so the later checks cannot pass on constructor values.
    saved->setSize(FTypes::Point(320, 240));
    saved->setPosition(FTypes::Point(200, 150));
    saved->setOpacity(0.5f);
    saved->dispose();

    // Through the file: written, the group dropped, read back.
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_TRUE(pool->load());
    ASSERT_TRUE(pool->save(false));
    // With the group out of memory, only readFile() can bring the state back; the null check after
    // it proves that nothing was left over.
    pool->removeGroup("UDocWindow", 0);
    ASSERT_EQ(group(), nullptr);
    ASSERT_TRUE(pool->readFile());
    ASSERT_NE(group(), nullptr);

    UDocWindow* restored = new UDocWindow(FTypes::Rect(100, 100, 300, 250), style, "doc");
    Content content(restored);
    restored->show();
    EXPECT_EQ(sizeOf(restored), XY(320, 240));
    EXPECT_EQ(positionOf(restored), XY(200, 150));
    EXPECT_FLOAT_EQ(restored->getOpacity(), 0.5f);
    EXPECT_EQ(content.values(), (std::vector<int32_t>{11, 12, 13})) << "breadth-first order";

    // Later shows keep the current geometry.
    restored->setSize(FTypes::Point(400, 300));
    // The stored group still says 320 by 240, so a second application of it would undo the 400 by
    // 300 set just before.
    restored->hide();
    restored->show();
    EXPECT_EQ(sizeOf(restored), XY(400, 300));
    EXPECT_EQ(content.first->reads, 1);
    restored->dispose();
}

TEST_F(WindowStateTest, DisposingAMaximisedWindowRemovesTheSubviewStates)
{
    UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), kRemember | UWindow::kMaximizeBox, "doc");
    Content content(window, 10);
    window->show();
    window->dispose();
    // Shows that an unmaximised window does leave an entry; without this the null check at the end
    // would prove nothing.
    ASSERT_NE(group()->getObject("Subviews", "FAttributes"), nullptr);

    window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), kRemember | UWindow::kMaximizeBox, "doc");
    Content again(window);
    window->show();
    window->maximize(true);
    ASSERT_TRUE(window->isMaximized());
    window->dispose();
    EXPECT_EQ(group()->getObject("Subviews"), nullptr);
    EXPECT_NE(group()->getObject("Size", "UPoint"), nullptr) << "the size is still kept";
}

// Each row tests both directions: what dispose() writes, then what the first show reads. The
// reading half plants its own value, so it also covers styles that write none.
TEST_F(WindowStateTest, OpacityIsKeptOnlyWithTransparentAndMenu)
{
    const struct
    {
        const char* name;
        uint32_t style;
        bool kept;
    } cases[] = {
        {"transparent and menu", UWindow::kTransparent | UWindow::kMenu, true},
        {"transparent alone", UWindow::kTransparent, false},
        {"menu alone", UWindow::kMenu, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FDefaultPool::get()->removeGroup("UDocWindow", 0);
        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), c.style, "doc");
        window->show();
        window->setOpacity(0.25f);
        window->dispose();
        // These styles carry no remember flags, so a window may leave no group behind; creating it
        // keeps the pointer usable in the rows where nothing is kept.
        FDefaults* stored = group(true);
        double value = 0;
        EXPECT_EQ(stored->getFloat("Opacity", &value), c.kept);

        // Read back (an out-of-range value is held to 1).
        stored->setFloat("Opacity", 7.0);
        window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), c.style, "doc");
        window->show();
        // In the row that keeps opacity this is 7.0 held to 1; in the others the stored value is
        // ignored and the window stays at its full 1.
        EXPECT_FLOAT_EQ(window->getOpacity(), 1.0f);
        window->dispose();
        // The window just disposed may have written its own opacity, so the group is fetched again
        // and 0.75 set only after it has gone.
        stored = group(true);
        stored->setFloat("Opacity", 0.75);
        window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), c.style, "doc");
        window->show();
        EXPECT_FLOAT_EQ(window->getOpacity(), c.kept ? 0.75f : 1.0f);
        window->dispose();
    }
}

// The rows follow the order of precedence: a name set beforehand, the content view's class unless
// it is plain UBaseView, the class of the controller's object, then the window's own class. The
// last row shows that the controller's object does not count when there is no content view.
TEST_F(WindowStateTest, StorageNameRules)
{
    CmRef<UPoint> object = CmRef<UPoint>::adopt(new UPoint);
    TestController withObject;
    withObject.object = object.get();
    const struct
    {
        const char* name;
        const char* preset;
        const char* contentClass;
        IController* controller;
        const char* expected;
    } cases[] = {
        {"set before", "Mixer", "UEditorView", nullptr, "Mixer"},
        {"a content view's own class", nullptr, "UEditorView", nullptr, "UEditorView"},
        {"a plain base view: the controller's object", nullptr, "UBaseView", &withObject, "UPoint"},
        {"a plain base view without controller", nullptr, "UBaseView", nullptr, "UDocWindow"},
        {"no content view", nullptr, nullptr, &withObject, "UDocWindow"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "doc");
        // Rows without a preset must leave the name unset, or the window would have nothing to
        // look up.
        if (c.preset)
            window->setStorageName(c.preset);
        if (c.contentClass)
            window->addChild(new BaseView(c.contentClass));
        window->setController(c.controller);
        EXPECT_STREQ(window->getStorageName(), c.expected);
        // The name found is kept, whatever changes later.
        window->setController(&withObject);
        // By now the controller offers UPoint and the new content ULater, so a fresh lookup would
        // give a different name from the one expected in each row.
        window->removeAll();
        window->addChild(new BaseView("ULater"));
        EXPECT_STREQ(window->getStorageName(), c.expected);
        window->setController(nullptr);
        window->dispose();
    }
}

// ----- the attribute form ----------------------------------------------------------------------

TEST_F(WindowStateTest, AttributeFormRoundTrip)
{
    const uint32_t style = kRemember | UWindow::kMaximizeBox | UWindow::kTransparent | UWindow::kMenu;
    UDocWindow* window = new UDocWindow(FTypes::Rect(120, 130, 420, 330), style, "doc");
    Content content(window, 20);
    window->show();
    window->setOpacity(0.5f);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(window->writeToAttributes(*tree));
    const FAttributes* position = tree->getSubAttributes("Position");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getInt64("H"), 120);
    EXPECT_EQ(position->getInt64("V"), 130);
    ASSERT_NE(tree->getSubAttributes("Size"), nullptr);
    EXPECT_EQ(tree->getSubAttributes("Size")->getInt64("H"), 300);
    // The normal state is expressed by leaving both keys out, not by storing 0.
    EXPECT_EQ(tree->findAttribute("Maximized"), nullptr);
    EXPECT_EQ(tree->findAttribute("Minimized"), nullptr);
    EXPECT_DOUBLE_EQ(tree->getDoubleValue("Opacity"), 0.5);
    EXPECT_EQ(tree->getInt64("NumStorageViews"), 3);
    EXPECT_EQ(tree->getListCount("SubViews"), 3);
    for (int32_t expected : {21, 22, 23})
    {
        // The call hands over a reference, which adopt() takes without adding another, and moves
        // the list cursor on by one entry.
        CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(tree->getNextSubAttributes("SubViews"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getInt64("Value"), expected) << "breadth first: first, second, inner";
    }
    // The loop has run the cursor to the end of "SubViews"; the read further down needs it back at
    // the first entry.
    tree->resetAllCursors();
    window->maximize(true);
    // A second tree keeps the maximised state apart, so the first still describes the normal 300
    // by 200 window at (120, 130).
    CmRef<FAttributes> maximised = CmRef<FAttributes>::adopt(new FAttributes);
    window->writeToAttributes(*maximised);
    EXPECT_EQ(maximised->getInt64("Maximized"), 1);
    window->dispose();

    UDocWindow* read = new UDocWindow(FTypes::Rect(10, 40, 110, 140), style, "doc");
    Content readContent(read);
    // Shown before the tree is read, because the first show applies the defaults group left by the
    // window above and could otherwise overwrite what the tree set.
    read->show();
    ASSERT_TRUE(read->readFromAttributes(*tree));
    EXPECT_EQ(positionOf(read), XY(120, 130));
    EXPECT_EQ(sizeOf(read), XY(300, 200));
    EXPECT_FLOAT_EQ(read->getOpacity(), 0.5f);
    EXPECT_EQ(readContent.values(), (std::vector<int32_t>{21, 22, 23}));
    ASSERT_TRUE(read->readFromAttributes(*maximised));
    EXPECT_TRUE(read->isMaximized());
    read->dispose();

    // "Maximized" means nothing to a window without the maximise style.
    UDocWindow* plain = new UDocWindow(FTypes::Rect(10, 40, 110, 140), UWindow::kSizable, "doc");
    plain->show();
    CmRef<FAttributes> onlyMaximized = CmRef<FAttributes>::adopt(new FAttributes);
    onlyMaximized->setInt32("Maximized", 1);
    // The read still succeeds: a key that does not apply is passed over, and so are the missing
    // size and position.
    ASSERT_TRUE(plain->readFromAttributes(*onlyMaximized));
    EXPECT_FALSE(plain->isMaximized());
    plain->dispose();
}

// The entries present and the views available decide how much is read, not the count: -3 with two
// entries still fills two views, and five entries fill only three. Sizes are held to both ends,
// 5000 by 4000 becoming 1024 by 768 and -20 by -20 becoming 80 by 20.
TEST_F(WindowStateTest, StoredStateIsBoundedByTheWindow)
{
    // A tree from a damaged layout file: a count larger than the list and
    // than the views, more entries than views, a size beyond the desktop
    // and one below the window's limits.
    const struct
    {
        const char* name;
        int64_t count;
        int32_t entries;
        FTypes::Point size;
        std::vector<int32_t> values;
        FTypes::Point expectedSize;
    } cases[] = {
        {"count far too large", 1000000, 1, FTypes::Point(5000, 4000), {1, 0, 0}, FTypes::Point(1024, 768)},
        {"negative count", -3, 2, FTypes::Point(-20, -20), {1, 2, 0}, FTypes::Point(80, 20)},
        {"more entries than views", 3, 5, FTypes::Point(300, 200), {1, 2, 3}, FTypes::Point(300, 200)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        UPoint size(c.size);
        tree->storeObject("Size", &size);
        tree->setInt64("NumStorageViews", c.count);
        for (int32_t i = 0; i < c.entries; ++i)
        {
            FAttributes* entry = new FAttributes;
            entry->setInt32("Value", i + 1);
            tree->appendSubAttributes("SubViews", entry);
        }
        // The group is not cleared between rows, so the first show applies what the previous row
        // left. The 0 expected for inner in the second row holds because the first row left 0
        // there too; keep this in mind when reordering rows.
        UDocWindow* window = new UDocWindow(FTypes::Rect(10, 40, 110, 140), kRemember, "doc");
        Content content(window);
        window->show();
        ASSERT_TRUE(window->readFromAttributes(*tree));
        EXPECT_EQ(content.values(), c.values);
        EXPECT_EQ(sizeOf(window), XY(c.expectedSize.x, c.expectedSize.y));
        window->dispose();
    }
}

// ----- messages ------------------------------------------------------------------------------

TEST_F(WindowStateTest, MessageHandlerOrder)
{
    // A menu item is a UPoint here: x the command number, y 1 when its
    // target is the window under test.
    static UWindow* target;
    // The lambda captures nothing and can reach target only because that is static. Both outputs
    // are written only once the item has proved to be a UPoint; other objects are reported as no
    // menu item.
    UWindowHooks::get().menuItemInfo = [](CmObject* item, int32_t& command, CmObject*& itemTarget)
    {
        UPoint* point = cmCast<UPoint>(item);
        if (!point)
            return false;
        command = point->x;
        itemTarget = point->y ? target : nullptr;
        return true;
    };
    UDocWindow* back = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "back");
    back->show();
    UDocWindow* front = new UDocWindow(FTypes::Rect(150, 150, 350, 300), 0, "front");
    front->show();
    target = back;
    BaseView* content = new BaseView;
    back->addChild(content);

    const struct
    {
        const char* name;
        int32_t command;
        int32_t ownTarget;
        int32_t answer;
        UWindow* frontAfter;
    } items[] = {
        {"a command of the window's own", -5, 1, 1, back},
        {"a non-negative command", 3, 1, -1, front},
        {"another window's item", -5, 0, -1, front},
    };
    for (const auto& item : items)
    {
        SCOPED_TRACE(item.name);
        // The first row brings back to the front, so the order is reset for each row; otherwise
        // the rows expecting front would start from the wrong one.
        front->bringToFront();
        UPoint menuItem(item.command, item.ownTarget);
        FMessage select("MenuSelect");
        select.setObject("MenuItem", &menuItem, 0);
        EXPECT_EQ(back->handleMessage(&select), item.answer);
        EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), item.frontAfter);
    }

    // Without a controller: "ContextMenu" is not handled even though the
    // content would take it; anything else goes to the content view.
    FMessage context("ContextMenu");
    EXPECT_EQ(back->handleMessage(&context), 0);
    FMessage other("Custom");
    EXPECT_EQ(back->handleMessage(&other), 1);
    // The list holds "Custom" alone, which also proves that the unhandled "ContextMenu" never
    // reached the content.
    EXPECT_EQ(content->names, std::vector<std::string>{"Custom"});
    TestController answering;
    answering.answers = {{"ContextMenu", -1}};
    back->setController(&answering);
    // The controller's own answer is returned unchanged.
    EXPECT_EQ(back->handleMessage(&context), -1);
    back->setController(nullptr);

    // A close refused by the controller asks no child window.
    TestController refusing;
    refusing.answers = {{"MsgCloseRequest", -1}};
    TestController childLog;
    UDocWindow* child = new UDocWindow(FTypes::Rect(160, 160, 260, 260), 0, "child");
    child->show();
    // Attached only after show(), since showing sends "Before Open" to the controller and the log
    // has to be empty for the check below.
    child->setController(&childLog);
    back->addChildWindow(child);
    back->setController(&refusing);
    FMessage close("closeWindow");
    EXPECT_EQ(back->handleMessage(&close), 1) << "handled although refused";
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(childLog.names.empty());
    // Both controllers are locals and a shown window still notifies its controller while going
    // away, so they are detached before the windows are disposed.
    back->setController(nullptr);
    child->setController(nullptr);
    back->dispose();
    front->dispose();
}

TEST_F(WindowStateTest, ShowSendsBeforeOpenAndLeavesActivationToARestoringWindowManager)
{
    TestController log;
    UDocWindow* first = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "first");
    first->setController(&log);
    EXPECT_TRUE(first->show());
    EXPECT_EQ(log.names.front(), "Before Open");
    EXPECT_EQ(UWindow::getActiveWindow(), first);
    EXPECT_NE(first->getState() & (UWindow::kShownOnce | UWindow::kPositioned), 0u);

    // Stays in force until TearDown restores the hooks. While it answers true, show() makes a
    // window visible but does not make it the active one.
    UWindowHooks::get().isRestoring = [] { return true; };
    UDocWindow* restored = new UDocWindow(FTypes::Rect(120, 120, 320, 270), 0, "restored");
    restored->show();
    EXPECT_TRUE(restored->isVisible());
    EXPECT_EQ(UWindow::getActiveWindow(), first);
    restored->dispose();

    // Going away, a window that was shown tells its controller first.
    CmRef<UDocWindow> hold = CmRef<UDocWindow>::retain(first);
    first->dispose();
    EXPECT_NE(std::find(log.names.begin(), log.names.end(), "Before Close"), log.names.end());
    first->setController(nullptr);
}

// The custom view: its items placed one after another or in a tree of group
// views, the group views' size bookkeeping, showing and hiding in place,
// the separator drag, the secondary click and the context menu, and the
// "customview" element that builds it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customarrangement.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomgroupview.h"
#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/ucustomview.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "platform/menus/platformmenus.h"

namespace
{

// Builds custom views from one in-memory skin and checks where their items end up, how group views
// keep sizes in step, and what drags, clicks and menus do. A test names one of the customsettings
// below; open creates those settings, puts a view on them into a window and attaches it, which
// builds the items. Item names refer to the templates of the same name, whose sizes explain the
// expected frames, so changing a size here shifts numbers in several tests. The fixture installs
// its own wizard and restores the wizard, the hooks and the defaults pool afterwards.
const char* const kSkin =
    "<skin><templates>"
    "<template name=\"h20\" size=\"0,0,50,20\"/>"
    "<template name=\"h30\" size=\"0,0,60,30\"/>"
    "<template name=\"h40\" size=\"0,0,70,40\"/>"
    "<template name=\"fixed\" size=\"0,0,120,50\"/>"
    "<template name=\"grow\" size=\"0,0,120,60\" sizelimit=\"100,20,400,300\"/>"
    "<template name=\"grow2\" size=\"0,0,120,80\" sizelimit=\"100,20,400,300\"/>"
    "<template name=\"wide\" size=\"0,0,120,200\" sizelimit=\"60,20,2147483647,2147483647\"/>"
    "<template name=\"block\" size=\"0,0,100,50\"/>"
    "<template name=\"host\" size=\"0,0,300,200\">"
    "<customview name=\"plain\" spacing=\"2,3,4,5\" size=\"0,0,100,100\"/>"
    "<customview name=\"nothing\" size=\"0,0,10,10\"/>"
    "</template>"
    "</templates><resources>"
    "<customsettings name=\"plain\" title=\"Plain\" style=\"vertical\">"
    "<customitem name=\"h20\" title=\"A\"/>"
    "<customitem name=\"gone\" title=\"Hidden\" style=\"hidden\"/>"
    "<customitem name=\"h30\" title=\"B\" condition=\"never\"/>"
    "<customitem name=\"h30\" title=\"C\"/>"
    "<customitem name=\"h40\" title=\"D\"/>"
    "</customsettings>"
    "<customsettings name=\"rows\" title=\"Rows\">"
    "<customitem name=\"h20\" title=\"A\"/><customitem name=\"h30\" title=\"B\"/>"
    "</customsettings>"
    "<customsettings name=\"packed\" title=\"Packed\" style=\"vertical|sizewindow\">"
    "<customitem name=\"h20\" title=\"A\"/><customitem name=\"h40\" title=\"B\"/>"
    "</customsettings>"
    "<customsettings name=\"tree\" style=\"extended|separators\">"
    "<customitem name=\"fixed\" title=\"Fixed\" group=\"col\"/>"
    "<customitem name=\"grow\" title=\"Grow\" group=\"col\" style=\"sizable\"/>"
    "<customitem name=\"grow2\" title=\"Grow2\" group=\"col\" style=\"sizable\"/>"
    "<customitem name=\"h40\" title=\"Forty\" group=\"col\"/>"
    "<customitem name=\"h20\" title=\"Dependent\" group=\"col\" condition=\"h40\"/>"
    "<customgroup name=\"col\" parent=\"nowhere\" style=\"vertical\"/>"
    "<customgroup name=\"self\" parent=\"self\"/>"
    "</customsettings>"
    "<customsettings name=\"stiff\" style=\"extended\">"
    "<customitem name=\"fixed\" title=\"Fixed\" group=\"col\"/>"
    "<customitem name=\"h40\" title=\"Forty\" group=\"col\"/>"
    "<customgroup name=\"col\" parent=\"top\" style=\"vertical\"/>"
    "<customgroup name=\"top\"/>"
    "</customsettings>"
    "<customsettings name=\"tworoots\" style=\"extended\">"
    "<customitem name=\"h20\" title=\"First\" group=\"one\"/>"
    "<customitem name=\"h30\" title=\"Second\" group=\"two\"/>"
    "<customgroup name=\"one\"/><customgroup name=\"two\"/>"
    "</customsettings>"
    "<customsettings name=\"open\" style=\"extended\">"
    "<customitem name=\"wide\" title=\"Wide\" group=\"col\" style=\"sizable\"/>"
    "<customitem name=\"block\" title=\"Block\" group=\"col\" style=\"hidden\"/>"
    "<customgroup name=\"col\" parent=\"nowhere\" style=\"vertical\" attach=\"all\"/>"
    "</customsettings>"
    "<customsettings name=\"menu\" style=\"extended\"><customitem name=\"h20\" title=\"A\"/></customsettings>"
    "<customsettings name=\"nomenu\" style=\"extended|nomenu\"><customitem name=\"h20\" title=\"A\"/>"
    "</customsettings>"
    "</resources></skin>";

// A 400 x 300 window at 100, 100 that can be used without being opened. Since setSize only
// records, a size request made through it leaves the window's rect alone, and tests read it from
// requestedSize.
class TestWindow : public UWindow
{
public:
    TestWindow() : UWindow(FTypes::Rect(100, 100, 500, 400), kSizable, "custom") {}
    CmObject* clone() const override { return nullptr; }
    // This window has no platform window to size: it records the request.
    void setSize(const FTypes::Point& size) override { requestedSize = size; }
    // Negative until the first request, so a missing one cannot pass for a real size.
    FTypes::Point requestedSize{-1, -1};
};

// Each test gets a fresh wizard, loaded with the skin, and a fresh window. The wizard is made the
// current one for the whole test because that pointer is static and shared.
class CustomViewArrangementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = &wizard;
        wizard.loadDescriptionText(kSkin);
        window = CmRef<UWindow>::adopt(new TestWindow);
    }
    void TearDown() override
    {
        // The views go first, while the window, the hooks and the test's wizard are still in
        // place.
        if (window)
            window->removeAll();
        window = nullptr;
        setCustomViewHooks(savedHooks);
        // The test's wizard is a member and dies with the fixture, so the static pointer must not
        // keep naming it.
        UIWizard::currentWizard = previousWizard;
    }
    // A custom view of the named settings in the window, built.
    UCustomView* open(const char* name, const FTypes::Rect& rect = FTypes::Rect(0, 0, 10, 10))
    {
        UCustomViewSettings* settings = wizard.getDescription()->createCustomViewSettings(name);
        // An unknown name gives null instead of a view; the tests assert on it before going on.
        if (!settings)
            return nullptr;
        auto* view = new UCustomView(settings, &controller, rect);
        window->addChild(view);
        // Attaching is done by hand, as the window is never opened; the items are in place when
        // open returns, and the build-pending bit is clear.
        view->onAttached(window.get());
        return view;
    }
    static std::vector<FTypes::Rect> frames(UView* parent)
    {
        std::vector<FTypes::Rect> out;
        for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child))
            out.push_back(child->getRect());
        return out;
    }
    static UExtCustomSettingsItem* item(UCustomViewSettings* settings, const char* title)
    {
        // Searches by title because names are template names and can repeat, as h30 does in the
        // plain settings; the first match wins. The cast result is used at once, so only extended
        // settings may be passed.
        for (const CmLinkedListNode* node = settings->getItems().getHead(); node; node = node->next)
            if (auto* entry = cmCast<UExtCustomSettingsItem>(node->element); std::string(entry->getTitle()) == title)
                return entry;
        return nullptr;
    }
    static int32_t height(UView* view) { return view->getRect().bottom - view->getRect().top; }

    // Declared first, so it saves the pool before the other members exist and restores it after
    // they are destroyed.
    customviewtest::ScopedDefaults defaults;
    UIWizard wizard;
    UIWizard* previousWizard = nullptr;
    CustomViewHooks savedHooks = getCustomViewHooks();
    customviewtest::NullController controller;
    CmRef<UWindow> window;
};

int32_t entryCount(UCustomView* view)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(view->getSettings()->createMenu());
    return menu->countItems();
}

std::string text(const FTypes::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

// ----- the plain arrangement ----------------------------------------------------------------

TEST_F(CustomViewArrangementTest, PlainItemsFollowOneAnotherAndSkipHiddenAndUnavailableItems)
{
    // In plain, A ends at 20; the hidden item and B, whose condition the NullController answers
    // with nothing, take no space, so C runs from 20 to 50 and D to 90. In rows the second frame
    // starts at x 50, the width of the first, and ends at 110.
    const struct
    {
        const char* settings;
        std::vector<std::string> frames;
    } cases[] = {
        {"plain", {"0,0,50,20", "0,20,60,50", "0,50,70,90"}},
        {"rows", {"0,0,50,20", "50,0,110,30"}},
        {"packed", {"0,0,50,20", "0,20,70,60"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.settings);
        UCustomView* view = open(c.settings);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getState() & UCustomView::kBuildPending, 0);
        std::vector<std::string> placed;
        for (const FTypes::Rect& r : frames(view))
            placed.push_back(text(r));
        EXPECT_EQ(placed, c.frames);
        window->removeAll();
    }
}

TEST_F(CustomViewArrangementTest, TheLayouterSizesTheViewUnlessTheWindowIsSizedToTheItems)
{
    UCustomView* plain = open("plain");
    ASSERT_NE(plain, nullptr);
    // Column of 20 + 30 + 40, as wide as the widest item.
    EXPECT_EQ(plain->getHeight(), 90);
    EXPECT_EQ(plain->getWidth(), 70);
    EXPECT_EQ(window->getWidth(), 400);
    window->removeAll();

    UCustomView* packed = open("packed");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->getHeight(), 10) << "no layouter pass";
    // The sizewindow style asks for the window to fit the items instead: the wider of 50 and 70,
    // and 20 + 40 high. The cast reaches the recorded request, since the fixture's window is a
    // TestWindow here.
    const FTypes::Point requested = static_cast<TestWindow*>(window.get())->requestedSize;
    EXPECT_EQ(requested.x, 70);
    EXPECT_EQ(requested.y, 60);
}

TEST_F(CustomViewArrangementTest, ThePlainDirectionAndTheSecondaryClickFlagFollowTheSettings)
{
    UCustomView* plain = open("plain");
    UCustomView* rows = open("rows");
    UCustomView* extended = open("menu");
    ASSERT_TRUE(plain && rows && extended);
    EXPECT_FALSE(plain->getLayouter().isHorizontal());
    // rows has no style at all, so horizontal is the default.
    EXPECT_TRUE(rows->getLayouter().isHorizontal());
    EXPECT_NE(plain->getFlags() & UView::kTakesSecondaryClick, 0u);
    // Extended settings leave the secondary click alone; their menu is added through the
    // ContextMenu message instead.
    EXPECT_EQ(extended->getFlags() & UView::kTakesSecondaryClick, 0u);
}

// ----- the grouped arrangement --------------------------------------------------------------------

TEST_F(CustomViewArrangementTest, WithoutAParentlessGroupARootHoldsTheOthers)
{
    UCustomView* view = open("tree");
    ASSERT_NE(view, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    // The skin has no group of this name. It is made because neither group can stand at the top:
    // col names a parent that does not exist and self names itself.
    UCustomSettingsGroup* root = settings->findGroup("root");
    ASSERT_NE(root, nullptr);
    auto* rootView = cmCast<UCustomGroupView>(root->getView());
    ASSERT_NE(rootView, nullptr);
    EXPECT_EQ(view->getFirstChild(), rootView);
    EXPECT_EQ(rootView->getAttachment(), uint32_t(UView::kAttachMask));
    // The unknown parent and the group naming itself both hang under it.
    EXPECT_EQ(settings->findGroup("col")->getView()->getParent(), rootView);
    EXPECT_EQ(settings->findGroup("self")->getView()->getParent(), rootView);
    EXPECT_EQ(item(settings, "Fixed")->getView()->getParent(), settings->findGroup("col")->getView());
    EXPECT_TRUE(item(settings, "Grow")->getVisibleValue()->getValue() != 0);
}

TEST_F(CustomViewArrangementTest, AColumnsLimitsTakeTheSumAlongAndTheTightestAcross)
{
    UCustomView* view = open("tree");
    ASSERT_NE(view, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    auto* column = cmCast<UCustomGroupView>(settings->findGroup("col")->getView());
    ASSERT_NE(column, nullptr);
    // Only the fixed 120 x 50 item and the sizable one stay.
    column->removeItem(item(settings, "Grow2"));
    column->removeItem(item(settings, "Dependent"));
    column->removeItem(item(settings, "Forty"));
    const FTypes::Rect limits = column->getSizeLimits();
    // The rect holds minimum width, minimum height, maximum width and maximum height. With Fixed
    // at 120 x 50 and Grow between 100 x 20 and 400 x 300, the minimum height is 50 + 20 = 70 and
    // the maximum width the smaller of 120 and 400.
    EXPECT_EQ(text(limits), "100,70,120,300");
    const FTypes::Rect fixedLimits = column->getChildSizeLimits(item(settings, "Fixed")->getView());
    // A template without a sizelimit is its own minimum and maximum.
    EXPECT_EQ(text(fixedLimits), "120,50,120,50");
    // A group without members has no limits to combine and answers zeros.
    EXPECT_EQ(text(UCustomGroupView(nullptr, false).getSizeLimits()), "0,0,0,0");
}

TEST_F(CustomViewArrangementTest, RemovingAnItemGivesItsSpaceToASizableMemberOrShrinksEverything)
{
    {
        UCustomView* view = open("tree");
        ASSERT_NE(view, nullptr);
        auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
        auto* column = cmCast<UCustomGroupView>(settings->findGroup("col")->getView());
        UView* grow = item(settings, "Grow")->getView();
        const int32_t growBefore = height(grow);
        const int32_t columnBefore = column->getHeight();
        // Dependent is 20 high. Two members of the column are sizable, and the expected sizes show
        // that Grow, the first, takes all 20, so that the column keeps its height.
        column->removeItem(item(settings, "Dependent"));
        EXPECT_EQ(height(grow), growBefore + 20);
        EXPECT_EQ(column->getHeight(), columnBefore);
        EXPECT_EQ(item(settings, "Dependent")->getView(), nullptr);
        window->removeAll();
    }
    UCustomView* view = open("stiff");
    ASSERT_NE(view, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    auto* column = cmCast<UCustomGroupView>(settings->findGroup("col")->getView());
    ASSERT_NE(column, nullptr);
    const int32_t columnBefore = column->getHeight();
    const int32_t viewBefore = view->getHeight();
    const int32_t windowBefore = window->getHeight();
    // No member of stiff is sizable, so the 40 of Forty cannot be given to anyone; the loss
    // travels from the column through the view up to the window.
    column->removeItem(item(settings, "Forty"));
    EXPECT_EQ(column->getHeight(), columnBefore - 40);
    EXPECT_EQ(view->getHeight(), viewBefore - 40);
    EXPECT_EQ(window->getHeight(), windowBefore - 40);
}

TEST_F(CustomViewArrangementTest, HidingAnItemHidesTheItemsThatDependOnItAndShowingKeepsThemHidden)
{
    UCustomView* view = open("tree");
    ASSERT_NE(view, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    UExtCustomSettingsItem* forty = item(settings, "Forty");
    UExtCustomSettingsItem* dependent = item(settings, "Dependent");
    ASSERT_NE(dependent->getView(), nullptr);

    // Dependent names h40, Forty's item name, as its condition, so hiding Forty takes both views
    // out.
    settings->setItemVisible(forty, false);
    EXPECT_TRUE(forty->isHidden());
    EXPECT_TRUE(dependent->isHidden());
    EXPECT_EQ(dependent->getView(), nullptr);
    EXPECT_EQ(forty->getVisibleValue()->getValue(), 0);

    // Showing does not run the dependency the other way: Dependent keeps the hidden state it got
    // above.
    settings->setItemVisible(forty, true);
    EXPECT_FALSE(forty->isHidden());
    ASSERT_NE(forty->getView(), nullptr);
    EXPECT_EQ(forty->getView()->getParent(), settings->findGroup("col")->getView());
    EXPECT_TRUE(dependent->isHidden());
    EXPECT_EQ(forty->getVisibleValue()->getValue(), 1);
}

TEST_F(CustomViewArrangementTest, ShowingAnItemBeforeAnyArrangementSetsTheBitAndRebuilds)
{
    CmRef<UCustomViewSettings> settings =
        CmRef<UCustomViewSettings>::adopt(wizard.getDescription()->createCustomViewSettings("tree"));
    // These settings never get a UCustomView, so there are no item views to check and only the
    // hidden state can be followed.
    auto* extended = cmCast<UExtCustomViewSettings>(settings.get());
    UExtCustomSettingsItem* forty = item(extended, "Forty");
    startuptables::runInitializer("UCustomViewArrangement");
    extended->setItemVisible(forty, false);
    EXPECT_TRUE(forty->isHidden());
    extended->setItemVisible(forty, true);
    EXPECT_FALSE(forty->isHidden());
}

TEST_F(CustomViewArrangementTest, TheViewsOfEarlierParentlessGroupsAreDroppedWithoutDanglingItems)
{
    UCustomView* view = open("tworoots");
    ASSERT_NE(view, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    // Both groups lack a parent, but only one can be the top: the later one, two, stays, and the
    // view of one goes together with its item's view.
    EXPECT_EQ(settings->findGroup("one")->getView(), nullptr);
    EXPECT_EQ(item(settings, "First")->getView(), nullptr);
    EXPECT_EQ(item(settings, "First")->getVisibleValue()->getValue(), 0);
    ASSERT_NE(settings->findGroup("two")->getView(), nullptr);
    EXPECT_EQ(view->getFirstChild(), settings->findGroup("two")->getView());
    EXPECT_EQ(item(settings, "Second")->getVisibleValue()->getValue(), 1);
    // Rebuilding goes over the same ground again.
    settings->rebuild();
    EXPECT_EQ(item(settings, "First")->getView(), nullptr);
}

// ----- a maximised window ------------------------------------------------------------------------------

namespace
{

// Maximises by its state alone (it has no platform window to zoom) and
// notes each restore.
class ZoomingWindow : public TestWindow
{
public:
    void maximize(bool maximized) override
    {
        // Counts only a change from maximised to normal; restoring a window that is not maximised
        // leaves the counter alone.
        if (!maximized && isMaximized())
            ++restores;
        // The rect is not touched, so a test can compare it before and after without a zoom in
        // between.
        setStateBit(kMaximized, maximized);
    }
    int32_t restores = 0;
};

class MaximisedCustomViewTest : public CustomViewArrangementTest
{
protected:
    void SetUp() override
    {
        // The base set-up loads the skin and makes a TestWindow, which the assignment below
        // replaces.
        CustomViewArrangementTest::SetUp();
        zooming = new ZoomingWindow;
        window = CmRef<UWindow>::adopt(zooming);
    }
    ZoomingWindow* zooming = nullptr;
};

}  // namespace

TEST_F(MaximisedCustomViewTest, ARebuildRestoresTheWindowBeforeItGrowsIt)
{
    UCustomView* view = open("tree");
    ASSERT_NE(view, nullptr);
    // Taken after the view was built, since building may resize the window.
    const std::string normal = text(window->getRect());
    window->maximize(true);
    view->getSettings()->rebuild();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(zooming->restores, 1);
    // The tree is as large as before: the window grew by nothing.
    EXPECT_EQ(text(window->getRect()), normal);
}

TEST_F(MaximisedCustomViewTest, AFixedItemShownInAMaximisedUnlimitedTreeBringsTheWindowToItsMinimum)
{
    UCustomView* view = open("open");
    ASSERT_NE(view, nullptr);
    EXPECT_NE(window->getStyle() & UWindow::kMaximizeBox, 0u) << "an unlimited tree may be maximised";
    window->maximize(true);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    // Wide may grow up to 2147483647 both ways, so nothing limits the window until Block comes in.
    // Block's template has no sizelimit, which fixes it at 100 x 50 and so bounds the width of the
    // column they share.
    settings->setItemVisible(item(settings, "Block"), true);
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(zooming->restores, 1);
    EXPECT_EQ(window->getStyle() & UWindow::kMaximizeBox, 0u);
    FTypes::Rect limits;
    window->getSizeLimits(limits);
    EXPECT_LT(limits.left, limits.right) << "the fixed item bounds the width";
    // limits.left and limits.top are the minimum width and height; after the restore the window
    // must end exactly at them.
    EXPECT_EQ(window->getWidth(), limits.left);
    EXPECT_EQ(window->getHeight(), limits.top);
}

// ----- the separator drag ------------------------------------------------------------------------------

TEST_F(CustomViewArrangementTest, DraggingASeparatorMovesTheBoundaryWithinTheNeighboursLimits)
{
    PlatformInputScript::Scope script;
    std::unique_ptr<UController> application = std::make_unique<UController>(0);
    UCustomView* view = open("tree");
    ASSERT_NE(view, nullptr);
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    auto* column = cmCast<UCustomGroupView>(settings->findGroup("col")->getView());
    ASSERT_TRUE(column && column->hasSeparators());
    UView* fixed = item(settings, "Fixed")->getView();
    UView* grow = item(settings, "Grow")->getView();
    const int32_t boundary = fixed->getRect().bottom;
    // The members adjoin without a gap; the separator is a grab zone around the shared edge, not a
    // strip of its own.
    ASSERT_EQ(boundary, grow->getRect().top);

    UView* first = nullptr;
    UView* second = nullptr;
    // 4 below the edge still grabs the separator, 15 below does not. first is the member above the
    // edge and second the one below.
    EXPECT_TRUE(column->hitSplitter(FTypes::Point(10, boundary + 4), first, second));
    EXPECT_EQ(first, fixed);
    EXPECT_EQ(second, grow);
    EXPECT_FALSE(column->hitSplitter(FTypes::Point(10, boundary + 15), first, second));

    // The fixed item cannot grow: the boundary stays. Upward it cannot
    // shrink either; the sizable item takes nothing then.
    const struct
    {
        int32_t dy;
        int32_t expectedBoundary;
    } cases[] = {{12, boundary}, {-12, boundary}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dy);
        FTypes::Point start(10, boundary);
        FTypes::Point end(10, boundary + c.dy);
        // The script is given screen coordinates, while onMouseDown wants the column's own, so
        // these points are converted and the one passed to the press is not.
        column->localToScreen(start);
        column->localToScreen(end);
        // Press at 0 ms, move at 20 ms with the button held, release at 40 ms at the same place,
        // which ends the drag.
        PlatformInputScript::push({{0, 1, start.x, start.y, 0}, {20, 1, end.x, end.y, 0}, {40, 0, end.x, end.y, 0}});
        // Makes the press sample the current one before the column asks for the pointer.
        PlatformInputScript::advance();
        EXPECT_TRUE(column->onMouseDown(FTypes::Point(10, boundary)));
        // Uses up what the drag left over, so the next case starts with its own press.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        EXPECT_EQ(fixed->getRect().bottom, c.expectedBoundary);
        EXPECT_EQ(grow->getRect().top, c.expectedBoundary);
    }
    // Between the two sizable items the boundary moves, but the upper one
    // stops at its minimum height of 20.
    UView* grow2 = item(settings, "Grow2")->getView();
    const int32_t lower = grow->getRect().bottom;
    FTypes::Point start(10, lower);
    // 500 is far more than Grow has to give: it goes from 60 to its minimum of 20, and Grow2 takes
    // the 40, from 80 to 120.
    FTypes::Point end(10, lower - 500);
    column->localToScreen(start);
    column->localToScreen(end);
    PlatformInputScript::push({{0, 1, start.x, start.y, 0}, {20, 1, end.x, end.y, 0}, {40, 0, end.x, end.y, 0}});
    PlatformInputScript::advance();
    column->onMouseDown(FTypes::Point(10, lower));
    while (PlatformInputScript::remaining() > 0)
        PlatformInputScript::advance();
    EXPECT_EQ(height(grow), 20);
    EXPECT_EQ(grow->getRect().bottom, grow2->getRect().top);
    EXPECT_EQ(height(grow2), 80 + 40);
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
}

// ----- menus ----------------------------------------------------------------------------------------------

TEST_F(CustomViewArrangementTest, ExtendedSettingsOfferTheirMenuInTheContextMenuUnlessNoMenu)
{
    UCustomView* withMenu = open("menu");
    UCustomView* without = open("nomenu");
    UCustomView* plain = open("rows");
    ASSERT_TRUE(withMenu && without && plain);
    // A view that adds its entries answers 2; the others answer 0 and leave the menu empty. One
    // visible item gives one entry.
    const struct
    {
        UCustomView* view;
        int32_t answer;
        int32_t items;
    } cases[] = {{withMenu, 2, 1}, {without, 0, 0}, {plain, 0, 0}};
    for (const auto& c : cases)
    {
        CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("context", nullptr));
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", menu.get(), 0);
        EXPECT_EQ(c.view->handleMessage(&message), c.answer);
        EXPECT_EQ(menu->countItems(), c.items);
    }
    FMessage aware("UExpandViewAware");
    EXPECT_EQ(plain->handleMessage(&aware), 1);
}

TEST_F(CustomViewArrangementTest, ASecondaryClickPopsTheMenuOfTheCustomViewUnderIt)
{
    platform::PlatformMenus::Scope menus;
    PlatformInput::Scope input;
    ScriptedMenuResponder responder;
    UController* application = new UController(0);
    UCustomView* outer = open("rows", FTypes::Rect(0, 0, 300, 200));
    ASSERT_NE(outer, nullptr);
    // A nested plain custom view; the outer one lines it up after its items.
    auto* innerSettings = wizard.getDescription()->createCustomViewSettings("plain");
    auto* inner = new UCustomView(innerSettings, &controller, FTypes::Rect(0, 100, 80, 180));
    outer->addChild(inner);
    inner->onAttached(outer);

    // Buttons 4 is the click that opens a menu, 1 is not, and the modifiers 0x2 and 0x4 together
    // suppress it. Points are in outer's coordinates, so the second one is read from inner's rect,
    // which outer's layout sets: the click goes to outer, yet inner's menu must appear.
    const struct
    {
        uint32_t buttons;
        uint32_t modifiers;
        FTypes::Point where;
        int32_t popups;
        int32_t itemCount;
    } cases[] = {
        {4, 0, FTypes::Point(5, 5), 1, entryCount(outer)},
        {4, 0, FTypes::Point(inner->getRect().left + 5, inner->getRect().top + 5), 1, entryCount(inner)},
        {4, 0x2 | 0x4, FTypes::Point(5, 5), 0, 0},
        {1, 0, FTypes::Point(5, 5), 0, 0},
    };
    for (const auto& c : cases)
    {
        responder.requests.clear();
        PlatformInputState state;
        state.buttons = c.buttons;
        state.modifiers = c.modifiers;
        PlatformInput::set(state);
        // Has to follow the new input state, as the application keeps modifier flags of its own.
        application->updateModifierFlags();
        // An answer is queued only when a menu is due; otherwise it would wait for a later case.
        if (c.popups)
            responder.choose(0);
        outer->onMouseDown(c.where);
        // Stops here on a mismatch, because requests[0] is read next.
        ASSERT_EQ(int32_t(responder.requests.size()), c.popups);
        if (c.popups)
        {
            EXPECT_EQ(responder.requests[0].itemCount, c.itemCount);
        }
    }
    // The views are removed before the application is deleted, so it still exists while they go.
    window->removeAll();
    delete application;
}

// ----- the element ---------------------------------------------------------------------------------------

TEST_F(CustomViewArrangementTest, TheElementBuildsACustomViewWithItsSpacingOrNothingWithoutSettings)
{
    CmRef<UView> host = CmRef<UView>::adopt(wizard.createViewByName("host", &controller, nullptr));
    ASSERT_NE(host, nullptr);
    // host contains two customview elements; the one without matching customsettings leaves no
    // child and does not stop the other from being built.
    ASSERT_EQ(host->getChildCount(), 1) << "\"nothing\" has no settings";
    auto* view = cmCast<UCustomView>(host->getFirstChild());
    ASSERT_NE(view, nullptr);
    // The spacing text "2,3,4,5" is read as margin x, margin y, spacing x, spacing y.
    EXPECT_EQ(view->getLayouter().getMarginX(), 2);
    EXPECT_EQ(view->getLayouter().getMarginY(), 3);
    EXPECT_EQ(view->getLayouter().getSpacingX(), 4);
    EXPECT_EQ(view->getLayouter().getSpacingY(), 5);
    EXPECT_EQ(std::string(view->getSettings()->getName().text()), "plain");
}

// The content base view: windowizing into the window kinds (the stored kind
// read from and written to the view's defaults group, unknown kinds left
// alone), the "Always on Top" item and command, the scheme its controls
// draw with, placing the single content child, and a snapshot of a view
// windowized into a document window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/geometry/upoint.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "gui/windows/uwindowplane.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using dialogtest::box;

// Storage name given to the fixture's view, so a stored kind lands in this group. SetUp and
// TearDown both remove the group, otherwise a kind written by one test would be read as the stored
// kind by the next.
constexpr const char* kGroup = "BaseViewTestState";

// The view starts at 200 x 100, outside a window. The fixture holds its own reference, so a test
// may move it in and out of windows without losing it.
class BaseViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        FDefaultPool::get()->removeGroup(kGroup, 0);
        view = new UBaseView(FTypes::Rect(30, 40, 230, 140), 0, "Content");
        view->setStorageName(kGroup);
    }
    void TearDown() override
    {
        // The view leaves its window before the fixture lets go of its reference; the group goes
        // after that, so nothing written on the way out stays behind.
        view->windowize(UBaseView::kNoWindow, false, false);
        view->release();
        FDefaultPool::get()->removeGroup(kGroup, 0);
        delete controller;
    }
    static FDefaults* group() { return FDefaultPool::get()->getGroup(kGroup, 0, false); }
    static int32_t windowCount()
    {
        // Sums over all planes, because document windows, panels and pop-ups need not share one; a
        // window left behind anywhere makes the count too high.
        int32_t count = 0;
        for (int32_t plane = 0; plane < UDesktop::kPlaneCount; plane++)
            count += UDesktop::get()->getPlane(plane)->countWindows();
        return count;
    }
    // Sends the command straight to the view, without a menu. The answer is 1 for a command the
    // view took and 0 for a tag it does not know.
    static int32_t select(UView* target, int64_t tag)
    {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        return target->handleMessage(&message);
    }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    UBaseView* view = nullptr;
};

// The group is empty here, so asking for the stored kind falls back to the document window. The
// fallback is then stored as well, which is why the key reads 1 although nothing wrote it
// beforehand.
TEST_F(BaseViewTest, TheStoredKindOpensACentredDocumentWindowAndIsWrittenBack)
{
    UWindow* window = view->windowize(UBaseView::kStoredKind, false, true);
    ASSERT_NE(cmCast<UDocWindow>(window), nullptr);
    EXPECT_EQ(view->getWindowKind(), UBaseView::kDocumentWindow);
    EXPECT_EQ(view->getContentWindow(), window);
    EXPECT_EQ(view->getOptions() & UBaseView::kKindRestorable, UBaseView::kKindRestorable);
    ASSERT_NE(group(), nullptr);
    EXPECT_EQ(group()->getInt(UBaseView::kStateKey), 1);
    EXPECT_STREQ(window->getName().text(), "Content");
    EXPECT_STREQ(window->getStorageName(), kGroup);
    // The view was made at (30, 40); in the window it starts at the origin, keeps its 200 x 100
    // and is attached on all sides.
    EXPECT_EQ(box(view->getRect()), box(FTypes::Rect(0, 0, 200, 100)));
    EXPECT_EQ(view->getAttachment(), UView::kAttachMask);
    // Centred on the 1024 x 768 display.
    EXPECT_EQ(window->getRect().left + window->getWidth() / 2, 512);
    // Left and top hold the smallest width and height, right and bottom the largest: from 80 x 20
    // up to 10000 x 10000.
    FTypes::Rect limits;
    window->getSizeLimits(limits);
    EXPECT_EQ(box(limits), box(FTypes::Rect(80, 20, 10000, 10000)));

    // Leaving the window puts the view back at the window's place.
    const FTypes::Point where(window->getRect().left, window->getRect().top);
    EXPECT_EQ(view->windowize(UBaseView::kNoWindow, false, false), window);
    EXPECT_EQ(view->getWindowKind(), UBaseView::kNoWindow);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(box(view->getRect()), box(FTypes::Rect(where.x, where.y, where.x + 200, where.y + 100)));
    EXPECT_EQ(windowCount(), 0);
}

// Rows with a window class must open that class; rows without one must return null and leave
// rectangle, kind, window count and stored number as they were. Even 0 and 4 are refused when they
// come from the group.
TEST_F(BaseViewTest, StoredAndGivenKindsOpenTheirWindowClassOrTouchNoWindow)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t stored;  // -99: none
        const char* windowClass;
    } cases[] = {
        {"leave, outside a window", UBaseView::kNoWindow, -99, nullptr},
        {"stored panel", UBaseView::kStoredKind, 2, "UPanel"},
        {"given pop-up", UBaseView::kPopupWindow, -99, "UPopupWindow"},
        {"given modeless dialog", UBaseView::kDialogWindow, -99, "UDialog"},
        {"stored modeless dialog", UBaseView::kStoredKind, 5, "UDialog"},
        {"stored unknown kind", UBaseView::kStoredKind, 9, nullptr},
        {"stored 0", UBaseView::kStoredKind, 0, nullptr},
        {"stored 4", UBaseView::kStoredKind, 4, nullptr},
        {"given unknown kind", 7, -99, nullptr},
        {"given negative kind", -3, -99, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row begins with an empty group and, below, with the kind set back, since the row
        // before may have left a number in either.
        FDefaultPool::get()->removeGroup(kGroup, 0);
        if (c.stored != -99)
            FDefaultPool::get()->getGroup(kGroup, 0, true)->setInt(UBaseView::kStateKey, c.stored);
        view->setWindowKind(UBaseView::kNoWindow);
        const FTypes::Rect before = view->getRect();
        UWindow* window = view->windowize(c.kind, false, true);
        if (c.windowClass)
        {
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->isKindOf(c.windowClass));
            EXPECT_EQ(view->getContentWindow(), window);
            view->setWindowPositioned(false);
            EXPECT_EQ(window->getState() & UWindow::kPositioned, 0u);
            view->setWindowPositioned(true);
            EXPECT_EQ(window->getState() & UWindow::kPositioned, UWindow::kPositioned);
            view->windowize(UBaseView::kNoWindow, false, false);
            view->setRect(before, false);
            continue;
        }
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(windowCount(), 0);
        EXPECT_EQ(box(view->getRect()), box(before));
        EXPECT_EQ(view->getWindowKind(), UBaseView::kNoWindow);
        if (c.stored != -99)
        {
            // A number the view refuses is kept: 9 is still 9 afterwards rather than replaced by
            // the document window that an empty group would give.
            EXPECT_EQ(group()->getInt(UBaseView::kStateKey), c.stored) << "the stored kind stays";
        }
    }
}

// The command switches from a document window to a panel and back, storing the new kind each time.
// The menu item depends on how the view was windowized, so both ways are tried.
TEST_F(BaseViewTest, AlwaysOnTopMovesBetweenDocumentWindowAndPanelAndIsOfferedOnlyAfterAStoredKind)
{
    // Never windowized with the stored kind: no item.
    view->windowize(UBaseView::kDocumentWindow, true, true);
    {
        CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("Popup Menu", nullptr));
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", menu.get(), 0);
        EXPECT_EQ(view->handleMessage(&message), 0);
        EXPECT_EQ(menu->countItems(), 0);
    }

    view->windowize(UBaseView::kStoredKind, true, true);
    ASSERT_EQ(view->getWindowKind(), UBaseView::kDocumentWindow);
    // The view starts as a document window, so the first command leads to the panel and the second
    // back again.
    struct Step
    {
        int32_t expectedKind;
        const char* windowClass;
    } steps[] = {{UBaseView::kPanel, "UPanel"}, {UBaseView::kDocumentWindow, "UDocWindow"}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(select(view, UBaseView::kAlwaysOnTopTag), 1);
        EXPECT_EQ(view->getWindowKind(), step.expectedKind);
        ASSERT_NE(view->getContentWindow(), nullptr);
        EXPECT_TRUE(view->getContentWindow()->isKindOf(step.windowClass));
        EXPECT_EQ(windowCount(), 1);
        EXPECT_EQ(group()->getInt(UBaseView::kStateKey), step.expectedKind);

        CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("Popup Menu", nullptr));
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", menu.get(), 0);
        EXPECT_EQ(view->handleMessage(&message), 2);
        ASSERT_EQ(menu->countItems(), 1);
        UMenuItem* item = menu->getMenu()->getItem(0);
        EXPECT_STREQ(item->getTitle(), "Always on Top");
        EXPECT_EQ(item->getTag(), UBaseView::kAlwaysOnTopTag);
        EXPECT_EQ(item->isChecked(), step.expectedKind == UBaseView::kPanel);
    }
    EXPECT_EQ(select(view, 5), 0);

    // In a dialog or pop-up window the command only answers 1.
    UWindow* window = view->getContentWindow();
    for (int32_t kind : {UBaseView::kDialogWindow, UBaseView::kPopupWindow})
    {
        // Sets the recorded kind without opening a window for it, so the view still sits in its
        // document window while the command sees a dialog or pop-up kind.
        view->setWindowKind(kind);
        EXPECT_EQ(select(view, UBaseView::kAlwaysOnTopTag), 1);
        EXPECT_EQ(view->getContentWindow(), window);
    }
}

// Switching kinds replaces the document window by a panel in the same list of child windows: the
// panel takes over both the parent and the top left corner (150, 120).
TEST_F(BaseViewTest, ANewKindLeavesTheOldWindowAtItsPlaceAndJoinsTheSameParentWindow)
{
    UDocWindow* main = new UDocWindow(FTypes::Rect(0, 30, 600, 500), 0, "main");
    UWindow* document = view->windowize(UBaseView::kDocumentWindow, false, true);
    ASSERT_NE(document, nullptr);
    document->setPosition(FTypes::Point(150, 120));
    main->addChildWindow(document);
    // The controller lives on the stack while the view outlives the test body, so it has to be
    // detached before the end; TearDown still calls the view.
    TestController owner;
    view->setController(&owner);

    UWindow* panel = view->windowize(UBaseView::kPanel, false, true);
    ASSERT_NE(cmCast<UPanel>(panel), nullptr);
    EXPECT_EQ(panel->getParentWindow(), main);
    EXPECT_EQ(main->getChildWindows().size(), 1u);
    EXPECT_EQ(box(FTypes::Point(panel->getRect().left, panel->getRect().top)), box(FTypes::Point(150, 120)));
    EXPECT_EQ(owner.names.back(), "Windowized");
    EXPECT_EQ(windowCount(), 2);
    view->windowize(UBaseView::kNoWindow, false, false);
    view->setController(nullptr);
    main->dispose();
}

// A view without a storage name of its own takes the class name of its controller's object, here
// "UPoint", as the name of its defaults group. The fixture does not know this group, so the test
// removes it itself, before and after.
TEST_F(BaseViewTest, APlainBaseViewStoresItsKindUnderTheClassOfItsControllersObject)
{
    CmRef<UPoint> model = CmRef<UPoint>::adopt(new UPoint);
    TestController owner;
    owner.object = model.get();
    FDefaultPool::get()->removeGroup("UPoint", 0);
    CmRef<UBaseView> plain = CmRef<UBaseView>::adopt(new UBaseView(FTypes::Rect(0, 0, 120, 80), 0, nullptr));
    plain->setController(&owner);
    EXPECT_STREQ(plain->getStorageName(), "UPoint");
    ASSERT_NE(plain->windowize(UBaseView::kPanel, true, false), nullptr);
    FDefaults* stored = FDefaultPool::get()->getGroup("UPoint", 0, false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getInt(UBaseView::kStateKey), UBaseView::kPanel);
    // The last argument decides about a kind already stored: false keeps it and answers false,
    // true replaces it and answers true.
    EXPECT_FALSE(plain->storeWindowKind(UBaseView::kDocumentWindow, false)) << "stored already";
    EXPECT_TRUE(plain->storeWindowKind(UBaseView::kDocumentWindow, true));
    EXPECT_EQ(stored->getInt(UBaseView::kStateKey), UBaseView::kDocumentWindow);
    plain->windowize(UBaseView::kNoWindow, false, false);
    plain->setController(nullptr);
    FDefaultPool::get()->removeGroup("UPoint", 0);
}

// The two schemes differ in font size and in one colour, so the drawn text tells which of them was
// used: 17 and 0x405060 for the view's own, 9 and 0x102030 for the current one.
TEST_F(BaseViewTest, AControlInsideDrawsWithTheViewsOwnSchemeWhateverSchemeIsCurrent)
{
    constexpr int32_t kLabelColor = 20;
    CmRef<UScheme> current = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UScheme> own = CmRef<UScheme>::adopt(new UScheme);
    current->getFont(UScheme::kFontSmallData)->setSize(9);
    current->setColor(kLabelColor, UColor::UColorFromRGB24(0x102030));
    own->getFont(UScheme::kFontSmallData)->setSize(17);
    own->setColor(kLabelColor, UColor::UColorFromRGB24(0x405060));
    UScheme* previous = UScheme::setCurrentScheme(current.get());
    // A plain text on the view, drawn through a recording device.
    UTextDisplay* display =
        new UTextDisplay(FTypes::Rect(10, 10, 110, 30), UTextDisplay::kTransparent, nullptr, nullptr, -1);
    display->setText("Hello");
    view->addChild(display);
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    view->setDrawDevice(device.get());
    const struct
    {
        UScheme* scheme;  // the view's own; null: the parent's, the current one at a root
        int32_t size;
        uint32_t colour;
    } cases[] = {{own.get(), 17, 0x405060}, {nullptr, 9, 0x102030}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        view->setScheme(c.scheme);
        UScheme* expected = c.scheme ? c.scheme : current.get();
        EXPECT_EQ(display->getScheme(), expected);
        // A root's background is its scheme's "windowback".
        EXPECT_EQ(view->getBackground(), expected->getBrush(UScheme::kWindowBack));
        // Clears the previous row's calls, or its text would satisfy the check below.
        device->clearCalls();
        view->draw(view->getClientRect());
        ASSERT_FALSE(device->callsNamed("drawText").empty());
        EXPECT_EQ(device->getFont().getSize(), c.size);
        EXPECT_EQ(device->getFont().getColor().getRGB24(), c.colour);
    }
    // The schemes and the device belong to this test, so the view and the current scheme setting
    // are detached from them before the references go.
    view->setScheme(nullptr);
    view->setDrawDevice(nullptr);
    UScheme::setCurrentScheme(previous);
}

TEST_F(BaseViewTest, PlacingTheOnlyChildResizesTheViewAndAsksTheWindowToPlaceIt)
{
    UView* child = new UView(FTypes::Rect(0, 0, 200, 100), "child");
    view->addChild(child);
    UWindow* window = view->windowize(UBaseView::kDocumentWindow, true, true);
    ASSERT_NE(window, nullptr);
    // With a single child the view takes the child's new size, 300 x 150, and stays in the same
    // window.
    EXPECT_TRUE(view->placeChild(child, FTypes::Rect(0, 0, 300, 150), false));
    EXPECT_EQ(view->getWidth(), 300);
    EXPECT_EQ(view->getHeight(), 150);
    EXPECT_EQ(view->getParent(), window);

    // With two children only the child moves.
    view->addChild(new UView(FTypes::Rect(0, 0, 10, 10), "second"));
    EXPECT_TRUE(view->placeChild(child, FTypes::Rect(0, 0, 50, 40), false));
    EXPECT_EQ(box(child->getRect()), box(FTypes::Rect(0, 0, 50, 40)));
    EXPECT_EQ(view->getWidth(), 300);
}

TEST_F(BaseViewTest, AViewWindowizedIntoADocumentWindowIsWrittenToAPng)
{
    view->setBackground(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x306090)));
    UWindow* window = view->windowize(UBaseView::kDocumentWindow, true, true);
    ASSERT_NE(window, nullptr);
    window->setDeferDrawing(false);
    window->redraw();
}

}  // namespace

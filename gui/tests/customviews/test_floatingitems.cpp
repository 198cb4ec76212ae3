// Floating items of extended custom view settings: each is shown in a
// window of its own, built for a floating item controller, and the window
// comes and goes with the item, the settings and their resets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomview.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/customviews/ufloatingitemcontroller.h"
#include "gui/customviews/ufloatingwindowcontroller.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// Each floating item covers a different source of window data. The template of tool has no title,
// so the item's title is used; named brings its own; sizer is sizable and placed away from the
// origin; missing has no template at all. Of the floating items tool alone is shown from the
// start. row does not float and sits in the group "col".
const char* const kSkin = "<skin><templates>"
                          "<template name=\"row\" size=\"0,0,80,20\"/>"
                          "<template name=\"tool\" size=\"0,0,160,70\">"
                          "<decor style=\"groupframe\" title=\"Tool\" size=\"0,0,160,70\" attach=\"all\"/></template>"
                          "<template name=\"sizer\" size=\"30,40,150,90\" style=\"sizable\"/>"
                          "<template name=\"named\" title=\"Own Title\" size=\"0,0,50,50\"/>"
                          "</templates><resources>"
                          "<customsettings name=\"float\" style=\"extended\">"
                          "<customitem name=\"row\" title=\"Row\" group=\"col\"/>"
                          "<customitem name=\"tool\" title=\"Tool\" style=\"floating\"/>"
                          "<customitem name=\"sizer\" title=\"Sizer\" style=\"floating|hidden\"/>"
                          "<customitem name=\"named\" title=\"Named\" style=\"floating|hidden\"/>"
                          "<customitem name=\"missing\" title=\"Missing\" style=\"floating|hidden\"/>"
                          "<customgroup name=\"col\" style=\"vertical\"/>"
                          "</customsettings>"
                          "</resources></skin>";

// Hosts a custom view in a real window, so that floating items open their own windows beside it.
// The view holds the settings; the raw pointers here follow that ownership, and once the view is
// released the settings pointer is dead too.
class FloatingItemsTest : public DialogFixture
{
protected:
    // The skin has to be loaded and its wizard current before the settings and the view are made
    // from it. Once the view is attached, the window of tool is already up, and several cases
    // start from that.
    void SetUp() override
    {
        DialogFixture::SetUp();
        savedHooks = getCustomViewHooks();
        previousWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = &wizard;
        wizard.loadDescriptionText(kSkin);
        host = new UDocWindow(FTypes::Rect(40, 60, 340, 260), 0, "host");
        host->show();
        // Kept as a bare pointer because the view made next takes charge of the settings;
        // releasing them here as well would free them twice.
        settings = cmCast<UExtCustomViewSettings>(wizard.getDescription()->createCustomViewSettings("float"));
        ASSERT_NE(settings, nullptr);
        view = new UCustomView(settings, &nothing, FTypes::Rect(0, 0, 100, 100));
        host->addChild(view);
        view->onAttached(host);
    }
    // The view goes first and takes the settings with it, which leaves any open floating window
    // with a posted close. Dispatching the posted messages runs those closes while the test wizard
    // is still current; the wizard and the hooks are restored afterwards.
    void TearDown() override
    {
        closeView();
        if (host)
            host->dispose();
        FMessenger::getGlobal()->dispatchPosted();
        UIWizard::currentWizard = previousWizard;
        setCustomViewHooks(savedHooks);
        DialogFixture::TearDown();
    }
    // Takes the custom view out of its window and lets it go, and with it
    // the settings.
    void closeView()
    {
        // One case closes the view itself, so TearDown may come here a second time.
        if (!view)
            return;
        host->removeChild(view);
        view->release();
        view = nullptr;
        settings = nullptr;
    }
    UExtCustomSettingsItem* item(const char* name) const
    {
        return cmCast<UExtCustomSettingsItem>(settings->findItem(name));
    }
    // Goes from the item to its view and on to the window holding that view. A floating item has
    // no view while it is closed, so null here means that no window is open.
    UWindow* windowOf(const char* name) const
    {
        UExtCustomSettingsItem* floating = item(name);
        return floating && floating->getView() ? cmCast<UWindow>(floating->getView()->getWindow()) : nullptr;
    }
    static UDesktop* desktop() { return UDesktop::get(); }

    customviewtest::ScopedDefaults defaults;
    CustomViewHooks savedHooks;
    UIWizard wizard;
    UIWizard* previousWizard = nullptr;
    customviewtest::NullController nothing;
    UDocWindow* host = nullptr;
    UCustomView* view = nullptr;
    UExtCustomViewSettings* settings = nullptr;
};

// Each row is one item with what its window must show. The stored name joins the settings' name,
// the item's name and "Floating" with backslashes. The title is the template's if it has one, else
// the item's.
TEST_F(FloatingItemsTest, AFloatingItemOpensInAWindowNamedStyledAndPlacedByItsTemplate)
{
    struct Case
    {
        const char* item;
        bool shownByArrangement;
        const char* stateName;
        uint32_t style;
        const char* title;
        // False for sizer, whose template starts at 30,40: its window must open at x 30. Where
        // this is true the position is not compared.
        bool centred;
    };
    const Case cases[] = {
        {"tool", true, "float\\tool\\Floating", 0xD2 | 0x2000, "Tool", true},
        {"sizer", false, "float\\sizer\\Floating", 0x1 | 0x1000 | 0x2000, "Sizer", false},
        {"named", false, "float\\named\\Floating", 0xD2 | 0x2000, "Own Title", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        UExtCustomSettingsItem* floating = item(c.item);
        ASSERT_NE(floating, nullptr);
        EXPECT_EQ(windowOf(c.item) != nullptr, c.shownByArrangement);
        // tool is already open here, so for that row the call must leave the item shown and its
        // window in place.
        settings->setItemVisible(floating, true);
        UWindow* window = windowOf(c.item);
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->getStorageName(), c.stateName);
        // The window may add bits of its own (a size grip).
        EXPECT_EQ(cmCast<UBaseView>(floating->getView())->getWindowStyle(), c.style);
        EXPECT_EQ(window->getStyle() & c.style, c.style);
        EXPECT_STREQ(window->getName().text(), c.title);
        EXPECT_FALSE(floating->isHidden());
        // The visible value follows the item's state, so whatever is bound to it sees 1 while the
        // window is open.
        EXPECT_EQ(floating->getVisibleValue()->getValue(), 1);
        // The window is no child of the host: the item's view is its content.
        EXPECT_NE(window, host);
        FTypes::Point where;
        window->getPosition(where);
        if (!c.centred)
        {
            EXPECT_EQ(where.x, 30);
        }
    }
    // The panel with its content, for people.
    UWindow* tool = windowOf("tool");
    tool->setDeferDrawing(false);
    tool->invalidate();
    tool->redraw();

    // A template that builds nothing leaves its item hidden and opens nothing.
    settings->setItemVisible(item("missing"), true);
    // The request to show it does not stick: with no view to put into a window, the item goes back
    // to hidden.
    EXPECT_TRUE(item("missing")->isHidden());
    EXPECT_EQ(item("missing")->getView(), nullptr);
}

// The window's controller answers "isFloatingItem" itself. Item names as conditions and
// "customview.visible." values go on to the settings, and the window's own values sit behind the
// sub-controller "floating".
TEST_F(FloatingItemsTest, TheFloatingControllerAnswersItsOwnQuestionsAndForwardsTheRest)
{
    UWindow* window = windowOf("tool");
    ASSERT_NE(window, nullptr);
    IController* controller = window->getController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->checkCondition("isFloatingItem"));
    // Item conditions are the settings' answers.
    EXPECT_TRUE(controller->checkCondition("row"));
    // row is shown and answers true; sizer is still hidden at this point and answers false.
    EXPECT_FALSE(controller->checkCondition("sizer"));
    // The same object, not a copy, so a change made through the window reaches the item.
    EXPECT_EQ(controller->getValue("customview.visible.tool"), item("tool")->getVisibleValue());
    IController* floating = controller->getSubController("floating");
    ASSERT_NE(floating, nullptr);
    EXPECT_NE(floating->getValue("window.close"), nullptr);
    EXPECT_NE(floating->getValue("window.title"), nullptr);
    auto* windowController = cmCast<UFloatingWindowController>(floating->getObject());
    ASSERT_NE(windowController, nullptr);
    EXPECT_EQ(windowController->getWindow(), window);

    // The context menu gets the "Customize View" menu of the settings.
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
    // The menu travels inside the message, and the controller adds its entries to it. It starts
    // empty, so the single item counted afterwards is the one added here.
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", menu.get(), 0);
    controller->handleMessage(&message);
    ASSERT_EQ(menu->countItems(), 1);
    EXPECT_STREQ(menu->getMenu()->getItem(0)->getTitle(), "Customize View");
}

// The three ways of closing must end in the same state: item hidden, no view, visible value 0 and
// the window gone from the desktop.
TEST_F(FloatingItemsTest, ClosingTheWindowHidesTheItemAndClearsItsVisibleValue)
{
    enum Way
    {
        kCloseBox,
        kWindowCloseValue,
        kItemHidden,
    };
    for (Way way : {kCloseBox, kWindowCloseValue, kItemHidden})
    {
        SCOPED_TRACE(way);
        UExtCustomSettingsItem* tool = item("tool");
        // The first pass uses the window opened in SetUp; later passes open it again, as the pass
        // before closed it.
        if (!windowOf("tool"))
            settings->setItemVisible(tool, true);
        UWindow* window = windowOf("tool");
        ASSERT_NE(window, nullptr);
        if (way == kCloseBox)
            EXPECT_TRUE(window->close());
        else if (way == kWindowCloseValue)
        {
            UValue* close = window->getController()->getSubController("floating")->getValue("window.close");
            // A push button's press and release; the window controller
            // hears them late and closes through a posted close.
            for (int32_t state : {1, 0})
            {
                close->setValue(state);
                // The order matters: the deferred change has to reach the window controller first,
                // since that is what posts the close, and the dispatch then carries it out.
                valuetest::deliverDeferred();
                FMessenger::getGlobal()->dispatchPosted();
            }
        }
        else
            settings->setItemVisible(tool, false);
        EXPECT_TRUE(tool->isHidden());
        EXPECT_EQ(tool->getView(), nullptr);
        EXPECT_EQ(tool->getVisibleValue()->getValue(), 0);
        EXPECT_EQ(desktop()->findWindowByName("Tool"), nullptr);
    }
}

// One window was opened by the arrangement and one by hand, and a rebuild closes both without
// opening them again. Items inside groups are built anew, so row has a view afterwards.
TEST_F(FloatingItemsTest, ARebuildClosesTheFloatingWindowsFirstAndLeavesThoseItemsHidden)
{
    ASSERT_NE(windowOf("tool"), nullptr);
    settings->setItemVisible(item("sizer"), true);
    ASSERT_NE(windowOf("sizer"), nullptr);
    settings->rebuild();
    for (const char* name : {"tool", "sizer"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(item(name)->isHidden());
        EXPECT_EQ(item(name)->getView(), nullptr);
    }
    EXPECT_EQ(desktop()->findWindowByName("Tool"), nullptr);
    EXPECT_EQ(desktop()->findWindowByName("Sizer"), nullptr);
    // The grouped item is back in its group.
    EXPECT_NE(item("row")->getView(), nullptr);
}

// The close is posted rather than done at once, so the window outlives its settings for a while.
// During that time its controller must still answer without reaching for them.
TEST_F(FloatingItemsTest, DestroyingTheSettingsClosesTheOpenWindowOnTheNextIdlePass)
{
    UWindow* window = windowOf("tool");
    ASSERT_NE(window, nullptr);
    // An extra reference keeps the window object valid, so that its address can still be compared
    // after the settings are gone.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    IController* controller = window->getController();
    closeView();
    // The controller has let go of the settings but the window is still up.
    EXPECT_EQ(desktop()->findWindowByName("Tool"), window);
    // row answered true while the settings existed; with them gone, the forwarded question gets
    // false, while the controller's own answer stays true.
    EXPECT_FALSE(controller->checkCondition("row"));
    EXPECT_TRUE(controller->checkCondition("isFloatingItem"));
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(desktop()->findWindowByName("Tool"), nullptr);
}

}  // namespace

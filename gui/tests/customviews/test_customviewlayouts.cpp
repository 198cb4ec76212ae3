// Custom view layouts: the "customsettings" elements of one name prefix
// offered as layouts of one extended custom view, the remembered choice,
// the "Layout" menu, switching, and the visible-value proxies that follow
// the current layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomviewlayouts.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomview.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/customviews/ufloatingitemcontroller.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/settings/ucustomlayoutitem.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// Three of the four elements share the "lay." prefix, and "other" sits between them to show that
// the prefix filters. The order here is small, large, plain, which differs from the order by name.
// Large alone carries the default style and has two items while the others have one, so a child
// count tells it apart. Plain is the only one without the extended style.
const char* const kSkin = "<skin><templates>"
                          "<template name=\"t20\" size=\"0,0,50,20\"/>"
                          "<template name=\"t30\" size=\"0,0,60,30\"/>"
                          "<template name=\"t40\" size=\"0,0,70,40\"/>"
                          "</templates><resources>"
                          "<customsettings name=\"lay.small\" title=\"Small\" style=\"extended\">"
                          "<customitem name=\"t20\" title=\"Twenty\"/>"
                          "</customsettings>"
                          "<customsettings name=\"other\" title=\"Other\" style=\"extended\"><customitem name=\"t30\"/>"
                          "</customsettings>"
                          "<customsettings name=\"lay.large\" title=\"Large\" style=\"extended|default\">"
                          "<customitem name=\"t20\" title=\"Twenty\"/><customitem name=\"t40\" title=\"Forty\"/>"
                          "</customsettings>"
                          "<customsettings name=\"lay.plain\" title=\"Plain\">"
                          "<customitem name=\"t30\" title=\"Thirty\"/>"
                          "</customsettings>"
                          "</resources></skin>";

class TestWindow : public UWindow
{
public:
    TestWindow() : UWindow(FTypes::Rect(100, 100, 500, 400), kSizable, "layouts") {}
    CmObject* clone() const override { return nullptr; }
    void setSize(const FTypes::Point&) override {}
    // Stands for a window on the screen: a layout switch builds at once.
    bool isAttached() override { return true; }
};

class CustomViewLayoutsTest : public ::testing::Test
{
protected:
    // Hooks and current wizard are process-wide state, so both are saved before the fixture puts
    // its own wizard in place; TearDown puts them back.
    void SetUp() override
    {
        savedHooks = getCustomViewHooks();
        previousWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = &wizard;
        wizard.loadDescriptionText(kSkin);
        window = CmRef<UWindow>::adopt(new TestWindow);
    }
    // The view goes first, while its window and the fixture's wizard still exist. The globals are
    // restored last, so everything is taken down under the same wizard it was built with.
    void TearDown() override
    {
        closeView();
        window->removeAll();
        window = nullptr;
        UIWizard::currentWizard = previousWizard;
        setCustomViewHooks(savedHooks);
    }
    // A new view on new layouts of the "lay." prefix, attached.
    UExtCustomView* openView()
    {
        // The layouts come with a reference that is not released here: it passes to the view. Each
        // call asks the description again, so the stored choice can reach a new view only through
        // the default pool.
        UCustomViewLayouts* layouts = wizard.getDescription()->getCustomViewLayouts("lay.");
        // The controller is passed by address; it is a fixture member and outlives the view, which
        // TearDown closes. An earlier view must be closed before this assignment, or its pointer
        // and reference are lost.
        view = new UExtCustomView(layouts, &nothing, FTypes::Rect(0, 0, 10, 10));
        window->addChild(view);
        view->onAttached(window.get());
        return view;
    }
    void closeView()
    {
        // Lets TearDown run after tests that never opened a view or have already closed it.
        if (!view)
            return;
        // Removing the view from the window leaves the fixture's own reference, which the release
        // then gives up. Clearing the pointer makes a second call harmless.
        window->removeChild(view);
        view->release();
        view = nullptr;
    }
    // A missing view or missing settings gives a readable "(none)" in the failed comparison
    // instead of a null access.
    std::string current() const
    {
        UCustomViewSettings* settings = view ? view->getSettings() : nullptr;
        return settings ? settings->getName().text() : "(none)";
    }
    // Counts direct children only; with a layout in place that is one child per custom item.
    static int32_t childCount(UView* parent)
    {
        int32_t count = 0;
        for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child))
            ++count;
        return count;
    }
    // Chooses the entry of that title from the layouts' "Layout" menu.
    void choose(const char* title)
    {
        // A new menu is made for every choice, so its entries and check marks reflect the layout
        // that is current at that moment.
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(view->getLayouts()->createMenu());
        for (int32_t i = 0; i < menu->countItems(); ++i)
            if (auto* entry = cmCast<UCommandMenuItem>(menu->getItem(i)); std::string(entry->getTitle()) == title)
            {
                entry->select();
                return;
            }
        // Records a failure but does not stop the test, so the expectations after a mistyped title
        // still run and may fail as well.
        ADD_FAILURE() << "no menu entry " << title;
    }

    // Declared first, so it is constructed before the wizard and window reference and destroyed
    // after them.
    customviewtest::ScopedDefaults defaults;
    CustomViewHooks savedHooks;
    UIWizard wizard;
    UIWizard* previousWizard = nullptr;
    customviewtest::NullController nothing;
    CmRef<UWindow> window;
    UExtCustomView* view = nullptr;
};

TEST_F(CustomViewLayoutsTest, TheDescriptionCollectsTheLayoutsOfAPrefixInOrder)
{
    CmRef<UCustomViewLayouts> layouts =
        CmRef<UCustomViewLayouts>::adopt(wizard.getDescription()->getCustomViewLayouts("lay."));
    ASSERT_NE(layouts, nullptr);
    EXPECT_STREQ(layouts->getName().text(), "lay.");
    std::vector<std::string> entries;
    for (const CmLinkedListNode* node = layouts->getLayouts().getHead(); node; node = node->next)
    {
        auto* entry = cmCast<UCustomLayoutItem>(node->element);
        // Each entry becomes name/title/flags. The default style shows as 2, while the extended
        // style leaves no trace: lay.small is extended and still has 0.
        entries.push_back(std::string(entry->getNameText()) + "/" + entry->getTitle() + "/" +
                          std::to_string(entry->getFlags()));
    }
    // The skin keeps its resources ordered by name.
    EXPECT_EQ(entries, (std::vector<std::string>{"lay.large/Large/2", "lay.plain/Plain/0", "lay.small/Small/0"}));
    // A prefix without any match gives null, not an empty collection, so callers have to check.
    EXPECT_EQ(wizard.getDescription()->getCustomViewLayouts("nothing."), nullptr);
}

TEST_F(CustomViewLayoutsTest, TheViewStartsWithTheStoredChoiceElseTheDefaultLayout)
{
    // A null entry means that no key is stored at all. "lay.gone" is a stored name that matches no
    // element, and the view then starts with the default layout, lay.large.
    const struct
    {
        const char* stored;
        const char* starts;
    } cases[] = {
        {nullptr, "lay.large"},
        {"lay.small", "lay.small"},
        {"lay.gone", "lay.large"},
        {"", "lay.large"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
        // Clears what the previous round stored, so each case sees only its own value. The group
        // is named after the layouts' prefix.
        FDefaultPool::get()->removeGroup("lay.", 0);
        if (c.stored)
            FDefaultPool::get()->setString("lay.", UCustomViewLayouts::kLayoutKey, c.stored);
        openView();
        EXPECT_EQ(current(), c.starts);
        // The settings must point back to the very layouts object the view holds, not to an equal
        // one.
        EXPECT_EQ(view->getSettings()->getLayouts(), view->getLayouts());
        closeView();
    }
}

TEST_F(CustomViewLayoutsTest, ChoosingALayoutIsRememberedForTheNextView)
{
    openView();
    ASSERT_EQ(current(), "lay.large");
    EXPECT_EQ(childCount(view), 2);
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(view->getLayouts()->createMenu());
        ASSERT_EQ(menu->countItems(), 3);
        // The qualified call reads the title the menu has as a menu item, which is the text shown
        // when it hangs in another menu.
        EXPECT_STREQ(menu->UMenuItem::getTitle(), "Layout");
        std::vector<std::string> checked;
        for (int32_t i = 0; i < menu->countItems(); ++i)
            checked.push_back(std::string(menu->getItem(i)->getTitle()) + (menu->getItem(i)->isChecked() ? "*" : ""));
        EXPECT_EQ(checked, (std::vector<std::string>{"Large*", "Plain", "Small"}));
    }
    choose("Small");
    EXPECT_EQ(current(), "lay.small");
    EXPECT_EQ(childCount(view), 1);
    // The plain layout arranges its items as well.
    choose("Plain");
    EXPECT_EQ(current(), "lay.plain");
    EXPECT_EQ(childCount(view), 1);
    // Plain settings make the view take secondary clicks. Returning to the extended Small below
    // must clear the flag again, so a switch has to undo what the previous layout set.
    EXPECT_EQ(view->getFlags() & UView::kTakesSecondaryClick, UView::kTakesSecondaryClick);
    choose("Small");
    EXPECT_EQ(view->getFlags() & UView::kTakesSecondaryClick, 0u);
    closeView();
    // The key is spelled out instead of using kLayoutKey, so a change of the constant, which would
    // orphan stored choices, fails here. After Small, Plain, Small the last choice is the one
    // kept.
    EXPECT_STREQ(FDefaultPool::get()->getString("lay.", "Layout"), "lay.small");
    openView();
    EXPECT_EQ(current(), "lay.small");
}

TEST_F(CustomViewLayoutsTest, TheCurrentLayoutStaysWhenTheChoiceChangesNothingOrBuildsNothing)
{
    openView();
    UCustomViewLayouts* layouts = view->getLayouts();
    // Goes to the end of the list, after the three layouts at 0 to 2, and so gets index 3. No
    // customsettings element has its name, so there is nothing to build from.
    layouts->addLayout(new UCustomLayoutItem("lay.missing", "Missing", 0));
    // Remembered as pointers: identical settings and first child afterwards show that the view was
    // not rebuilt, which equal names alone would not.
    UCustomViewSettings* before = view->getSettings();
    UView* firstChild = view->getFirstChild();
    // 0 is the current layout, 3 the one without an element.
    for (int64_t index : {0, 3, 7, -1})
    {
        SCOPED_TRACE(index);
        // The message is made by hand because no menu entry could send 7 or -1, which lie outside
        // the four entries.
        FMessage choice("MenuSelect");
        choice.setInt("Tag", index);
        // The message counts as handled even when the choice has no effect.
        EXPECT_EQ(layouts->handleMessage(&choice), 1);
        EXPECT_EQ(view->getSettings(), before);
        EXPECT_EQ(view->getFirstChild(), firstChild);
        EXPECT_EQ(childCount(view), 2);
    }
}

TEST_F(CustomViewLayoutsTest, VisibleProxiesFollowTheItemOfTheCurrentLayout)
{
    openView();
    IController* controller = view->getLayouts()->asController();
    // In turn: an item no layout has, the prefix without an item name, an item without the full
    // prefix, and another unknown item. None of them may create a proxy.
    for (const char* name : {"customview.visible.t30x", "customview.visible.", "visible.t20", "customview.visible.t50"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(controller->getValue(name), nullptr);
    }
    auto* forty = cmCast<UValueProxy>(controller->getValue("customview.visible.t40"));
    ASSERT_NE(forty, nullptr);
    // Asking twice returns the same proxy, so whoever holds it keeps following the layout.
    EXPECT_EQ(controller->getValue("customview.visible.t40"), forty);
    // Only the plain layout has t30: the proxy is made but has no target.
    auto* thirty = cmCast<UValueProxy>(controller->getValue("customview.visible.t30"));
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(thirty->getTarget(), nullptr);

    // Fetches the settings on every call because a switch replaces them. Call it only while an
    // extended layout is current, since the cast fails for plain settings.
    auto visibleValueOf = [&](const char* item)
    { return cmCast<UExtCustomViewSettings>(view->getSettings())->getVisibleValue(item); };
    EXPECT_EQ(forty->getTarget(), visibleValueOf("t40"));
    EXPECT_EQ(forty->getValue(), 1);
    choose("Small");
    // Small has only t20, so the proxy for t40 loses its target but stays alive. Choosing Large
    // later gives the same proxy a target again.
    EXPECT_EQ(forty->getTarget(), nullptr);
    choose("Plain");
    EXPECT_EQ(thirty->getTarget(), nullptr);  // plain settings have no visible values
    choose("Large");
    EXPECT_EQ(forty->getTarget(), visibleValueOf("t40"));
    EXPECT_EQ(forty->getValue(), 1);
}

TEST_F(CustomViewLayoutsTest, TheLayoutMenuComesFirstInTheContextMenus)
{
    openView();
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", menu.get(), 0);
    // The view answers 2 here, while the view without layouts below answers 0 and so leaves the
    // message unhandled.
    EXPECT_EQ(view->handleMessage(&message), 2);
    ASSERT_EQ(menu->countItems(), 2);
    EXPECT_STREQ(menu->getMenu()->getItem(0)->getTitle(), "Layout");
    EXPECT_STREQ(menu->getMenu()->getItem(1)->getTitle(), "Customize View");

    // The controller of a floating window offers both as well.
    auto* settings = cmCast<UExtCustomViewSettings>(view->getSettings());
    // The controller is given nothing but the settings, so it has to reach the layouts through
    // them.
    CmRef<UFloatingItemController> floating =
        CmRef<UFloatingItemController>::adopt(new UFloatingItemController(settings));
    CmRef<UContextMenu> floatingMenu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
    // The same message is reused; setting the object under the same key swaps in the next menu,
    // and the first one keeps its two entries.
    message.setObject("ContextMenu", floatingMenu.get(), 0);
    floating->asController()->handleMessage(&message);
    ASSERT_EQ(floatingMenu->countItems(), 2);
    EXPECT_STREQ(floatingMenu->getMenu()->getItem(0)->getTitle(), "Layout");

    // Without layouts the view is an ordinary custom view without settings.
    auto* bare = new UExtCustomView(nullptr, &nothing, FTypes::Rect(0, 0, 10, 10));
    CmRef<UContextMenu> bareMenu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
    message.setObject("ContextMenu", bareMenu.get(), 0);
    EXPECT_EQ(bare->handleMessage(&message), 0);
    EXPECT_EQ(bare->getSettings(), nullptr);
    // This view was never added to the window or stored in the fixture, so the test gives up its
    // reference itself.
    bare->release();
}

}  // namespace

// The context menu: items collected from a view and its ancestors with one
// separator between contributions, the stop and veto answers, action items
// handed back to the target as "Interpret", and the double-byte flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/views/uview.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"

namespace
{

// Adds its items to the "ContextMenu" and gives its answer.
class ContributingView : public UView
{
public:
    explicit ContributingView(const char* name) : UView(FTypes::Rect(10, 10, 100, 100), name) {}
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("ContextMenu"))
            return 0;
        // Set before any item is added, so the test can tell a view that was reached and added
        // nothing from one the walk never came to.
        asked = true;
        menuSeen = message->getObject("ContextMenu");
        // A message that carries no context menu adds nothing, yet the view still gives its
        // answer.
        if (UContextMenu* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
            for (const std::string& title : items)
                menu->addCommandItem(title.c_str(), 1, nullptr);
        // The cases below use three answers: 0 lets the walk go on to the parent, 1 ends it and
        // keeps what was added so far, -1 calls the whole pop-up off.
        return answer;
    }
    std::vector<std::string> items;
    int32_t answer = 0;
    bool asked = false;
    CmObject* menuSeen = nullptr;
};

// Logs the actions of the "Interpret" messages it gets.
class InterpretTarget : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Interpret"))
            return 0;
        // Stored without a reference, so the pointers are good for identity checks as long as the
        // test holds the action objects.
        actions.push_back(message->getObject("Action"));
        return 1;
    }
    std::vector<CmObject*> actions;
};

class ContextMenuTest : public MenuTest
{
protected:
    void SetUp() override { controller = new UController(0); }
    void TearDown() override { delete controller; }
    // Hidden items are left out, so the expected lists name what a user would see and not what the
    // menu holds.
    static std::vector<std::string> visibleTitles(UMenu* menu)
    {
        std::vector<std::string> titles;
        for (int32_t i = 0; i < menu->countItems(); i++)
            if (UMenuItem* item = menu->getItem(i); !item->isHidden())
                titles.push_back(item->getTitle());
        return titles;
    }

    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    // Destroyed before the clock, the input scope and the base's menu scope. Its destructor fails
    // the test if a scripted answer was never used, which also catches a pop-up that should have
    // appeared and did not.
    ScriptedMenuResponder responder;
    UController* controller = nullptr;
};

TEST_F(ContextMenuTest, ViewsFromInnermostOutwardAddItemsSeparatedAndCanStopOrVeto)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> inner, middle, outer;
        int32_t innerAnswer, middleAnswer;
        bool shown;
        bool result;
        std::vector<std::string> titles;
        // False where an answer from further in ended the walk before it got to the outer view.
        bool outerAsked;
    } cases[] = {
        {"inner and outer add", {"A", "B"}, {}, {"C"}, 0, 0, true, true, {"A", "B", "~-~", "C"}, true},
        {"inner stops the walk", {"A"}, {}, {"C"}, 1, 0, true, true, {"A"}, false},
        {"a veto shows nothing", {"A"}, {}, {"C"}, 0, -1, false, false, {}, false},
        {"nothing added", {}, {}, {}, 0, 0, false, false, {}, true},
        {"stopped without items", {}, {}, {"C"}, 1, 0, false, true, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ContributingView* outer = new ContributingView("outer");
        ContributingView* middle = new ContributingView("middle");
        ContributingView* inner = new ContributingView("inner");
        outer->addChild(middle);
        middle->addChild(inner);
        outer->items = c.outer;
        middle->items = c.middle;
        inner->items = c.inner;
        inner->answer = c.innerAnswer;
        middle->answer = c.middleAnswer;
        CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("Popup Menu", nullptr));
        const size_t requestsBefore = responder.requests.size();
        // An answer is scripted only where a menu is due: a missing one fails in the responder, a
        // spare one fails at its end. Item 0 chooses nothing, and popup still returns true for a
        // menu that was shown.
        if (c.shown)
            responder.choose(0);
        EXPECT_EQ(menu->popup(inner, false), c.result);
        // The responder serves all five cases and its request list keeps growing, so the
        // difference is compared and not the total.
        EXPECT_EQ(responder.requests.size() - requestsBefore, c.shown ? 1u : 0u);
        if (c.shown)
        {
            // In the first case the middle view adds nothing between A, B and C, and there is
            // still one separator and not two.
            EXPECT_EQ(visibleTitles(menu->getMenu()), c.titles);
        }
        EXPECT_EQ(outer->asked, c.outerAsked);
        EXPECT_EQ(inner->menuSeen, menu.get());
        // The inner views were handed to their parents, so only the outermost one is released
        // here.
        outer->release();
    }
}

TEST_F(ContextMenuTest, ChoosingAnActionItemSendsItsActionToTheTargetAsInterpret)
{
    InterpretTarget target;
    CmRef<CmObject> first = CmRef<CmObject>::adopt(new CmObject);
    CmRef<CmObject> second = CmRef<CmObject>::adopt(new CmObject);
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("Popup Menu", &target));
    ASSERT_NE(menu->addActionItem(first.get(), "First"), nullptr);
    ASSERT_NE(menu->addActionItem(second.get(), "Second"), nullptr);
    ContributingView* view = new ContributingView("view");
    // The script counts from 1, so 2 picks "Second", and the target must get that very object.
    responder.choose(2);
    EXPECT_TRUE(menu->popup(view, false));
    EXPECT_EQ(target.actions, std::vector<CmObject*>{second.get()});
    view->release();

    // Tags that name no action are not handled.
    for (int64_t tag : {40000, -1, 2})
    {
        // The tag 2 is refused although two actions were added and item 2 was the one chosen, so a
        // tag must not be read as the script's 1-based item number.
        FMessage select("MenuSelect");
        select.setInt("Tag", tag);
        EXPECT_EQ(menu->handleMessage(&select), 0) << tag;
    }
    // Still the one action from the pop-up: none of the refused tags reached the target.
    EXPECT_EQ(target.actions.size(), 1u);
}

TEST_F(ContextMenuTest, ADoubleByteLanguageGivesTheMenuItsFlag)
{
    for (int32_t language : {ULanguageInfo::kJapanese, ULanguageInfo::kKorean, ULanguageInfo::kEnglish})
    {
        // The language has to be in place before the menu is made, because the flag is read
        // straight after construction with no pop-up in between.
        FixedLanguage fixed(language);
        UContextMenu menu("Popup Menu", nullptr);
        EXPECT_EQ(menu.getMenu()->getFlags() & UContextMenu::kDoubleByteFlag,
                  language == ULanguageInfo::kEnglish ? 0u : UContextMenu::kDoubleByteFlag)
            << language;
    }
}

}  // namespace

#pragma once
// What the menu tests share: a dialog responder that answers pop-up menus
// from a script (a pop-up it has no answer for fails the test), a target
// object that logs the menu messages it gets, and the fixture that keeps
// the native menu records, the responder and the language clean.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmobject.h"
#include "gui/menus/umenuitem.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/menus/platformmenus.h"

// A responder installed for its lifetime that expects pop-up menus only:
// an alert or a save-changes dialog fails the test.
class PopUpOnlyResponder : public platform::DialogResponder
{
public:
    PopUpOnlyResponder() : previous(platform::setDialogResponder(this)) {}
    PopUpOnlyResponder(const PopUpOnlyResponder&) = delete;
    PopUpOnlyResponder& operator=(const PopUpOnlyResponder&) = delete;
    ~PopUpOnlyResponder() override { platform::setDialogResponder(previous); }

    int32_t answerStandardAlert(const platform::StandardAlert&) override
    {
        ADD_FAILURE() << "unexpected alert";
        return platform::kAlertCancelItem;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        ADD_FAILURE() << "unexpected save-changes dialog";
        return platform::SaveChangesAction::kCancel;
    }

private:
    platform::DialogResponder* previous;
};

class ScriptedMenuResponder final : public PopUpOnlyResponder
{
public:
    ~ScriptedMenuResponder() override { EXPECT_TRUE(answers.empty()) << "scripted pop-up answers left over"; }

    // Chooses item (1-based) of the menu with that id; item 0 chooses
    // nothing. A menu id of 0 stands for the menu that pops up.
    void choose(int32_t item, int32_t menuId = 0) { answers.push_back({menuId, item}); }

    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
        {
            ADD_FAILURE() << "pop-up menu " << request.menuId << " without a scripted answer";
            return {};
        }
        platform::PopUpMenuChoice choice = answers.front();
        answers.pop_front();
        if (choice.menuId == 0)
            choice.menuId = request.menuId;
        return choice;
    }

    std::vector<platform::PopUpMenuRequest> requests;

private:
    std::deque<platform::PopUpMenuChoice> answers;
};

// Logs "<message> <tag>" per menu message and answers "MenuCanSelect" with
// canSelect; may run an action when an item is chosen.
class MenuTarget : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        const std::string name = message->getName();
        if (name != "MenuSelect" && name != "MenuCanSelect")
            return 0;
        log.push_back(name + " " + std::to_string(message->getInt("Tag")));
        items.push_back(message->getObject("MenuItem"));
        if (name == "MenuCanSelect")
            return canSelect;
        if (onSelect)
            onSelect();
        return 1;
    }

    std::vector<std::string> log;
    std::vector<CmObject*> items;
    int32_t canSelect = 1;
    std::function<void()> onSelect;
};

class MenuTest : public ::testing::Test
{
protected:
    platform::PlatformMenus::Scope menus;
};

#pragma once
// What the preset tests share: the dialog fixture (controller, schemes with
// known metrics, timers inside modal loops) with a responder that answers
// alerts and pop-up menus from a script and keeps what they showed, and
// scripted answers to the name dialog.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "io/settings/presets/fpresetlist.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/menus/platformmenus.h"

namespace presettest
{

// One shown pop-up menu: the texts of its items (a sub-menu by its title).
using MenuItems = std::vector<std::string>;

class ScriptedResponder final : public platform::DialogResponder
{
public:
    ScriptedResponder() : previous(platform::setDialogResponder(this)) {}
    ScriptedResponder(const ScriptedResponder&) = delete;
    ScriptedResponder& operator=(const ScriptedResponder&) = delete;
    ~ScriptedResponder() override
    {
        platform::setDialogResponder(previous);
        EXPECT_TRUE(alertAnswers.empty()) << "scripted alert answers left over";
        EXPECT_TRUE(menuAnswers.empty()) << "scripted menu answers left over";
    }

    // The next alert presses button (1, 2 or 3).
    void answerAlert(int32_t button) { alertAnswers.push_back(button); }
    // The next pop-up chooses item (1-based) of the menu, or of the sub-menu
    // titled subMenu; item 0 chooses nothing.
    void chooseMenuItem(int32_t item, const char* subMenu = nullptr)
    {
        menuAnswers.push_back({item, subMenu ? subMenu : ""});
    }

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        alerts.push_back(std::string(alert.message ? alert.message : "") + " [" +
                         (alert.defaultText ? alert.defaultText : "") + "|" +
                         (alert.cancelText ? alert.cancelText : "") + "]");
        if (alertAnswers.empty())
        {
            ADD_FAILURE() << "alert without a scripted answer: " << alerts.back();
            return platform::kAlertCancelItem;
        }
        const int32_t answer = alertAnswers.front();
        alertAnswers.pop_front();
        return answer;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        ADD_FAILURE() << "unexpected save-changes dialog";
        return platform::SaveChangesAction::kCancel;
    }
    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        platform::NativeMenu* menu = platform::PlatformMenus::findMenu(request.menuId);
        MenuItems items;
        int32_t subMenuId = 0;
        const MenuAnswer answer = menuAnswers.empty() ? MenuAnswer{0, ""} : menuAnswers.front();
        for (int32_t i = 1; menu && i <= request.itemCount; i++)
            if (platform::NativeMenuItem* item = platform::PlatformMenus::getItem(menu, i))
            {
                items.push_back((item->attributes & 0x40) ? "~-~" : item->text);
                if (!answer.subMenu.empty() && item->text == answer.subMenu)
                    subMenuId = item->subMenuId;
            }
        menus.push_back(items);
        if (menuAnswers.empty())
        {
            ADD_FAILURE() << "pop-up menu without a scripted answer";
            return {};
        }
        menuAnswers.pop_front();
        return {answer.subMenu.empty() ? request.menuId : subMenuId, answer.item};
    }

    // "message [first|second]" of each alert shown.
    std::vector<std::string> alerts;
    std::vector<MenuItems> menus;

private:
    struct MenuAnswer
    {
        int32_t item;
        std::string subMenu;
    };
    std::deque<int32_t> alertAnswers;
    std::deque<MenuAnswer> menuAnswers;
    platform::DialogResponder* previous;
};

inline bool isTextField(UView* view, void*)
{
    return cmCast<UTextEdit>(view) != nullptr;
}

// The names of the list's presets, in order.
inline std::vector<std::string> namesOf(FPresetList& list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.getCount(); i++)
        names.push_back(list.getName(i));
    return names;
}

class PresetFixture : public dialogtest::DialogFixture
{
protected:
    // The name dialogs to come, in order: each types its text and presses
    // OK, or presses Cancel when the text is null. Each answer is given a
    // while after the one before, inside the dialog's modal loop.
    void answerNameDialogs(std::vector<const char*> texts)
    {
        uint64_t time = PlatformClock::nowNanos() / 1000000;
        for (const char* text : texts)
        {
            time += 100;
            const std::string typed = text ? text : "";
            const bool ok = text != nullptr;
            at(time,
               [this, typed, ok]
               {
                   UModalDialog* dialog = cmCast<UModalDialog>(UDesktop::get()->getFrontModalWindow());
                   ASSERT_NE(dialog, nullptr);
                   UControl* field = cmCast<UControl>(dialog->findChildView(&isTextField, nullptr, true));
                   ASSERT_NE(field, nullptr);
                   proposals.push_back(field->getValue() ? describe(field) : "");
                   if (ok)
                       field->getValue()->fromString(typed.c_str());
                   UControl* button =
                       UModalDialog::findControlByTag(dialog, ok ? UCommonDialog::kOkTag : UCommonDialog::kCancelTag);
                   ASSERT_NE(button, nullptr);
                   click(button);
               });
        }
    }

    static std::string describe(UControl* field)
    {
        FString text;
        field->getValue()->toString(text);
        return text.text() ? text.text() : "";
    }

    platform::PlatformMenus::Scope menus;
    ScriptedResponder responder;
    // The text each answered name dialog proposed.
    std::vector<std::string> proposals;
};

}  // namespace presettest

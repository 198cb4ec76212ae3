// Alerts on the started toolkit: the shell the controller installs keeps the
// toolkit's idle timer running through a standard alert and takes the text
// and key-up events from the application handler while any alert runs (so
// a key released meanwhile reaches no view), the alerts that run the own
// dialog put the idle pass back as they found it, and the alert dialog is
// made by name.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "gui/alerts/ualert.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/progress/ualertdialog.h"
#include "gui/progress/ucustomalert.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/events/platformeventloop.h"

namespace
{

using AlertShell = StandAloneToolkitTest;
using AlertIdleGuard = StartedToolkitTest;

// Answers every alert and notes the event layer's state while it runs;
// duringAlert runs while the alert is up.
class Watching final : public platform::DialogResponder
{
public:
    Watching() : previous(platform::setDialogResponder(this)) {}
    ~Watching() override { platform::setDialogResponder(previous); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

    int32_t answerStandardAlert(const platform::StandardAlert&) override
    {
        note();
        return 1;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        note();
        return platform::SaveChangesAction::kCancel;
    }

    int32_t idleTimerUses = -1;
    bool textWithheld = false;
    std::function<void()> duringAlert;

private:
    void note()
    {
        idleTimerUses = UCarbonEventHandler::get()->getIdleTimerUseCount();
        textWithheld = UCarbonEventHandler::get()->areTextEventsWithheld();
        if (duringAlert)
            duringAlert();
    }
    platform::DialogResponder* previous;
};

// A focus view that takes every key released.
class KeyUpView : public UView
{
public:
    KeyUpView() : UView(FTypes::Rect(10, 10, 60, 30)) { setWantsFocus(true); }
    bool onKeyUp(const UKeyCode&) override
    {
        ++keyUps;
        return true;
    }
    int32_t keyUps = 0;
};

// An event of the class and kind as the window system sends it to the
// application (no window target): the "A" key with no modifiers. The
// dispatch's answer.
int32_t sendKeyEvent(const char (&eventClass)[5], uint32_t kind)
{
    PlatformEvent event(platformFourCC(eventClass), kind);
    event.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, uint8_t('a'));
    event.set(UCarbonEventHandler::kKeyCodeParam, UCarbonEventHandler::kUInt32Type, uint32_t(0));
    event.set(UCarbonEventHandler::kKeyModifiersParam, UCarbonEventHandler::kUInt32Type, uint32_t(0));
    return PlatformEventLoop::dispatchEvent(event);
}

}  // namespace

TEST_F(AlertShell, AlertsKeepTheIdleTimerRunningAndWithholdTextAndKeyUps)
{
    struct Case
    {
        const char* name;
        std::function<void()> show;
        int32_t addedTimerUses;
    };
    const std::vector<Case> cases = {
        {"note", [] { UAlert::showNoteAlert("Done."); }, 1},
        {"caution", [] { UAlert::showCautionAlert("Go on?", "Go On", "Stop", nullptr); }, 1},
        {"\"Don't Save\" caution", [] { UAlert::showCautionAlert("Save?", "Save", "Don't Save", "Cancel"); }, 0},
    };
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    int32_t keyUpsAfter = 0;
    int32_t answerAfter = 0;
    ASSERT_TRUE(run(
        [&]
        {
            // A key released goes to the focus view of a shown window.
            UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "keys");
            window->show();
            KeyUpView* view = new KeyUpView;
            window->addChild(view);
            controller->setFocusView(view);
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.name);
                Watching watching;
                std::vector<int32_t> answers;
                watching.duringAlert = [&answers] { answers = {sendKeyEvent("keyb", 3), sendKeyEvent("text", 2)}; };
                const int32_t before = events->getIdleTimerUseCount();
                c.show();
                EXPECT_EQ(watching.idleTimerUses, before + c.addedTimerUses);
                EXPECT_TRUE(watching.textWithheld);
                EXPECT_EQ(answers, (std::vector<int32_t>{kPlatformEventNotHandled, kPlatformEventNotHandled}));
                EXPECT_EQ(view->keyUps, 0);
                EXPECT_EQ(events->getIdleTimerUseCount(), before);
                EXPECT_FALSE(events->areTextEventsWithheld());
            }
            // Given back: the next key released reaches the view.
            answerAfter = sendKeyEvent("keyb", 3);
            keyUpsAfter = view->keyUps;
        }));
    EXPECT_EQ(answerAfter, kPlatformEventNoErr);
    EXPECT_EQ(keyUpsAfter, 1);
}

TEST_F(AlertShell, TheAlertDialogIsMadeByName)
{
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("UAlert"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf("UModalDialog"));
}

namespace
{

// Presses the first button of the own alert dialog once its modal run is
// under way, noting whether the idle pass is suspended then.
void answerTheAlertDialog(bool& suspendedDuringRun)
{
    PlatformEventLoop::installTimer(
        0.01, 0,
        [](uint64_t, void* data)
        {
            *static_cast<bool*>(data) = UController::get()->isIdleSuspended();
            auto* alert = cmCast<UAlertDialog>(UDesktop::get()->getFrontModalWindow());
            ASSERT_NE(alert, nullptr);
            UControl* first = UModalDialog::findControlByTag(alert, 1);
            ASSERT_NE(first, nullptr);
            first->getValue()->setValueAndNotify(1);
        },
        &suspendedDuringRun);
}

}  // namespace

TEST_F(AlertIdleGuard, AlertsRunningTheOwnDialogPutTheIdlePassBackAsTheyFoundIt)
{
    struct Case
    {
        const char* name;
        std::function<int32_t()> show;
    };
    const std::vector<Case> cases = {
        {"alert with a check box",
         []
         {
             bool again = false;
             return UAlert::showCautionAlert("Replace the preset?", "Replace", "Keep", nullptr, &again);
         }},
        {"custom alert",
         []
         {
             UCustomAlert custom(new UView(FTypes::Rect(0, 0, 200, 50), "Content"));
             return custom.run("Pick one.", "Use", "Skip", nullptr);
         }},
    };
    for (const Case& c : cases)
        for (bool suspended : {true, false})
        {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(suspended ? "suspended before" : "running before");
            controller->setIdleSuspended(suspended);
            bool suspendedDuringRun = false;
            answerTheAlertDialog(suspendedDuringRun);
            EXPECT_EQ(c.show(), 1);
            EXPECT_TRUE(suspendedDuringRun);
            EXPECT_EQ(controller->isIdleSuspended(), suspended);
        }
    controller->setIdleSuspended(false);
}

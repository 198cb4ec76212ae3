// Alerts on the started toolkit: the shell the controller installs keeps the
// toolkit's idle timer running through a standard alert and takes the text
// and key-up events from the application handler while any alert runs; the
// alert dialog is made by name.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "gui/alerts/ualert.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "platform/dialogs/platformalerts.h"

namespace
{

using AlertShell = StartedToolkitTest;

// Answers every alert and notes the event layer's state while it runs.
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

private:
    void note()
    {
        idleTimerUses = UCarbonEventHandler::get()->getIdleTimerUseCount();
        textWithheld = UCarbonEventHandler::get()->areTextEventsWithheld();
    }
    platform::DialogResponder* previous;
};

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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Watching watching;
        const int32_t before = events->getIdleTimerUseCount();
        c.show();
        EXPECT_EQ(watching.idleTimerUses, before + c.addedTimerUses);
        EXPECT_TRUE(watching.textWithheld);
        EXPECT_EQ(events->getIdleTimerUseCount(), before);
        EXPECT_FALSE(events->areTextEventsWithheld());
    }
}

TEST_F(AlertShell, TheAlertDialogIsMadeByName)
{
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("UAlert"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->isKindOf("UModalDialog"));
}

// The headless dialogs: answers through the installed responder, creation
// failures, the built-in answers and the attention requests.

#include <gtest/gtest.h>

#include "platform/dialogs/platformalerts.h"
#include "platform/dialogs/platformattention.h"

namespace
{

// Feeds chosen answers into the platform dialogs and checks what the run functions hand back.
// Scripted returns the item or action set on it and notes the message it was shown, while
// ScopedResponder puts it in the shared responder slot for the length of a test. The run functions
// then ask whichever responder is installed before they return. The attention test needs no
// responder; it works on process-wide state and puts that back as it found it.
class Scripted final : public platform::DialogResponder
{
public:
    int32_t item = 1;
    platform::SaveChangesAction action = platform::SaveChangesAction::kSave;
    // Borrowed from the dialog, so it is good only as long as the message text lives. Null means
    // that nothing was asked yet.
    const char* seenMessage = nullptr;

    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        seenMessage = alert.message;
        return item;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog& dialog) override
    {
        seenMessage = dialog.message;
        return action;
    }
};

class ScopedResponder
{
public:
    // Installing returns the responder that was there before, which is kept for the destructor to
    // put back.
    explicit ScopedResponder(platform::DialogResponder* responder) : previous(platform::setDialogResponder(responder))
    {
    }
    ~ScopedResponder() { platform::setDialogResponder(previous); }

private:
    platform::DialogResponder* previous;
};

}  // namespace

TEST(PlatformDialogs, StandardAlertAnswersItemsAndReportsFailedCreation)
{
    struct Case
    {
        int32_t answer;
        bool created;
        int32_t item;
    };
    // Items 1 to 3 come back as they are. An answer outside them, such as 4 or -1, stands for an
    // alert that could not be created and gives false with item 0.
    const Case cases[] = {{1, true, 1}, {2, true, 2}, {3, true, 3}, {0, false, 0}, {4, false, 0}, {-1, false, 0}};
    Scripted scripted;
    // Declared after the responder, so it is destroyed first and the slot no longer points at
    // scripted when that goes.
    ScopedResponder scope(&scripted);
    for (const Case& c : cases)
    {
        scripted.item = c.answer;
        platform::StandardAlert alert;
        alert.message = "Replace?";
        // No case expects -7, so a run that failed to write the item would show up, also when
        // creation fails.
        int32_t item = -7;
        EXPECT_EQ(platform::runStandardAlert(alert, item), c.created) << c.answer;
        EXPECT_EQ(item, c.item) << c.answer;
        EXPECT_STREQ(scripted.seenMessage, "Replace?");
    }
}

TEST(PlatformDialogs, SaveChangesAnswerComesFromTheResponder)
{
    Scripted scripted;
    ScopedResponder scope(&scripted);
    for (auto action : {platform::SaveChangesAction::kSave, platform::SaveChangesAction::kDontSave,
                        platform::SaveChangesAction::kCancel, platform::SaveChangesAction::kNone})
    {
        scripted.action = action;
        platform::SaveChangesDialog dialog;
        dialog.message = "Save the preset?";
        EXPECT_EQ(platform::runSaveChangesDialog(dialog), action);
        EXPECT_STREQ(scripted.seenMessage, "Save the preset?");
    }
}

TEST(PlatformDialogs, BuiltInResponderAnswersTheDefaultButton)
{
    Scripted scripted;
    // The scope restores the responder it saved at the start, whatever is put in the slot during
    // the test.
    ScopedResponder scope(&scripted);
    // Null puts the built-in responder back and hands the scripted one out.
    EXPECT_EQ(platform::setDialogResponder(nullptr), &scripted);
    platform::StandardAlert alert;
    alert.kind = platform::AlertKind::kCaution;
    alert.message = "Quit?";
    alert.defaultText = "Quit";
    alert.cancelText = "Cancel";
    int32_t item = 0;
    EXPECT_TRUE(platform::runStandardAlert(alert, item));
    EXPECT_EQ(item, platform::kAlertDefaultItem);
    EXPECT_EQ(platform::runSaveChangesDialog(platform::SaveChangesDialog{}), platform::SaveChangesAction::kSave);
    // Still null, so neither dialog reached the scripted responder after it was taken out.
    EXPECT_EQ(scripted.seenMessage, nullptr);
}

TEST(PlatformDialogs, AttentionRequestsAreInstalledAndRemovedByHandle)
{
    EXPECT_TRUE(platform::isFrontProcess());
    const bool previous = platform::setFrontProcess(false);
    EXPECT_FALSE(platform::isFrontProcess());
    platform::setFrontProcess(previous);

    // Counted against the number found at the start, so requests already installed do not matter.
    const int32_t before = platform::countAttentionRequests();
    const int32_t first = platform::installAttentionRequest(platform::AttentionRequest{});
    const int32_t second = platform::installAttentionRequest(platform::AttentionRequest{});
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(platform::countAttentionRequests(), before + 2);
    EXPECT_TRUE(platform::removeAttentionRequest(first));
    // A handle is good for one removal; the second attempt reports false and must not take the
    // other request away.
    EXPECT_FALSE(platform::removeAttentionRequest(first));
    EXPECT_TRUE(platform::removeAttentionRequest(second));
    EXPECT_EQ(platform::countAttentionRequests(), before);
}

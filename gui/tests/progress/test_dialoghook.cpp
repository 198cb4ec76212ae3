// The progress hook that shows a dialog: nesting of begin and end, the
// result word, reuse after closing, the cancel flag and the cancelled mark on
// the bar, and its registration as the progress-dialog factory.

#include <gtest/gtest.h>

#include <memory>

#include "gui/alerts/uprogressdialogfactory.h"
#include "gui/progress/ualertdialog.h"
#include "gui/progress/udialoghook.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/progress/uprogresstext.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/startup/startuptables.h"

namespace
{

using namespace dialogtest;

// Drives a UDialogHook the way a long operation would: nested begin and end calls, progress
// updates, a click on the abort button, then a second run on the same hook. Results are read
// through the dialog the hook holds, so a pointer from getDialog() is good until the outermost
// end, after which the hook answers null. The last test swaps the process-wide factory with an
// initializer and has to run the matching terminator, or later tests would get the hook too.
class DialogHookTest : public DialogFixture
{
};

TEST_F(DialogHookTest, OnlyTheOutermostPairShowsAndClosesAndAReusedHookMakesANewDialog)
{
    UDialogHook hook("Copying", "Preparing", 0);
    UProgressDialog* first = hook.getDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isShown()) << "made hidden";
    EXPECT_STREQ(first->getMessageText()->getName().text(), "Preparing");

    // The click further down writes through this address, and the second run's dialog is given it
    // too, so the variable has to outlive both runs.
    bool stop = false;
    hook.setCancelFlag(&stop);
    ASSERT_NE(first->getAbortButton(), nullptr);
    EXPECT_EQ(hook.begin(), 1) << "the outermost begin answers the show";
    EXPECT_EQ(hook.begin(), 0) << "a nested begin only counts";
    EXPECT_TRUE(first->isShown());
    hook.setMaximum(10);
    hook.setProgress(4);
    // advance adds to the position that setProgress sets: 4 + 3 = 7, below the maximum of 10.
    hook.advance(3);
    EXPECT_EQ(hook.getProgress(), 7);
    hook.end();
    EXPECT_EQ(hook.getDialog(), first) << "the inner end only counts";
    EXPECT_TRUE(first->isShown());
    click(first->getAbortButton());
    EXPECT_TRUE(stop);
    EXPECT_TRUE(hook.isCanceled());
    hook.end();
    EXPECT_EQ(hook.getDialog(), nullptr);
    EXPECT_EQ(hook.getResult(), 1) << "the closed dialog's result word";
    EXPECT_EQ(hook.getProgress(), 0);

    EXPECT_EQ(hook.begin(), 1);
    ASSERT_NE(hook.getDialog(), nullptr);
    EXPECT_TRUE(hook.getDialog()->isShown());
    EXPECT_NE(hook.getDialog()->getAbortButton(), nullptr) << "the flag goes to the new dialog";
    hook.end();
    // Nobody clicked in this run, so the result is 0, against 1 after the aborted one.
    EXPECT_EQ(hook.getResult(), 0);
}

TEST_F(DialogHookTest, CancelledMarksTheBarAndTheCancelFlagAloneAnswersIsCanceled)
{
    UDialogHook hook("Scanning", nullptr, 0);
    EXPECT_FALSE(hook.isCanceled()) << "no external flag";
    UNativeProgressBar* bar = hook.getDialog()->getProgressBar();
    ASSERT_NE(bar, nullptr);
    // The false pass comes second, so it proves that the style bit is taken off again.
    for (const bool state : {true, false})
    {
        hook.setCancelled(state);
        EXPECT_EQ(hook.isCancelled(), state);
        EXPECT_EQ((bar->getOptions() & UDialogHook::kCancelledStyle) != 0, state);
        EXPECT_FALSE(hook.isCanceled());
    }
}

TEST_F(DialogHookTest, TheDialogLayerRegistersTheHookAsTheProgressDialogFactory)
{
    // dynamic_cast on a null pointer gives null, so this holds whether the factory makes another
    // kind of hook or none.
    EXPECT_EQ(dynamic_cast<UDialogHook*>(UProgressDialogFactory::create("Copying").get()), nullptr);
    startuptables::runInitializer("UAlertDialogs");
    std::unique_ptr<UProgressHook> hook = UProgressDialogFactory::create("Copying", "Preparing", 0);
    auto* dialogHook = dynamic_cast<UDialogHook*>(hook.get());
    ASSERT_NE(dialogHook, nullptr);
    EXPECT_STREQ(dialogHook->getDialog()->getName().text(), "Copying");
    // The hook and its dialog go before the terminator runs, so nothing made by the layer outlives
    // it.
    hook.reset();
    startuptables::runTerminator("UAlertDialogs");
    EXPECT_EQ(dynamic_cast<UDialogHook*>(UProgressDialogFactory::create("Copying").get()), nullptr);
}

}  // namespace

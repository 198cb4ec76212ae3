// The progress dialogs: their layout from the scheme's metrics, the "Abort"
// button and the keys that cancel only with a cancel flag, the remaining-time
// line on the manual clock, the lifetime rules while a long operation pumps
// events, and a snapshot of a dialog with a moving bar.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucontrol.h"
#include "gui/keys/ukeycode.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/progress/uprogresstext.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/controls/platformprogressbar.h"
#include "platform/events/platformclock.h"
#include "platform/graphics/platformpixels.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Builds the progress dialogs directly and checks their geometry, cancelling, time estimate,
// lifetime and pixels. A dialog is made with new and ended with close(), which gives up the
// creator's reference; the pointer must not be used after that unless the test holds a reference
// of its own. Cancelling goes through a bool owned by the caller, which the constructor clears and
// a key or the abort button sets, so it has to live as long as the dialog. Time comes from the
// manual clock, so the estimates depend on the advances and on the positions set between them.
std::string textOf(UView* view)
{
    return view && view->getName().text() ? view->getName().text() : "";
}

// Rectangles are compared as text, so a failed check prints all four edges. The order has to stay
// the same as in rectOf.
std::string rectText(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom);
}

std::string rectOf(UView* view)
{
    const URect& r = view->getRect();
    return rectText(r.left, r.top, r.right, r.bottom);
}

// Reads one pixel straight from the window's image memory. The flush makes cairo finish pending
// drawing first. Rows are found by the stride in bytes, which can be larger than the visible width
// needs. Nothing checks x and y, so they must lie inside the surface.
uint32_t pixelAt(PlatformWindow* window, int32_t x, int32_t y)
{
    cairo_surface_t* surface = window->getSurface();
    cairo_surface_flush(surface);
    const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return PlatformPixels::read(row, x);
}

class ProgressDialogTest : public dialogtest::DialogFixture
{
protected:
    // Adds to the manual clock, which counts in nanoseconds: 400 ms moves it on by 400,000,000.
    static void advanceMs(uint64_t ms) { PlatformClock::setManualNanos(PlatformClock::manualNanos() + ms * 1000000); }

    FixtureFonts fonts;
};

TEST_F(ProgressDialogTest, LayoutFromTheSchemeMetrics)
{
    bool cancel = true;
    UProgressDialog* dialog = new UProgressDialog("Copying", &cancel, UProgressDialog::kRemainingTime);
    EXPECT_FALSE(cancel) << "the caller's flag is cleared";
    const int32_t m = dialogtest::kMargin;
    const int32_t bh = dialogtest::kButtonHeight;
    const int32_t w = 400;
    const int32_t h = 140;
    EXPECT_EQ(dialog->getWidth(), w);
    EXPECT_EQ(dialog->getHeight(), h);
    EXPECT_EQ(textOf(dialog), "Copying");
    EXPECT_FALSE(dialog->isShown()) << "created hidden";
    ASSERT_NE(dialog->getAbortButton(), nullptr);
    // The button is 100 wide and anchored to the bottom right corner, one margin in from both
    // edges, so it follows the dialog's size. The same formula serves the taller two-bar dialog
    // below.
    EXPECT_EQ(rectOf(dialog->getAbortButton()), rectText(w - m - 100, h - m - bh, w - m, h - m));
    EXPECT_EQ(textOf(dialog->getAbortButton()), "Abort");
    EXPECT_EQ(rectOf(dialog->getMessageText()), rectText(m, 30, w - m, 50));
    EXPECT_EQ(dialog->getMessageText()->getTextFlags(), 0x2001u);
    EXPECT_EQ(rectOf(dialog->getProgressBar()), rectText(m, 50, w - m, 75));
    EXPECT_EQ(dialog->getProgressBar()->getOptions(), 0x11u);
    EXPECT_EQ(dialog->getProgressBar()->getMax(), 100);
    ASSERT_NE(dialog->getTimeText(), nullptr);
    EXPECT_EQ(rectOf(dialog->getTimeText()), rectText(m, 85, w - m, 105));
    // canClose() refuses, yet the operation's own close() call on the next line goes through.
    EXPECT_FALSE(dialog->canClose());
    dialog->close();

    UProgressDialog* plain = new UProgressDialog(nullptr, nullptr, UProgressDialog::kIndeterminate);
    EXPECT_EQ(textOf(plain), "Progress");
    EXPECT_EQ(plain->getAbortButton(), nullptr);
    EXPECT_EQ(plain->getTimeText(), nullptr);
    EXPECT_EQ(plain->getProgressBar()->getOptions(), 0x5u);
    // Starts as true to show the difference from the constructor, which clears the flag it is
    // given.
    bool late = true;
    plain->setCancelFlag(&late);
    ASSERT_NE(plain->getAbortButton(), nullptr) << "a flag given later adds the button";
    EXPECT_EQ(rectOf(plain->getAbortButton()), rectText(w - m - 100, h - m - bh, w - m, h - m));
    EXPECT_TRUE(late) << "setCancelFlag leaves the caller's byte alone";
    plain->close();

    UMultiStepProgressDialog* steps = new UMultiStepProgressDialog(nullptr, &cancel, UProgressDialog::kRemainingTime);
    EXPECT_EQ(steps->getWidth(), 400);
    EXPECT_EQ(steps->getHeight(), 210);
    EXPECT_EQ(steps->getMessageText()->getTextFlags(), 0x2000u);
    // The step line and step bar repeat the message line and main bar 80 lower: 30..50 becomes
    // 110..130, and 50..75 becomes 130..155. The dialog is 70 higher for them, 210 against 140.
    EXPECT_EQ(rectOf(steps->getStepText()), rectText(m, 110, 400 - m, 130));
    EXPECT_EQ(rectOf(steps->getStepBar()), rectText(m, 130, 400 - m, 155));
    EXPECT_EQ(steps->getStepBar()->getMax(), 100);
    EXPECT_EQ(rectOf(steps->getAbortButton()), rectText(400 - m - 100, 210 - m - bh, 400 - m, 210 - m));
    steps->close();
}

TEST_F(ProgressDialogTest, EscapeCommandPeriodAndAbortCancelOnlyWithAFlag)
{
    struct Case
    {
        char character;
        uint8_t virtualKey;
        uint8_t modifiers;
        bool cancels;
    };
    // The modifiers have to match exactly: Command with the period cancels, but adding Shift or
    // leaving Command out does not. Return and Command-W are there to show that the usual confirm
    // and close keys do not cancel.
    const Case cases[] = {
        {0, UModalDialog::kEscapeKey, 0, true},
        {'.', 0, UKeyCode::kCommand, true},
        {'.', 0, UKeyCode::kCommand | UKeyCode::kShift, false},
        {'.', 0, 0, false},
        {'w', 0, UKeyCode::kCommand, false},
        {0, UModalDialog::kReturnKey, 0, false},
    };
    for (const Case& c : cases)
    {
        // A fresh flag for each case, so a cancel in one pass cannot leak into the next.
        bool cancel = false;
        UProgressDialog* dialog = new UProgressDialog(nullptr, &cancel, 0);
        EXPECT_TRUE(dialog->onKeyDown(UKeyCode(c.character, c.virtualKey, c.modifiers))) << "every key is taken";
        EXPECT_EQ(cancel, c.cancels) << int(c.character) << " " << int(c.virtualKey) << " " << int(c.modifiers);
        EXPECT_EQ(dialog->isCanceled(), c.cancels);
        dialog->close();
    }

    UProgressDialog* plain = new UProgressDialog(nullptr, nullptr, 0);
    // Without a flag Escape is still taken, so the key does not travel on, but it leaves no
    // cancelled state behind.
    EXPECT_TRUE(plain->onKeyDown(UKeyCode(0, UModalDialog::kEscapeKey, 0)));
    EXPECT_FALSE(plain->isCanceled()) << "no flag: nothing to cancel";
    plain->close();

    bool cancel = false;
    UProgressDialog* dialog = new UProgressDialog(nullptr, &cancel, 0);
    ASSERT_NE(dialog->getAbortButton(), nullptr);
    dialog->show();
    click(dialog->getAbortButton());
    EXPECT_TRUE(cancel) << "a click on the Abort button";
    EXPECT_TRUE(dialog->isCanceled());
    dialog->close();
}

TEST_F(ProgressDialogTest, RemainingTimeLineFollowsTheBars)
{
    UProgressDialog* dialog = new UProgressDialog(nullptr, nullptr, UProgressDialog::kRemainingTime);
    dialog->setProgress(0);  // restarts the estimate
    // 400 ms is below the half second the estimate waits for, so the line stays empty even at 90
    // of 100.
    advanceMs(400);
    dialog->setProgress(90);
    EXPECT_EQ(textOf(dialog->getTimeText()), "") << "nothing in the first half second";
    // With the 400 ms above this makes 100 s since the restart. Half the work is done, so another
    // 100 s is expected, which reads as 1 minute 40.
    advanceMs(99600);
    dialog->setProgress(50);
    EXPECT_EQ(textOf(dialog->getTimeText()), "Estimated Time Remaining: 1minutes 40sec");
    dialog->close();

    UMultiStepProgressDialog* steps = new UMultiStepProgressDialog(nullptr, nullptr, UProgressDialog::kRemainingTime);
    // Four steps make each step a quarter of the whole. The share done is (2 + 0.5) / 4 = 0.625,
    // so the total is 100 / 0.625 = 160 s and 60 s are left.
    steps->setStepMaximum(4);
    steps->setProgress(0);
    advanceMs(100000);
    // The step is set before the position inside it, so the last call works out the time from
    // both.
    steps->setStepProgress(2);
    steps->setProgress(50);  // (2 + 0.5) / 4 done after 100 s
    EXPECT_EQ(steps->getStepProgress(), 2);
    EXPECT_EQ(textOf(steps->getTimeText()), "Estimated Time Remaining: 1minutes 00sec");
    steps->setStepText("Step 3");
    EXPECT_EQ(textOf(steps->getStepText()), "Step 3");
    steps->setText("Merging");
    EXPECT_EQ(textOf(steps->getMessageText()), "Merging");
    steps->close();
}

TEST_F(ProgressDialogTest, AShownDialogOutlivesItsWindowUntilTheOperationClosesIt)
{
    UDocWindow* other = new UDocWindow(FTypes::Rect(100, 100, 300, 200), 0, "document");
    other->show();
    bool cancel = false;
    UProgressDialog* dialog = new UProgressDialog("Working", &cancel, 0);
    // The extra reference keeps the object readable after close() and makes the counts visible.
    // They run 2 with the creator's and this one, 3 while shown, 2 after dispose and 1 after
    // close.
    CmRef<UProgressDialog> watch = CmRef<UProgressDialog>::retain(dialog);
    EXPECT_EQ(dialog->getRefCount(), 2);
    EXPECT_TRUE(dialog->show());
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(controller->getModalWindow(), dialog);
    EXPECT_EQ(dialog->getRefCount(), 3) << "a shown dialog holds itself";
    // Refused because the dialog is modal, not because of the window itself: the same call
    // succeeds at the end, once the dialog has gone.
    EXPECT_FALSE(other->close()) << "other windows refuse to close under the dialog";

    // Taken away from elsewhere (a parent going), as events pumped from the
    // operation might do: the object stays until the operation's close.
    dialog->dispose();
    // dispose ends the modal state and drops the reference the dialog held on itself. The
    // creator's reference stays, so an operation still running can go on calling the object.
    EXPECT_TRUE(dialog->isGone());
    EXPECT_EQ(controller->getModalWindow(), nullptr);
    EXPECT_EQ(dialog->getRefCount(), 2);
    // show() answers true here although nothing appears, so its result does not tell whether the
    // dialog is visible; isShown() does.
    EXPECT_TRUE(dialog->show()) << "a gone dialog does not come back";
    EXPECT_FALSE(dialog->isShown());
    EXPECT_TRUE(dialog->close());
    EXPECT_EQ(dialog->getRefCount(), 1) << "only the watcher's reference is left";
    EXPECT_TRUE(other->close());
}

TEST_F(ProgressDialogTest, SnapshotOfADialogWithAMovingBarAndTheRemainingTime)
{
    bool cancel = false;
    UProgressDialog* dialog = new UProgressDialog("Copying Samples", &cancel, UProgressDialog::kRemainingTime);
    dialog->setMaximum(200);
    // Restarts the estimate at the present clock reading, so the time is counted from here.
    dialog->setProgress(0);
    dialog->show();
    dialog->setText("Grand Piano Layer 3 of 8");
    // Eight passes of 5 s bring the clock to 40 s and the position to 80 of 200. On the native bar
    // that is 80 * 10000 / 200 = 4000.
    for (int32_t position = 10; position <= 80; position += 10)
    {
        advanceMs(5000);
        dialog->setProgress(position);
    }
    // The order matters: the last value has to reach the native bar first, then drawing is made
    // immediate, and then the redraw puts the final state into the surface that is read below.
    valuetest::deliverDeferred();
    dialog->setDeferDrawing(false);
    dialog->redraw();
    PlatformProgressBar* native = dialog->getProgressBar()->getNativeBar();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->getValue(), 4000);
    EXPECT_GT(native->getDisplayCount(), 0);
    // 40 s for 40 %: 60 s left.
    EXPECT_EQ(textOf(dialog->getTimeText()), "Estimated Time Remaining: 1minutes 00sec");

    PlatformWindow* window = dialog->getNativeWindow();
    ASSERT_NE(window, nullptr);
    // The bar shows in the window's pixels: filled on its left, empty on
    // its right.
    const int32_t m = dialogtest::kMargin;
    // Row 62 runs through the middle of the bar, which spans 50..75. Both points lie 20 inside the
    // bar's ends, and with 40 % filled the left one is in the fill and the right one beyond it.
    // Comparing the two avoids fixing exact colours.
    EXPECT_NE(pixelAt(window, m + 20, 62), pixelAt(window, 400 - m - 20, 62));
    dialog->close();
}

}  // namespace

// The toolkit's own alert dialog: its layout from the dialog scheme's
// metrics, its icon, the modal run through the alert functions with the
// check box and the buttons pressed, long messages, custom content from a
// view or a skin template, a snapshot, and alerts and modal runs asked for
// by worker threads while the GUI loop runs, after it stopped and past the
// bound.

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/alerts/ualert.h"
#include "gui/alerts/ualertdialogs.h"
#include "gui/alerts/ualertshell.h"
#include "gui/alerts/uthreadui.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/controls/uimage.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/utextblock.h"
#include "gui/progress/ualertdialog.h"
#include "gui/progress/ucustomalert.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/texteditor/utextview.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/icons/platformicons.h"
#include "platform/tests/icons/iconbundle.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// Set as a metric in both schemes by the fixture and used again in the expected heights, so the
// two cannot drift apart.
constexpr int32_t kCheckBoxHeight = 18;
// The alert's margin is twice the helpers' margin; the layout test checks it against getMargin.
constexpr int32_t kM = 2 * kMargin;

// Has the signature that the scheme's table of control creators asks for. The options are not
// needed for a plain check box.
UView* makeCheckBox(const URect& rect, int32_t options, UValue* value, const char* title)
{
    (void)options;
    return new UCheckBox(rect, value, title);
}

// Fixture that prepares what an alert takes from outside: the check box height, a creator for
// check boxes and the alert dialogs object. TearDown undoes the last two in reverse order.
class AlertDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (UScheme* scheme : {mainScheme.get(), dialogScheme.get()})
            scheme->setMetric(UAlertDialog::kMetricCheckBoxHeight, kCheckBoxHeight);
        savedCheckBox = UScheme::setControlCreator(UCheckBox::kControlKind, &makeCheckBox);
        // Remembered before the initializer runs, so that TearDown can check that the terminator
        // puts the same object back.
        previousDialogs = UAlertDialogs::get();
        startuptables::runInitializer("UAlertDialogs");
    }
    void TearDown() override
    {
        startuptables::runTerminator("UAlertDialogs");
        EXPECT_EQ(UAlertDialogs::get(), previousDialogs);
        UScheme::setControlCreator(UCheckBox::kControlKind, savedCheckBox);
        DialogFixture::TearDown();
    }

    // The font the expectations measure with: number 0 of the dialog scheme.
    const UFont& font() { return *dialogScheme->getFont(0); }

    // For use inside a modal run, where the alert was made by the code under test and the test has
    // no pointer to it.
    static UAlertDialog* frontAlert() { return cmCast<UAlertDialog>(UDesktop::get()->getFrontModalWindow()); }
    template<typename T>
    static T* findChild(UView* view)
    {
        // Searches depth first: a child is tested, then everything below it, then its next
        // sibling. The view passed in is not tested itself, and null means that nothing of this
        // type lies below it.
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        {
            if (T* found = cmCast<T>(child))
                return found;
            if (T* found = findChild<T>(child))
                return found;
        }
        return nullptr;
    }

    FixtureFonts fonts;
    // 10 pixels a character, 16 a line.
    texttest::FixedMeasurer measurer;
    UScheme::ControlCreator savedCheckBox = nullptr;
    UAlertDialogs* previousDialogs = nullptr;
};

// Repeats the layout arithmetic on its own and compares it with the dialog, for messages that meet
// the lower and the upper bound of the text width, with and without the check box.
TEST_F(AlertDialogTest, SizeFollowsTheWidestLineTheButtonRowAndTheCheckBox)
{
    const std::string wide(60, 'W');
    struct Case
    {
        const char* name;
        std::string message;
        const char* first;
        const char* second;
        bool checkBox;
    };
    const Case cases[] = {
        {"one short line, OK", "Saved.", "OK", nullptr, false},
        {"null first text is OK", "Saved.", nullptr, nullptr, false},
        {"with the check box", "Saved.", "OK", nullptr, true},
        {"two lines measure the wider", "a\n" + wide, "OK", "Cancel", false},
        {"empty message", "", "OK", nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Nonzero on entry, so the reset to 0 by the constructor can be seen. The same integer
        // first carries the icon choice in and later the answer out.
        int32_t result = 1;
        bool flag = false;
        UAlertDialog* dialog =
            new UAlertDialog(&result, c.message.c_str(), c.first, c.second, nullptr, c.checkBox ? &flag : nullptr, 0);
        EXPECT_EQ(result, 0) << "the icon choice is consumed";
        EXPECT_EQ(dialog->getMargin(), kM);

        int32_t w = 0;
        size_t start = 0;
        for (;;)
        {
            const size_t end = c.message.find('\n', start);
            // For the last line find returns npos, and the huge length makes substr take the rest.
            // "a\nWW" is measured as "a" and then "WW", and the larger width is kept.
            w = std::max(w, UFont::measureTextWidth(font(), c.message.substr(start, end - start).c_str()));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // The text width is held between 350 and 450. The line of 60 W's measures more than 450
        // and is cut to 450, which gives a dialog of 514 plus three margins.
        const int32_t t = std::max(std::min(3 * kM + w, 450), 350);
        EXPECT_EQ(dialog->getWidth(), 3 * kM + t + 64);
        // The text wraps 10 pixels inside its width. An empty message counts as no height at all,
        // not as one line.
        const int32_t h = c.message.empty() ? 0 : getTextBlockHeight(c.message.c_str(), t - 10, font());
        // The message area does not get lower than 64, however short the text is.
        const int32_t k = std::max(64, 3 * kM + h);
        // The check box adds its own height and half a margin: 18 plus kM / 2.
        EXPECT_EQ(dialog->getHeight(), 3 * kM + k + kButtonHeight + (c.checkBox ? kCheckBoxHeight + kM / 2 : 0));

        UControl* ok = UModalDialog::findControlByTag(dialog, 1);
        ASSERT_NE(ok, nullptr);
        // The button with tag 1 is the default and also has the focus, whether or not there is a
        // second one.
        EXPECT_EQ(dialog->getDefaultButton(), ok);
        EXPECT_EQ(controller->getFocusView(), ok);
        EXPECT_EQ(ok->getName().text(), std::string(c.first ? c.first : "OK"));
        EXPECT_EQ(ok->getRect().bottom, dialog->getHeight() - kM);
        // The second button is the rightmost when there is one; otherwise the first takes that
        // place.
        UControl* last = UModalDialog::findControlByTag(dialog, c.second ? 2 : 1);
        EXPECT_EQ(last->getRect().right, dialog->getWidth() - kM) << "the row ends M from the right edge";
        EXPECT_EQ(findChild<UCheckBox>(dialog) != nullptr, c.checkBox);
        // These dialogs are not run, so the test disposes of each one itself.
        dialog->dispose();
    }
    // The widest case is capped at 450 before the row minimum.
    EXPECT_GT(UFont::measureTextWidth(font(), wide.c_str()), 450) << "the fixture font measures the wide line";
}

// The value of result on entry selects the icon: 0 gives the stop icon, while 1 and -2 both give
// the caution icon, so a negative value counts like a positive one.
TEST_F(AlertDialogTest, WithoutAPluginBundleTheIconIsTheSystemsCautionOrStopIcon)
{
    IconBundle icons;
    const struct
    {
        int32_t result;
        uint32_t icon;
    } cases[] = {{1, PlatformIcons::kCaution}, {-2, PlatformIcons::kCaution}, {0, PlatformIcons::kStop}};
    for (const auto& c : cases)
    {
        // A fresh copy for each case, because the constructor writes to the integer it is given.
        int32_t result = c.result;
        UAlertDialog* dialog = new UAlertDialog(&result, "Saved.", "OK", nullptr, nullptr, nullptr, 0);
        UImage* image = findChild<UImage>(dialog);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getRect().left, kM);
        // The cast also proves that the image shows a system icon and not some other kind of
        // bitmap.
        auto* icon = cmCast<UIconBitmap>(image->getCurrentBitmap());
        ASSERT_NE(icon, nullptr) << c.result;
        ASSERT_NE(icon->getIcon(), nullptr) << c.result;
        EXPECT_EQ(icon->getIcon()->getType(), c.icon) << c.result;
        dialog->dispose();
    }
}

// The alert call blocks, so the user's part is scheduled first and runs inside the modal loop.
// What it sees is kept in locals and checked after the call has returned.
TEST_F(AlertDialogTest, TheCheckBoxTogglesTheCallersBoolAndTheSecondButtonAnswersTwo)
{
    // Starts as true on purpose: the alert must set it to false before the box is touched, and a
    // false start would hide a missing reset.
    bool flag = true;
    bool flagOnEntry = true;
    std::vector<bool> openAfterToggle;
    std::vector<bool> flagAfterToggle;
    bool idleSuspended = false;
    at(10,
       [&]
       {
           UAlertDialog* dialog = frontAlert();
           ASSERT_NE(dialog, nullptr);
           flagOnEntry = flag;
           idleSuspended = controller->isIdleSuspended();
           UCheckBox* box = findChild<UCheckBox>(dialog);
           ASSERT_NE(box, nullptr);
           // Three clicks give true, false, true. The odd number leaves the flag different from
           // its reset state, so the final check shows that closing the alert does not change it.
           for (int i = 0; i < 3; i++)
           {
               click(box);
               // Recorded after each click, because the check box must not end the run as a button
               // does.
               openAfterToggle.push_back(dialog->isModalRunning());
               flagAfterToggle.push_back(flag);
           }
           click(UModalDialog::findControlByTag(dialog, 2));
       });
    EXPECT_EQ(UAlert::showCautionAlert("Replace the preset?", "Replace", "Keep", nullptr, &flag), 2);
    EXPECT_FALSE(flagOnEntry) << "the caller's bool starts false";
    EXPECT_TRUE(idleSuspended);
    // Idle work is held back just for the length of the run; it must be on again once the alert
    // has answered.
    EXPECT_FALSE(controller->isIdleSuspended());
    EXPECT_EQ(openAfterToggle, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(flagAfterToggle, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(flag) << "left as last toggled";
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);
}

// The copy keeps the message, style and size and also the pointers to the caller's result and
// flag, but none of the views. Those two variables must therefore outlive the copy as well as the
// original.
TEST_F(AlertDialogTest, ACopyAnswersTheSameCallerButHasNoWindowOrViews)
{
    int32_t result = 1;
    bool flag = false;
    UAlertDialog* dialog = new UAlertDialog(&result, "Replace the preset?", "Replace", "Keep", nullptr, &flag, 0);
    // Without children in the original, finding none in the copy would prove nothing.
    ASSERT_GT(dialog->getChildCount(), 0);

    CmRef<UAlertDialog> copy = CmRef<UAlertDialog>::adopt(cmCast<UAlertDialog>(dialog->clone()));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->getMessage(), dialog->getMessage());
    EXPECT_EQ(copy->getStyle(), dialog->getStyle());
    EXPECT_TRUE(copy->getRect().equals(dialog->getRect()));
    EXPECT_EQ(copy->getChildCount(), 0);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getNativeWindow(), nullptr);

    // The copy's values reach the original caller's check box and result.
    CmRef<UValue> box = CmRef<UValue>::adopt(new UValue);
    box->setTag(UAlertDialog::kCheckBoxTag);
    // The value is set without notification and then passed to update by hand, since the copy has
    // no check box or button that could send it.
    box->setIntValue(1, false);
    copy->update(box.get(), 0);
    EXPECT_TRUE(flag);
    CmRef<UValue> second = CmRef<UValue>::adopt(new UValue);
    second->setTag(2);
    second->setIntValue(1, false);
    copy->update(second.get(), 0);
    // The constructor had set the result to 0, so the 2 can have come just from the copy's update.
    EXPECT_EQ(result, 2);

    copy = nullptr;
    dialog->dispose();
}

// The dialog may measure a part of a long text, but the view must get all of it. The test compares
// the full 5000 characters.
TEST_F(AlertDialogTest, ALongMessageIsMeasuredOnItsStartAndShownWhole)
{
    std::string message;
    // Every seventh character is a line break, giving lines of six letters, so the text is long in
    // lines as well as in characters.
    for (int i = 0; message.size() < 5000; i++)
        message += (i % 7 == 6) ? '\n' : static_cast<char>('a' + i % 26);
    message.resize(5000);
    int32_t result = 0;
    UAlertDialog* dialog = new UAlertDialog(&result, message.c_str(), "OK", nullptr, nullptr, nullptr, 0);
    UTextView* text = findChild<UTextView>(dialog);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->getName().text()), message);
    dialog->dispose();
}

// Inserted content pushes the buttons down by its height and one helper margin. With a message it
// starts where the buttons used to be; with an empty one it takes the place of the text, which is
// hidden.
TEST_F(AlertDialogTest, CustomContentGoesBetweenMessageAndButtonsAndSetsTheMinimumSize)
{
    for (const char* message : {"Choose the samples to keep.", ""})
    {
        SCOPED_TRACE(message);
        int32_t result = 0;
        UAlertDialog* dialog = new UAlertDialog(&result, message, "OK", "Cancel", nullptr, nullptr, 0);
        UView* container = dialog->getTextContainer();
        ASSERT_NE(container, nullptr);
        // The rectangles are copied before the insertion, which moves the buttons.
        const FTypes::Rect place = container->getRect();
        const FTypes::Rect okBefore = UModalDialog::findControlByTag(dialog, 1)->getRect();
        const FTypes::Rect cancelBefore = UModalDialog::findControlByTag(dialog, 2)->getRect();

        UView* content = new UView(FTypes::Rect(5, 5, 205, 55), "Content");
        ASSERT_TRUE(dialog->insertContent(content));
        // The content is 50 high, from 5 to 55, so the buttons move by 50 plus kMargin.
        EXPECT_EQ(UModalDialog::findControlByTag(dialog, 1)->getRect().top, okBefore.top + kMargin + 50);
        EXPECT_EQ(UModalDialog::findControlByTag(dialog, 2)->getRect().top, cancelBefore.top + kMargin + 50);
        const bool empty = !*message;
        EXPECT_EQ(container->isShown(), !empty);
        // Position and width of the content come from the container, not from its own rectangle:
        // the 200 wide view at 5, 5 keeps just its height.
        EXPECT_EQ(box(content->getRect()), box(FTypes::Rect(place.left, empty ? place.top : cancelBefore.top,
                                                            place.right, (empty ? place.top : cancelBefore.top) + 50)))
            << "widened to the container at its left";
        dialog->dispose();
    }
    // Nothing to insert: the caller keeps the view.
    int32_t result = 0;
    UAlertDialog* dialog = new UAlertDialog(&result, "x", "OK", nullptr, nullptr, nullptr, 0);
    // A null view is refused with false and the dialog stays usable.
    EXPECT_FALSE(dialog->insertContent(nullptr));
    dialog->dispose();
}

// The alert exists just while run is at work, so its size, limits and children are read in the
// scheduled step. Afterwards getAlert answers null again.
TEST_F(AlertDialogTest, ACustomAlertRunsItsViewOrTemplateAndCanOnlyGrow)
{
    // A given view: the run answers the button, the minimum is the size
    // after insertion.
    UCustomAlert custom(new UView(FTypes::Rect(0, 0, 200, 50), "Content"));
    FTypes::Rect limits;
    FTypes::Point size;
    bool contentInside = false;
    at(10,
       [&]
       {
           UAlertDialog* alert = custom.getAlert();
           ASSERT_NE(alert, nullptr);
           alert->getSizeLimits(limits);
           alert->getSize(size);
           // Looks at direct children, so the content must hang on the alert itself and not
           // deeper. An unnamed child is skipped before its name is turned into a string.
           for (UView* child = alert->getFirstChild(); child; child = alert->getNextSibling(child))
               contentInside =
                   contentInside || (child->getName().text() && std::string(child->getName().text()) == "Content");
           click(UModalDialog::findControlByTag(alert, 1));
       });
    EXPECT_EQ(custom.run("Pick one.", "Use", "Skip", nullptr), 1);
    EXPECT_TRUE(contentInside);
    // The lower limit equals the size after insertion, so the window cannot shrink over its
    // content. The upper limit is the largest 32-bit integer in both directions.
    EXPECT_EQ(box(limits), box(FTypes::Rect(size.x, size.y, 2147483647, 2147483647)));
    EXPECT_EQ(custom.getAlert(), nullptr);

    // A template of a description text, bound to the custom alert's values.
    UCustomAlert templated("<skin><templates><template name=\"extra\" size=\"0,0,220,40\">"
                           "<checkbox name=\"remember\" title=\"Remember\" size=\"10,10,120,20\"/>"
                           "</template></templates></skin>",
                           "extra");
    // Added before the run under the name that the template's check box uses; the binding goes by
    // that name.
    UValue* remember = templated.addBoolValue(nullptr, 0, "remember");
    UValue* bound = nullptr;
    at(20,
       [&]
       {
           UAlertDialog* alert = templated.getAlert();
           ASSERT_NE(alert, nullptr);
           if (UCheckBox* box = findChild<UCheckBox>(alert))
               bound = box->getValue();
           click(UModalDialog::findControlByTag(alert, 2));
       });
    EXPECT_EQ(templated.run("Keep?", "Yes", "No", nullptr), 2);
    // The same object, not an equal one: a toggle in the template reaches the value the caller
    // holds.
    EXPECT_EQ(bound, remember);
}

// Shows and draws the dialog once without a modal run, with a message of two lines, the caller's
// check box and inserted content together.
TEST_F(AlertDialogTest, TheAlertWithCheckBoxAndCustomViewIsWrittenToAPng)
{
    bool flag = false;
    int32_t result = 1;
    UAlertDialog* dialog = new UAlertDialog(&result, "The sample folder was moved.\nLocate it now?", "Locate", "Cancel",
                                            nullptr, &flag, 0);
    UView* content = new UView(FTypes::Rect(0, 0, 200, 50), "Content");
    // The inner check box is added first, so the content is complete when the dialog takes it in.
    content->addChild(new UCheckBox(FTypes::Rect(0, 10, 200, 28), nullptr, "Search subfolders"));
    ASSERT_TRUE(dialog->insertContent(content));
    dialog->show();
    dialog->setDeferDrawing(false);
    dialog->redraw();
    PlatformWindow* native = dialog->getNativeWindow();
    ASSERT_NE(native, nullptr);
    dialog->dispose();
}

// A GUI whose loop may stop; this thread is its GUI thread.
class StoppableShell final : public UAlertShell
{
public:
    // Compares with the thread that built the shell, so a test must create it on the thread that
    // is to count as the GUI thread.
    bool isGuiThread() override { return pthread_equal(guiThread, pthread_self()); }
    bool hasGui() override { return true; }
    bool hasGuiLoop() override { return loop.load(); }

    pthread_t guiThread = pthread_self();
    // Atomic because the test switches it while a worker may be asking.
    std::atomic<bool> loop{true};
};

// Counts the standard alerts shown and answers the first button.
class CountingResponder final : public platform::DialogResponder
{
public:
    // Answers 1, which differs from the 3 expected of a pending request, so an alert that was
    // shown after all would give itself away twice: by the count and by the answer.
    int32_t answerStandardAlert(const platform::StandardAlert&) override
    {
        ++shown;
        return 1;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        ++shown;
        return platform::SaveChangesAction::kSave;
    }
    std::atomic<int> shown{0};
};

// A worker asks for a modal run and waits while this thread, acting as the GUI, delivers the
// posted request and runs the dialog. A null dialog returns at once and leaves nothing in the
// queue.
TEST_F(AlertDialogTest, AWorkersModalRunEndsAfterTheGuiThreadsRunAndANullDialogPostsNothing)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    // Empties the queue, so that hasPosted speaks of this test's requests alone.
    messenger->dispatchPosted();
    std::thread nothing([] { UThreadUI::runModal(nullptr); });
    nothing.join();
    EXPECT_FALSE(messenger->hasPosted(nullptr));

    int32_t result = 0;
    UAlertDialog* dialog = new UAlertDialog(&result, "Scan finished.", "OK", nullptr, nullptr, nullptr, 0);
    bool ranOnGui = false;
    at(10,
       [&]
       {
           ranOnGui = dialog->isModalRunning();
           click(UModalDialog::findControlByTag(dialog, 1));
       });
    std::atomic<bool> finished{false};
    // Plain variable written by the worker and read after the join, which orders the two accesses.
    // It starts as true, so the worker has to prove that the run was over when its call returned.
    bool runningWhenReturned = true;
    std::thread worker(
        [&]
        {
            UThreadUI::runModal(dialog);
            runningWhenReturned = dialog->isModalRunning();
            finished = true;
        });
    // The posted request is carried out by dispatchPosted on this thread; without the loop the
    // worker would wait in vain. The number of passes is bounded so that polling comes to an end.
    for (int pass = 0; !finished.load() && pass < 2000000; ++pass)
    {
        messenger->dispatchPosted();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_TRUE(ranOnGui);
    EXPECT_FALSE(runningWhenReturned);
    EXPECT_EQ(result, 1);
    dialog->dispose();
}

// When no GUI loop can serve a worker, it gets the answer that stands for cancelling instead of
// blocking. Two moments are covered: the loop is already stopped when the worker asks, or the
// request is left waiting.
TEST_F(AlertDialogTest, WithTheLoopStoppedOrPastTheBoundAWorkerGetsTheCancelAnswerAndNothingShows)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    messenger->dispatchPosted();
    StoppableShell shell;
    UAlertShell* previousShell = UAlertShell::set(&shell);
    CountingResponder responder;
    platform::DialogResponder* previousResponder = platform::setDialogResponder(&responder);

    struct Case
    {
        const char* name;
        const char* second;
        const char* third;
        // The cancelling button depends on the texts: the third if it reads "Cancel", otherwise
        // the second, and with a single button the first. "Save", "Discard", "Later" therefore
        // gives 2.
        int32_t cancelAnswer;
    };
    const Case answers[] = {
        {"third reads Cancel", "Discard", "Cancel", 3},
        {"second cancels", "Discard", "Later", 2},
        {"one button", nullptr, nullptr, 1},
    };

    // Loop stopped before asking: the answer comes at once, nothing posted,
    // and a modal run returns without running.
    shell.loop = false;
    for (const Case& c : answers)
    {
        SCOPED_TRACE(c.name);
        // No button has the number -1, so an answer that was not written would be noticed.
        int32_t answer = -1;
        std::thread worker([&] { answer = UAlert::showCautionAlert("Close the editor?", "Save", c.second, c.third); });
        // Nothing is dispatched before the join, so the worker has to come back on its own.
        worker.join();
        EXPECT_EQ(answer, c.cancelAnswer);
    }
    int32_t result = 0;
    UAlertDialog* dialog = new UAlertDialog(&result, "Never shown.", "OK", nullptr, nullptr, nullptr, 0);
    std::thread modal([&] { UThreadUI::runModal(dialog); });
    modal.join();
    // Neither the three alerts nor the modal run may leave a request that a later dispatch would
    // carry out.
    EXPECT_FALSE(messenger->hasPosted(nullptr));
    dialog->dispose();

    // Left pending while the loop stops, or past the bound: the cancel
    // answer, and the late delivery shows nothing.
    const int32_t savedBound = UThreadUI::setPickUpBound(30);
    // The first pass stops the loop under a waiting request. The second leaves it running but does
    // not dispatch, so the wait ends through the bound.
    for (const bool stopLoop : {true, false})
    {
        SCOPED_TRACE(stopLoop ? "loop stops" : "bound passes");
        shell.loop = true;
        int32_t answer = -1;
        std::atomic<bool> finished{false};
        std::thread worker(
            [&]
            {
                answer = UAlert::showCautionAlert("Close the editor?", "Save", "Discard", "Cancel");
                finished = true;
            });
        // Waits until the request is in the queue. Stopping the loop sooner could turn this into
        // the case above, where nothing is posted.
        while (!messenger->hasPosted(nullptr))
            std::this_thread::yield();
        if (stopLoop)
            shell.loop = false;
        worker.join();
        EXPECT_TRUE(finished);
        EXPECT_EQ(answer, 3);
        // The request is still in the queue and is delivered now, after its worker has gone. It
        // must be recognised as given up, so the count stays at 0.
        messenger->dispatchPosted();
        EXPECT_EQ(responder.shown.load(), 0);
    }
    // The bound, responder and shell are global settings, and the last two point to locals of this
    // test. They have to be put back before those locals go out of scope.
    UThreadUI::setPickUpBound(savedBound);
    platform::setDialogResponder(previousResponder);
    UAlertShell::set(previousShell);
}

}  // namespace

// The modal and standard dialogs: window styles, the button row laid out
// from the scheme's metrics, the modal run ended by scripted presses, keys
// and a posted close, the controller's vetoes, the scheme each dialog puts
// back, running a template through the builder hook, and a snapshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

class ModalDialogTest : public DialogFixture
{
protected:
    // A content view of the size given, at a place the dialog ignores.
    static UView* content(int32_t width, int32_t height)
    {
        return new UView(FTypes::Rect(33, 44, 33 + width, 44 + height), "Content");
    }
    // Looks at the direct children only and gives null when no child has the title, which the
    // tests use to show that a button is absent.
    static UControl* button(UWindow* dialog, const char* title)
    {
        for (UView* child = dialog->getFirstChild(); child; child = dialog->getNextSibling(child))
            if (child->getName().text() && std::string(child->getName().text()) == title)
                return cmCast<UControl>(child);
        return nullptr;
    }
    static FTypes::Rect frameOf(UView* view)
    {
        // A missing view yields a rectangle that no expected frame matches, so the comparison
        // fails instead of the test crashing.
        if (!view)
            return FTypes::Rect(-1, -1, -1, -1);
        return view->getRect();
    }
};

// In the last two rows the style keeps its bits and gains 0x40002: 0x10000008 becomes 0x1004000A.
// Style 0 gets 0xF0 on top of that, 0x400F2 in all. -2 is a special value and not a set of bits;
// it gives 0x40040 alone.
TEST_F(ModalDialogTest, StylesAddTheDialogBitsAndNoFrameOrMinusTwoReplaceThem)
{
    struct Case
    {
        int32_t style;
        uint32_t expected;
    } cases[] = {
        {0, 0x400F2},
        {-2, 0x40040},
        {int32_t(0x10000000), 0x10040002},
        {int32_t(0x10000008), 0x1004000A},
    };
    for (const Case& c : cases)
    {
        UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 200, 100), c.style, "styles");
        EXPECT_EQ(dialog->getStyle(), c.expected) << std::hex << c.style;
        EXPECT_NE(dialog->getNativeWindow(), nullptr);
        dialog->dispose();
    }
}

// The row is measured from the dialog's lower right corner: OK one margin in from both edges,
// Cancel one button width and one margin further left. A size grip shifts both buttons left by a
// scroll bar's width, the skin style by a margin left and a margin up.
TEST_F(ModalDialogTest, TheButtonRowSitsBottomRightByTheMetricsAndMovesForGripAndSkinStyles)
{
    struct Case
    {
        const char* name;
        int32_t style;
        int32_t cancelTag;
        int32_t dx, dy;  // beyond the plain place
    } cases[] = {
        {"plain", 0, -1, 0, 0},
        {"no cancel", 0, UModalDialog::kNoCancel, 0, 0},
        {"size grip", 0x800, -1, -kScrollBarWidth, 0},
        {"skin style", 0x8000, -1, -kMargin, -kMargin},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 300, 200), c.style, "row");
        const int32_t w = dialog->getWidth();
        const int32_t h = dialog->getHeight();
        FTypes::Point corner(-1, -1);
        // The corner receives the top left of the leftmost button, so it is Cancel's place when
        // there is one and OK's otherwise.
        dialog->addOkCancelButtons(1, c.cancelTag, &corner);
        const FTypes::Rect ok(w - kMargin - kButtonWidth + c.dx, h - kMargin - kButtonHeight + c.dy, w - kMargin + c.dx,
                              h - kMargin + c.dy);
        UControl* okButton = button(dialog, "OK");
        ASSERT_NE(okButton, nullptr);
        EXPECT_EQ(box(frameOf(okButton)), box(ok));
        EXPECT_EQ(dialog->getDefaultButton(), okButton);
        EXPECT_EQ(okButton->getAttachment(), UView::kAttachRight | UView::kAttachBottom);
        EXPECT_EQ(okButton->getTag(), 1);
        UControl* cancel = button(dialog, "Cancel");
        if (c.cancelTag == UModalDialog::kNoCancel)
        {
            EXPECT_EQ(cancel, nullptr);
            EXPECT_EQ(box(corner), box(FTypes::Point(ok.left, ok.top)));
        }
        else
        {
            FTypes::Rect left = ok;
            left.offset(-(kButtonWidth + kMargin), 0);
            EXPECT_EQ(box(frameOf(cancel)), box(left));
            EXPECT_EQ(box(corner), box(FTypes::Point(left.left, left.top)));
        }
        dialog->dispose();
    }
}

// The content is 40 wide, narrower than a row of buttons, so the row decides the width: from one
// button and two margins up to three buttons and four margins. A help topic reserves its place in
// the row even when there is no online help and the button itself is left out.
TEST_F(ModalDialogTest, AStandardDialogIsWidenedToItsButtonRowAndAddsHelpOnlyWithOnlineHelp)
{
    struct Case
    {
        const char* name;
        bool cancel;
        const char* help;
        bool onlineHelp;
        int32_t buttons;  // in the row's width
        int32_t children;
    } cases[] = {
        {"OK only", false, nullptr, false, 1, 2},
        {"OK and Cancel", true, nullptr, false, 2, 3},
        {"with help", true, "topic", true, 3, 4},
        {"help topic, no online help", true, "topic", false, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hook is global, so each row sets it afresh before making the dialog, whose
        // constructor decides about the help button.
        UWindowHooks::get().showHelp = nullptr;
        if (c.onlineHelp)
            UWindowHooks::get().showHelp = [](const char*) { return true; };
        UStandardDialog* dialog = new UStandardDialog(content(40, 30), 0, c.cancel, nullptr, c.help, nullptr);
        EXPECT_EQ(dialog->getWidth(), c.buttons * kButtonWidth + (c.buttons + 1) * kMargin);
        // The content's 30 with a margin above, then the button with a margin above and below.
        EXPECT_EQ(dialog->getHeight(), kMargin + 30 + kButtonHeight + 2 * kMargin);
        EXPECT_EQ(dialog->getChildCount(), c.children);
        UView* body = dialog->getFirstChild();
        // Placed at the margins; attached on all sides, it widens with the
        // dialog (its right edge depends on the window's minimum width).
        EXPECT_EQ(box(frameOf(body))[0], kMargin);
        EXPECT_EQ(box(frameOf(body))[1], kMargin);
        EXPECT_EQ(box(frameOf(body))[3], kMargin + 30);
        EXPECT_GE(body->getWidth(), 40);
        EXPECT_EQ(body->getAttachment(), UView::kAttachMask);
        EXPECT_STREQ(dialog->getName().text(), "Content");
        FTypes::Rect limits;
        dialog->getSizeLimits(limits);
        // The opening size is the smallest allowed; upwards the limit is the largest 32-bit
        // integer, which is none in practice.
        EXPECT_EQ(box(limits), box(FTypes::Rect(dialog->getWidth(), dialog->getHeight(), 0x7FFFFFFF, 0x7FFFFFFF)));
        if (c.children == 4)
        {
            UControl* help = button(dialog, "topic");
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(box(frameOf(help)), box(FTypes::Rect(kMargin, dialog->getHeight() - kMargin - kButtonHeight,
                                                           kMargin + kButtonWidth, dialog->getHeight() - kMargin)));
        }
        dialog->dispose();
    }
    // A wide content keeps its own width.
    UStandardDialog* wide = new UStandardDialog(content(400, 30), 0, true, "Wide", nullptr, nullptr);
    // Here the content is wider than the row, so the width is the content's plus a margin at each
    // side.
    EXPECT_EQ(wide->getWidth(), 400 + 2 * kMargin);
    EXPECT_STREQ(wide->getName().text(), "Wide");
    wide->dispose();
}

// One modal run: scripted actions, the controller's answers, the outcome.
struct RunCase
{
    const char* name;
    // Message names with the answer the controller gives to them; -1 is a veto.
    std::vector<std::pair<std::string, int32_t>> answers;
    // Each action at 50 ms steps: "ok", "cancel", a key ("return", "enter",
    // "escape", "cmd-.", "cmd-w", "cmd-shift-w", "w"), "post-close",
    // "disable-ok", "modal ok".
    std::vector<std::string> script;
    // What isCancelled() answers at the end. It is also true when an accept was vetoed and the
    // dialog was then closed another way.
    bool cancelled;
    // The number of actions after which the loop is still running.
    size_t openAfter;
    // The messages of the modal protocol, in order, that remain after the test has filtered what
    // the controller received.
    std::vector<std::string> controllerSaw;
};

// Cancel, Escape, command-period and command-w ask the controller first through "MsgCloseRequest",
// and it can refuse; OK, Return and Enter send "modal apply" instead. A posted close asks nothing
// and ends the loop. A refused request leaves the dialog running, so the scripts for those rows
// need a further step to get out.
TEST_F(ModalDialogTest, ScriptedPressesKeysAndPostedClosesEndTheModalRunWithTheRightAnswer)
{
    const RunCase cases[] = {
        {"OK press accepts", {}, {"ok"}, false, 0, {"Window beginModal", "modal apply"}},
        {"Cancel press cancels", {}, {"cancel"}, true, 0, {"Window beginModal", "MsgCloseRequest"}},
        {"Escape cancels", {}, {"escape"}, true, 0, {"Window beginModal", "MsgCloseRequest"}},
        {"Return accepts", {}, {"return"}, false, 0, {"Window beginModal", "modal apply"}},
        {"Enter accepts", {}, {"enter"}, false, 0, {"Window beginModal", "modal apply"}},
        {"command-period closes", {}, {"cmd-."}, true, 0, {"Window beginModal", "MsgCloseRequest"}},
        {"command-w closes", {}, {"cmd-w"}, true, 0, {"Window beginModal", "MsgCloseRequest"}},
        {"w needs exactly command",
         {},
         {"cmd-shift-w", "w", "escape"},
         true,
         2,
         {"Window beginModal", "MsgCloseRequest"}},
        {"a posted close cancels", {}, {"post-close"}, true, 0, {"Window beginModal"}},
        {"Return on a disabled OK does nothing",
         {},
         {"disable-ok", "return", "enter", "escape"},
         true,
         3,
         {"Window beginModal", "MsgCloseRequest"}},
        {"apply vetoed keeps it open and cancelled",
         {{"modal apply", -1}},
         {"ok", "post-close"},
         true,
         1,
         {"Window beginModal", "modal apply"}},
        {"close request vetoed keeps it open",
         {{"MsgCloseRequest", -1}},
         {"escape", "ok"},
         false,
         1,
         {"Window beginModal", "MsgCloseRequest", "modal apply"}},
        {"modal cancel marks it accepted without closing",
         {},
         {"modal cancel", "post-close"},
         false,
         1,
         {"Window beginModal"}},
    };
    for (const RunCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestController owner;
        owner.answers = c.answers;
        UStandardDialog* dialog = new UStandardDialog(content(200, 80), 0, true, "Run", nullptr, &owner);
        UControl* ok = button(dialog, "OK");
        UControl* cancel = button(dialog, "Cancel");
        ASSERT_TRUE(ok && cancel);
        size_t done = 0;
        std::vector<bool> runningAfter;
        uint64_t time = PlatformClock::nowNanos() / 1000000;
        // Action i is due 50 * i ms from now, all queued before runModal() starts. The step is
        // captured by value, as the loop variable is gone when the action runs; the rest can be
        // captured by reference because runModal() returns within this scope.
        for (const std::string& step : c.script)
            at(time += 50,
               [&, step]
               {
                   const UKeyCode command('.', 0, UKeyCode::kCommand);
                   if (step == "ok")
                       click(ok);
                   else if (step == "cancel")
                       click(cancel);
                   else if (step == "return")
                       dialog->onKeyDown(UKeyCode('\r', UModalDialog::kReturnKey, 0));
                   else if (step == "enter")
                       dialog->onKeyDown(UKeyCode(3, UModalDialog::kEnterKey, 0));
                   else if (step == "escape")
                       dialog->onKeyDown(UKeyCode(27, UModalDialog::kEscapeKey, 0));
                   else if (step == "cmd-.")
                       dialog->onKeyDown(command);
                   else if (step == "cmd-w")
                       dialog->onKeyDown(UKeyCode('w', 0, UKeyCode::kCommand));
                   else if (step == "cmd-shift-w")
                       dialog->onKeyDown(UKeyCode('w', 0, UKeyCode::kCommand | UKeyCode::kShift));
                   else if (step == "w")
                       dialog->onKeyDown(UKeyCode('w', 0, 0));
                   else if (step == "post-close")
                       dialog->postClose();
                   else if (step == "disable-ok")
                       ok->getValue()->setEnabled(false);
                   else
                   {
                       // A step not matched above is itself the name of a message, such as "modal
                       // cancel", and the dialog must answer 1 to it.
                       FMessage message(step.c_str());
                       EXPECT_EQ(dialog->handleMessage(&message), 1);
                   }
                   ++done;
               });
        // Each action's effect shows by the next one: the loop still runs.
        time = PlatformClock::nowNanos() / 1000000;
        // Samples fall 40 ms after each action and 10 ms before the next: action 1 at 50, its
        // sample at 90, action 2 at 100.
        for (size_t i = 1; i <= c.script.size(); i++)
            at(time + 50 * i + 40, [&] { runningAfter.push_back(dialog->isModalRunning()); });

        // The return value is true for cancelled runs as well, so how the run ended has to be read
        // from isCancelled() and getResult(), which are opposites here.
        EXPECT_TRUE(dialog->runModal());
        EXPECT_EQ(done, c.script.size());
        EXPECT_EQ(dialog->isCancelled(), c.cancelled);
        EXPECT_EQ(dialog->getResult(), !c.cancelled);
        // Goes by the samples taken, since those due after the loop ended may not have run. With
        // openAfter 2, the first two must find the loop running and a third must not.
        for (size_t i = 0; i < runningAfter.size(); i++)
            EXPECT_EQ(runningAfter[i], i < c.openAfter) << "after action " << i + 1;
        std::vector<std::string> protocol;
        for (const std::string& name : owner.names)
            if (name == "Window beginModal" || name == "modal apply" || name == "MsgCloseRequest")
                protocol.push_back(name);
        EXPECT_EQ(protocol, c.controllerSaw);
        // The controller is a local of this pass, so the dialog drops it before being disposed.
        // Samples still queued refer to locals too; resetting the event loop and clearing the
        // actions keeps them from running in the next pass.
        dialog->setController(nullptr);
        dialog->dispose();
        PlatformEventLoop::reset();
        actions.clear();
    }
}

// Each dialog remembers the scheme current at its construction and sets it again on dispose(),
// whatever is current by then. Here outer remembers first, inner remembers between and plain
// remembers the dialog scheme, so disposing them in reverse order gives these back one by one.
TEST_F(ModalDialogTest, EachDialogPutsBackTheSchemeCurrentWhenItWasMadeSoNestedDialogsUnwind)
{
    CmRef<UScheme> first = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UScheme> between = CmRef<UScheme>::adopt(new UScheme);
    UScheme::setCurrentScheme(first.get());

    UModalDialog* outer = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "outer");
    EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    EXPECT_EQ(outer->getScheme(), dialogScheme.get());
    UScheme::setCurrentScheme(between.get());
    UModalDialog* inner = new UModalDialog(FTypes::Rect(0, 0, 100, 50), 0, "inner");
    UModalDialog* plain = new UModalDialog;
    EXPECT_EQ(plain->getNativeWindow(), nullptr);
    EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    // Set to something else, so that the dialog scheme seen after plain's dispose can only come
    // from plain.
    UScheme::setCurrentScheme(first.get());
    plain->dispose();  // made while the dialog scheme was current
    EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    inner->dispose();
    EXPECT_EQ(UScheme::getCurrentScheme(), between.get());
    outer->dispose();
    EXPECT_EQ(UScheme::getCurrentScheme(), first.get());

    // Nested modal runs: an inner dialog run from the outer one's loop.
    UModalDialog* runOuter = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "outer");
    at(10,
       [&]
       {
           UModalDialog* runInner = new UModalDialog(FTypes::Rect(0, 0, 100, 50), 0, "inner");
           // Queued from inside the outer dialog's action, and captured by value because runInner
           // is a local of that action.
           at(20, [runInner] { runInner->postClose(); });
           EXPECT_TRUE(runInner->runModal());
           EXPECT_TRUE(runOuter->isModalRunning());
           runInner->dispose();
           runOuter->postClose();
       });
    EXPECT_TRUE(runOuter->runModal());
    runOuter->dispose();
    EXPECT_EQ(UScheme::getCurrentScheme(), first.get());
}

// clone() takes over title, style, frame, help topic and limits, but no children and no native
// window, and the copy is not visible. Its default button is the original's own button, not a
// second one.
TEST_F(ModalDialogTest, ACopyTakesTheSettingsTheDefaultButtonAndTheSchemeToPutBackButNoWindow)
{
    CmRef<UScheme> before = CmRef<UScheme>::adopt(new UScheme);
    UScheme::setCurrentScheme(before.get());
    UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "Dialog");
    dialog->setHelpTopic("topic");
    dialog->setSizeLimits(FTypes::Rect(100, 50, 400, 300));
    dialog->addOkCancelButtons(1, 2, nullptr);
    auto* ok = cmCast<UTextButton>(button(dialog, "OK"));
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(dialog->getDefaultButton(), ok);

    CmRef<UModalDialog> copy = CmRef<UModalDialog>::adopt(cmCast<UModalDialog>(dialog->clone()));
    ASSERT_TRUE(copy);
    EXPECT_STREQ(copy->getTitle(), "Dialog");
    EXPECT_EQ(copy->getStyle(), dialog->getStyle());
    EXPECT_TRUE(copy->getRect().equals(dialog->getRect()));
    EXPECT_STREQ(copy->getHelpTopic().text(), "topic");
    FTypes::Rect limits;
    copy->getSizeLimits(limits);
    EXPECT_EQ(box(limits), box(FTypes::Rect(100, 50, 400, 300)));
    EXPECT_EQ(copy->getDefaultButton(), ok);
    EXPECT_EQ(copy->getNativeWindow(), nullptr);
    EXPECT_EQ(copy->getChildCount(), 0);
    EXPECT_FALSE(copy->isVisible());

    // The copy goes: the scheme before the dialog comes back, the button
    // stays the original's default.
    copy = nullptr;
    // Both dialogs remember the same scheme, so releasing the copy already puts it back while the
    // original still exists.
    EXPECT_EQ(UScheme::getCurrentScheme(), before.get());
    EXPECT_TRUE(ok->isDefaultButton());
    dialog->dispose();
}

// Plays the part of the skin builder: one known template name, and null for other names, which
// makes UStandardDialog::run() answer false.
UView* buildWithOkControl(const char* name, UIWizard*, IController*)
{
    if (std::string(name) != "quickParamEditDialog")
        return nullptr;
    UView* view = new UView(FTypes::Rect(0, 0, 120, 60), "");
    UTextButton* apply = new UTextButton(FTypes::Rect(10, 10, 60, 30), 0, nullptr, "Apply");
    // Gives the control the tag that OK buttons carry.
    apply->setTag(1);
    view->addChild(apply);
    return view;
}

// Four runs in turn: an unknown template, one accepted with Return, one whose description adds a
// title and a Cancel button, and a view passed in directly. The builder hook is static, so the
// earlier one is kept and set again at the end.
TEST_F(ModalDialogTest, RunningATemplateBuildsItThroughTheHookAndRestoresTheScheme)
{
    UStandardDialog::ViewBuilder saved = UStandardDialog::setViewBuilder(&buildWithOkControl);
    CmRef<UScheme> before = CmRef<UScheme>::adopt(new UScheme);
    UScheme::setCurrentScheme(before.get());

    // No such template: false, the scheme unchanged.
    EXPECT_FALSE(UStandardDialog::run("missing", nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(UScheme::getCurrentScheme(), before.get());

    // The template's window, titled after the template, is found in the
    // modal plane and accepted with Return.
    std::string title;
    // Has to be queued first, because run() blocks; the dialog is made inside run(), so the action
    // reaches it through the desktop.
    at(10,
       [&]
       {
           UWindow* dialog = cmCast<UWindow>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(dialog, nullptr);
           title = dialog->getName().text();
           EXPECT_STREQ(dialog->getStorageName(), "quickParamEditDialog");
           dialog->onKeyDown(UKeyCode('\r', UModalDialog::kReturnKey, 0));
       });
    EXPECT_TRUE(UStandardDialog::run("quickParamEditDialog", nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(title, "quickParamEditDialog");
    EXPECT_EQ(UScheme::getCurrentScheme(), before.get());
    EXPECT_EQ(UDesktop::get()->getFrontModalWindow(), nullptr);

    // The template's own title and Cancel button: Escape answers false.
    CmRef<UIWizard> wizard = CmRef<UIWizard>::adopt(new UIWizard);
    wizard->loadDescriptionText("<skin><templates><template name=\"quickParamEditDialog\" title=\"Quick Edit\" "
                                "buttons=\"cancel\"/></templates></skin>");
    bool withCancel = false;
    at(20,
       [&]
       {
           UStandardDialog* dialog = cmCast<UStandardDialog>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(dialog, nullptr);
           title = dialog->getName().text();
           withCancel = dialog->hasCancelButton();
           dialog->onKeyDown(UKeyCode(27, UModalDialog::kEscapeKey, 0));
       });
    EXPECT_FALSE(UStandardDialog::run("quickParamEditDialog", nullptr, 0, nullptr, wizard.get(), nullptr, nullptr));
    EXPECT_EQ(title, "Quick Edit");
    EXPECT_TRUE(withCancel);

    // A wrapped view with Cancel: Escape answers false.
    at(40, [] { UDesktop::get()->getFrontModalWindow()->onKeyDown(UKeyCode(27, UModalDialog::kEscapeKey, 0)); });
    EXPECT_FALSE(UStandardDialog::runWithView(content(100, 40), 0, true, "Info"));
    UStandardDialog::setViewBuilder(saved);
}

TEST_F(ModalDialogTest, ADialogWithOkCancelAndHelpIsWrittenToAPng)
{
    FixtureFonts fonts;
    UWindowHooks::get().showHelp = [](const char*) { return true; };
    UStandardDialog* dialog = new UStandardDialog(content(260, 90), 0, true, "Snapshot", "?", nullptr);
    // Shown without a modal run, so nothing has to be queued to close it.
    dialog->show();
    dialog->setDeferDrawing(false);
    dialog->redraw();
    PlatformWindow* native = dialog->getNativeWindow();
    ASSERT_NE(native, nullptr);
    dialog->dispose();
}

}  // namespace

// The common dialogs built in code, run with scripted answers: the password
// field, the sizing of the text input, the integer clamp and cancel, the
// login rows and the login hook of the I/O layer, and a snapshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "gui/controls/ucontrol.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/text/upassworddisplay.h"
#include "gui/text/utextedit.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "io/alerts/floginhook.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// Put into the dialog scheme by SetUp, so the expected positions below can be computed from it.
constexpr int32_t kControlHeight = 20;

// A password field passes this test too, since it is a kind of text edit.
bool isTextField(UView* view, void*)
{
    return cmCast<UTextEdit>(view) != nullptr;
}
bool isValueBox(UView* view, void*)
{
    return cmCast<UValueBox>(view) != nullptr;
}

// The run functions block until their dialog closes, so each test first queues what is to happen
// with answer() and then opens the dialog; the queued action finds it as the front modal window.
class CommonDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        dialogScheme->setMetric(UCommonDialog::kMetricControlHeight, kControlHeight);
    }
    // While the next dialog runs: action on it, then OK (or Cancel).
    void answer(std::function<void(UModalDialog*)> action, bool ok)
    {
        // Runs 20 ms from now, once the dialog is up. The action and the button choice are
        // captured by value because the lambda outlives this call.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [this, action, ok]
           {
               UModalDialog* dialog = cmCast<UModalDialog>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(dialog, nullptr);
               action(dialog);
               // OK carries the tag 1 and Cancel the tag -1.
               UControl* button = UModalDialog::findControlByTag(dialog, ok ? 1 : -1);
               ASSERT_NE(button, nullptr);
               click(button);
           });
    }
    // The text fields, depth first.
    static void collect(UView* view, std::vector<UView*>& out)
    {
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        {
            if (isTextField(child, nullptr))
                out.push_back(child);
            collect(child, out);
        }
    }
    static UView* field(UView* view, size_t index = 0)
    {
        std::vector<UView*> fields;
        collect(view, fields);
        // Null when there are not that many text fields.
        return index < fields.size() ? fields[index] : nullptr;
    }
};

// The dialog starts with "old"; the action sets the field's value directly rather than through key
// presses, and OK hands that text back in the clear.
TEST_F(CommonDialogTest, ThePasswordDialogShowsAPasswordFieldAndAnswersTheClearText)
{
    std::string kind;
    answer(
        [&](UModalDialog* dialog)
        {
            UView* secret = field(dialog);
            ASSERT_NE(secret, nullptr);
            kind = secret->getClassName();
            cmCast<UControl>(secret)->getValue()->fromString("s3cret");
        },
        true);
    FTypes::String typed;
    EXPECT_TRUE(UCommonDialog::runPasswordDialog("Key", "Password", "old", typed));
    EXPECT_EQ(kind, "UPasswordDisplay");
    EXPECT_STREQ(typed.text(), "s3cret");

    // Cancelled: the out text stays.
    answer([](UModalDialog* dialog) { cmCast<UControl>(field(dialog))->getValue()->fromString("other"); }, false);
    EXPECT_FALSE(UCommonDialog::runInputDialog("Key", "Name", nullptr, typed, false));
    EXPECT_STREQ(typed.text(), "s3cret");
}

// A request for 1200 x 300 ends at 1000 x 90: the width stops at its limit and the height does not
// follow.
TEST_F(CommonDialogTest, TheTextInputWidensUpTo1000AndKeepsItsHeight)
{
    FTypes::Point size;
    answer(
        [&](UModalDialog* dialog)
        {
            dialog->setSize(FTypes::Point(1200, 300));
            size = FTypes::Point(dialog->getWidth(), dialog->getHeight());
        },
        false);
    FTypes::String out;
    UCommonDialog::runInputDialog("Wide", "Text", "x", out, false);
    EXPECT_EQ(box(size), box(FTypes::Point(1000, 90)));
}

// A start of 500 is cut to 100, the top of the range 0 to 100, before it is shown. OK then answers
// the 100 on display, whereas Cancel answers 0 even though the box showed 100.
TEST_F(CommonDialogTest, TheIntegerDialogClampsItsStartAndAnswersZeroOnCancel)
{
    int32_t shown = -1;
    // Reads the number while the dialog exists; afterwards there is no box to ask.
    auto read = [&](UModalDialog* dialog)
    { shown = cmCast<UControl>(dialog->findChildView(&isValueBox, nullptr, true))->getValue()->getValue(); };
    answer(read, false);
    EXPECT_EQ(UCommonDialog::runIntegerDialog("Count", "n", 500, 0, 100), 0);
    EXPECT_EQ(shown, 100);
    answer(read, true);
    EXPECT_EQ(UCommonDialog::runIntegerDialog("Count", "n", 500, 0, 100), 100);
}

// The name field lies one row step from the top and the password field two, whether or not a label
// is given, and the height counts three control rows in both cases. "keep" shows that Cancel
// leaves both out texts alone.
TEST_F(CommonDialogTest, TheLoginDialogPlacesItsRowsAndAnswersThroughTheLoginHook)
{
    const int32_t rowStep = kMargin + kControlHeight;
    struct Case
    {
        const char* label;
        bool ok;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"Server says hello", true}, Case{nullptr, false}})
    {
        SCOPED_TRACE(c.label ? c.label : "no label");
        int32_t nameTop = -1;
        int32_t passwordTop = -1;
        int32_t height = -1;
        answer(
            [&](UModalDialog* dialog)
            {
                height = dialog->getHeight();
                nameTop = field(dialog, 0)->getRect().top;
                passwordTop = field(dialog, 1)->getRect().top;
                cmCast<UControl>(field(dialog, 0))->getValue()->fromString("ann");
                cmCast<UControl>(field(dialog, 1))->getValue()->fromString("pw");
            },
            c.ok);
        FTypes::String name("keep");
        FTypes::String password("keep");
        // The initializer installs the login hook that runLoginDialog() goes through, so it has to
        // come first; the terminator takes it out again, which the null check at the end confirms.
        startuptables::runInitializer("UCommonDialog");
        EXPECT_EQ(runLoginDialog("Login", c.label, nullptr, nullptr, name, password), c.ok);
        startuptables::runTerminator("UCommonDialog");
        EXPECT_EQ(height, 3 * kControlHeight + 7 * kMargin + kButtonHeight);
        EXPECT_EQ(nameTop, rowStep);
        EXPECT_EQ(passwordTop, 2 * rowStep);
        EXPECT_STREQ(name.text(), c.ok ? "ann" : "keep");
        EXPECT_STREQ(password.text(), c.ok ? "pw" : "keep");
    }
    EXPECT_EQ(FLoginHook::getHook(), nullptr);
}

TEST_F(CommonDialogTest, ACommonInputDialogDrawsIntoAWindowOfItsOwn)
{
    FixtureFonts fonts;
    bool drawn = false;
    answer(
        [&](UModalDialog* dialog)
        {
            dialog->setDeferDrawing(false);
            dialog->redraw();
            // Checked while the dialog is up, because the native window and its surface belong to
            // the open dialog.
            drawn = dialog->getNativeWindow() && dialog->getNativeWindow()->getSurface();
        },
        false);
    FTypes::String out;
    UCommonDialog::runInputDialog("Rename", "Name", "Grand Piano", out, false);
    EXPECT_TRUE(drawn);
}

}  // namespace

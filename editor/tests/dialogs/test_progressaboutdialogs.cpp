// The progress receiver over the toolkit's progress windows (one bar or a
// step bar too), the scheme it puts back, its cancelled state; and the
// about box: its texts, its size with and without a picture or the skin's
// template, the version line and the click that closes it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/dialogs/vstaboutdialog.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/controls/uimage.h"
#include "gui/keys/ukeycode.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/progress/uprogresstext.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/text/ulabel.h"
#include "gui/values/uvalue.h"

namespace
{

// Labels, message lines and windows carry their text as the view's name. A missing view or a null
// text gives an empty string, so a check fails with a readable message and does not crash.
std::string lineOf(UView* view)
{
    return view && view->getName().text() ? view->getName().text() : "";
}

// A vector can be compared and printed by the test library in one step. The order is left, top,
// right, bottom.
std::vector<int32_t> boxOf(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Compares positions without depending on the size of a label, which varies with its font. The
// division is in whole numbers.
std::vector<int32_t> centreOf(const FTypes::Rect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

using ProgressReceiverTest = dialogtest::DialogFixture;

// The about box asks the process-wide skin wizard for a template before it builds its own layout,
// so the fixture controls what the wizard holds.
class AboutBoxTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // With no description there is no "about" template, and the box falls back to its own
        // layout. A test that wants the template loads one afterwards.
        UIWizard::getInstance()->setDescription(nullptr);
    }
    void TearDown() override
    {
        // Drops a template that a test loaded, so it cannot change the size of the box in the next
        // test.
        UIWizard::releaseInstance();
        DialogFixture::TearDown();
    }
    static std::string text(VstAboutDialog& about, const char* name)
    {
        FString out;
        about.getText(name, out);
        return out.text() ? out.text() : "";
    }
};

}  // namespace

// The same receiver calls go to both kinds of window. With one bar the step has nowhere to be
// shown and can just be read back from the receiver, while the window with the step bar displays
// it.
TEST_F(ProgressReceiverTest, OneBarWindowStoresTheStepAndTwoBarWindowShowsIt)
{
    bool cancel = false;
    {
        // The caller's flag is passed by address, because the receiver reports a cancel there too.
        // The last argument chooses between one bar and the window with a step bar.
        VstProgressDialog progress("Loading", &cancel, UProgressDialog::kRemainingTime, false);
        UProgressDialog* window = progress.getDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(progress.isMultiStep());
        EXPECT_FALSE(window->isKindOf("UMultiStepProgressDialog"));
        EXPECT_FALSE(window->isShown()) << "the caller shows it";
        EXPECT_NE(window->getTimeText(), nullptr) << "the flags are the window's options";
        progress.setMaximum(40);
        progress.setProgress(10);
        progress.setText("sample.wav");
        EXPECT_EQ(window->getProgressBar()->getMax(), 40);
        EXPECT_EQ(window->getProgress(), 10);
        EXPECT_EQ(lineOf(window->getMessageText()), "sample.wav");
        // The step operations only store the step.
        progress.setStepMaximum(5);
        progress.setStepText("step");
        progress.setStep(3);
        EXPECT_EQ(progress.getStep(), 3);
        EXPECT_FALSE(progress.isCancelled());
    }

    // Neither a title nor a cancel flag is given: the window then takes the toolkit's title, and
    // the receiver has to work without a flag to write to.
    VstProgressDialog steps(nullptr, nullptr, 1, true);
    // The cast comes before the kind is checked, but nothing of the derived class is used until
    // the assertion below has passed.
    auto* window = static_cast<UMultiStepProgressDialog*>(steps.getDialog());
    ASSERT_TRUE(window->isKindOf("UMultiStepProgressDialog"));
    EXPECT_EQ(lineOf(window), "Progress") << "the toolkit's title";
    EXPECT_NE(window->getTimeText(), nullptr) << "flags 1: the remaining time";
    steps.setStepMinimum(0);
    steps.setStepMaximum(6);
    steps.setStep(2);
    steps.setStepText("Bank 2 of 6");
    EXPECT_EQ(window->getStepBar()->getMax(), 6);
    EXPECT_EQ(window->getStepProgress(), 2);
    EXPECT_EQ(steps.getStep(), 2);
    EXPECT_EQ(lineOf(window->getStepText()), "Bank 2 of 6");
}

// The current scheme is one setting for the whole process. The test installs a scheme of its own,
// lets the receiver change it, and checks that the same object is current again once the receiver
// is destroyed.
TEST_F(ProgressReceiverTest, TheSchemeBeforeIsCurrentAfterAndCancelReachesTheCaller)
{
    CmRef<UScheme> before = CmRef<UScheme>::adopt(new UScheme);
    // The scheme found here is remembered so that the last line can put it back. Without that,
    // later tests would run with this test's scheme.
    UScheme* saved = UScheme::setCurrentScheme(before.get());
    bool cancel = false;
    {
        VstProgressDialog progress("Import", &cancel, 0, true);
        progress.getDialog()->show();
        EXPECT_EQ(UScheme::getCurrentScheme(), UScheme::getDialogScheme()) << "the window draws with the dialog scheme";
        EXPECT_FALSE(progress.isCancelled());
        // Escape takes the window's own key path. The receiver's state and the caller's bool must
        // both show the cancel.
        progress.getDialog()->onKeyDown(UKeyCode(0, UModalDialog::kEscapeKey, 0));
        EXPECT_TRUE(progress.isCancelled());
        EXPECT_TRUE(cancel);
    }
    // Checked after the block, because the scheme is put back when the receiver is destroyed.
    EXPECT_EQ(UScheme::getCurrentScheme(), before.get());
    UScheme::setCurrentScheme(saved);
}

TEST_F(AboutBoxTest, TextsAndTheVersionLineWithoutPictureOrTemplate)
{
    const struct
    {
        const char* credits;
        // Without credits, empty or null, the thanks text is just the version. With credits it is
        // 30 spaces, the version and then the credits, joined with no separator, so the credits
        // bring their own leading space.
        std::string thanks;
    } cases[] = {
        {"", "Orvelune 2.0"},
        {nullptr, "Orvelune 2.0"},
        {" Thanks to all testers.", std::string(30, ' ') + "Orvelune 2.0 Thanks to all testers."},
    };
    for (const auto& c : cases)
    {
        auto* about = new VstAboutDialog("Orvelune 2.0", c.credits, nullptr);
        EXPECT_EQ(text(*about, "version"), "Orvelune 2.0");
        EXPECT_EQ(text(*about, "thanks"), c.thanks);
        EXPECT_EQ(about->getValue("scroll")->getValue(), 1);
        EXPECT_EQ(about->getValue("other"), nullptr);
        // With neither picture nor template the box takes its fixed size of 500 by 300.
        EXPECT_EQ(about->getWidth(), 500);
        EXPECT_EQ(about->getHeight(), 300);
        EXPECT_NE(about->getStyle() & 0x10000000u, 0u);
        ULabel* label = about->getVersionLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(lineOf(label), "Orvelune 2.0");
        // Sized to its text, centred in the band (0, 272, 500, 282).
        EXPECT_EQ(centreOf(label->getRect()), (std::vector<int32_t>{250, 277}));
        EXPECT_EQ(label->getFont().getColor().getRGB24(), 0xFFFFFFu);
        about->dispose();
    }
}

// The size comes from the template if the skin has one, else from the picture. Both boxes here get
// the same picture, so the second shows that the template wins.
TEST_F(AboutBoxTest, APictureSetsTheSizeAndTheSkinTemplateReplacesIt)
{
    // The adopted reference is the only one at this point, which gives the later count a known
    // start.
    CmRef<UBitmap> picture = CmRef<UBitmap>::adopt(new UBitmap(UPoint(320, 200)));
    auto* about = new VstAboutDialog("2.0", "", picture.get());
    EXPECT_EQ(about->getWidth(), 320);
    EXPECT_EQ(about->getHeight(), 200);
    EXPECT_TRUE(about->getFirstChild()->isKindOf("UImage"));
    EXPECT_EQ(boxOf(about->getFirstChild()->getRect()), (std::vector<int32_t>{0, 0, 320, 200}));
    // The version band keeps its distance from the bottom: 277 was 23 above a height of 300, and
    // 177 is 23 above 200. Across, the centre is half of 320.
    EXPECT_EQ(centreOf(about->getVersionLabel()->getRect()), (std::vector<int32_t>{160, 177}));
    about->dispose();
    // A count of 1 after the disposal means that the box has given back the reference it took.
    EXPECT_EQ(picture->getRefCount(), 1);

    UIWizard::getInstance()->loadDescriptionText(
        "<skin><templates><template name=\"about\" size=\"0,0,260,120\">"
        "<text name=\"version\" size=\"10,10,200,16\"/></template></templates></skin>");
    about = new VstAboutDialog("2.0", "", picture.get());
    EXPECT_EQ(about->getWidth(), 260);
    EXPECT_EQ(about->getHeight(), 120);
    // With a template the box makes no version label of its own, even though the template contains
    // a text named "version".
    EXPECT_EQ(about->getVersionLabel(), nullptr);
    UView* built = about->getFirstChild();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(boxOf(built->getRect()), (std::vector<int32_t>{0, 0, 260, 120}));
    about->dispose();
}

TEST_F(AboutBoxTest, AClickThatNoViewTakesClosesTheBox)
{
    auto* about = new VstAboutDialog("2.0", "", nullptr);
    // The click is arranged before runModal, because that call does not return until the box has
    // closed.
    at(10, [&] { click(about); });
    EXPECT_TRUE(about->runModal());
    EXPECT_FALSE(about->isModalRunning());
    about->dispose();
}

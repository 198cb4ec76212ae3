// IProgress on the progress dialogs: the run's states and their answers, the
// bars and lines each operation addresses for each kind, bounded texts, a
// dialog taken away during a run, and the host class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmref.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uplugprogress.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/progress/uprogresstext.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Runs a UPlugProgress through its IProgress interface and checks the dialog it drives. A run goes
// from start, which makes the dialog, through show and the updates to finish, which drops it; the
// same object can then start again. The answers tell the state: kNotInitialized outside a run,
// kWrongState for a second start, a quitting controller or a dialog that has gone, and
// kResultFalse for an unknown kind or an operation the kind has no bar or line for. Texts are
// compared through a helper that reads a null view or null name as empty.
std::string textOf(UView* view)
{
    return view && view->getName().text() ? view->getName().text() : "";
}

class PlugProgressTest : public dialogtest::DialogFixture
{
protected:
    // A fixture member would otherwise be destroyed after the base TearDown. Dropping it here
    // releases a run that a test left open, with its dialog, while the base fixture is still set
    // up.
    void TearDown() override
    {
        progress.reset();
        DialogFixture::TearDown();
    }

    // adopt takes over the reference that new gives without adding one, so reset() drops the last
    // reference.
    CmRef<UPlugProgress> progress = CmRef<UPlugProgress>::adopt(new UPlugProgress);
};

TEST_F(PlugProgressTest, RunStatesAnswerTheirCodes)
{
    IProgress* p = progress.get();
    // Covers the operations other than start. A braced list is evaluated from left to right, so
    // finish is called last, and each call meets the state left by those before it.
    auto everyOperation = [p]()
    {
        return std::vector<int32_t>{
            p->setMinimum(0),    p->setMaximum(1),      p->setProgress(1), p->setText("a"), p->setDetailMaximum(1),
            p->advanceDetail(1), p->setDetailText("b"), p->show(),         p->finish()};
    };
    for (int32_t code : everyOperation())
        EXPECT_EQ(code, kNotInitialized) << "before start";

    // A refused kind must leave no dialog and no half-begun run: the valid start further down
    // succeeds on the same object.
    for (int32_t kind : {0, 4, -1})
    {
        EXPECT_EQ(p->start(kind, "x", nullptr), kResultFalse) << kind;
        EXPECT_EQ(progress->getDialog(), nullptr);
    }
    // Set to true beforehand so that the clearing done by start can be seen.
    bool cancel = true;
    ASSERT_EQ(p->start(IProgress::kTimeLine, "Import", &cancel), kResultOk);
    EXPECT_FALSE(cancel);
    // The second start is refused and does not replace the run under way, whose dialog is still
    // there for show below.
    EXPECT_EQ(p->start(IProgress::kTimeLine, "Again", nullptr), kWrongState) << "start twice without finish";
    EXPECT_EQ(p->setDetailMaximum(5), kResultFalse) << "one bar";
    EXPECT_EQ(p->setDetailText("detail"), kResultFalse);
    EXPECT_EQ(p->show(), kResultOk);
    EXPECT_TRUE(progress->getDialog()->isShown());
    EXPECT_EQ(p->finish(), kResultOk);
    EXPECT_EQ(progress->getDialog(), nullptr);
    for (int32_t code : everyOperation())
        EXPECT_EQ(code, kNotInitialized) << "after finish";

    // The object is idle at this point, so kWrongState can come from the quitting controller alone
    // and not from an unfinished run.
    controller->quit();
    EXPECT_EQ(p->start(IProgress::kTimeLine, nullptr, nullptr), kWrongState) << "quitting";
}

TEST_F(PlugProgressTest, EachKindAddressesItsBarsAndLines)
{
    IProgress* p = progress.get();
    ASSERT_EQ(p->start(IProgress::kTwoBars, "Merge", nullptr), kResultOk);
    // The cast is unchecked. The ASSERT on the next line stops the test before a member of the
    // derived dialog is used on the wrong type.
    auto* steps = static_cast<UMultiStepProgressDialog*>(progress->getDialog());
    ASSERT_TRUE(steps->isKindOf("UMultiStepProgressDialog"));
    EXPECT_TRUE(progress->isTwoBarMode());
    // With two bars the plain operations go to the step bar and step line, and the detail ones to
    // the main bar and message line. advanceDetail adds up: 3 + 4 = 7.
    EXPECT_EQ(p->setMaximum(4), kResultOk);
    EXPECT_EQ(p->setProgress(2), kResultOk);
    EXPECT_EQ(p->setText("Part 3"), kResultOk);
    EXPECT_EQ(p->setDetailMaximum(10), kResultOk);
    EXPECT_EQ(p->advanceDetail(3), kResultOk);
    EXPECT_EQ(p->advanceDetail(4), kResultOk);
    EXPECT_EQ(p->setDetailText("file.wav"), kResultOk);
    EXPECT_EQ(steps->getStepBar()->getMax(), 4);
    EXPECT_EQ(steps->getStepProgress(), 2);
    EXPECT_EQ(textOf(steps->getStepText()), "Part 3");
    EXPECT_EQ(steps->getProgressBar()->getMax(), 10);
    EXPECT_EQ(steps->getProgress(), 7);
    EXPECT_EQ(textOf(steps->getMessageText()), "file.wav");
    EXPECT_EQ(p->finish(), kResultOk);

    ASSERT_EQ(p->start(IProgress::kTimeLine, nullptr, nullptr), kResultOk);
    EXPECT_FALSE(progress->isTwoBarMode());
    UProgressDialog* single = progress->getDialog();
    EXPECT_FALSE(single->isKindOf("UMultiStepProgressDialog"));
    EXPECT_NE(single->getTimeText(), nullptr);
    // With one bar advanceDetail moves the same bar as setProgress: 15 + 5 = 20 within 10..30.
    // setText now reaches the message line, which took the detail text in the two-bar run.
    EXPECT_EQ(p->setMinimum(10), kResultOk);
    EXPECT_EQ(p->setMaximum(30), kResultOk);
    EXPECT_EQ(p->setProgress(15), kResultOk);
    EXPECT_EQ(p->advanceDetail(5), kResultOk);
    EXPECT_EQ(p->setText("Reading"), kResultOk);
    EXPECT_EQ(single->getProgressBar()->getMin(), 10);
    EXPECT_EQ(single->getProgressBar()->getMax(), 30);
    EXPECT_EQ(single->getProgress(), 20);
    EXPECT_EQ(textOf(single->getMessageText()), "Reading");
    EXPECT_EQ(p->finish(), kResultOk);

    ASSERT_EQ(p->start(IProgress::kIndeterminate, nullptr, nullptr), kResultOk);
    EXPECT_TRUE(progress->getDialog()->getProgressBar()->getOptions() & UNativeProgressBar::kIndeterminate);
    EXPECT_EQ(progress->getDialog()->getTimeText(), nullptr);
    // Longer than kMaxTextLength, so the size check below shows that the text is cut and not
    // refused; the answer stays kResultOk.
    const std::string longText(5000, 'a');
    EXPECT_EQ(p->setText(longText.c_str()), kResultOk);
    EXPECT_EQ(textOf(progress->getDialog()->getMessageText()).size(), size_t(IProgress::kMaxTextLength));
    // A null text is accepted and empties the line.
    EXPECT_EQ(p->setText(nullptr), kResultOk);
    EXPECT_EQ(textOf(progress->getDialog()->getMessageText()), "");
}

TEST_F(PlugProgressTest, ADialogTakenAwayDuringARunIsNotTouched)
{
    IProgress* p = progress.get();
    ASSERT_EQ(p->start(IProgress::kTimeLine, "Scan", nullptr), kResultOk);
    ASSERT_EQ(p->show(), kResultOk);
    // Disposing of the dialog from outside leaves the run open. Updates must notice the loss and
    // answer kWrongState, and finish is still needed before start works again.
    progress->getDialog()->dispose();
    EXPECT_EQ(p->setProgress(5), kWrongState);
    EXPECT_EQ(p->setText("x"), kWrongState);
    EXPECT_EQ(p->show(), kWrongState);
    EXPECT_EQ(p->finish(), kResultOk) << "the run ends and gives back what it held";
    EXPECT_EQ(p->start(IProgress::kTimeLine, "Scan", nullptr), kResultOk);
    // Released with a run under way: the dialog goes with it.
}

TEST_F(PlugProgressTest, HostClassMakesAnIdleProgressAnsweringItsInterface)
{
    EXPECT_EQ(IProgress::iid, FUID(0xEC01E581, 0xCC4E4A06, 0xAFD4AD62, 0xBDBDBE15));
    // The bytes of each 32-bit word stand with the most significant first: 0xEC01E581 becomes EC
    // 01 E5 81. findClass below looks the class up by these 16 raw bytes, so another byte order
    // would miss it.
    const uint8_t bytes[16] = {0xEC, 0x01, 0xE5, 0x81, 0xCC, 0x4E, 0x4A, 0x06,
                               0xAF, 0xD4, 0xAD, 0x62, 0xBD, 0xBD, 0xBE, 0x15};
    // The explicit length of 16 makes the comparison cover the whole id, where a plain C string
    // would end at a zero byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(IProgress::iid.getBytes()), 16),
              std::string(reinterpret_cast<const char*>(bytes), 16));
    // The registrations have to run before the lookup, which would otherwise depend on what
    // earlier tests did.
    FHostClasses::runRegistrations();
    FUnknown* made = FHostClasses::findClass(bytes);
    ASSERT_NE(made, nullptr);
    IProgress* face = nullptr;
    ASSERT_EQ(made->queryInterface(IProgress::iid, reinterpret_cast<void**>(&face)), kResultOk);
    EXPECT_EQ(face->setText("x"), kNotInitialized) << "made idle";
    // findClass and queryInterface each handed out a reference to the same object, so the first
    // release leaves 1 and the second leaves 0.
    EXPECT_EQ(face->release(), 1);
    EXPECT_EQ(made->release(), 0);
}

}  // namespace

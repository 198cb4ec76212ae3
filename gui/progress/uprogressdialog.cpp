/*
 * Builds progress dialogs from text lines, bars, an optional remaining-time line and an abort
 * button, and shows them without waiting for the user. show makes the window the controller's
 * modal window and takes a reference to itself; close tears the window down and gives that
 * reference back. The abort button and the cancel keys both end in cancel, which sets the caller's
 * flag but does not close the dialog, so the running operation has to poll the flag. Each new
 * position also feeds the time estimate.
 */
#include "gui/progress/uprogressdialog.h"

#include <utility>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"
#include "gui/progress/keepeventloopalive.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uprogresstext.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UProgressDialog, UModalDialog, nullptr, 0)
CM_DEFINE_CLASS_RECORD(UMultiStepProgressDialog, UProgressDialog, nullptr, 0)

namespace
{

UTranslatableText progressText{"Progress"};
UTranslatableText abortText{"Abort"};

const char* titleOr(const char* title)
{
    return title ? title : getTranslatedText(progressText);
}

// Text flags of the lines.
constexpr uint32_t kLeftShortened = UProgressText::kShorten | UProgressText::kAlignLeft;
constexpr uint32_t kCentredShortened = UProgressText::kShorten;
constexpr uint32_t kLeft = UProgressText::kAlignLeft;

}  // namespace

// Adds no children. The constructors that build on this one must set messageText and progressBar,
// which the setters use without a null test.
UProgressDialog::UProgressDialog(const FTypes::Rect& frame, const char* title, bool* flag)
    : UModalDialog(frame, kPlainStyle, titleOr(title)), cancelFlag(flag)
{
    // A true left from an earlier operation would otherwise read as a cancel of this one.
    if (cancelFlag)
        *cancelFlag = false;
}

UProgressDialog::UProgressDialog(const char* title, bool* flag, uint32_t options)
    : UProgressDialog(FTypes::Rect(0, 0, kWidth, kHeight), title, flag)
{
    messageText = addLine(30, 50, kLeftShortened);
    progressBar = addBar(50, 75, options);
    if (options & kRemainingTime)
        addTimeText();
    if (cancelFlag)
        addAbortButton();
    center();
}

UProgressDialog::~UProgressDialog()
{
    // A dialog destroyed without dispose may still be the controller's modal window, so it is
    // withdrawn here too.
    if (UController* controller = UController::get())
        if (controller->getModalWindow() == this)
            controller->endModalWindow(this);
}

int32_t UProgressDialog::getMargin()
{
    UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
}

int32_t UProgressDialog::getButtonHeight()
{
    UScheme* scheme = getScheme();
    return scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
}

UProgressText* UProgressDialog::addLine(int32_t top, int32_t bottom, uint32_t textFlags)
{
    const int32_t margin = getMargin();
    // Spans the width between the margins: with a width of 400 and a margin of 10, from 10 to 390.
    UProgressText* line = new UProgressText(FTypes::Rect(margin, top, getWidth() - margin, bottom), textFlags);
    addChild(line);
    return line;
}

UProgressBar* UProgressDialog::addBar(int32_t top, int32_t bottom, uint32_t options)
{
    const int32_t margin = getMargin();
    UProgressBar* bar = new UProgressBar(FTypes::Rect(margin, top, getWidth() - margin, bottom), options | kBarOption);
    // A new bar's value runs over 0..1; this makes positions percentages until setMaximum changes
    // the range.
    bar->setMax(100);
    addChild(bar);
    return bar;
}

void UProgressDialog::addTimeText()
{
    timeText = addLine(85, 105, kLeft);
    // The estimate counts from the building of the dialog, not from show.
    estimate.restart(UController::milliseconds());
}

void UProgressDialog::addAbortButton()
{
    UScheme* scheme = getScheme();
    // Without a scheme there is no button, and the keys handled in onKeyDown remain the way to
    // cancel.
    if (!scheme)
        return;
    const int32_t margin = getMargin();
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    // Sits in the lower right corner: for a 400 x 150 dialog, a margin of 10, a button width of 80
    // and a button height of 20 the edges are 310, 120, 390 and 140.
    const URect rect(w - margin - kAbortWidth, h - margin - getButtonHeight(), w - margin, h - margin);
    UView* button = scheme->createControl(kTextButtonKind, rect, 0, nullptr, getTranslatedText(abortText));
    if (!button)
        return;
    // The tag is what links the button to cancel: update recognises the button's value by
    // kAbortTag.
    if (UControl* control = cmCast<UControl>(button))
        control->getValue()->setController(this, kAbortTag, false);
    addChild(button);
    abortButton = button;
}

void UProgressDialog::setText(const char* text)
{
    messageText->setName(text ? text : "");
    keepEventLoopAlive();
}

void UProgressDialog::setProgress(int32_t position)
{
    progressBar->setIntValue(position);
    updateRemainingTime();
}

int32_t UProgressDialog::getProgress()
{
    return progressBar->getIntValue();
}

void UProgressDialog::setMinimum(int32_t minimum)
{
    progressBar->setMin(minimum);
}

void UProgressDialog::setMaximum(int32_t maximum)
{
    progressBar->setMax(maximum);
}

void UProgressDialog::setCancelFlag(bool* flag)
{
    // Only the first flag adds the button. Unlike the constructor, this does not reset the flag to
    // false. A null flag later leaves the button in place, but cancel then does nothing.
    if (!cancelFlag && flag && !abortButton)
        addAbortButton();
    cancelFlag = flag;
}

void UProgressDialog::setBarOptions(uint32_t options)
{
    progressBar->setOptions(options);
}

void UProgressDialog::cancel()
{
    // Without a flag a cancel is not recorded in canceled either.
    if (!cancelFlag)
        return;
    *cancelFlag = true;
    canceled = true;
}

void UProgressDialog::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (value && value->getTag() == kAbortTag)
    {
        cancel();
        return;
    }
    UModalDialog::update(subject, message);
}

bool UProgressDialog::show()
{
    // A repeated call takes no second reference and no second modal state, and a dialog already
    // disposed of is not shown again.
    if (isShown() || gone)
        return true;
    // Without a native window there is nothing to show or to hold.
    if (!UWindow::show())
        return false;
    // selfHeld pairs this reference with the single release in close.
    if (!selfHeld)
    {
        addRef();
        selfHeld = true;
    }
    if (UController* controller = UController::get())
        controller->beginModalWindow(this);
    keepEventLoopAlive();
    return true;
}

bool UProgressDialog::onMouseDown(const FTypes::Point& where)
{
    // Goes straight to UView, passing over any mouse handling in the window classes between;
    // onMouseUp does the same.
    return UView::onMouseDown(where);
}

bool UProgressDialog::onMouseUp(const FTypes::Point& where)
{
    return UView::onMouseUp(where);
}

bool UProgressDialog::onKeyDown(const UKeyCode& key)
{
    if ((key.character == kPeriod && key.modifiers == kCancelModifiers) || key.virtualKey == kEscapeKey)
        cancel();
    return true;
}

bool UProgressDialog::close()
{
    // The self reference goes last: it may be the one that keeps the
    // dialog alive.
    CmRef<UProgressDialog> hold = CmRef<UProgressDialog>::retain(this);
    if (!gone)
    {
        // A dialog may also be in a modal run of its own, which is closed before the window is
        // disposed of.
        if (isModalRunning())
            UModalDialog::close();
        dispose();
    }
    // The flag is cleared before the release, so another close has no self reference to give back.
    if (std::exchange(selfHeld, false))
        release();
    return true;
}

void UProgressDialog::dispose()
{
    if (gone)
        return;
    // Set before the teardown, so that a dispose or show reached from it returns at once.
    gone = true;
    if (UController* controller = UController::get())
        if (controller->getModalWindow() == this)
            controller->endModalWindow(this);
    UModalDialog::dispose();
}

void UProgressDialog::updateRemainingTime()
{
    feedEstimate(progressBar->getValue()->getNormalized());
}

void UProgressDialog::feedEstimate(double fraction)
{
    // Dialogs built without kRemainingTime have no line to fill, so no estimate is made.
    if (!timeText)
        return;
    FString line;
    // When the estimate answers false, the previous text stays.
    if (estimate.update(fraction, UController::milliseconds(), line))
        timeText->setName(line.text());
}

// ----- the two-bar dialog
// ---------------------------------------------------------------

UMultiStepProgressDialog::UMultiStepProgressDialog(const char* title, bool* flag, uint32_t options)
    : UProgressDialog(FTypes::Rect(0, 0, kWidth, kHeight), title, flag)
{
    messageText = addLine(30, 50, kCentredShortened);
    progressBar = addBar(50, 75, options);
    if (options & kRemainingTime)
        addTimeText();
    // The lower line and bar belong to the steps; the inherited pair above them shows the progress
    // inside the current step.
    stepText = addLine(110, 130, kLeft);
    stepBar = addBar(130, 155, options);
    if (flag)
        addAbortButton();
    center();
}

void UMultiStepProgressDialog::setStepText(const char* text)
{
    stepText->setName(text ? text : "");
    keepEventLoopAlive();
}

void UMultiStepProgressDialog::setStepMinimum(int32_t minimum)
{
    stepBar->setMin(minimum);
}

void UMultiStepProgressDialog::setStepMaximum(int32_t maximum)
{
    stepBar->setMax(maximum);
}

void UMultiStepProgressDialog::setStepProgress(int32_t position)
{
    stepBar->setIntValue(position);
    // A step change moves the overall fraction, so it feeds the estimate just as the main bar
    // does.
    updateRemainingTime();
}

int32_t UMultiStepProgressDialog::getStepProgress()
{
    return stepBar->getIntValue();
}

void UMultiStepProgressDialog::updateRemainingTime()
{
    const int32_t maximum = stepBar->getMax();
    // A maximum of 0 counts as one step, which avoids a division by zero.
    const double steps = maximum == 0 ? 1.0 : double(maximum);
    // Finished steps plus the filled share of the current one, over the number of steps: step
    // position 2 of 4 with the main bar half full gives 2.5 / 4 = 0.625. The step minimum does not
    // enter, so the fraction fits steps counted from 0.
    feedEstimate((double(stepBar->getIntValue()) + progressBar->getValue()->getNormalized()) / steps);
}

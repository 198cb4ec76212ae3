#pragma once
// UProgressDialog: a small window that shows the state of a long operation:
// a message line, a bar, optionally the estimated time remaining
// (kRemainingTime) and, when the operation gives a cancel flag, an "Abort"
// button. It runs no modal loop of its own: the operation keeps the main
// thread and lets the event loop breathe (keepEventLoopAlive) each time it
// changes the text or the position.
//
// Cancelling: the "Abort" button, Escape and command-"." (exactly the
// command modifier) write true into the operation's flag; without a flag
// they do nothing. Every key is taken, so nothing typed reaches other
// windows while the dialog is up.
//
// Lifetime: the creator holds the first reference, which the window gives
// back when it goes (close or dispose). While shown, the dialog also holds
// a reference to itself and is the controller's modal window, so other
// windows refuse to close; requests to close the dialog itself are refused
// (canClose is false). Only the creator's close() ends it. A dialog that was
// disposed from elsewhere meanwhile (its window went with a parent) stays a
// valid object until that close(); isGone() tells.
//
// UMultiStepProgressDialog adds a second line and a second bar that counts
// whole steps; the upper bar then shows the part of the current step done.
//
// GUI thread only.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"
#include "gui/progress/uremainingtime.h"

class UKeyCode;
class UProgressBar;
class UProgressText;

class UProgressDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UProgressDialog, UModalDialog)
public:
    // Dialog options.
    static constexpr uint32_t kIndeterminate = 0x4;
    static constexpr uint32_t kRemainingTime = 0x10;
    // Added to the options a bar is given.
    static constexpr uint32_t kBarOption = 0x1;
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 140;
    static constexpr int32_t kAbortTag = 100;
    static constexpr int32_t kAbortWidth = 100;
    // Command-"." and Escape.
    static constexpr char kPeriod = '.';
    static constexpr uint8_t kCancelModifiers = 4;

    // The full dialog, hidden: message line, bar (0..100), with
    // kRemainingTime the time line, with a cancel flag (cleared here) the
    // "Abort" button; centred. A null title gives "Progress".
    UProgressDialog(const char* title, bool* cancelFlag, uint32_t options);
    // Only the window, for callers that add their own views; the flag is
    // cleared when given.
    UProgressDialog(const FTypes::Rect& frame, const char* title, bool* cancelFlag);
    ~UProgressDialog() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Replaces the message when it differs; then keepEventLoopAlive.
    void setText(const char* text);
    // The bar's position, then the remaining-time update.
    void setProgress(int32_t position);
    int32_t getProgress();
    void setMinimum(int32_t minimum);
    void setMaximum(int32_t maximum);
    // Adds the "Abort" button when the dialog had no flag and one is given;
    // stores the flag in any case without clearing it.
    void setCancelFlag(bool* flag);
    bool* getCancelFlag() const { return cancelFlag; }
    // The bar's options (kIndeterminate applies to the native bar).
    void setBarOptions(uint32_t options);

    // ----- CmObject, UView and UWindow
    // ----------------------------------------------- The "Abort" button's value
    // (tag kAbortTag) cancels; other subjects as for the modal dialog.
    void update(CmObject* subject, int32_t message) override;
    // When hidden: shows the window, makes it the controller's modal
    // window, then keepEventLoopAlive. True, also when already shown or
    // gone; false only when the window cannot show (no native window).
    bool show() override;
    // The view tree's own dispatch, without the window's context menu,
    // focus or event recording.
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseUp(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool canClose() override { return false; }
    // The creator's end of the dialog: out of the modal state, hidden and
    // given back. True.
    bool close() override;
    void dispose() override;

    // Feeds the done fraction to the estimate (the bar's normalised
    // position here).
    virtual void updateRemainingTime();

    bool isCanceled() const { return canceled; }
    bool isGone() const { return gone; }
    UProgressBar* getProgressBar() const { return progressBar; }
    UProgressText* getMessageText() const { return messageText; }
    UProgressText* getTimeText() const { return timeText; }
    UView* getAbortButton() const { return abortButton; }

protected:
    // The scheme's margin and button height.
    int32_t getMargin();
    int32_t getButtonHeight();
    // A line or a bar at (margin, top, width - margin, bottom).
    UProgressText* addLine(int32_t top, int32_t bottom, uint32_t textFlags);
    UProgressBar* addBar(int32_t top, int32_t bottom, uint32_t options);
    // The time line and the start of the estimate.
    void addTimeText();
    void addAbortButton();
    // The estimate at fraction f; the time line changes when it says so.
    void feedEstimate(double fraction);

    UProgressBar* progressBar = nullptr;
    UProgressText* messageText = nullptr;
    UProgressText* timeText = nullptr;

private:
    void cancel();

    UView* abortButton = nullptr;
    URemainingTime estimate;
    bool* cancelFlag = nullptr;
    bool canceled = false;
    bool gone = false;
    bool selfHeld = false;
};

class UMultiStepProgressDialog : public UProgressDialog
{
    CM_DECLARE_CLASS_COMMON(UMultiStepProgressDialog, UProgressDialog)
public:
    static constexpr int32_t kHeight = 210;

    // As UProgressDialog's, 400 x 210, with the step line and the step bar
    // (0..100) below the time line.
    UMultiStepProgressDialog(const char* title, bool* cancelFlag, uint32_t options);
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Replaces the step line; then keepEventLoopAlive.
    void setStepText(const char* text);
    void setStepMinimum(int32_t minimum);
    void setStepMaximum(int32_t maximum);
    // The step bar's position, then the remaining-time update.
    void setStepProgress(int32_t position);
    int32_t getStepProgress();

    // The fraction is (steps done + the upper bar's share) / step maximum,
    // a maximum of 0 counting as 1.
    void updateRemainingTime() override;

    UProgressBar* getStepBar() const { return stepBar; }
    UProgressText* getStepText() const { return stepText; }

private:
    UProgressBar* stepBar = nullptr;
    UProgressText* stepText = nullptr;
};

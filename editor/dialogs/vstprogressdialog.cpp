/*
 * Relays progress calls to a toolkit window that has either one bar or an added bar for steps. In
 * the multi-step case two pointers name the same window: the counted one serves the common calls,
 * the plain one serves the step calls and stays null for a one-bar window.
 */
#include "editor/dialogs/vstprogressdialog.h"

#include "gui/progress/uprogressdialog.h"
#include "gui/schemes/uscheme.h"

// The scheme is read in the initialiser list, before the body makes a window that changes it.
VstProgressDialog::VstProgressDialog(const char* title, bool* cancelFlag, int32_t flags, bool multiStep)
    : savedScheme(UScheme::getCurrentScheme())
{
    if (multiStep)
    {
        const uint32_t options = flags == 1 ? UProgressDialog::kRemainingTime : 0;
        multiStepDialog = new UMultiStepProgressDialog(title, cancelFlag, options);
        dialog = CmRef<UProgressDialog>::retain(multiStepDialog);
    }
    else
    {
        dialog = CmRef<UProgressDialog>::retain(new UProgressDialog(title, cancelFlag, uint32_t(flags)));
    }
    // The creator's reference belongs to the window, which gives it back
    // when it goes; the one held here keeps the object until this goes.
}

VstProgressDialog::~VstProgressDialog()
{
    // The scheme goes back first, then the window closes; the plain pointer is cleared before the
    // reference behind it is dropped.
    if (savedScheme)
        UScheme::setCurrentScheme(savedScheme);
    if (dialog)
        dialog->close();
    multiStepDialog = nullptr;
    dialog.reset();
}

void VstProgressDialog::setMinimum(int32_t minimum)
{
    if (dialog)
        dialog->setMinimum(minimum);
}

void VstProgressDialog::setMaximum(int32_t maximum)
{
    if (dialog)
        dialog->setMaximum(maximum);
}

void VstProgressDialog::setProgress(int32_t position)
{
    if (dialog)
        dialog->setProgress(position);
}

void VstProgressDialog::setText(const char* text)
{
    if (dialog)
        dialog->setText(text);
}

void VstProgressDialog::setStepMinimum(int32_t minimum)
{
    if (multiStepDialog)
        multiStepDialog->setStepMinimum(minimum);
}

void VstProgressDialog::setStepMaximum(int32_t maximum)
{
    if (multiStepDialog)
        multiStepDialog->setStepMaximum(maximum);
}

void VstProgressDialog::setStepText(const char* text)
{
    if (multiStepDialog)
        multiStepDialog->setStepText(text);
}

void VstProgressDialog::setStep(int32_t position)
{
    // Stored before the check, so getStep also answers for a one-bar window.
    step = position;
    if (multiStepDialog)
        multiStepDialog->setStepProgress(position);
}

bool VstProgressDialog::isCancelled()
{
    return !dialog || dialog->isCanceled();
}

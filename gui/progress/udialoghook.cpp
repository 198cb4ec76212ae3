/*
 * Passes the text, cancel flag, range and position to the base hook and, while a dialog is open,
 * to the dialog too. The constructor makes the first dialog, begin shows it, and end reads its
 * result before closing it. A dialog made anew by createDialog starts with the title, options and
 * cancel flag, not with the earlier text, range or position.
 */
#include "gui/progress/udialoghook.h"

#include <utility>

#include "gui/progress/unativeprogressbar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/values/uvalue.h"

UDialogHook::UDialogHook(const char* title, const char* text, int32_t options)
    : cancelValue(CmRef<UValue>::adopt(new UValue)), title(title), options(options)
{
    // During construction this call reaches UDialogHook's own createDialog, even if a subclass
    // overrides it.
    createDialog();
    if (text)
        setText(text);
}

UDialogHook::~UDialogHook()
{
    closeDialog();
}

void UDialogHook::createDialog()
{
    closeDialog();
    dialog = new UProgressDialog(title.text(), nullptr, static_cast<uint32_t>(options));
    if (bool* flag = getCancelFlag())
        dialog->setCancelFlag(flag);
}

void UDialogHook::closeDialog()
{
    // The member is cleared before close runs, so code reached from there finds no dialog.
    if (UProgressDialog* open = std::exchange(dialog, nullptr))
        open->close();
}

int32_t UDialogHook::begin()
{
    UProgressHook::begin();
    // Two nested pairs take the depth through 1, 2, 1, 0.
    if (++depth != 1)
        return 0;
    if (!dialog)
        createDialog();
    return dialog->show() ? 1 : 0;
}

void UDialogHook::end()
{
    UProgressHook::end();
    if (--depth != 0 || !dialog)
        return;
    // Has to come before closeDialog, which clears the pointer.
    result = dialog->isCanceled() ? 1 : 0;
    closeDialog();
}

void UDialogHook::setText(const char* text)
{
    UProgressHook::setText(text);
    if (dialog)
        dialog->setText(text);
}

void UDialogHook::setCancelFlag(bool* flag)
{
    if (dialog && flag)
        dialog->setCancelFlag(flag);
    UProgressHook::setCancelFlag(flag);
}

void UDialogHook::setMinimum(int32_t minimum)
{
    UProgressHook::setMinimum(minimum);
    if (dialog)
        dialog->setMinimum(minimum);
}

void UDialogHook::setMaximum(int32_t maximum)
{
    UProgressHook::setMaximum(maximum);
    if (dialog)
        dialog->setMaximum(maximum);
}

void UDialogHook::setProgress(int32_t progress)
{
    UProgressHook::setProgress(progress);
    if (dialog)
        dialog->setProgress(progress);
}

int32_t UDialogHook::getProgress()
{
    return dialog ? dialog->getProgress() : 0;
}

void UDialogHook::advance(int32_t delta)
{
    // Going through setProgress tells the base hook the new absolute position: 30 advanced by 5 is
    // reported as 35.
    if (dialog)
        setProgress(dialog->getProgress() + delta);
}

void UDialogHook::setCancelled(bool state)
{
    cancelValue->setValue(state ? 1 : 0);
    if (dialog && dialog->getProgressBar())
    {
        if (state)
            dialog->getProgressBar()->addOptions(kCancelledStyle);
        else
            dialog->getProgressBar()->removeOptions(kCancelledStyle);
    }
}

bool UDialogHook::isCancelled() const
{
    return cancelValue->getIntValue() != 0;
}

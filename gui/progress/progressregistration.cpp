// Gives the platform controller its progress dialog: the process's one
// progress (UController::beginProgress) shows a UProgressDialog with an
// indeterminate bar and an "Abort" button bound to the controller's cancel
// flag.

#include "gui/progress/uprogressdialog.h"
#include "gui/shell/ucontroller.h"

namespace
{

UWindow* makeProgressDialog(const char* text, bool* cancelFlag)
{
    auto* dialog = new UProgressDialog(nullptr, cancelFlag, UProgressDialog::kIndeterminate);
    dialog->setText(text);
    return dialog;
}

struct ProgressFactoryRegistration
{
    ProgressFactoryRegistration() { UController::setProgressFactory(&makeProgressDialog); }
};

ProgressFactoryRegistration progressFactoryRegistration;

}  // namespace

// What the dialog layer gives the alert service at start-up: the own alert
// dialog for alerts with a check box, the modal runs UThreadUI performs for
// other threads, and UDialogHook as the progress display. The application's
// end puts back what was registered before.

#include <memory>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmcast.h"
#include "gui/alerts/ualertdialogs.h"
#include "gui/alerts/uprogressdialogfactory.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/progress/ualertdialog.h"
#include "gui/progress/udialoghook.h"

namespace
{

class DialogLayer final : public UAlertDialogs
{
public:
    int32_t runAlert(int32_t kind, const char* message, const char* first, const char* second, const char* third,
                     bool* checkBoxResult) override
    {
        (void)kind;
        int32_t result = 0;
        auto* dialog = new UAlertDialog(&result, message, first, second, third, checkBoxResult, 0);
        dialog->runModal();
        dialog->dispose();
        return result;
    }

    bool runModal(CmObject* object) override
    {
        UModalDialog* dialog = cmCast<UModalDialog>(object);
        return dialog && dialog->runModal();
    }
};

std::unique_ptr<UProgressHook> makeDialogHook(const char* title, const char* text, int32_t options)
{
    return std::make_unique<UDialogHook>(title, text, options);
}

DialogLayer dialogLayer;
UAlertDialogs* previousDialogs = nullptr;
UProgressDialogFactory::Factory previousFactory = nullptr;
bool installed = false;

}  // namespace

bool UAlertDialog::install()
{
    if (installed)
        return true;
    installed = true;
    previousDialogs = UAlertDialogs::set(&dialogLayer);
    previousFactory = UProgressDialogFactory::setFactory(&makeDialogHook);
    return true;
}

bool UAlertDialog::uninstall()
{
    if (!installed)
        return true;
    installed = false;
    UAlertDialogs::set(previousDialogs);
    UProgressDialogFactory::setFactory(previousFactory);
    return true;
}

namespace
{

FInitializer dialogLayerInstall(&UAlertDialog::install, "UAlertDialogs", nullptr);
FTerminator dialogLayerRemove(&UAlertDialog::uninstall, "UAlertDialogs");

}  // namespace

/*
 * Runs a borrowed settings view inside a modal dialog and reports whether OK closed it. The
 * start-up hook installs runSettings as the image options callback; runSettings moves the view
 * into a new dialog, runs it, then takes the view out again before disposing of the dialog. The
 * button values arrive in update, which records the answer that runSettings reads afterwards.
 */
#include "gui/imagedialogs/ugraphicsettingsdialog.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(UGraphicSettingsDialog, UModalDialog, nullptr, 0)

namespace
{

UTranslatableText kOptionsTitle = {"Image Options"};

FInitializer hookInitializer(&UGraphicSettingsDialog::registerHook, "UGraphicSettingsDialog", nullptr);
FTerminator hookTerminator(&UGraphicSettingsDialog::unregisterHook, "UGraphicSettingsDialog");

}  // namespace

UGraphicSettingsDialog::UGraphicSettingsDialog(const FTypes::Rect& frame, const char* title)
    : UModalDialog(frame, 0, title)
{
}

void UGraphicSettingsDialog::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    const int32_t answer = value->getValue();
    if (answer != kOkValue && answer != kCancelValue)
        return;
    (void)message;
    accepted = answer == kOkValue;
    close();
}

bool UGraphicSettingsDialog::runSettings(UGraphicFileHandler&, CmObject* settingsView)
{
    UView* view = cmCast<UView>(settingsView);
    // Without a view there is nothing to ask, so the answer is yes and the write can go on.
    if (!view)
        return true;
    const URect original = view->getRect();
    auto* dialog = new UGraphicSettingsDialog(original, getTranslatedText(kOptionsTitle));
    UScheme* scheme = dialog->getScheme();
    const int32_t m0 = scheme ? scheme->getMetric(0) : 0;
    const int32_t m1 = scheme ? scheme->getMetric(1) : 0;

    // The dialog's child list takes a reference of its own for the loan.
    CmRef<UView> lent = CmRef<UView>::retain(view);
    // The view moves to the origin, then in by metric 0. With metrics 8 and 20, a 300 by 200 view
    // lands at 8, 8, 308, 208 and sizeToFit gets 8 and 20 + 16 = 36.
    FTypes::Rect placed(0, 0, original.right - original.left, original.bottom - original.top);
    placed.offset(m0, m0);
    view->setRect(placed, false);
    view->addRef();
    dialog->addChild(view);
    dialog->sizeToFit(m0, m1 + 2 * m0);
    dialog->addOkCancelButtons(kOkValue, kNoCancel, nullptr);
    dialog->runModal();
    // Read before dispose, after which the dialog must not be touched.
    const bool accepted = dialog->isAccepted();

    // Once the view is out of the child list, the count added for the loan is given back; lent
    // keeps the view alive until the function returns.
    if (dialog->removeChild(view))
        view->release();
    view->setRect(original, false);
    dialog->dispose();
    return accepted;
}

bool UGraphicSettingsDialog::registerHook()
{
    setImageOptionsDialog(&runSettings);
    return true;
}

bool UGraphicSettingsDialog::unregisterHook()
{
    // Another hook installed since stays.
    const ImageOptionsDialog previous = setImageOptionsDialog(nullptr);
    // The setter is how the current hook is learned, so it is cleared first and a foreign one put
    // back.
    if (previous != &runSettings)
        setImageOptionsDialog(previous);
    return true;
}

/*
 * Runs a window as a blocking question: runModal stays in a loop until close ends it. The main
 * constructor makes the dialog scheme current and the destructor puts back the one it replaced, so
 * nested dialogs have to be destroyed in the reverse order of their creation. Return and Enter
 * press the default button, on which the dialog holds a reference. Escape goes through
 * requestClose, where the window or its controller can refuse, whereas close asks nobody.
 */
#include "gui/dialogs/umodaldialog.h"

#include <utility>

#include "base/notification/fdependencies.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowhooks.h"
#include "gui/windows/uwindowplane.h"

CM_DEFINE_CLASS_RECORD(UModalDialog, UWindow, nullptr, 0)

namespace
{

UTranslatableText okText{"OK"};
UTranslatableText cancelText{"Cancel"};

// The plain style stands for a fixed set of bits. For other styles the frame bits are cleared
// last, so a frameless dialog loses them whether they came from the caller or from the standard
// dialog bits.
uint32_t dialogStyle(int32_t style)
{
    if (style == UModalDialog::kPlainStyle)
        return UModalDialog::kPlainStyleBits;
    uint32_t bits = uint32_t(style) | UModalDialog::kDialogStyle;
    if (uint32_t(style) & UWindow::kNoFrame)
        bits &= ~UModalDialog::kFrameBits;
    return bits;
}

}  // namespace

UModalDialog::UModalDialog(const FTypes::Rect& frame, int32_t style, const char* name)
    : UWindow(frame, dialogStyle(style), name)
{
    createNativeWindow();
    previousScheme = UScheme::setCurrentScheme(UScheme::getDialogScheme());
    center();
}

UModalDialog::UModalDialog() : UWindow(FTypes::Rect(), 0, nullptr)
{
    // The scheme in force now is put back at destruction, so that a dialog
    // made this way cannot undo the scheme of one made before it.
    previousScheme = UScheme::setCurrentScheme(nullptr);
    // The call above served only to read the current scheme, since setting one returns the one it
    // replaces; this puts it back at once.
    UScheme::setCurrentScheme(previousScheme);
}

UModalDialog::UModalDialog(const UModalDialog& other)
    : UWindow(other), defaultButton(other.defaultButton), defaultOfOriginal(other.defaultButton != nullptr),
      previousScheme(other.previousScheme)
{
    // The copy releases its default button like any other dialog, so it needs a reference of its
    // own.
    if (defaultButton)
        defaultButton->addRef();
}

CmObject* UModalDialog::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    return new UModalDialog(*this);
}

UModalDialog::~UModalDialog()
{
    onDetached(this);
    setDefaultButton(nullptr);
    // A message still queued for this dialog would otherwise be dispatched to an object that no
    // longer exists.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    UScheme::setCurrentScheme(previousScheme);
}

UScheme* UModalDialog::getScheme()
{
    return UScheme::getDialogScheme();
}

void UModalDialog::setDefaultButton(UControl* control)
{
    // Setting the same control again must stop here: releasing it first could drop its last
    // reference before the new one is taken.
    if (control == defaultButton)
        return;
    if (defaultButton)
    {
        // A copy's default button is the original's: it stays the default
        // there.
        if (!std::exchange(defaultOfOriginal, false))
            defaultButton->setDefaultButton(false);
        defaultButton->release();
    }
    defaultButton = control;
    if (defaultButton)
    {
        defaultButton->addRef();
        defaultButton->setDefaultButton(true);
    }
}

// The button edits the controller's value of the given name if there is one. Otherwise the control
// keeps its own value, which gets this dialog as its controller together with the tag; the tag has
// no use in the first case. The caller still has to add the returned view, and null means no
// scheme or no control.
UView* UModalDialog::makeButton(const FTypes::Rect& rect, const char* valueName, const char* title, int32_t tag)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return nullptr;
    IController* owner = getController();
    UValue* value = owner ? owner->getValue(valueName) : nullptr;
    UView* button =
        scheme->createControl(kTextButtonKind, URect(rect.left, rect.top, rect.right, rect.bottom), 1, value, title);
    if (!button)
        return nullptr;
    button->setAttachment(kAttachRight | kAttachBottom);
    if (!value)
        if (UControl* control = cmCast<UControl>(button))
            control->getValue()->setController(this, tag, false);
    return button;
}

// Buttons are laid out from the lower right corner leftwards. In a 300 by 200 window with margin
// 10 and buttons 80 by 20, OK spans 210 to 290 across and 170 to 190 down, and Cancel, moved left
// by 80 + 10, spans 120 to 200. The corner handed back is then (120, 170), the top left of the
// leftmost button, or (210, 170) without Cancel.
void UModalDialog::addOkCancelButtons(int32_t okTag, int32_t cancelTag, FTypes::Point* corner)
{
    UScheme* scheme = getScheme();
    const int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t height = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t width = scheme ? scheme->getMetric(kMetricButtonWidth) : 0;
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    FTypes::Rect rect(w - margin - width, h - margin - height, w - margin, h - margin);
    // The whole row moves left by a scroll bar's width to keep clear of the size grip in the
    // corner.
    if (getStyle() & kSizeGrip)
        rect.offset(-(scheme ? scheme->getMetric(UScheme::kMetricScrollBarWidth) : 0), 0);
    if (getStyle() & kSkinStyle)
        rect.offset(-margin, -margin);

    if (UView* ok = makeButton(rect, "ok", getTranslatedText(okText), okTag))
    {
        setDefaultButton(cmCast<UControl>(ok));
        addChild(ok);
    }
    if (cancelTag != kNoCancel)
    {
        rect.offset(-(width + margin), 0);
        if (UView* cancel = makeButton(rect, "cancel", getTranslatedText(cancelText), cancelTag))
            addChild(cancel);
    }
    if (corner)
        *corner = FTypes::Point(rect.left, rect.top);
}

void UModalDialog::addHelpButton(const char* topic)
{
    if (!UWindowHooks::get().showHelp)
        return;
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    const int32_t margin = scheme->getMetric(UScheme::kMetricMargin);
    const int32_t height = scheme->getMetric(kMetricButtonHeight);
    const int32_t width = scheme->getMetric(kMetricButtonWidth);
    const int32_t h = getHeight();
    // Help sits in the lower left corner, opposite the other buttons. The topic is passed in the
    // argument that holds the title of a text button.
    UView* help = scheme->createControl(kHelpButtonKind, URect(margin, h - margin - height, margin + width, h - margin),
                                        1, nullptr, topic);
    if (!help)
        return;
    help->setAttachment(kAttachBottom);
    addChild(help);
}

bool UModalDialog::onKeyDown(const UKeyCode& key)
{
    if (defaultButton && (key.virtualKey == kReturnKey || key.virtualKey == kEnterKey))
    {
        // A disabled default button (an OK waiting for valid input) does
        // not accept the dialog: the key is used and nothing happens.
        UValue* value = defaultButton->getValue();
        // Setting the value to its maximum and notifying is how the key presses the button, so its
        // listeners react as to a change of that value.
        if (defaultButton->isEnabled() && value->isEnabled())
            value->setValueAndNotify(value->getMax());
        return true;
    }
    // The modifiers must be exactly Command; with Shift held as well, the key goes on to the
    // window's own handling.
    if (key.virtualKey == kEscapeKey ||
        ((key.character == '.' || key.character == 'w') && key.modifiers == UKeyCode::kCommand))
    {
        requestClose();
        return true;
    }
    return UWindow::onKeyDown(key);
}

// The window is asked first and the controller second. Only an answer of -1 from the controller
// keeps the dialog open; 0, the usual reply to an unknown message, lets it close.
bool UModalDialog::requestClose()
{
    if (!canClose())
        return false;
    if (IController* owner = getController())
    {
        FMessage request("MsgCloseRequest");
        request.setObject("Window", this, 0);
        if (owner->handleMessage(&request) == -1)
            return false;
    }
    return close();
}

bool UModalDialog::close()
{
    loop.end();
    // Ending the loop does not return from it on the spot. While it is still running, the platform
    // controller is told as well, so that its modal run can finish; the dialog itself is not
    // disposed of here.
    if (UController* platform = UController::get(); platform && loop.isRunning())
        platform->endModal(this);
    return true;
}

bool UModalDialog::createNativeWindow()
{
    const bool made = UWindow::createNativeWindow();
    updateFromPlatform();
    updateSize();
    return made;
}

bool UModalDialog::runModal()
{
    // A window that already has its position keeps it; only one without is centred.
    if (!(getState() & kPositioned))
        center();
    // Handlers run inside the loop may release the dialog. This reference keeps it alive until
    // runModal returns, on either path below.
    CmRef<UModalDialog> hold = CmRef<UModalDialog>::retain(this);
    // With a controller the loop is the controller's: it disables the menus,
    // keeps the modal flag across nested loops and re-activates the front
    // document window afterwards.
    if (UController* platform = UController::get())
        return platform->runModal(this, loop);
    // Without one (tests of the dialog alone) the loop runs in the modal
    // plane by itself.
    UDesktop* desktop = UDesktop::get();
    if (desktop)
        desktop->getModalPlane()->addChild(this);
    if (IController* owner = getController())
    {
        FMessage begin("Window beginModal");
        begin.setObject("Window", this, 0);
        owner->handleMessage(&begin);
    }
    show();
    // The function given to the loop delivers deferred notifications before posted messages, so a
    // message posted by such a notification can go out in the same pass.
    const bool ended = loop.run(
        []
        {
            if (FDependencies* dependencies = FDependencies::getInstance())
                dependencies->deliverDeferred(nullptr);
            if (FMessenger* messenger = FMessenger::getGlobal())
                messenger->dispatchPosted();
        });
    if (desktop)
        if (UWindowPlane* plane = desktop->findPlaneOf(this); plane == desktop->getModalPlane())
            plane->removeChild(this);
    return ended;
}

// Changes are handed on to the controller's object and are dropped if there is no controller or it
// has no object.
void UModalDialog::update(CmObject* subject, int32_t message)
{
    if (IController* owner = getController())
        if (CmObject* object = owner->getObject())
            object->update(subject, message);
}

// The search goes depth first and tests a child before that child's own children, so with
// duplicate tags the first in that order wins. The starting view itself is not tested.
UControl* UModalDialog::findControlByTag(UView* view, int32_t tag)
{
    if (!view)
        return nullptr;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        if (UControl* control = cmCast<UControl>(child); control && control->getTag() == tag)
            return control;
        if (UControl* found = findControlByTag(child, tag))
            return found;
    }
    return nullptr;
}

/*
 * Connects five shared values with one desktop window in both directions. Window messages reach
 * handleMessage, which writes maximize and title; changes of the watched values reach update,
 * which acts on the window. The window is looked up through the owner when needed, so no pointer
 * to it is kept. A copy shares the values but registers itself as a further dependent.
 */
#include "gui/shell/uwindowcontroller.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UWindowController, FController, nullptr, 0)

UWindowController::UWindowController()
    : minimize(new UValue), maximize(new UValue), close(new UValue), title(new UStringValue),
      opacity(new UIntValue(0, 100))
{
    watch(true);
}

UWindowController::UWindowController(const UWindowController& other)
    : FController(other), minimize(other.minimize), maximize(other.maximize), close(other.close), title(other.title),
      opacity(other.opacity), owner(other.owner)
{
    // One added reference per value matches the five releases in the destructor, so either
    // controller may go first. The casts give the braced list a single element type.
    for (CmObject* value :
         {static_cast<CmObject*>(minimize), static_cast<CmObject*>(maximize), static_cast<CmObject*>(close),
          static_cast<CmObject*>(title), static_cast<CmObject*>(opacity)})
        value->addRef();
    watch(true);
}

UWindowController::~UWindowController()
{
    // Must come before the releases: a value may be gone after them, and one that a copy still
    // shares would keep this object as a dependent.
    watch(false);
    minimize->release();
    maximize->release();
    close->release();
    title->release();
    opacity->release();
}

void UWindowController::watch(bool state)
{
    // The title is only published, never acted on: it is not watched.
    for (UValue* value : {minimize, maximize, close, static_cast<UValue*>(opacity)})
        if (state)
            value->addDependent(this);
        else
            value->removeDependent(this);
}

UWindow* UWindowController::getWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindowByController(owner) : nullptr;
}

// The pointer is handed out without an added reference.
UValue* UWindowController::getValue(const char* name)
{
    if (!name)
        return nullptr;
    if (CmObject::isSameName(name, "window.minimize"))
        return minimize;
    if (CmObject::isSameName(name, "window.maximize"))
        return maximize;
    if (CmObject::isSameName(name, "window.close"))
        return close;
    if (CmObject::isSameName(name, "window.title"))
        return title;
    if (CmObject::isSameName(name, "window.opacity"))
        return opacity;
    return nullptr;
}

int32_t UWindowController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("MsgWindowMaximized"))
    {
        maximize->setValue(int32_t(message->getInt("state")));
        return 1;
    }
    if (message->isName("MsgWindowSized"))
    {
        // Takes the state from the window itself. A message without a window leaves the value
        // alone but still counts as handled.
        if (UWindow* window = cmCast<UWindow>(message->getObject("Window")))
            maximize->setValue(window->isMaximized() ? 1 : 0);
        return 1;
    }
    if (message->isName("MsgWindowTitle"))
    {
        if (UWindow* window = getWindow())
            title->fromString(window->getName().text() ? window->getName().text() : "");
        return 1;
    }
    return 0;
}

void UWindowController::update(CmObject* subject, int32_t message)
{
    (void)message;
    UWindow* window = getWindow();
    if (!window || !subject)
        return;
    if (subject == minimize)
    {
        // A press sets the value to 1 and does nothing here; the release sets it to 0 and
        // minimizes.
        if (minimize->getValue() == 0 && (window->getStyle() & UWindow::kMinimizeBox))
            window->minimize(true);
    }
    else if (subject == maximize)
    {
        // Without the maximize box a 1 is put back to 0. The test for nonzero keeps that reset
        // from triggering another one if it leads back here.
        if (window->getStyle() & UWindow::kMaximizeBox)
            window->maximize(maximize->getValue() != 0);
        else if (maximize->getValue() != 0)
            maximize->setValue(0);
    }
    else if (subject == close)
    {
        if (close->getValue() == 0)
            window->postClose();
    }
    else if (subject == opacity)
    {
        if (window->getStyle() & UWindow::kTransparent)
            window->setOpacity(opacity->getNormalized());
    }
}

/*
 * Stands between a floating window's views and the settings. A call enters through the face, whose
 * overrides come back to the methods here; these answer or add what concerns a floating window,
 * then pass the rest on by a qualified call on the face. The link to the settings is uncounted, so
 * update has to cut it when they go.
 */
#include "gui/customviews/ufloatingitemcontroller.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/customviews/ucustomviewlayouts.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/customviews/ufloatingwindowcontroller.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UFloatingItemController, CmObject, nullptr, 0)

UFloatingItemController::UFloatingItemController(UExtCustomViewSettings* settings)
    : face(*this, settings ? settings->asController() : nullptr), settings(settings),
      windowController(CmRef<UFloatingWindowController>::adopt(new UFloatingWindowController(this)))
{
    if (settings)
        settings->addDependent(this);
}

UFloatingItemController::~UFloatingItemController()
{
    // The window controller may be held elsewhere (a copy of a view): it
    // must not reach back into this object.
    windowController->clearFloatingItem();
    windowController->setOwner(nullptr);
    windowController.reset();
    // Null once update has seen the settings go.
    if (settings)
        settings->removeDependent(this);
}

// The qualified call is needed: the window controller's own getWindow asks this object again, so a
// virtual call would recurse without end.
UWindow* UFloatingItemController::getWindow()
{
    // The window controller's owner is this controller's face: its own
    // search finds the window.
    return windowController->UWindowController::getWindow();
}

bool UFloatingItemController::checkCondition(const char* condition)
{
    if (CmObject::isSameName(condition, "isFloatingItem"))
        return true;
    // Qualified to skip the face's override, which would call this method again.
    return face.UDelegatingController::checkCondition(condition);
}

IController* UFloatingItemController::getSubController(const char* name)
{
    if (CmObject::isSameName(name, "floating"))
        return windowController.get();
    return face.UDelegatingController::getSubController(name);
}

int32_t UFloatingItemController::handleMessage(FMessage* message)
{
    if (message && settings && message->isName("ContextMenu"))
        if (auto* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
        {
            if (UCustomViewLayouts* layouts = settings->getLayouts())
                menu->appendItem(layouts->createMenu());
            menu->appendItem(settings->createMenu());
        }
    return face.UDelegatingController::handleMessage(message);
}

void UFloatingItemController::update(CmObject* subject, int32_t message)
{
    if (!settings || subject != settings || message != 2)
        return;
    // The links are cut before the window is touched, so neither the destructor nor a later
    // question reaches the vanishing settings.
    settings->removeDependent(this);
    settings = nullptr;
    face.setTarget(nullptr);
    if (UWindow* window = getWindow())
        window->postClose();
}

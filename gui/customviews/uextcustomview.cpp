/*
 * Ties a custom view to a layouts object for as long as the view lives. The constructor draws its
 * first settings from the layouts, handleMessage puts their menu into the context menu, and the
 * destructor undoes the link.
 */
#include "gui/customviews/uextcustomview.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/customviews/ucustomviewlayouts.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"

CM_DEFINE_CLASS_RECORD(UExtCustomView, UCustomView, nullptr, 0)

namespace
{

UCustomViewSettings* initialSettings(UCustomViewLayouts* layouts)
{
    return layouts ? layouts->createInitialSettings() : nullptr;
}

}  // namespace

// The base class is built first, so the settings have to come from the parameter; the member is
// not set yet at that point.
UExtCustomView::UExtCustomView(UCustomViewLayouts* layouts, IController* controller, const FTypes::Rect& rect)
    : UCustomView(initialSettings(layouts), controller, rect), layouts(layouts)
{
    if (layouts)
        layouts->setView(this, controller);
}

UExtCustomView::~UExtCustomView()
{
    if (!layouts)
        return;
    layouts->saveLayoutChoice();
    // Controls elsewhere may still hold the proxies: they must not reach
    // the items of settings that go with this view, nor the view itself.
    layouts->retargetProxies(nullptr);
    layouts->setView(nullptr, nullptr);
    // Released last, since each call above still needs the object.
    layouts->decrementRefCount();
    layouts = nullptr;
}

int32_t UExtCustomView::handleMessage(FMessage* message)
{
    if (!layouts || !message || !message->isName("ContextMenu"))
        return UCustomView::handleMessage(message);
    auto* menu = cmCast<UContextMenu>(message->getObject("ContextMenu"));
    if (!menu)
        return UCustomView::handleMessage(message);
    menu->appendItem(layouts->createMenu());
    UCustomView::handleMessage(message);
    return 2;
}

/*
 * Puts the tip text of the followed view into a string value and refreshes it as the pointer
 * moves. showFor starts the following, the idle message rereads the text at each new pointer
 * position, and detach ends it. The view pointer and the idleReceiver flag record registrations
 * made elsewhere, so each must change together with its registration: detach and the destructor
 * undo just what they record.
 */
#include "gui/tooltips/utooltipdisplay.h"

#include "base/messaging/fmessage.h"
#include "base/text/ftypesstring.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/views/uview.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(UToolTipDisplay, FController, nullptr, 0)

UToolTipDisplay::UToolTipDisplay() : tipValue(new UStringValue)
{
    UToolTipCollection::get().addDisplay(this);
}

UToolTipDisplay::UToolTipDisplay(const UToolTipDisplay& other)
    : FController(other), IToolTipDisplay(), fixedRoot(other.fixedRoot), tipValue(other.tipValue), view(other.view),
      lastPointer(other.lastPointer)
{
    // Each display releases the tip value once when it goes.
    tipValue->incrementRefCount();
    UToolTipCollection::get().addDisplay(this);
    // The copy needs its own dependency, or it would not hear that the view it points to is
    // destroyed.
    if (view)
        view->addDependent(this);
    if (other.idleReceiver)
    {
        UIdleReceivers::add(this);
        idleReceiver = true;
    }
}

UToolTipDisplay::~UToolTipDisplay()
{
    UToolTipCollection::get().removeDisplay(this);
    if (idleReceiver)
        UIdleReceivers::remove(this);
    if (view)
        view->removeDependent(this);
    tipValue->release();
}

UValue* UToolTipDisplay::getValue(const char* name)
{
    return name && CmObject::isSameName(name, "tipValue") ? tipValue : nullptr;
}

void UToolTipDisplay::showFor(UView* root, const FTypes::Point& point, UView* target)
{
    if (fixedRoot && fixedRoot != root)
        return;
    // Dropping the former view first keeps the dependencies paired, even when the same view comes
    // again, and leaves an empty text if there is no target.
    detach();
    if (!root || !target)
        return;
    view = target;
    view->addDependent(this);
    if (!idleReceiver)
    {
        UIdleReceivers::add(this);
        idleReceiver = true;
    }
    lastPointer = point;
    // Kept in screen coordinates, because handleMessage compares it with the platform's pointer
    // position.
    root->localToScreen(lastPointer);
    FTypes::Point local = point;
    // The point goes from the root to the window and from there to the view, whose getTooltip
    // expects its own coordinates.
    root->localToWindow(local);
    view->windowToLocal(local);
    showText(local);
}

void UToolTipDisplay::showText(const FTypes::Point& point)
{
    FTypes::String text;
    if (view)
        view->getTooltip(text, point);
    tipValue->setString(text.text());
}

int32_t UToolTipDisplay::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle"))
        return 0;
    const PlatformInputState input = PlatformInput::get();
    const FTypes::Point pointer(input.x, input.y);
    // A resting pointer returns early, so the text is not fetched anew on every idle pass.
    if (pointer.x == lastPointer.x && pointer.y == lastPointer.y)
        return 1;
    lastPointer = pointer;
    if (view)
    {
        FTypes::Point local = pointer;
        view->screenToLocal(local);
        showText(local);
    }
    return 1;
}

void UToolTipDisplay::detach()
{
    if (view)
        view->removeDependent(this);
    view = nullptr;
    if (idleReceiver)
    {
        UIdleReceivers::remove(this);
        idleReceiver = false;
    }
    tipValue->setString("");
}

void UToolTipDisplay::update(CmObject* subject, int32_t message)
{
    if (subject == view && message == UView::kDestroyed)
        detach();
}

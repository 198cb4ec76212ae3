/*
 * Makes the unit behind a frame current as soon as the frame sees a press or a context-menu
 * request, then leaves the rest to the base classes.
 */
#include "appframework/editing/geditframe.h"

#include "appframework/editing/geditunitcontroller.h"
#include "base/messaging/fmessage.h"

CM_DEFINE_CLASS(GEditFrame, UView)

GEditFrame::GEditFrame(const FTypes::Rect& rect, GEditUnitController* unit) : UView(rect), unit(unit)
{
    // Links both directions: the unit holds the frame from here on, and its destructor uses that
    // to clear the frame's pointer.
    if (unit)
        unit->setFrame(this);
}

GEditFrame::GEditFrame(const GEditFrame& other) : UView(other.getRect()), IEditUnitOwner(), unit(other.unit)
{
    setAttachment(other.getAttachment());
}

GEditFrame::~GEditFrame() = default;

int32_t GEditFrame::handleMessage(FMessage* message)
{
    if (message && message->isName("ContextMenu") && unit)
        unit->makeCurrent();
    return CmObject::handleMessage(message);
}

bool GEditFrame::onMouseDown(const FTypes::Point& where)
{
    if (unit)
        unit->makeCurrent();
    return UView::onMouseDown(where);
}

GEditController* GEditFrame::getEditController() const
{
    return unit ? unit->getEditController() : nullptr;
}

IEditUnit* GEditFrame::getEditUnit()
{
    return unit;
}

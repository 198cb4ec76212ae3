/*
 * Translates between a value's notices and a plug-in controller's calls. UValue::notifyController
 * arrives in update and becomes a changed call; the messages from UValue::beginEdit and endEdit
 * arrive in handleMessage and become calls on the controller's edit handler.
 */
#include "gui/values/uplugtarget.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/values/interfaces/iplugcontroller.h"
#include "gui/values/uvalue.h"

// Made only by the value it serves, never by name.
CM_DEFINE_CLASS_RECORD(UPlugTarget, CmObject, nullptr, 0)

constinit const FUID IPlugController::iid(0x0466B781, 0xA08611D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID IValueEditHandler::iid(0xFD4E5827, 0xC8984306, 0xB49DF0B7, 0x8A80AF22);

void UPlugTarget::update(CmObject* subject, int32_t)
{
    UValue* value = cmCast<UValue>(subject);
    if (value && plugController)
        plugController->changed(value->asValueInterface(), value->getTag());
}

int32_t UPlugTarget::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool begin = message->isName("BeginEdit");
    if (!begin && !message->isName("EndEdit"))
        return 0;
    UValue* value = cmCast<UValue>(message->getObject("Value"));
    IValueEditHandler* editHandler = nullptr;
    // The handler is asked for anew with each message and released after the call, so no reference
    // to the plug-in side is kept between edits.
    if (value && plugController &&
        plugController->queryInterface(IValueEditHandler::iid, reinterpret_cast<void**>(&editHandler)) == kResultOk &&
        editHandler)
    {
        if (begin)
            editHandler->beginEdit(value->asValueInterface());
        else
            editHandler->endEdit(value->asValueInterface());
        editHandler->release();
    }
    return 1;
}

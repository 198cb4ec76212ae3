#include "gui/alerts/uthreadui.h"

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/alerts/ualert.h"

CM_DEFINE_CLASS(UAlertParams, CmObject)
CM_DEFINE_CLASS(UThreadUI, CmObject)

UThreadUI::UThreadUI(const UThreadUI& other) : CmObject(other) {}

int32_t UThreadUI::cautionAlert(const char* message, const char* first, const char* second, const char* third,
                                bool* checkBoxResult)
{
    UThreadUI threadUI;
    return threadUI.request(new UAlertParams(UAlert::kCaution, message, first, second, third, checkBoxResult));
}

int32_t UThreadUI::noteAlert(const char* message, const char* first, const char* second, const char* third,
                             bool* checkBoxResult)
{
    UThreadUI threadUI;
    return threadUI.request(new UAlertParams(UAlert::kNote, message, first, second, third, checkBoxResult));
}

int32_t UThreadUI::request(UAlertParams* params)
{
    auto owned = CmRef<UAlertParams>::adopt(params);
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return 0;
    auto* message = new FMessage("alert");
    message->setObject("params", owned.detach(), 1);
    messenger->post(this, message, false);
    done.wait();
    return result;
}

int32_t UThreadUI::handleMessage(FMessage* message)
{
    if (!message || !message->isName("alert"))
        return 0;
    if (auto* params = cmCast<UAlertParams>(message->getObject("params")))
    {
        if (params->kind == UAlert::kCaution)
            result = UAlert::showCautionAlert(params->message, params->first, params->second, params->third,
                                              params->checkBoxResult);
        else if (params->kind == UAlert::kNote)
            result = UAlert::showNoteAlert(params->message, params->first, params->second, params->third, nullptr);
    }
    done.signalAll();
    return 1;
}

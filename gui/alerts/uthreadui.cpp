/*
 * Carries alerts and modal dialogs from other threads to the GUI thread. The requester posts a
 * message to its own UThreadUI object and waits in postAndWait, while handleMessage runs the
 * dialog on the GUI thread and signals done. The atomic state decides who wins: it leaves kPending
 * once, either to kStarted by the GUI thread or to kAbandoned by a requester that gives up. A
 * dialog therefore never opens for a requester that has already left.
 */
#include "gui/alerts/uthreadui.h"

#include <chrono>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/alerts/ualert.h"
#include "gui/alerts/ualertdialogs.h"
#include "gui/alerts/ualertshell.h"

CM_DEFINE_CLASS(UAlertParams, CmObject)
CM_DEFINE_CLASS(UThreadUI, CmObject)

namespace
{

// Read afresh on every poll, so a new bound also applies to requests already waiting.
std::atomic<int32_t> pickUpBound{UThreadUI::kPickUpBound};

// How often a waiting requester looks whether the GUI loop still runs.
constexpr int32_t kPollMilliseconds = 10;

int32_t alertRequest(int32_t kind, const char* message, const char* first, const char* second, const char* third,
                     bool* checkBoxResult)
{
    auto threadUI = CmRef<UThreadUI>::adopt(new UThreadUI);
    return threadUI->request(new UAlertParams(kind, message, first, second, third, checkBoxResult));
}

}  // namespace

// Only the base is copied; state, result and done belong to one request and are not taken over
// from other.
UThreadUI::UThreadUI(const UThreadUI& other) : CmObject(other) {}

int32_t UThreadUI::cautionAlert(const char* message, const char* first, const char* second, const char* third,
                                bool* checkBoxResult)
{
    return alertRequest(UAlert::kCaution, message, first, second, third, checkBoxResult);
}

int32_t UThreadUI::noteAlert(const char* message, const char* first, const char* second, const char* third,
                             bool* checkBoxResult)
{
    return alertRequest(UAlert::kNote, message, first, second, third, checkBoxResult);
}

void UThreadUI::runModal(CmObject* dialog)
{
    if (!dialog)
        return;
    UAlertShell& shell = UAlertShell::get();
    // On the GUI thread the dialog runs directly, because posting and then waiting would block the
    // very thread that has to deliver the message.
    if (shell.isGuiThread())
    {
        if (UAlertDialogs* dialogs = UAlertDialogs::get())
            dialogs->runModal(dialog);
        return;
    }
    if (!shell.hasGuiLoop())
        return;
    auto threadUI = CmRef<UThreadUI>::adopt(new UThreadUI);
    auto* message = new FMessage("runModal");
    message->setObject("dlg", dialog, 0);
    threadUI->postAndWait(message);
}

int32_t UThreadUI::setPickUpBound(int32_t milliseconds)
{
    return pickUpBound.exchange(milliseconds);
}

int32_t UThreadUI::request(UAlertParams* params)
{
    auto owned = CmRef<UAlertParams>::adopt(params);
    if (!owned)
        return 0;
    // Worked out before detach() below, which leaves owned empty and its texts out of reach.
    const int32_t cancelAnswer = UAlert::getCancelAnswer(owned->second, owned->third);
    auto* message = new FMessage("alert");
    message->setObject("params", owned.detach(), 1);
    // The result counts only if the GUI thread took the request; otherwise the caller gets the
    // cancel answer.
    return postAndWait(message) ? result.load() : cancelAnswer;
}

bool UThreadUI::postAndWait(FMessage* message)
{
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
    {
        message->release();
        return false;
    }
    // The message keeps this request alive until it is delivered or dropped.
    message->setObject("request", this, 2);
    messenger->post(this, message, false);

    const auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        // The short wait returns at once when the dialog is done and otherwise lets the checks
        // below run about every 10 ms.
        if (done.wait(kPollMilliseconds))
            return true;
        // Once the dialog has started, the bound no longer applies: the user may take any time,
        // and the caller's check box result must stay valid until the end.
        if (state.load() == kStarted)
        {
            done.wait();
            return true;
        }
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // Gives up when the loop has stopped or the bound has passed; with a bound of 50 ms that
        // is after about five polls.
        if (!UAlertShell::get().hasGuiLoop() || waited >= pickUpBound.load())
        {
            int32_t expected = kPending;
            // Fails if the GUI thread claimed the request just before; the next round then sees
            // kStarted and waits for the answer.
            if (state.compare_exchange_strong(expected, kAbandoned))
                return false;
        }
    }
}

bool UThreadUI::claim()
{
    int32_t expected = kPending;
    return state.compare_exchange_strong(expected, kStarted);
}

int32_t UThreadUI::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("alert"))
    {
        // An abandoned request still counts as handled, but its parameters are left alone: the
        // requester has returned, and checkBoxResult may point to a variable that is gone.
        if (!claim())
            return 1;
        if (auto* params = cmCast<UAlertParams>(message->getObject("params")))
        {
            // This now runs on the GUI thread, so UAlert shows the alert here instead of handing
            // it off again.
            if (params->kind == UAlert::kCaution)
                result = UAlert::showCautionAlert(params->message, params->first, params->second, params->third,
                                                  params->checkBoxResult);
            else if (params->kind == UAlert::kNote)
                result = UAlert::showNoteAlert(params->message, params->first, params->second, params->third, nullptr);
        }
        // Signalled after result is stored, and also when no alert was shown, since the requester
        // waits without a bound once the request is claimed.
        done.signalAll();
        return 1;
    }
    if (message->isName("runModal"))
    {
        if (!claim())
            return 1;
        CmObject* dialog = message->getObject("dlg");
        UAlertDialogs* dialogs = UAlertDialogs::get();
        // Without registered dialogs nothing runs, but the requester is still released below.
        if (dialog && dialogs)
            dialogs->runModal(dialog);
        done.signalAll();
        return 1;
    }
    return 0;
}

/*
 * Holds at most one attention request for an alert opened while another process is in front.
 * requestAttention installs it and starts a timer whose message comes back to handleMessage, and
 * both clear pendingRequest through the same helper.
 */
#include "gui/alerts/stopnotification.h"

#include "base/messaging/fmessage.h"
#include "gui/alerts/ualertshell.h"
#include "platform/dialogs/platformattention.h"

CM_DEFINE_CLASS(StopNotification, CmObject)

namespace
{

// The installed request; 0 when none. GUI thread only.
int32_t pendingRequest = 0;

constexpr int32_t kAttentionMilliseconds = 1000;

void removePendingRequest()
{
    if (pendingRequest != 0)
        platform::removeAttentionRequest(pendingRequest);
    pendingRequest = 0;
}

}  // namespace

int32_t StopNotification::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Timer"))
        return 0;
    removePendingRequest();
    // The id comes from the message, so none is stored here; left alive, the timer would fire
    // again every period.
    UAlertShell::get().killTimer(static_cast<int32_t>(message->getInt("Timer")));
    return 1;
}

StopNotification& StopNotification::get()
{
    static StopNotification instance;
    return instance;
}

void StopNotification::requestAttention()
{
    if (platform::isFrontProcess())
        return;
    // A request still pending from an earlier alert is replaced, not leaked.
    removePendingRequest();
    pendingRequest = platform::installAttentionRequest(platform::AttentionRequest{});
    UAlertShell::get().startTimer(kAttentionMilliseconds, &get());
}

#pragma once
// UThreadUI: runs an alert, or any modal dialog's modal run, on the GUI
// thread for another thread. The request is posted through the program's
// messenger as the message "alert" (its UAlertParams adopted under "params")
// or "runModal" (the dialog under "dlg" as a plain pointer); the GUI thread
// delivers it when it flushes the messenger, runs the alert or the dialog,
// stores the answer and signals the waiting thread.
//
// The request is a counted object shared by both threads: the requester holds
// one reference and the posted message another, so neither thread can reach
// it after it is gone. A request waits to be picked up only while the GUI
// loop runs and at most the pick-up bound: when the loop stops (the shell no
// longer reports one) or the bound passes first, the requester takes the
// cancel answer and the later delivery does nothing. Once the GUI thread has
// started the alert or the dialog, the requester waits for its end, since the
// texts and the dialog are the requester's.
//
// Never asked from the GUI thread itself (UAlert sees to that for alerts;
// runModal runs a GUI thread's dialog directly).

#include <atomic>
#include <cstdint>

#include "base/object/cmobject.h"
#include "base/threads/sync/fcondition.h"

// One alert request. The texts point into the requester's memory, which stays
// valid while the alert may still start.
class UAlertParams : public CmObject
{
    CM_DECLARE_CLASS(UAlertParams, CmObject)
public:
    UAlertParams() = default;
    UAlertParams(int32_t kind, const char* message, const char* first, const char* second, const char* third,
                 bool* checkBoxResult)
        : kind(kind), message(message), first(first), second(second), third(third), checkBoxResult(checkBoxResult)
    {
    }
    UAlertParams(const UAlertParams& other) = default;

    // UAlert::kCaution or UAlert::kNote.
    int32_t kind = 0;
    const char* message = nullptr;
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
    bool* checkBoxResult = nullptr;
};

class UThreadUI : public CmObject
{
    CM_DECLARE_CLASS(UThreadUI, CmObject)
public:
    // How long a request may wait to be picked up by the GUI thread, in
    // milliseconds.
    static constexpr int32_t kPickUpBound = 60000;

    UThreadUI() = default;
    // A fresh request: its own condition, no answer.
    UThreadUI(const UThreadUI& other);
    UThreadUI& operator=(const UThreadUI&) = delete;

    static int32_t cautionAlert(const char* message, const char* first, const char* second, const char* third,
                                bool* checkBoxResult);
    static int32_t noteAlert(const char* message, const char* first, const char* second, const char* third,
                             bool* checkBoxResult);
    // Has the GUI thread run the dialog's modal loop (a UModalDialog; the
    // dialog layer's UAlertDialogs runs it) and returns when that ended. A
    // null dialog, or no GUI loop, returns at once without posting; on the
    // GUI thread the dialog runs directly. The dialog stays the caller's.
    static void runModal(CmObject* dialog);

    // Sets the pick-up bound (milliseconds) and returns the previous one.
    static int32_t setPickUpBound(int32_t milliseconds);

    // Posts the alert request (taking over the caller's reference) and waits
    // for the answer; the alert's cancel answer when no messenger carries it
    // or it was not picked up in time.
    int32_t request(UAlertParams* params);

    // On the GUI thread. "alert": runs the request's alert (a note alert
    // without its check box) and stores the answer; "runModal": runs the
    // dialog's modal loop. Both signal the requester and answer 1, and do
    // nothing else when the requester gave up. Other messages 0.
    int32_t handleMessage(FMessage* message) override;

private:
    enum State : int32_t
    {
        kPending,
        kStarted,
        kAbandoned,
    };

    // Posts message to this request and waits; false when the request was
    // given up before the GUI thread started it.
    bool postAndWait(FMessage* message);
    // On the GUI thread: true when the request is still wanted.
    bool claim();

    FCondition done;
    std::atomic<int32_t> state{kPending};
    std::atomic<int32_t> result{0};
};

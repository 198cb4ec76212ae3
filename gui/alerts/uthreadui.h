#pragma once
// UThreadUI: runs an alert on the GUI thread for another thread. The request
// is posted through the program's messenger as the message "alert" (its
// UAlertParams adopted under "params"); the GUI thread delivers it when it
// flushes the messenger, runs the alert, stores the answer and signals the
// waiting thread. A UThreadUI lives on the requesting thread's stack for one
// request; after the signal the GUI thread no longer touches it.
//
// The requester waits without a time-out: only ask while a GUI loop flushes
// the messenger, and never from the GUI thread itself (UAlert sees to both).

#include "base/object/cmobject.h"
#include "base/threads/sync/fcondition.h"

// One alert request. The texts point into the requester's memory, which stays
// valid while it waits.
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
    UThreadUI() = default;
    // A fresh request: its own condition, no answer.
    UThreadUI(const UThreadUI& other);
    UThreadUI& operator=(const UThreadUI&) = delete;

    static int32_t cautionAlert(const char* message, const char* first, const char* second, const char* third,
                                bool* checkBoxResult);
    static int32_t noteAlert(const char* message, const char* first, const char* second, const char* third,
                             bool* checkBoxResult);

    // Posts the request (taking over the caller's reference) and waits for
    // the answer. 0 when no messenger exists to carry it.
    int32_t request(UAlertParams* params);

    // On the GUI thread. "alert": runs the request's alert, stores the answer
    // (a note alert without its check box), signals the requester and answers
    // 1; other messages 0, nothing signalled.
    int32_t handleMessage(FMessage* message) override;

private:
    FCondition done;
    int32_t result = 0;
};

#pragma once

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "base/threads/workers/fthread.h"

// A one-shot thread that tells its target, on the new thread, that it runs
// (a "threadEntry" message sent to the target) and then, through the
// messenger, tells it on the thread that dispatches posted messages (the main
// thread) that it has finished (a posted "threadFinished" message). Both
// carry the integer attribute "id".
//
// The notifier holds a reference on its target from construction until the
// end of its run, so a creator may drop the target at once. It is born with
// one reference, its own: at the end of its run it releases the target, then
// itself, and so is gone unless someone took a reference. Its thread is
// detached, since nobody waits for a notifier that deletes itself.
//
// It has no class record of its own (getClassInfo() answers CmObject's) and
// is not in the class registry.
class FNotifiyInThread : public FThread, public CmObject
{
public:
    // `name` may be null (an empty name). Unless deferStart is set the thread
    // starts at once, in priority class 2.
    FNotifiyInThread(CmObject* target, const char* name, int32_t id, bool deferStart);
    FNotifiyInThread& operator=(const FNotifiyInThread&) = delete;
    ~FNotifiyInThread() override;

    int32_t run() override;
    // The name, "" when it is empty.
    const char* getName() const override;

    const char* getClassName() const override;
    bool isClass(const char* name) const override;
    bool isKindOf(const char* name) const override;
    // A new notifier, not started, with the same target (referenced anew),
    // name, id and priority class.
    CmObject* clone() const override;

private:
    FNotifiyInThread(const FNotifiyInThread& other);

    // Held with a reference until the run ends; null afterwards.
    CmObject* target;
    FString name;
    int32_t id;
};

#pragma once
// UIEventHandler: what a skin element runs for one of its mouse or switch
// events. The handler belongs to one entry of the UI event collection; when
// it has run to its end it tells the entry (finished), which then has no
// current handler.

#include "base/object/cmobject.h"

class UIEventEntry;

class UIEventHandler : public CmObject
{
    CM_DECLARE_CLASS(UIEventHandler, CmObject)
public:
    UIEventHandler() = default;
    // A copy belongs to no entry until one takes it (setEntry): the
    // original's entry does not know the copy and may go first.
    UIEventHandler(const UIEventHandler& other) : CmObject(other) {}
    UIEventHandler& operator=(const UIEventHandler&) = delete;

    virtual void start() {}
    // atOnce: end now; otherwise end at the next point where it can.
    virtual void stop(bool atOnce) { (void)atOnce; }
    // Clears the entry's current handler.
    virtual void finished();

    UIEventEntry* getEntry() const { return entry; }
    void setEntry(UIEventEntry* owner) { entry = owner; }

private:
    UIEventEntry* entry = nullptr;
};

#pragma once
// The platform controller's interfaces as components see them. IIdleHandler
// is the one-operation idle client for components that know only
// interfaces; IPlatform and IPlatform2 are the controller's faces (see
// UController for the semantics). The controller does not count references
// through them: addRef and release answer 1.

#include <cstdint>

#include "base/object/funknown.h"

class IIdleHandler : public FUnknown
{
public:
    // Called with no arguments on every idle pass.
    virtual void onIdle() = 0;

    static const FUID iid;

protected:
    ~IIdleHandler() = default;
};

class IPlatform : public FUnknown
{
public:
    // The slots keep this order: components built elsewhere call them by
    // position.
    //
    // Idle pass, modifier refresh, then the drawing events that are due
    // (clicks and keys stay queued for the loop that reads them). 1.
    virtual int32_t processEvents() = 0;
    // 0; no reference is taken.
    virtual int32_t addIdleHandler(IIdleHandler* handler) = 0;
    // 0 removed (the first registration only), 2 not registered.
    virtual int32_t removeIdleHandler(IIdleHandler* handler) = 0;
    virtual void setWaitCursor(bool state) = 0;
    virtual bool isWaitCursor() = 0;
    virtual void showCursor(bool state) = 0;
    // The one progress of the process: 0, or 4 while one runs.
    virtual int32_t beginProgress(const char* text) = 0;
    // 0; 2 for an object that is not a window; 4 while a progress runs.
    virtual int32_t beginProgressWindow(FUnknown* window) = 0;
    // 0, or 4 without a running progress.
    virtual int32_t endProgress() = 0;
    // A modal loop runs or a modal window is up.
    virtual bool isModal() = 0;
    virtual void sleep(int32_t milliseconds) = 0;
    virtual uint32_t getMilliseconds() = 0;

    static const FUID iid;

protected:
    ~IPlatform() = default;
};

class IPlatform2 : public IPlatform
{
public:
    virtual bool isQuitting() = 0;
    virtual bool isApplicationActive() = 0;
    virtual bool isGUIThread() = 0;
    virtual bool isUserCancelRequested() = 0;
    virtual int32_t getKeyModifiers() = 0;
    // The current press is the first of a double click; the first call after
    // a press waits for the decision, later ones answer at once.
    virtual bool isDoubleClick() = 0;
    virtual bool isMouseStillDown() = 0;

    static const FUID iid;

protected:
    ~IPlatform2() = default;
};

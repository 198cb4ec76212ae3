#pragma once
// GActionProcessorBase: the interface through which actions are performed
// and recorded for undo, and the state every processor shares: the active
// flag (only an active processor tells the application to refresh its Edit
// menus after most changes) and the busy count (while above 0, undo and redo
// do nothing).
//
// Processors announce their changes to their dependents (CmObject::changed):
// kRecorded, kUndone, kRedone, kCleared, and kRemovedOrActivated when
// recorded actions were removed or the processor became active. They post
// "UpdateEditMenus" to the application object, a second one being dropped
// while the first still waits.
//
// While a macro command runs, macroAction collects the undoable actions of
// its steps instead of their being recorded one by one; macroProcessor names
// the processor that first received one, where the macro command records
// the collected action.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"

class GAction;
class GActionFilter;

class GActionProcessorBase : public CmObject
{
    CM_DECLARE_CLASS(GActionProcessorBase, CmObject)
public:
    enum Change : int32_t
    {
        kRemovedOrActivated = 1,
        kRecorded = 1000,
        kUndone = 1001,
        kRedone = 1002,
        kCleared = 1003
    };
    enum Flags : uint32_t
    {
        kActive = 0x1
    };

    // Active, not busy.
    GActionProcessorBase() = default;
    // Flags and busy count.
    GActionProcessorBase(const GActionProcessorBase& other)
        : CmObject(other), flags(other.flags), busyCount(other.busyCount)
    {
    }
    GActionProcessorBase& operator=(const GActionProcessorBase&) = delete;
    // Cancels what is still posted to this processor, stops being
    // macroProcessor, drops its dependents and, unless it is the default
    // processor, makes the application fall back when this was its active
    // processor.
    ~GActionProcessorBase() override;

    // action->perform(), then addAction(action).
    void performAction(GAction* action);

    // Records an action that has been performed. Base: nothing.
    virtual void addAction(GAction* action);
    virtual void undo();
    virtual void redo();
    // Forgets every recorded action.
    virtual void clear();
    // Forgets every recorded action whose tree holds the executor.
    virtual bool removeActionsWith(CmObject* executor);
    // Forgets one action wherever it is recorded, also nested.
    virtual bool removeAction(GAction* action);
    // The first recorded action or nested sub-action the filter accepts.
    virtual GAction* findAction(const GActionFilter& filter);
    // The first recorded top-level action that is or holds an accepted one.
    virtual GAction* findTopAction(const GActionFilter& filter);
    // What undo would revert / redo would repeat.
    virtual GAction* getUndoAction();
    virtual GAction* getRedoAction();
    // Busy periods nest and must be balanced; entering the first and leaving
    // the last post "UpdateEditMenus" (active or not). Leaving when not busy
    // does nothing.
    virtual void setBusy(bool busy);
    virtual bool isBusy();
    // Activating sets the flag, posts "UpdateEditMenus" when notify is true
    // and announces kRemovedOrActivated; deactivating clears the flag
    // silently. Nothing when the flag is already so.
    virtual void setActive(bool active, bool notify);

    bool isActive() const { return (flags & kActive) != 0; }
    int32_t getBusyCount() const { return busyCount; }

    // Posts "UpdateEditMenus" to the application object (see
    // GApplicationHook); nothing without one.
    static void postUpdateEditMenus();
    // Makes the processor the application's active one through the hook;
    // without a hook only marks it active (announcing it).
    static void makeActiveProcessor(GActionProcessorBase* processor);

    static GAction* getMacroAction() { return macroAction; }
    static void setMacroAction(GAction* action) { macroAction = action; }
    static GActionProcessorBase* getMacroProcessor() { return macroProcessor; }
    static void setMacroProcessor(GActionProcessorBase* processor) { macroProcessor = processor; }

protected:
    // The base rule of setActive on this processor's own flag.
    void setActiveFlag(bool active, bool notify);

    static GAction* macroAction;
    static GActionProcessorBase* macroProcessor;

private:
    uint32_t flags = kActive;
    int32_t busyCount = 0;
};

#pragma once
// GExecutor: the framework's base for the object that does an action's work
// and can revert and repeat it. It answers the executor messages of GAction
// ("Execute", "Undo", "Redo", "Get Action Description") and the processor's
// "UniteActions" through virtual operations, and keeps its state and flags.
//
// State: 0 new, 1 done (after execute or redo), 2 undone.
// Flags (initially 3): kUndoable: a successful execute makes the action
// undoable and a macro executor keeps this executor; kFailed: execute failed
// (set by the executor itself), a macro executor then rolls back.
//
// An executor is attached to one action, whose attribute "Executor" holds a
// reference on it. Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class GAction;
class GActionProcessorBase;

class GExecutor : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(GExecutor, CmObject)
public:
    enum State : int16_t
    {
        kNew = 0,
        kDone = 1,
        kUndone = 2
    };
    enum Flags : uint16_t
    {
        kInitialFlag = 0x1,
        kUndoable = 0x2,
        kFailed = 0x4
    };

    GExecutor() = default;
    GExecutor(const GExecutor& other) : CmObject(other), state(other.state), flags(other.flags) {}
    GExecutor& operator=(const GExecutor&) = delete;
    ~GExecutor() override = default;

    // "Execute", "Undo", "Redo", "UniteActions" and "Get Action Description";
    // any other message answers 0.
    int32_t handleMessage(FMessage* message) override;

    // Appends what the executor does to text; true when it added something.
    // Base: false.
    virtual bool getDescription(FString& text);
    // This executor is of that class kind (a macro executor also asks its
    // sub-executors).
    virtual bool containsKindOf(const char* className);
    virtual void execute() = 0;
    virtual void undo() = 0;
    // Base: execute().
    virtual void redo();
    // Asked on the previous action's executor with the executor of a new
    // action of exactly the same class: true when this one absorbed it.
    // Base: false.
    virtual bool unite(GExecutor* later);
    virtual void setState(int16_t newState);

    int16_t getState() const { return state; }
    // Stores the state field alone (no override runs).
    void storeState(int16_t newState) { state = newState; }
    uint16_t getFlags() const { return flags; }
    void setFlags(uint16_t newFlags) { flags = newFlags; }
    bool isUndoable() const { return (flags & kUndoable) != 0; }
    bool hasFailed() const { return (flags & kFailed) != 0; }

    // Makes this the action's executor: stored under "Executor" (shared),
    // the action's executor and its title.
    void attachTo(GAction& action, const char* title);
    // attachTo, then the processor performs and (when undoable) records it.
    void attachAndPerform(GAction& action, const char* title, GActionProcessorBase& processor);
    // Records work already done without executing it again: attachTo, the
    // action undoable, state 1, then the processor's addAction.
    void attachAsDone(GAction& action, const char* title, GActionProcessorBase& processor);
    // The same two on a new action ("Edit", "Command") that the processor
    // keeps when it records it.
    void perform(const char* title, GActionProcessorBase& processor);
    void record(const char* title, GActionProcessorBase& processor);
    // State 0, execute, state 1.
    void executeAgain();
    // In state 1: undo, state 2, true. Otherwise false.
    bool undoIfDone();

private:
    int16_t state = kNew;
    uint16_t flags = kInitialFlag | kUndoable;
};

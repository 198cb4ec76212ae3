#pragma once
// GMacroExecutor: an executor made of sub-executors that run, undo and redo
// as one. Execution rolls back when a sub-executor fails; sub-executors that
// leave nothing to undo are dropped. The sub-executors are owned.

#include <cstdint>

#include "base/containers/lists/cmdlinkedlist.h"
#include "gui/commands/gexecutor.h"

class GMacroExecutor : public GExecutor
{
    CM_DECLARE_CLASS(GMacroExecutor, GExecutor)
public:
    // State 0, flags 3, no sub-executors.
    GMacroExecutor();
    // Takes over the action's executor: when its "Executor" attribute holds
    // an executor in state 1, this one takes state 1 and that executor's
    // undoable flag, keeps it as its first sub-executor and replaces it in
    // the attribute (which takes a reference of its own). The action's
    // executor pointer stays as it is. Otherwise an empty executor in state
    // 0 that the action does not know. Either way the caller owns the
    // creation reference.
    explicit GMacroExecutor(GAction& action);
    // State, flags and a clone of every sub-executor.
    GMacroExecutor(const GMacroExecutor& other);
    GMacroExecutor& operator=(const GMacroExecutor&) = delete;
    ~GMacroExecutor() override;

    bool getDescription(FString& text) override;
    bool containsKindOf(const char* className) override;
    void execute() override;
    void undo() override;
    void redo() override;
    bool unite(GExecutor* later) override;
    void setState(int16_t newState) override;

    // Appends; takes over the caller's reference. False for null.
    bool addExecutor(GExecutor* executor);
    // Takes over the caller's reference. While this executor is done: runs
    // the executor, sets it done and keeps it when undoable (true); otherwise
    // it is released (false).
    bool executeAndAdd(GExecutor* executor);
    // Removes (and releases) it here or from a nested macro executor.
    bool removeExecutor(GExecutor* executor);
    // It is a sub-executor here or in a nested macro executor.
    bool containsExecutor(const GExecutor* executor) const;

    int32_t countExecutors() const { return executors.getCount(); }
    GExecutor* getExecutorAt(int32_t index) const { return static_cast<GExecutor*>(executors.at(index)); }

    // The description names at most this many sub-executors, then "...".
    static constexpr int32_t kMaxDescribed = 10;

private:
    CmDLinkedList executors;
};

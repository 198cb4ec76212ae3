#pragma once
// GActionProcessor: the working undo history. Performed undoable actions go
// on the undo stack (the top is the latest) within the undo depth, oldest
// dropped first; undo moves the top to the redo stack and redo moves it back;
// a new action discards the redo stack. An action recorded within
// kUniteWindow milliseconds of the last one may be absorbed by the previous
// action's executor ("UniteActions") instead of becoming a step of its own.
//
// The millisecond clock is the GUI shell's, on the monotonic clock, so
// changing the machine's time neither unites nor splits steps.
//
// One default processor serves the whole process (tree commands without a
// processor of their own, a combined processor without target, the
// application's fallback); it is made on first use and released at toolkit
// shut-down, so a later start begins with an empty history.

#include <cstdint>

#include "base/containers/queues/cmstack.h"
#include "gui/commands/gactionprocessorbase.h"

class GActionProcessor : public GActionProcessorBase
{
    CM_DECLARE_CLASS(GActionProcessor, GActionProcessorBase)
public:
    // Actions closer together than this (milliseconds) may unite.
    static constexpr uint32_t kUniteWindow = 800;

    // Empty stacks, unlimited depth, last action time 0.
    GActionProcessor();
    // Flags, busy count, depth, last action time and a clone of every action
    // of both stacks.
    GActionProcessor(const GActionProcessor& other);
    GActionProcessor& operator=(const GActionProcessor&) = delete;
    ~GActionProcessor() override;

    void addAction(GAction* action) override;
    void undo() override;
    void redo() override;
    void clear() override;
    bool removeActionsWith(CmObject* executor) override;
    bool removeAction(GAction* action) override;
    GAction* findAction(const GActionFilter& filter) override;
    GAction* findTopAction(const GActionFilter& filter) override;
    GAction* getUndoAction() override;
    GAction* getRedoAction() override;

    // The depth in force: the application's when a hook is installed, this
    // processor's own setting otherwise.
    int32_t getUndoDepth() const;
    // This processor's own depth (-1 unlimited, the initial value).
    void setUndoDepth(int32_t depth) { ownUndoDepth = depth; }

    // The stacks, top first; they own their actions.
    CmStack& getUndoStack() { return undoStack; }
    CmStack& getRedoStack() { return redoStack; }
    uint32_t getLastActionTime() const { return lastActionTime; }

    // The history dialog on this processor, run modally; nothing when both
    // stacks are empty or the dialog's class is not registered.
    void showHistory();

    // The default processor, made on first use.
    static GActionProcessor* getDefaultProcessor();
    // The default processor, or null when none was made since the last
    // shut-down.
    static GActionProcessor* existingDefaultProcessor();
    // Toolkit shut-down: releases the default processor. True.
    static bool releaseDefaultProcessor();

private:
    // Removes from the stack the first entry, from the top, that is the action
    // or that held it nested and is left without any executor.
    static bool removeFrom(CmStack& stack, GAction* action);
    static GAction* findIn(const CmStack& stack, const GActionFilter& filter);
    static GAction* findTopIn(const CmStack& stack, const GActionFilter& filter);
    // Announces a removal when this processor is active.
    void announceRemoval();

    CmStack undoStack;
    CmStack redoStack;
    uint32_t lastActionTime = 0;
    int32_t ownUndoDepth = -1;
};

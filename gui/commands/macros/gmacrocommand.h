#pragma once
// GMacroCommand: a user-defined command of the category "Macro" that fires a
// list of other commands (its steps) in order. The actions the steps perform
// are collected into one group action (GActionProcessorBase::macroAction),
// recorded as one undoable step of the processor that received the first of
// them, so the whole macro undoes and redoes at once.
//
// Steps are the registered command objects, each held with a counted
// reference; a command may be a step more than once. The command manager
// takes a command out of every macro's steps when it removes it, so a macro
// never fires a command that left the manager.
//
// A step may be a macro, also the macro itself (a key file can say so): a
// macro that is already firing answers -1 when fired again, which stops the
// branch that reached it.
//
// Main (GUI) thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "gui/commands/gcommand.h"

class GMacroCommand : public GCommand
{
    CM_DECLARE_CLASS(GMacroCommand, GCommand)
public:
    static constexpr const char* kCategory = "Macro";

    // Empty texts (class registry creation).
    GMacroCommand();
    // ("Macro", name); the title is the translation of the name and the key
    // the first default key unless all three of its bytes are 0.
    GMacroCommand(const char* name, const UKeyCode& key);
    // ("Macro", name, title); a null title is the translation of the name.
    GMacroCommand(const char* name, const char* title);
    // The same step objects.
    GMacroCommand(const GMacroCommand& other);
    GMacroCommand& operator=(const GMacroCommand&) = delete;
    ~GMacroCommand() override;

    // 0, nothing done, while a modal window is open or without steps; -1 when
    // this macro is already firing. Otherwise fires the steps in order until
    // one answers -1, with one idle pass of the controller after each step
    // that did not. The outermost macro answers 1 when its steps' actions were
    // recorded as one group, else the last step's answer.
    int32_t fire(int32_t keyCode) override;
    // False without steps (or while asked already, for a macro that is its
    // own first step); else whether the first step can fire.
    bool canFire(FMessage* message) override;

    int32_t getStepCount() const { return static_cast<int32_t>(steps.size()); }
    // Null out of range.
    GCommand* getStep(int32_t index) const;
    bool hasStep(const GCommand* command) const;

    // False for null.
    bool addStep(GCommand* command);
    // The command of the process-wide manager, created there (no key, the
    // given title) when missing, appended as a step; null when it cannot be
    // created.
    GCommand* addStepByName(const char* category, const char* name, const char* title);
    // Removes the first step that is the process-wide manager's command
    // (category, name); false when there is no such command or step.
    bool removeStep(const char* category, const char* name);
    // Removes the first step that is this object; false when none is.
    bool removeStepObject(GCommand* command);
    // Removes every step that is this object; the number removed.
    int32_t removeAllStepsOf(GCommand* command);
    // 0-based; false out of range.
    bool removeStepAt(int32_t index);
    // Before the 0-based index (the step count appends); false for null or an
    // index out of range.
    bool insertStepAt(GCommand* command, int32_t index);

private:
    std::vector<CmRef<GCommand>> steps;
    bool firing = false;
    bool asking = false;
};

#pragma once
// GTreeMacroCommand: several tree commands as one undo step (deleting,
// dropping or pasting a selection). Commands that are not undoable after
// performing are dropped; a macro left empty is not undoable itself.

#include "appframework/trees/gtreecommand.h"
#include "base/containers/lists/cmlinkedlist.h"

class GTreeMacroCommand : public GTreeCommand
{
    CM_DECLARE_CLASS(GTreeMacroCommand, GTreeCommand)
public:
    explicit GTreeMacroCommand(GTree* tree = nullptr);
    // Every command cloned into a list of its own.
    GTreeMacroCommand(const GTreeMacroCommand& other);

    // The list takes over the caller's reference; false for null.
    bool addCommand(GTreeCommand* command);
    const CmLinkedList& getCommands() const { return commands; }

    void perform() override;
    void undo() override;
    void redo() override;
    bool isAffectedBy(CmObject* object) override;

private:
    CmLinkedList commands;
};

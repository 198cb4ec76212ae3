#pragma once
// GTreeMoveCommand: moves an entry under another parent. Every perform moves
// it to the other parent and remembers where it came from, so undo and redo
// are both a perform. A parent left without children is shown collapsed and
// closed.

#include "appframework/trees/gtreecommand.h"

class GTreeMoveCommand : public GTreeCommand
{
    CM_DECLARE_CLASS(GTreeMoveCommand, GTreeCommand)
public:
    GTreeMoveCommand() = default;
    GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* newParent, bool alwaysUndoable);
    GTreeMoveCommand(const GTreeMoveCommand& other) = default;

    void perform() override;
    void undo() override;
    void redo() override;
    // The entry, the other parent or their data objects.
    bool isAffectedBy(CmObject* object) override;

    GTreeEntry* getOtherParent() const { return otherParent.get(); }

private:
    CmRef<GTreeEntry> entry;
    CmRef<GTreeEntry> otherParent;
};

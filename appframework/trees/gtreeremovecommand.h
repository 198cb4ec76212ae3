#pragma once
// GTreeRemoveCommand: removes an entry from its parent (with the informer's
// consent); undo puts it back under the parent recorded when performed.

#include "appframework/trees/gtreecommand.h"

class GTreeRemoveCommand : public GTreeCommand
{
    CM_DECLARE_CLASS(GTreeRemoveCommand, GTreeCommand)
public:
    GTreeRemoveCommand() = default;
    GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool alwaysUndoable);
    GTreeRemoveCommand(const GTreeRemoveCommand& other) = default;

    // Announces the change only when the entry was removed.
    void perform() override;
    void undo() override;
    // The entry or its data object.
    bool isAffectedBy(CmObject* object) override;

private:
    CmRef<GTreeEntry> entry;
    CmRef<GTreeEntry> parent;
};

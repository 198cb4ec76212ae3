#pragma once
// GTreeInsertCommand: inserts an entry under a parent: a new child for a
// data object (or a name), or an existing detached entry put back. Undo
// takes the entry out again; redo puts it back without expanding the parent.

#include "appframework/trees/gtreecommand.h"
#include "base/text/fstring.h"

class GTreeInsertCommand : public GTreeCommand
{
    CM_DECLARE_CLASS(GTreeInsertCommand, GTreeCommand)
public:
    GTreeInsertCommand() = default;
    // object: a data object for a new entry, a GTreeEntry to put back, or
    // null (a named entry).
    GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* object, const char* name, bool alwaysUndoable);
    GTreeInsertCommand(const GTreeInsertCommand& other) = default;

    void perform() override;
    void undo() override;
    void redo() override;
    // The inserted entry or its data object, the object, the parent or its
    // data object.
    bool isAffectedBy(CmObject* object) override;

    GTreeEntry* getInsertedEntry() const { return inserted.get(); }

private:
    CmRef<GTreeEntry> parent;
    CmRef<GTreeEntry> inserted;
    CmRef<CmObject> object;
    FString name;
};

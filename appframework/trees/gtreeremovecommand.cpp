/*
 * Takes an entry out of its tree and can put it back. The command holds a counted reference to the
 * entry, which keeps it alive while detached, and perform records the parent that undo needs.
 */
#include "appframework/trees/gtreeremovecommand.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"

CM_DEFINE_CLASS(GTreeRemoveCommand, GTreeCommand)

GTreeRemoveCommand::GTreeRemoveCommand(GTree* tree, GTreeEntry* entry, bool alwaysUndoable)
    : GTreeCommand(tree, nullptr), entry(CmRef<GTreeEntry>::retain(entry))
{
    flags = alwaysUndoable ? int16_t(kUndoable | kAlwaysUndoable) : int16_t(kUndoable);
}

void GTreeRemoveCommand::perform()
{
    if (!tree || !entry)
        return;
    // Must be read before removeEntry, which detaches the entry from its parent.
    parent = CmRef<GTreeEntry>::retain(entry->getParentEntry());
    checkUndoableIn(parent.get());
    if (tree->removeEntry(entry.get()))
        announceChange();
}

void GTreeRemoveCommand::undo()
{
    if (!tree || !entry || !parent)
        return;
    // This extra reference is for the tree, and is given back if attaching fails; the command's
    // own stays untouched.
    entry->addRef();
    if (!tree->attachEntry(parent.get(), entry.get(), -1))
        entry->release();
    announceChange();
}

bool GTreeRemoveCommand::isAffectedBy(CmObject* candidate)
{
    return candidate && entry && (candidate == entry.get() || candidate == entry->getDataObject());
}

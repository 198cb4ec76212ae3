/*
 * Moves an entry to otherParent and then stores the parent it left in otherParent, which turns the
 * same code into its own inverse. Undo and redo therefore depend on the swap made by the previous
 * perform and must run strictly in turn.
 */
#include "appframework/trees/gtreemovecommand.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"

CM_DEFINE_CLASS(GTreeMoveCommand, GTreeCommand)

GTreeMoveCommand::GTreeMoveCommand(GTree* tree, GTreeEntry* entry, GTreeEntry* newParent, bool alwaysUndoable)
    : GTreeCommand(tree, nullptr), entry(CmRef<GTreeEntry>::retain(entry)),
      otherParent(CmRef<GTreeEntry>::retain(newParent))
{
    flags = alwaysUndoable ? int16_t(kUndoable | kAlwaysUndoable) : int16_t(kUndoable);
}

void GTreeMoveCommand::perform()
{
    if (!tree || !entry || !otherParent)
        return;
    // Read before moveEntry changes the parent, and held by a reference through the swap. With the
    // entry under A and otherParent B, the entry ends up under B and otherParent becomes A.
    CmRef<GTreeEntry> noted = CmRef<GTreeEntry>::retain(entry->getParentEntry());
    checkUndoableIn(noted.get());
    // Only a move that happened swaps the parents, so the next perform never
    // moves the entry somewhere it did not come from.
    if (tree->moveEntry(entry.get(), otherParent.get()) && noted)
    {
        otherParent = noted;
        if (!noted->hasChildren())
            noted->setFlags(uint16_t(noted->getFlags() & ~(GTreeEntry::kOpen | GTreeEntry::kExpanded)));
    }
    announceChange();
}

void GTreeMoveCommand::undo()
{
    perform();
}

void GTreeMoveCommand::redo()
{
    perform();
}

bool GTreeMoveCommand::isAffectedBy(CmObject* candidate)
{
    if (!candidate)
        return false;
    if (entry && (candidate == entry.get() || candidate == entry->getDataObject()))
        return true;
    // After a successful move this is the parent the entry left, not the one it is under now.
    return otherParent && (candidate == otherParent.get() || candidate == otherParent->getDataObject());
}

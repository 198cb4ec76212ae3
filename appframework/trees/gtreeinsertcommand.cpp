/*
 * Carries out an undoable insertion into a tree. perform either attaches the entry it was given or
 * has the parent create one, and remembers the result in inserted; undo and redo then take out and
 * put back that same entry, so both do nothing until perform has set it.
 */
#include "appframework/trees/gtreeinsertcommand.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(GTreeInsertCommand, GTreeCommand)

namespace
{
// Puts a detached entry under parent; the parent's list gets a reference of
// its own.
void attachKept(GTree& tree, GTreeEntry* parent, GTreeEntry* entry)
{
    // The reference is taken up front for the parent's list to own; if attaching fails nobody took
    // it over, so it is released here.
    entry->addRef();
    if (!tree.attachEntry(parent, entry, -1))
        entry->release();
}
}  // namespace

GTreeInsertCommand::GTreeInsertCommand(GTree* tree, GTreeEntry* parent, CmObject* object, const char* name,
                                       bool alwaysUndoable)
    : GTreeCommand(tree, nullptr), parent(CmRef<GTreeEntry>::retain(parent)), object(CmRef<CmObject>::retain(object)),
      name(name ? name : "")
{
    flags = alwaysUndoable ? int16_t(kUndoable | kAlwaysUndoable) : int16_t(kUndoable);
}

void GTreeInsertCommand::perform()
{
    if (!tree || !parent)
        return;
    checkUndoableIn(parent.get());
    if (GTreeEntry* entry = cmCast<GTreeEntry>(object.get()))
    {
        // The command's own reference keeps the entry alive after undo has removed it from the
        // tree, ready for redo.
        inserted = CmRef<GTreeEntry>::retain(entry);
        attachKept(*tree, parent.get(), entry);
    }
    else
    {
        inserted = CmRef<GTreeEntry>::retain(
            parent->createChild(tree.get(), name.isEmpty() ? nullptr : name.text(), object.get(), -1));
    }
    tree->setExpanded(parent.get(), true);
    announceChange();
}

void GTreeInsertCommand::undo()
{
    if (!tree || !inserted)
        return;
    tree->removeEntry(inserted.get());
    announceChange();
}

void GTreeInsertCommand::redo()
{
    if (!tree || !inserted || !parent)
        return;
    attachKept(*tree, parent.get(), inserted.get());
    announceChange();
}

bool GTreeInsertCommand::isAffectedBy(CmObject* candidate)
{
    // Without this check null would match a command made with only a name, whose object is null
    // too.
    if (!candidate)
        return false;
    if (inserted && (candidate == inserted.get() || candidate == inserted->getDataObject()))
        return true;
    if (parent && (candidate == parent.get() || candidate == parent->getDataObject()))
        return true;
    return candidate == object.get();
}

/*
 * Runs a list of owned tree commands as one step: perform and redo go front to back, undo goes
 * back to front, and a child's state is set right after it has run. The loops go over a copied
 * vector of pointers, which lets perform drop children from the list while it is still walking.
 */
#include "appframework/trees/gtreemacrocommand.h"

#include <memory>
#include <vector>

CM_DEFINE_CLASS(GTreeMacroCommand, GTreeCommand)

namespace
{
std::vector<GTreeCommand*> listed(const CmLinkedList& list)
{
    std::vector<GTreeCommand*> result;
    for (const CmLinkedList::Node* node = list.getHead(); node; node = node->next)
        result.push_back(static_cast<GTreeCommand*>(node->element));
    return result;
}
}  // namespace

GTreeMacroCommand::GTreeMacroCommand(GTree* tree) : GTreeCommand(tree, nullptr)
{
    commands.setOwnership(CmContainer::kOwned);
}

GTreeMacroCommand::GTreeMacroCommand(const GTreeMacroCommand& other) : GTreeCommand(other)
{
    commands.setOwnership(CmContainer::kOwned);
    for (GTreeCommand* command : listed(other.commands))
        commands.append(command->clone());
}

bool GTreeMacroCommand::addCommand(GTreeCommand* command)
{
    return command && commands.append(command);
}

void GTreeMacroCommand::perform()
{
    for (GTreeCommand* command : listed(commands))
    {
        command->perform();
        command->setState(kDone);
        // The list owns its elements, so removal comes after the last use of the command.
        if (!command->isUndoable())
            commands.removeObject(command);
    }
    // Clears just this bit and keeps the other flags; a macro that had no commands to begin with
    // ends up here too.
    if (commands.getCount() == 0)
        flags = int16_t(flags & ~kUndoable);
}

void GTreeMacroCommand::undo()
{
    // Commands A, B, C are undone as C, B, A, so each one finds the tree as it was right after it
    // ran.
    const std::vector<GTreeCommand*> order = listed(commands);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        (*it)->undo();
        (*it)->setState(kUndone);
    }
}

void GTreeMacroCommand::redo()
{
    for (GTreeCommand* command : listed(commands))
    {
        command->redo();
        command->setState(kDone);
    }
}

bool GTreeMacroCommand::isAffectedBy(CmObject* object)
{
    for (GTreeCommand* command : listed(commands))
        if (command->isAffectedBy(object))
            return true;
    return false;
}

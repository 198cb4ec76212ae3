/*
 * Keeps the commands of one named group in a list that owns them: adding takes over the caller's
 * reference, removing gives it up. Name lookups run front to back, so filing order decides between
 * commands of equal name.
 */
#include "gui/commands/gcommandcategory.h"

#include "base/object/cmcast.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/language/utranslator.h"

CM_DEFINE_CLASS(GCommandCategory, CmObject)

GCommandCategory::GCommandCategory(const char* name) : name(name ? name : "")
{
    // Reads the member, not the parameter that shadows it and may be null. A name without a
    // translation gets an empty title.
    const char* translated = UTranslator::get().lookup(commandText(this->name));
    title = translated ? translated : "";
    // Set before the first command is filed, so that each one goes with the category.
    commands.setOwnership(CmContainer::kOwned);
}

GCommandCategory::GCommandCategory(const GCommandCategory& other)
    : CmObject(other), name(other.name), title(other.title), commands(other.commands)
{
}

GCommandCategory::~GCommandCategory() = default;

GCommand* GCommandCategory::getCommand(int32_t index) const
{
    if (index < 0 || index >= commands.getCount())
        return nullptr;
    return cmCast<GCommand>(commands.at(index));
}

GCommand* GCommandCategory::findCommand(const char* commandName) const
{
    const char* wanted = commandText(commandName);
    for (const CmLinkedList::Node* node = commands.getHead(); node; node = node->next)
    {
        GCommand* command = cmCast<GCommand>(node->element);
        if (command && isSameCommandText(command->getName(), wanted))
            return command;
    }
    return nullptr;
}

CmIterator* GCommandCategory::newCommandIterator() const
{
    return commands.newIterator();
}

void GCommandCategory::addCommand(GCommand* command)
{
    commands.append(command);
}

bool GCommandCategory::removeCommand(GCommand* command)
{
    return commands.removeObject(command);
}

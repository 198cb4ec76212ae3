/*
 * Supplies a tree with its names, icons, columns and children for the macros of a command manager.
 * The model object itself is the root: its children are the commands of the macro category, and
 * the children of a macro are its steps. Names, folder state and children are worked out from the
 * data object on each call, and only the composed step name is kept. A rename goes through the
 * manager where possible, and then both controller and model are notified.
 */
#include "appframework/commandeditor/gmacrocommandinformer.h"

#include <memory>

#include "appframework/trees/gtreeentry.h"
#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/language/utranslator.h"
#include "gui/tables/ucolumnlist.h"

CM_DEFINE_CLASS(GMacroCommandInformer, GTreeInformer)

GMacroCommandInformer::GMacroCommandInformer(GTree* tree, int32_t flags) : GTreeInformer(tree, flags) {}

GMacroCommandInformer::GMacroCommandInformer(const GMacroCommandInformer& other)
    : GTreeInformer(other), model(other.model), controller(other.controller)
{
}

const char* GMacroCommandInformer::getObjectName(CmObject* object)
{
    // Null is refused before the comparison below, so a null object cannot pass for an unset
    // model.
    if (!object)
        return nullptr;
    if (object == model)
        return UTranslator::get().lookup("Macros");
    const GCommand* command = cmCast<GCommand>(object);
    if (!command)
        return nullptr;
    const char* title = command->getTitle().text() ? command->getTitle().text() : "";
    // A macro shows its bare title even where it is a step of another macro; only other commands
    // get the category prefix.
    if (cmCast<GMacroCommand>(object))
        return title;
    const GCommandCategory* category = model ? model->findCategory(command->getCategory().text()) : nullptr;
    if (!category)
        return title;
    // For a command "Save" in a category titled "File" this builds "File - Save".
    stepName.assignCString(category->getTitle().text() ? category->getTitle().text() : "");
    stepName.appendCString(" - ");
    stepName.appendCString(title);
    return stepName.text();
}

bool GMacroCommandInformer::renameEntry(GTreeEntry* entry, const char* text)
{
    GMacroCommand* macro = entry ? cmCast<GMacroCommand>(entry->getDataObject()) : nullptr;
    if (!macro || !text)
        return false;
    // Through the manager the macro's key bindings follow the new name;
    // otherwise they would name a command that no longer exists.
    if (model && model->findCommand(macro->getCategory().text(), macro->getName().text()) == macro)
    {
        // The old name is copied so that it stays readable while the rename changes the macro's
        // own name.
        const FString oldName(macro->getName());
        model->renameCommand(macro->getCategory().text(), oldName.text(), text);
    }
    else
    {
        macro->setTitle(text);
        macro->setName(text);
    }
    // Both rename paths end here: the controller is called directly first, then the change is
    // announced on the model.
    if (controller)
        controller->update(macro, 1);
    if (model)
        model->deferChanged(1);
    return true;
}

bool GMacroCommandInformer::getObjectIcon(CmObject*, bool, UBitmap*& out)
{
    // Macro rows show neither an icon nor a folder glyph.
    out = nullptr;
    return true;
}

bool GMacroCommandInformer::setupColumns(int32_t kind, UColumnList* columns, int32_t)
{
    if (kind != 0 || !columns)
        return false;
    // Emptying the list first keeps repeated calls from adding a second column.
    columns->removeAll();
    columns->addColumn(kColumnWidth, UTranslator::get().lookup("Macros"), kColumnWidth);
    return true;
}

bool GMacroCommandInformer::isFolderObject(CmObject* object, GTreeEntry* parent)
{
    if (!object)
        return false;
    if (object == model)
        return true;
    // A macro used as a step has a macro as its parent's data object, not the model, and so is a
    // leaf. Without a parent it counts as top level.
    return cmCast<GMacroCommand>(object) && (!parent || parent->getDataObject() == model);
}

bool GMacroCommandInformer::collectChildObjects(CmObject* object, CmContainer& children, int32_t&)
{
    if (!object)
        return false;
    if (object == model)
    {
        if (const GCommandCategory* macros = model->findCategory(GMacroCommand::kCategory))
            for (int32_t index = 0; index < macros->getCommandCount(); index++)
                if (GCommand* command = macros->getCommand(index))
                    children.add(command);
        return true;
    }
    if (const GMacroCommand* macro = cmCast<GMacroCommand>(object))
    {
        // Steps are added by index, which keeps the tree in the order of the macro.
        for (int32_t index = 0; index < macro->getStepCount(); index++)
            if (GCommand* step = macro->getStep(index))
                children.add(step);
        return true;
    }
    return false;
}

bool GMacroCommandInformer::canRename(CmObject* object)
{
    return cmCast<GMacroCommand>(object) != nullptr;
}

/*
 * Fills a table with one row per step of the macro that is first selected in another table. No
 * macro is stored: counting and drawing both go through selectedMacro, which asks macroTable for
 * its row and list for the macro behind it. A change notice from macroTable arrives in update,
 * which resizes or repaints the step table and moves its selection back to the top.
 */
#include "appframework/commandeditor/gmacrocommanddef.h"

#include <string>

#include "appframework/commandeditor/gmacrocommandlistdef.h"
#include "base/object/cmcast.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/language/utranslator.h"
#include "gui/tables/umatrixview.h"

CM_DEFINE_CLASS(GMacroCommandDef, UMatrixDef)

GMacroCommandDef::GMacroCommandDef(UMatrixView* macroTable, GMacroCommandListDef* list)
    : macroTable(macroTable), list(list)
{
    if (macroTable)
    {
        // The reference keeps the table alive until the destructor has unregistered from it.
        macroTable->addRef();
        macroTable->addDependent(this);
    }
}

GMacroCommandDef::GMacroCommandDef(const GMacroCommandDef& other)
    : UMatrixDef(other), macroTable(other.macroTable), list(other.list)
{
    if (macroTable)
        macroTable->addRef();
}

GMacroCommandDef::~GMacroCommandDef()
{
    if (macroTable)
    {
        // Unregister first: the release may drop the last reference and destroy the table.
        macroTable->removeDependent(this);
        macroTable->release();
    }
}

GMacroCommand* GMacroCommandDef::selectedMacro() const
{
    if (!macroTable || !list)
        return nullptr;
    // A row outside the list, as when nothing is selected, makes macroAt return null.
    return cmCast<GMacroCommand>(list->macroAt(macroTable->getFirstSelected()));
}

int32_t GMacroCommandDef::stepCount() const
{
    GMacroCommand* macro = selectedMacro();
    return macro ? macro->getStepCount() : 0;
}

bool GMacroCommandDef::updateRows()
{
    if (UMatrixView* table = getView())
    {
        table->setRowCount(stepCount());
        table->selectRow(0);
    }
    return true;
}

void GMacroCommandDef::update(CmObject* subject, int32_t message)
{
    UMatrixView* table = getView();
    if (subject != macroTable || !table)
    {
        UMatrixDef::update(subject, message);
        return;
    }
    const int32_t count = stepCount();
    // An equal count still needs a repaint, because two macros of three steps each have the same
    // rows but different texts.
    if (count != table->getRowCount())
        table->setRowCount(count);
    else
        table->invalidate();
    table->deselectAll();
    table->selectRow(0);
}

void GMacroCommandDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    GMacroCommand* macro = selectedMacro();
    GCommand* step = macro && column == 0 ? macro->getStep(row) : nullptr;
    if (!step)
        return;
    UTranslator& translator = UTranslator::get();
    std::string text = translator.lookup(commandText(step->getCategory()));
    text += " - ";
    text += translator.lookup(commandText(step->getName()));
    URect place = rect;
    place.left += kTextIndent;
    device.drawTextInRect(text.c_str(), place, UDrawDevice::kAlignLeft, 0);
}

/*
 * Lists the commands of one category by title and lets the user retitle them in place. Row numbers
 * are indexes into the category, and macroAt is the checked way from a row to its command. Both
 * activateCell and editRow lead to openEditor, which starts a text edit with this object as
 * receiver. The committed text comes back through update, which renames the macro and then
 * refreshes the editor view, the macro menus and the table.
 */
#include "appframework/commandeditor/gmacrocommandlistdef.h"

#include "appframework/commandeditor/gcommandeditorview.h"
#include "base/object/cmcast.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/texts/ustringvalue.h"

CM_DEFINE_CLASS(GMacroCommandListDef, UMatrixDef)

GMacroCommandListDef::GMacroCommandListDef(GCommandEditorView* editorView, GCommandCategory* category)
    : editorView(editorView), category(category)
{
}

int32_t GMacroCommandListDef::countRows() const
{
    return category ? category->getCommandCount() : 0;
}

GCommand* GMacroCommandListDef::macroAt(int32_t row) const
{
    // Also covers an unset category and the negative row of an empty selection, so callers need
    // only test for null.
    return category && row >= 0 && row < category->getCommandCount() ? category->getCommand(row) : nullptr;
}

bool GMacroCommandListDef::updateRows()
{
    if (UMatrixView* table = getView())
        table->setRowCount(countRows());
    return true;
}

void GMacroCommandListDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    GCommand* macro = macroAt(row);
    if (column != 0 || !macro)
        return;
    URect place = rect;
    place.left += kTextIndent;
    device.drawTextInRect(commandText(macro->getTitle()), place, UDrawDevice::kAlignLeft, 0);
}

bool GMacroCommandListDef::openEditor(const URect& rect, int32_t column, int32_t row, bool byProgram)
{
    UMatrixView* table = getView();
    GCommand* macro = macroAt(row);
    // A user's click must be a double click, while a request by the program skips that test.
    if (!table || column != 0 || !macro || (!byProgram && !tabletracking::isDoubleClick()))
        return false;
    table->editCellText(rect, commandText(macro->getTitle()), this, kRenameTag);
    return true;
}

bool GMacroCommandListDef::activateCell(const URect& rect, int32_t column, int32_t row, bool)
{
    return openEditor(rect, column, row, false);
}

void GMacroCommandListDef::editRow(int32_t row)
{
    UMatrixView* table = getView();
    URect cell;
    if (table && table->getCellRect(0, row, cell))
        openEditor(cell, 0, row, true);
}

void GMacroCommandListDef::update(CmObject* subject, int32_t message)
{
    UStringValue* text = cmCast<UStringValue>(subject);
    UMatrixView* table = getView();
    // Notices from the manager, where the macro view registers this object, are not string values
    // and go to the base class.
    if (!text || !table)
    {
        UMatrixDef::update(subject, message);
        return;
    }
    // The committed text carries no row, so the macro is found through the selection anchor. The
    // edited row must therefore be the selected one; newMacro selects its row before it calls
    // editRow.
    GCommand* macro = macroAt(table->getSelectionAnchor());
    if (!macro)
        return;
    // Title and name are kept equal: the table draws the title, while the manager finds commands
    // by name.
    macro->setTitle(commandText(text->getString()));
    macro->setName(commandText(text->getString()));
    if (editorView && category)
        editorView->update(category, 1);
    if (GCommandManager* manager = editorView ? editorView->getManager() : nullptr)
        manager->updateMacroMenus();
    table->invalidate();
}

/*
 * Builds the macro pane, two linked tables and a column of buttons, and carries out what the
 * buttons ask for. The macro table is drawn by listDef and the step table by stepDef, which looks
 * up the selected macro through the first table. Each button's value reports to this view with a
 * tag, and update turns the tag into one of four actions. The actions change the manager or the
 * macro first and then bring row counts and selection into line. Notices from the manager only
 * refresh the macro rows.
 */
#include "appframework/commandeditor/gmacrocommandview.h"

#include "appframework/commandeditor/gcommandeditorview.h"
#include "appframework/commandeditor/gmacrocommanddef.h"
#include "appframework/commandeditor/gmacrocommandlistdef.h"
#include "base/object/cmcast.h"
#include "gui/alerts/ualert.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/controls/ucontrol.h"
#include "gui/geometry/urect.h"
#include "gui/language/utranslator.h"
#include "gui/overlays/useparatorview.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(GMacroCommandView, UView, nullptr, 0)

namespace
{

constexpr uint32_t kTableOptions = UScrollView::kVerticalBar | UScrollView::kBorder | UMatrixView::kSelect |
                                   UMatrixView::kExclusive | UMatrixView::kClickSelects;
constexpr int32_t kTableShortening = 30;
constexpr int32_t kMetricControlHeight = 1;
constexpr int32_t kMetricButtonWidth = 2;
constexpr int32_t kTextButtonKind = 0;

// Without a current scheme each metric is 0, so the layout collapses instead of failing.
int32_t metric(int32_t index)
{
    UScheme* scheme = UScheme::getCurrentScheme();
    return scheme ? scheme->getMetric(index) : 0;
}

}  // namespace

GMacroCommandView::GMacroCommandView(const FTypes::Rect& frame, GCommandEditorView* editorView)
    : UView(frame, nullptr), editorView(editorView)
{
    GCommandManager* manager = editorView ? editorView->getManager() : nullptr;
    if (manager)
        manager->addDependent(this);
    const int32_t m0 = metric(UScheme::kMetricMargin);
    const int32_t m1 = metric(kMetricControlHeight);
    const int32_t m2 = metric(kMetricButtonWidth);
    // With a width of 620 and a margin of 10, w is 200. The macro table then spans 0 to 170, the
    // step table 180 to 380, and the buttons start at 390.
    const int32_t w = (getWidth() - 2 * m0) / 3;
    // Room for four control heights and three margins: with a margin of 10 and a control height of
    // 20 the tables are 110 high.
    const int32_t h = 3 * m0 + 4 * m1;

    // The category can be null while there are no macros; the list then has no rows until newMacro
    // supplies the category.
    listDef = new GMacroCommandListDef(editorView, manager ? manager->findCategory(GMacroCommand::kCategory) : nullptr);
    if (manager)
        manager->addDependent(listDef);
    macroTable = new UMatrixView(FTypes::Rect(0, 0, w - kTableShortening, h), kTableOptions, listDef, nullptr, 0);
    macroTable->setName("Macros");
    macroTable->setAttachment(kAttachLeft | kAttachTop | kAttachBottom);
    macroTable->setRowCount(listDef->countRows());
    addChild(macroTable);

    // This has to follow the creation of macroTable and listDef, since the constructor takes a
    // reference on the table and registers with it.
    stepDef = new GMacroCommandDef(macroTable, listDef);
    const int32_t stepLeft = w - kTableShortening + m0;
    stepTable = new UMatrixView(FTypes::Rect(stepLeft, 0, stepLeft + w, h), kTableOptions, stepDef, nullptr, 0);
    stepTable->setName("Commands");
    stepTable->setAttachment(kAttachMask);
    addChild(stepTable);
    // The bar between the tables moves their facing edges.
    auto* tableSeparator = new USeparatorView(macroTable, stepTable, 0, nullptr);
    // With w at 200 the limits are 100 for the macro table and 85 for the step table.
    tableSeparator->setFirstLimit(w / 2);
    tableSeparator->setSecondLimit((w - kTableShortening) / 2);
    addChild(tableSeparator);

    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t buttonLeft = stepLeft + w + m0;
    int32_t top = 0;
    for (auto [title, tag] : {std::pair{"New Macro", kNewMacro}, std::pair{"Delete Macro", kDeleteMacro},
                              std::pair{"Add Command", kAddCommand}, std::pair{"Remove Command", kRemoveCommand}})
    {
        UView* button = scheme
                            ? scheme->createControl(kTextButtonKind, URect(buttonLeft, top, buttonLeft + m2, top + m1),
                                                    1, nullptr, UTranslator::get().lookup(title))
                            : nullptr;
        // The tag travels with the control's value and is what update switches on.
        if (UControl* control = cmCast<UControl>(button))
            control->getValue()->setController(this, tag, false);
        if (button)
        {
            button->setAttachment(kAttachRight | kAttachTop);
            addChild(button);
        }
        // The step is a control height plus half a margin: with 20 and 10 the buttons start at 0,
        // 25, 50 and 75. It is taken even when no button was created.
        top += m1 + m0 / 2;
    }
    sizeToFit(0, 0);
}

GMacroCommandView::~GMacroCommandView()
{
    // Undoes both registrations made in the constructor. The manager is reached through editorView
    // again, so the editor view must still exist at this point.
    if (GCommandManager* manager = editorView ? editorView->getManager() : nullptr)
    {
        manager->removeDependent(this);
        manager->removeDependent(listDef);
    }
}

void GMacroCommandView::update(CmObject* subject, int32_t)
{
    GCommandManager* manager = editorView ? editorView->getManager() : nullptr;
    // The test for a null subject keeps it from matching a missing manager.
    if (subject && subject == manager)
    {
        listDef->updateRows();
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    switch (value->getTag())
    {
        case kNewMacro:
            newMacro();
            break;
        case kDeleteMacro:
            deleteMacro();
            break;
        case kAddCommand:
            addCommand();
            break;
        case kRemoveCommand:
            removeCommand();
            break;
        default:
            break;
    }
}

void GMacroCommandView::newMacro()
{
    GCommandManager* manager = editorView ? editorView->getManager() : nullptr;
    if (!manager)
        return;
    // A macro that still has no steps blocks the creation of another, so repeated clicks do not
    // pile up empty macros.
    if (GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory))
        for (int32_t i = 0; i < macros->getCommandCount(); i++)
        {
            GMacroCommand* macro = cmCast<GMacroCommand>(macros->getCommand(i));
            if (macro && macro->getStepCount() == 0)
                return;
        }
    if (!manager->createMacro(kNewMacroName, nullptr))
        return;
    // The first macro may have brought the category into being, so a list that started without one
    // picks it up here.
    if (!listDef->getCategory())
        listDef->setCategory(manager->findCategory(GMacroCommand::kCategory));
    // The last row is taken to be the new macro. It is selected and scrolled into view before
    // editing starts, because editRow needs its cell rectangle and the commit finds the macro
    // through the selection.
    const int32_t rows = listDef->countRows();
    macroTable->setRowCount(rows);
    macroTable->deselectAll();
    macroTable->selectRow(rows - 1);
    macroTable->scrollCellIntoView(0, rows - 1);
    listDef->editRow(rows - 1);
}

void GMacroCommandView::deleteMacro()
{
    GCommandManager* manager = editorView ? editorView->getManager() : nullptr;
    GMacroCommand* macro = cmCast<GMacroCommand>(listDef->macroAt(macroTable->getFirstSelected()));
    if (!manager || !macro)
        return;
    // The name is copied because the original belongs to the macro that the next call removes.
    const FString name(macro->getName());
    manager->removeCommand(GMacroCommand::kCategory, commandText(name));
    // The selection is cleared before the row count shrinks, so it does not point at the removed
    // row.
    macroTable->deselectAll();
    macroTable->setRowCount(listDef->countRows());
}

void GMacroCommandView::addCommand()
{
    GCommand* step = editorView ? editorView->getCommand() : nullptr;
    if (!step)
        return;
    // This test comes before the look at the selected macro, so the note appears even when no
    // macro is selected.
    if (!GCommandManager::isMacroStepAllowed(commandText(step->getCategory()), commandText(step->getName())))
    {
        UAlert::showNoteAlert(UTranslator::get().lookup("This command is not allowed to be used in a macro!"));
        return;
    }
    GMacroCommand* macro = stepDef->selectedMacro();
    if (!macro)
        return;
    const int32_t selected = stepTable->getFirstSelected();
    // In a macro of four steps, selected row 1 gives position 2, and no selection gives 4, the
    // end.
    const int32_t position = selected < 0 || selected >= macro->getStepCount() ? macro->getStepCount() : selected + 1;
    // If the macro refuses the step, table and selection stay as they were.
    if (!macro->insertStepAt(step, position))
        return;
    stepTable->setRowCount(macro->getStepCount());
    stepTable->deselectAll();
    // Selecting the new step makes the next one follow it, so adding A and then B yields A, B.
    stepTable->selectRow(position);
}

void GMacroCommandView::removeCommand()
{
    GMacroCommand* macro = stepDef->selectedMacro();
    const int32_t selected = stepTable->getFirstSelected();
    if (!macro || macro->getStepCount() == 0 || selected < 0)
        return;
    // The step goes first, so that the row count below is read from the shortened macro. Nothing
    // stays selected, and a further removal needs a new selection.
    macro->removeStepAt(selected);
    stepTable->deselectAll();
    stepTable->setRowCount(macro->getStepCount());
}

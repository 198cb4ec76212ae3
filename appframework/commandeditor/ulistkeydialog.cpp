/*
 * Shows a list of key bindings in a table whose column layout survives from one run to the next.
 * showList() gathers the records with collectRecords(), builds the dialog on them, runs it and
 * disposes of it. The table's definition and its key search both read the caller's list, so row n
 * is record n and the list must not change while the dialog is open. The constructor loads the
 * columns and the destructor stores them.
 */
#include "appframework/commandeditor/ulistkeydialog.h"

#include "appframework/commandeditor/keylistcolumns.h"
#include "appframework/commandeditor/pkeywindowdef.h"
#include "appframework/commandeditor/umatrixkeyview.h"
#include "base/object/cmcast.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS_RECORD(
    UListKeyDialog, UModalDialog, []() -> CmObject* { return new UListKeyDialog; }, 0)

namespace
{

// Options of the table: both bars, title, border, exclusive selection.
constexpr uint32_t kTableOptions = UScrollView::kHorizontalBar | UScrollView::kVerticalBar | UScrollView::kTitle |
                                   UScrollView::kBorder | UMatrixView::kSelect | UMatrixView::kExclusive;
// The list dialog's own window bits, ORed into the caller's style.
constexpr int32_t kListStyleBits = 0x3000;

}  // namespace

UListKeyDialog::UListKeyDialog(const FTypes::Rect& frame, int32_t style, const char* title, CmLinkedList* records)
    : UModalDialog(frame, style | kListStyleBits, title)
{
    UScheme* scheme = getScheme();
    const int32_t margin = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(kMetricButtonHeight) : 0;
    const int32_t buttonWidth = scheme ? scheme->getMetric(kMetricButtonWidth) : 0;
    const int32_t rowHeight = scheme ? scheme->getMetric(kMetricRowHeight) : 0;

    FDefaults* group = keylistcolumns::group();
    CmRef<UColumnList> columns;
    // An absent group is treated like an empty one. A group with content but without a column list
    // leaves columns null, and the whole table is then skipped, so table has to be tested for null
    // before use.
    if (!group || group->isEmpty())
        columns = keylistcolumns::makeDefault();
    else
        columns = keylistcolumns::copyStored();
    if (columns)
    {
        const FTypes::Rect place(margin, margin, getWidth() - margin, getHeight() - buttonHeight - 2 * margin);
        table = new UMatrixKeyView(place, kTableOptions, new PKeyWindowDef(records), columns.detach());
        if (rowHeight > 0)
        {
            table->setRowHeight(rowHeight);
            table->setUnits(table->getHorizontalUnit(), rowHeight);
        }
        table->setAttachment(kAttachMask);
        // Drawing goes through the definition and key search through this pointer; both must name
        // the same list, and the row count must equal its length, for a found row to exist in the
        // table.
        table->setKeyCommands(records);
        table->setRowCount(records ? records->getCount() : 0);
        addChild(table);
    }
    addHelpButton(kHelpTopic);
    addOkCancelButtons(kOkTag, kNoCancel, nullptr);
    // The least width holds two buttons with three margins: with a margin of 8 and buttons of 80
    // it is 3 * 8 + 2 * 80 = 184.
    setSizeLimits(FTypes::Rect(3 * margin + 2 * buttonWidth, kMinimumHeight, kMaximumSize, kMaximumSize));
}

UListKeyDialog::~UListKeyDialog()
{
    // The child views still exist here, as the base destructor has not run yet; this is the last
    // point at which the table's columns can be read.
    if (table && table->getColumns())
        keylistcolumns::store(*table->getColumns());
}

void UListKeyDialog::update(CmObject* subject, int32_t)
{
    UValue* value = cmCast<UValue>(subject);
    // OK has tag 0, so a value added to this dialog with tag 0 would close it as well.
    if (value && value->getTag() == kOkTag)
        close();
}

void UListKeyDialog::collectRecords(GCommandManager& manager, CmLinkedList& out)
{
    for (int32_t c = 0; c < manager.countCategories(); c++)
    {
        GCommandCategory* category = manager.getCategory(c);
        for (int32_t i = 0; i < category->getCommandCount(); i++)
        {
            GCommand* command = category->getCommand(i);
            if (!command)
                continue;
            CmLinkedList bindings;
            manager.collectKeyCommands(commandText(category->getName()), commandText(command->getName()), bindings);
            // Each binding gets its own row, so a command bound to two keys appears twice.
            for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
            {
                const auto* binding = static_cast<const GKeyCommand*>(node->element);
                // Code 0 means a binding without a key, which a list of keys has nothing to show
                // for.
                if (binding->getCode() == 0)
                    continue;
                // The new records pass to out; the caller has to give that list ownership, as
                // showList() does, or free them itself.
                out.append(new GKeyCommand(translated(commandText(binding->getCategory())),
                                           commandText(command->getTitle()), binding->getKey()));
            }
        }
    }
}

void UListKeyDialog::showList(GCommandManager& manager)
{
    CmLinkedList records;
    records.setOwnership(CmContainer::kOwned);
    collectRecords(manager, records);
    auto* dialog = new UListKeyDialog(FTypes::Rect(0, 0, kListWidth, kListHeight), 0,
                                      translated("List of key commands"), &records);
    dialog->runModal();
    // The dialog refers to records until it is gone, so it is disposed of before the list is
    // emptied.
    dialog->dispose();
    records.removeAll();
}

/*
 * Turns the dialog's value changes into edits of a column list and the list's announcements into
 * repaints. Both arrive in update(), which tells them apart by subject: a value's tag selects the
 * edit, while a message from the edited list redraws the table and window. The table's selected
 * row is the list position that the edits act on. Until createView() has built the table that row
 * is -1, and the editing buttons do nothing.
 */
#include "gui/tables/ucolumnscontroller.h"

#include "base/containers/cmbitset.h"
#include "base/object/cmcast.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnsdef.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UColumnsController, CmObject, nullptr, 0)

namespace
{

// The table: a box column and a title column, movable and sizable.
constexpr int32_t kTableListFlags = UColumnList::kMove | UColumnList::kSize;
constexpr int32_t kBoxColumnWidth = 20;
constexpr int32_t kTitleColumnWidth = 100;
constexpr uint32_t kTableOptions = 0x5C0012;
constexpr int32_t kTableHeaderHeight = 16;

}  // namespace

// Two buttons keep two blanks before "name": the text is loaded as written.
const char* const UColumnsController::kTemplateText =
    "<template name=\"chooseColumnsDlg\" title=\"Choose Columns\"><col style=\"equalsize\" ><decor "
    "style=\"dialogframe\"><col><row><label title=\"Select the columns you want to display.\"/></row><row><view "
    "name=\"columns\" size=\"0,0,200,300\"/><col margin=\"0\" style=\"equalsize\"><button name=\"up\" title=\"Move "
    "Up\"/><button name=\"down\" title=\"Move Down\"/><button  name=\"show\" title=\"Show\"/><button  name=\"hide\" "
    "title=\"Hide\"/></col></row><row><label title=\"Width of selected column (in pixels):\"/><edit name=\"width\" "
    "style=\"border\" size=\"0,0,40,0\"/></row></col></decor><align style=\"right\" attach=\"all\"><row "
    "attach=\"bottom left right\" margin=\"0\"><button name=\"ok\" title=\"OK\" attach=\"right\"/><button "
    "name=\"cancel\" title=\"Cancel\" attach=\"right\"/></row></align></col></template>";

// In both modes edited is the list the dialog changes and other is the counterpart for the final
// copy. Only edited gets this object as a dependent, so a change to other causes no repaint here.
UColumnsController::UColumnsController(UColumnList* list, bool inPlace) : editInPlace(inPlace)
{
    if (list)
    {
        if (editInPlace)
        {
            edited = CmRef<UColumnList>::retain(list);
            other = CmRef<UColumnList>::adopt(new UColumnList(*list));
        }
        else
        {
            edited = CmRef<UColumnList>::adopt(new UColumnList(*list));
            other = CmRef<UColumnList>::retain(list);
        }
        edited->addDependent(this);
    }
    // These names match the control names in kTemplateText, and update() switches on the tags.
    addBoolValue(this, kUp, "up");
    addBoolValue(this, kDown, "down");
    addBoolValue(this, kShow, "show");
    addBoolValue(this, kHide, "hide");
    addBoolValue(this, kOk, "ok");
    addBoolValue(this, kCancel, "cancel");
    addIntValue(0, kMaxWidth, this, kWidth, "width");
}

UColumnsController::~UColumnsController()
{
    // Another holder's reference may keep the list alive after this object, and it would then
    // announce to a destroyed dependent.
    if (edited)
        edited->removeDependent(this);
}

bool UColumnsController::runDialog(UColumnsController* controller)
{
    CmRef<UIWizard> wizard = CmRef<UIWizard>::adopt(new UIWizard);
    wizard->loadDescriptionText(kTemplateText);
    return wizard->runTemplateDialog(kTemplateName, controller, 0, nullptr, -1);
}

UView* UColumnsController::createView(FViewNode* node, UIDescription*)
{
    if (!node || table || !CmObject::isSameName(node->getName(), "columns"))
        return nullptr;
    // These are the dialog table's own two columns, separate from the list being edited. Both
    // widths are given, so no title is needed to measure them.
    UColumnList* columns = new UColumnList(kTableListFlags);
    columns->addColumn(kBoxColumnWidth, nullptr);
    columns->addColumn(kTitleColumnWidth, nullptr);
    table = new UMatrixView(node->getRect(), kTableOptions, new UColumnsDef(this), columns, kTableHeaderHeight, 0);
    // The count is set once: the dialog hides, moves and resizes columns but never adds or removes
    // one.
    table->setRowCount(edited ? edited->getCount() : 0);
    return table;
}

int32_t UColumnsController::selectedRow() const
{
    return table ? table->getFirstSelected() : -1;
}

void UColumnsController::updateButtons(int32_t row)
{
    UColumn* column = edited ? edited->getColumn(row) : nullptr;
    // Row -1 ends here too, leaving the controls as they were.
    if (!column)
        return;
    setValueByTag(kWidth, column->getWidth());
    findValueByTag(kShow)->setEnabled(!column->isVisible());
    findValueByTag(kHide)->setEnabled(column->isVisible());
    const bool movable = column->hasFlag(UColumn::kMovable);
    const int32_t selected = selectedRow();
    // With three movable columns, row 0 enables only "down", row 1 both and row 2 only "up".
    findValueByTag(kUp)->setEnabled(movable && selected > 0);
    findValueByTag(kDown)->setEnabled(movable && selected < edited->getCount() - 1);
}

void UColumnsController::toggleVisibility(int32_t row)
{
    UColumn* column = edited ? edited->getColumn(row) : nullptr;
    if (!column || !column->hasFlag(UColumn::kHideable))
        return;
    // Bits stand for column numbers, not rows, and the two differ once columns have moved. With
    // numbers 0, 1 and 2 and number 1 hidden, the set is {0, 2}; toggling that column gives {0, 1,
    // 2}, applied with one announcement.
    CmBitSet visible;
    edited->getVisibleColumns(visible);
    visible.toggleBit(column->getNumber());
    edited->setVisibleColumns(visible);
    // The list's announcement only repaints, so "show" and "hide" must be refreshed here.
    updateButtons(row);
}

void UColumnsController::moveSelected(int32_t step)
{
    const int32_t from = selectedRow();
    const int32_t to = from + step;
    // Without a selection from is -1, and a step of 1 makes to 0, so checking to alone would let
    // the move through.
    if (from < 0 || to < 0 || to > table->getRowCount() - 1)
        return;
    edited->moveColumn(from, to);
    // The selection follows the column, so pressing the button again moves the same one further.
    table->deselectAll();
    table->selectRow(to);
    table->scrollCellIntoView(0, to);
}

void UColumnsController::copyList(UColumnList& target, const UColumnList& source)
{
    // assignFrom() is silent, hence the separate announcement. It clones the columns, so column
    // pointers taken from target earlier no longer belong to it.
    target.assignFrom(source);
    target.notifyChanged();
}

UWindow* UColumnsController::findWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindowByController(this) : nullptr;
}

void UColumnsController::update(CmObject* subject, int32_t message)
{
    if (edited && subject == edited.get())
    {
        if (table)
        {
            table->invalidate();
            if (UWindow* window = cmCast<UWindow>(table->getWindow()))
                window->redraw();
        }
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    // Values outside this container are left to the base class.
    if (!value || indexOf(value) < 0)
    {
        CmObject::update(subject, message);
        return;
    }
    // A change back to 0 is ignored; otherwise it would toggle or move a second time.
    const bool pressed = value->getValue() != 0;
    switch (value->getTag())
    {
        // Both buttons flip the state; updateButtons() enables only the one that fits the column.
        case kShow:
        case kHide:
            if (pressed && table)
                toggleVisibility(selectedRow());
            break;
        // The width is set directly on the column, so it must be announced here. With a minimum of
        // 50, entering 12 changes nothing and 120 is applied.
        case kWidth:
            if (table && edited)
                if (UColumn* column = edited->getColumn(selectedRow()))
                    if (value->getValue() >= column->getMinWidth())
                    {
                        column->setWidth(value->getValue());
                        edited->notifyChanged();
                    }
            break;
        case kUp:
        case kDown:
            if (pressed && table && edited)
                moveSelected(value->getTag() == kUp ? -1 : 1);
            break;
        case kOk:
        case kCancel:
            if (edited && other)
            {
                // The other two combinations copy nothing: "ok" in place has already changed the
                // caller's list, and "cancel" on a copy simply abandons it.
                if (value->getTag() == kOk && !editInPlace)
                    copyList(*other, *edited);
                else if (value->getTag() == kCancel && editInPlace)
                    copyList(*edited, *other);
            }
            // The controller never vetoes a close request, so closing the
            // window is what asking it to close would do.
            if (UWindow* window = findWindow())
                window->close();
            break;
        default:
            break;
    }
}

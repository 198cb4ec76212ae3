/*
 * Lists the children of the folder that is current in a master tree viewer. Rows are not stored:
 * newRowIterator walks the folder afresh for counting, measuring and drawing, and a row's place is
 * its index times kRowHeight. Opening a folder goes through the master, whose change notice comes
 * back through update to masterChanged, which resets selection, focus, sorting and size. A reload
 * reaches entryNotice in two steps: the first notice saves selection and focus in a memory shared
 * by all folder viewers, a later one restores them.
 */
#include "appframework/viewers/gfolderviewer.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(GFolderViewer, GTreeViewerBase)

namespace
{

// Rows: the children of the shown folder, leaves and folders, filtered by
// the informer.
constexpr int32_t kRowFlags = 0x21;

// What a folder viewer remembers while the folder it shows reloads; one
// pending reload at a time for all folder viewers.
struct ReloadMemory
{
    // Filled by the informer's saveSelection. It is emptied when a reload begins, since an earlier
    // reload, perhaps of another viewer, may have left entries in it.
    CmLinkedList savedSelection;
    // The master's folder at the time the reload began. Non-null also marks a reload as pending,
    // and entryNotice sets it back to null when it picks the reload up.
    GTreeEntry* folder = nullptr;
    // The informer's key for the focus entry, kept instead of a pointer because the entry may be
    // gone after the reload. Zero means there is no key, and focusRow is used.
    intptr_t focusKey = 0;
    // The focus row for an entry without a key; -1 when there is nothing to find by row.
    int32_t focusRow = -1;
};

// The one object is made on the first call and lasts until the program ends, so it bridges the
// time between the two notices of a reload.
ReloadMemory& reloadMemory()
{
    static ReloadMemory memory;
    return memory;
}

UWindow* windowOf(UView* view)
{
    return cmCast<UWindow>(view->getWindow());
}

// The window defers its drawing while the scope lives; the previous state
// comes back afterwards.
class DeferredDrawing
{
public:
    // For a view without a window the scope does nothing. The window is not owned and must outlive
    // the scope.
    explicit DeferredDrawing(UView* view) : window(windowOf(view))
    {
        if (window)
        {
            // Keeping the earlier state lets scopes nest: an inner scope that finds drawing
            // deferred leaves it deferred, and the outer one ends the deferral.
            previous = window->isDrawingDeferred();
            window->setDeferDrawing(true);
        }
    }
    ~DeferredDrawing()
    {
        if (window)
            window->setDeferDrawing(previous);
    }
    // A copy would run the destructor twice and bring the previous state back too early.
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;

private:
    UWindow* window;
    bool previous = false;
};

// The folder's sort key for the column list's sorting column (negative when
// descending).
int16_t sortKeyOf(UColumnList* list)
{
    // Adding one gives column 0 a sign too, as zero has no negative: column 0 becomes 1 or -1,
    // column 2 becomes 3 or -3.
    const int32_t key = list->getSortingColumn() + 1;
    return int16_t(list->hasFlag(UColumnList::kReversed) ? -key : key);
}

}  // namespace

GFolderViewer::GFolderViewer() = default;

// masterViewer may be null. The viewer then has no informer from it, and getMasterFolder answers
// null, so there are no rows.
GFolderViewer::GFolderViewer(const FTypes::Rect& frame, GTreeViewer* masterViewer)
    : GTreeViewerBase(frame, masterViewer ? masterViewer->getInformer() : nullptr, 1),
      master(CmRef<GTreeViewer>::retain(masterViewer))
{
    setEditedColumn(-1);
    setOptions(getOptions() | kMultipleSelection);
    setViewerFlags(getViewerFlags() | kRowHilite);
    // Being a dependent brings the master's notices to update; without this a change of folder
    // would never reach masterChanged.
    if (master)
        master->addDependent(this);
}

GFolderViewer::~GFolderViewer()
{
    if (master)
    {
        // The viewer leaves the dependents while it still holds its reference, because dropping
        // the reference may destroy the master.
        master->removeDependent(this);
        master = nullptr;
    }
}

// The copy follows the same master with its own reference and registration. Selection and focus
// are not carried over here.
CmObject* GFolderViewer::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    GFolderViewer* copy = new GFolderViewer(getRect(), master.get());
    copy->setOptions(getOptions());
    // With the folder copied, a master notice that brings no other folder makes masterChanged
    // return at once in the copy.
    copy->shownFolder = shownFolder;
    return copy;
}

GTreeEntry* GFolderViewer::getMasterFolder() const
{
    return master ? master->getCurrentFolder() : nullptr;
}

// ----- rows and size -------------------------------------------------------------------------

GTreeIterator* GFolderViewer::newRowIterator()
{
    // Without a folder or a tree the result is null, which callers must treat as no rows. The
    // caller owns the iterator.
    GTreeEntry* folder = getMasterFolder();
    GTree* tree = getTree();
    if (!folder || !tree)
        return nullptr;
    return new GTreeIterator(tree, folder, kRowFlags);
}

int32_t GFolderViewer::countRows()
{
    // The count is not cached, so each call walks the whole folder. Avoid calling this once per
    // row.
    std::unique_ptr<GTreeIterator> rows(newRowIterator());
    int32_t count = 0;
    while (rows && !rows->isDone())
    {
        rows->next();
        ++count;
    }
    return count;
}

int32_t GFolderViewer::getRowTop(int32_t rowIndex)
{
    // Rows start at y 0 and share one height. If kRowHeight were 20, row 3 would start at 60.
    return kRowHeight * rowIndex;
}

int32_t GFolderViewer::getRowAt(int32_t y)
{
    // The reverse of getRowTop: with a height of 20, y from 60 to 79 gives row 3. The result may
    // lie past the last row, so it must be looked up before use.
    return y / kRowHeight;
}

// Answers false without a folder. With several columns the column list fixes the width; otherwise
// the widest row does, which means measuring every name.
bool GFolderViewer::getDataSize(FTypes::Rect& out)
{
    if (!getMasterFolder())
        return false;
    const int32_t rows = countRows();
    const int32_t height = rows * kRowHeight + 2 * getTopMargin();
    UColumnList* list = getColumns();
    if (list && list->getCount() > 1)
    {
        out = FTypes::Rect(0, 0, list->getTotalWidth(), height);
        return true;
    }
    GTree* tree = getTree();
    int32_t width = 0;
    std::unique_ptr<GTreeIterator> entries(newRowIterator());
    while (entries && !entries->isDone())
    {
        // tree needs no check of its own: newRowIterator yields entries only when getTree answers
        // one.
        GTreeEntry* entry = entries->next();
        int32_t w = getLeftMargin() + getIconWidth(entry);
        if (const char* name = tree->getEntryName(entry))
            w += measureNameWidth(name) + kTextGap;
        width = std::max(width, w);
    }
    out = FTypes::Rect(0, 0, width, height);
    return true;
}

// The rectangle covers the name column where the column list knows it, otherwise just icon and
// name. The index is not checked here, and a row without an entry gets an empty width at the left
// margin.
bool GFolderViewer::getRowRect(const GTreeRowRef& row, FTypes::Rect& out)
{
    const int32_t top = getRowTop(row.index);
    GTreeInformer* informer = getInformer();
    UColumnList* list = getColumns();
    int32_t left = 0;
    int32_t right = 0;
    if (list && informer && list->getColumnRangeByNumber(informer->getNameColumn(), left, right))
    {
        out = FTypes::Rect(getLeftMargin() + left, top, right, top + kRowHeight);
        return true;
    }
    GTree* tree = getTree();
    const char* name = tree && row.entry ? tree->getEntryName(row.entry) : nullptr;
    const int32_t icon = row.entry ? getIconWidth(row.entry) : 0;
    const int32_t width = icon + (name ? measureNameWidth(name) + kTextGap : 0);
    out = FTypes::Rect(getLeftMargin(), top, getLeftMargin() + width, top + kRowHeight);
    return true;
}

// Unites full-width bands of the selected entries that have a row here; the others are skipped. No
// selection gives an empty rectangle and still true.
bool GFolderViewer::getSelectionBounds(GSelection*, FTypes::Rect& out)
{
    out = FTypes::Rect();
    GTreeSelection* selection = treeSelection();
    if (!selection)
        return true;
    bool first = true;
    const CmLinkedList& entries = selection->getEntries();
    for (int32_t i = 0; i < entries.getCount(); ++i)
    {
        GTreeRowRef row(-1, 0, cmCast<GTreeEntry>(entries.at(i)));
        if (!row.entry || !findRow(row))
            continue;
        const int32_t top = getRowTop(row.index);
        const FTypes::Rect band(0, top, getWidth(), top + kRowHeight);
        // The first band replaces the empty rectangle instead of being united with it, so the
        // result starts at a real row.
        if (first)
            out = band;
        else
            out.unite(band);
        first = false;
    }
    return true;
}

GTreeEntry* GFolderViewer::getTargetEntry()
{
    GTreeInformer* informer = getInformer();
    GTree* tree = getTree();
    GTreeEntry* target = informer ? informer->getDropTarget() : nullptr;
    // A drop target equal to the tree's root does not count; the drop then goes to the folder
    // shown.
    if (target && tree && target != tree->getRoot())
        return target;
    return getMasterFolder();
}

bool GFolderViewer::selectParent()
{
    return master ? master->selectParent() : false;
}

// ----- painting --------------------------------------------------------------------------------

bool GFolderViewer::draw(const FTypes::Rect& update)
{
    {
        // The port lives in an inner block so that it is released before UView::draw runs.
        UDrawPort port(this);
        if (!hasOption(kTransparent))
            if (UBrush* background = style().getBrush())
            {
                port.setBrush(*background);
                port.fillRect(URect(update));
            }
        drawColumnLines(&port, update);
        drawRowLines(&port, update);
        if (getMasterFolder())
        {
            const int32_t rightLimit = std::min(int32_t(update.right), getWidth());
            std::unique_ptr<GTreeIterator> rows(newRowIterator());
            int32_t y = 0;
            while (rows && !rows->isDone())
            {
                GTreeEntry* entry = rows->next();
                // Rows above the update area are skipped, but y still advances for them. With a
                // height of 20 and an update from 40, the rows at 0 and 20 are passed over and
                // painting starts at 40.
                if (update.top < y + kRowHeight)
                    drawFolderRow(&port, entry, y, rightLimit, false);
                // Once a row starts more than one row height below the update area, nothing
                // further down can be needed.
                if (y - kRowHeight > update.bottom)
                    break;
                y += kRowHeight;
            }
        }
    }
    return UView::draw(update);
}

// Narrows the row to the column's range, and in the name column moves the left edge past the icon
// and a gap of 3: left 100 with an icon 16 wide gives 119. An unknown column keeps the row's own
// range.
FTypes::Rect GFolderViewer::cellRect(const FTypes::Rect& rowRect, int32_t column, GTreeEntry* entry)
{
    FTypes::Rect cell = rowRect;
    UColumnList* list = getColumns();
    int32_t left = 0;
    int32_t right = 0;
    if (list && list->getColumnRangeByNumber(column, left, right))
    {
        cell.left = left;
        cell.right = right;
    }
    GTreeInformer* informer = getInformer();
    if (informer && column == informer->getNameColumn() && entry)
    {
        if (const int32_t icon = getIconWidth(entry))
            cell.left += icon + 3;
    }
    return cell;
}

// Paints one row in either of two layouts: cell by cell when more than one column is visible,
// otherwise name first and the informer's extra text after it. noHilite paints a selected row as
// if it were not selected.
void GFolderViewer::drawFolderRow(UDrawDevice* port, GTreeEntry* entry, int32_t y, int32_t rightLimit, bool noHilite)
{
    GTreeInformer* informer = getInformer();
    GTreeSelection* selection = treeSelection();
    URect savedClip;
    port->getClipRect(savedClip);
    URect rowClip(0, y, rightLimit, y + kRowHeight);
    // Intersecting with the clip found on entry keeps the row inside the area being updated; the
    // saved clip is put back at the end.
    rowClip.intersect(savedClip);
    port->setClipRect(rowClip);
    const bool focused = entry == getFocusEntry() && isFocused();

    if (!noHilite && (getViewerFlags() & kRowHilite) && selection && selection->contains(entry))
    {
        // This is a static setting of GTreeStyle and not of this viewer, so it must be reset
        // before the method returns, or later rows would be drawn as selected too.
        GTreeStyle::setSelectedText(true);
        port->setBrush(UBrush::UBrushFromColor(style().getColor(1)));
        port->fillRect(URect(0, y, getWidth(), y + kRowHeight));
    }
    UColumnList* list = getColumns();
    int32_t rowIndex = -1;
    // The index is looked up only for the column layout, which needs it to recognise the row being
    // edited. In the other layout drawCell gets -1.
    if (list && list->countVisible() > 1)
        rowIndex = getRowIndex(entry);
    if (list && list->countVisible() > 1)
    {
        const int32_t nameColumn = informer ? informer->getNameColumn() : 0;
        int32_t left = 0;
        for (int32_t i = 0; i < list->countVisible(); ++i)
        {
            UColumn* column = list->getVisibleColumn(i);
            const int32_t number = column->getNumber();
            const int32_t right = left + column->getWidth();
            // The cell leaves out the column's last pixel: a column from 100 with width 50 has a
            // cell from 100 to 149, and the next one starts at 150.
            const FTypes::Rect cell(left, y, right - 1, y + kRowHeight);
            URect cellClip(cell);
            cellClip.intersect(rowClip);
            port->setClipRect(cellClip);
            UView* control = getEditControl();
            // The cell under edit is not painted. Its control is moved to the cell instead, so it
            // follows changes of column width.
            if (control && number == getEditedColumn() && rowIndex == getPendingEditRow())
                control->setRect(cell, true);
            else if (number == nameColumn)
            {
                bool drawn = false;
                // The informer may draw the name cell itself when the entry has a data object. Its
                // text then starts after the icon, which is added only if the informer did draw;
                // otherwise drawRow paints the cell.
                if (entry->getDataObject() && informer)
                {
                    const int32_t icon = getIconWidth(entry);
                    FTypes::Rect textCell = cell;
                    if (icon)
                        textCell.left = left + getLeftMargin() + icon + 3;
                    drawn = informer->drawCell(entry, port, textCell, number, rowIndex);
                    if (drawn && icon)
                        drawEntryIcon(port, FTypes::Point(left + getLeftMargin(), y), entry);
                }
                if (!drawn)
                    drawRow(port, FTypes::Rect(left + getLeftMargin(), y, cell.right, y + kRowHeight), entry, noHilite,
                            false);
            }
            else if (informer)
                informer->drawCell(entry, port, cell, number, rowIndex);
            // With columns, the focus frame surrounds only the edited cell; in the single-column
            // layout it surrounds the whole row.
            if (focused && number == getEditedColumn())
            {
                port->setPen(UPen(style().getColor(0)));
                port->frameRect(URect(cell));
            }
            left = right;
            if (right > rightLimit)
                break;
        }
    }
    else
    {
        // drawRow answers the width it used, so the informer's extra text can start behind it.
        // Column -1 tells drawCell that no particular column is meant.
        const int32_t used =
            drawRow(port, FTypes::Rect(getLeftMargin(), y, rightLimit, y + kRowHeight), entry, noHilite, false);
        if (focused)
        {
            port->setPen(UPen(style().getColor(0)));
            port->frameRect(URect(0, y, getWidth(), y + kRowHeight));
        }
        if (informer)
        {
            const int32_t start = getLeftMargin() + used + kRowExtraGap;
            informer->drawCell(entry, port, FTypes::Rect(start, y, rightLimit, y + kRowHeight), -1, rowIndex);
        }
    }
    GTreeStyle::setSelectedText(false);
    port->setClipRect(savedClip);
}

// Repaints one row outside the normal draw pass. False means that nothing was visible, that the
// row starts below the visible area, or that no entry was found for it.
bool GFolderViewer::redrawRow(const GTreeRowRef& row, bool erase, bool noHilite)
{
    FTypes::Rect band;
    if (!getVisibleRect(band))
        return false;
    const int32_t y = getRowTop(row.index);
    const bool deferred = isDrawingDeferred();
    if (!deferred && y >= band.bottom)
        return false;
    band.top = y;
    band.bottom = y + kRowHeight;
    // A deferred window must not be painted now, and a transparent view needs what lies behind it
    // painted first, so both only invalidate the band. The transparent view then has its window
    // updated at once, unless noHilite is set.
    if (deferred || hasOption(kTransparent))
    {
        invalidateRect(band);
        UWindow* window = windowOf(this);
        if (window && !deferred && !noHilite)
            window->updateRect(window->getClientRect());
        return true;
    }
    GTreeEntry* entry = row.entry;
    // A caller may pass just an index; the entry is then looked up from it.
    if (!entry)
    {
        GTreeRowRef found(row.index, 0, nullptr);
        if (!findRow(found))
            return false;
        entry = found.entry;
    }
    UDrawPort port(this);
    if (erase)
        if (UBrush* background = style().getBrush())
        {
            port.setBrush(*background);
            port.fillRect(URect(band));
        }
    drawColumnLines(&port, band);
    drawFolderRow(&port, entry, y, band.right, noHilite);
    drawRowLines(&port, band);
    return true;
}

// The device passed in is not used, because redrawRow opens its own port. An entry without a row
// here is ignored, and the answer is true regardless.
bool GFolderViewer::drawEntry(UDrawDevice*, GTreeEntry* entry, bool erase, bool noHilite)
{
    GTreeRowRef row(-1, 0, entry);
    if (entry && findRow(row))
        redrawRow(row, erase, noHilite);
    return true;
}

bool GFolderViewer::onSizeChanged(const FTypes::Rect& oldSize)
{
    // Selected rows and focus frames reach to the view's width, so a new width makes the whole
    // view stale. A change of height alone does not.
    if (oldSize.right - oldSize.left != getRect().right - getRect().left)
        invalidate();
    return GTreeViewerBase::onSizeChanged(oldSize);
}

// ----- selection ---------------------------------------------------------------------------

void GFolderViewer::selectRow(const GTreeRowRef& row, const FTypes::Rect&, bool exclusive)
{
    GTreeSelection* selection = treeSelection();
    GTreeEntry* entry = row.entry;
    if (!selection || !entry)
        return;
    // Clearing, adding and redrawing below count as one visual change; the window stays deferred
    // until this leaves the method, early return included.
    DeferredDrawing deferred(this);
    if (exclusive)
    {
        GTreeEntry* focus = getFocusEntry();
        // A focus entry outside the selection would keep its frame, so it loses the focus and its
        // row is repainted without highlight.
        if (focus && !selection->contains(focus))
        {
            setFocusEntry(nullptr);
            redrawEntry(focus, -1, true, true);
        }
        // If the entry is already the whole selection, a repaint is enough and the selection sends
        // no needless change.
        if (selection->getCount() == 1 && selection->contains(entry))
        {
            redrawRow(row, true, false);
            return;
        }
        setFocusEntry(nullptr);
        selection->clear();
        setFocusEntry(entry);
        invalidate();
    }
    // The non-exclusive case starts here and only adds; this method leaves the focus entry alone
    // then. The row is repainted only if the entry was newly added and the view is attached.
    if (selection->add(entry) && isAttached())
        redrawRow(row, true, false);
}

void GFolderViewer::deselectRow(const GTreeRowRef& row, const FTypes::Rect&)
{
    GTreeSelection* selection = treeSelection();
    if (selection && row.entry && selection->remove(row.entry) && isAttached())
        redrawRow(row, true, true);
}

// Shows the entry in the master and selects it there. This viewer changes its own contents only
// when the master's notice returns to masterChanged.
void GFolderViewer::openFolderInMaster(GTreeEntry* entry)
{
    GTree* tree = getTree();
    if (!master || !entry || !tree)
        return;
    GTreeEntry* parent = entry->getParentEntry();
    // A collapsed parent hides the entry's row in the master. It is expanded only if it has a row
    // itself, so no more than one level is opened.
    if (parent && !parent->hasFlag(GTreeEntry::kExpanded) && master->getRowIndex(parent) >= 0)
    {
        tree->setExpanded(parent, true);
        // The master's size must be brought up to date before the lookup below, which depends on
        // the new rows.
        master->updateDataSize(true, true);
        master->invalidate();
    }
    GTreeRowRef row(-1, 0, entry);
    FTypes::Rect rect;
    if (master->findRowAndRect(row, rect))
    {
        master->makeRowVisible(row.index);
        master->selectRow(row, rect, true);
    }
}

// ----- mouse ---------------------------------------------------------------------------------

bool GFolderViewer::onMouseDown(const FTypes::Point& where)
{
    // Tries the meanings of a click in order: modified click, drag, plain selection, default
    // button, cell editor, rename, and opening the folder. Each step that takes the click ends the
    // method.
    if (UView::onMouseDown(where))
        return true;
    setEditControl(nullptr);
    GTreeInformer* informer = getInformer();
    if (!informer)
        return true;
    const int32_t modifiers = tabletracking::getModifiers();
    if (modifiers & (UKeyCode::kShift | UKeyCode::kCommand))
    {
        trackClick(where);
        return true;
    }
    GTreeSelection* selection = treeSelection();
    // With an edit still pending and a different row selected, this click only ends that state and
    // does nothing else.
    if (selection && selection->getCount() == 1 && getPendingEditRow() != -1)
    {
        const int32_t pending = getPendingEditRow();
        setPendingEditRow(-1);
        GTreeRowRef selected(-1, 0, cmCast<GTreeEntry>(selection->getEntries().at(0)));
        if (selected.entry && findRow(selected) && selected.index != pending)
            return true;
    }
    GTreeRowRef row(getRowAt(where.y), 0, nullptr);
    FTypes::Rect rect;
    if (row.index < 0 || !findRowAndRect(row, rect))
        return true;
    GTreeEntry* entry = row.entry;
    const int32_t informerFlags = informer->getFlags();
    const bool renameAllowed = !(informerFlags & kInformerNoRename);
    const int32_t icon = getIconWidth(entry);
    // The hot part starts a drag or a double-click action. Where renaming is allowed it is just
    // the icon, so the name stays free for renaming: with left 8 and an icon of 16, x from 8 to 23
    // is hot. Where it is not, the whole rectangle is hot.
    bool hot = renameAllowed ? (where.x >= rect.left && where.x < rect.left + icon) : rect.pointInside(where);
    hot = hot || hasOption(GTreeViewer::kDragAnywhere);
    const bool selected = selection && selection->contains(entry);

    if (entry->hasFlag(GTreeEntry::kEditable) && !(informerFlags & kInformerNoDrag) && hot)
    {
        // The row is selected before the drag, because dragSelection takes no entry and works on
        // the selection.
        if (!selected)
            selectRow(row, rect, true);
        if (isDragStart())
            dragSelection();
        return true;
    }
    if (trackClick(where))
        return true;
    const bool doubleClick = tabletracking::isDoubleClick();
    if (hasOption(kReturnPressesDefault) && doubleClick)
    {
        pressDefaultButton(1);
        return true;
    }
    const int32_t nameColumn = informer->getNameColumn();
    bool editAllowed = true;
    bool doubleEdit = false;
    int32_t column = nameColumn;
    if (!(informerFlags & kInformerNoCellClicks))
    {
        UColumnList* list = getColumns();
        column = list ? list->getColumnNumberAt(where.x) : 0;
        if (list && column < 0)
            column = nameColumn;
        // When dragging works anywhere, a click on an unselected row only selects it; editing
        // needs a second click. The selected state was read before trackClick ran, so this click's
        // own selection does not count.
        editAllowed = !(hasOption(GTreeViewer::kDragAnywhere) && !selected);
        doubleEdit = doubleClick && ((column == nameColumn && hot) || hasOption(GTreeViewer::kDragAnywhere));
        if (GTreeEntry* parent = entry->getParentEntry(); parent && parent->hasFlag(GTreeEntry::kLoaded))
        {
            // The row is looked up again after the click was tracked. If the index no longer leads
            // to an entry, the click ends here.
            GTreeRowRef again(row.index, 0, nullptr);
            if (!findRow(again))
                return true;
        }
        if (entry->getDataObject() && (editAllowed || doubleEdit))
        {
            FTypes::Rect cell = cellRect(rect, column, entry);
            // The edited entry, column and row are set before clickCell, which receives this
            // viewer and can ask for them.
            setEditedEntry(entry);
            setEditedColumn(column);
            setEditRow(kInformerEditRow);
            // The cell is passed as the address of a local, so clickCell must not keep it. The
            // last argument tells the kind of start: 0 for a click, 1 for a double click, 2 for a
            // move by keyboard.
            if (informer->clickCell(entry, reinterpret_cast<intptr_t>(&cell), column, this, doubleEdit ? 1 : 0))
            {
                // Records the row only after the informer took the click; drawFolderRow uses it to
                // place the control.
                setPendingEditRow(row.index);
                return true;
            }
        }
    }
    // Renaming is the fallback when no cell editor took the click, and only for clicks on the name
    // beside the icon.
    if (renameAllowed && !hot && editAllowed && rect.pointInside(where))
        if (beginRename(entry, rect))
            return true;
    if (doubleEdit && entry->hasFlag(GTreeEntry::kFolder))
        openFolderInMaster(entry);
    return true;
}

// ----- keyboard ------------------------------------------------------------------------------

bool GFolderViewer::onKeyDown(const UKeyCode& key)
{
    const uint8_t virtualKey = key.virtualKey;
    // An open editor gives up the navigation keys mapped here; other keys go on to the base class.
    // Without an editor, Tab is refused so that it can be handled elsewhere.
    if (getEditControl())
    {
        int32_t direction = -1;
        switch (virtualKey)
        {
            case kKeyTab:
                direction = (key.modifiers & UKeyCode::kShift) ? kPreviousCell : kNextCell;
                break;
            case kKeyUp:
                direction = kRowUp;
                break;
            case kKeyDown:
                direction = kRowDown;
                break;
            case kKeyPageUp:
                direction = kPageUp;
                break;
            case kKeyPageDown:
                direction = kPageDown;
                break;
            default:
                break;
        }
        if (direction >= 0)
        {
            // The option is set only while the editor closes and its deferred notices are
            // delivered. They go out before moveCellFocus, so the move starts from the settled
            // rows and focus.
            setOptions(getOptions() | kTransient);
            setEditControl(nullptr);
            if (FDependencies* dependencies = FDependencies::getInstance())
                dependencies->deliverDeferred(nullptr);
            setOptions(getOptions() & ~kTransient);
            moveCellFocus(direction);
            return true;
        }
    }
    else if (virtualKey == kKeyTab)
        return false;
    return GTreeViewerBase::onKeyDown(key);
}

// Never less than 1, so a viewer without columns counts as one column and the wrapping in
// moveCellFocus still works.
int32_t GFolderViewer::visibleColumnCount() const
{
    UColumnList* list = getColumns();
    return list ? std::max(1, list->countVisible()) : 1;
}

int32_t GFolderViewer::editedColumnIndex() const
{
    UColumnList* list = getColumns();
    if (!list)
        return 0;
    // The edited column may be hidden or unset; the first visible column then stands in for it.
    return std::max(0, list->getVisibleIndexOfNumber(getEditedColumn()));
}

// Steps from cell to cell until one accepts an editor or a rename, so cells that cannot be edited
// are passed over. Rows and columns wrap: with 3 columns and 4 rows, the next cell after column 2
// of row 3 is column 0 of row 0, and at most 12 cells are tried.
void GFolderViewer::moveCellFocus(int32_t direction)
{
    GTreeInformer* informer = getInformer();
    GTreeRowRef focusRow(-1, 0, getFocusEntry());
    FTypes::Rect rect;
    if (!informer || !focusRow.entry || !findRowAndRect(focusRow, rect))
        return;
    UColumnList* list = getColumns();
    const int32_t columnCount = visibleColumnCount();
    const int32_t rowCount = countRows();
    const int32_t savedColumn = getEditedColumn();
    int32_t columnIndex = editedColumnIndex();
    int32_t rowIndex = focusRow.index;
    // Every cell is visited at most once before the search gives up.
    for (int32_t steps = columnCount * std::max(rowCount, 1); steps > 0; --steps)
    {
        const int32_t oldColumn = columnIndex;
        const int32_t oldRow = rowIndex;
        switch (direction)
        {
            case kPreviousCell:
                if (--columnIndex < 0)
                {
                    columnIndex = columnCount - 1;
                    rowIndex = rowIndex > 0 ? rowIndex - 1 : rowCount - 1;
                }
                break;
            case kNextCell:
                if (++columnIndex >= columnCount)
                {
                    columnIndex = 0;
                    rowIndex = rowIndex + 1 < rowCount ? rowIndex + 1 : 0;
                }
                break;
            case kRowUp:
                rowIndex = rowIndex > 0 ? rowIndex - 1 : rowCount - 1;
                break;
            case kRowDown:
                rowIndex = rowIndex + 1 < rowCount ? rowIndex + 1 : 0;
                break;
            default:
                break;
        }
        // The step led back to the same cell, as with a single row and column. Going on would
        // change nothing, so the column is restored and the search ends.
        if (columnIndex == oldColumn && rowIndex == oldRow)
        {
            setEditedColumn(savedColumn);
            return;
        }
        GTreeRowRef row(rowIndex, 0, nullptr);
        if (!findRowAndRect(row, rect))
            return;
        // The selection follows only when the row changes; moving within a row leaves it as it is.
        if (rowIndex != oldRow)
            selectAndShowRow(row, true);
        const int32_t number = list ? list->getNumberOfVisibleColumn(columnIndex) : 0;
        setEditedColumn(number);
        if (!makeColumnVisible(columnIndex))
            return;
        setEditedEntry(row.entry);
        FTypes::Rect cell = cellRect(rect, number, row.entry);
        if (!(informer->getFlags() & kInformerNoCellClicks))
        {
            setEditRow(kInformerEditRow);
            if (informer->clickCell(row.entry, reinterpret_cast<intptr_t>(&cell), number, this, 2))
            {
                setPendingEditRow(rowIndex);
                return;
            }
        }
        // A name cell that the informer did not take can still be renamed in place. If that fails
        // too, the loop goes on to the next cell.
        if (number == informer->getNameColumn() && !(informer->getFlags() & kInformerNoRename))
        {
            FTypes::Rect nameCell = rect;
            nameCell.left += getLeftMargin();
            if (list)
            {
                int32_t left = 0;
                int32_t right = 0;
                if (list->getColumnRangeByNumber(number, left, right))
                {
                    nameCell.left = left + getLeftMargin();
                    nameCell.right = right;
                }
            }
            if (beginRename(row.entry, nameCell))
                return;
        }
    }
}

// Moves the focus cell one column and wraps into the neighbouring row. With 3 columns, moving
// right from index 2 gives 3, which becomes index 0 after a Down key.
void GFolderViewer::moveHorizontally(bool left)
{
    UColumnList* list = getColumns();
    if (getEditControl() || !list || !getFocusEntry())
        return;
    const int32_t count = visibleColumnCount();
    const int32_t before = editedColumnIndex();
    int32_t index = before + (left ? -1 : 1);
    if (index < 0)
    {
        index = count - 1;
        // The key goes straight to the base class, so the row changes without passing through this
        // class's own key handling.
        GTreeViewerBase::onKeyDown(UKeyCode(0, kKeyUp, 0));
    }
    else if (index >= count)
    {
        index = 0;
        GTreeViewerBase::onKeyDown(UKeyCode(0, kKeyDown, 0));
    }
    setEditedColumn(list->getNumberOfVisibleColumn(index));
    // With one column the index stays the same, and only the row move has an effect.
    if (index != before)
    {
        redrawEntry(getFocusEntry(), -1, true, false);
        makeColumnVisible(index);
    }
}

// Tries the informer's editor, then a rename, then opening a folder. Once a rename is tried the
// folder is not opened, whatever beginRename answers.
void GFolderViewer::editFocusEntry()
{
    GTreeInformer* informer = getInformer();
    GTreeEntry* focus = getFocusEntry();
    if (!focus || !informer)
        return;
    if (!getEditControl() && !(informer->getFlags() & kInformerNoCellClicks))
    {
        GTreeRowRef row(-1, 0, focus);
        FTypes::Rect rect;
        if (findRowAndRect(row, rect))
        {
            // The edited column is -1 until one is chosen, so it is raised to column 0 here.
            const int32_t column = std::max(0, getEditedColumn());
            FTypes::Rect cell = getColumns() ? cellRect(rect, column, focus) : rect;
            setEditedEntry(focus);
            setEditedColumn(column);
            setEditRow(kInformerEditRow);
            if (informer->clickCell(focus, reinterpret_cast<intptr_t>(&cell), column, this, 0))
            {
                setPendingEditRow(row.index);
                return;
            }
            if (column == informer->getNameColumn() && !(informer->getFlags() & kInformerNoRename))
            {
                beginRename(focus, rect);
                return;
            }
        }
    }
    if (focus->hasFlag(GTreeEntry::kFolder))
        openFolderInMaster(focus);
}

// ----- change notices and messages -----------------------------------------------------------

int32_t GFolderViewer::handleMessage(FMessage* message)
{
    if (message && message->isName("Interpret"))
    {
        GAction* action = cmCast<GAction>(message->getObject("Action"));
        const char* category = action ? action->getCategory().text() : nullptr;
        const char* name = action ? action->getName().text() : nullptr;
        if (category && name && std::string_view(category) == "Edit" && std::string_view(name) == "Select All")
        {
            selectAll(true);
            return 1;
        }
    }
    // For Select All the question goes directly to GViewer, passing over GTreeViewerBase. Other
    // actions take the usual way below.
    if (message && message->isName("CanInterpret"))
    {
        GAction* action = cmCast<GAction>(message->getObject("Action"));
        const char* category = action ? action->getCategory().text() : nullptr;
        const char* name = action ? action->getName().text() : nullptr;
        if (category && name && std::string_view(category) == "Edit" && std::string_view(name) == "Select All")
            return GViewer::handleMessage(message);
    }
    return GTreeViewerBase::handleMessage(message);
}

void GFolderViewer::update(CmObject* subject, int32_t message)
{
    // The order of the tests matters: the edit control sees every notice first, and each sender
    // handled below returns before the base class would act on it.
    if (updateEditControl(subject, message))
        return;
    if (subject && subject == peekSelection())
    {
        if (GTreeInformer* informer = getInformer())
            informer->viewerChanged(this);
        return;
    }
    if (subject && subject == master.get())
    {
        // A master being destroyed must not be asked for its folder, so that notice is dropped.
        if (message != kDestroyed)
            masterChanged();
        return;
    }
    if (GTreeEntry* entry = cmCast<GTreeEntry>(subject))
    {
        entryNotice(entry, message);
        return;
    }
    if (subject && subject == getColumns() && getColumns()->hasFlag(UColumnList::kSortingChanged))
    {
        sortRequested();
        return;
    }
    // An entry may have left the tree, so its editor is closed before the base class works through
    // the change.
    if (subject && subject == getTree())
        closeEditorOfRemovedEntry();
    GTreeViewerBase::update(subject, message);
}

void GFolderViewer::sortRequested()
{
    GTreeEntry* folder = getMasterFolder();
    UColumnList* list = getColumns();
    GTree* tree = getTree();
    if (folder && list && tree)
    {
        // If only the direction changed, the children are already in order and turning them round
        // saves a full sort.
        if (list->hasFlag(UColumnList::kDirectionChanged))
            folder->reverseChildren();
        else
        {
            UWaitCursor busy(true);
            folder->setSortColumn(sortKeyOf(list));
            folder->sortChildren(tree);
        }
    }
    invalidate();
    // The master is repainted too, since it shows the same children and their order has changed.
    if (master)
        master->invalidate();
}

void GFolderViewer::masterChanged()
{
    GTreeEntry* folder = getMasterFolder();
    // Master notices that do not change the folder stop here, so selection and focus survive them.
    if (folder == shownFolder)
        return;
    GTreeInformer* informer = getInformer();
    GTree* tree = getTree();
    // Selection and focus refer to entries of the old folder and are dropped before shownFolder
    // changes.
    if (GTreeSelection* selection = treeSelection())
        selection->clear();
    setFocusEntry(nullptr);
    setEditedColumn(0);
    shownFolder = folder;
    bool updated = false;
    if (folder && informer && tree)
    {
        setFocusEntry(folder->firstChild());
        if (UColumnList* list = getColumns())
        {
            const bool changedColumns = informer->setupColumns(0, list, 1);
            if (list->hasFlag(UColumnList::kSort))
            {
                const int16_t key = sortKeyOf(list);
                // The folder keeps the key it was last sorted by, so returning to a folder sorted
                // the same way costs no new sort.
                if (key != folder->getSortKey())
                {
                    UWaitCursor busy(true);
                    folder->setSortColumn(key);
                    folder->sortChildren(tree);
                }
            }
            if (changedColumns)
            {
                list->changed(1);
                if (!isDrawingDeferred())
                {
                    invalidate();
                    // Remembers that the view is already invalidated, so the attached case below
                    // does not do it twice.
                    updated = true;
                }
            }
        }
    }
    if (isAttached())
    {
        updateDataSize(true, true);
        if (!updated)
            invalidate();
    }
    // Passes the change on to this viewer's own dependents, such as a title showing the folder's
    // path, after the new state is complete.
    changed(1);
}

void GFolderViewer::entryNotice(GTreeEntry* entry, int32_t message)
{
    GTreeSelection* selection = treeSelection();
    GTreeInformer* informer = getInformer();
    ReloadMemory& memory = reloadMemory();
    const bool structural = (message & GTreeInformer::kStructuralChange) != 0;
    const bool reloaded = (message & GTreeInformer::kReloaded) != 0;
    // First half of a reload, recognised by the entry's flag and not by the message. Everything
    // that refers to entries is saved and let go before they can disappear.
    if (entry->hasFlag(GTreeEntry::kReloading))
    {
        memory.savedSelection.removeAll();
        if (selection && selection->getCount() > 0 && informer)
        {
            informer->saveSelection(selection, memory.savedSelection);
            selection->clear();
        }
        closeEditorForReload(entry);
        // Without a master folder this stays null, so no reload counts as pending and nothing is
        // restored.
        memory.folder = getMasterFolder();
        memory.focusKey = 0;
        memory.focusRow = -1;
        if (GTreeEntry* focus = getFocusEntry())
        {
            memory.focusKey = informer ? informer->getEntryKey(focus) : 0;
            // Only an entry without a key is remembered by row, which finds whatever stands at
            // that row afterwards.
            if (memory.focusKey == 0)
                memory.focusRow = getRowIndex(focus);
            // Focus inside the reloading entry would point to something that may vanish. Focus on
            // the entry itself is kept, as that entry stays.
            if (focus != entry && entry->containsEntry(focus, true))
                setFocusEntry(nullptr);
        }
        return;
    }
    if (message & (GTreeInformer::kReloaded | GTreeInformer::kStructuralChange))
    {
        // Entries that went leave the editor, focus and selection first.
        closeEditorOfRemovedEntry();
        // The base class takes in the change before the restore below looks up keys and rows.
        GTreeViewerBase::update(entry, message);
    }
    // Second half of a reload: the first notice whose entry is no longer reloading, even one for
    // another entry, uses up the memory.
    if (memory.folder)
    {
        GTreeEntry* folder = memory.folder;
        // Cleared before any work, so a notice that arrives during the restore is not taken for
        // the end of the reload again.
        memory.folder = nullptr;
        if (folder == getMasterFolder())
        {
            if (selection)
                selection->clear();
            // The size is refreshed first, so the rows are current when the focus is looked up and
            // scrolled to.
            updateDataSize(true, true);
            GTreeEntry* focus = nullptr;
            if (memory.focusKey && informer)
                focus = informer->findEntryByKey(folder, memory.focusKey);
            else if (memory.focusRow >= 0)
            {
                GTreeRowRef row(memory.focusRow, 0, nullptr);
                if (findRow(row))
                    focus = row.entry;
            }
            setFocusEntry(focus);
            if (memory.savedSelection.getCount() > 0 && informer && selection)
                informer->restoreSelection(folder, selection, memory.savedSelection);
            if (focus && selection)
            {
                // If nothing of the saved selection came back, the focus entry is selected so that
                // the two agree.
                if (selection->getCount() == 0)
                    selection->add(focus);
                makeRowVisible(getRowIndex(focus));
            }
            if (structural)
                invalidate();
        }
        else if (master)
            master->deferChanged(1);
        return;
    }
    GTreeEntry* folder = getMasterFolder();
    if (!folder)
        return;
    // A notice about the shown folder itself concerns all its rows. After a reload without saved
    // state, selection and focus can only be dropped.
    if (entry == folder)
    {
        if (reloaded)
        {
            if (selection)
                selection->clear();
            setFocusEntry(nullptr);
        }
        updateDataSize(true, true);
        if (structural)
            invalidate();
        return;
    }
    // What remains concerns another entry, perhaps a single row, and needs no new layout of the
    // whole folder here.
    followRowNotice(entry, message);
}

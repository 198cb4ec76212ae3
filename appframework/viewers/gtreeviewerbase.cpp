/*
 * Carries the row logic shared by the tree viewers: finding rows, selecting by mouse and keyboard,
 * type-ahead, row painting, sizing, scrolling and the start of a drag. Geometry is left to virtual
 * methods such as newRowIterator, getRowAt, getRowTop and getRowRect, and findRow joins them by
 * filling a GTreeRowRef from either an entry or an index. Mouse and key handlers find a row this
 * way and pass it to selectRow or deselectRow. Notices from the tree, the columns and the informer
 * enter through update, which drops entries that are gone before sizes are recomputed and the view
 * is repainted. The focus entry and the selection are separate state, so code that changes one has
 * to consider the other.
 */
#include "appframework/viewers/gtreeviewerbase.h"

#include <algorithm>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/trees/gtreeselection.h"
#include "base/containers/arrays/cmarray.h"
#include "base/containers/cmbitset.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/upolygon.h"
#include "gui/geometry/urect.h"
#include "gui/icons/uicondict.h"
#include "gui/keys/ukeycode.h"
#include "gui/keys/ukeyselector.h"
#include "gui/overlays/urubberband.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/tabletracking.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_ABSTRACT_CLASS(GTreeViewerBase, GViewer)

namespace
{

// Set from outside to end a click's tracking at its next round.
bool trackingStopped = false;

// Named colours of the built-in folder glyph.
constexpr int32_t kGlyphFrameColor = 10;
constexpr int32_t kGlyphLightColor = 1;
constexpr int32_t kGlyphShadeColor = 0;
// Style colours.
constexpr int32_t kFocusFrameColor = 0;
constexpr int32_t kSelectedFillColor = 1;
constexpr int32_t kDropTargetFillColor = 3;
constexpr int32_t kFolderFillColor = 4;
constexpr int32_t kLineColor = 7;
// drawTextInRect placement and inset of the names.
constexpr int32_t kNameAlignment = 1;
constexpr int32_t kNameInset = 3;
// Modifier bits (UKeyCode and the input state share them).
constexpr int32_t kShift = UKeyCode::kShift;
constexpr int32_t kCommand = UKeyCode::kCommand;
constexpr int32_t kControl = UKeyCode::kControl;

// The style of a viewer without informer.
GTreeStyle& fallbackStyle()
{
    // One style object serves every viewer without an informer, so a change made through the
    // returned reference shows in all of them.
    static GTreeStyle style;
    return style;
}

// Walks the rows of an iterator with their index.
template<typename Visit>
void forEachRow(GTreeIterator& rows, Visit visit)
{
    // The visitor gets the index of its own row, counted from 0, and ends the walk by answering
    // false. Callers use this to stop as soon as they have what they need.
    int32_t index = 0;
    while (GTreeEntry* entry = rows.next())
        if (!visit(index++, entry))
            return;
}

// Only top and bottom mean anything here; left and right are both 0. Callers that scroll
// horizontally sensitive views put the visible left and right edges in first.
FTypes::Rect rowBand(int32_t top)
{
    return FTypes::Rect(0, top, 0, top + GTreeViewerBase::kRowHeight);
}

void fillPolygon(UDrawDevice* port, std::initializer_list<FTypes::Point> points, const UColor& fill)
{
    UPolygon polygon;
    for (const FTypes::Point& point : points)
        polygon.addPoint(point);
    // The fill comes before the frame, so the outline stays visible on the edge of the filled
    // shape. Callers repeat the first point at the end to close the polygon.
    port->setBrush(UBrush::UBrushFromColor(fill));
    port->fillPolygon(polygon);
    port->setPenNamedColor(kGlyphFrameColor);
    port->framePolygon(polygon);
}

void polyline(UDrawDevice* port, int32_t namedColor, std::initializer_list<FTypes::Point> points)
{
    port->setPenNamedColor(namedColor);
    bool first = true;
    for (const FTypes::Point& point : points)
    {
        if (first)
            port->moveTo(UPoint(point));
        else
            port->lineTo(UPoint(point));
        first = false;
    }
}

}  // namespace

// ----- construction ---------------------------------------------------------------------------

GTreeViewerBase::GTreeViewerBase() = default;

GTreeViewerBase::GTreeViewerBase(const FTypes::Rect& frame, GTreeInformer* treeInformer, int32_t columnsFlag)
    : GViewer(frame)
{
    // The viewer keeps its own reference to the informer and registers twice: as a viewer with the
    // informer and as a dependent with the tree. The destructor undoes both, so a registration
    // added here needs its counterpart there.
    informer = CmRef<GTreeInformer>::retain(treeInformer);
    if (informer)
    {
        informer->addViewer(this);
        if (GTree* tree = informer->getTree())
            tree->addDependent(this);
    }
    setWantsFocus(true);
    setSelection(new GTreeSelection(this));
    CmRef<UColumnList> list = CmRef<UColumnList>::adopt(new UColumnList(kDefaultColumnFlags));
    // The list is kept only when the informer answers that it set columns up. Otherwise the local
    // reference goes out of scope, columns stays null, and the rest of the class treats the viewer
    // as one without columns.
    if (informer && informer->setupColumns(0, list.get(), columnsFlag))
    {
        columns = list;
        columns->addDependent(this);
        if (!columnsFlag && columns->getCount() > 0)
        {
            UColumn* first = columns->getColumn(0);
            first->setFlags(first->getFlags() & ~UColumn::kMovable);
        }
    }
}

GTreeViewerBase::~GTreeViewerBase()
{
    // The order matters: the edit control goes first, then the posted messages, and the tree and
    // informer are told while the informer reference still holds. Clearing informer before
    // removeDependent would lose the way to the tree, which would then keep a pointer to a
    // destroyed viewer.
    setEditControl(nullptr);
    // Messages still posted to the viewer would reach a viewer that is half
    // gone: they are dropped.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
    if (informer)
    {
        if (GTree* tree = informer->getTree())
            tree->removeDependent(this);
        informer->removeViewer(this);
        informer = nullptr;
    }
    // Setting null also removes this viewer from the dependents of the column list, which may
    // outlive it through references held elsewhere.
    setColumns(nullptr);
    keyIterator.reset();
    keySelector = nullptr;
}

// ----- state ---------------------------------------------------------------------------------

GTree* GTreeViewerBase::getTree() const
{
    return informer ? informer->getTree() : nullptr;
}

GTreeSelection* GTreeViewerBase::peekSelection()
{
    // The cast gives null when there is no selection or it is of another class. Callers therefore
    // test the result before they use it.
    return cmCast<GTreeSelection>(getSelection());
}

GTreeSelection* GTreeViewerBase::treeSelection()
{
    return peekSelection();
}

GTreeStyle& GTreeViewerBase::style()
{
    return informer ? informer->getStyle() : fallbackStyle();
}

void GTreeViewerBase::setKeySelection(bool on)
{
    if (on)
    {
        options |= kTypeAhead;
        // Switching on twice keeps the existing selector. Switching off drops the selector and
        // also the row iterator a search may have left behind.
        if (!keySelector)
            keySelector = CmRef<UKeySelector>::adopt(new UKeySelector(this));
    }
    else
    {
        options &= ~uint32_t(kTypeAhead);
        keySelector = nullptr;
        keyIterator.reset();
    }
}

void GTreeViewerBase::setMargins(int32_t left, int32_t top)
{
    leftMargin = left;
    topMargin = top;
}

bool GTreeViewerBase::canRename() const
{
    // Without an informer the answer is false. The flag is a negative one stored in the informer,
    // so setCanRename on one viewer changes the answer for each viewer that shares the informer;
    // the drag flag works the same way.
    return informer && !(informer->getFlags() & kInformerNoRename);
}

bool GTreeViewerBase::canDrag() const
{
    return informer && !(informer->getFlags() & kInformerNoDrag);
}

void GTreeViewerBase::setCanRename(bool on)
{
    if (informer)
        informer->setFlags(on ? informer->getFlags() & ~kInformerNoRename : informer->getFlags() | kInformerNoRename);
}

void GTreeViewerBase::setCanDrag(bool on)
{
    if (informer)
        informer->setFlags(on ? informer->getFlags() & ~kInformerNoDrag : informer->getFlags() | kInformerNoDrag);
}

// ----- rows ----------------------------------------------------------------------------------

bool GTreeViewerBase::findRow(GTreeRowRef& row)
{
    // The search goes by entry when row.entry is set and by index otherwise, so a caller that
    // wants a search by index must leave the entry null. On success index, entry and depth are all
    // filled in; on failure the row stays as it was. The cost is a walk over the rows up to the
    // match, which counts when this is called in a loop.
    std::unique_ptr<GTreeIterator> rows(newRowIterator());
    if (!rows)
        return false;
    bool found = false;
    forEachRow(*rows,
               [&](int32_t index, GTreeEntry* entry)
               {
                   if (row.entry ? entry == row.entry : index == row.index)
                   {
                       row.index = index;
                       row.entry = entry;
                       row.depth = entry->getDepth();
                       found = true;
                   }
                   return !found;
               });
    return found;
}

bool GTreeViewerBase::findRowAndRect(GTreeRowRef& row, FTypes::Rect& out)
{
    return findRow(row) && getRowRect(row, out);
}

int32_t GTreeViewerBase::getRowIndex(GTreeEntry* entry)
{
    if (!entry)
        return -1;
    // An entry that is not among the rows, for example because an ancestor is collapsed, gives -1
    // just as null does. Callers have to test for a negative index before doing arithmetic with
    // it.
    GTreeRowRef row(-1, 0, entry);
    return findRow(row) ? row.index : -1;
}

bool GTreeViewerBase::findRowAt(const FTypes::Point& point, GTreeRowRef& row)
{
    // The row is overwritten completely, so an entry left from earlier use cannot turn the lookup
    // by index into one by entry. A point outside the rows leaves it with no entry.
    row = GTreeRowRef(getRowAt(point.y), 0, nullptr);
    return row.index >= 0 && findRow(row);
}

bool GTreeViewerBase::findRowAtPoint(const FTypes::Point& point, GTreeEntry** entry, int32_t* rowIndex)
{
    GTreeRowRef row;
    if (!findRowAt(point, row))
        return false;
    if (entry)
        *entry = row.entry;
    if (rowIndex)
        *rowIndex = row.index;
    return true;
}

// ----- selection -----------------------------------------------------------------------------

void GTreeViewerBase::selectEntry(GTreeEntry* entry, bool collapseOldPath, bool scroll)
{
    if (entry)
    {
        // An entry without a row changes nothing: focus and selection stay as they are. The
        // entry's ancestors are not expanded here; an override that wants this has to do it before
        // calling.
        GTreeRowRef row(-1, 0, entry);
        if (findRow(row))
            selectAndShowRow(row, scroll);
        return;
    }
    // The focus entry must still be set at this point, because onLostFocus uses it to repaint that
    // row without its frame. Clearing it first would leave the frame on screen.
    if (collapseOldPath && isAttached())
        onLostFocus();
    focusEntry = nullptr;
}

void GTreeViewerBase::selectAndShowRow(GTreeRowRef& row, bool scroll)
{
    // Scrolling comes before the rectangle is fetched and the row is selected, so the selection is
    // painted at the final position. The selection is exclusive, and the window is told only when
    // the viewer has kAnnouncesSelection.
    if (scroll && isAttached())
        makeRowVisible(row.index);
    FTypes::Rect rect;
    getRowRect(row, rect);
    selectRow(row, rect, true);
    if (getViewerFlags() & kAnnouncesSelection)
        sendEntrySelected(row.entry);
}

bool GTreeViewerBase::selectRange(int32_t rowIndex, bool select)
{
    GTreeRowRef row(rowIndex, 0, nullptr);
    FTypes::Rect rect;
    if (rowIndex < 0 || !findRowAndRect(row, rect))
        return false;
    // Despite the method's name a single row is changed. With kMultipleSelection the row joins the
    // selection; without it the row replaces what was selected.
    if (select)
        selectRow(row, rect, !hasOption(kMultipleSelection));
    else
        deselectRow(row, rect);
    return true;
}

void GTreeViewerBase::selectAll(bool select)
{
    GTreeSelection* selection = treeSelection();
    if (!selection)
        return;
    // Notices are held back while entries are added, and one invalidate repaints the view
    // afterwards instead of a repaint per row. Notifying has to be switched on again on the way
    // out, or later changes would go unannounced.
    selection->setNotifying(false);
    selection->clear();
    // The visitor's answer is forced to true so that a refused add does not end the walk early.
    if (select)
        if (std::unique_ptr<GTreeIterator> rows{newRowIterator()})
            forEachRow(*rows, [&](int32_t, GTreeEntry* entry) { return selection->add(entry) || true; });
    selection->setNotifying(true);
    invalidate();
}

bool GTreeViewerBase::getSelectionBounds(GSelection*, FTypes::Rect& out)
{
    // The answer is true even when nothing is selected or no selected entry has a row; the
    // rectangle is then empty. Callers test isEmpty as well as the result. The selection argument
    // is ignored in favour of the viewer's own.
    out = FTypes::Rect();
    GTreeSelection* selection = treeSelection();
    if (!selection || selection->isEmpty())
        return true;
    bool first = true;
    for (int32_t i = 0; i < selection->getEntries().getCount(); ++i)
    {
        GTreeRowRef row(-1, 0, cmCast<GTreeEntry>(selection->getEntries().at(i)));
        FTypes::Rect rect;
        if (!row.entry || !findRowAndRect(row, rect))
            continue;
        // The first rectangle is copied rather than united, so the empty start value at the origin
        // has no say in the bounds.
        if (first)
            out = rect;
        else
            out.unite(rect);
        first = false;
    }
    return true;
}

void GTreeViewerBase::sendEntrySelected(GTreeEntry* entry)
{
    if (!entry)
        return;
    UView* window = getWindow();
    if (!window)
        return;
    // The message lives on the stack and is handed to the window directly, so viewer and entry are
    // valid during the call only as far as this method is concerned. A receiver that wants the
    // entry later has to take care of its lifetime.
    FMessage message("Entry Selected");
    message.setObject("Viewer", this, 0);
    message.setObject("Entry", entry, 0);
    window->handleMessage(&message);
}

void GTreeViewerBase::pressDefaultButton(int32_t tag)
{
    UView* window = getWindow();
    if (!window)
        return;
    // A temporary value with the tag stands in for a pressed button: it is set to 1 and passed to
    // the window's update, and is released when this method returns. The window can tell which
    // button is meant by the tag alone.
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    value->setTag(tag);
    value->setValue(1);
    window->update(value.get(), 1);
}

void GTreeViewerBase::expandAll(bool expand)
{
    if (GTree* tree = getTree())
    {
        tree->expandAll(expand);
        // The viewer is a dependent of the tree, so this notice comes back through update, where
        // treeChanged recomputes the size and repaints.
        tree->changed(1);
    }
}

void GTreeViewerBase::setSelectedEntries(CmContainer& entries, bool scroll)
{
    const int32_t count = entries.getCount();
    // A single entry takes the route through selectEntry, which overrides may extend and which
    // announces the selection. An empty container leaves the present selection alone rather than
    // clearing it.
    if (count == 1)
    {
        selectEntry(cmCast<GTreeEntry>(entries.at(0)), false, scroll);
        return;
    }
    GTreeSelection* selection = treeSelection();
    if (count == 0 || !selection)
        return;
    focusEntry = cmCast<GTreeEntry>(entries.at(0));
    selection->clear();
    for (int32_t i = 0; i < count; ++i)
        if (GTreeEntry* entry = cmCast<GTreeEntry>(entries.at(i)))
            selection->add(entry);
    if (scroll)
    {
        FTypes::Rect bounds;
        FTypes::Rect visible;
        if (getSelectionBounds(selection, bounds) && !bounds.isEmpty() && getVisibleRect(visible))
        {
            // The horizontal edges are replaced by the visible ones, so bringing the selection
            // into view moves the rows vertically and leaves the horizontal position as it is.
            bounds.left = visible.left;
            bounds.right = visible.right;
            scrollRectIntoView(bounds);
        }
    }
    invalidate();
}

bool GTreeViewerBase::selectMatching(GTreeEntryPredicate& predicate)
{
    GTree* tree = getTree();
    GTreeSelection* selection = treeSelection();
    if (!tree || !selection)
        return false;
    CmArray matches;
    if (!tree->collectEntries(predicate, matches) || matches.getCount() == 0)
        return false;
    // Everything is collapsed only after at least one match is known, so an unsuccessful search
    // leaves tree and selection untouched. Each match then has its chain of ancestors expanded
    // again, which leaves open just the paths needed to show the matches.
    tree->expandAll(false);
    selection->clear();
    for (int32_t i = 0; i < matches.getCount(); ++i)
    {
        GTreeEntry* match = cmCast<GTreeEntry>(matches.at(i));
        if (!match)
            continue;
        selection->add(match);
        for (GTreeEntry* parent = match->getParentEntry(); parent; parent = parent->getParentEntry())
            if (!parent->hasFlag(GTreeEntry::kExpanded))
                tree->setExpanded(parent, true);
    }
    // The size must follow the new number of rows before makeRowVisible runs; otherwise the scroll
    // range would still belong to the tree as it was before the collapse.
    updateDataSize(true, true);
    focusEntry = cmCast<GTreeEntry>(matches.at(0));
    invalidate();
    makeRowVisible(getRowIndex(focusEntry));
    return true;
}

// Handles a press from the first row to the release of the button. With Control or Command in a
// multiple selection it toggles one row and is done. Otherwise it loops, and each round applies
// the current row to the selection and then reads the mouse. The answer is true when the press hit
// no row, toggled a row or found no selection object, and after tracking when the mouse ended on a
// row other than the first.
bool GTreeViewerBase::trackClick(const FTypes::Point& point)
{
    GTreeRowRef current(getRowAt(point.y), 0, nullptr);
    FTypes::Rect rect;
    if (current.index < 0 || !findRowAndRect(current, rect))
        return true;
    if (columns)
        editedColumn = columns->getColumnNumberAt(point.x);
    GTreeSelection* selection = treeSelection();
    const bool multiple = hasOption(kMultipleSelection);
    const int32_t modifiers = tabletracking::getModifiers();
    const bool announces = (getViewerFlags() & kAnnouncesSelection) != 0;
    if (multiple && (modifiers & (kControl | kCommand)))
    {
        if (selection && selection->contains(current.entry))
            deselectRow(current, rect);
        else
        {
            selectRow(current, rect, false);
            if (announces)
                sendEntrySelected(current.entry);
        }
        return true;
    }
    const int32_t startIndex = current.index;
    // The depth comes from the row that was pressed, not from the row that later serves as range
    // anchor. Unless the informer allows crossing levels, only rows of this depth can join the
    // range.
    const int32_t anchorDepth = current.depth;
    const bool crossLevel = informer && (informer->getFlags() & kInformerCrossLevel);
    if (!selection)
        return true;
    // One bit per row marks the rows of the range that were selected before a Shift press. The
    // later rounds leave these rows selected when the range shrinks past them.
    CmBitSet before;
    CmRef<URubberBand> band;
    if (hasOption(kRubberBand))
    {
        band = CmRef<URubberBand>::adopt(new URubberBand(this, FTypes::Rect(point, point), point, kClickBandMode));
        band->render();
    }
    // The flag is shared by all viewers and is cleared here, so a stop requested before this point
    // does not affect the new click.
    trackingStopped = false;
    int32_t lastRow = -1;
    int32_t lastColumn = -1;
    // The fixed end of the range. It stays for the whole press while current moves, and a Shift
    // press may move it to the first selected entry.
    int32_t rangeAnchor = current.index;
    const bool shift = (modifiers & kShift) != 0;

    // One row's state in the range walk.
    auto rowAt = [&](int32_t index, GTreeRowRef& row, FTypes::Rect& rowRect)
    {
        row = GTreeRowRef(index, 0, nullptr);
        return index >= 0 && findRowAndRect(row, rowRect);
    };
    // The row under the mouse becomes the current row (it stays when there
    // is none).
    auto followMouse = [&](FTypes::Point& mouse)
    {
        getMousePosition(mouse);
        GTreeRowRef next;
        FTypes::Rect nextRect;
        if (rowAt(getRowAt(mouse.y), next, nextRect))
        {
            current = next;
            rect = nextRect;
        }
    };
    auto inRange = [&](const GTreeRowRef& row, int32_t lo, int32_t hi)
    { return row.index >= lo && row.index <= hi && (crossLevel || row.depth == anchorDepth); };

    PlatformInputScript::TrackingGuard guard;
    bool ended = false;
    for (;;)
    {
        FTypes::Rect visible;
        getVisibleRect(visible);
        if (current.index != lastRow)
        {
            // The band is taken off before rows are repainted, since it is drawn over them.
            if (band)
                band->hide();
            // In a single selection each newly entered row replaces the previous one, so dragging
            // moves the selection along with the mouse.
            if (!multiple)
                selectRow(current, rect, true);
            else if (lastRow == -1)
            {
                // The first round with Shift joins the old selection to the pressed row. With rows
                // 2 and 4 selected and a press on row 5, the anchor is 2 (if it was selected
                // first), rows 3 and 5 are added and the bits of 2 and 4 are set. Selected rows
                // outside 2 to 5, or at another depth where levels may not mix, are deselected.
                if (shift)
                {
                    if (!selection->getEntries().isEmpty())
                    {
                        const int32_t anchor = getRowIndex(cmCast<GTreeEntry>(selection->getEntries().at(0)));
                        if (anchor >= 0)
                            rangeAnchor = anchor;
                    }
                    const int32_t rows = countRows();
                    before.resize(std::max(rows, 0));
                    before.clearAll();
                    const int32_t lo = std::min(current.index, rangeAnchor);
                    const int32_t hi = std::max(current.index, rangeAnchor);
                    for (int32_t i = 0; i < rows; ++i)
                    {
                        GTreeRowRef row;
                        FTypes::Rect rowRect;
                        if (!rowAt(i, row, rowRect))
                            continue;
                        const bool selected = selection->contains(row.entry);
                        if (!inRange(row, lo, hi))
                        {
                            if (selected)
                                deselectRow(row, rowRect);
                        }
                        else if (selected)
                            before.setBit(i);
                        else
                            selectRow(row, rowRect, false);
                    }
                }
                else
                {
                    rangeAnchor = current.index;
                    selectRow(current, rect, true);
                    if (announces)
                        sendEntrySelected(current.entry);
                }
            }
            else
            {
                const int32_t lo = std::min(current.index, rangeAnchor);
                const int32_t hi = std::max(current.index, rangeAnchor);
                // The walk covers the last row, the current row and the anchor, so rows the mouse
                // skipped between two rounds are handled too. Continuing the example, a move from
                // row 5 to row 3 walks 2 to 5 with a range of 2 to 3: row 5 is deselected, while
                // row 4 stays because its bit is set.
                const int32_t from = std::min({lastRow, current.index, rangeAnchor});
                const int32_t to = std::max({lastRow, current.index, rangeAnchor});
                for (int32_t i = from; i <= to; ++i)
                {
                    GTreeRowRef row;
                    FTypes::Rect rowRect;
                    if (!rowAt(i, row, rowRect))
                        continue;
                    const bool selected = selection->contains(row.entry);
                    if (inRange(row, lo, hi))
                    {
                        if (!selected)
                            selectRow(row, rowRect, false);
                    }
                    else if (selected && !before.getBit(i))
                        deselectRow(row, rowRect);
                }
            }
        }
        else if (columns && editedColumn != lastColumn && current.entry == focusEntry)
            redrawRow(current, true, false);
        // Remembering the row and column lets a round without movement pass without touching the
        // selection. The value -1 from the start marks the very first round.
        lastRow = current.index;
        lastColumn = editedColumn;
        if (ended)
            break;

        FTypes::Point mouse;
        followMouse(mouse);
        if (columns)
            editedColumn = columns->getColumnNumberAt(mouse.x);
        if (band)
        {
            // The band is hidden while the view scrolls and drawn again afterwards, so the scroll
            // does not carry parts of it along with the pixels. The visible rectangle is read
            // again only when a scroll took place.
            if (!visible.pointInside(mouse))
            {
                band->hide();
                if (scrollPointIntoView(mouse))
                    getVisibleRect(visible);
                band->render();
            }
            band->track(mouse);
        }
        else if (!visible.pointInside(mouse))
            scrollPointIntoView(mouse);
        // Ending does not leave the loop at once: the next round still applies the row last found
        // under the mouse and breaks after that. With kClickWithoutTracking this makes two rounds
        // in total.
        ended = hasOption(kClickWithoutTracking) || trackingStopped || !tabletracking::isButtonDown() || !guard.pass();
        if (ended)
            continue;
        tabletracking::pump();
        if (!tabletracking::isButtonDown())
        {
            // The release may come together with a last move: that row gets
            // its pass before the loop ends.
            ended = true;
            followMouse(mouse);
        }
    }
    if (band)
        band->hide();
    band = nullptr;
    return current.index != startIndex;
}

void GTreeViewerBase::stopTracking()
{
    // The flag belongs to the whole file, not to one viewer, so this ends whichever click is being
    // tracked.
    trackingStopped = true;
}

// ----- keyboard ------------------------------------------------------------------------------

bool GTreeViewerBase::selectEdgeRow(bool last)
{
    std::unique_ptr<GTreeIterator> rows(newRowIterator());
    if (!rows)
        return false;
    // A focus entry that already is the edge row counts as handled, so the answer is true without
    // a second announcement. Only a missing iterator gives false.
    GTreeEntry* entry = last ? rows->last() : rows->current();
    if (entry && entry != focusEntry)
    {
        GTreeRowRef row(-1, 0, entry);
        if (findRow(row))
            selectAndShowRow(row, true);
    }
    return true;
}

void GTreeViewerBase::extendSelection(uint8_t key)
{
    GTreeSelection* selection = treeSelection();
    if (!selection || selection->getEntries().isEmpty())
        return;
    // The entry added last is the moving end and the first one is the fixed end, so the order of
    // the selection's entries matters. With rows 3, 4 and 5 selected in that order, Up deselects 5
    // because the anchor lies above it. Once only row 3 is left, both ends are the same row and Up
    // adds row 2.
    GTreeEntry* active = cmCast<GTreeEntry>(selection->getEntries().at(selection->getEntries().getCount() - 1));
    GTreeEntry* anchor = cmCast<GTreeEntry>(selection->getEntries().at(0));
    const int32_t activeIndex = getRowIndex(active);
    const int32_t anchorIndex = getRowIndex(anchor);
    if (activeIndex < 0)
        return;
    int32_t target = activeIndex;
    bool select = true;
    if (key == kKeyUp)
    {
        if (anchorIndex >= 0 && anchorIndex < activeIndex)
            select = false;
        else
            target = activeIndex - 1;
    }
    else if (key == kKeyDown)
    {
        if (anchorIndex > activeIndex)
            select = false;
        else
            target = activeIndex + 1;
    }
    // A target above the first row or past the last one finds no row, and the selection stays as
    // it is.
    GTreeRowRef row(target, 0, nullptr);
    FTypes::Rect rect;
    if (target < 0 || !findRowAndRect(row, rect))
        return;
    makeRowVisible(row.index);
    if (select)
        selectRow(row, rect, false);
    else
        deselectRow(row, rect);
}

bool GTreeViewerBase::onKeyDown(const UKeyCode& key)
{
    // Type-ahead gets the key first; what it takes is not seen by the navigation below.
    if (keySelector && hasOption(kTypeAhead) && keySelector->onKey(key))
        return true;
    const uint8_t vkey = key.virtualKey;
    const uint8_t modifiers = key.modifiers;
    switch (vkey)
    {
        case kKeyLeft:
        case kKeyRight:
            if (modifiers)
                return false;
            if (focusEntry)
                moveHorizontally(vkey == kKeyLeft);
            else
                selectEdgeRow(false);
            return true;
        case kKeyHome:
        case kKeyEnd:
            if (modifiers)
                return false;
            return selectEdgeRow(vkey == kKeyEnd);
        case kKeyUp:
        case kKeyDown:
        case kKeyPageUp:
        case kKeyPageDown:
        {
            // Extending needs Shift alone: any further modifier makes the comparison fail, and the
            // key is then refused.
            const bool extend = modifiers == kShift && hasOption(kMultipleSelection);
            if (modifiers && !extend)
                return false;
            // An open cell edit is closed before the focus moves away from its row.
            setEditControl(nullptr);
            if (!focusEntry)
            {
                selectEdgeRow(false);
                return true;
            }
            if (extend)
            {
                extendSelection(vkey);
                return true;
            }
            const int32_t focusIndex = getRowIndex(focusEntry);
            if (focusIndex < 0)
                return true;
            FTypes::Rect visible;
            getVisibleRect(visible);
            // A page is the number of whole rows that fit the visible height, at least 1 so that a
            // very low view still moves. With 20 rows, a page of 10 and the focus on row 17, Page
            // Down stops at 19; from row 3, Page Up stops at 0.
            const int32_t page = std::max<int32_t>(1, (visible.bottom - visible.top) / kRowHeight);
            int32_t target = focusIndex;
            if (vkey == kKeyUp)
                target = focusIndex - 1;
            else if (vkey == kKeyDown)
                target = focusIndex + 1;
            else if (vkey == kKeyPageUp)
                target = std::max(0, focusIndex - page);
            else
                target = std::max(focusIndex, std::min(focusIndex + page, countRows() - 1));
            GTreeRowRef row(target, 0, nullptr);
            // Down on the last row gives an index without a row, which findRow refuses, so the key
            // is taken but nothing moves.
            if (target >= 0 && target != focusIndex && findRow(row))
                selectAndShowRow(row, true);
            return true;
        }
        case kKeyReturn:
            if (hasOption(kReturnPressesDefault))
            {
                pressDefaultButton(1);
                return false;
            }
            if (!focusEntry)
                return false;
            editFocusEntry();
            return true;
        case kKeyEscape:
            if (UView* window = getWindow())
                if (window->isClass("UPopupWindow"))
                {
                    if (UWindow* popup = cmCast<UWindow>(window))
                        popup->close();
                    return true;
                }
            return false;
        default:
            return GViewer::onKeyDown(key);
    }
}

// ----- type-ahead ----------------------------------------------------------------------------

void GTreeViewerBase::restartRows(GTreeIterator& iterator)
{
    // With a hidden root the first entry is stepped over, so a search that wraps around does not
    // match the name of an entry the user cannot see.
    iterator.first();
    if (hasOption(kHiddenRoot))
        iterator.next();
}

const char* GTreeViewerBase::getFirstKeyText(int32_t& index, GTreeIterator*& iterator)
{
    iterator = nullptr;
    std::unique_ptr<GTreeIterator> rows(newRowIterator());
    GTree* tree = getTree();
    if (!rows || !tree || !rows->current())
        return nullptr;
    index = 0;
    // The search begins at the focus entry, so its own name is the first text offered. When the
    // focus entry has no row, the walk reaches the end and starts again at the top with index 0.
    if (focusEntry)
    {
        while (rows->current() && rows->current() != focusEntry)
        {
            rows->next();
            ++index;
        }
        if (!rows->current())
        {
            restartRows(*rows);
            index = 0;
        }
    }
    if (!rows->current())
        return nullptr;
    // On success the caller becomes the owner of the iterator. On each path that returns null the
    // iterator is freed here and the caller's pointer is null.
    iterator = rows.release();
    return tree->getEntryName(iterator->current());
}

const char* GTreeViewerBase::getNextKeyText(int32_t& index, GTreeIterator* iterator)
{
    GTree* tree = getTree();
    if (!iterator || !tree)
        return nullptr;
    iterator->next();
    ++index;
    // At the end the walk wraps to the top, so it has no end of its own; the caller has to notice
    // when it has come full circle.
    if (!iterator->current())
    {
        restartRows(*iterator);
        index = 0;
    }
    GTreeEntry* entry = iterator->current();
    return entry ? tree->getEntryName(entry) : nullptr;
}

void GTreeViewerBase::selectKeyMatch(int32_t index, GTreeIterator* iterator)
{
    // The method takes ownership, so the iterator is freed on every return, including the one for
    // a negative index. The row is found again through the entry; the index serves only as the
    // sign of a match.
    std::unique_ptr<GTreeIterator> owned(iterator);
    if (index < 0 || !owned || !owned->current())
        return;
    GTreeRowRef row(-1, 0, owned->current());
    if (findRow(row))
        selectAndShowRow(row, true);
}

const char* GTreeViewerBase::first(int32_t& position, int32_t&)
{
    GTreeIterator* rows = nullptr;
    const char* text = getFirstKeyText(position, rows);
    // The iterator stays in the viewer between the calls of one search, and a new search replaces
    // the one before it. select hands it on, so next answers null until first is called again.
    keyIterator.reset(rows);
    return text;
}

const char* GTreeViewerBase::next(int32_t& position, int32_t)
{
    return keyIterator ? getNextKeyText(position, keyIterator.get()) : nullptr;
}

void GTreeViewerBase::select(int32_t position, int32_t)
{
    selectKeyMatch(position, keyIterator.release());
}

// ----- painting ------------------------------------------------------------------------------

bool GTreeViewerBase::redrawEntry(GTreeEntry* entry, int32_t rowIndex, bool erase, bool noHilite)
{
    if (!entry && rowIndex < 0)
        return false;
    GTreeRowRef row(rowIndex, 0, entry);
    if ((!entry || rowIndex < 0) && !findRow(row))
        return false;
    // When both entry and index are given they are taken as belonging together and no walk is
    // made; only the depth is added. With one of the two, findRow supplies the rest.
    if (entry && rowIndex >= 0)
        row.depth = entry->getDepth();
    return redrawRow(row, erase, noHilite);
}

int32_t GTreeViewerBase::getIconWidth(GTreeEntry* entry)
{
    // The width decides where the text, the highlight and the focus frame begin. When the informer
    // answers for the data object, that answer is final, and a null icon then means no room for
    // one. Otherwise the entry's icon is asked for, and at last a folder gets room for the
    // built-in glyph.
    if (!entry || hasOption(kNoIcons))
        return 0;
    if (informer)
    {
        UBitmap* icon = nullptr;
        if (CmObject* data = entry->getDataObject())
        {
            if (informer->getObjectIcon(data, false, icon))
                return icon ? kIconWidth : 0;
        }
        if (informer->getEntryIcon(entry, false, icon) && icon)
            return kIconWidth;
    }
    return entry->isFolder() ? kIconWidth : 0;
}

bool GTreeViewerBase::drawEntryIcon(UDrawDevice* port, const FTypes::Point& point, GTreeEntry* entry)
{
    // Switched-off icons count as success, because there is nothing to draw. The answer false
    // means that no icon was found for the entry.
    if (hasOption(kNoIcons))
        return true;
    if (!port || !entry)
        return false;
    const bool open = entry->hasFlag(GTreeEntry::kOpen) && !hasOption(kClosedIconsOnly);
    UBitmap* icon = nullptr;
    if (informer)
    {
        if (CmObject* data = entry->getDataObject())
        {
            if (!informer->getObjectIcon(data, open, icon))
                informer->getEntryIcon(entry, open, icon);
        }
        else if (!informer->getEntryIcon(entry, open, icon))
        {
            // An opened entry falls back to the closed icon when the style has no open one.
            GTreeStyle& st = informer->getStyle();
            icon = open && st.getOpenIcon() ? st.getOpenIcon() : st.getClosedIcon();
        }
    }
    if (icon)
    {
        port->drawBitmap(icon, icon->getRect(), URect(point.x, point.y, point.x + kIconWidth, point.y + kIconHeight),
                         0);
        return true;
    }
    if (entry->isFolder())
        return drawFolderIcon(port, point, open);
    return false;
}

bool GTreeViewerBase::drawFolderIcon(UDrawDevice* port, const FTypes::Point& point, bool open)
{
    if (!port)
        return false;
    const int32_t x = point.x;
    const int32_t y = point.y;
    UIconDict* icons = UIconDict::getInstance();
    UBitmap* bitmap = icons ? (open ? icons->getOpenFolderIcon() : icons->getFolderIcon()) : nullptr;
    if (bitmap)
    {
        const int32_t width = bitmap->getWidth();
        const int32_t height = bitmap->getHeight();
        // A bitmap too large for the icon box is cut to its top left 16 by 16 pixels, and a
        // smaller one is centred. One that is 4 pixels narrower than kIconWidth, for example,
        // starts 2 pixels to the right of x.
        if (width > kIconWidth || height > kIconHeight)
            port->drawBitmap(bitmap, URect(0, 0, 16, 16), URect(x, y, x + 16, y + 16), 3);
        else
        {
            const int32_t left = x + (kIconWidth - width) / 2;
            const int32_t top = y + (kIconHeight - height) / 2;
            port->drawBitmap(bitmap, URect(0, 0, width, height), URect(left, top, left + width, top + height), 3);
        }
        return true;
    }
    const UColor& fill = style().getColor(kFolderFillColor);
    fillPolygon(port,
                {{x + 3, y + 14},
                 {x + 17, y + 14},
                 {x + 17, y + 5},
                 {x + 8, y + 5},
                 {x + 8, y + 2},
                 {x + 3, y + 2},
                 {x + 3, y + 14}},
                fill);
    if (!open)
        polyline(port, kGlyphLightColor, {{x + 17, y + 6}, {x + 4, y + 6}, {x + 4, y + 12}});
    polyline(port, kGlyphShadeColor, {{x + 3, y + 13}, {x + 16, y + 13}, {x + 16, y + 6}});
    // The front flap of an open folder is painted last, so it covers the lower part of the body
    // and of the shade line drawn just before.
    if (open)
        fillPolygon(port, {{x + 3, y + 14}, {x, y + 8}, {x + 14, y + 8}, {x + 17, y + 14}, {x + 3, y + 14}}, fill);
    return true;
}

// Draws icon, highlight, text and frame in that order and answers the width used by icon and text,
// or 0 without port or entry. A highlighted row leaves the style's selected-text state switched
// on, so the caller must reset it with setSelectedText(false) before other text is drawn.
int32_t GTreeViewerBase::drawRow(UDrawDevice* port, const FTypes::Rect& rowRect, GTreeEntry* entry, bool noHilite,
                                 bool withFocusFrame)
{
    if (!port || !entry)
        return 0;
    GTree* tree = getTree();
    const char* text = tree ? tree->getEntryName(entry) : entry->getName();
    const int32_t iconWidth = getIconWidth(entry);
    GTreeStyle& st = style();
    int32_t x = rowRect.left;
    const int32_t y = rowRect.top;
    int32_t width = 0;
    if (text)
    {
        if (UFont* font = st.getFont())
            port->setFont(*font);
        const int32_t textWidth = port->getTextWidth(text) + kTextGap;
        if (!noHilite)
        {
            const bool dropTarget = informer && informer->getDropTarget() == entry;
            GTreeSelection* selection = treeSelection();
            if (dropTarget || (selection && selection->contains(entry)))
            {
                // The state is switched on before the font is set a second time, so the text is
                // drawn with what the style supplies for selected text. A drop target takes
                // precedence over a selected entry in the choice of the fill.
                GTreeStyle::setSelectedText(true);
                port->setBrush(
                    UBrush::UBrushFromColor(st.getColor(dropTarget ? kDropTargetFillColor : kSelectedFillColor)));
                port->fillRect(URect(x + iconWidth, y, x + iconWidth + textWidth + 1, rowRect.bottom));
                if (UFont* font = st.getFont())
                    port->setFont(*font);
            }
        }
        if (iconWidth > 0)
        {
            drawEntryIcon(port, FTypes::Point(x, y), entry);
            x += iconWidth;
        }
        port->drawTextInRect(text, URect(x, y, rowRect.right, rowRect.bottom), kNameAlignment, kNameInset);
        width = iconWidth + textWidth;
    }
    else if (iconWidth > 0)
    {
        drawEntryIcon(port, FTypes::Point(x, y), entry);
        width = iconWidth;
    }
    if (withFocusFrame && entry == focusEntry && width > 0 && isFocused())
    {
        port->setPen(UPen(st.getColor(kFocusFrameColor)));
        // The frame covers the same span as the highlight. With the row starting at 10, an icon
        // width of 18 and a text width of 60 including the gap, both run from 28 to 89.
        port->frameRect(URect(rowRect.left + iconWidth, y, rowRect.left + width + 1, rowRect.bottom));
    }
    return width;
}

void GTreeViewerBase::drawColumnLines(UDrawDevice* port, const FTypes::Rect& rect)
{
    if (!port || !columns || !hasOption(kColumnLines))
        return;
    const int32_t visibleCount = columns->countVisible();
    if (visibleCount < 2)
        return;
    port->setPen(UPen(style().getColor(kLineColor)));
    int32_t edge = 0;
    for (int32_t i = 0; i < visibleCount; ++i)
    {
        UColumn* column = columns->getVisibleColumn(i);
        if (!column)
            continue;
        // Lines lie on the last pixel of a column: widths of 100 and 50 give lines at 99 and 149.
        // The second appears only with kLastColumnLine, as it closes the last column.
        edge += column->getWidth();
        if (edge > rect.right)
            break;
        if (i == visibleCount - 1 && !hasOption(kLastColumnLine))
            break;
        if (edge >= rect.left)
        {
            port->moveTo(UPoint(edge - 1, rect.top));
            port->lineTo(UPoint(edge - 1, rect.bottom));
        }
    }
}

void GTreeViewerBase::drawRowLines(UDrawDevice* port, const FTypes::Rect& rect)
{
    if (!port || !hasOption(kRowLines))
        return;
    std::unique_ptr<GTreeIterator> rows(newRowIterator());
    if (!rows)
        return;
    port->setPen(UPen(style().getColor(kLineColor)));
    forEachRow(*rows,
               [&](int32_t index, GTreeEntry*)
               {
                   // A row's line is drawn at the top of the row after it, so the last row gets
                   // one as well. The walk stops once the lines lie below the rectangle.
                   const int32_t y = getRowTop(index + 1);
                   if (y > rect.bottom)
                       return false;
                   if (y >= rect.top)
                   {
                       port->moveTo(UPoint(rect.right, y));
                       port->lineTo(UPoint(rect.left, y));
                   }
                   return true;
               });
}

bool GTreeViewerBase::drawEntry(UDrawDevice* port, GTreeEntry* entry, bool erase, bool noHilite)
{
    GTreeRowRef row(-1, 0, entry);
    FTypes::Rect rect;
    if (!entry || !findRowAndRect(row, rect))
    {
        GTreeStyle::setSelectedText(false);
        return true;
    }
    const bool deferred = isDrawingDeferred();
    if (deferred || hasOption(kTransparent) || !port)
    {
        // The rectangle grows by one pixel on each side before it is invalidated, which takes in
        // what is drawn on the row's edge. A transparent viewer cannot erase a row by itself, so
        // what lies behind it has to be repainted too.
        FTypes::Rect grown = rect;
        grown.inset(-1);
        invalidateRect(grown);
        if (!deferred)
            updateRect(grown);
        return true;
    }
    if (erase)
    {
        FTypes::Rect wide = rect;
        wide.right += 1;
        if (UBrush* brush = style().getBrush())
            port->setBrush(*brush);
        // The fill wipes out the grid lines crossing the row, so both kinds are drawn again before
        // the content. It is one pixel wider because highlight and frame reach one pixel past the
        // measured width.
        port->fillRect(URect(wide));
        drawColumnLines(port, wide);
        drawRowLines(port, wide);
    }
    drawRow(port, rect, entry, noHilite, true);
    // This resets the state drawRow may have left on; without it the next text drawn with the
    // style would still look selected.
    GTreeStyle::setSelectedText(false);
    return true;
}

bool GTreeViewerBase::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    const bool deferred = isDrawingDeferred();
    // Deferred and transparent drawing go through invalidation. Otherwise the area is composed in
    // an offscreen bitmap and shown as a whole, which avoids a visible erase and redraw.
    if (deferred || hasOption(kTransparent))
    {
        invalidateRect(rect);
        if (!deferred)
            updateRect(rect);
        return true;
    }
    URect blit(rect);
    UDrawPort port(this, UOffscreen::UOffscreenForView(this, blit), &blit, 0);
    draw(FTypes::Rect(rect));
    return true;
}

void GTreeViewerBase::onFocus()
{
    if (focusEntry && !hasOption(kTransient) && !isDrawingDeferred())
    {
        UDrawPort port(this);
        drawEntry(&port, focusEntry, true, false);
    }
    GViewer::onFocus();
}

void GTreeViewerBase::onLostFocus()
{
    if (focusEntry && !hasOption(kTransient) && isVisible())
    {
        // The focus entry is taken away for the time of the drawing, so drawRow leaves out the
        // frame even if the view still counts as focused. It is restored before the base class is
        // called, so keyboard navigation can continue from it later.
        GTreeEntry* entry = focusEntry;
        focusEntry = nullptr;
        {
            UDrawPort port(this);
            drawEntry(&port, entry, true, false);
        }
        focusEntry = entry;
    }
    GViewer::onLostFocus();
}

// ----- sizing and scrolling ---------------------------------------------------------------

void GTreeViewerBase::updateDataSize(bool useDataSize, bool withRowCount)
{
    FTypes::Rect size = getRect();
    // The size comes either from getDataSize or, with columns, from their total width. In the
    // second case the height is recomputed only with withRowCount and otherwise stays; in the
    // first case that argument has no effect.
    if (!columns || useDataSize)
    {
        FTypes::Rect data;
        if (!getDataSize(data))
            return;
        size = FTypes::Rect(getRect().left, getRect().top, getRect().left + (data.right - data.left),
                            getRect().top + (data.bottom - data.top));
    }
    else
    {
        size.right = size.left + columns->getTotalWidth();
        if (withRowCount)
            size.bottom = size.top + countRows() * kRowHeight + 2 * topMargin;
    }
    UView* parent = getParent();
    if (!parent)
        return;
    const FTypes::Rect& outer = parent->getSize();
    // The view is at least as large as its parent, so clicks and painting also reach the area
    // beside and below the rows. Data 200 wide in a parent 300 wide gives a width of 300.
    size.right = std::max(size.right, size.left + (outer.right - outer.left));
    size.bottom = std::max(size.bottom, size.top + (outer.bottom - outer.top));
    parent->placeChild(this, size, true);
}

void GTreeViewerBase::makeRowVisible(int32_t rowIndex)
{
    if (rowIndex < 0)
        return;
    // A scroll notice still waiting is delivered first; otherwise the visible rectangle could
    // belong to a position the view is about to leave.
    if (UScrollView* scroller = cmCast<UScrollView>(getScrollView()))
        if (UValue* value = scroller->getVerticalScrollValue())
            if (FDependencies* table = FDependencies::getInstance())
                table->deliverDeferred(value);
    FTypes::Rect visible;
    getVisibleRect(visible);
    const FTypes::Rect band = rowBand(getRowTop(rowIndex));
    if (band.top < visible.top || band.bottom > visible.bottom)
        scrollRectIntoView(FTypes::Rect(visible.left, band.top, visible.right, band.bottom));
}

void GTreeViewerBase::showEntry(GTreeEntry* entry, bool withChildren)
{
    if (!entry)
        return;
    // Room for the children applies only to the outline. The rectangle is extended downwards by
    // one row height for each row getRowCount reports, with a negative count taken as 0.
    if (withChildren && isKindOf("GTreeViewer"))
    {
        if (UScrollView* scroller = cmCast<UScrollView>(getScrollView()))
            if (UValue* value = scroller->getVerticalScrollValue())
                if (FDependencies* table = FDependencies::getInstance())
                    table->deliverDeferred(value);
        GTreeRowRef row(-1, 0, entry);
        FTypes::Rect rect;
        if (!findRowAndRect(row, rect))
            return;
        rect.bottom += std::max<int32_t>(0, entry->getRowCount()) * kRowHeight;
        FTypes::Rect visible;
        getVisibleRect(visible);
        if (!visible.contains(rect))
            scrollRectIntoView(rect);
        return;
    }
    makeRowVisible(getRowIndex(entry));
}

bool GTreeViewerBase::makeColumnVisible(int32_t columnIndex)
{
    if (!columns)
        return true;
    int32_t left = 0;
    int32_t right = 0;
    if (!columns->getColumnPosition(columnIndex, left, right))
        return false;
    FTypes::Rect visible;
    getVisibleRect(visible);
    if (left < visible.left || right > visible.right)
    {
        UView* parent = getParent();
        if (UScrollView* scroller = cmCast<UScrollView>(parent ? parent->getParent() : nullptr))
            if (UValue* value = scroller->getHorizontalScrollValue())
            {
                const int32_t unit = std::max(1, scroller->getHorizontalUnit());
                // The scroll value counts units, not pixels, and is rounded down so that the
                // column's left edge is in view: left at 130 with a unit of 20 gives 6, which is
                // 120 pixels.
                value->setValue(left / unit);
                if (FDependencies* table = FDependencies::getInstance())
                    table->deliverDeferred(value);
                getVisibleRect(visible);
            }
    }
    // The answer tells whether the visible width can hold the whole column, not whether anything
    // was scrolled.
    return visible.right - visible.left >= right - left;
}

bool GTreeViewerBase::scrollRowIntoView(int32_t rowIndex)
{
    if (rowIndex < 0)
        return false;
    UView* parent = getParent();
    UView* grandparent = parent ? parent->getParent() : nullptr;
    UView* scroller = nullptr;
    for (UView* view = parent; view; view = view->getParent())
        if (view->isKindOf("UScrollView"))
        {
            scroller = view;
            break;
        }
    if (!scroller)
        return false;
    FTypes::Rect band = rowBand(getRowTop(rowIndex));
    // When the scroll view is neither parent nor grandparent, the band is converted to the
    // parent's coordinates and the parent does the scrolling, since the direct arithmetic below
    // assumes the close nesting.
    if (scroller != parent && scroller != grandparent)
    {
        FTypes::Point topLeft(band.left, band.top);
        FTypes::Point bottomRight(band.right, band.bottom);
        localToParent(topLeft);
        localToParent(bottomRight);
        return parent->scrollRectIntoView(FTypes::Rect(topLeft, bottomRight));
    }
    FTypes::Rect visible;
    getVisibleRect(visible);
    UValue* value = static_cast<UScrollView*>(scroller)->getVerticalScrollValue();
    if (!value || (band.top >= visible.top && band.bottom <= visible.bottom))
        return false;
    // The value counts units of the scroll view's vertical step.
    const int32_t unit = std::max(1, static_cast<UScrollView*>(scroller)->getVerticalUnit());
    const int32_t before = int32_t(value->getValue());
    int32_t target = before;
    // The division rounds up so that the row is completely uncovered: 25 pixels above the visible
    // area with a unit of 10 gives (25 + 9) / 10 = 3 units, where 2 would leave 5 pixels hidden.
    if (band.top < visible.top)
        target = before - (visible.top - band.top + unit - 1) / unit;
    else
        target = before + (band.bottom - visible.bottom + unit - 1) / unit;
    value->setValue(target);
    // The value is read back because it may not accept the target, for instance at the end of its
    // range. An unchanged value means no scrolling took place, and the answer is false.
    const int32_t after = int32_t(value->getValue());
    if (after == before)
        return false;
    if (FDependencies* table = FDependencies::getInstance())
        table->deliverDeferred(value);
    if (!isDrawingDeferred())
        tabletracking::pump();
    return true;
}

bool GTreeViewerBase::setColumns(UColumnList* list)
{
    // Setting the same list, or null when there is none, is refused with false. Otherwise the
    // viewer leaves the old list's dependents before it gives up its reference, and then joins the
    // new one.
    if (list && list == columns.get())
        return false;
    if (!list && !columns)
        return false;
    if (columns)
    {
        columns->removeDependent(this);
        columns = nullptr;
    }
    columns = CmRef<UColumnList>::retain(list);
    if (columns)
    {
        columns->addDependent(this);
        if (isKindOf("GTreeViewer") && columns->getCount() > 0)
        {
            UColumn* first = columns->getColumn(0);
            first->setFlags(first->getFlags() & ~UColumn::kMovable);
        }
    }
    if (isAttached())
    {
        updateDataSize(true, false);
        invalidate();
    }
    return true;
}

// ----- notices and events -------------------------------------------------------------------

void GTreeViewerBase::treeChanged()
{
    GTree* tree = getTree();
    GTreeSelection* selection = treeSelection();
    // Selected entries may be gone already: they are compared, never read.
    std::vector<const CmObject*> left;
    if (selection)
        for (int32_t i = 0; i < selection->getEntries().getCount(); ++i)
            left.push_back(selection->getEntries().at(i));
    bool focusSeen = focusEntry == nullptr;
    if (tree)
    {
        GTreeIterator entries(tree, GTreeIterator::kRecursive | 0x1);
        while (GTreeEntry* entry = entries.next())
        {
            // Each entry met in the tree is struck from the list, so what remains belongs to the
            // selection but no longer to the tree. The walk ends early once all selected entries
            // and the focus entry have been seen.
            left.erase(std::remove(left.begin(), left.end(), entry), left.end());
            if (entry == focusEntry)
                focusSeen = true;
            if (left.empty() && focusSeen)
                break;
        }
    }
    if (!focusSeen)
        focusEntry = nullptr;
    // One missing entry clears the whole selection. This happens before the size is recomputed and
    // the view repainted, so neither works with an entry that is gone.
    if (!left.empty() && selection)
        selection->clear();
    updateDataSize(true, true);
    invalidate();
}

void GTreeViewerBase::columnsChanged()
{
    GTree* tree = getTree();
    if (columns->hasFlag(UColumnList::kSortingChanged) && tree && tree->getRoot())
    {
        const int32_t column = columns->getSortingColumn();
        const bool descending = columns->hasFlag(UColumnList::kReversed);
        // Column and direction share one number: ascending is the column plus 1, descending its
        // negative. Column 2 becomes 3 or, through ~2, -3. The offset keeps column 0 apart from 0,
        // which has no sign to carry a direction.
        tree->getRoot()->setSortColumn(int16_t(descending ? ~column : column + 1));
        tree->sortAll();
    }
    else
        updateDataSize(false, false);
    invalidate();
}

// Notices are sorted by their subject: the tree, the columns, then an entry of this tree with a
// reload or structure bit. The edit control's own notices are swallowed, and the rest goes to the
// base class.
void GTreeViewerBase::update(CmObject* subject, int32_t message)
{
    GTree* tree = getTree();
    GTreeEntry* entry = cmCast<GTreeEntry>(subject);
    if (subject && subject == tree)
        treeChanged();
    else if (subject && subject == columns.get())
        columnsChanged();
    else if (entry && tree && (message & (GTreeInformer::kReloaded | GTreeInformer::kStructuralChange)) != 0 &&
             entry->getTree() == tree)
        // The informer's notice after a reload or a structural change: the
        // entries that went are dropped before anything paints.
        treeChanged();
    else if (subject != editControl.get())
        GViewer::update(subject, message);
}

bool GTreeViewerBase::onMouseMove(const FTypes::Point& where)
{
    if (hasOption(kHoverNotices) && informer)
    {
        GTreeRowRef row(getRowAt(where.y), 0, nullptr);
        if (row.index >= 0)
            findRow(row);
        const int32_t column = columns ? columns->getColumnNumberAt(where.x) : -1;
        // The informer is also told when the mouse is below the last row; the entry is then null.
        // Without columns the column number is -1.
        informer->mouseOverCell(row.entry, row.index, column);
    }
    return !editControl;
}

bool GTreeViewerBase::onMouseLeave(const FTypes::Point&)
{
    if (hasOption(kHoverNotices) && informer)
        informer->mouseOverCell(nullptr, -1, -1);
    return true;
}

bool GTreeViewerBase::onAttached(UView* parent)
{
    updateDataSize(true, true);
    return GViewer::onAttached(parent);
}

GSelection* GTreeViewerBase::createSelection()
{
    // The class matters: treeSelection casts to GTreeSelection, and with another kind of selection
    // the methods here would quietly do nothing.
    return new GTreeSelection(this);
}

// ----- dragging -----------------------------------------------------------------------------

void GTreeViewerBase::dragSelection()
{
    GTreeSelection* selection = treeSelection();
    if (!selection)
        return;
    // The pack carries the selection as one item: the drop targets (the
    // converters to import items among them) walk it for the data objects
    // its entries stand for.
    UDragPack pack(selection, this, 0);
    FTypes::Rect bounds;
    CmRef<UBitmap> image;
    if (getSelectionBounds(selection, bounds) && !bounds.isEmpty())
    {
        // The image is declared outside the inner block, so it lives until trackDrag has returned.
        // If its pixels cannot be allocated, the drag goes on with the rectangle alone.
        image = CmRef<UBitmap>::adopt(new UBitmap(UPoint(bounds.right - bounds.left, bounds.bottom - bounds.top)));
        if (image->allocatePixels())
        {
            UOffscreen offscreen(image.get());
            offscreen.setClipRect(URect(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top));
            for (int32_t i = 0; i < selection->getEntries().getCount(); ++i)
            {
                GTreeRowRef row(-1, 0, cmCast<GTreeEntry>(selection->getEntries().at(i)));
                FTypes::Rect rect;
                if (!row.entry || !findRowAndRect(row, rect))
                    continue;
                // Rows move from view to image coordinates: with bounds starting at 40, a row at
                // 60 is drawn at 20.
                rect.offset(-bounds.left, -bounds.top);
                drawRow(&offscreen, rect, row.entry, false, false);
                GTreeStyle::setSelectedText(false);
            }
            const FTypes::Point offset(0, 0);
            pack.setDragImage(image.get(), &offset);
        }
        FTypes::Rect visible;
        // Only the drag rectangle is clipped to the visible area, and only after the image was
        // drawn, so the image still shows selected rows that are scrolled out of view.
        if (getVisibleRect(visible))
            bounds.intersect(visible);
        pack.setDragRect(bounds);
    }
    pack.trackDrag();
    if (informer)
        informer->setDropTarget(nullptr);
}

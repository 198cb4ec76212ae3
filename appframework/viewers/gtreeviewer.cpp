/*
 * Shows a tree as indented rows of equal height and handles their painting, mouse and keys. Rows
 * are not stored: an iterator over the tree yields them in order, and positions follow from the
 * row index, so whatever changes the shown rows has to call updateDataSize before scrolling or
 * painting. Focus, selection and current folder are separate states; selectRow, selectEntry and
 * setCurrentFolder move them together, while replaceCurrentFolder alone opens and closes folders
 * in the tree. Notices from the tree, its entries and the selection arrive in update, which drops
 * pointers to entries that go away.
 */
#include "appframework/viewers/gtreeviewer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/trees/gtreeselection.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upolygon.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/tabletracking.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/theme/platformdisclosure.h"

CM_DEFINE_CLASS(GTreeViewer, GTreeViewerBase)

namespace
{

// The folder whose children are about to reload while it holds the current
// folder of a viewer; every tree viewer of that informer takes it as its
// current folder once the reload is done. One slot for all tree viewers:
// the informer tells its viewers one after the other.
GTreeEntry* pendingCurrentFolder = nullptr;

// The pen of the connector lines: dotted.
constexpr int16_t kDottedPen = 10;

// Walks the shown rows; the callback answers false to stop.
template<typename Visit>
void forEachEntry(GTreeIterator* iterator, Visit visit)
{
    if (!iterator)
        return;
    // Takes ownership, so the iterator is freed even when the callback stops the walk early.
    std::unique_ptr<GTreeIterator> owned(iterator);
    int32_t index = 0;
    while (!owned->isDone())
    {
        GTreeEntry* entry = owned->next();
        if (!visit(index, entry))
            return;
        ++index;
    }
}

UWindow* windowOf(UView* view)
{
    return cmCast<UWindow>(view->getWindow());
}

}  // namespace

GTreeViewer::GTreeViewer() = default;

GTreeViewer::GTreeViewer(const FTypes::Rect& frame, GTreeInformer* informer, uint32_t options)
    : GTreeViewerBase(frame, informer, 0)
{
    // Only the bits in this mask pass from the argument into the options. Leaves are the
    // exception: the argument asks to hide them while the option says to show them, so that bit is
    // set separately.
    constexpr uint32_t kCopied = 0x2 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 |
                                 0x2000 | 0x4000 | 0x8000 | 0x10000;
    uint32_t bits = options & kCopied;
    if (!(options & kHideLeavesArg))
        bits |= kShowLeaves;
    setOptions(bits);
    setKeySelection((bits & kTypeAhead) != 0);
    if ((bits & kColumnLines) && (bits & kRowLines))
        setMargins(0, 0);
    // A flat tree has no expanders and ignores toggleExpanded, so it is opened completely here.
    // Any other tree starts with its root expanded, which shows the first level.
    if (GTree* tree = getTree())
    {
        if (bits & kFlat)
            tree->expandAll(true);
        else if (tree->getRoot())
            tree->setExpanded(tree->getRoot(), true);
    }
}

CmObject* GTreeViewer::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor's argument for the same options: kShowLeaves is
    // carried inverted.
    const uint32_t options = getOptions();
    uint32_t argument = options & ~uint32_t(kShowLeaves);
    if (!(options & kShowLeaves))
        argument |= kHideLeavesArg;
    GTreeViewer* copy = new GTreeViewer(getRect(), getInformer(), argument);
    copy->setMargins(getLeftMargin(), getTopMargin());
    // Set directly and not through replaceCurrentFolder: the copy shows the same tree, so the
    // folder needs no second setOpen call.
    copy->currentFolder = currentFolder;
    copy->setViewerFlags(getViewerFlags());
    return copy;
}

// ----- rows ------------------------------------------------------------------------------------

int32_t GTreeViewer::rowIteratorFlags() const
{
    constexpr int32_t kWithLeaves = 0x39;
    constexpr int32_t kFoldersOnly = 0x3A;
    return foldersOnly() ? kFoldersOnly : kWithLeaves;
}

GTreeIterator* GTreeViewer::newEntryIterator()
{
    GTree* tree = getTree();
    if (!tree || !tree->getRoot())
        return nullptr;
    return new GTreeIterator(tree, rowIteratorFlags());
}

GTreeIterator* GTreeViewer::newRowIterator()
{
    // With a hidden root, the root is consumed here, so that row 0 is the first entry below it.
    // Code that needs the root as well, such as draw and getDataSize, uses newEntryIterator.
    GTreeIterator* rows = newEntryIterator();
    if (rows && hasOption(kHiddenRoot))
        rows->next();
    return rows;
}

int32_t GTreeViewer::countRows()
{
    int32_t count = 0;
    forEachEntry(newRowIterator(),
                 [&](int32_t, GTreeEntry*)
                 {
                     ++count;
                     return true;
                 });
    return count;
}

int32_t GTreeViewer::getRowTop(int32_t rowIndex)
{
    return getTopMargin() + kRowHeight * rowIndex;
}

int32_t GTreeViewer::getRowAt(int32_t y)
{
    // Integer division truncates toward zero: up to kRowHeight - 1 pixels
    // above the first row still count as row 0.
    return (y - getTopMargin()) / kRowHeight;
}

bool GTreeViewer::getRowRect(const GTreeRowRef& row, FTypes::Rect& out)
{
    // The rectangle covers only icon and name, not the width of the view. Index, depth and entry
    // must all be filled in beforehand, since each of them enters the result; an entry without a
    // name has no rectangle.
    GTree* tree = getTree();
    const char* name = tree && row.entry ? tree->getEntryName(row.entry) : nullptr;
    if (!name)
        return false;
    const int32_t left = getIndentX(row.depth);
    const int32_t top = getRowTop(row.index);
    out = FTypes::Rect(left, top, left + getIconWidth(row.entry) + measureNameWidth(name) + kTextGap, top + kRowHeight);
    return true;
}

bool GTreeViewer::getDataSize(FTypes::Rect& out)
{
    GTree* tree = getTree();
    int32_t width = 0;
    int32_t rows = 0;
    // The walk includes a hidden root, so its name counts towards the width; its row is taken off
    // afterwards. Without a tree the iterator is null and the callback, which uses the tree
    // unchecked, does not run.
    forEachEntry(newEntryIterator(),
                 [&](int32_t, GTreeEntry* entry)
                 {
                     int32_t w = getIndentX(entry->getDepth()) + getIconWidth(entry);
                     if (const char* name = tree->getEntryName(entry))
                         w += measureNameWidth(name) + kTextGap;
                     width = std::max(width, w);
                     ++rows;
                     return true;
                 });
    if (hasOption(kHiddenRoot) && rows > 0)
        --rows;
    UColumnList* list = getColumns();
    // Measuring has a side effect here: with two or more columns, the first one is set to the
    // width its widest row needs, and the data width becomes the sum of the columns.
    if (list && list->getCount() > 1)
    {
        if (UColumn* first = list->getColumn(0))
            list->setColumnWidth(first->getNumber(), getLeftMargin() + width);
        width = list->getTotalWidth();
    }
    out = FTypes::Rect(0, 0, width, rows * kRowHeight + 2 * getTopMargin());
    return true;
}

// Counts the rows shown below the entry. With lastChildOnly the count stops at the row of the last
// child and leaves out what lies below that child, which is the length of the vertical connector.
// Example: children B with 2 rows below it and C with 3 give 1 + 2 + 1 = 4, and 7 without
// lastChildOnly.
int32_t GTreeViewer::countRowsToLastChild(GTreeEntry* entry, bool lastChildOnly)
{
    GTree* tree = getTree();
    if (!tree || !entry || !entry->hasFlag(GTreeEntry::kExpanded))
        return 0;
    GTreeInformer* informer = getInformer();
    // The children that count as rows, in order.
    std::vector<GTreeEntry*> shown;
    for (int32_t i = 0; i < entry->countChildren(); ++i)
    {
        // Filtering comes first because the last child means the last one shown; a hidden child at
        // the end would otherwise take that place.
        GTreeEntry* child = entry->childAt(i);
        if (informer && !informer->acceptEntry(child))
            continue;
        if (foldersOnly() && !child->hasFlag(GTreeEntry::kFolder))
            continue;
        shown.push_back(child);
    }
    int32_t count = 0;
    for (size_t i = 0; i < shown.size(); ++i)
    {
        ++count;
        const bool last = i + 1 == shown.size();
        // Subtrees are counted in full, hence false in the recursion. A collapsed child adds
        // nothing more, as the call returns 0 for it.
        if (shown[i]->isFolder() && !(lastChildOnly && last))
            count += countRowsToLastChild(shown[i], false);
    }
    return count;
}

// ----- expanders ---------------------------------------------------------------------------

bool GTreeViewer::hasExpander(GTreeEntry* entry, int32_t depth)
{
    GTree* tree = getTree();
    // Depth 0 never has an expander, so the row passed in must carry its true depth, as it does
    // after findRow.
    return tree && entry && !hasOption(kFlat) && depth > 0 && tree->hasChildren(entry, foldersOnly());
}

void GTreeViewer::getExpanderRect(const FTypes::Point& point, FTypes::Rect& out)
{
    // The box centred in the kIconWidth x kRowHeight cell at the point
    // (integer halves), then moved 19 pixels left, before the row.
    const int32_t left = point.x + (kIconWidth - kExpanderSize) / 2 - 19;
    const int32_t top = point.y + (kRowHeight - kExpanderSize) / 2;
    out = FTypes::Rect(left, top, left + kExpanderSize, top + kExpanderSize);
}

void GTreeViewer::drawExpander(UDrawDevice* port, const FTypes::Point& point, bool expanded)
{
    FTypes::Rect box;
    getExpanderRect(point, box);
    // White under the triangle's shape, so that connector lines and row
    // lines never show through it.
    PlatformTheme::DisclosurePoint corners[3];
    if (PlatformTheme::getDisclosureTriangleShape(expanded, float(box.left), float(box.top),
                                                  float(box.right - box.left), float(box.bottom - box.top), corners))
    {
        UPolygon shape(4);
        shape.moveTo(FTypes::Point(int32_t(std::lround(corners[0].x)), int32_t(std::lround(corners[0].y))));
        for (int32_t i = 1; i < 3; ++i)
            shape.addPoint(FTypes::Point(int32_t(std::lround(corners[i].x)), int32_t(std::lround(corners[i].y))));
        // The first corner is added again as the fourth point, which closes the outline.
        shape.addPoint(FTypes::Point(int32_t(std::lround(corners[0].x)), int32_t(std::lround(corners[0].y))));
        UBrush white = UBrush::UBrushNamed(UColor::kWhite);
        white.setAntialiased(true);
        UPen outline(UColor::kWhite);
        outline.setAntialiased(true);
        port->setBrush(white);
        port->setPen(outline);
        port->fillPolygon(shape);
        port->framePolygon(shape);
    }
    // The theme paints on the physical device, in device coordinates.
    UDrawPort* drawPort = cmCast<UDrawPort>(port);
    UPhysicalDrawDevice* physical = drawPort ? cmCast<UPhysicalDrawDevice>(drawPort->getDevice()) : nullptr;
    PlatformGraphicsContext* context = physical ? physical->getContext() : nullptr;
    // Without a physical device only the white shape is drawn. Up to here the box is in view
    // coordinates, which the polygon needed; it may be transformed only now.
    if (!context)
        return;
    drawPort->getTransform().forwardRect(box);
    PlatformTheme::drawDisclosureTriangle(*context, PlatformTheme::kDisclosureActive, expanded, float(box.left),
                                          float(box.top), float(box.right - box.left), float(box.bottom - box.top));
}

// True means that the press is used up, so that onMouseDown neither selects nor drags the row.
// That holds as well when the tree refuses to change the expansion.
bool GTreeViewer::clickExpander(const FTypes::Point& point, const GTreeRowRef& row)
{
    GTree* tree = getTree();
    GTreeEntry* entry = row.entry;
    if (!hasExpander(entry, row.depth))
        return false;
    // The same origin that draw passes to drawExpander, so the tested box lies on the painted one.
    // The rim then makes the target larger on all four sides.
    const FTypes::Point origin(getIndentX(row.depth), getRowTop(row.index));
    FTypes::Rect hit;
    getExpanderRect(origin, hit);
    hit = FTypes::Rect(hit.left - kExpanderRim, hit.top - kExpanderRim, hit.right + kExpanderRim,
                       hit.bottom + kExpanderRim);
    if (!hit.pointInside(point))
        return false;
    // The informer may do the expansion itself; focus, size and painting are then left alone here.
    if (GTreeInformer* informer = getInformer(); informer && informer->expandEntry(entry))
        return true;
    // Read once, before focus and current folder move, so that the call below inverts the state
    // that was clicked.
    const bool expanded = entry->hasFlag(GTreeEntry::kExpanded);
    GTreeEntry* focus = getFocusEntry();
    if (expanded && focus && entry->containsEntry(focus, true))
    {
        // Collapsing hides the focus: the clicked entry takes it over.
        if (GTreeSelection* selection = treeSelection())
            selection->clear();
        setFocusEntry(entry);
        replaceCurrentFolder(entry);
        if (GTreeSelection* selection = treeSelection())
            selection->add(entry);
        changed(1);
    }
    // The wait cursor appears only when a folder has to load its children, and stays until the
    // method returns.
    std::unique_ptr<UWaitCursor> busy;
    if (!expanded && !entry->hasFlag(GTreeEntry::kLoaded))
        busy = std::make_unique<UWaitCursor>(true);
    if (tree->setExpanded(entry, !expanded))
    {
        updateDataSize(true, true);
        invalidate();
    }
    return true;
}

bool GTreeViewer::clickExpanderAt(const FTypes::Point& point)
{
    // Only the index is known from the point; findRow supplies the entry and the depth that the
    // expander test needs.
    GTreeRowRef row(getRowAt(point.y), 0, nullptr);
    if (row.index < 0 || !findRow(row))
        return false;
    return clickExpander(point, row);
}

void GTreeViewer::toggleExpanded()
{
    GTree* tree = getTree();
    GTreeEntry* focus = getFocusEntry();
    if (!tree || !focus || hasOption(kFlat) || focus == tree->getRoot())
        return;
    // Collapsing the focus entry itself cannot hide the focus, so unlike clickExpander this needs
    // no move of focus or selection.
    if (tree->setExpanded(focus, !focus->hasFlag(GTreeEntry::kExpanded)))
    {
        updateDataSize(true, true);
        invalidate();
    }
}

// ----- painting --------------------------------------------------------------------------------

bool GTreeViewer::draw(const FTypes::Rect& update)
{
    GTree* tree = getTree();
    UDrawPort port(this);
    if (!hasOption(kTransparent))
    {
        if (UBrush* background = style().getBrush())
        {
            port.setBrush(*background);
            port.fillRect(URect(update));
        }
    }
    drawColumnLines(&port, update);
    drawRowLines(&port, update);
    if (!tree)
        return UView::draw(update);

    const bool lines = hasOption(kConnectors);
    UPen connector(style().getColor(5));
    connector.setStyle(kDottedPen);
    // A hidden root takes row -1, one row height above the margin. Its first child then falls on
    // row 0, just where getRowTop(0) puts it.
    int32_t y = getTopMargin() - (hasOption(kHiddenRoot) ? kRowHeight : 0);
    int32_t rowIndex = hasOption(kHiddenRoot) ? -1 : 0;
    std::unique_ptr<GTreeIterator> entries(newEntryIterator());
    // The walk begins at the top even when the update area lies far down, because an entry above
    // it can own a vertical connector that reaches into it.
    while (entries && !entries->isDone())
    {
        GTreeEntry* entry = entries->next();
        const int32_t depth = entry->getDepth();
        const int32_t x = getIndentX(depth);
        if (lines && depth > 0 && update.top < y + kRowHeight)
        {
            port.setPen(connector);
            const int32_t mid = y + kRowHeight / 2;
            // The start depends on the parity of the line's y: a mid of 24 starts at x - 10, a mid
            // of 25 at x - 9.
            port.moveTo(UPoint((mid & 1) ? x - 9 : x - 10, mid));
            port.lineTo(UPoint(x - 1, mid));
        }
        if (tree->hasChildren(entry, foldersOnly()))
        {
            // A count of -1 means not yet counted. The result is kept in the entry and reused by
            // later paints, so a change to the rows below shows in the connector only after the
            // count has been set back to -1.
            if (entry->getRowCount() == -1)
                entry->setRowCount(int16_t(countRowsToLastChild(entry, true)));
            const int32_t below = entry->getRowCount();
            if (below > 0 && lines)
            {
                const bool hiddenRoot = depth == 0 && hasOption(kHiddenRoot);
                // The line starts under the entry's own row, or at the row's top for a hidden
                // root, but not above the update area. Clearing the lowest bit keeps the start on
                // an even y whatever part is repainted: 37 becomes 36.
                const int32_t start = std::max(hiddenRoot ? y : y + kRowHeight, update.top) & ~1;
                // The last child's row begins at y + below * kRowHeight, so the line ends about 7
                // pixels inside that row, again on an even y.
                const int32_t end = (below * kRowHeight + y + 7) & ~1;
                if (start < end)
                {
                    port.setPen(connector);
                    port.moveTo(UPoint(x + 10, start));
                    port.lineTo(UPoint(x + 10, end));
                }
            }
            // Comes after the connectors, including the parent's vertical line, which was drawn
            // when the parent was visited. The white shape in drawExpander can therefore cover
            // them.
            if (update.top < y + kRowHeight && depth > 0 && !hasOption(kFlat))
                drawExpander(&port, FTypes::Point(x, y), entry->hasFlag(GTreeEntry::kExpanded));
        }
        const bool hiddenRoot = depth == 0 && hasOption(kHiddenRoot);
        if (y + kRowHeight > update.top && !hiddenRoot)
            paintRow(&port, update, entry, rowIndex, x, y);
        // This setting is static and shared by all rows; it is reset after each one, so that a
        // selected row does not affect the next.
        GTreeStyle::setSelectedText(false);
        // Connectors only run downwards from their entry, so nothing that follows can reach back
        // into the update area.
        if (update.bottom < y - kRowHeight)
            break;
        y += kRowHeight;
        ++rowIndex;
    }
    return UView::draw(update);
}

// Draws the whole row at once with at most one visible column, and otherwise cell by cell, each
// clipped to its column. Column number 0 holds icon and name and is drawn by the viewer; the other
// columns are left to the informer.
void GTreeViewer::paintRow(UDrawDevice* port, const FTypes::Rect& update, GTreeEntry* entry, int32_t rowIndex,
                           int32_t x, int32_t y)
{
    const FTypes::Rect rowRect(x, y, update.right, y + kRowHeight);
    UColumnList* list = getColumns();
    if (!list || list->countVisible() <= 1)
    {
        drawRow(port, rowRect, entry, false, true);
        return;
    }
    URect savedClip;
    port->getClipRect(savedClip);
    int32_t left = 0;
    for (int32_t i = 0; i < list->countVisible(); ++i)
    {
        UColumn* column = list->getVisibleColumn(i);
        const int32_t right = left + column->getWidth();
        // The clip spares the pixels of the grid lines, while the informer still gets the full
        // cell. Example: a first column 120 wide with column lines is clipped to 0..119, but its
        // cell is 0..120.
        URect clip(left, y, right - (hasOption(kColumnLines) ? 1 : 0), y + kRowHeight);
        if (hasOption(kRowLines))
            clip.top += 1;
        // Each cell is cut against the saved clip and not the previous cell's, which would leave
        // nothing to paint from the second column on.
        URect narrowed = clip;
        narrowed.intersect(savedClip);
        port->setClipRect(narrowed);
        if (column->getNumber() == 0)
            drawRow(port, rowRect, entry, false, true);
        else if (GTreeInformer* informer = getInformer())
            informer->drawCell(entry, port, FTypes::Rect(left, y, right, y + kRowHeight), column->getNumber(),
                               rowIndex);
        left = right;
        if (right > getWidth())
            break;
    }
    // The next row and the connectors in draw need the full clip again.
    port->setClipRect(savedClip);
}

bool GTreeViewer::redrawRow(const GTreeRowRef& row, bool, bool noHilite)
{
    FTypes::Rect band;
    if (!getVisibleRect(band))
        return false;
    band.top = getRowTop(row.index);
    band.bottom = band.top + kRowHeight;
    UWindow* window = windowOf(this);
    // A transparent viewer has no background of its own to erase with, so the band is invalidated
    // and the window repaints what lies behind it. While drawing is deferred, the band just stays
    // invalid until later.
    if (isDrawingDeferred() || hasOption(kTransparent))
    {
        invalidateRect(band);
        if (window && !isDrawingDeferred() && !noHilite)
            window->updateRect(window->getClientRect());
        return true;
    }
    return redrawRect(band);
}

// ----- selection and the current folder ----------------------------------------------------

void GTreeViewer::replaceCurrentFolder(GTreeEntry* entry)
{
    GTree* tree = getTree();
    if (!tree)
        return;
    // At most one folder is held open by this viewer: the old one is closed before the new one
    // opens. Passing null only closes it, and passing the same entry again calls setOpen once more
    // without closing it first.
    if (currentFolder && currentFolder != entry)
        tree->setOpen(currentFolder, false);
    currentFolder = entry;
    if (entry)
    {
        UWaitCursor busy(true);
        tree->setOpen(entry, true);
    }
}

// Collapses the path above the entry, but neither the entry nor the topmost parent. For c in
// root/A/B/c, B and A collapse and the root stays expanded, so the first level remains in view.
void GTreeViewer::collapseAncestors(GTreeEntry* entry)
{
    GTree* tree = getTree();
    for (GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr; tree && parent;
         parent = parent->getParentEntry())
        if (parent->getParentEntry())
            tree->setExpanded(parent, false);
}

// Gives the entry a row by expanding each collapsed parent up to the root. The entry's own state
// is untouched. Row indexes taken before this call are no longer valid.
void GTreeViewer::expandAncestors(GTreeEntry* entry)
{
    GTree* tree = getTree();
    for (GTreeEntry* parent = entry ? entry->getParentEntry() : nullptr; tree && parent;
         parent = parent->getParentEntry())
        if (!parent->hasFlag(GTreeEntry::kExpanded))
            tree->setExpanded(parent, true);
}

// Adds the row to the selection, or makes it the only one together with the focus. Adding moves
// neither focus nor current folder. An exclusive selection of a leaf also keeps the current
// folder, unlike selectEntry, which then takes the leaf's parent.
void GTreeViewer::selectRow(const GTreeRowRef& row, const FTypes::Rect& rect, bool exclusive)
{
    GTreeSelection* selection = treeSelection();
    GTreeEntry* entry = row.entry;
    if (!selection || !entry)
        return;
    GTreeEntry* focus = getFocusEntry();
    GTreeInformer* informer = getInformer();
    // A multiple selection holds only siblings of the focus entry unless the informer allows
    // several levels; without a focus there is nothing to compare with. In both cases the row
    // replaces the selection.
    if (!focus)
        exclusive = true;
    else if (!(informer && (informer->getFlags() & kInformerCrossLevel)) && entry->getParent() != focus->getParent())
        exclusive = true;

    if (!exclusive)
    {
        selection->add(entry);
        if (!rect.isEmpty() && isAttached())
        {
            if (isDrawingDeferred())
                invalidateRect(rect);
            else
            {
                UDrawPort port(this);
                drawRow(&port, rect, entry, false, true);
                GTreeStyle::setSelectedText(false);
            }
        }
        return;
    }
    // The row already has the focus. If it is the sole selection nothing changes; otherwise the
    // others are dropped, with notices muted so that the empty state in between is not announced.
    if (entry == focus && selection->contains(entry))
    {
        if (selection->getCount() < 2)
            return;
        selection->setNotifying(false);
        selection->clear();
        selection->add(entry);
        selection->setNotifying(true);
        invalidate();
        return;
    }
    UWindow* window = windowOf(this);
    // Drawing is held back while selection, focus and folder change one by one. The old state is
    // restored afterwards, and only a caller that had not deferred drawing itself gets the
    // immediate update.
    const bool wasDeferred = window && window->isDrawingDeferred();
    if (window)
        window->setDeferDrawing(true);
    selection->setNotifying(false);
    selection->clear();
    setFocusEntry(nullptr);
    if (entry->hasFlag(GTreeEntry::kFolder))
        replaceCurrentFolder(entry);
    setFocusEntry(entry);
    selection->add(entry);
    invalidate();
    selection->setNotifying(true);
    if (window)
    {
        window->setDeferDrawing(wasDeferred);
        if (!wasDeferred)
            window->updateRect(window->getClientRect());
    }
}

void GTreeViewer::deselectRow(const GTreeRowRef& row, const FTypes::Rect& rect)
{
    GTreeSelection* selection = treeSelection();
    if (!selection || !row.entry || !selection->remove(row.entry) || rect.isEmpty())
        return;
    // One pixel more than the row is erased on the right: a rectangle from 40 to 100 is cleared to
    // 101. The background, the grid lines and then the row are painted in this order, since each
    // covers the one before.
    FTypes::Rect widened(rect.left, rect.top, rect.right + 1, rect.bottom);
    if (hasOption(kTransparent))
    {
        invalidateRect(widened);
        if (UWindow* window = windowOf(this))
            window->updateRect(window->getClientRect());
        return;
    }
    UDrawPort port(this);
    if (UBrush* background = style().getBrush())
    {
        port.setBrush(*background);
        port.fillRect(URect(widened));
    }
    drawColumnLines(&port, widened);
    drawRowLines(&port, widened);
    drawRow(&port, rect, row.entry, false, true);
    GTreeStyle::setSelectedText(false);
}

void GTreeViewer::selectEntry(GTreeEntry* entry, bool collapseOldPath, bool scroll)
{
    GTreeEntry* focus = getFocusEntry();
    if (entry == focus)
        return;
    GTree* tree = getTree();
    // Selecting nothing closes the current folder only if it was also the focus. A folder that is
    // current because one of its leaves had the focus stays open.
    if (!entry || !tree)
    {
        if (currentFolder && currentFolder == focus)
            replaceCurrentFolder(nullptr);
        GTreeViewerBase::selectEntry(nullptr, collapseOldPath, scroll);
        return;
    }
    // The order matters: the old path collapses before the new one expands. When old and new entry
    // lie in the same folder A, A is collapsed first and then expanded again by expandAncestors,
    // so the new entry ends up visible.
    replaceCurrentFolder(nullptr);
    if (collapseOldPath && !hasOption(kFlat))
        collapseAncestors(focus);
    setFocusEntry(entry);
    // The current folder is the entry itself or, for a leaf, the folder that contains it.
    GTreeEntry* folder = entry->hasFlag(GTreeEntry::kFolder) ? entry : entry->getParentEntry();
    replaceCurrentFolder(folder);
    expandAncestors(entry);
    if (GTreeSelection* selection = treeSelection())
    {
        // Notices are muted for clear and add, then put back to their former state; deferChanged
        // below announces the change instead.
        const bool notifying = selection->isNotifying();
        selection->setNotifying(false);
        selection->clear();
        selection->add(entry);
        selection->setNotifying(notifying);
    }
    deferChanged(1);
    if (scroll && isAttached())
    {
        // The size comes first, as expanding may have added rows beyond the old height that could
        // not be scrolled to. The row index is likewise taken only after the expansion.
        updateDataSize(true, true);
        makeRowVisible(getRowIndex(entry));
        invalidate();
    }
}

// Without force the old path is collapsed and closed first, and the folder that is already current
// is ignored. With force the old path stays expanded and the same folder can be opened again. The
// result just repeats force and does not tell whether anything changed.
bool GTreeViewer::setCurrentFolder(GTreeEntry* entry, bool force)
{
    if (!entry || (entry == currentFolder && !force))
        return force;
    if (!force && currentFolder)
    {
        collapseAncestors(currentFolder);
        replaceCurrentFolder(nullptr);
    }
    replaceCurrentFolder(entry);
    expandAncestors(entry);
    setFocusEntry(entry);
    if (GTreeSelection* selection = treeSelection())
    {
        selection->clear();
        selection->add(entry);
    }
    deferChanged(1);
    if (isAttached())
    {
        updateDataSize(true, true);
        makeRowVisible(getRowIndex(entry));
        invalidate();
    }
    return force;
}

GTreeEntry* GTreeViewer::getTargetEntry()
{
    GTreeInformer* informer = getInformer();
    return informer ? informer->getDropTarget() : nullptr;
}

// ----- mouse -----------------------------------------------------------------------------------

bool GTreeViewer::onMouseDown(const FTypes::Point& where)
{
    if (UView::onMouseDown(where))
        return true;
    setEditControl(nullptr);
    GTreeInformer* informer = getInformer();
    const int32_t modifiers = tabletracking::getModifiers();
    if (hasOption(kMultipleSelection) && (modifiers & (UKeyCode::kShift | UKeyCode::kCommand)))
    {
        trackClick(where);
        return true;
    }
    GTreeRowRef row(getRowAt(where.y), 0, nullptr);
    FTypes::Rect rect;
    if (!informer || row.index < 0 || !findRowAndRect(row, rect))
    {
        // A press beside the rows clears focus and selection but answers false, so it does not
        // count as handled.
        setFocusEntry(nullptr);
        selectAll(false);
        return false;
    }
    if (clickExpander(where, row))
        return true;
    GTreeEntry* entry = row.entry;
    FTypes::Rect textRect = rect;
    textRect.left += getIconWidth(entry);
    GTreeSelection* selection = treeSelection();
    // This is the state before the press and is not refreshed after selectRow below. So the press
    // that selects a row cannot also start renaming it; that takes another press on the name.
    const bool selected = selection && selection->contains(entry);
    const int32_t informerFlags = informer->getFlags();

    if (entry->hasFlag(GTreeEntry::kEditable) && !(informerFlags & kInformerNoDrag) &&
        (rect.pointInside(where) || hasOption(kDragAnywhere)))
    {
        // The row has to be selected before the drag begins, because dragSelection carries the
        // selection and not the row under the mouse.
        if (!selected)
            selectRow(row, rect, true);
        if (isDragStart())
        {
            dragSelection();
            return true;
        }
    }
    if (!selected && trackClick(where))
        return true;
    const bool doubleClick = tabletracking::isDoubleClick();
    if (hasOption(kReturnPressesDefault) && doubleClick)
    {
        pressDefaultButton(1);
        return true;
    }
    if (GTreeEntry* parent = entry->getParentEntry(); parent && parent->hasFlag(GTreeEntry::kLoaded))
    {
        // The click may have reloaded the folder: the row is looked up anew.
        GTreeRowRef again(row.index, 0, nullptr);
        if (!findRow(again))
            return true;
    }
    // The icon is excluded from textRect, so a press on the icon of a selected row does not
    // rename.
    if (selected && textRect.pointInside(where) && !(informerFlags & kInformerNoRename))
        return beginRename(entry, rect);

    UColumnList* list = getColumns();
    int32_t column = 0;
    if (list)
    {
        column = list->getColumnNumberAt(where.x);
        // Right of the columns the press counts for the last visible column, or for column 0 when
        // kLastColumnLine is set or no column is visible.
        if (column < 0)
        {
            UColumn* last = list->countVisible() > 0 ? list->getVisibleColumn(list->countVisible() - 1) : nullptr;
            column = hasOption(kLastColumnLine) || !last ? 0 : last->getNumber();
        }
    }
    const int32_t nameColumn = informer->getNameColumn();
    if (informerFlags & kInformerNoCellClicks)
    {
        if (doubleClick && entry == getFocusEntry() && column == nameColumn)
            toggleExpanded();
        else if (hasOption(kMultipleSelection))
            selectRow(row, rect, true);
        return true;
    }
    // -1 keeps the click from the informer, 0 is a click in a further column, 1 a double click in
    // the name column. With name column 0, a press in column 2 gives 0, a single press in column 0
    // gives -1 and a double one 1.
    int32_t kind = -1;
    if (column > 0)
        kind = 0;
    else if (column != nameColumn && !hasOption(kDragAnywhere))
        kind = -1;
    else
        kind = doubleClick ? 1 : -1;
    if (kind < 0)
    {
        if (hasOption(kMultipleSelection))
            selectRow(row, rect, true);
        return true;
    }
    // Entry, column and row mode are set before clickCell, which receives this viewer and may open
    // an editor for them.
    setEditedEntry(entry);
    setEditedColumn(column);
    setEditRow(kInformerEditRow);
    FTypes::Rect cell = rect;
    int32_t left = 0;
    int32_t right = 0;
    if (list && list->getColumnRangeByNumber(column, left, right))
    {
        cell.left = left;
        cell.right = right;
    }
    // The cell is passed as the address of a local variable and is valid only during the call. If
    // the informer does not handle the click, a double click on the focused name falls back to
    // expanding or collapsing.
    if (!informer->clickCell(entry, reinterpret_cast<intptr_t>(&cell), column, this, kind) && doubleClick &&
        entry == getFocusEntry() && column == nameColumn)
        toggleExpanded();
    return true;
}

// ----- keyboard actions ----------------------------------------------------------------------

void GTreeViewer::moveHorizontally(bool left)
{
    setEditControl(nullptr);
    GTreeEntry* focus = getFocusEntry();
    GTree* tree = getTree();
    if (!focus || !tree)
        return;
    // Left collapses an expanded entry and otherwise goes to the parent; in a flat tree it goes to
    // the parent in any case, as toggleExpanded does nothing there. Right expands a collapsed
    // entry with children and otherwise acts like the Down key.
    if (left)
    {
        if (!focus->hasFlag(GTreeEntry::kExpanded) || hasOption(kFlat))
            selectParent();
        else
            toggleExpanded();
        return;
    }
    if (focus->hasFlag(GTreeEntry::kExpanded) || !tree->hasChildren(focus, foldersOnly()))
        onKeyDown(UKeyCode(0, kKeyDown, 0));
    else
        toggleExpanded();
}

bool GTreeViewer::selectParent()
{
    GTreeEntry* focus = getFocusEntry();
    if (!focus)
        return false;
    // Index -1 has the row looked up by its entry. A parent without a row leaves the selection as
    // it is, yet the answer is true, because there was a focus to start from.
    GTreeRowRef row(-1, 0, focus->getParentEntry());
    FTypes::Rect rect;
    if (row.entry && findRowAndRect(row, rect))
    {
        makeRowVisible(row.index);
        selectRow(row, rect, true);
    }
    return true;
}

// Tries three actions on the focus entry and stops at the first that works: a click on column 0
// for the informer to handle, renaming, and finally expanding or collapsing. An informer that
// takes no cell clicks leads straight to the last.
void GTreeViewer::editFocusEntry()
{
    GTreeInformer* informer = getInformer();
    GTreeEntry* focus = getFocusEntry();
    if (informer && focus && !(informer->getFlags() & kInformerNoCellClicks))
    {
        GTreeRowRef row(-1, 0, focus);
        FTypes::Rect rect;
        if (findRowAndRect(row, rect))
        {
            FTypes::Rect cell = rect;
            int32_t left = 0;
            int32_t right = 0;
            if (UColumnList* list = getColumns(); list && list->getColumnRangeByNumber(0, left, right))
            {
                cell.left = left;
                cell.right = right;
            }
            setEditedEntry(focus);
            setEditedColumn(0);
            setEditRow(kInformerEditRow);
            if (informer->clickCell(focus, reinterpret_cast<intptr_t>(&cell), 0, this, 0))
                return;
            if (!(informer->getFlags() & kInformerNoRename) && beginRename(focus, rect))
                return;
        }
    }
    toggleExpanded();
}

void GTreeViewer::selectAll(bool select)
{
    GTreeInformer* informer = getInformer();
    GTreeSelection* selection = treeSelection();
    GTree* tree = getTree();
    if (!select || !informer || !tree || (informer->getFlags() & kInformerCrossLevel) || !selection)
    {
        GTreeViewerBase::selectAll(select);
        return;
    }
    // The first selected entry decides which folder is meant, so with an empty selection nothing
    // happens.
    if (selection->getEntries().getCount() == 0)
        return;
    GTreeEntry* first = cmCast<GTreeEntry>(selection->getEntries().at(0));
    if (!first)
        return;
    GTreeEntry* folder = nullptr;
    // An entry with a data object stands for its siblings, and its folder's children are added to
    // the selection. One without a data object stands for its own children; it leaves the
    // selection itself, and the first child added becomes the focus.
    if (first->getDataObject())
    {
        folder = first->getParentEntry();
        if (!folder)
            return;
    }
    else
    {
        folder = first;
        if (!folder->hasChildren())
            return;
        setFocusEntry(nullptr);
        selection->clear();
        if (!folder->hasFlag(GTreeEntry::kExpanded))
        {
            tree->setExpanded(folder, true);
            updateDataSize(true, true);
        }
    }
    for (int32_t i = 0; i < folder->countChildren(); ++i)
    {
        GTreeEntry* child = folder->childAt(i);
        // The same test as in countRowsToLastChild, so that no child without a row gets selected.
        if (!informer->acceptEntry(child) || (foldersOnly() && !child->hasFlag(GTreeEntry::kFolder)))
            continue;
        selection->add(child);
        if (!getFocusEntry())
            setFocusEntry(child);
    }
    invalidate();
}

// ----- change notices --------------------------------------------------------------------------

void GTreeViewer::update(CmObject* subject, int32_t message)
{
    if (updateEditControl(subject, message))
        return;
    // The null test is needed: a null subject would otherwise match a selection that does not
    // exist yet.
    if (subject && subject == peekSelection())
    {
        if (GTreeInformer* informer = getInformer())
            informer->viewerChanged(this);
        changed(1);
        return;
    }
    if (subject && subject == getTree())
    {
        treeNotice(subject, message);
        return;
    }
    if (GTreeEntry* entry = cmCast<GTreeEntry>(subject))
    {
        entryNotice(entry, message);
        return;
    }
    GTreeViewerBase::update(subject, message);
}

void GTreeViewer::treeNotice(CmObject* subject, int32_t message)
{
    GTree* tree = getTree();
    // A folder that is no longer in the tree is only forgotten. Closing it with setOpen would
    // touch an entry that may be gone.
    if (currentFolder && tree->indexOfEntry(currentFolder, GTreeIterator::kRecursive) < 0)
        currentFolder = nullptr;
    closeEditorOfRemovedEntry();
    GTreeViewerBase::update(subject, message);
    GTreeEntry* focus = getFocusEntry();
    GTreeEntry* parent = focus ? focus->getParentEntry() : nullptr;
    // If the focus lies in a collapsed folder, the loop climbs to the first ancestor whose own
    // parent is expanded or absent. With the root expanded and A and B collapsed in root/A/B/c, it
    // passes B and selects A.
    if (!parent || parent->hasFlag(GTreeEntry::kExpanded))
        return;
    for (GTreeEntry* ancestor = parent; ancestor; ancestor = ancestor->getParentEntry())
    {
        GTreeEntry* above = ancestor->getParentEntry();
        if (!above || above->hasFlag(GTreeEntry::kExpanded))
        {
            // The base version is called on purpose: the override would also collapse, open and
            // expand folders.
            GTreeViewerBase::selectEntry(ancestor, false, true);
            return;
        }
    }
}

// Works in two phases. While kReloading is set the old children still exist, and editor, current
// folder, focus and selection let go of them. A later notice without the flag takes up the waiting
// folder and brings the rows up to date.
void GTreeViewer::entryNotice(GTreeEntry* entry, int32_t message)
{
    GTreeSelection* selection = treeSelection();
    if (entry->hasFlag(GTreeEntry::kReloading))
    {
        closeEditorForReload(entry);
        if (currentFolder && entry->containsEntry(currentFolder, true))
        {
            pendingCurrentFolder = entry;
            // The reload frees the old rows: the current folder is closed
            // now, while it still exists, and not touched afterwards.
            getTree()->setOpen(currentFolder, false);
            currentFolder = nullptr;
        }
        if (GTreeEntry* focus = getFocusEntry(); focus && entry->containsEntry(focus, true))
            setFocusEntry(nullptr);
        if (selection && selection->getCount() > 0 && entry->hasChildren())
        {
            // Every entry below is taken out singly, so selected entries elsewhere in the tree
            // stay selected.
            GTreeIterator below(getTree(), entry, GTreeIterator::kRecursive);
            while (!below.isDone())
                selection->remove(below.next());
        }
        return;
    }
    if (message & (GTreeInformer::kReloaded | GTreeInformer::kStructuralChange))
    {
        // Entries that went leave the editor, focus and selection first.
        closeEditorOfRemovedEntry();
        GTreeViewerBase::update(entry, message);
    }
    if (pendingCurrentFolder)
    {
        GTreeEntry* folder = pendingCurrentFolder;
        pendingCurrentFolder = nullptr;
        replaceCurrentFolder(folder);
        setFocusEntry(folder);
        if (selection)
        {
            selection->clear();
            selection->add(folder);
        }
    }
    const bool structural = (message & GTreeInformer::kStructuralChange) != 0;
    GTree* tree = getTree();
    // A hidden root has no row that followRowNotice could work on, so the whole data size is
    // computed again, and the view is repainted only when the structure changed.
    if (entry == tree->getRoot() && hasOption(kHiddenRoot))
    {
        updateDataSize(true, true);
        if (structural)
            invalidate();
        return;
    }
    followRowNotice(entry, message);
}

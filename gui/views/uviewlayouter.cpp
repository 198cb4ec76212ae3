/*
 * Places the children of a container view in a row, a column, wrapped lines or equal shares, and
 * resizes the container where the mode calls for it. layoutChildren picks one mode from the option
 * bits, onContainerResized decides how much of that work a size change needs, and fitContainer
 * sizes the container to its children. Margins, spacing, cell size and options are shared by these
 * passes. Positions live only in the views' own frames, so hiding and fitting read what an earlier
 * placement left there.
 */
#include "gui/views/uviewlayouter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "gui/views/uview.h"

namespace
{

// The children in list order (a copy: placing a child may reach code that
// changes the list).
std::vector<UView*> childrenOf(const UView* container)
{
    std::vector<UView*> views;
    std::unique_ptr<CmIterator> it(container->newChildIterator());
    while (it && !it->isDone())
        views.push_back(static_cast<UView*>(it->next()));
    return views;
}

// Keeps the width and height: (10, 10, 30, 20) moved to 4, 6 becomes (4, 6, 24, 16).
FTypes::Rect movedTo(const FTypes::Rect& r, int32_t x, int32_t y)
{
    return FTypes::Rect(x, y, x + (r.right - r.left), y + (r.bottom - r.top));
}

}  // namespace

// Only stores the values; the children move at the next layout pass.
void UViewLayouter::setMarginsAndSpacing(int32_t newMarginX, int32_t newMarginY, int32_t newSpacingX,
                                         int32_t newSpacingY)
{
    marginX = newMarginX;
    marginY = newMarginY;
    spacingX = newSpacingX;
    spacingY = newSpacingY;
}

// The null test must come before the child count. Callers rely on a false result to mean at least
// one child.
bool UViewLayouter::isIdle(UView* container) const
{
    return suspended || !container || container->getChildCount() == 0;
}

// A container with a parent is resized through the parent's placeChild, a root directly. The
// previous flag is put back at the end, so a caller that had already set it finds it still set.
void UViewLayouter::resizeContainer(UView* container, const FTypes::Rect& frame, bool noChildLayout)
{
    const bool before = container->hasNoChildLayout();
    if (noChildLayout)
        container->setNoChildLayout(true);
    if (UView* parent = container->getParent())
        parent->placeChild(container, frame, true);
    else
        container->setRect(frame, true);
    container->setNoChildLayout(before);
}

// The modes exclude each other and the first match wins: wrapping, equal shares, nested alignment,
// then plain stacking. Hiding the overflow applies only to wrapping and stacking.
void UViewLayouter::layoutChildren(UView* container)
{
    if (isIdle(container))
        return;
    if (options & kWrap)
    {
        layoutWrapped(container);
        if (options & kHideOverflow)
            hideOverflowing(container);
    }
    else if (options & kDistributeEqually)
        distributeEqually(container);
    else if (options & kAlignNested)
        alignNestedColumns(container);
    else
        stack(container);
}

// Gives each child an equal share along the flow and the full inner extent across it; spacing and
// cell size play no part. An inner width of 100 with three children puts the edges at 0, 33, 66
// and 100, so the rounding remainder goes to the last child.
void UViewLayouter::distributeEqually(UView* container)
{
    const std::vector<UView*> views = childrenOf(container);
    const int64_t count = int64_t(views.size());
    const int32_t innerWidth = container->getWidth() - 2 * marginX;
    const int32_t innerHeight = container->getHeight() - 2 * marginY;
    // Edge i lies at i x (inner extent / count); computed as one division so
    // that the last edge meets the inner area's far edge exactly.
    auto edge = [count](int32_t extent, int64_t i) { return int32_t(double(i) * double(extent) / double(count)); };
    for (int64_t i = 0; i < count; ++i)
    {
        FTypes::Rect r;
        if (isHorizontal())
            r = FTypes::Rect(marginX + edge(innerWidth, i), marginY, marginX + edge(innerWidth, i + 1),
                             marginY + innerHeight);
        else
            r = FTypes::Rect(marginX, marginY + edge(innerHeight, i), marginX + innerWidth,
                             marginY + edge(innerHeight, i + 1));
        views[size_t(i)]->setRect(r, true);
    }
}

// Lines the children up at their own sizes, then fits the container around them. With margin 4,
// spacing 2, no cell size and widths 10 and 20, the children span 4 to 14 and 16 to 36, and the
// container becomes 40 wide.
void UViewLayouter::stack(UView* container)
{
    const std::vector<UView*> views = childrenOf(container);
    const bool horizontal = isHorizontal();
    int32_t pos = horizontal ? marginX : marginY;
    int32_t largestRight = 0, largestBottom = 0;
    for (UView* child : views)
    {
        const FTypes::Rect& frame = child->getRect();
        // An empty frame takes neither a slot nor spacing. Visibility is not tested, so a hidden
        // child keeps its place.
        if (frame.isEmpty())
            continue;
        FTypes::Rect r;
        if (horizontal)
        {
            r = movedTo(frame, pos, marginY);
            // A cell size of 0 or more fixes the pitch whatever the child's own extent; a negative
            // one lets the next child follow the actual edge.
            pos = (cellSize >= 0 ? r.left + cellSize : r.right) + spacingX;
        }
        else
        {
            r = movedTo(frame, marginX, pos);
            pos = (cellSize >= 0 ? r.top + cellSize : r.bottom) + spacingY;
        }
        largestRight = std::max(largestRight, r.right);
        largestBottom = std::max(largestBottom, r.bottom);
        child->setRect(r, true);
    }
    // Needs a second pass, because the largest far edge is known only after every child is placed.
    if (options & kEqualCrossExtent)
        for (UView* child : views)
        {
            FTypes::Rect r = child->getRect();
            if (r.isEmpty())
                continue;
            (horizontal ? r.bottom : r.right) = horizontal ? largestBottom : largestRight;
            child->setRect(r, true);
        }
    // Here the container keeps its size and the children that do not fit are hidden instead.
    if (options & kHideOverflow)
    {
        hideOverflowing(container);
        return;
    }
    const FTypes::Rect& frame = container->getRect();
    const FTypes::Rect fitted(frame.left, frame.top, frame.left + largestRight + marginX,
                              frame.top + largestBottom + marginY);
    resizeContainer(container, fitted, (options & kNoLayoutWhileResizing) != 0);
}

// Works from the current frames, so the children must be placed first. A container 100 wide with
// margin 4 has its limit at 96: a child ending at 96 stays, one ending at 97 is hidden. Children
// that fit again are shown.
void UViewLayouter::hideOverflowing(UView* container)
{
    if (isIdle(container))
        return;
    const bool horizontal = isHorizontal();
    const int32_t available = horizontal ? container->getWidth() - marginX : container->getHeight() - marginY;
    const std::vector<UView*> views = childrenOf(container);
    const int32_t first = horizontal ? views.front()->getRect().left : views.front()->getRect().top;
    for (UView* child : views)
    {
        const FTypes::Rect& r = child->getRect();
        const int32_t nearEdge = horizontal ? r.left : r.top;
        const int32_t farEdge = cellSize >= 0 ? nearEdge + cellSize : (horizontal ? r.right : r.bottom);
        // Children level with the first one, such as the whole first column of a wrapped layout,
        // stay visible even when too large, unless kHideFirst is set.
        const bool overflows = (nearEdge > first || (options & kHideFirst)) && farEdge > available;
        if (overflows)
            child->hide();
        else if (!child->isVisible())
            child->show();
    }
}

// A horizontal layout fills a column downwards and then starts the next one to the right; a
// vertical one fills rows and continues below.
void UViewLayouter::layoutWrapped(UView* container)
{
    if (isIdle(container))
        return;
    int32_t x = marginX, y = marginY;
    const int32_t availableWidth = container->getWidth() - 2 * marginX;
    const int32_t availableHeight = container->getHeight() - 2 * marginY;
    // The extent of a column (horizontal) or row (vertical): the cell size,
    // or the first child's.
    int32_t step = cellSize;
    for (UView* child : childrenOf(container))
    {
        const FTypes::Rect& frame = child->getRect();
        const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
        FTypes::Rect r;
        if (isHorizontal())
        {
            // Only the first child sets the step. With margin 4, a first width of 30 and spacing
            // 2, the second column starts at 36, whatever the later widths.
            if (step == -1)
                step = width;
            // The first test accepts a child at the top of a column whatever its height; otherwise
            // an oversized first child would leave an empty column before it.
            if (y == marginY || y + height <= availableHeight)
            {
                r = movedTo(frame, x, y);
                y += height + spacingY;
            }
            else
            {
                x += step + spacingX;
                r = movedTo(frame, x, marginY);
                y = marginY + height + spacingY;
            }
        }
        else
        {
            if (step == -1)
                step = height;
            if (x == marginX || x + width <= availableWidth)
            {
                r = movedTo(frame, x, y);
                x += width + spacingX;
            }
            else
            {
                y += step + spacingY;
                r = movedTo(frame, marginX, y);
                x = marginX + width + spacingX;
            }
        }
        child->setRect(r, true);
    }
}

// Changes the container only along the flow. The extent across it decided where the lines break,
// so it must stay as it is.
void UViewLayouter::fitWrapped(UView* container)
{
    if (isIdle(container))
        return;
    int32_t largestRight = 0, largestBottom = 0;
    for (UView* child : childrenOf(container))
    {
        // Hidden children count towards the fitted size, so they are shown again first.
        if (!child->isVisible())
            child->show();
        largestRight = std::max(largestRight, child->getRect().right);
        largestBottom = std::max(largestBottom, child->getRect().bottom);
    }
    FTypes::Rect frame = container->getRect();
    if (isHorizontal())
        frame.right = frame.left + largestRight + marginX;
    else
        frame.bottom = frame.top + largestBottom + marginY;
    resizeContainer(container, frame, true);
}

// The extra amounts reach only the unwrapped fit; a wrapped container uses the margins alone.
void UViewLayouter::fitContainer(UView* container, int32_t extraX, int32_t extraY)
{
    if (!container)
        return;
    if (options & kWrap)
        fitWrapped(container);
    else
        // The view's own fit, never the container's override: containers
        // call this from their sizeToFit.
        container->UView::sizeToFit(extraX + marginX, extraY + marginY);
}

// Compares extents only, so a mere move triggers nothing except in equal-share mode, which lays
// out on every call.
void UViewLayouter::onContainerResized(UView* container, const FTypes::Rect& oldSize)
{
    if (!container)
        return;
    if (options & kDistributeEqually)
    {
        layoutChildren(container);
        return;
    }
    const bool widthChanged = container->getWidth() != oldSize.right - oldSize.left;
    const bool heightChanged = container->getHeight() != oldSize.bottom - oldSize.top;
    // The extent across the flow decides whether wrapped children rearrange;
    // the extent along it only changes what fits.
    const bool acrossChanged = isHorizontal() ? heightChanged : widthChanged;
    const bool alongChanged = isHorizontal() ? widthChanged : heightChanged;
    // A horizontal wrapped container going from 200 x 100 to 200 x 80 is laid out again, which
    // includes any hiding; going to 150 x 100 it only rechecks the overflow.
    if (acrossChanged && (options & kWrap))
        layoutChildren(container);
    else if (alongChanged && (options & kHideOverflow))
        hideOverflowing(container);
}

// Gives items with the same index in different nested containers a common extent, the largest
// found. Rows with widths 10, 40 and 25, 30 both end up with 25, 40.
void UViewLayouter::alignNestedColumns(UView* container)
{
    if (!container)
        return;
    struct Nested
    {
        UView* view;
        bool horizontal;
    };
    std::vector<Nested> nested;
    for (UView* child : childrenOf(container))
        if (child->isKindOf("URowColumn"))
            if (auto* host = dynamic_cast<IViewLayouterHost*>(child))
                nested.push_back({child, host->getLayouter().isHorizontal()});
    std::vector<int32_t> sizes;
    for (const Nested& entry : nested)
    {
        size_t k = 0;
        for (UView* item : childrenOf(entry.view))
        {
            const FTypes::Rect& r = item->getRect();
            const int32_t extent = entry.horizontal ? r.right - r.left : r.bottom - r.top;
            // The index rises by one per item, so the list grows exactly to the longest nested
            // container.
            if (k == sizes.size())
                sizes.push_back(extent);
            else
                sizes[k] = std::max(sizes[k], extent);
            ++k;
        }
    }
    // Applying needs the finished maxima, hence the separate pass. It indexes by position, so the
    // item lists must not grow after measuring.
    for (const Nested& entry : nested)
    {
        size_t k = 0;
        for (UView* item : childrenOf(entry.view))
        {
            FTypes::Rect r = item->getRect();
            // Only the far edge changes here; the item's near edge stays put.
            if (entry.horizontal)
                r.right = r.left + sizes[k];
            else
                r.bottom = r.top + sizes[k];
            item->setRect(r, true);
            ++k;
        }
    }
}

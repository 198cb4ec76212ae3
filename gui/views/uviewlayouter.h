#pragma once
// UViewLayouter: arranges the children of a container view as a row or a
// column, with margins, spacing, an optional fixed cell size, wrapping, equal
// distribution, hiding of what does not fit and alignment of nested rows and
// columns into a table. It is embedded in the container views that use it,
// which call it from their own overrides of addChild, removeChild,
// placeChild, onSizeChanged, sizeToFit and onAttached.
//
// Child rectangles are frames in the container's local coordinates; W and H
// are the container's width and height. Every placement is the child's
// setRect(rectangle, true), so a container that lays out again from its
// placeChild is not re-entered. While suspended, the layout operations do
// nothing (for adding many children without a layout after each).
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypesrect.h"

class UView;
class UViewLayouter;

// Implemented by the container views that embed a layouter, so that a
// layouter aligning nested rows and columns can read the options of its
// row/column children ("URowColumn").
class IViewLayouterHost
{
public:
    virtual ~IViewLayouterHost() = default;
    virtual const UViewLayouter& getLayouter() const = 0;
};

class UViewLayouter
{
public:
    // Options.
    static constexpr uint32_t kHorizontal = 0x1;
    static constexpr uint32_t kNoLayoutWhileResizing = 0x8;
    static constexpr uint32_t kWrap = 0x10;
    static constexpr uint32_t kHideOverflow = 0x20;
    static constexpr uint32_t kHideFirst = 0x40;
    static constexpr uint32_t kEqualCrossExtent = 0x100;
    static constexpr uint32_t kDistributeEqually = 0x200;
    static constexpr uint32_t kAlignNested = 0x400;

    // Margins and spacing 0, cell size -1 (each child's own extent), not
    // suspended.
    explicit UViewLayouter(uint32_t options = 0) : options(options) {}

    void setOptions(uint32_t newOptions) { options = newOptions; }
    uint32_t getOptions() const { return options; }
    bool isHorizontal() const { return (options & kHorizontal) != 0; }
    // Margin x and spacing x := h; margin y and spacing y := v.
    void setMarginAndSpacing(int32_t h, int32_t v) { setMarginsAndSpacing(h, v, h, v); }
    void setMarginsAndSpacing(int32_t newMarginX, int32_t newMarginY, int32_t newSpacingX, int32_t newSpacingY);
    // >= 0: every child takes this extent along the layout direction; -1:
    // each child's own.
    void setCellSize(int32_t extent) { cellSize = extent; }
    int32_t getCellSize() const { return cellSize; }
    int32_t getMarginX() const { return marginX; }
    int32_t getMarginY() const { return marginY; }
    int32_t getSpacingX() const { return spacingX; }
    int32_t getSpacingY() const { return spacingY; }
    void setSuspended(bool state) { suspended = state; }
    bool isSuspended() const { return suspended; }

    // Wrap, equal distribution, nested alignment or stacking, as the options
    // choose. Stacking resizes the container to its content unless
    // kHideOverflow is set, which hides what does not fit instead.
    void layoutChildren(UView* container);
    // Called by the container after its own onSizeChanged.
    void onContainerResized(UView* container, const FTypes::Rect& oldSize);
    // Called from the container's sizeToFit.
    void fitContainer(UView* container, int32_t extraX, int32_t extraY);
    // Hides the children whose far edge passes the container's extent less
    // one margin and shows the others. The first child stays unless
    // kHideFirst is set.
    void hideOverflowing(UView* container);
    // Flow layout: columns of children (horizontal) or rows (vertical), a new
    // one when the next child does not fit. The container keeps its size.
    void layoutWrapped(UView* container);
    // Shows every child and fits the container's far edge to them.
    void fitWrapped(UView* container);
    // Sizes the items of the row/column children by index to the largest item
    // at that index.
    void alignNestedColumns(UView* container);

private:
    bool isIdle(UView* container) const;
    void distributeEqually(UView* container);
    void stack(UView* container);
    // Resizes the container through its parent's placeChild (or its own
    // setRect); with noChildLayout its attachment layout is off meanwhile.
    static void resizeContainer(UView* container, const FTypes::Rect& frame, bool noChildLayout);

    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t spacingX = 0;
    int32_t spacingY = 0;
    int32_t cellSize = -1;
    uint32_t options;
    bool suspended = false;
};

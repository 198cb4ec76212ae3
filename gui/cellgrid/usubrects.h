#pragma once
// USubRects: the rectangles of a grid of equally sized cells. Cells are
// numbered from 0; row-major grids fill a row from left to right before the
// next row, column-major grids (order kColumnMajor) fill a column from top to
// bottom before the next column. "Cells per line" is the number of cells in
// one row (row-major) or one column (column-major).
//
// Every field is a 16-bit number. A grid whose cells per line is not positive
// or whose cell count is negative has no cells: every cell rectangle and the
// bounds are (0, 0, 0, 0).

#include <cstdint>

#include "base/geometry/ftypesrect.h"

class USubRects
{
public:
    static constexpr int16_t kColumnMajor = 1;

    USubRects(int32_t perLine, int32_t count, int32_t cellWidth, int32_t cellHeight, int32_t order);
    virtual ~USubRects() = default;

    // out <- the rectangle of the cell (the index taken as 16 bits), in grid
    // coordinates; returns out.
    virtual FTypes::Rect& getSubRect(FTypes::Rect& out, int32_t index) const;
    // out <- the union of all cells (0, 0, 0, 0 without cells); returns out.
    virtual FTypes::Rect& getBounds(FTypes::Rect& out) const;

    // The cell count, 0 for a grid without cells.
    int32_t countCells() const;
    // The first cell whose rectangle contains the point, or -1.
    int32_t findCell(const FTypes::Point& point) const;

    int16_t getCellsPerLine() const { return perLine; }
    int16_t getCellCount() const { return count; }

private:
    bool hasCells() const { return perLine > 0 && count > 0; }

    int16_t perLine;
    int16_t count;
    int16_t cellWidth;
    int16_t cellHeight;
    int16_t order;
};

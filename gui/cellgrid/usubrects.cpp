/*
 * Places and finds the cells of a uniform grid by arithmetic on a few 16-bit numbers, with no
 * stored rectangles. Bounds and hit testing both walk the indices through getSubRect, so an
 * override of it changes them too.
 */
#include "gui/cellgrid/usubrects.h"

USubRects::USubRects(int32_t perLine, int32_t count, int32_t cellWidth, int32_t cellHeight, int32_t order)
    : perLine(int16_t(perLine)), count(int16_t(count)), cellWidth(int16_t(cellWidth)), cellHeight(int16_t(cellHeight)),
      order(int16_t(order))
{
}

FTypes::Rect& USubRects::getSubRect(FTypes::Rect& out, int32_t index) const
{
    out = FTypes::Rect(0, 0, 0, 0);
    // The index divides by cells per line: without a positive divisor there
    // is no grid to place a cell in.
    if (!hasCells())
        return out;
    const int16_t cell = int16_t(index);
    // With 4 cells per line of 16 by 16 pixels, index 6 gives along 2 and across 1: left 32, top
    // 16 in row-major order, left 16, top 32 in column-major.
    const int32_t along = cell % perLine;
    const int32_t across = cell / perLine;
    const bool columnMajor = order == kColumnMajor;
    out.left = (columnMajor ? across : along) * cellWidth;
    out.top = (columnMajor ? along : across) * cellHeight;
    out.right = out.left + cellWidth;
    out.bottom = out.top + cellHeight;
    return out;
}

FTypes::Rect& USubRects::getBounds(FTypes::Rect& out) const
{
    out = FTypes::Rect(0, 0, 0, 0);
    FTypes::Rect cell;
    for (int32_t i = 0; i < countCells(); i++)
        out.unite(getSubRect(cell, i));
    return out;
}

int32_t USubRects::countCells() const
{
    return hasCells() ? count : 0;
}

int32_t USubRects::findCell(const FTypes::Point& point) const
{
    FTypes::Rect cell;
    for (int32_t i = 0; i < countCells(); i++)
        if (getSubRect(cell, i).pointInside(point))
            return i;
    return -1;
}

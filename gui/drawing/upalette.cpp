/*
 * Keeps colours and their use counts in two arrays of equal length that share one index. Colours
 * are found by a linear search for the exact 32-bit value; counts rise on acquiring or setting and
 * fall on releasing. The changed flag is raised when an entry takes another colour or its count
 * drops to zero.
 */
#include "gui/drawing/upalette.h"

#include <algorithm>

CM_DEFINE_CLASS(UPalette, UAbstractPalette)

UPalette::UPalette(int32_t initialSize) : size(std::max(initialSize, 0))
{
    colors = new int32_t[size];
    useCounts = new int32_t[size];
    std::fill(colors, colors + size, -1);
    std::fill(useCounts, useCounts + size, 0);
    update();
}

UPalette::UPalette(const UPalette& other)
    : UAbstractPalette(other), size(other.size), changed(other.changed), handle(other.handle)
{
    colors = new int32_t[size];
    useCounts = new int32_t[size];
    std::copy(other.colors, other.colors + size, colors);
    std::copy(other.useCounts, other.useCounts + size, useCounts);
}

UPalette::~UPalette()
{
    delete[] colors;
    delete[] useCounts;
}

intptr_t UPalette::getHandle()
{
    update();
    return handle;
}

int32_t UPalette::countUsed()
{
    return int32_t(std::count_if(useCounts, useCounts + size, [](int32_t count) { return count != 0; }));
}

int32_t UPalette::getColor(int32_t index)
{
    return holds(index) ? colors[index] : 0;
}

int32_t UPalette::findColor(int32_t color)
{
    // The lowest index wins among duplicates. Empty entries hold -1, so a search for -1 finds the
    // first of them.
    for (int32_t i = 0; i < size; ++i)
        if (colors[i] == color)
            return i;
    return -1;
}

int32_t UPalette::acquireColor(int32_t color)
{
    const int32_t index = findColor(color);
    // An absent colour is not added: the answer is 0 and no count moves.
    if (index < 0)
        return 0;
    incrementUseCount(index);
    return index;
}

int32_t UPalette::releaseColor(int32_t color)
{
    return decrementUseCount(findColor(color));
}

int32_t UPalette::setColor(int32_t color, int32_t index)
{
    // Replacing a colour does not reset the entry's count: a count of 2 becomes 3 even when the
    // colour is new.
    storeColor(color, index);
    return incrementUseCount(index);
}

void UPalette::setColorAndCount(int32_t color, int32_t index, int32_t count)
{
    storeColor(color, index);
    storeUseCount(index, count);
}

int32_t UPalette::getUseCount(int32_t index)
{
    return holds(index) ? useCounts[index] : 0;
}

int32_t UPalette::incrementUseCount(int32_t index)
{
    return holds(index) ? ++useCounts[index] : 0;
}

int32_t UPalette::decrementUseCount(int32_t index)
{
    if (!holds(index) || useCounts[index] <= 0)
        return 0;
    // At zero the colour stays in its entry, so it can still be found and acquired again.
    if (--useCounts[index] == 0)
        changed = true;
    return useCounts[index];
}

void UPalette::storeColor(int32_t color, int32_t index)
{
    if (holds(index) && colors[index] != color)
    {
        colors[index] = color;
        changed = true;
    }
}

void UPalette::storeUseCount(int32_t index, int32_t count)
{
    if (holds(index))
        useCounts[index] = count;
}

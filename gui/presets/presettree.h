#pragma once
// The flat numbering of the presets of a preset-list tree, shared by the
// preset list value and the preset menus: the presets of the root list come
// first, then those of its sub-lists, breadth first. A root list without
// sub-lists is numbered directly.

#include <cstdint>
#include <deque>

#include "io/settings/presets/fpresetlist.h"

// Calls visit (list) for the lists of the tree, root first, breadth first,
// until it answers false.
template<typename Visit>
void walkPresetTree(FPresetList* root, Visit visit)
{
    std::deque<FPresetList*> queue{root};
    while (!queue.empty())
    {
        FPresetList* list = queue.front();
        queue.pop_front();
        if (!list)
            continue;
        if (!visit(list))
            return;
        for (int32_t i = 0; i < list->getSubListCount(); i++)
            queue.push_back(list->getSubList(i));
    }
}

// The list and the index in it of flat index; false (list null) when there
// is no such preset.
bool locatePreset(FPresetList* root, int32_t index, FPresetList*& list, int32_t& indexInList);

// Preset names compare in the program's default case mode; a null name is
// the empty one.
bool isSamePresetName(const char* a, const char* b);

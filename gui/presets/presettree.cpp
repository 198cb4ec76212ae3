/*
 * Turns a flat preset index into a list and a position by adding up list sizes along the walk.
 */
#include "gui/presets/presettree.h"

bool locatePreset(FPresetList* root, int32_t index, FPresetList*& list, int32_t& indexInList)
{
    list = nullptr;
    indexInList = -1;
    if (index < 0 || !root)
        return false;
    if (root->getSubListCount() == 0 || index < root->getCount())
    {
        list = root;
        indexInList = index;
        return true;
    }
    int32_t offset = 0;
    walkPresetTree(root,
                   [&](FPresetList* each)
                   {
                       const int32_t count = each->getCount();
                       // offset counts the presets of the lists already visited. With 2 in the
                       // root and 3 in the first sub-list, index 4 meets offset 2 and gives
                       // position 2; answering false then ends the walk.
                       if (index >= offset && index < offset + count)
                       {
                           list = each;
                           indexInList = index - offset;
                           return false;
                       }
                       offset += count;
                       return true;
                   });
    return list != nullptr;
}

bool isSamePresetName(const char* a, const char* b)
{
    return FString(a ? a : "").compareCString(b ? b : "", 0) == 0;
}

#include "editor/base/editorvaluechangequeue.h"

#include <algorithm>
#include <bit>

namespace
{

uint32_t changeKey(const EditorValueChange& change)
{
    return uint32_t(change.kind) << 24 | (uint32_t(change.tag) & 0xFFFFFF);
}

uint64_t packChange(const EditorValueChange& change)
{
    return uint64_t(changeKey(change)) | uint64_t(std::bit_cast<uint32_t>(change.value)) << 32;
}

EditorValueChange unpackChange(uint64_t bits)
{
    EditorValueChange change;
    change.kind = EditorValueChange::Kind(uint8_t(bits >> 24));
    // The 24-bit tag with its sign restored.
    change.tag = int32_t(uint32_t(bits) << 8) >> 8;
    change.value = std::bit_cast<float>(uint32_t(bits >> 32));
    return change;
}

}  // namespace

void EditorValueChangeQueue::push(const EditorValueChange& change)
{
    ring.push(packChange(change));
}

bool EditorValueChangeQueue::take(std::vector<EditorValueChange>& changes)
{
    changes.clear();
    // At most one ring's worth, so that a busy writer cannot hold the
    // reader here.
    uint64_t bits = 0;
    while (changes.size() < kCapacity && ring.pop(bits))
        changes.push_back(unpackChange(bits));
    if (changes.empty())
        return false;
    // From the newest back: the first sight of a kind and tag is its last
    // report; earlier ones go. The survivors keep their order.
    seen.clear();
    std::vector<EditorValueChange>::iterator keep = changes.end();
    for (auto it = changes.end(); it != changes.begin();)
    {
        --it;
        if (seen.insert(changeKey(*it)).second)
            *--keep = *it;
    }
    changes.erase(changes.begin(), keep);
    return true;
}

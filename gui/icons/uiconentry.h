#pragma once
// UIconEntry: one entry of the icon dictionary: a key (a file type or a
// name, owned) and two icon slots, 0 and 1, that callers choose between. An
// entry equals any object its key equals, so the dictionary's list finds it
// by key.

#include <cstdint>

#include "base/containers/lists/cmilink.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"

class UIconEntry : public CmILink
{
    CM_DECLARE_CLASS(UIconEntry, CmILink)
public:
    static constexpr int32_t kSlots = 2;

    // Takes over the caller's count of key.
    explicit UIconEntry(CmObject* key) : key(CmRef<CmObject>::adopt(key)) {}
    // A copy of the key and the same icons, with counts of its own.
    UIconEntry(const UIconEntry& other);

    CmObject* getKey() const { return key.get(); }
    // Icon index; null for an empty slot or an index other than 0 and 1.
    UBitmap* getIcon(int32_t index) const;
    // Stores icon at index, taking over the caller's count, and releases the
    // one it replaces; an index other than 0 and 1 releases icon and stores
    // nothing.
    void setIcon(int32_t index, UBitmap* icon);

    bool isEqual(const CmObject& other) const override { return key && key->isEqual(other); }

private:
    CmRef<CmObject> key;
    CmRef<UBitmap> icons[kSlots];
};

/*
 * Copies entries with a cloned key but shared bitmaps, and bounds the slot index on reading and
 * storing.
 */
#include "gui/icons/uiconentry.h"

CM_DEFINE_CLASS_RECORD(UIconEntry, CmILink, nullptr, 0)

UIconEntry::UIconEntry(const UIconEntry& other)
    : CmILink(other), key(CmRef<CmObject>::adopt(other.key ? other.key->clone() : nullptr))
{
    for (int32_t i = 0; i < kSlots; ++i)
        icons[i] = other.icons[i];
}

UBitmap* UIconEntry::getIcon(int32_t index) const
{
    return index >= 0 && index < kSlots ? icons[index].get() : nullptr;
}

void UIconEntry::setIcon(int32_t index, UBitmap* icon)
{
    // Adopting before the range check means an out-of-range index still releases the icon.
    CmRef<UBitmap> adopted = CmRef<UBitmap>::adopt(icon);
    if (index >= 0 && index < kSlots)
        icons[index] = std::move(adopted);
}

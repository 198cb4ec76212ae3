/*
 * Holds one editable envelope per built-in kind, filled by the constructor and replaced entry by
 * entry through setEntry or as a whole by assignment.
 */
#include "engine/modulation/xfadepresetbank.h"

XFadePresetBank::XFadePresetBank()
{
    for (int32_t i = 0; i < kEntryCount; ++i)
        entries[i].reset(i);
}

XFadePresetBank& XFadePresetBank::operator=(const XFadePresetBank& other)
{
    if (this != &other)
    {
        // Entries are copied with assign because the envelope's own assignment operator is
        // deleted; each entry has a count of four, so all its points are taken.
        for (int32_t i = 0; i < kEntryCount; ++i)
            entries[i].assign(other.entries[i]);
        count = other.count;
    }
    return *this;
}

void XFadePresetBank::setEntry(int32_t i, const XFadeEnvelope& curve)
{
    if (i < 0 || i >= kEntryCount)
        return;
    // Assigning from a copy keeps the entry's own count whatever the
    // curve's kind.
    const XFadeEnvelope temporary(curve);
    entries[i].assign(temporary);
}

const XFadeEnvelope* XFadePresetBank::getEntry(int32_t i) const
{
    return i >= 0 && i < kEntryCount ? &entries[i] : nullptr;
}

XFadeEnvelope* XFadePresetBank::getEntry(int32_t i)
{
    return i >= 0 && i < kEntryCount ? &entries[i] : nullptr;
}

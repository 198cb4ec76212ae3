#pragma once
// XFadePresetBank: the twelve ready-made crossfade shapes the modulation
// adjust page offers: entry i is a four-point XFadeEnvelope reset to shape
// kind i (0..11). A plain record: the entries, then the count (always 12).
//
// Copying copy-constructs every entry; assigning assigns every entry (the
// four points and both shapes).

#include <cstdint>

#include "engine/modulation/xfadeenvelope.h"

class XFadePresetBank
{
public:
    static constexpr int32_t kEntryCount = XFadeEnvelope::kKindCount;

    XFadePresetBank();
    XFadePresetBank(const XFadePresetBank& other) = default;
    XFadePresetBank& operator=(const XFadePresetBank& other);

    // Copy-constructs a temporary from curve (whatever its count) and assigns
    // it to entry i: the entry keeps its count of four and takes all four
    // stored points and both shapes (a two-point curve's arrays hold four
    // points too). An index outside 0..11 is ignored.
    void setEntry(int32_t i, const XFadeEnvelope& curve);
    // Entry i; null outside 0..11.
    const XFadeEnvelope* getEntry(int32_t i) const;
    XFadeEnvelope* getEntry(int32_t i);
    int32_t getCount() const { return count; }

    XFadeEnvelope entries[kEntryCount];
    int32_t count = kEntryCount;
};

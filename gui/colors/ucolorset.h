#pragma once
// UColorSet: a named, ordered list of named colours plus a second list of
// default entries. Colours are kept as 0xRRGGBB (the high byte of each 16-bit
// component); a colour read back is an RGB colour with each byte x 256.
//
// Every change ends in the notice step: unless notices are deferred, a
// pending change (entry, list or set name) sends changed(kChanged) once and
// clears the pending bits. Deferral does not nest.
//
// Stored forms: an attribute tree ("SetName", sub-tree lists "Set" and
// "DefSet" of "Name"/"Color", "FixedSize") and a binary form (name, count,
// entries, default count, defaults, fixed-size boolean). Reading the binary
// form checks the whole record first: a cut or forged record gives false
// and leaves the set as it was.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/drawing/ucolor.h"

class UColorSet : public CmObject
{
    CM_DECLARE_CLASS(UColorSet, CmObject)
public:
    static constexpr int32_t kChanged = 1;

    // Flag bits.
    static constexpr uint16_t kFixedSize = 0x01;
    static constexpr uint16_t kEntryChanged = 0x02;
    static constexpr uint16_t kListChanged = 0x04;
    static constexpr uint16_t kNameChanged = 0x08;
    static constexpr uint16_t kDeferred = 0x10;

    static constexpr const char* kOutOfRangeName = "Index out of range!";

    explicit UColorSet(const char* name = nullptr);
    UColorSet(const UColorSet& other) = default;

    const FString& getSetName() const { return colorSetName; }
    void setSetName(const char* name);
    uint16_t getFlags() const { return flags; }
    bool isFixedSize() const { return (flags & kFixedSize) != 0; }
    void setFixedSize(bool state);

    // ----- entries ----------------------------------------------------------
    int32_t getCount() const { return int32_t(colors.size()); }
    // White outside 0 .. count - 1.
    UColor getColor(int32_t index) const;
    // kOutOfRangeName outside 0 .. count - 1.
    const char* getName(int32_t index) const;
    // Out of range: nothing at all, no notice.
    void setColor(int32_t index, const UColor& color);
    // Out of range: the name stays, but the notice step still runs.
    void setName(int32_t index, const char* name);
    // Before entry index when it exists, else at the end.
    void insert(const char* name, const UColor& color, int32_t index);
    // Out of range: nothing removed, the notice step still runs.
    void removeAt(int32_t index);
    void removeAll();
    // The first entry equal by UColor::equals, or -1.
    int32_t indexOfColor(const UColor& color) const;
    // index <- the last entry whose name matches (default case mode), or -1.
    bool findName(const char* name, int32_t& index) const;
    UColor getColorByName(const char* name) const;
    void setColorByName(const char* name, const UColor& color);

    // ----- defaults ---------------------------------------------------------
    int32_t getDefaultCount() const { return int32_t(defaultColors.size()); }
    // The defaults become copies of the entries; no notice.
    void storeAsDefaults();
    // One notice (unless deferred): an equal count keeps the entries in place
    // and overwrites them, another count rebuilds the list.
    void restoreDefaults();

    // ----- adjustments on the 0..255 lightness / saturation scale -------------
    void lighten(int32_t amount);
    void darken(int32_t amount);
    void saturate(int32_t amount);
    void desaturate(int32_t amount);

    void setDeferred(bool state);
    bool isDeferred() const { return (flags & kDeferred) != 0; }

    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    enum class Component
    {
        lightness,
        saturation
    };
    void adjust(Component component, int32_t delta);
    void noticeStep();
    void append(const char* name, uint32_t rgb);

    std::vector<uint32_t> colors;
    std::vector<uint32_t> defaultColors;
    std::vector<FString> names;
    std::vector<FString> defaultNames;
    FString colorSetName;
    uint16_t flags = 0;
};

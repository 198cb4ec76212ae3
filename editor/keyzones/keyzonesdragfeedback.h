#pragma once
// KeyZonesDragFeedback: what a drag of browser items shows over the
// key-zone map, and the import a drop there runs. Each move chooses the
// mapping by the pointer: with several samples in the lowest quarter they
// stack on one key (by velocity, or overlapping with command); elsewhere
// command maps them on white or black keys (by the key under the pointer),
// and otherwise they go chromatically, one key per sample in the lower half
// and up to 13 keys per sample at the top edge. The keys they would take
// are outlined on the map.
//
// Owned by the drag pack from the drag's entry to its end; it owns its
// items. Main thread.

#include <cstdint>

#include "base/object/cmref.h"
#include "browser/import/importoptions.h"
#include "gui/dataexchange/ustandarddragfeedback.h"
#include "gui/drawing/ucolor.h"

class ImportItems;
class KeyZonesView;
class UDrawDevice;
class VstSampler;

class KeyZonesDragFeedback : public UStandardDragFeedback
{
public:
    // The outline colours when the scheme names none.
    static constexpr uint32_t kDefaultDragColour1 = 0xFF9C13;
    static constexpr uint32_t kDefaultDragColour2 = 0x000000;

    // Takes over the caller's reference of items. The import goes into the
    // sampler's current program, each zone's root key at its low key.
    KeyZonesDragFeedback(ImportItems* items, VstSampler* sampler);
    KeyZonesDragFeedback(const KeyZonesDragFeedback&) = delete;
    KeyZonesDragFeedback& operator=(const KeyZonesDragFeedback&) = delete;
    ~KeyZonesDragFeedback() override;

    // Chooses the mapping for the pointer at where (the map's coordinates),
    // outlines it on the map and refreshes the map's tool tip.
    void track(UDragPack* pack, UView* view, const FTypes::Point& where);
    void drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where) override;
    // The mapping for the pointer at where, without drawing.
    void place(KeyZonesView& map, const FTypes::Point& where, bool command);
    // Outlines the current mapping on device in the map's coordinates.
    void drawPreview(KeyZonesView& map, UDrawDevice& device);

    ImportItems* getItems() const { return items.get(); }
    ImportOptions& getOptions() { return options; }

private:
    void outline(UDrawDevice& device, const URect& box);
    void remember(const URect& box);

    CmRef<ImportItems> items;
    ImportOptions options;
    UColor dragColour1;
    UColor dragColour2;
};

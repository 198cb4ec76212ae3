#pragma once
// KeyboardImportFeedback: what a drag of import items shows over the
// on-screen keyboard, and the import a drop there runs. Each move places
// the import by the pointer: in the lowest quarter several samples stack on
// one key (by velocity, or overlapping with command); elsewhere command maps
// them on white or black keys, and otherwise they go chromatically with
// more keys per sample the higher the pointer (1..12, then 24 up to 72 at
// the top edge). The keys they would take are outlined in two colours.
//
// Owned by the drag pack from the drag's entry to its end. Main thread.

#include <cstdint>

#include "base/object/cmref.h"
#include "browser/import/importoptions.h"
#include "gui/dataexchange/ustandarddragfeedback.h"
#include "gui/drawing/ucolor.h"

class ImportItems;
class KeyboardView;
class UDrawDevice;
class VstSampler;

class KeyboardImportFeedback : public UStandardDragFeedback
{
public:
    // The outline colours when the scheme names none.
    static constexpr uint32_t kDefaultOutlineColour1 = 0xFF9C13;
    static constexpr uint32_t kDefaultOutlineColour2 = 0x000000;

    // Takes over the caller's reference of items. The import goes into the
    // sampler's current program, with each zone's root key at its low key.
    KeyboardImportFeedback(ImportItems* items, VstSampler* sampler);
    KeyboardImportFeedback(const KeyboardImportFeedback&) = delete;
    KeyboardImportFeedback& operator=(const KeyboardImportFeedback&) = delete;
    ~KeyboardImportFeedback() override;

    // Sets the mapping for the pointer at where (the keyboard's
    // coordinates) and draws its preview; the base's show and move call it.
    void track(UDragPack* pack, UView* view, const FTypes::Point& where);
    void drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where) override;
    // The mapping for the pointer at where without drawing: mode, keys per
    // sample and the range's key.
    void place(KeyboardView& keyboard, const FTypes::Point& where, bool command);
    // Draws the outlines of the current mapping on device.
    void drawPreview(KeyboardView& keyboard, UDrawDevice& device);

    ImportItems* getItems() const { return items.get(); }
    ImportOptions& getOptions() { return options; }
    const UColor& getOutlineColour1() const { return outlineColour1; }
    const UColor& getOutlineColour2() const { return outlineColour2; }

private:
    // Frames polygon (or rect) with the first colour, then the inset shape
    // with the second; the bounds join the area drawn.
    void outlineKeys(KeyboardView& keyboard, UDrawDevice& device, int32_t first, int32_t last, bool secondOnlyWide);
    void remember(const URect& bounds);

    CmRef<ImportItems> items;
    ImportOptions options;
    UColor outlineColour1;
    UColor outlineColour2;
};

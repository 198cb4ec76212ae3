/*
 * Links a browser drag over the key-zone map to the import that its drop starts.
 * KeyZonesView::onDragEnter hangs a feedback on the drag, and each drawFeedback call then runs
 * place, which writes the mapping into the shared options, before drawPreview, which reads them.
 * The drop posts those same options, so the import follows the last tracked position and not the
 * point passed to onDrop.
 */
#include "editor/keyzones/keyzonesdragfeedback.h"

#include <algorithm>
#include <cmath>

#include "browser/import/importitems.h"
#include "editor/keyzones/keyzonesview.h"
#include "engine/sampler/vstsampler.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/schemes/uscheme.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/udrawport.h"
#include "product/keyboard/keyboardgeometry.h"

namespace
{

// The selection colour of the map: the first outline of every key.
constexpr uint32_t kZoneDragSelectionColour = 0xFF9C13;

}  // namespace

KeyZonesDragFeedback::KeyZonesDragFeedback(ImportItems* items, VstSampler* sampler)
    : items(CmRef<ImportItems>::adopt(items)), options(sampler)
{
    // Read once, when the feedback is made; without a sampler it is null and dropImport refuses
    // the drop.
    options.target = sampler ? sampler->getCurrentPatch() : nullptr;
    options.keepRootKeys = false;
    // The defaults go in first so that both colours are defined even without a current scheme.
    dragColour1 = UColor::UColorFromRGB24(kDefaultDragColour1);
    dragColour2 = UColor::UColorFromRGB24(kDefaultDragColour2);
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        scheme->getSkinColorRGB("keyboardDrag1", kDefaultDragColour1, dragColour1);
        scheme->getSkinColorRGB("keyboardDrag2", kDefaultDragColour2, dragColour2);
    }
}

KeyZonesDragFeedback::~KeyZonesDragFeedback() = default;

void KeyZonesDragFeedback::drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where)
{
    track(pack, view, where);
}

void KeyZonesDragFeedback::track(UDragPack* pack, UView* view, const FTypes::Point& where)
{
    auto* map = dynamic_cast<KeyZonesView*>(view);
    if (!map)
        return;
    // A missing pack counts as command not held.
    const bool command = pack && (pack->getModifiers() & UDragPack::kCommandModifier) != 0;
    place(*map, where, command);
    // The port serves this one move: adopt takes over its first reference, which is released on
    // return.
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(map));
    drawPreview(*map, *port);
    if (UView* window = map->getWindow())
        UToolTipCollection::get().updateDisplays(window);
}

void KeyZonesDragFeedback::place(KeyZonesView& map, const FTypes::Point& where, bool command)
{
    // onDragLeave and dropImport set the operation back to kNoOperation, so the moving state does
    // not outlast the drag.
    map.setOperation(KeyZonesView::kMoving, 0, 0, 0, 0);
    // A pointer beyond either end of the keys is held at the nearest end key.
    const int32_t key = std::clamp(map.stripeKeyAtX(where.x), 0, KeyPitch::kHighestKey);
    const int32_t count = items ? items->getSampleCount() : 0;
    const int32_t height = map.getCRect().height();
    // Fraction of the map's height from the top. A map without height gives 0, which avoids the
    // division and counts as the top edge.
    const double f = height > 0 ? double(where.y) / double(height) : 0.0;
    int32_t mode = ImportOptions::kMapChromatic;
    int32_t keysPerSample = 1;
    // The order of the tests matters: with several samples the lowest quarter wins over the white
    // and black mappings, while a single sample there falls through to them or to one key. In the
    // upper half the width grows towards the top: f = 0.25 gives 0.25 * 24 + 1 = 7 keys per
    // sample, f = 0 gives 13, and the clamp holds a pointer above the map at 13.
    if (count > 1 && f >= 0.75)
        mode = command ? ImportOptions::kMapOverlapping : ImportOptions::kMapVelocity;
    else if (command)
        mode = isBlackKey(key) ? ImportOptions::kMapOnBlackKeys : ImportOptions::kMapOnWhiteKeys;
    else if (f < 0.5)
        keysPerSample = std::clamp(int32_t(std::floor((0.5 - f) * 2.0 * 12.0 + 1.0)), 1, 13);
    // Just the starting key is stored; drawPreview works out the keys of the further samples from
    // it.
    options.range = KeyVelocityRangeStore(key, key, 0, 127);
    options.mappingMode = mode;
    options.keysPerSample = uint32_t(keysPerSample);
}

// Grows drawnRect to enclose the boxes drawn; the first box replaces an empty rectangle instead of
// being united with it.
void KeyZonesDragFeedback::remember(const URect& box)
{
    if (drawnRect.isEmpty())
        drawnRect = box;
    else
        drawnRect.unite(box);
}

// Draws two nested frames, and remembers just the outer box because it encloses the inner one.
void KeyZonesDragFeedback::outline(UDrawDevice& device, const URect& box)
{
    device.setPen(UPen(UColor::UColorFromRGB24(kZoneDragSelectionColour)));
    device.frameRect(box);
    URect inner(box);
    inner.inset(1);
    device.setPen(UPen(dragColour2));
    device.frameRect(inner);
    remember(box);
}

void KeyZonesDragFeedback::drawPreview(KeyZonesView& map, UDrawDevice& device)
{
    const int32_t count = items ? items->getSampleCount() : 0;
    KeyVelocityRange range(options.range.lowKey(), options.range.lowKey(), 0, 127);
    CRect box;
    switch (options.mappingMode)
    {
        case ImportOptions::kMapChromatic:
        case ImportOptions::kMapOnWhiteKeys:
        case ImportOptions::kMapOnBlackKeys:
        {
            const int32_t width = options.getKeyWidth();
            // Samples that would start above the highest key get no outline, and one that starts
            // below it is cut off there. From key 60 with a width of 7 the boxes cover 60..66,
            // then 67..73.
            for (int32_t i = 0; i < count && range.lowKey <= KeyPitch::kHighestKey; ++i)
            {
                range.highKey = std::min(range.lowKey + width - 1, KeyPitch::kHighestKey);
                map.getCellRect(box, range);
                outline(device, box);
                if (options.mappingMode == ImportOptions::kMapChromatic)
                    range.lowKey += width;
                else
                    range.shiftKeys(0, options.mappingMode == ImportOptions::kMapOnWhiteKeys
                                           ? KeyVelocityRange::kNextWhite
                                           : KeyVelocityRange::kNextBlack);
            }
            break;
        }
        case ImportOptions::kMapOverlapping:
        {
            // The samples share one key and the full velocity range, so a single filled box stands
            // for them all.
            map.getCellRect(box, range);
            device.setBrush(UBrush::UBrushFromColor(dragColour1));
            device.fillRect(box);
            device.setPen(UPen(dragColour2));
            device.frameRect(box);
            // A box 7 pixels wide still has 3 left after the inset of 2 on both sides; narrower
            // ones get no inner frame.
            if (box.right - box.left > 6)
            {
                URect inner(box);
                inner.inset(2);
                device.frameRect(inner);
            }
            remember(box);
            break;
        }
        case ImportOptions::kMapVelocity:
        {
            map.getCellRect(box, range);
            const int32_t height = box.bottom - box.top;
            // Each strip needs at least 2 pixels, so a box 100 high shows at most 50 strips
            // however many samples there are. A box less than 2 high gives none, and leaving here
            // avoids dividing by zero below.
            const int32_t strips = std::min(height / 2, count);
            if (strips <= 0)
                break;
            const float step = float(height) / float(strips);
            for (int32_t i = 0; i < strips; ++i)
            {
                const int32_t top = box.top + int32_t(float(i) * step);
                // The extra pixel makes neighbours overlap, so rounding leaves no gap: for top 0,
                // height 10 and 3 strips, the first spans 0..4 and the next starts at 3.
                URect strip(box.left, top, box.right, int32_t(float(top) + step + 1.0f));
                device.setPen(UPen(dragColour1));
                device.frameRect(strip);
                strip.inset(1);
                device.setPen(UPen(dragColour2));
                device.frameRect(strip);
            }
            remember(box);
            break;
        }
        default:
            break;
    }
}

// ----- the map's side of a browser drag -------------------------------------------------------

bool KeyZonesView::onDragEnter(const FTypes::Point&, UDragPack* drag)
{
    if (!drag)
        return false;
    ImportItems* items = ImportItems::fromDataPackage(drag, sampler);
    if (!items)
        return false;
    // The feedback takes over the reference to items, so it is not released here.
    drag->setFeedback(new KeyZonesDragFeedback(items, sampler));
    return true;
}

bool KeyZonesView::onDragLeave(const FTypes::Point&, UDragPack*)
{
    operation = kNoOperation;
    return true;
}

int32_t KeyZonesView::dropImport(UDragPack* drag)
{
    operation = kNoOperation;
    if (UView* window = getWindow())
        window->activate(true);
    auto* feedback = drag ? dynamic_cast<KeyZonesDragFeedback*>(drag->getFeedback()) : nullptr;
    if (!feedback || !feedback->getItems() || !feedback->getOptions().target || !isMouseEnabled())
        return kDropRefused;
    // A reference, so the dropped mark lands in the options that place filled and must be set
    // before they are posted.
    ImportOptions& options = feedback->getOptions();
    options.dropped = true;
    return feedback->getItems()->postImport(options) ? kDropTaken : kDropRefused;
}

int32_t KeyZonesView::onDrop(const FTypes::Point& where, UDragPack* drag)
{
    // Browser items carry the feedback made on entry; anything else is a
    // drop of files.
    if (drag && dynamic_cast<KeyZonesDragFeedback*>(drag->getFeedback()))
        return dropImport(drag);
    return CView::onDrop(where, drag);
}

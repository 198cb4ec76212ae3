/*
 * Places a dragged set of samples on the on-screen keyboard and draws where they would land. Each
 * drawFeedback goes through track, which first lets place turn the pointer position and the
 * command key into options; drawPreview then outlines keys from those options and the sample count
 * alone. The keyboard's tool tip describes the same options and its drop imports with them, so all
 * three follow the last place call.
 */
#include "editor/keyboard/keyboardimportfeedback.h"

#include <algorithm>

#include "browser/import/importitems.h"
#include "editor/keyboard/keyboardview.h"
#include "engine/sampler/vstsampler.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/geometry/upolygon.h"
#include "gui/schemes/uscheme.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/udrawport.h"

KeyboardImportFeedback::KeyboardImportFeedback(ImportItems* items, VstSampler* sampler)
    : items(CmRef<ImportItems>::adopt(items)), options(sampler)
{
    // Without a sampler the target is null, and the keyboard's onDrop refuses such a drop.
    options.target = sampler ? sampler->getCurrentPatch() : nullptr;
    options.keepRootKeys = false;
    outlineColour1 = UColor::UColorFromRGB24(kDefaultOutlineColour1);
    outlineColour2 = UColor::UColorFromRGB24(kDefaultOutlineColour2);
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        scheme->getSkinColorRGB("keyboardDrag1", kDefaultOutlineColour1, outlineColour1);
        scheme->getSkinColorRGB("keyboardDrag2", kDefaultOutlineColour2, outlineColour2);
    }
}

KeyboardImportFeedback::~KeyboardImportFeedback() = default;

void KeyboardImportFeedback::drawFeedback(UDragPack* pack, UView* view, const FTypes::Point& where)
{
    track(pack, view, where);
}

void KeyboardImportFeedback::track(UDragPack* pack, UView* view, const FTypes::Point& where)
{
    // Over another kind of view nothing is placed or drawn, and the options keep their last
    // mapping.
    auto* keyboard = dynamic_cast<KeyboardView*>(view);
    if (!keyboard)
        return;
    const bool command = pack && (pack->getModifiers() & UDragPack::kCommandModifier) != 0;
    place(*keyboard, where, command);
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(new UDrawPort(keyboard));
    drawPreview(*keyboard, *port);
    // The tool tip shows the new placement at once.
    if (UView* window = keyboard->getWindow())
        UToolTipCollection::get().updateDisplays(window);
}

void KeyboardImportFeedback::place(KeyboardView& keyboard, const FTypes::Point& where, bool command)
{
    const UPoint point(where.x, where.y);
    int32_t key = keyboard.pointToKey(point, nullptr);
    const int32_t count = items ? items->getSampleCount() : 0;
    const int32_t height = keyboard.getRect().bottom - keyboard.getRect().top;
    // ry is 0 at the top edge and 1 at the bottom; a view without height counts as the top instead
    // of dividing by zero.
    const float ry = height > 0 ? float(where.y) / float(height) : 0.0f;
    int32_t mode;
    int32_t keysPerSample = 1;
    // A single sample has nothing to stack, so in the lowest quarter it falls through to the
    // branches below, where b is 0 and it takes one key.
    if (count > 1 && ry >= 0.75f)
    {
        mode = command ? ImportOptions::kMapOverlapping : ImportOptions::kMapVelocity;
        // pointToKey turns black keys into their white neighbour this far down; asking pianoKeyAtX
        // directly lets a stack land on a black key too.
        key = std::clamp(keyboard.pianoKeyAtX(where.x), 0, KeyPitch::kHighestKey);
    }
    else if (command)
        mode = isBlackKey(key) ? ImportOptions::kMapOnBlackKeys : ImportOptions::kMapOnWhiteKeys;
    else
    {
        // One more key per sample for each eighteenth of the way from the
        // three-quarter line to the top, octaves from twelve keys on.
        mode = ImportOptions::kMapChromatic;
        // At ry 0.5 b is 6 and each sample takes 7 keys. b 11 and 12 both give 12 keys, 13 gives
        // 24, and the top edge, 18 held to 17, gives 72.
        const int32_t b = std::clamp(int32_t((0.75f - ry) / 0.75f * 18.0f), 0, 17);
        keysPerSample = b <= 11 ? b + 1 : 12 * b - 132;
    }
    options.range = KeyVelocityRangeStore(key, key, 0, 127);
    options.mappingMode = mode;
    options.keysPerSample = uint32_t(keysPerSample);
}

// Widens the inherited drawnRect by bounds and one pixel around them; an empty drawnRect just
// becomes that rectangle.
void KeyboardImportFeedback::remember(const URect& bounds)
{
    URect grown(bounds);
    grown.inset(-1);
    if (drawnRect.isEmpty())
        drawnRect = grown;
    else
        drawnRect.unite(grown);
}

void KeyboardImportFeedback::outlineKeys(KeyboardView& keyboard, UDrawDevice& device, int32_t first, int32_t last,
                                         bool secondOnlyWide)
{
    UPolygon outline;
    if (!keyboard.keyOutline(first, last, outline, 1))
        return;
    device.setPen(UPen(outlineColour1));
    device.framePolygon(outline);
    // Taken now because the second keyOutline call below refills outline.
    const URect bounds = outline.getBounds();
    remember(bounds);
    // An outline this narrow has no room inside for the second one.
    if (secondOnlyWide && bounds.right - bounds.left <= 2)
        return;
    if (!keyboard.keyOutline(first, last, outline, 2))
        return;
    device.setPen(UPen(outlineColour2));
    device.framePolygon(outline);
    remember(outline.getBounds());
}

void KeyboardImportFeedback::drawPreview(KeyboardView& keyboard, UDrawDevice& device)
{
    const int32_t count = items ? items->getSampleCount() : 0;
    const int32_t key = options.range.lowKey();
    switch (options.mappingMode)
    {
        case ImportOptions::kMapChromatic:
        {
            // With key 60 and n 3 the outlines cover 60 to 62, then 63 to 65. Samples that would
            // start past the last key get none, and the last outline is cut at the highest key.
            const int32_t n = options.getKeyWidth();
            for (int32_t j = 0; j < count && key + j * n < KeyPitch::kKeyCount; j++)
            {
                const int32_t from = key + j * n;
                outlineKeys(keyboard, device, from, std::min(from + n - 1, KeyPitch::kHighestKey), false);
            }
            break;
        }
        case ImportOptions::kMapOnWhiteKeys:
        case ImportOptions::kMapOnBlackKeys:
        {
            const bool white = options.mappingMode == ImportOptions::kMapOnWhiteKeys;
            // place chose the mode by this key's colour, so the walk starts on the right colour
            // and keeps it: 60, 62, 64, 65 on white keys, 61, 63, 66, 68 on black ones.
            int32_t k = key;
            for (int32_t j = 0; j < count && k < KeyPitch::kKeyCount; j++)
            {
                outlineKeys(keyboard, device, k, -1, true);
                const int32_t pitch = k % 12;
                if (white)
                    k += pitch == 4 || pitch == 11 ? 1 : 2;
                else
                    k += pitch == 3 || pitch == 10 ? 3 : 2;
            }
            break;
        }
        case ImportOptions::kMapOverlapping:
        {
            URect r;
            if (!keyboard.keyRect(key, r))
                break;
            UBrush brush = UBrush::UBrushFromColor(outlineColour1);
            device.setBrush(brush);
            device.fillRect(r);
            device.setPen(UPen(outlineColour2));
            device.frameRect(r);
            if (r.right - r.left > 6)
            {
                URect inner(r);
                inner.inset(2);
                device.frameRect(inner);
            }
            remember(r);
            break;
        }
        case ImportOptions::kMapVelocity:
        {
            URect r;
            if (!keyboard.keyRect(key, r) || count <= 0)
                break;
            const int32_t height = r.bottom - r.top;
            // A band needs two pixels to show, so 150 samples on a key 200 pixels high are drawn
            // as 100 bands.
            const int32_t bands = std::min(height / 2, count);
            if (bands <= 0)
                break;
            const float h = float(height) / float(bands);
            for (int32_t i = 0; i < bands; i++)
            {
                // The extra pixel makes neighbours share a row: with height 100 and 3 bands the
                // first spans 0 to 34 and the second 33 to 67.
                URect band(r.left, r.top + int32_t(float(i) * h), r.right, r.top + int32_t(float(i) * h + h + 1.0f));
                device.setPen(UPen(outlineColour1));
                device.frameRect(band);
                band.inset(1);
                device.setPen(UPen(outlineColour2));
                device.frameRect(band);
            }
            remember(r);
            break;
        }
        default:
            break;
    }
}

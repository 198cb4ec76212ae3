// KeyZonesView: what the key-zone map paints. Zone fills come from two
// rectangle lists (muted zones and the others) merged until stable, so that
// zones sharing their key columns or velocity rows cost one fill; overlaps
// and frames go through the drawn-facet list, so identical zones and
// overlaps are drawn once per pass. Patches of kSimpleZoneCount zones or
// more draw simple frames and no overlaps of their own zones.
//
// All geometry is computed in the view's coordinates and moved into the
// parent's (the drawing context's) at the call.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/geometry/geometryarithmetic.h"
#include "base/text/ulanguageinfo.h"
#include "editor/keyzones/keyzonesview.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/udrawdevice.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"

namespace
{

// Fills by velocity band: >= 96, 64..95, 32..63, below 32.
constexpr CRgbaColor kZoneBandColours[4] = {
    {41, 113, 209, 230}, {28, 83, 156, 230}, {14, 41, 77, 230}, {7, 19, 35, 230}};
// Ordered like the zone table, top band first. drawOverlap counts its bands from the bottom, so it
// reads this table backwards.
constexpr CRgbaColor kOverlapBandColours[4] = {{21, 89, 129, 230}, {8, 63, 86, 230}, {0, 21, 37, 230}, {0, 4, 15, 230}};
// The plain colours are the second band's entries. They serve while patternFill is off, when a
// zone gets one colour whatever its velocities.
constexpr CRgbaColor kPlainZoneColour = kZoneBandColours[1];
constexpr CRgbaColor kPlainOverlapColour = kOverlapBandColours[1];
constexpr CRgbaColor kMutedZoneColour{127, 127, 127, 255};
constexpr CRgbaColor kKeyFadeMarkColour{180, 180, 180, 255};
constexpr CRgbaColor kVelocityFadeMarkColour{235, 235, 235, 255};
constexpr CRgbaColor kNameBackground{115, 195, 236, 220};
constexpr CRgbaColor kNameTextPattern{0, 0, 0, 255};
constexpr CRgbaColor kNameTextPlain{180, 180, 180, 255};
constexpr CRgbaColor kFrameLight{200, 200, 200, 255};
constexpr CRgbaColor kFrameDark{0, 0, 0, 255};
constexpr CRgbaColor kFolderFrameLight{84, 152, 191, 255};
constexpr CRgbaColor kSimpleFrame{222, 222, 222, 255};
constexpr CRgbaColor kFolderSimpleFrame{84, 152, 191, 255};
constexpr CRgbaColor kEditZoneColour{9, 255, 187, 255};
constexpr CRgbaColor kSelectionColour{255, 156, 19, 255};
constexpr CRgbaColor kFolderSelectionColour{255, 0, 255, 255};
constexpr CRgbaColor kGridGrey{110, 110, 110, 255};
// Grid lines on multiples of 8: above 96, above 64, above 32, other.
constexpr CRgbaColor kGridBandColours[4] = {
    {115, 195, 231, 255}, {95, 175, 211, 255}, {75, 155, 191, 255}, {55, 135, 171, 255}};
constexpr CRgbaColor kScaleText{212, 233, 236, 255};
constexpr CRgbaColor kScaleTickEighth{255, 0, 0, 255};
constexpr CRgbaColor kScaleTick{0, 0, 0, 255};
constexpr CRgbaColor kMacroBackground{0, 0, 0, 255};

constexpr int32_t kNameFont = 11;
constexpr int32_t kMacroNameFont = 12;
constexpr int32_t kNameCellWidth = 10;
constexpr int32_t kNameCellHeight = 9;
// With this value in playIf[0], hasKeyFade reports no fade even if the two fade bounds differ.
constexpr uint8_t kKeyFadeOff = 3;

// The process-wide list of what the current pass drew.
std::vector<OverlapSampleFacet>& drawnFacets()
{
    // Made on first use and shared by all views of the process. Whoever fills it must empty it
    // before another kind of drawing starts, which drawSamples does after the overlaps and again
    // after the frames.
    static std::vector<OverlapSampleFacet> facets;
    return facets;
}

// False when an equal facet was drawn in this pass; else records it.
bool claimFacet(const KeyVelocityRange& range, int32_t flag)
{
    // The flag is stored with the four bounds. Frames pass 1 for a selected zone and 0 for
    // another, while overlaps pass 1, so the two kinds of drawing can't share one filled list.
    const OverlapSampleFacet facet{range.lowKey, range.highKey, range.lowVelocity, range.highVelocity, flag};
    std::vector<OverlapSampleFacet>& facets = drawnFacets();
    if (std::find(facets.begin(), facets.end(), facet) != facets.end())
        return false;
    facets.push_back(facet);
    return true;
}

const CRgbaColor& gridBandColour(int32_t velocity)
{
    // The limits belong to the lower band: 97 gives entry 0, but 96 gives entry 1, 64 entry 2 and
    // 32 entry 3.
    return kGridBandColours[velocity > 96 ? 0 : (velocity > 64 ? 1 : (velocity > 32 ? 2 : 3))];
}

bool zoneIsMuted(const VstSample* zone)
{
    return (zone->muteWord & 1u) != 0;
}

bool zoneIsSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

bool hasKeyFade(const VstSample* zone)
{
    return zone->keyFadeLow() < zone->keyFadeHigh() && zone->playIf[0] != kKeyFadeOff;
}

bool hasVelocityFade(const VstSample* zone)
{
    return zone->velocityFadeLow() < zone->velocityFadeHigh();
}

// q takes r: q holds r, or both share their columns and their rows meet,
// or share their rows and their columns meet.
bool joinsRect(const CRect& q, const CRect& r)
{
    // Here r must lie inside q; equal edges count as inside, so a duplicate rectangle is taken
    // too.
    const bool holds = q.left <= r.left && q.top <= r.top && q.right >= r.right && q.bottom >= r.bottom;
    // Touching is enough, since the comparison is >=. With q = (0, 0, 10, 5) and r = (0, 5, 10, 9)
    // the smaller bottom is 5 and the larger top is 5, so they join and become (0, 0, 10, 9).
    const bool column =
        q.left == r.left && q.right == r.right && std::min(q.bottom, r.bottom) >= std::max(q.top, r.top);
    const bool row = q.top == r.top && q.bottom == r.bottom && std::min(q.right, r.right) >= std::max(q.left, r.left);
    return holds || column || row;
}

void uniteRect(CRect& q, const CRect& r)
{
    // Call this only after joinsRect said yes. In its three cases the bounding box covers exactly
    // the area of the two rectangles; for other pairs it would also paint space that belongs to no
    // zone.
    q = CRect(std::min(q.left, r.left), std::min(q.top, r.top), std::max(q.right, r.right),
              std::max(q.bottom, r.bottom));
}

CRgbaColor strongerRed(CRgbaColor colour)
{
    // The product is cut to a whole number and held at 255, as a uint8_t would wrap: 41 becomes 71
    // and 28 becomes 49. A red of 0 stays 0, so the two lowest overlap bands look the same muted
    // or not.
    colour.red = uint8_t(std::min(255, int32_t(colour.red * 1.75)));
    return colour;
}

}  // namespace

const std::vector<OverlapSampleFacet>& KeyZonesView::getDrawnFacets()
{
    // Hands out the live list itself, not a copy. drawSamples has emptied it by the time it
    // returns.
    return drawnFacets();
}

CRect KeyZonesView::toParent(const CRect& local) const
{
    // Only shifts by the view's origin, so width and height are kept. Apply it once, at the
    // context call; a rectangle moved twice would land off by the view's position.
    return CRect(local.left + rect.left, local.top + rect.top, local.right + rect.left, local.bottom + rect.top);
}

UPoint KeyZonesView::toParent(int32_t x, int32_t y) const
{
    return UPoint(x + rect.left, y + rect.top);
}

bool KeyZonesView::isVisibleRange(const KeyVelocityRange& range) const
{
    // A range ending one key left of the first visible key still counts. Nothing is tested against
    // the top of the view, so zones above it pass here and drawSampleFrame checks their rectangle
    // afterwards.
    return range.highKey >= getLowestKey() - 1 && range.lowKey <= lastVisibleKey && range.highVelocity >= firstVelocity;
}

void KeyZonesView::drawWithContext(CDrawContext* context)
{
    // On this early return markDirty(false) isn't reached, so the call leaves the dirty mark
    // alone. A macro view needs the bitmap too, though it paints a plain background.
    if (!context || !keyboardBitmap)
        return;
    // The order is the stacking: the background covers the whole view, the grid lies on it, the
    // zones cover the grid and the velocity scale comes last, over the zones.
    drawKeyboardStrip(context);
    drawGrid(context);
    // Reset here because drawSamples adds the passes of both its lists; the sum then belongs to
    // this one draw.
    lastMergePasses = 0;
    drawSamples(context, sampler ? sampler->getCurrentPatch() : nullptr);
    if (!isMacro())
        drawVelocityScale(context);
    markDirty(false);
}

void KeyZonesView::drawKeyboardStrip(CDrawContext* context)
{
    const int32_t width = viewWidth();
    const int32_t height = viewHeight();
    if (isMacro())
    {
        context->setFillColor(kMacroBackground);
        context->fillRect(toParent(CRect(0, 0, width, height)));
        return;
    }
    UBitmap* bitmap = keyboardBitmap ? keyboardBitmap->getBitmap() : nullptr;
    UDrawDevice* device = context->getDevice();
    if (!bitmap || !device)
        return;
    const int32_t tileWidth = bitmap->getWidth();
    const int32_t tileHeight = bitmap->getHeight();
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    // The first tile starts inside the octave at the first visible key.
    int32_t skip = int32_t(KeyPitch::kPianoLayout[getLowestKey() % 12] * getZoom());
    // With skip in 0..tileWidth - 1 the first tile shows at least one pixel, so shown is positive
    // and x moves right in every round of the loop.
    skip = std::clamp(skip, 0, tileWidth - 1);
    for (int32_t x = 0; x < width;)
    {
        // The first tile loses skip pixels and the last is cut at the view's edge. With tiles of
        // 168 pixels, a skip of 24 and a view of 400, the pieces are 144, 168 and 88 pixels wide.
        const int32_t shown = std::min(tileWidth - skip, width - x);
        device->drawBitmap(bitmap, URect(skip, 0, skip + shown, tileHeight), toParent(CRect(x, 0, x + shown, height)),
                           0);
        x += shown;
        skip = 0;
    }
}

void KeyZonesView::drawGrid(CDrawContext* context)
{
    const int32_t height = viewHeight();
    const int32_t last = viewWidth() - 1;
    context->setLineStyle(isMacro() ? 1 : 0);
    auto line = [&](int32_t y, const CRgbaColor& colour)
    {
        context->setFrameColor(colour);
        context->moveTo(toParent(0, y));
        context->lineTo(toParent(last, y));
    };
    // From six pixels a velocity upwards there is room for a line at every velocity; below that
    // only every eighth step gets one.
    if (pixelsPerVelocity >= 6.0)
    {
        for (int32_t w = firstVelocity + 1; w <= 128; ++w)
        {
            // y counts downwards, so higher velocities give smaller values. With a height of 600,
            // 6 pixels a velocity and firstVelocity 0, w = 8 lands on 599 - 48 = 551.
            const int32_t y = int32_t((height - 1) - (w - firstVelocity) * pixelsPerVelocity);
            // y shrinks as w grows, so once a line reaches the top row the later ones would lie
            // there or above it.
            if (y <= 0)
                break;
            // w is the velocity above the line and w - 1 the one below it, which picks the band:
            // the line at 96 is coloured by 95, the one at 104 by 103.
            line(y, w % 8 == 0 ? gridBandColour(w - 1) : kGridGrey);
        }
    }
    else
    {
        for (int32_t k = 0;; ++k)
        {
            // v is the velocity below the line, matching the w - 1 of the fine grid. It starts at
            // firstVelocity - 1 for the bottom line and grows by 8, so the loop ends past 127 at
            // the latest.
            const int32_t v = firstVelocity - 1 + 8 * k;
            const int32_t y = int32_t((height - 1) - 8 * k * pixelsPerVelocity);
            if (y < 0 || v > 127)
                break;
            line(y, gridBandColour(v));
        }
    }
    // Undoes the macro view's line style before the zones are drawn, and sets the font that
    // drawZoneName and the velocity scale expect to find.
    context->setLineStyle(0);
    context->setFont(kNameFont, 0, 0);
}

// ----- zone fills ---------------------------------------------------------------------------

void KeyZonesView::collectSampleRects(VstSamplerPatch* patch, std::vector<CRect>& normal,
                                      std::vector<CRect>& muted) const
{
    // A hidden patch drops out with everything below it. drawOverlaps and drawSampleFrames make
    // the same test, so a hidden folder leaves no fill, overlap or frame.
    if (!patch || patch->isHidden())
        return;
    for (int32_t k = patch->getChildCount() - 1; k >= 0; --k)
        collectSampleRects(patch->getChild(k), normal, muted);
    const CRect bounds(0, 0, viewWidth(), viewHeight());
    for (int32_t i = patch->getSampleCount() - 1; i >= 0; --i)
    {
        const VstSample* zone = patch->getSample(i);
        if (!zone)
            continue;
        CRect box;
        getSampleRect(box, zone);
        // The fill reaches one pixel further right and down than the zone's rectangle, so that it
        // also lies under the frame lines drawn at box.right and box.bottom.
        box.right += 1;
        box.bottom += 1;
        // Clipping comes before merging on purpose: zones that differ only outside the view get
        // equal edges here and can then join into one fill.
        box = CRect(std::max(box.left, bounds.left), std::max(box.top, bounds.top), std::min(box.right, bounds.right),
                    std::min(box.bottom, bounds.bottom));
        if (box.right <= box.left || box.bottom <= box.top)
            continue;
        // Each list is filled in its own colours, so a muted zone must never be united with one
        // that isn't.
        addRectToList(zoneIsMuted(zone) ? muted : normal, box);
    }
}

void KeyZonesView::addRectToList(std::vector<CRect>& list, const CRect& r)
{
    // The first rectangle that joins takes r and the search stops. The grown rectangle may now
    // meet others in the list; that is left to mergeRectList.
    for (CRect& q : list)
    {
        if (joinsRect(q, r))
        {
            uniteRect(q, r);
            return;
        }
    }
    list.push_back(r);
}

void KeyZonesView::mergeRectList(std::vector<CRect>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        for (size_t j = i + 1; j < list.size();)
        {
            if (joinsRect(list[i], list[j]))
            {
                uniteRect(list[i], list[j]);
                // j stays where it is, because the next entry has moved into its place. Entries
                // passed over before list[i] grew aren't tried again in this pass, which is why
                // fillRectList repeats it.
                list.erase(list.begin() + std::ptrdiff_t(j));
            }
            else
                ++j;
        }
    }
}

// Cuts the box into slices at the band edges. top is the first row not yet painted and only moves
// down, so the slices neither overlap nor leave gaps.
void KeyZonesView::fillBands(CDrawContext* context, const CRect& box, const CRgbaColor* colours, bool muted)
{
    // Band edges from the top: 128, 96, 64, 32, and the box's bottom.
    const int32_t height = viewHeight();
    int32_t top = box.top;
    for (int32_t band = 0; band < 4; ++band)
    {
        int32_t bottom = box.bottom;
        if (band < 3)
        {
            // Gives 96, 64 and 32 for the first three bands. At a height of 384 and 3 pixels a
            // velocity from 0, the edges are 96, 192 and 288; a box from 50 to 200 is painted as
            // 50..96, 96..192 and 192..200.
            const int32_t lower = 96 - 32 * band;
            bottom = std::min(box.bottom, int32_t(height - (lower - firstVelocity) * pixelsPerVelocity));
        }
        // False for a band that lies above the box or was used up by the one before; nothing is
        // painted and top keeps its row.
        if (bottom > top)
        {
            context->setFillColor(muted ? strongerRed(colours[band]) : colours[band]);
            context->fillRect(toParent(CRect(box.left, top, box.right, bottom)));
            top = bottom;
        }
        else
            top = std::max(top, bottom);
    }
}

int32_t KeyZonesView::fillRectList(CDrawContext* context, std::vector<CRect>& list, bool banded)
{
    int32_t passes = 0;
    // Starting at size + 1 makes the loop run at least once, even for an empty list. Each join
    // erases an entry, so an unchanged size proves that the pass joined nothing.
    for (size_t before = list.size() + 1; list.size() != before;)
    {
        before = list.size();
        mergeRectList(list);
        ++passes;
    }
    for (const CRect& box : list)
    {
        // Without bands the rectangles take whatever fill colour is set, so the caller must set it
        // first.
        if (banded)
            fillBands(context, box, kZoneBandColours, false);
        else
            context->fillRect(toParent(box));
    }
    return passes;
}

// ----- overlaps -------------------------------------------------------------------------------

void KeyZonesView::drawOverlaps(CDrawContext* context, VstSamplerPatch* patch)
{
    if (!patch || patch->isHidden())
        return;
    for (int32_t k = patch->getChildCount() - 1; k >= 0; --k)
        drawOverlaps(context, patch->getChild(k));
    // The count is tested after the folders were visited: a patch with too many zones skips only
    // its own overlaps, and its smaller folders still show theirs.
    const int32_t count = patch->getSampleCount();
    if (count >= kSimpleZoneCount)
        return;
    for (int32_t i = count - 1; i >= 0; --i)
    {
        const VstSample* zone = patch->getSample(i);
        if (!zone || zone->highKey < getLowestKey() - 1 || zone->lowKey > lastVisibleKey)
            continue;
        const KeyVelocityRange range = zone->getRange();
        // j runs below i, so each pair is compared once: for three zones 2-1, 2-0 and 1-0. Zones
        // of different patches are never compared.
        for (int32_t j = i - 1; j >= 0; --j)
        {
            const VstSample* other = patch->getSample(j);
            if (other && range.overlaps(other->getRange()))
                drawOverlap(zone, other, context);
        }
    }
}

void KeyZonesView::drawOverlap(const VstSample* a, const VstSample* b, CDrawContext* context)
{
    // The larger low and the smaller high of each pair give the shared part: keys 36..60 and
    // 48..72 leave 48..60. The zones must overlap, or a low bound would end up above its high one.
    const KeyVelocityRange common(std::max(a->lowKey, b->lowKey), std::min(a->highKey, b->highKey),
                                  std::max(a->lowVelocity, b->lowVelocity), std::min(a->highVelocity, b->highVelocity));
    // The visibility test comes first, so ranges outside the view don't fill the list. The first
    // pair to claim a range also decides its muted colour and its fade mark.
    if (!isVisibleRange(common) || !claimFacet(common, 1))
        return;
    CRect box;
    getCellRect(box, common);
    const bool muted = zoneIsMuted(a) || zoneIsMuted(b);
    if (patternFill)
    {
        // The bands of the common range from the bottom up, each from its
        // upper bound down to one pixel into the band below it, which it
        // covers there; the lowest one down to the rectangle's bottom.
        const int32_t height = viewHeight();
        int32_t belowTop = box.bottom - 1;
        for (int32_t band = 0; band < 4; ++band)
        {
            const int32_t lower = 32 * band;
            const int32_t upper = lower + 32;
            // Skips bands the range doesn't touch. For velocities 20..70 the bands from 0, 32 and
            // 64 are used, and the one from 96 is left out.
            if (common.highVelocity < lower || common.lowVelocity >= upper)
                continue;
            // The range's own top counts as highVelocity + 1, since a velocity's cell ends where
            // the next begins. At a height of 384 and 3 pixels a velocity from 0, the range 20..70
            // gets the tops 288, 192 and 384 - 213 = 171.
            const int32_t top = FTypes::geometry::truncate(
                height - (std::min(upper, common.highVelocity + 1) - firstVelocity) * pixelsPerVelocity);
            const CRgbaColor& colour = kOverlapBandColours[3 - band];
            context->setFillColor(muted ? strongerRed(colour) : colour);
            context->fillRect(toParent(CRect(box.left, top, box.right, belowTop + 1)));
            belowTop = top;
        }
    }
    else
    {
        context->setFillColor(muted ? strongerRed(kPlainOverlapColour) : kPlainOverlapColour);
        context->fillRect(toParent(box));
    }
    // One cross at most for an overlap: a key fade in either zone wins over velocity fades.
    const CRgbaColor* mark = nullptr;
    if (hasKeyFade(a) || hasKeyFade(b))
        mark = &kKeyFadeMarkColour;
    else if (hasVelocityFade(a) || hasVelocityFade(b))
        mark = &kVelocityFadeMarkColour;
    if (!mark)
        return;
    const CRect inner(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    context->setFrameColor(*mark);
    context->moveTo(toParent(inner.left, inner.top));
    context->lineTo(toParent(inner.right, inner.bottom));
    context->moveTo(toParent(inner.right, inner.top));
    context->lineTo(toParent(inner.left, inner.bottom));
}

// ----- frames ---------------------------------------------------------------------------------

void KeyZonesView::drawSampleFrames(CDrawContext* context, VstSamplerPatch* patch)
{
    if (!patch || patch->isHidden())
        return;
    // Folders go first, so the patch's own frames are drawn over theirs. The depth is raised only
    // around the call and tells drawSampleFrame to use the folder colours.
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
    {
        ++nestingDepth;
        drawSampleFrames(context, patch->getChild(k));
        --nestingDepth;
    }
    const bool simple = patch->getSampleCount() >= kSimpleZoneCount;
    for (int32_t i = patch->getSampleCount() - 1; i >= 0; --i)
        if (const VstSample* zone = patch->getSample(i))
            drawSampleFrame(zone, context, simple);
}

void KeyZonesView::drawZoneName(CDrawContext* context, const VstSample* zone, const CRect& box)
{
    if (isMacro())
        context->setFont(kMacroNameFont, 0, 0);
    context->setFillColor(kNameBackground);
    context->setFontColor(patternFill ? kNameTextPattern : kNameTextPlain);
    const CRect text(box.left + 1, box.top, box.right + 1, box.bottom);
    // Four pixels of excess are forgiven: a 40 pixel zone still takes a name 43 pixels wide
    // across. Without a device the width counts as 0 and the name is written across too.
    UDrawDevice* device = context->getDevice();
    const char* name = zone->name();
    // A name wider than its zone reads down a column instead.
    if ((device ? device->getTextWidth(name) : 0) - 4 < box.width())
        context->drawString(name, toParent(text), patternFill ? 1 : 0, 0);
    else
        drawNameColumn(context, name, text, box.height());
    // Undoes the larger macro font, because the next drawing expects the usual one.
    context->setFont(kNameFont, 0, 0);
}

void KeyZonesView::drawNameColumn(CDrawContext* context, const char* name, const CRect& text, int32_t height)
{
    // One character a cell of 10 x 9 pixels down a column, cut at the
    // zone's height. Cells are a pixel further apart under a Japanese
    // system, whose font stands taller, and a Shift-JIS character keeps its
    // two bytes in one cell.
    const bool japanese = ULanguageInfo::detectSystemLanguage() == ULanguageInfo::kJapanese;
    const int32_t step = japanese ? kNameCellHeight + 1 : kNameCellHeight;
    int32_t length = int32_t(std::strlen(name));
    // length counts bytes. A name of 8 in a zone 40 pixels high needs 72, so it is cut to 40 / 9 =
    // 4.
    if (kNameCellHeight * length > height)
        length = height / kNameCellHeight;
    const int32_t centreX = (text.left + text.right) / 2;
    const int32_t columnHeight = kNameCellHeight * length + 1;
    const int32_t top = (text.top + text.bottom - columnHeight) / 2;
    const CRect column(centreX - kNameCellWidth / 2, top, centreX + kNameCellWidth / 2, top + columnHeight);
    // Uses the fill colour that drawZoneName has set just before.
    if (patternFill)
        context->fillRect(toParent(column));
    // The characters in the name's own font, which the caller has set.
    int32_t y = column.top;
    for (int32_t i = 0; i < length; ++i, y += step)
    {
        // Room for a character of two bytes and the closing zero.
        char cell[3] = {name[i], 0, 0};
        const auto byte = uint8_t(name[i]);
        // The range test finds the first byte of a two-byte character. name[i + 1] is at worst the
        // closing zero, so a lone first byte at the end is drawn by itself. Taking the second byte
        // advances i, so the pair uses one cell but two of length.
        if (japanese && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) && name[i + 1] != 0)
            cell[1] = name[++i];
        else if (std::strchr("()-_", name[i]) != nullptr)
            cell[0] = ' ';
        context->drawString(cell, toParent(CRect(column.left, y, column.right, y + kNameCellHeight)), 0, 0);
    }
}

void KeyZonesView::drawSampleFrame(const VstSample* zone, CDrawContext* context, bool simple)
{
    const KeyVelocityRange range = zone->getRange();
    // A range is framed once for each selection state, so a selected zone isn't lost behind an
    // unselected one with the same bounds.
    if (!isVisibleRange(range) || !claimFacet(range, zoneIsSelected(zone) ? 1 : 0))
        return;
    CRect box;
    getSampleRect(box, zone);
    if (box.right < 0 || box.left > viewWidth() || box.bottom < 0 || box.top > viewHeight())
        return;
    // The name is placed in the zone's whole rectangle: a zone running past
    // an edge of the view shows the part of its name that lies inside.
    if (box.width() > 15 && box.height() > 10)
        drawZoneName(context, zone, box);

    const bool inFolder = nestingDepth > 0;
    const CRect frame(box.left + 1, box.top + 1, box.right, box.bottom);
    // Frames of five pixels or less either way have no room for two-coloured edges. Setting simple
    // here also leaves out the second selection square further down.
    if (frame.width() <= 5 || frame.height() <= 5 || simple)
    {
        simple = true;
        context->setFrameColor(inFolder ? kFolderSimpleFrame : kSimpleFrame);
        context->frameRect(toParent(frame));
    }
    else
    {
        context->setFrameColor(inFolder ? kFolderFrameLight : kFrameLight);
        // One pen path: up the left side and along the top in the light colour, then down the
        // right side and back along the bottom in the dark one. The pen keeps its place while the
        // colour changes.
        context->moveTo(toParent(frame.left, frame.bottom - 1));
        context->lineTo(toParent(frame.left, frame.top));
        context->lineTo(toParent(frame.right, frame.top));
        context->setFrameColor(kFrameDark);
        context->lineTo(toParent(frame.right, frame.bottom));
        context->lineTo(toParent(frame.left - 1, frame.bottom));
    }
    // Drawn one pixel inside the frame, so the selection frame below doesn't cover it.
    if (sampler && sampler->getSelectedSample() == zone)
    {
        context->setFrameColor(kEditZoneColour);
        context->frameRect(toParent(CRect(frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1)));
    }
    if (!zoneIsSelected(zone) || isMacro())
        return;
    context->setFrameColor(inFolder ? kFolderSelectionColour : kSelectionColour);
    context->frameRect(toParent(frame));
    const CRect span(box.left, box.top, box.right + 1, box.bottom + 1);
    const int32_t edge = getZoom() <= 0.25 ? 3 : (getZoom() <= 0.5 ? 6 : 7);
    // A zone narrower than the square gets one as wide as itself: a span of 5 with an edge of 7
    // gives a side of 5, running from its left edge to its right.
    const bool narrow = span.width() < edge;
    const int32_t side = narrow ? span.width() : edge;
    context->setFillColor(kSelectionColour);
    // The squares sit at the bottom right and the top left, the two corners from which clickZone
    // starts a resize.
    context->fillRect(
        toParent(CRect(narrow ? span.left : span.right - side, span.bottom - side, span.right, span.bottom)));
    if (!simple)
        context->fillRect(
            toParent(CRect(span.left, span.top, narrow ? span.right : span.left + side, span.top + side)));
}

void KeyZonesView::drawSamples(CDrawContext* context, VstSamplerPatch* program)
{
    if (!program)
        return;
    std::vector<CRect> normal;
    std::vector<CRect> muted;
    collectSampleRects(program, normal, muted);
    // The fill colour must be set before each list, as fills without bands use it. Muted zones go
    // first, so the others are painted over them.
    context->setFillColor(kMutedZoneColour);
    lastMergePasses += fillRectList(context, muted, false);
    context->setFillColor(kPlainZoneColour);
    lastMergePasses += fillRectList(context, normal, patternFill);

    drawOverlaps(context, program);
    // Needed between the two uses: a zone lying wholly inside another has an overlap equal to its
    // own range, and that entry would keep its selected frame from being drawn.
    drawnFacets().clear();
    nestingDepth = 0;
    drawSampleFrames(context, program);
    drawnFacets().clear();
}

void KeyZonesView::drawVelocityScale(CDrawContext* context)
{
    const int32_t width = viewWidth();
    const int32_t height = viewHeight();
    // The ticks and labels lie over the zones along the right edge.
    auto tick = [&](int32_t y, int32_t velocity, const CRgbaColor& colour, bool label)
    {
        context->setFrameColor(colour);
        // Each tick runs from the scale's left edge to the last pixel column of the view.
        context->moveTo(toParent(width - kVelocityScaleWidth, y));
        context->lineTo(toParent(width - 1, y));
        if (!label)
            return;
        char text[16];
        std::snprintf(text, sizeof(text), "%3d", int(velocity));
        // Centred in the box from 13 pixels above the tick to 7 below, drawn
        // straight over the zones and the grid.
        context->setFontColor(kScaleText);
        context->drawString(text, toParent(CRect(width - kVelocityScaleWidth, y - 13, width - 1, y + 7)), 0, 0);
    };
    if (pixelsPerVelocity >= 6.0)
    {
        for (int32_t v = firstVelocity + 1; v <= 127; ++v)
        {
            const int32_t y = int32_t((height - 1) - (v - firstVelocity) * pixelsPerVelocity);
            if (y <= 0)
                break;
            // From 25 pixels a velocity upwards every tick is labelled; below that only those on
            // multiples of 8, which are also the red ones.
            tick(y, v, v % 8 == 0 ? kScaleTickEighth : kScaleTick, pixelsPerVelocity >= 25.0 || v % 8 == 0);
        }
        return;
    }
    for (int32_t k = 0;; ++k)
    {
        const int32_t v = firstVelocity + 8 * k;
        const int32_t y = int32_t((height - 1) - 8 * k * pixelsPerVelocity);
        // Velocity 128, the upper edge of the range, may still get a tick but no label, since
        // labels stop at 127.
        if (y < 0 || v > 128)
            break;
        tick(y, v, kScaleTick, v <= 127);
    }
}

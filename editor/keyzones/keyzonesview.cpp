/*
 * Maps MIDI keys and velocities to pixels for the zone map and handles hover, read-out and
 * scrolling there. setNavigation turns a navigation state into the first velocity, row height and
 * last key that the hit tests and rectangles then use. Scrolling does not change these itself:
 * autoScroll sends a new state through sendState and relies on it coming back into setNavigation
 * before the call returns. Wheel and arrow keys feed the same path with made-up points just
 * outside an edge, so scrollTracker decides for them as for a dragged pointer. Pointer positions
 * become a key and velocity first, then a zone through findSampleAt.
 */
#include "editor/keyzones/keyzonesview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/geometry/geometryarithmetic.h"
#include "base/text/fstring.h"
#include "editor/base/neighbourzone.h"
#include "editor/keyzones/keyzonesdragfeedback.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/vstsample.h"
#include "gui/cursors/ucursor.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cviewhelpers.h"
#include "plugin/util/notenames.h"

CM_DEFINE_CLASS_RECORD(KeyZonesView, CView, nullptr, 0)

namespace
{

constexpr uint8_t kZoneMapKeyLeft = 11;
constexpr uint8_t kZoneMapKeyUp = 12;
constexpr uint8_t kZoneMapKeyRight = 13;
constexpr uint8_t kZoneMapKeyDown = 14;
// Command in the adapter's mouse-button word.
constexpr int32_t kZoneMapButtonCommand = 0x10;
// A velocity step of the vertical auto-scroll larger than the whole range
// ends its search.
constexpr double kZoneMapLastVelocityStep = 127.0;

// The fraction dropped; values beyond the int32 range (and NaN) are held.
int32_t zoneMapTruncate(double value)
{
    return FTypes::geometry::truncate(value);
}

int32_t zoneMapFloor(double value)
{
    // Floor before the conversion makes negative values go down, so -0.5 gives -1 where truncation
    // alone would give 0.
    return FTypes::geometry::truncate(std::floor(value));
}

// The y offset of the navigation that puts velocity at the bottom edge.
double zoneMapOffsetForVelocity(int32_t velocity)
{
    // Inverse of the row calculation in setNavigation. Velocity 27 gives 100 / 127 * 0.9 + 0.1,
    // about 0.809; setNavigation turns that back into 100 rows and 127 - 100 = 27.
    return double(127 - velocity) / 127.0 * 0.9 + 0.1;
}

std::string zoneMapNoteName(int32_t key)
{
    char text[16] = {};
    formatNoteName(key, text);
    return text;
}

}  // namespace

KeyZonesView::KeyZonesView(const CRect& frame, CControlListener* listener, VstSampler* sampler, int32_t macro)
    : CEditor(frame, 0, sampler, listener), macro(macro), storedWidth(frame.width()), scrollTracker(frame)
{
    // Position 0.25 is key 32 of 128, and y offset 1.0 starts the rows at velocity 0.
    setNavigation({0.25, 1.0, 0.5, 1.0});
    lastVisibleKey = std::min(stripeKeyAtX(frame.width()), kHighestKey);
}

KeyZonesView::~KeyZonesView()
{
    // Comes before the bitmaps are released, so a dependent that reads the view during the
    // notification still finds them.
    changed(kDestroyed);
    releaseKeyboardBitmaps();
}

// ----- navigation and geometry ---------------------------------------------------------------

void KeyZonesView::setNavigation(const NavigationState& state)
{
    // Read before setZoom replaces the key layout; the comparison at the end needs the old values
    // to tell whether the visible range moved.
    const int32_t previousLastKey = lastVisibleKey;
    const int32_t previousFirstKey = getLowestKey();
    const int32_t previousFirstVelocity = firstVelocity;

    setZoom(state, storedWidth, !isMacro());
    yOffset = state.positionY;
    yZoom = state.zoomY;
    lastVisibleKey = std::min(stripeKeyAtX(viewWidth()), kHighestKey);
    // Must follow setZoom, because the strip is picked by the new getZoom().
    chooseKeyboardBitmap();

    const double height = viewHeight();
    // In the macro view the rows share the height: 256 pixels at y zoom 1 give 2 pixels each.
    // Otherwise the row height ignores the view's height, for example 13.975 pixels at y zoom 0.5.
    pixelsPerVelocity = isMacro() ? height * (1.0 / 128.0) * yZoom : (1.0 - 0.882 * yZoom) * 25.0;
    // A macro view without height or zoom shows every velocity in a pixel
    // rather than dividing by zero.
    velocitiesPerPixel = pixelsPerVelocity > 0.0 ? 1.0 / pixelsPerVelocity : 128.0;

    // The highest first velocity that still leaves no empty rows above 127. With 300 pixels at
    // 2.95 per row, 101 whole rows fit, so the view starts at 27 at most, even when the offset
    // asks for 127.
    const int32_t fitted = std::max(0, 128 - zoneMapFloor(height * velocitiesPerPixel));
    // Rows held so that no offset, however far outside 0.1..1.0, overflows.
    const int32_t rows = std::clamp(zoneMapFloor((yOffset - 0.1) / 0.9 * 127.0 + 0.5), -256, 256);
    // Offset 0.4 gives 42 rows and so velocity 85, before the limit of the fitted rows applies.
    const int32_t scrolled = 127 - rows;
    firstVelocity = std::max(0, std::min(fitted, scrolled));

    // While autoScroll runs, redrawing is left to its caller, as handleKey and handleWheel show.
    if (!scrolling && (lastVisibleKey != previousLastKey || getLowestKey() != previousFirstKey ||
                       firstVelocity != previousFirstVelocity))
        markDirty(true);
}

NavigationState KeyZonesView::getState() const
{
    return {getRequestedScrollPosition(), yOffset, getRequestedZoom(), yZoom};
}

void KeyZonesView::getCellRect(CRect& out, const KeyVelocityRange& range) const
{
    const double height = viewHeight();
    // Ranges include their high bounds, hence the + 1 on highKey and highVelocity. With 256
    // pixels, 2 per row and first velocity 0, velocities 64..127 give top 0 and bottom 128. A zone
    // ending at 63 has its top at 128 too, so touching zones share an edge. Nothing is cut to the
    // view here.
    out.left = zoneMapTruncate(stripeKeyX(range.lowKey));
    out.top = zoneMapTruncate(height - (range.highVelocity - firstVelocity + 1) * pixelsPerVelocity);
    out.right = zoneMapTruncate(stripeKeyX(range.highKey + 1));
    out.bottom = zoneMapTruncate(height - (range.lowVelocity - firstVelocity) * pixelsPerVelocity);
}

void KeyZonesView::getSampleRect(CRect& out, const VstSample* zone) const
{
    if (!zone)
    {
        out = CRect();
        return;
    }
    getCellRect(out, zone->getRange());
    out.right -= 1;
    out.bottom -= 1;
}

int32_t KeyZonesView::velocityAtY(int32_t y) const
{
    // With 256 pixels and 2 per row, y 255 gives 0 and y 128 gives 64, but y 0 gives 128. Callers
    // that need a valid velocity must limit the result, as getTooltip does.
    return zoneMapTruncate((viewHeight() - y) * velocitiesPerPixel + firstVelocity);
}

void KeyZonesView::resetScrollTracker()
{
    // One pixel outside each edge, so the first position beyond an edge already scrolls while any
    // position inside does not.
    scrollTracker = CRect(-1, -1, viewWidth() + 1, viewHeight() + 1);
}

void KeyZonesView::sendState(const NavigationState& state)
{
    // Without a sampler or editor nothing is sent and the view stays where it is; the loops in
    // scrollVelocities have to end in that case as well.
    if (IVsEditor* editor = sampler ? sampler->getEditorInterface() : nullptr)
        editor->navigationChanged(state);
}

bool KeyZonesView::scrollKeys(int32_t x)
{
    const int32_t width = viewWidth();
    const int32_t firstKey = getLowestKey();
    bool scrolled = false;
    // Equality counts, so a pointer resting outside the edge scrolls again on each call until key
    // 0 is first.
    if (x <= scrollTracker.left && firstKey > 0)
    {
        scrollTracker.left = x;
        // The step grows with the distance and the zoom: x = -200 at zoom 0.5 gives 2.5, so 2
        // keys, and x = -1 still gives 1. The cap of 128 keeps a far-off pointer from overflowing
        // the subtraction.
        const int32_t step = std::max(1, zoneMapFloor(-double(x) * 0.025 * getZoom()));
        const int32_t key = std::max(0, firstKey - std::min(step, 128));
        sendState({key / 128.0, yOffset, getRequestedZoom(), yZoom});
        lastVisibleKey = std::min(stripeKeyAtX(width), kHighestKey);
        scrolled = true;
    }
    else
        scrollTracker.left = x >= 0 ? -1 : x;

    if (x >= scrollTracker.right && getLowestKey() <= 126)
    {
        scrollTracker.right = x;
        const int32_t step = std::max(1, zoneMapFloor((double(x) - width) * 0.025 * getZoom()));
        const int32_t key = std::min(kHighestKey, getLowestKey() + std::min(step, 128));
        sendState({key / 128.0, yOffset, getRequestedZoom(), yZoom});
        lastVisibleKey = std::min(stripeKeyAtX(width), kHighestKey);
        scrolled = true;
    }
    else
        scrollTracker.right = x < width + 1 ? width + 1 : x;
    return scrolled;
}

bool KeyZonesView::scrollVelocities(int32_t y)
{
    const int32_t height = viewHeight();
    bool scrolled = false;
    // Each search tries larger steps until the view moved as far as asked;
    // a view that does not move (no navigation behind it) ends the search
    // once the step passes the whole range, at both edges.
    if (y <= scrollTracker.top && firstVelocity <= 126)
    {
        scrollTracker.top = y;
        scrolled = true;
        // At 13.975 pixels per row, y = -400 starts with a step of 11.18, so 11 velocities. The
        // target is worked out afresh from firstVelocity in each round. When setNavigation holds
        // the view at its highest fitting velocity the target stays out of reach, and the loop
        // runs on until the step passes 127.
        for (double step = std::max(1.0, -double(y) * pixelsPerVelocity / 500.0);; step += 1.0)
        {
            const int32_t target = std::min(firstVelocity + std::min(zoneMapFloor(step), 128), 127);
            sendState({getRequestedScrollPosition(), zoneMapOffsetForVelocity(target), getRequestedZoom(), yZoom});
            if (firstVelocity >= target || firstVelocity > 126 || step > kZoneMapLastVelocityStep)
                break;
        }
    }
    else
        scrollTracker.top = y >= 0 ? -1 : y;

    // The mirror of the upper edge: a pointer below the view lowers firstVelocity, down to 0.
    if (y >= scrollTracker.bottom && firstVelocity > 0)
    {
        scrollTracker.bottom = y;
        scrolled = true;
        for (double step = std::max(1.0, (double(y) - height) * pixelsPerVelocity / 500.0);; step += 1.0)
        {
            const int32_t target = std::max(firstVelocity - std::min(zoneMapFloor(step), 128), 0);
            sendState({getRequestedScrollPosition(), zoneMapOffsetForVelocity(target), getRequestedZoom(), yZoom});
            if (firstVelocity <= target || firstVelocity == 0 || step > kZoneMapLastVelocityStep)
                break;
        }
    }
    else
        scrollTracker.bottom = y < height + 1 ? height + 1 : y;
    return scrolled;
}

bool KeyZonesView::autoScroll(const UPoint& point)
{
    // Saved and restored rather than simply cleared, so that a nested call does not end the outer
    // one's suppression of redraws.
    const bool wasScrolling = scrolling;
    scrolling = true;
    // Both axes are called before their results are joined; a direct || would skip the velocities
    // whenever the keys had scrolled.
    const bool keys = scrollKeys(point.x);
    const bool velocities = scrollVelocities(point.y);
    scrolling = wasScrolling;
    return keys || velocities;
}

VstSample* KeyZonesView::findSampleAt(VstSamplerPatch*& patch, int32_t key, int32_t velocity) const
{
    if (!patch)
        return nullptr;
    // The first match in list order wins, so where zones overlap the earlier one is found, and a
    // patch's own zones come before those in its folders.
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        if (!zone)
            continue;
        const KeyVelocityRange range = zone->getRange();
        if (key >= range.lowKey && key <= range.highKey && velocity >= range.lowVelocity &&
            velocity <= range.highVelocity)
            return zone;
    }
    // patch is overwritten by each folder tried and by the recursion, so the loop keeps its own
    // pointer to the patch whose children it walks. After a failed search patch may name some
    // folder, and a caller must not go on using it as the program.
    VstSamplerPatch* searched = patch;
    for (int32_t k = 0; k < searched->getChildCount(); ++k)
    {
        VstSamplerPatch* folder = searched->getChild(k);
        if (!folder || folder->isHidden())
            continue;
        patch = folder;
        if (VstSample* zone = findSampleAt(patch, key, velocity))
            return zone;
    }
    return nullptr;
}

// ----- the pointer ---------------------------------------------------------------------------

void KeyZonesView::setCursorId(int32_t id)
{
    cursorId = id;
    UView* target = findParentByClass("CFrame");
    (target ? target : this)->setCursor(UCursor::createThemeCursor(id));
}

bool KeyZonesView::onMouseMove(const FTypes::Point& where)
{
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!isMouseEnabled() || locked || !program)
        return true;
    UController* controller = UController::get();
    const int32_t modifiers = controller ? controller->getKeyModifiers() : 0;
    // Command without Option shows the arrow even over a zone, so no zone is looked up.
    if ((modifiers & UKeyCode::kCommand) && !(modifiers & UKeyCode::kOption))
    {
        setCursorId(kArrowCursor);
        return true;
    }
    VstSample* zone = findSampleAt(program, stripeKeyAtX(where.x), velocityAtY(where.y));
    if (!zone)
    {
        setCursorId(kArrowCursor);
        return true;
    }
    // Edge strips widen with the key zoom, so that zones with narrow columns keep some middle for
    // the move cursor.
    const int32_t tolerance = getZoom() <= 0.25 ? 2 : (getZoom() <= 0.5 ? 4 : 8);
    if (modifiers == (UKeyCode::kOption | UKeyCode::kCommand))
    {
        setCursorId(kHorizontalCursor);
        return true;
    }
    if (modifiers == (UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand))
    {
        setCursorId(kVerticalCursor);
        return true;
    }
    CRect box;
    getSampleRect(box, zone);
    const int32_t x = where.x;
    const int32_t y = where.y;
    // Only the bottom right and top left corners count, with a fixed 8 pixels. They are tested
    // first because such a point would also pass the edge tests; the other two corners fall
    // through to the left-right cursor.
    if ((x >= box.right - 8 && y >= box.bottom - 8) || (x <= box.left + 8 && y <= box.top + 8))
        setCursorId(kCrossCursor);
    else if (x >= box.right - tolerance || x <= box.left + tolerance)
        setCursorId(kHorizontalCursor);
    else if (y >= box.bottom - tolerance || y <= box.top + tolerance)
        setCursorId(kVerticalCursor);
    else
        setCursorId(kMoveCursor);
    return true;
}

bool KeyZonesView::onMouseLeave(const FTypes::Point&)
{
    // The cursor was set on the enclosing frame, so it would otherwise stay after the pointer has
    // left.
    setCursorId(kArrowCursor);
    return true;
}

void KeyZonesView::setOperation(int32_t mode, int32_t newFromKey, int32_t newFromVelocity, int32_t newToKey,
                                int32_t newToVelocity)
{
    // formatReadout uses the from and to values for moves and selections; for a resize only the
    // mode matters.
    operation = mode;
    fromKey = newFromKey;
    fromVelocity = newFromVelocity;
    toKey = newToKey;
    toVelocity = newToVelocity;
}

void KeyZonesView::formatReadout(int32_t key, int32_t velocity, const FTypes::Point& where)
{
    char point[64];
    std::snprintf(point, sizeof(point), "Key: %s (%d), Vel.:%d", zoneMapNoteName(key).c_str(), int(key), int(velocity));
    std::string text;
    switch (operation)
    {
        case kResizing:
            text = std::string("Resize Sample(s)\n") + point;
            break;
        case kMoving:
        {
            char move[160];
            std::snprintf(move, sizeof(move), "From Key: %s (%d), Vel.:%d\nTo     Key: %s (%d), Vel.: %d  (%d %d)",
                          zoneMapNoteName(fromKey).c_str(), int(fromKey), int(fromVelocity),
                          zoneMapNoteName(toKey).c_str(), int(toKey), int(toVelocity), int(toKey - fromKey),
                          int(toVelocity - fromVelocity));
            text = std::string("Move Sample(s)\n") + move;
            break;
        }
        case kSelecting:
        {
            // A band may be drawn in either direction, so from can lie above to; the read-out puts
            // the lower bound first.
            const int32_t lowKey = std::min(fromKey, toKey);
            const int32_t highKey = std::max(fromKey, toKey);
            char band[160];
            std::snprintf(band, sizeof(band), "Key: [%s - %s] (%d - %d)\nVel.: [%d - %d]",
                          zoneMapNoteName(lowKey).c_str(), zoneMapNoteName(highKey).c_str(), int(lowKey), int(highKey),
                          int(std::min(fromVelocity, toVelocity)), int(std::max(fromVelocity, toVelocity)));
            text = std::string("Sample(s) Selection\n") + band;
            break;
        }
        default:
        {
            VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
            VstSample* zone = findSampleAt(program, key, velocityAtY(where.y));
            if (zone)
            {
                char name[VstSample::kNameSize + 1] = {};
                zone->getName(name);
                char volume[32] = {};
                char pan[32] = {};
                zone->getParameterText(0, volume);
                zone->getParameterText(1, pan);
                const KeyVelocityRange range = zone->getRange();
                char header[VstSample::kNameSize + 160];
                std::snprintf(header, sizeof(header), "%s [%s-%s]\nKey:[%s-%s] R:%s Vel.:[%d-%d]\n", name, volume, pan,
                              zoneMapNoteName(range.lowKey).c_str(), zoneMapNoteName(range.highKey).c_str(),
                              zoneMapNoteName(zone->rootKey).c_str(), int(range.lowVelocity), int(range.highVelocity));
                text = header;
            }
            // Over an empty spot text is still empty here, and the read-out is the pointer's line
            // alone.
            text += point;
            break;
        }
    }
    // Kept as the program's bytes; the tool-tip display converts them.
    readout.assignCString(text.c_str());
}

bool KeyZonesView::getTooltip(FTypes::String& out, const FTypes::Point& where)
{
    // Cleared first, so a position outside the view returns false with an empty text instead of
    // the previous one.
    readout = FTypes::String();
    out = readout;
    if (where.x < 0 || where.y < 0 || where.x >= viewWidth() || where.y >= viewHeight())
        return false;
    UDragPack* drag = UDragPack::getCurrent();
    // A drag aimed at another view, or one with a different kind of feedback, gives null here and
    // the ordinary zone read-out follows.
    auto* feedback =
        drag && drag->getTarget() == this ? dynamic_cast<KeyZonesDragFeedback*>(drag->getFeedback()) : nullptr;
    if (feedback)
    {
        FString text;
        feedback->getOptions().describe(text);
        readout.assignCString(text.text() ? text.text() : "");
        out = readout;
        return true;
    }
    const int32_t key = stripeKeyAtX(where.x);
    const int32_t velocity = std::clamp(velocityAtY(where.y), 0, 127);
    formatReadout(key, velocity, where);
    out = readout;
    return true;
}

// ----- keys and the wheel --------------------------------------------------------------------

void KeyZonesView::selectNeighbourZone(bool next, bool extend)
{
    VstSamplerPatch* folder = nullptr;
    // sampler is used unchecked further down, so a zone found here has to imply that there is a
    // sampler and a folder.
    VstSample* zone = findNeighbourZone(sampler, next, folder);
    if (!zone)
        return;
    if (!extend)
        folder->deselectAll();
    sampler->setSelectedSample(zone);
    sampler->setSampleSelected(zone, true, true);
    // A zone reaching to or past either edge is brought to the middle.
    if (zone->lowKey <= stripeKeyAtX(0) || zone->highKey >= stripeKeyAtX(viewWidth() - 1))
        centerOnSample(folder, zone);
}

int32_t KeyZonesView::handleKey(const CKeyCode& key)
{
    if (!isMouseEnabled())
        return -1;
    const bool left = key.virt == kZoneMapKeyLeft;
    if (left || key.virt == kZoneMapKeyRight)
    {
        UPoint point;
        // Command turns the arrows into velocity scrolling: left aims below the view towards lower
        // velocities, right aims above it. The other coordinate is one pixel inside its tracker,
        // which keeps that axis still.
        if (key.modifier & CKeyCode::kCommand)
            point = UPoint(scrollTracker.left + 1, left ? viewHeight() + 1 : -1);
        else if (key.modifier == 0)
            point = UPoint(left ? -1 : viewWidth() + 1, scrollTracker.top + 1);
        else
            return -1;
        autoScroll(point);
        // Needed because setNavigation does not mark the view while autoScroll runs.
        markDirty(true);
        runIdleStuff();
        return 1;
    }
    if ((key.virt == kZoneMapKeyUp || key.virt == kZoneMapKeyDown) &&
        (key.modifier == 0 || key.modifier == CKeyCode::kShift))
    {
        selectNeighbourZone(key.virt == kZoneMapKeyDown, key.modifier == CKeyCode::kShift);
        return 1;
    }
    return -1;
}

bool KeyZonesView::handleWheel(CDrawContext* context, const UPoint&, float distance)
{
    if (!isMouseEnabled())
        return false;
    // The adapter's button word, not the view's own (platform) one.
    const bool velocities = context && (::getMouseButtons() & kZoneMapButtonCommand) != 0;
    UPoint point;
    if (velocities)
        point = UPoint(scrollTracker.left + 1, distance < 0 ? viewHeight() + 1 : -1);
    else
        point = UPoint(distance > 0 ? -1 : viewWidth() + 1, scrollTracker.top + 1);
    autoScroll(point);
    markDirty(true);
    runIdleStuff();
    return true;
}

// ----- size, attaching and removing ----------------------------------------------------------

bool KeyZonesView::setRect(const FTypes::Rect& frame, bool redraw)
{
    const bool result = CView::setRect(frame, redraw);
    // The width from construction, the same one setNavigation passes, so both work out the key
    // layout from one basis.
    refreshZoom(storedWidth);
    return result;
}

void KeyZonesView::chooseKeyboardBitmap()
{
    keyboardBitmapIndex = getZoom() > 0.5 ? 2 : (getZoom() > 0.25 ? 1 : 0);
    // A borrowed pointer into the array that owns the bitmaps; it is null while none are loaded,
    // though the index is set all the same.
    keyboardBitmap = keyboardBitmaps[keyboardBitmapIndex].get();
}

void KeyZonesView::releaseKeyboardBitmaps()
{
    // Dropped before the owning references, so it does not point at a released bitmap.
    keyboardBitmap = nullptr;
    for (CmRef<CBitmap>& bitmap : keyboardBitmaps)
        bitmap = CmRef<CBitmap>();
}

bool KeyZonesView::onAttachedTo(CView* parent)
{
    for (int32_t i = 0; i < kKeyboardBitmapCount; ++i)
        keyboardBitmaps[i] = CmRef<CBitmap>::adopt(CBitmap::createFromId(kFirstKeyboardBitmap + i));
    // setNavigation may have chosen a strip before the bitmaps existed, so the pointer has to be
    // taken again now.
    chooseKeyboardBitmap();
    return CEditor::onAttachedTo(parent);
}

bool KeyZonesView::onRemovedFrom(CView* parent)
{
    releaseKeyboardBitmaps();
    if (undoSnapshotTaken)
    {
        if (VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr)
            clipboard->copyProgram(nullptr);
        // Cleared even when no clipboard could be reached, so the view starts without a snapshot
        // if it is attached again.
        undoSnapshotTaken = false;
    }
    return CEditor::onRemovedFrom(parent);
}

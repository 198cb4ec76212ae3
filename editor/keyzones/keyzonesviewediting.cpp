// KeyZonesView: mouse editing on the key-zone map. A click selects (in all
// programs), toggles with command and starts a rubber band, opens the main
// editor's context menus, renames on a double click, splits with the exact
// words 49 (at the key) and 57 (at the velocity), and otherwise drags the
// zone by where it was hit: its body moves the selected zones, an edge or a
// corner resizes the zone (all selected ones with shift). Drops of files,
// region text and the sampler's zones make zones on the key they land on.
//
// Every zone change runs under the engine's edit gate and ends with
// patchChanged before the gate opens, so the audio thread never plays a
// half-edited table; the first change of a gesture, split or drop stores the
// program's one-level undo snapshot in the sampler's clipboard.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/controls/ctrackinground.h"
#include "editor/keyzones/keyzonesview.h"
#include "editor/main/vexoraeditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/overlays/urubberband.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"
#include "plugin/util/numericroutines.h"

namespace
{

// Corners keep this size at every zoom, while the edge tolerance in clickZone shrinks with it.
constexpr int32_t kCornerTolerance = 8;
// The program menu answers clicks this close to the right edge.
constexpr int32_t kProgramMenuMargin = 13;
// A move goes on while either of these buttons is down; a resize and the rubber band watch only
// the left one.
constexpr int32_t kLeftOrMiddle = kClassicLeftButton | kClassicMiddleButton;
// With one of these held, pressing an unselected zone leaves the other zones selected. The next
// mask is the one that opens the menus.
constexpr int32_t kCommandOrRight = kClassicCommand | kClassicRightButton;
constexpr int32_t kRightOrControl = kClassicRightButton | kClassicControl;

bool zoneSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

void setZoneBound(VstSample* zone, int32_t id, int32_t value)
{
    // The value is held to 0..127 before it is normalized, so callers may pass sums that run over:
    // a root key of 130 is stored as 127.
    zone->setParameter(uint32_t(id), rangeToNormalized(std::clamp(value, 0, 127), 0, 127));
}

// The engine's edit gate over one change of patch's program: closed on
// construction, and patchChanged runs before it opens again.
class GatedZoneChange
{
public:
    GatedZoneChange(VstSampler* sampler, VstSamplerPatch* patch) : sampler(sampler), patch(patch), gate(sampler) {}
    ~GatedZoneChange()
    {
        // The destructor's body runs before the members are destroyed, so patchChanged is done
        // while gate is still closed. Without a sampler there is nobody to tell.
        if (sampler)
            sampler->patchChanged(patch, false);
    }
    // A copy would call patchChanged a second time, so copying is ruled out.
    GatedZoneChange(const GatedZoneChange&) = delete;
    GatedZoneChange& operator=(const GatedZoneChange&) = delete;

private:
    VstSampler* sampler;
    VstSamplerPatch* patch;
    // Keep this as a member: it lives until the destructor's body has ended, which is what puts
    // patchChanged inside the gate.
    ZoneEditGuard gate;
};

// Applies the band's selection to patch's tree (hidden folders left out):
// zones meeting the band take select, the others keep theirs (additive) or
// take the opposite. True when any bit changed.
bool selectZonesInBand(VstSampler* sampler, VstSamplerPatch* patch, const KeyVelocityRange& band, bool select,
                       bool additive)
{
    // Collected with |=, which makes each call whatever the value so far. With || the folders and
    // zones after the first change would be skipped.
    bool changed = false;
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
    {
        VstSamplerPatch* folder = patch->getChild(k);
        if (folder && !folder->isHidden())
            changed |= selectZonesInBand(sampler, folder, band, select, additive);
    }
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        if (!zone)
            continue;
        // A zone counts as inside when its range meets the band, even if it isn't wholly covered.
        const bool inside = zone->getRange().overlaps(band);
        // Zones outside are touched only when the band isn't additive. A plain band selects those
        // it meets and deselects the rest; a command band leaves the rest as they were.
        if (inside || !additive)
            changed |= sampler->setSampleSelected(zone, inside ? select : !select, true);
    }
    return changed;
}

bool anyZoneSelected(const VstSamplerPatch* patch)
{
    // The patch's own zones are looked at before the folders, and the search stops at the first
    // hit. Hidden folders are searched as well.
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (const VstSample* zone = patch->getSample(i); zone && zoneSelected(zone))
            return true;
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        if (const VstSamplerPatch* folder = patch->getChild(k); folder && anyZoneSelected(folder))
            return true;
    return false;
}

bool isDoubleClickNow()
{
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    // Without an event handler a click counts as single.
    return events && events->getClickCount() >= 2;
}

}  // namespace

// ----- helpers --------------------------------------------------------------------------------

VexoraEditor* KeyZonesView::mainEditor() const
{
    // Null without a sampler, without an editor, or when the editor is of another class; callers
    // have to test it before use.
    return sampler ? dynamic_cast<VexoraEditor*>(sampler->getEditorInterface()) : nullptr;
}

void KeyZonesView::takeUndoSnapshot(VstSamplerPatch* patch)
{
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    if (!clipboard || !patch)
        return;
    // Copies the whole program, not just the patch that was hit. There is one level of undo, so a
    // gesture must call this once, before its first change; a later call would store a
    // half-finished state.
    clipboard->copyProgram(patch->getProgram());
    undoSnapshotTaken = true;
}

int32_t KeyZonesView::velocityInRange(int32_t y) const
{
    return std::clamp(velocityAtY(y), 0, 127);
}

// point goes in and comes back in the view's coordinates. The pointer query works in the parent's,
// so the view's origin is added before it and taken off after. The returned button word drives the
// callers' loops.
int32_t KeyZonesView::trackPointer(CDrawContext* context, UPoint& point)
{
    PlatformEventLoop::pump();
    UPoint pointer(point.x + rect.left, point.y + rect.top);
    queryMouseLocation(context, pointer);
    point = UPoint(pointer.x - rect.left, pointer.y - rect.top);
    return ::getMouseButtons();
}

void KeyZonesView::zoneEdited(const VstSample* zone)
{
    // The editor shows the selected zone, so changes to other zones need no update.
    if (sampler && zone && sampler->getSelectedSample() == zone)
        if (IVsEditor* editor = sampler->getEditorInterface())
            editor->update(IVsEditor::kSelectedZoneChanged);
}

// ----- clicks ---------------------------------------------------------------------------------

void KeyZonesView::handleMouseDown(CDrawContext* context, UPoint& where)
{
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    // Without a program there is nothing to select or edit, and the later steps use sampler and
    // program without testing them again.
    if (!isMouseEnabled() || !program)
        return;
    const int32_t buttons = ::getMouseButtons();
    const UPoint point(where.x - rect.left, where.y - rect.top);
    resetScrollTracker();
    // The velocity scale lies over the zones: clicks reach the zones under
    // it, but the right button this close to the edge opens the program's
    // menu.
    if (point.x > viewWidth() - kProgramMenuMargin && (buttons & kRightOrControl) != 0)
    {
        if (VexoraEditor* editor = mainEditor())
            editor->showProgramMenu(program);
        return;
    }
    VstSamplerPatch* patch = program;
    // The velocity is held at 127, so a press at the top edge still looks at the highest one.
    VstSample* zone = findSampleAt(patch, stripeKeyAtX(point.x), std::min(velocityAtY(point.y), 127));
    if (zone)
        clickZone(context, zone, patch, point, buttons);
    else
        clickEmptySpot(context, program, point, buttons);
}

void KeyZonesView::clickZone(CDrawContext* context, VstSample* zone, VstSamplerPatch* patch, const UPoint& point,
                             int32_t buttons)
{
    IVsEditor* editor = sampler->getEditorInterface();
    // A plain press on an unselected zone drops the old selection. On a selected zone the
    // selection stays, which is what lets several zones be dragged together.
    if (!zoneSelected(zone) && (buttons & kCommandOrRight) == 0)
    {
        sampler->deselectAllPrograms();
        markDirty(true);
    }
    const bool left = (buttons & kClassicLeftButton) != 0;
    // The two split words are left out by exact comparison, so that they reach the split further
    // down and aren't taken for a toggle.
    if (left && (buttons & kClassicCommand) != 0 && buttons != kSplitAtKeyButtons && buttons != kSplitAtVelocityButtons)
    {
        const bool select = !zoneSelected(zone);
        sampler->setSampleSelected(zone, select, true);
        if (select)
            sampler->setSelectedSample(zone);
        // The band goes on with the clicked zone's new state: starting on a selected zone it
        // deselects what it meets, on an unselected one it selects. Being additive, it leaves the
        // other zones alone.
        selectWithBand(context, point, select, true);
        return;
    }
    // Reached by the right button and by a control click. The return keeps the menu click from
    // making this the edited zone or starting a drag.
    if ((buttons & kRightOrControl) != 0)
    {
        if (VexoraEditor* main = mainEditor())
            main->showZoneMenu(zone);
        return;
    }
    {
        EditorBusyScope busy(editor);
        // From here on the zone is the edited one and is selected, so the split and drags below
        // find it in the selection.
        sampler->setSelectedSample(zone);
        if (sampler->setSampleSelected(zone, true, true))
            markDirty(true);
        if (editor)
            editor->update(IVsEditor::kSelectedZoneChanged);
    }
    runIdleStuff();
    // A double click ends here, so it never turns into a drag.
    if (isDoubleClickNow())
    {
        if (VexoraEditor* main = mainEditor())
            main->interpretCommand("Sample", "Rename");
        return;
    }
    // A locked map still lets zones be selected and renamed and menus be opened; only splits,
    // moves and resizes stop here.
    if (locked)
        return;
    const int32_t key = stripeKeyAtX(point.x);
    const int32_t velocity = std::min(velocityAtY(point.y), 127);
    if (buttons == kSplitAtKeyButtons || buttons == kSplitAtVelocityButtons)
    {
        if (VexoraEditor* main = mainEditor())
            main->splitZones(key, velocity, buttons == kSplitAtKeyButtons ? 0 : 2, 0);
        markDirty(true);
        return;
    }
    CRect box;
    getSampleRect(box, zone);
    // The grip zone along the edges shrinks with the zoom, so that narrow zones keep a body to
    // move them by.
    const int32_t tolerance = getZoom() <= 0.25 ? 2 : (getZoom() <= 0.5 ? 4 : 8);
    // The edge or corner by where the click lies: left of right - 8 takes
    // the low key, above bottom - 8 the high velocity.
    const int32_t keyGrip = point.x < box.right - kCornerTolerance ? kGripLowKey : kGripHighKey;
    // y grows downwards, so the box's bottom is the low velocity. For a box from 100 to 200 each
    // way, a press at y = 104 is above 192 and takes the high velocity, one at 195 the low.
    const int32_t velocityGrip = point.y < box.bottom - kCornerTolerance ? kGripHighVelocity : kGripLowVelocity;
    // Without the left button the zone can only be moved. Otherwise corners are tried before edges
    // and edges before the body. In a zone so small that both corners reach the pointer, the
    // bottom right one wins.
    if (!left)
        moveZone(context, zone, point, buttons);
    else if (point.x >= box.right - kCornerTolerance && point.y >= box.bottom - kCornerTolerance)
        resizeZone(context, zone, patch, point, buttons, kGripHighKey | kGripLowVelocity);
    else if (point.x <= box.left + kCornerTolerance && point.y <= box.top + kCornerTolerance)
        resizeZone(context, zone, patch, point, buttons, kGripLowKey | kGripHighVelocity);
    else if (point.x >= box.right - tolerance || point.x <= box.left + tolerance)
        resizeZone(context, zone, patch, point, buttons, keyGrip);
    else if (point.y >= box.bottom - tolerance || point.y <= box.top + tolerance)
        resizeZone(context, zone, patch, point, buttons, velocityGrip);
    else
        moveZone(context, zone, point, buttons);
    setCursorId(kArrowCursor);
    // A gesture has left its operation set; it is cleared and the view redrawn without it.
    if (operation != kNoOperation)
    {
        operation = kNoOperation;
        markDirty(true);
    }
}

void KeyZonesView::clickEmptySpot(CDrawContext* context, VstSamplerPatch* program, const UPoint& point, int32_t buttons)
{
    if ((buttons & kRightOrControl) != 0)
    {
        if (VexoraEditor* editor = mainEditor())
            editor->showProgramMenu(program);
        return;
    }
    // Asked first, so that a click on an empty map with nothing selected causes no update and no
    // redraw here.
    if (anyZoneSelected(program))
    {
        IVsEditor* editor = sampler->getEditorInterface();
        bool changed = false;
        {
            EditorBusyScope busy(editor);
            changed = program->deselectAll();
        }
        if (changed)
        {
            if (editor)
                editor->update(IVsEditor::kSelectedZoneChanged);
            markDirty(true);
            runIdleStuff();
        }
    }
    // A double click beside the zones renames the program, where one on a zone renames the zone.
    if (isDoubleClickNow())
    {
        if (VexoraEditor* editor = mainEditor())
            editor->performProgramAction(program, "Program", "Rename");
        return;
    }
    // A plain band: zones it doesn't meet are deselected as it moves.
    selectWithBand(context, point, true, false);
}

// ----- gestures -------------------------------------------------------------------------------

void KeyZonesView::moveZone(CDrawContext* context, VstSample* zone, const UPoint& point, int32_t buttons)
{
    // With this option shift is needed to move at all. It then no longer switches on fine
    // movement, which is tested further down.
    const bool neededShift = (sampler->getOptionBits() & VstSampler::kOptionMoveOnlyWithShift) != 0;
    if (neededShift && (buttons & kClassicShift) == 0)
        return;
    CRect box;
    getSampleRect(box, zone);
    // The distance from the pointer to one pixel inside the zone's corner, so the zone keeps its
    // place under the pointer. Box left 100 and a press at 130 give -29; with the pointer at 150,
    // the key under x = 121 becomes the low key.
    const int32_t offsetX = box.left + 1 - point.x;
    const int32_t offsetY = box.top + 1 - point.y;
    const int32_t keySpan = zone->highKey - zone->lowKey;
    const int32_t velocitySpan = zone->highVelocity - zone->lowVelocity;
    setOperation(kMoving, zone->lowKey, zone->lowVelocity, 0, 0);
    setCursorId(kMoveCursor);
    bool fine = false;
    int32_t fineX = 0;
    int32_t fineY = 0;
    // 0 free, 1 keys only, 2 velocities only.
    int32_t axis = 0;
    bool snapshot = false;
    UPoint pointer = point;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kLeftOrMiddle) != 0 && guard.pass())
    {
        buttons = trackPointer(context, pointer);
        autoScroll(pointer);
        int32_t left = pointer.x + offsetX;
        // Fine movement takes a quarter of the way from the anchor: with fineX 200 and the pointer
        // asking for 240, left becomes 210. Velocities further down take a sixth.
        if (fine)
            left = fineX + (left - fineX) / 4;
        left = std::min(left, viewWidth());
        int32_t targetKey = stripeKeyAtX(left);
        // Keeps the high key within 127: with a span of 12 a target of 120 becomes 115.
        if (targetKey + keySpan > 127)
            targetKey = 127 - keySpan;
        // Measured from where the zone is now, not from where the drag began. Once a step was
        // applied, the delta is 0 until the pointer reaches another key.
        int32_t keyDelta = targetKey - zone->lowKey;

        int32_t top = pointer.y + offsetY;
        if (fine)
            top = fineY + (top - fineY) / 6;
        int32_t targetVelocity =
            std::min(int32_t(std::floor((viewHeight() - top) * velocitiesPerPixel)) + firstVelocity, 127);
        // The target is the zone's high velocity. It is kept at or above the span, so the low one
        // doesn't fall below 0: with a span of 40 a target of 30 becomes 40. moveZones limits what
        // is still too far.
        targetVelocity = targetVelocity < firstVelocity ? firstVelocity : std::max(targetVelocity, velocitySpan);
        int32_t velocityDelta = targetVelocity - zone->highVelocity;

        // Once switched on, fine movement lasts to the end of the drag, even if shift is released.
        // The anchors are the positions just reached, so the zone doesn't jump at the change.
        if ((buttons & kClassicShift) != 0 && !fine && !neededShift)
        {
            fine = true;
            fineX = left;
            fineY = top;
        }
        if ((buttons & kClassicCommand) != 0)
        {
            // Command holds the move to the direction of the first step, and keys win a tie.
            // Letting go of command frees it, and the next press chooses again.
            if (axis == 0 && (keyDelta != 0 || velocityDelta != 0))
            {
                axis = std::abs(keyDelta) >= std::abs(velocityDelta) ? 1 : 2;
                setCursorId(axis == 1 ? kHorizontalCursor : kVerticalCursor);
            }
            if (axis == 1)
                velocityDelta = 0;
            else if (axis == 2)
                keyDelta = 0;
        }
        else
            axis = 0;
        if (keyDelta != 0 || velocityDelta != 0)
        {
            EditorBusyScope busy(sampler->getEditorInterface());
            // Starts from the whole program, so selected zones in all its folders move along.
            // Without an owner it is null, and both the snapshot and the move do nothing.
            VstSamplerPatch* program = zone->getOwnerPatch() ? zone->getOwnerPatch()->getProgram() : nullptr;
            // Taken just before the first real change. A press without movement keeps the older
            // undo state, and later steps don't overwrite this one.
            if (!snapshot)
            {
                takeUndoSnapshot(program);
                snapshot = true;
            }
            operation = kMoving;
            sampler->setSelectedSample(zone);
            // The root keys follow the zones unless option is held, and this may change during the
            // drag.
            moveSelectedSamples(program, keyDelta, velocityDelta, (buttons & kClassicOption) == 0);
            // Read back from the zone, as the step may have been shorter than the one asked for.
            toKey = zone->lowKey;
            toVelocity = zone->lowVelocity;
        }
        runIdleStuff();
    }
}

void KeyZonesView::resizeZone(CDrawContext* context, VstSample* zone, VstSamplerPatch* patch, const UPoint& point,
                              int32_t buttons, int32_t grip)
{
    // Shift is read once at the start, so pressing or releasing it later doesn't change which
    // zones are resized.
    const bool all = (buttons & kClassicShift) != 0;
    // Without shift the selection shrinks to the dragged zone. It is selected again on the next
    // step, since deselectAll may have dropped it.
    if (!all)
        patch->deselectAll();
    sampler->setSampleSelected(zone, true, true);
    const bool keys = (grip & (kGripLowKey | kGripHighKey)) != 0;
    const bool velocities = (grip & (kGripLowVelocity | kGripHighVelocity)) != 0;
    setCursorId(keys && velocities ? kCrossCursor : (keys ? kHorizontalCursor : kVerticalCursor));
    // The zone's parameter of each bound, in the order of the deltas of
    // resizeSelectedSamples.
    static constexpr int32_t kGrips[4] = {kGripLowKey, kGripHighKey, kGripLowVelocity, kGripHighVelocity};
    static constexpr int32_t kIds[4] = {zoneparam::kNoteLow, zoneparam::kNoteHigh, zoneparam::kVelocityLow,
                                        zoneparam::kVelocityHigh};
    bool snapshot = false;
    UPoint pointer = point;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        buttons = trackPointer(context, pointer);
        autoScroll(pointer);
        const int32_t key = std::min(stripeKeyAtX(pointer.x), 127);
        const int32_t velocity = velocityInRange(pointer.y);
        // A low bound never passes its high bound, nor a high one its low.
        const int32_t from[4] = {zone->lowKey, zone->highKey, zone->lowVelocity, zone->highVelocity};
        // With the zone at 40..60 and the low key held, a pointer on key 70 gives 60: the zone
        // shrinks to one key and doesn't turn over.
        const int32_t to[4] = {std::min(zone->highKey, key), std::max(zone->lowKey, key),
                               std::min(velocity, zone->highVelocity), std::max(velocity, zone->lowVelocity)};
        int32_t deltas[4] = {0, 0, 0, 0};
        bool changed = false;
        for (int32_t i = 0; i < 4; ++i)
        {
            // Only the bounds held by the grip get a delta; a corner holds two, and the others
            // stay at 0.
            if ((grip & kGrips[i]) != 0)
                deltas[i] = to[i] - from[i];
            changed |= deltas[i] != 0;
        }
        if (changed)
        {
            VstSamplerPatch* program = patch->getProgram();
            if (!snapshot)
            {
                takeUndoSnapshot(program);
                snapshot = true;
            }
            // Several zones move by the same deltas, each from its own bounds. A single zone gets
            // the target bounds themselves.
            if (all)
                resizeSelectedSamples(program, deltas[0], deltas[1], deltas[2], deltas[3]);
            else
            {
                {
                    // The block ends the gated change before the editor is told, so patchChanged
                    // has run by the time the editor reads the zone.
                    GatedZoneChange change(sampler, patch);
                    for (int32_t i = 0; i < 4; ++i)
                        if (deltas[i] != 0)
                            setZoneBound(zone, kIds[i], to[i]);
                }
                if (IVsEditor* editor = sampler->getEditorInterface())
                    editor->update(IVsEditor::kSelectedZoneChanged);
            }
            operation = kResizing;
            markDirty(true);
        }
        runIdleStuff();
    }
}

void KeyZonesView::selectWithBand(CDrawContext* context, const UPoint& point, bool select, bool additive)
{
    VstSamplerPatch* program = sampler->getCurrentPatch();
    IVsEditor* editor = sampler->getEditorInterface();
    // The starting cell is kept as key and velocity, not as pixels, so it stays in place when the
    // view scrolls during the drag.
    const int32_t startKey = std::clamp(stripeKeyAtX(point.x), 0, 127);
    const int32_t startVelocity = std::clamp(velocityAtY(point.y), 0, 127);
    setOperation(kSelecting, startKey, startVelocity, startKey, startVelocity);
    CmRef<URubberBand> band;
    // Makes the first round count as moved, so a press without any movement already applies the
    // selection to the cell under the pointer.
    bool first = true;
    int32_t lastFirstKey = getLowestKey();
    int32_t lastKey = startKey;
    int32_t lastVelocity = startVelocity;
    UPoint pointer = point;
    // Set here, whatever was pressed, so that the loop is entered; the true state comes from
    // trackPointer in the first round.
    int32_t buttons = kClassicLeftButton;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        buttons = trackPointer(context, pointer);
        const bool scrolled = autoScroll(pointer);
        const int32_t key = std::clamp(stripeKeyAtX(pointer.x), 0, 127);
        const int32_t velocity = velocityInRange(pointer.y);
        // Work is done only when the pointer reaches another cell or the view has scrolled. The
        // first visible key is compared too, as scrolling moves the band on screen even if its
        // cells stay the same.
        const bool moved = first || getLowestKey() != lastFirstKey || key != lastKey || velocity != lastVelocity;
        first = false;
        lastFirstKey = getLowestKey();
        lastKey = key;
        lastVelocity = velocity;
        bool changed = false;
        CRect area;
        if (moved)
        {
            // Sorted, so the band may be pulled in any direction: from key 60 to key 48 it covers
            // 48..60.
            const KeyVelocityRange range(std::min(startKey, key), std::max(startKey, key),
                                         std::min(startVelocity, velocity), std::max(startVelocity, velocity));
            setOperation(kSelecting, startKey, startVelocity, key, velocity);
            {
                EditorBusyScope busy(editor);
                changed = program && selectZonesInBand(sampler, program, range, select, additive);
            }
            const int32_t height = viewHeight();
            // The band covers whole cells: it ends on the right where the key after the highest
            // begins, and at the top where the velocity above the highest begins. Hence the + 1 on
            // both high bounds.
            area = CRect(int32_t(stripeKeyX(range.lowKey)),
                         int32_t(height - (range.highVelocity + 1 - firstVelocity) * pixelsPerVelocity),
                         int32_t(stripeKeyX(range.highKey + 1)),
                         int32_t(height - (range.lowVelocity - firstVelocity) * pixelsPerVelocity));
            // Held inside the view, because the start cell may have been scrolled out of sight.
            area = CRect(std::clamp(area.left, 0, viewWidth() - 1), std::clamp(area.top, 0, height - 1),
                         std::clamp(area.right, 0, viewWidth() - 1), std::clamp(area.bottom, 0, height - 1));
        }
        if (changed || scrolled)
        {
            markDirty(true);
            if (changed && editor)
                editor->update(IVsEditor::kSelectedZoneChanged);
        }
        runIdleStuff();
        if (moved)
        {
            const FTypes::Point at(pointer.x, pointer.y);
            // Made on the first round, which counts as moved, as an empty rectangle at the
            // pointer. The next step gives it its real area.
            if (!band)
                band = CmRef<URubberBand>::adopt(
                    new URubberBand(this, FTypes::Rect(at.x, at.y, at.x, at.y), at, kRubberBandMode));
            band->setRect(area, at, true);
        }
    }
    if (band)
        band->hide();
    // The band is hidden and let go before the last redraw is asked for.
    band = CmRef<URubberBand>();
    markDirty(true);
    operation = kNoOperation;
}

// ----- drops ----------------------------------------------------------------------------------

bool KeyZonesView::handleFileDrop(const char* const* names, int32_t count, int32_t type, const UPoint& where)
{
    if (!isMouseEnabled())
        return false;
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    // True doesn't mean that zones were made: without a program, or without a clipboard for a zone
    // drop, nothing is added and the answer is still true. False stands for a disabled view, an
    // unknown type or a failed import.
    if (!program)
        return true;
    if (type != kDropFiles && type != kDropRegionText && type != kDropZones && type != kDropZonesText)
        return false;
    const int32_t key = std::clamp(stripeKeyAtX(where.x - rect.left), 0, 127);
    // The new zones are asked for on the one key under the pointer and over all velocities.
    KeyVelocityRangeStore range(key, key, 0, 127);
    VstSamplerClipboard* clipboard = sampler->getClipboard();
    // Taken before the switch, as each of its cases may change the program.
    if (clipboard)
        takeUndoSnapshot(program);
    switch (type)
    {
        case kDropFiles:
            if (!names || count <= 0 || !program->importFiles(names, count, range, true, false))
                return false;
            break;
        case kDropRegionText:
        {
            const char* text = names && count > 0 ? names[0] : nullptr;
            if (!text || !program->importRegionXml(text, int32_t(std::strlen(text)), range, false))
                return false;
            break;
        }
        // Only the two zone types are left here, since the test above lets no others through.
        default:
            if (!clipboard)
                return true;
            // Both drops copy the program's selection first; the copy fills
            // the clipboard patch and the system clipboard alike.
            clipboard->copyToSystemClipboard(program);
            clipboard->paste(program, &range, false, false);
            // After a zone drop no single zone is the edited one.
            sampler->setSelectedSample(nullptr);
            break;
    }
    markDirty(true);
    return true;
}

// ----- zone operations ------------------------------------------------------------------------

void KeyZonesView::moveSelectedSamples(VstSamplerPatch* patch, int32_t keyDelta, int32_t velocityDelta,
                                       bool moveRootKeys)
{
    if (!patch)
        return;
    {
        // One gate spans the whole tree, so the engine gets one patchChanged for the step and not
        // one for each folder. The block closes it before the redraw is asked for.
        GatedZoneChange change(sampler, patch);
        moveZones(patch, keyDelta, velocityDelta, moveRootKeys);
    }
    markDirty(true);
}

void KeyZonesView::moveZones(VstSamplerPatch* patch, int32_t keyDelta, int32_t velocityDelta, bool moveRootKeys)
{
    // Folders get the deltas as asked for, not the ones limited below, so a zone at the edge holds
    // back only the zones of its own patch.
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        if (VstSamplerPatch* folder = patch->getChild(k))
            moveZones(folder, keyDelta, velocityDelta, moveRootKeys);
    int32_t dk = keyDelta;
    int32_t dv = velocityDelta;
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        const VstSample* zone = patch->getSample(i);
        if (!zone || !zoneSelected(zone))
            continue;
        // All selected zones are checked before one is moved, so they share one limited step and
        // keep their distances. Low keys 5 and 20 with a delta of -10 give dk = -5 and end at 0
        // and 15.
        if (zone->lowKey + dk < 0)
            dk = -zone->lowKey;
        if (zone->highKey + dk > 127)
            dk = 127 - zone->highKey;
        if (zone->lowVelocity + dv < 0)
            dv = -zone->lowVelocity;
        if (zone->highVelocity + dv > 127)
            dv = 127 - zone->highVelocity;
    }
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        if (!zone || !zoneSelected(zone))
            continue;
        KeyVelocityRange range = zone->getRange();
        if (dk != 0)
        {
            range.lowKey += dk;
            range.highKey += dk;
            // Moves by the limited step, as the zone does, and setZoneBound holds it within
            // 0..127.
            if (moveRootKeys)
                setZoneBound(zone, zoneparam::kRootKey, zone->rootKey + dk);
        }
        if (dv != 0)
        {
            range.lowVelocity += dv;
            range.highVelocity += dv;
        }
        // The four bounds are set in one call, after the range was moved as a whole.
        zone->setRange(range);
        zoneEdited(zone);
    }
}

void KeyZonesView::resizeSelectedSamples(VstSamplerPatch* patch, int32_t lowKeyDelta, int32_t highKeyDelta,
                                         int32_t lowVelocityDelta, int32_t highVelocityDelta)
{
    if (!patch)
        return;
    {
        // As in moveSelectedSamples, the whole tree changes under one gate, and the redraw is
        // asked for after it has opened.
        GatedZoneChange change(sampler, patch);
        resizeZones(patch, lowKeyDelta, highKeyDelta, lowVelocityDelta, highVelocityDelta);
    }
    markDirty(true);
}

void KeyZonesView::resizeZones(VstSamplerPatch* patch, int32_t lowKeyDelta, int32_t highKeyDelta,
                               int32_t lowVelocityDelta, int32_t highVelocityDelta)
{
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        if (VstSamplerPatch* folder = patch->getChild(k))
            resizeZones(folder, lowKeyDelta, highKeyDelta, lowVelocityDelta, highVelocityDelta);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
    {
        VstSample* zone = patch->getSample(i);
        if (!zone || !zoneSelected(zone))
            continue;
        // Each zone is limited by itself, unlike in moveZones. A zone 40..50 with a low delta of
        // 15 gets min(50, 55) = 50.
        const int32_t lowKey = std::max(0, std::min(zone->highKey, zone->lowKey + lowKeyDelta));
        // Compared with the new low key, not the old one, so a zone squeezed from either side ends
        // as a single key at the least.
        const int32_t highKey = std::min(127, std::max(lowKey, zone->highKey + highKeyDelta));
        const int32_t lowVelocity = std::max(0, std::min(zone->highVelocity, zone->lowVelocity + lowVelocityDelta));
        const int32_t highVelocity = std::min(127, std::max(lowVelocity, zone->highVelocity + highVelocityDelta));
        // The low bounds first: a high bound is never set below its low one.
        setZoneBound(zone, zoneparam::kNoteLow, lowKey);
        setZoneBound(zone, zoneparam::kNoteHigh, highKey);
        setZoneBound(zone, zoneparam::kVelocityLow, lowVelocity);
        setZoneBound(zone, zoneparam::kVelocityHigh, highVelocity);
        zoneEdited(zone);
    }
}

void KeyZonesView::sendKeyOffset(double offset)
{
    NavigationState state = getState();
    // Changes the horizontal position and leaves the rest of the state as it is. Offsets below 0
    // become 0; no upper limit is applied here.
    state.positionX = std::max(0.0, offset);
    sendState(state);
}

bool KeyZonesView::centerOnSample(VstSamplerPatch* patch, VstSample* zone)
{
    if (!patch)
        return false;
    // The number of keys from the first visible column to the last; half of it puts the wanted key
    // in the middle.
    const int32_t visibleKeys = stripeKeyAtX(viewWidth() - 1) - stripeKeyAtX(0);
    if (!zone)
    {
        // These starting values lie outside the keys, so a patch without zones of its own fails
        // the test below.
        int32_t lowest = 128;
        int32_t highest = -1;
        for (int32_t i = 0; i < patch->getSampleCount(); ++i)
            if (const VstSample* own = patch->getSample(i))
            {
                lowest = std::min(lowest, own->lowKey);
                highest = std::max(highest, own->highKey);
            }
        if (lowest <= 126 && highest > 0)
        {
            // The offset is a fraction of 128 keys. Zones from 36 to 96 with 48 visible keys give
            // (66 - 24) / 128, about 0.33.
            sendKeyOffset(double((lowest + highest) / 2 - visibleKeys / 2) / 128.0);
            return true;
        }
        // Null when the patch has no zones. The folders below are then asked without a zone too,
        // and each tries to centre on its own until one succeeds.
        zone = patch->getSampleCount() > 0 ? patch->getSample(patch->getSampleCount() - 1) : nullptr;
    }
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        if (centerOnSample(patch->getChild(k), zone))
            return true;
    // The zone may belong to another folder. Answering false lets the caller's loop try the next
    // one.
    if (!zone || patch->indexOfSample(zone) < 0)
        return false;
    // A zone starting at key 0 scrolls to the left end. Otherwise its middle is centred: zone
    // 60..72 with 48 visible keys gives (66 - 24) / 128.
    const double offset = zone->lowKey == 0 ? 0.0 : ((zone->lowKey + zone->highKey) * 0.5 - visibleKeys * 0.5) / 128.0;
    sendKeyOffset(offset);
    return true;
}

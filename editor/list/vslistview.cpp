/*
 * Shows the sampler's programs, folders and zones as one flat list of rows and turns clicks, wheel
 * turns and drops on them into selection, scrolling and import. The view keeps no row list:
 * collectRows rebuilds it from the tree when needed, so a row number holds only until the tree or
 * an expander changes. The scroll position is a fraction from 0 to 1 that computeFirstRow turns
 * into a row. A drag must pass onDragEnter first, which installs the feedback whose options onDrop
 * later reads.
 */
#include "editor/list/vslistview.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importitems.h"
#include "browser/import/vstsamplespack.h"
#include "editor/list/listviewdragfeedback.h"
#include "editor/main/vexoraeditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

// The adapter's mouse-button word.
constexpr int32_t kListLeft = 0x01;
constexpr int32_t kListMiddle = 0x02;
constexpr int32_t kListRight = 0x04;
constexpr int32_t kListShift = 0x08;
constexpr int32_t kListCommand = 0x10;
constexpr int32_t kListOption = 0x20;
constexpr int32_t kListControl = 0x40;
// The seven bits above together: 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127. The mask keeps other bits of
// the button word out of the exact comparisons that decide on a zone drag.
constexpr int32_t kListButtonsAndModifiers = 0x7F;
// The muted bit of a zone's mute word.
constexpr uint32_t kListZoneMuted = 1u;
// Rows a program's first row number grows to three digits at.
constexpr int32_t kListThreeDigitNumber = 100;

bool isListZoneSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

bool isListZoneMuted(const VstSample* zone)
{
    return (zone->muteWord & kListZoneMuted) != 0;
}

// Decides whether a row gets an expander box and whether a plain click there does anything.
bool hasListContent(const VstSamplerPatch* patch)
{
    return patch->getChildCount() > 0 || patch->getSampleCount() > 0;
}

// A program is the patch that answers itself as its program; a folder answers the patch it lies
// in.
bool isListProgram(VstSamplerPatch* patch)
{
    return patch->getProgram() == patch;
}

}  // namespace

VsListView::VsListView(const CRect& rect, CControlListener* listener, int32_t tag, VstSampler* sampler, int32_t option,
                       CBitmap* background)
    : CControl(rect, listener, tag, background), sampler(sampler), option(option)
{
}

VsListView::~VsListView()
{
    stopDragTimer();
}

// ----- the outline ------------------------------------------------------------------------

namespace
{

// Walks depth first: the patch's own row with zone -1, then its folders with all they show, then
// its own zones one level deeper. A collapsed patch adds just its own row. An open program with
// one closed folder and two zones gives four rows of depths 0, 1, 1 and 1.
void appendListRows(VstSamplerPatch* patch, int32_t depth, std::vector<VsListView::Row>& rows)
{
    rows.push_back({patch, -1, depth});
    if (!patch->isExpanded())
        return;
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        if (VstSamplerPatch* child = patch->getChild(i))
            appendListRows(child, depth + 1, rows);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        rows.push_back({patch, i, depth + 1});
}

}  // namespace

// Empty slots give no row, so row numbers and program positions count filled slots only. The row
// vector is cleared first, while programs is appended to, so pass that one empty.
void VsListView::collectRows(std::vector<Row>& rows, std::vector<VstSamplerPatch*>* programs) const
{
    rows.clear();
    if (!sampler)
        return;
    for (int32_t slot = 0; slot < VstSampler::kProgramCount; ++slot)
    {
        VstSamplerPatch* program = sampler->getProgramPatch(slot);
        if (!program)
            continue;
        if (programs)
            programs->push_back(program);
        appendListRows(program, 0, rows);
    }
}

int32_t VsListView::countRows()
{
    std::vector<Row> rows;
    collectRows(rows, nullptr);
    return int32_t(rows.size());
}

// A row number outside the list gives a default Row, which handleMouseDown recognises by its null
// patch.
VsListView::Row VsListView::rowToItem(int32_t row)
{
    std::vector<Row> rows;
    collectRows(rows, nullptr);
    return row >= 0 && row < int32_t(rows.size()) ? rows[size_t(row)] : Row{};
}

namespace
{

// Row height and adapter font id by row zoom: the first band whose upper
// limit the zoom stays below.
struct ListRowMetrics
{
    double below;
    int32_t height;
    int32_t fontId;
};
constexpr ListRowMetrics kListRowMetrics[] = {
    {0.25, 10, 12}, {0.5, 11, 11}, {0.75, 12, 10}, {0.95, 13, 9}, {2.0, 16, 8}};

// The limits must stay in ascending order, since the first match wins. A limit belongs to the band
// above it: zoom 0.5 is not below 0.5 and gives height 12 and font 10. A zoom of 2.0 or more falls
// through to the last band.
const ListRowMetrics& listRowMetrics(double zoom)
{
    for (const ListRowMetrics& band : kListRowMetrics)
        if (zoom < band.below)
            return band;
    return kListRowMetrics[std::size(kListRowMetrics) - 1];
}

}  // namespace

int32_t VsListView::getRowHeight() const
{
    return listRowMetrics(rowZoom).height;
}

int32_t VsListView::getFontId() const
{
    return listRowMetrics(rowZoom).fontId;
}

// Counts whole rows only: a view 100 high with rows of 12 shows 8. The minimum of 1 keeps a view
// lower than one row from counting as showing nothing.
int32_t VsListView::getVisibleRows()
{
    return std::max(1, int32_t(rect.height()) / getRowHeight());
}

int32_t VsListView::computeFirstRow()
{
    // The offset spans the first rows that still fill the view; a view
    // that shows every row never scrolls.
    const int32_t rows = countRows();
    const int32_t scrollable = rows - getVisibleRows();
    if (scrollable <= 0)
        return 0;
    // With 30 rows and 8 visible, 22 are scrollable: offset 0.5 starts at row 11, and offset 1 at
    // row 22, so that rows 22 to 29 fill the view.
    const int32_t first = int32_t(double(scrollable) * scrollOffset);
    return std::clamp(first, 0, rows - 1);
}

// Takes a point relative to the view's top. With first row 11 and height 12, y 30 gives 11 + 2 =
// 13. The result can lie past the last row, so callers must clamp or check it.
int32_t VsListView::rowAtPoint(const UPoint& where)
{
    // Integer division rounds towards zero, so without this test a y of -5 would count as the
    // first visible row.
    if (where.y < 0)
        return -1;
    return computeFirstRow() + where.y / getRowHeight();
}

namespace
{

// Counts the steps up to the program: 0 for the program itself, 1 for a folder directly in it.
int32_t listPatchDepth(VstSamplerPatch* patch)
{
    int32_t depth = 0;
    while (patch && !isListProgram(patch))
    {
        patch = patch->getParent();
        ++depth;
    }
    return depth;
}

}  // namespace

VstSamplerPatch* VsListView::itemAtPoint(const UPoint& where, CRect* out)
{
    std::vector<Row> rows;
    collectRows(rows, nullptr);
    if (rows.empty())
        return nullptr;
    const int32_t first = computeFirstRow();
    // A point below the last row answers the last row and one above the view answers row 0,
    // whereas handleMouseDown ignores a click past the end. On a zone row the answer is the patch
    // that holds the zone.
    const int32_t row = std::clamp(rowAtPoint(where), 0, int32_t(rows.size()) - 1);
    VstSamplerPatch* patch = rows[size_t(row)].patch;
    if (out)
    {
        // The rectangle is relative to the view, not to its parent. It has the height position of
        // the row hit but the indent of the patch, also when the row is a zone.
        const int32_t height = getRowHeight();
        const int32_t top = (row - first) * height + 1;
        *out = CRect(kIndent * (listPatchDepth(patch) + 1) + 1, top, rect.width(), top + height);
    }
    return patch;
}

// Is not limited to 1: 30 rows of 12 in a view 100 high give 100 / 360, about 0.28, but 5 rows
// give about 1.67. No rows give 0, which also avoids a division by zero.
double VsListView::getVisibleFraction()
{
    const int32_t rows = countRows();
    if (rows <= 0)
        return 0.0;
    return double(rect.height()) / (double(rows) * double(getRowHeight()));
}

// Numbers are shown from 1: position 6 becomes "07." and position 99 "100.". A label longer than
// the buffer is cut, and a null name leaves the number alone.
void VsListView::formatProgramLabel(int32_t position, const char* name, char* out, int32_t size)
{
    const int32_t number = position + 1;
    std::snprintf(out, size_t(size), number >= kListThreeDigitNumber ? "%.3d. %s" : "%.2d. %s", int(number),
                  name ? name : "");
}

// ----- scrolling ------------------------------------------------------------------------------

void VsListView::notifyListener()
{
    if (listener)
        listener->valueChanged(this);
}

void VsListView::update(CControl* control)
{
    if (!control)
        invalidate();
}

// Uses only the vertical values and does not tell the listener, so the controller can call it
// without being called back. Code in which the view scrolls itself must call notifyListener
// afterwards.
void VsListView::setOffsetZoom(double, double yOffset, double, double yZoom)
{
    scrollOffset = yOffset;
    rowZoom = yZoom;
    invalidate();
}

bool VsListView::onWheel(float distance)
{
    // A positive distance scrolls towards the first row. At either end the clamp gives the old
    // offset back, and the turn is reported as unused without a redraw or a notice.
    const double next = std::clamp(scrollOffset - double(distance) * kWheelStep, 0.0, 1.0);
    if (next == scrollOffset)
        return false;
    setOffsetZoom(0.0, next, 0.0, rowZoom);
    notifyListener();
    return true;
}

bool VsListView::handleWheel(CDrawContext*, const UPoint&, float distance)
{
    return onWheel(distance);
}

void VsListView::scrollToProgram(VstSamplerPatch* patch)
{
    if (!patch)
        return;
    VstSamplerPatch* program = patch->getProgram();
    std::vector<Row> rows;
    collectRows(rows, nullptr);
    // before becomes the row of the program and own the number of rows it takes, its own row
    // included. The next row of depth 0 belongs to another program and ends the count.
    int32_t before = -1;
    int32_t own = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].patch == program && rows[i].zone < 0 && rows[i].depth == 0)
            before = int32_t(i);
        else if (before >= 0 && rows[i].depth == 0)
            break;
        if (before >= 0)
            ++own;
    }
    if (before < 0)
        return;
    const int32_t first = computeFirstRow();
    const int32_t visible = getVisibleRows();
    // The ranges need only overlap: with a program on rows 10 to 14, first row 12 and 8 visible,
    // 12 < 15 and 10 < 20 hold, so the view stays. One visible row is enough.
    if (first < own + before && before < first + visible)
        return;
    const int32_t scrollable = int32_t(rows.size()) - visible;
    // The inverse of computeFirstRow. With 22 scrollable rows, a program at row 11 gives 0.5; one
    // at row 26 is limited to 22 and gives 1.0, since the list cannot start any later.
    const double offset = scrollable > 0 ? double(std::min(before, scrollable)) / double(scrollable) : 0.0;
    setOffsetZoom(0.0, offset, 0.0, rowZoom);
    notifyListener();
}

// ----- drawing ------------------------------------------------------------------------------

namespace
{

// The tree goes on below a row at this item's level: the item has a later
// sibling, or its parent's zones follow its folders.
bool listLevelContinues(VstSampler* sampler, VstSamplerPatch* item)
{
    if (isListProgram(item))
    {
        for (int32_t slot = 0; slot < VstSampler::kProgramCount; ++slot)
            if (sampler->getProgramPatch(slot) == item)
            {
                // There may be empty slots in between, so looking at the next slot alone would end
                // the line too early.
                for (int32_t later = slot + 1; later < VstSampler::kProgramCount; ++later)
                    if (sampler->getProgramPatch(later))
                        return true;
                return false;
            }
        return false;
    }
    VstSamplerPatch* parent = item->getParent();
    if (!parent)
        return false;
    return parent->indexOfChild(item) < parent->getChildCount() - 1 || parent->getSampleCount() > 0;
}

void listLine(CDrawContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    context->moveTo(UPoint(x0, y0));
    context->lineTo(UPoint(x1, y1));
}

}  // namespace

// Climbs from the row's item to its program and handles one column per level. The offset of 3 puts
// the line on the middle of the expander box, where the upright stroke of its plus sign stands
// too.
void VsListView::drawConnectors(CDrawContext* context, const Row& row, int32_t top, int32_t rowHeight)
{
    context->setFrameColor(kLineColour);
    context->setLineWidth(1);
    // A zone row's own column is drawn with the zone; its levels above are
    // those of its patch and the patch's ancestors.
    VstSamplerPatch* item = row.patch;
    // A zone at depth 2 starts at level 1, because its patch stands there and the loop pairs each
    // level with the item of that level.
    int32_t level = row.zone >= 0 ? row.depth - 1 : row.depth;
    const int32_t bottom = top + rowHeight;
    for (; item && level >= 0; --level, item = item->getParent())
    {
        const int32_t x = rect.left + kIndent * level + 3;
        // An item with nothing after it still gets a shorter line on its own row. An ancestor with
        // nothing after it gets none, which leaves its column blank beneath it.
        if (listLevelContinues(sampler, item))
            listLine(context, x, top, x, bottom - 1);
        else if (row.zone < 0 && level == row.depth)
            listLine(context, x, top, x, bottom - 4);
        if (isListProgram(item))
            break;
    }
}

// Draws in layers: connectors, expander or zone branch, selection fill, frame of the current item,
// then text, so that a later layer stays visible on an earlier one. The position is used for
// program rows only.
void VsListView::drawRow(CDrawContext* context, const Row& row, int32_t top, int32_t rowHeight, int32_t position)
{
    VstSamplerPatch* patch = row.patch;
    const int32_t depth = row.depth;
    const int32_t middle = top + rowHeight / 2;
    const int32_t bottom = top + rowHeight;
    const CRgbaColor& currentFrame = focus ? focusFrameColour : kFrameColour;
    // Has to come before the expander, whose filled box covers the line running through it.
    drawConnectors(context, row, top, rowHeight);
    // Program labels put a number, a dot and a space before the name, hence the room beyond
    // kNameSize.
    char text[VstSamplerPatch::kNameSize + 16] = {};
    int32_t style = 0;
    CRect area;
    bool selected = false;
    bool current = false;
    CRgbaColor colour = zoneTextColour;
    if (row.zone < 0)
    {
        const int32_t boxLeft = rect.left + kIndent * depth;
        // Centres the box in the row: a box of 7 in a row of 16 starts (16 - 7) / 2 = 4 pixels
        // down.
        const int32_t boxTop = top + (rowHeight - kExpanderSize) / 2;
        const bool content = hasListContent(patch);
        if (content)
        {
            const CRect box(boxLeft, boxTop, boxLeft + kExpanderSize, boxTop + kExpanderSize);
            context->setFillColor(textColour1);
            context->fillRect(box);
            context->setFrameColor(kLineColour);
            context->frameRect(box);
            context->setFrameColor(colorBlack);
            listLine(context, boxLeft + 2, boxTop + 3, boxLeft + 4, boxTop + 3);
            // The level stroke alone reads as a minus; the upright one makes it a plus for a
            // collapsed patch.
            if (!patch->isExpanded())
                listLine(context, boxLeft + 3, boxTop + 2, boxLeft + 3, boxTop + 4);
        }
        else
            listLine(context, boxLeft + 3, middle, boxLeft + kExpanderSize - 1, middle);
        area = CRect(boxLeft + kExpanderSize + 3, top, rect.right, bottom);
        selected = patch->isFolderSelected();
        current = sampler && patch == sampler->getCurrentPatch();
        if (depth == 0)
        {
            colour = patch->areSamplesOpen() ? textColour1 : textColour3;
            formatProgramLabel(position, patch->getNameText(), text, int32_t(sizeof text));
        }
        else
        {
            colour = patch->areSamplesOpen() && content ? textColour2 : textColour4;
            if (patch->hasMutedSamples())
                style = UFont::kItalic;
            patch->getName(text);
        }
    }
    else
    {
        VstSample* zone = patch->getSample(row.zone);
        const int32_t x = rect.left + kIndent * depth + 3;
        context->setFrameColor(kLineColour);
        const bool last = row.zone == patch->getSampleCount() - 1;
        // The last zone's line stops at the middle and forms a corner with its branch. The others
        // run to the bottom to meet the line of the next zone.
        listLine(context, x, top, x, last ? middle : bottom - 1);
        listLine(context, x, middle, x + 4, middle);
        area = CRect(rect.left + kIndent * depth + kIndent, top, rect.right, bottom);
        // A null zone still gets its lines, but no selection, frame or text, so the rows below
        // keep their places.
        selected = zone && isListZoneSelected(zone);
        current = zone && sampler && zone == sampler->getSelectedSample();
        if (zone)
        {
            std::snprintf(text, sizeof text, "%s", zone->name());
            if (isListZoneMuted(zone))
                style = UFont::kItalic;
        }
    }
    if (selected)
    {
        context->setFillColor(selectionColour);
        context->fillRect(area);
    }
    if (current)
    {
        context->setFrameColor(currentFrame);
        context->frameRect(area);
    }
    context->setFont(getFontId(), 0, style);
    context->setFontColor(colour);
    context->drawString(text, area, 0, UDrawDevice::kAlignLeft);
}

void VsListView::drawWithContext(CDrawContext* context)
{
    if (!context)
        return;
    if (background)
        background->draw(context, rect, UPoint(0, 0));
    else
    {
        context->setFillColor(kBackgroundColour);
        context->fillRect(rect);
    }
    const int32_t rowHeight = getRowHeight();
    context->setFont(getFontId(), 0, 0);
    context->setFontColor(textColour1);
    std::vector<Row> rows;
    std::vector<VstSamplerPatch*> programs;
    collectRows(rows, &programs);
    firstVisibleRow = computeFirstRow();
    // The programs' positions among the filled slots number their rows.
    int32_t position = -1;
    // Counts the programs scrolled off above, starting from -1. If three lie above, position is 2;
    // the next program row raises it to 3 and is labelled "04.".
    for (int32_t i = 0; i < firstVisibleRow && i < int32_t(rows.size()); ++i)
        position += rows[size_t(i)].depth == 0 && rows[size_t(i)].zone < 0 ? 1 : 0;
    // Rows until one would start below the view: the last may show in part.
    // Scrolling to the end shows the last row whole (see computeFirstRow).
    int32_t top = rect.top;
    for (int32_t i = firstVisibleRow; i < int32_t(rows.size()) && top < rect.bottom; ++i, top += rowHeight)
    {
        const Row& row = rows[size_t(i)];
        if (row.depth == 0 && row.zone < 0)
            ++position;
        drawRow(context, row, top, rowHeight, position);
    }
    CControl::drawWithContext(context);
}

// ----- focus --------------------------------------------------------------------------------

void VsListView::onFocus()
{
    focus = true;
    invalidate();
}

void VsListView::onLostFocus()
{
    focus = false;
    invalidate();
}

// ----- the mouse ----------------------------------------------------------------------------

VexoraEditor* VsListView::getEditor() const
{
    // Null without a sampler and also when the sampler's editor is of another kind or not there,
    // so callers test the result before they rename or open a menu.
    return sampler ? dynamic_cast<VexoraEditor*>(sampler->getEditorInterface()) : nullptr;
}

// Never null: without a patch or a selection the pack is empty. The caller owns the reference.
// Only zones directly in the patch are taken, not those of its folders.
VstSamplesPack* VsListView::packSelectedZones(VstSamplerPatch* patch)
{
    auto* pack = new VstSamplesPack;
    if (!patch)
        return pack;
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (VstSample* zone = patch->getSample(i); zone && isListZoneSelected(zone))
            pack->addZone(zone);
    return pack;
}

int32_t VsListView::runZoneDrag(VstSamplesPack* pack)
{
    // The drag pack lives until trackDrag has returned. The caller keeps its own reference to the
    // zone pack meanwhile and releases it afterwards.
    CmRef<UDragPack> drag = CmRef<UDragPack>::adopt(new UDragPack(pack, this, UDragPack::kOptionCopy));
    return drag->trackDrag();
}

void VsListView::handleMouseDown(CDrawContext*, UPoint& where)
{
    // The adapter's word with the modifiers, not the view's bare buttons.
    const int32_t buttons = ::getMouseButtons();
    if (!sampler || (buttons & (kListLeft | kListMiddle | kListRight)) == 0)
        return;
    // The point comes in the coordinates of rect, while rowAtPoint counts from the view's own top.
    const UPoint local(where.x - rect.left, where.y - rect.top);
    // A point past the last row answers an empty row.
    const Row row = rowToItem(rowAtPoint(local));
    VstSamplerPatch* patch = row.patch;
    if (!patch)
        return;
    VstSample* zone = row.zone >= 0 ? patch->getSample(row.zone) : nullptr;
    if (row.zone >= 0 && !zone)
        return;
    VexoraEditor* editor = getEditor();

    // Tested before expander, drag and selection, so a double click renames wherever it falls on
    // the row.
    if (::waitForDoubleClick())
    {
        VstSamplerPatch* current = sampler->getCurrentPatch();
        // A patch without zones of its own takes over the view states of the current one. This
        // must happen before the patch itself becomes current, as the source would be lost.
        if (current && patch != current && patch->getSampleCount() == 0)
            std::copy(std::begin(current->viewStates), std::end(current->viewStates), std::begin(patch->viewStates));
        sampler->setCurrentProgramPatch(patch);
        if (!zone)
        {
            if (editor)
                editor->performProgramAction(patch, "Program", "Rename");
        }
        else
        {
            sampler->setSelectedSample(zone);
            if (editor)
                editor->performSampleAction(zone, "Sample", "Rename");
        }
        invalidate();
        return;
    }

    // The expander's hit zone runs 7 pixels a level, a little left of the
    // box drawn at 8 pixels a level.
    const int32_t hitRight = kExpanderSize * (row.depth + 1);
    // Both ends count. At depth 1 the zone is 7 to 14, while the box is drawn from 8 to 15.
    if (!zone && local.x >= hitRight - kExpanderSize && local.x <= hitRight)
    {
        if (buttons & kListOption)
        {
            // Read once before the loop, because the loop may change the clicked patch itself; all
            // programs then get the same state.
            const bool expand = !patch->isExpanded();
            for (int32_t slot = 0; slot < VstSampler::kProgramCount; ++slot)
                if (VstSamplerPatch* program = sampler->getProgramPatch(slot))
                    program->setExpanded(expand, true);
        }
        else if (hasListContent(patch))
            patch->setExpanded(!patch->isExpanded(), false);
        // The row count may have changed, so the listener needs a new visible fraction although
        // the offset stayed.
        notifyListener();
        invalidate();
        return;
    }

    const int32_t pressed = buttons & kListButtonsAndModifiers;
    // Comparing the whole word admits left alone (1), with command (17) or with option (33). Left
    // with shift is 9 and goes on to the range selection. waitForDrag stands last so that it runs
    // only when a drag is possible at all.
    if (zone && !(buttons & (kListRight | kListControl)) &&
        (pressed == kListLeft || pressed == (kListLeft | kListCommand) || pressed == (kListLeft | kListOption)) &&
        ::waitForDrag())
    {
        VstSamplesPack* pack = packSelectedZones(patch);
        // If the patch has no selected zone there is nothing to drag, and the press goes on as an
        // ordinary click. The pack is released in both cases.
        const bool any = pack->getSampleCount() > 0;
        if (any)
            runZoneDrag(pack);
        pack->decrementRefCount();
        if (any)
            return;
    }

    // A click without shift, command or control starts a new selection,
    // an option click and a middle click too (they then toggle the zone).
    if ((buttons & (kListLeft | kListMiddle)) && !(buttons & (kListShift | kListCommand | kListControl)))
    {
        sampler->deselectAllPrograms();
        // On a program or folder row this is -1, which clickZoneRow takes as no anchor. Command
        // moves the anchor too, but keeps the selection.
        anchor = row.zone;
    }
    else if (buttons & kListCommand)
        anchor = row.zone;

    if ((buttons & kListOption) || (buttons & kListMiddle))
    {
        if (zone)
        {
            const bool select = !isListZoneSelected(zone);
            sampler->setSampleSelected(zone, select, true);
            // Switching a zone off leaves the sampler's selected sample as it is.
            if (select)
                sampler->setSelectedSample(zone);
        }
        invalidate();
        return;
    }

    {
        EditorBusyScope busy(sampler->getEditorInterface());
        // Both values must be read before the calls below change them: clickZoneRow needs the
        // state from before this click.
        VstSample* previous = sampler->getSelectedSample();
        const bool wasCurrent = sampler->getCurrentPatch() == patch->getProgram();
        // A right click opens a menu without changing the current program.
        if (buttons & kListLeft)
            sampler->setCurrentProgramPatch(patch->getProgram());
        if (!zone)
            clickProgramRow(patch, buttons);
        else
            clickZoneRow(patch, row.zone, buttons, previous, wasCurrent);
    }
    notifyListener();
    invalidate();
}

namespace
{

void selectListFolder(VstSamplerPatch* folder)
{
    folder->setFolderSelected(true);
    folder->selectAllSamples();
}

// The siblings of patch in outline order: the filled program slots for a
// program, else its parent's folders.
std::vector<VstSamplerPatch*> listSiblings(VstSampler* sampler, VstSamplerPatch* patch)
{
    // A folder without a parent gives an empty list; clickProgramRow then does not find the patch
    // and fills nothing.
    std::vector<VstSamplerPatch*> siblings;
    if (isListProgram(patch))
    {
        for (int32_t slot = 0; slot < VstSampler::kProgramCount; ++slot)
            if (VstSamplerPatch* program = sampler->getProgramPatch(slot))
                siblings.push_back(program);
    }
    else if (VstSamplerPatch* parent = patch->getParent())
    {
        for (int32_t i = 0; i < parent->getChildCount(); ++i)
            if (VstSamplerPatch* child = parent->getChild(i))
                siblings.push_back(child);
    }
    return siblings;
}

}  // namespace

void VsListView::clickProgramRow(VstSamplerPatch* patch, int32_t buttons)
{
    // A menu click returns before the toggle, so the folder's selection stays as it is.
    if (buttons & (kListRight | kListControl))
    {
        if (VexoraEditor* editor = getEditor())
            editor->showProgramMenu(patch);
        return;
    }
    const bool select = !patch->isFolderSelected();
    patch->setFolderSelected(select);
    if (select)
    {
        patch->selectAllSamples();
        // An empty folder has no first sample, and the sampler's selected sample then stays.
        if (VstSample* first = patch->getFirstSample(true))
            sampler->setSelectedSample(first);
        if (buttons & kListShift)
        {
            // Fill the gap to the nearest selected sibling on either side.
            const std::vector<VstSamplerPatch*> siblings = listSiblings(sampler, patch);
            const auto at = std::find(siblings.begin(), siblings.end(), patch);
            if (at != siblings.end())
            {
                const size_t self = size_t(at - siblings.begin());
                // The scan runs from the start of the list and stops at the first selected sibling
                // it meets. With siblings 1 and 3 selected and 5 clicked, it stops at 1 and
                // selects 2, 3 and 4. The loop after it does the same from the end.
                for (size_t i = 0; i < self; ++i)
                    if (siblings[i]->isFolderSelected())
                    {
                        for (size_t k = i + 1; k < self; ++k)
                            selectListFolder(siblings[k]);
                        break;
                    }
                // The test compares before it decrements, so the unsigned index cannot wrap. With
                // six siblings and self 3 it visits 5 and 4.
                for (size_t i = siblings.size(); i-- > self + 1;)
                    if (siblings[i]->isFolderSelected())
                    {
                        for (size_t k = self + 1; k < i; ++k)
                            selectListFolder(siblings[k]);
                        break;
                    }
            }
        }
    }
    else
        patch->deselectAllSamples();
    // Sent once, after the folder and all its siblings are done, for both selecting and
    // deselecting.
    if (IVsEditor* editor = sampler->getEditorInterface())
        editor->update(IVsEditor::kZoneSelectionBitChanged);
}

void VsListView::clickZoneRow(VstSamplerPatch* patch, int32_t index, int32_t buttons, VstSample* previous,
                              bool wasCurrent)
{
    VstSample* zone = patch->getSample(index);
    // Only a left click on a selected zone of the program that was already current switches it
    // off. A command click can get here with the zone still selected, since handleMouseDown does
    // not clear for it. A right click never deselects, so its menu opens on a selected zone.
    const bool clear = (buttons & kListLeft) && isListZoneSelected(zone) && wasCurrent;
    sampler->setSampleSelected(zone, !clear, true);
    sampler->setSelectedSample(zone);
    if (buttons & kListShift)
    {
        if (anchor < 0)
            anchor = index;
        // Shift replaces the selection by the range, so what the lines above set is cleared and
        // built anew.
        sampler->deselectAllPrograms();
        // A range makes sense only within one patch. If the zone selected before lies elsewhere,
        // the clicked zone is selected alone and becomes the new anchor.
        if (previous && previous->getOwnerPatch() == patch)
        {
            // The anchor is a bare index and may come from a patch with more zones. With anchor 5
            // and a click on 2, zones 2 to 5 are selected; in a patch of four zones the end is cut
            // to 3.
            const int32_t last = std::min(anchor, patch->getSampleCount() - 1);
            for (int32_t i = std::min(index, last); i <= std::max(index, last); ++i)
                sampler->setSampleSelected(patch->getSample(i), true, false);
        }
        else
        {
            sampler->setSampleSelected(zone, true, false);
            anchor = index;
        }
        // One update covers the whole range instead of one for each zone.
        if (IVsEditor* editor = sampler->getEditorInterface())
            editor->update(IVsEditor::kZoneSelectionBitChanged);
    }
    if (buttons & (kListRight | kListControl))
        if (VexoraEditor* editor = getEditor())
            editor->showZoneMenu(zone);
}

// ----- drag and drop ----------------------------------------------------------------------

void VsListView::stopDragTimer()
{
    if (!dragTimer)
        return;
    // The member is cleared before the kill, so a timer message arriving meanwhile no longer
    // matches in handleMessage. A second call finds null and does nothing.
    UTimer* timer = dragTimer;
    dragTimer = nullptr;
    UTimer::kill(timer);
}

int32_t VsListView::handleMessage(FMessage* message)
{
    // Only this view's own timer is taken; other messages go to the base class. The ticks keep the
    // list scrolling while the mouse rests near an edge.
    if (message && dragTimer && message->isName("Timer") && message->getObject("Timer") == dragTimer)
    {
        FTypes::Point where;
        getMousePosition(where);
        onDragOver(where, UDragPack::getCurrent());
        return 1;
    }
    return CControl::handleMessage(message);
}

bool VsListView::onDragEnter(const FTypes::Point&, UDragPack* drag)
{
    if (!drag || !sampler)
        return false;
    VstSamplesPack* pack = nullptr;
    // The first pack of zones wins, and only without one are the data read as import items. If
    // they give none either, the drag is refused before a timer starts.
    for (int32_t k = 0; k < drag->getCount() && !pack; ++k)
        pack = cmCast<VstSamplesPack>(drag->getItem(k, "VstSamplesPack"));
    if (pack)
        drag->setFeedback(new ListViewSamplesFeedback(sampler, pack));
    else
    {
        ImportItems* items = ImportItems::fromDataPackage(drag, sampler);
        if (!items)
            return false;
        drag->setFeedback(new ListViewImportFeedback(sampler, items));
    }
    // A repeated entry keeps the running timer, as a second one would overwrite the pointer needed
    // to stop the first.
    if (!dragTimer)
        dragTimer = UTimer::create(this, kDragTimerId, kDragTimerPeriodMs);
    return true;
}

bool VsListView::onDragLeave(const FTypes::Point&, UDragPack*)
{
    stopDragTimer();
    // The redraw removes the row frame that the feedback has drawn.
    invalidate();
    return true;
}

bool VsListView::onDragOver(const FTypes::Point& where, UDragPack*)
{
    const int32_t top = kAutoScrollBand;
    const int32_t bottom = int32_t(rect.height()) - kAutoScrollBand;
    // Speed grows by one wheel step for every 8 pixels into the band: at its edge 0 / 8 + 1 = 1
    // step, 20 pixels further 20 / 8 + 1 = 3. A negative distance scrolls towards the end of the
    // list.
    if (where.y >= bottom)
        onWheel(-float((where.y - bottom) / 8 + 1));
    else if (where.y < top)
        onWheel(float((top - where.y) / 8 + 1));
    return true;
}

int32_t VsListView::onDrop(const FTypes::Point&, UDragPack* drag)
{
    if (UView* window = getWindow())
        window->activate(true);
    auto* feedback = drag ? dynamic_cast<ListViewDragFeedback*>(drag->getFeedback()) : nullptr;
    if (!feedback)
        return kDropRefused;
    // A reference, so the changes below go into the feedback's own options, the same ones handed
    // to postImport.
    ImportOptions& options = feedback->getOptions();
    VstSamplerPatch* target = options.target;
    if (!target)
        return kDropRefused;
    if (UController* controller = UController::get())
        controller->setFocusView(this);

    CmString* text = nullptr;
    // The first text in the drag is tried; any further ones are not looked at.
    for (int32_t k = 0; k < drag->getCount() && !text; ++k)
        text = cmCast<CmString>(drag->getItem(k, "CmString"));
    if (text)
    {
        // Region text goes through the bounded region reader; a text that
        // gives no zone leaves nothing behind and falls back to the items.
        VstSamplerPatch* folder = nullptr;
        if (options.insertAtTarget && !(folder = target->addChildFolder()))
            return kDropRefused;
        VstSamplerPatch* into = folder ? folder : target;
        // The import's own answer is not enough: the drop counts as taken only if the total has
        // grown, otherwise the items get their turn.
        const int32_t before = into->getTotalSampleCount();
        KeyVelocityRangeStore range(36, 36, 0, 127);
        if (into->importRegionXml(text->text(), text->length(), range, false) && into->getTotalSampleCount() > before)
            return kDropTaken;
        if (folder)
            target->removeChild(folder);
    }

    ImportItems* items = feedback->getItems();
    if (!items)
        return kDropRefused;
    // For zones of the list the new folder is made here and becomes the target. For browser items
    // the flag stays in the options with the target unchanged.
    if (options.insertAtTarget && feedback->getDraggedPack())
    {
        VstSamplerPatch* folder = target->addChildFolder();
        if (!folder)
            return kDropRefused;
        options.target = folder;
    }
    // The first item alone decides on the dropped flag for the whole drop.
    CmObject* first = items->getItems().isEmpty() ? nullptr : items->getItems().getHead()->element;
    if (!cmQuery<IImportItem>(first))
        options.dropped = true;
    return items->postImport(options) ? kDropTaken : kDropRefused;
}

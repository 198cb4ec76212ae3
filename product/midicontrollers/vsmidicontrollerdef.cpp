/*
 * Shows which MIDI controller drives each target of an instrument and lets the user change it.
 * createMidiControllerView builds the table around a definition object; drawing and row texts both
 * go through getCellText, which asks the receiver for the target and the map for its controller.
 * activateCell writes a choice back to the map, and the next drawing reads it from there, so no
 * assignment is kept in the definition itself. Row numbers are checked against the receiver at
 * each use.
 */
#include "product/midicontrollers/vsmidicontrollerdef.h"

#include <utility>

#include "base/geometry/ftypesrect.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "engine/controllers/imidicontrollerreceiver.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/sampler/vstsampler.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/selectors/umatrixpopupselector.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/ustringlist.h"
#include "product/midicontrollers/midicontrollernames.h"

CM_DEFINE_CLASS_RECORD(VsMidiControllerDef, UMatrixDef, nullptr, 0)

namespace
{

// The table: vertical bar, grid lines, one row always selected.
constexpr uint32_t kTableOptions = UScrollView::kVerticalBar | UMatrixView::kVerticalLines |
                                   UMatrixView::kHorizontalLines | UMatrixView::kSelect | UMatrixView::kExclusive |
                                   UMatrixView::kSelectAlways;
// The pop-up list: bordered, a vertical bar, type-ahead.
constexpr uint32_t kPopupOptions =
    UScrollView::kVerticalBar | UScrollView::kBorder | UMatrixView::kVerticalLines | UMatrixView::kTypeAhead;
constexpr int32_t kHeaderHeight = 16;
// How far the two columns differ from half the width.
constexpr int32_t kColumnShift = 15;

}  // namespace

// Takes over the receiver, which is deleted with the definition, so the caller must not delete it.
// The map is only pointed at and has to outlive the definition.
VsMidiControllerDef::VsMidiControllerDef(VsMidiControllerMap* map, IMidiControllerReceiver* receiver)
    : map(map), receiver(receiver)
{
}

// Defined here because the header only forward-declares the receiver class, and deleting it
// through the unique_ptr needs the complete type.
VsMidiControllerDef::~VsMidiControllerDef() = default;

VsMidiControllerMap* VsMidiControllerDef::getMap() const
{
    // The result can be null when neither map exists, so callers test it before use.
    return map ? map : VstSampler::getControllerMap();
}

// Rows outside the receiver's range and rows for which the receiver itself reports kNoTarget look
// the same to activateCell, which ignores both.
int32_t VsMidiControllerDef::targetOfRow(int32_t row) const
{
    if (!receiver || row < 0 || row >= receiver->getTargetCount())
        return IMidiControllerReceiver::kNoTarget;
    return receiver->getTarget(row);
}

// The one place that decides what a cell says. A column other than the two known ones gives true
// with an empty text, which drawCell then skips.
bool VsMidiControllerDef::getCellText(int32_t column, int32_t row, std::string& text, bool& centred)
{
    // Both outputs are reset before the first return, so a caller never sees values left from an
    // earlier cell.
    text.clear();
    centred = false;
    if (!receiver || row < 0 || row >= receiver->getTargetCount())
        return false;
    const int32_t target = receiver->getTarget(row);
    if (column == kTargetColumn)
    {
        // A target without a name leaves the text empty; assigning a null pointer to a std::string
        // would be undefined.
        if (const char* name = receiver->getTargetName(target))
            text = name;
    }
    else if (column == kControllerColumn)
    {
        VsMidiControllerMap* controllers = getMap();
        // With no map the controller is -1, just as for an unassigned target, and
        // formatMidiController turns that into an empty string. Controller 7 gives "7.
        // MainVolume", placed at the left; -1 gives the centred "-".
        const int32_t controller = controllers ? controllers->findControllerForTarget(target) : -1;
        std::string formatted = formatMidiController(controller);
        // An unassigned target shows the centred placeholder.
        centred = formatted.empty();
        text = centred ? std::string(kNoController) : std::move(formatted);
    }
    return true;
}

void VsMidiControllerDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    std::string text;
    bool centred = false;
    if (!getCellText(column, row, text, centred) || text.empty())
        return;

    // A copy of the device's font, so the colour set below does not touch the device, and a usable
    // font remains when the scheme has none for the cells.
    UFont font = device.getFont();
    // White stays in force when there is no current scheme.
    UColor color = UColor::UColorNamed(UColor::kWhite);
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        if (const UFont* cellFont = scheme->getFont(kCellFont))
            font = *cellFont;
        scheme->findSkinColor("textColor", color);
    }
    font.setColor(color);
    // The device is shared with whatever is drawn next, so its font is put back once the text is
    // out.
    const UFont saved = device.getFont();
    device.setFont(font);
    // Vertical placement 0 centres the text in the cell.
    if (centred)
        device.drawTextInRect(text.c_str(), rect, 0, 0);
    else
        device.drawTextInRect(text.c_str(), rect, UDrawDevice::kAlignLeft, kTextInset);
    device.setFont(saved);
}

// Answers with the target's name whichever column is in use; null for a row without a target.
const char* VsMidiControllerDef::getRowText(int32_t row)
{
    std::string text;
    bool centred = false;
    if (!getCellText(kTargetColumn, row, text, centred))
        return nullptr;
    // Kept in a member because the returned pointer must outlive this call. It is good only until
    // the next getRowText on the same definition.
    rowText = text;
    return rowText.c_str();
}

// True means the click was used up, even when the user closes the list without choosing; false
// means no list was opened.
bool VsMidiControllerDef::activateCell(const URect& rect, int32_t column, int32_t row, bool)
{
    const int32_t target = targetOfRow(row);
    UMatrixView* table = getView();
    VsMidiControllerMap* controllers = getMap();
    if (column != kControllerColumn || target == IMidiControllerReceiver::kNoTarget || !table || !controllers)
        return false;

    int32_t left = 0;
    int32_t right = 0;
    if (!table->getColumns()->getColumnRangeByNumber(kControllerColumn, left, right))
        return false;

    // The reference owns the new list, so it is released on every way out of the method.
    CmRef<UStringList> list = CmRef<UStringList>::adopt(
        new UStringList(FTypes::Rect(0, 0, right - left + kPopupExtraWidth, kPopupHeight), kPopupOptions, 0, nullptr));
    // This entry must come first: it takes row 0 and moves controller n to row n + 1, which the
    // preselection and the final assignment both count on.
    list->addString(kNotAssigned);
    for (int32_t controller = 0; controller < kMidiControllerCount; controller++)
        list->addString(formatMidiController(controller).c_str());
    const int32_t current = controllers->findControllerForTarget(target);
    // Controller 7 preselects row 8; -1 or a number outside the table preselects row 0, "Not
    // assigned".
    const int32_t entry = current >= 0 && current < kMidiControllerCount ? current + 1 : 0;
    list->selectRow(entry);
    list->scrollCellIntoView(-1, entry);

    // Under the clicked cell, at the controller column's left edge. The
    // cell view scrolls with the rows, so its coordinates already hold the
    // table's scroll position.
    FTypes::Point where(left, rect.bottom);
    if (UMatrixClient* client = table->getMatrixClient())
        client->localToScreen(where);
    else
        table->localToScreen(where);

    UMatrixPopupSelector selector(list.get());
    int32_t chosen = -1;
    int32_t chosenColumn = -1;
    // Valid rows are 0 to 128, one more than there are controllers. Subtracting 1 below turns row
    // 0 into -1, which clears the assignment, and row 8 into controller 7.
    if (!selector.popup(where, chosen, chosenColumn, 0) || chosen < 0 || chosen > kMidiControllerCount)
        return true;

    // The map removes the target's other assignment; a choice always
    // counts as an edit, so the map is saved at the last close.
    controllers->assignController(target, chosen - 1);
    controllers->setModified(true);
    // Cells fetch their text from the map when drawn, so a redraw is enough to show the change.
    table->invalidate();
    return true;
}

UMatrixView* createMidiControllerView(const FTypes::Rect& rect, IMidiControllerReceiver* receiver,
                                      VsMidiControllerMap* map)
{
    // Whole-number division: a width of 300 gives columns of 135 and 165; a width of 301 gives the
    // same two and leaves one pixel over.
    const int32_t half = (rect.right - rect.left) / 2;
    UColumnList* columns = new UColumnList;
    columns->addColumn(half - kColumnShift, "Target", -1, 0);
    columns->addColumn(half + kColumnShift, "Midi CC", -1, 0);
    VsMidiControllerDef* definition = new VsMidiControllerDef(map, receiver);
    // The count is taken once. If the receiver later has fewer targets, getCellText rejects the
    // surplus rows; additional ones appear only after another setRowCount.
    const int32_t targets = receiver ? receiver->getTargetCount() : 0;
    UMatrixView* view = new UMatrixView(rect, kTableOptions, definition, columns, kHeaderHeight, 0);
    view->setRowCount(targets);
    return view;
}

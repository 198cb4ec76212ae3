/*
 * Draws and edits a table whose rows are looked up in the window manager by row index on each
 * call; no copy of the lists is kept here, so a row number is the only link between a cell and its
 * layout. One boolean picks the workspaces or the layout list. Clicks and keys arrive through
 * activateCell and onKey, which open the row, flip locks, show the ID menu or start an in-place
 * editor. An editor finishes later: its value comes back through update, where the tag gives both
 * the kind of edit and the row. The manager is only looked up, so painting a table never creates
 * one.
 */
#include "gui/windowmanager/uwindowmanagerdef.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UWindowManagerDef, UMatrixDef, nullptr, 0)

namespace
{

// Caption of the pop-up's first item, whose choice stores the ID -1.
UTranslatableText undefinedIdText{"Undefined"};

// drawTextInRect placements: centred vertically, at the left or the right.
constexpr int32_t kWindowManagerTextLeft = 1;
constexpr int32_t kWindowManagerTextRight = 2;
// Virtual keys.
constexpr uint8_t kWindowManagerReturnKey = 4;
constexpr uint8_t kWindowManagerEscapeKey = 6;
constexpr uint8_t kWindowManagerEnterKey = 19;
// Options of the in-place editors (a single line).
constexpr uint32_t kWindowManagerEditorOptions = 1;
// IDs offered by the pop-up.
constexpr int32_t kWindowManagerLastMenuId = 9;

// "%ld" of a number, without a fixed buffer size to outgrow.
FString windowManagerNumberText(long number)
{
    // A 64-bit long needs at most 20 characters with its sign, plus the terminator, so 32 always
    // holds the number.
    char text[32];
    std::snprintf(text, sizeof text, "%ld", number);
    return FString(text);
}

// Draws text in the rect with the device's font, switched to the dimmed
// colour for this text when asked.
void drawWindowManagerText(UDrawDevice& device, const char* text, const URect& rect, int32_t placement, bool dimmed)
{
    if (!dimmed)
    {
        device.drawTextInRect(text, rect, placement, 0);
        return;
    }
    // The device is shared with the cells painted afterwards, so its font is copied first and put
    // back at the end; otherwise their text would turn dimmed too.
    const UFont saved(device.getFont());
    UFont font(saved);
    font.setColor(UColor::UColorNamed(UWindowManagerDef::kDimmedColor));
    device.setFont(font);
    device.drawTextInRect(text, rect, placement, 0);
    device.setFont(saved);
}

}  // namespace

// Tests each row and returns a list of its own, so a caller can change the table while walking
// through it. A null table gives an empty list.
std::vector<int32_t> UWindowManagerDef::selectedRows(UMatrixView* table)
{
    std::vector<int32_t> rows;
    if (table)
        for (int32_t row = 0; row < table->getRowCount(); ++row)
            if (table->isRowSelected(row))
                rows.push_back(row);
    return rows;
}

// Leading blanks and trailing text are accepted as strtol does: " 7" gives 7 and "12abc" gives 12,
// while "" and "abc" give -1. A typed negative such as "-5" is returned as it is, and the table
// treats every negative ID as undefined.
int32_t UWindowManagerDef::parseId(const char* text)
{
    if (!text)
        return -1;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
    // look out of range.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    // Nothing read, or a number no ID can hold: undefined.
    if (end == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return -1;
    return int32_t(number);
}

// In the layouts table the row indexes the manager's current layout list, so switching
// UseProjectLayouts makes the same row stand for another layout.
UWindowLayout* UWindowManagerDef::layoutAt(UWindowManager& manager, int32_t row) const
{
    return workspaces ? manager.getWorkspace(row) : manager.getLayoutAt(row);
}

// Null means no such row and "" means a layout without a name. editName depends on the difference:
// an unnamed layout can still be given a name.
const char* UWindowManagerDef::nameAt(UWindowManager& manager, int32_t row) const
{
    UWindowLayout* layout = layoutAt(manager, row);
    if (!layout)
        return nullptr;
    return layout->getName().text() ? layout->getName().text() : "";
}

UView* UWindowManagerDef::panelWindow() const
{
    UMatrixView* table = getView();
    return table ? table->getWindow() : nullptr;
}

const char* UWindowManagerDef::getRowText(int32_t row)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    const char* name = manager ? nameAt(*manager, row) : nullptr;
    return name ? name : "";
}

void UWindowManagerDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    if (!manager)
        return;
    const bool useIds = (manager->getFlags() & UWindowManager::kUseLayoutIds) != 0;
    switch (column)
    {
        case kNumberColumn:
        {
            // The active workspace's background is filled before the number is drawn; the other
            // way round it would cover the text.
            if (workspaces && row == manager->getActiveWorkspaceIndex())
            {
                URect box(rect);
                box.inset(1);
                device.setBrushNamedColor(kActiveRowColor);
                device.fillRect(box);
            }
            URect place(rect);
            place.right -= kTextIndent;
            // Rows count from 0 but are shown from 1. With layout IDs in use the workspace numbers
            // are dimmed and the ID column is drawn normally; without them it is the reverse.
            drawWindowManagerText(device, windowManagerNumberText(long(row) + 1).text(), place, kWindowManagerTextRight,
                                  workspaces && useIds);
            break;
        }
        case kNameColumn:
        {
            URect place(rect);
            place.left += kTextIndent;
            device.drawTextInRect(getRowText(row), place, kWindowManagerTextLeft, 0);
            break;
        }
        case kLockedColumn:
        {
            UWindowLayout* layout = layoutAt(*manager, row);
            if (!layout)
                break;
            // A square in the middle of the cell, 2 pixels in from its edges.
            URect box(rect);
            box.inset(2);
            // The shorter side sets the square and half of the spare length goes before it. A 44
            // by 18 cell leaves 40 by 14 after the inset: side 14, left moves by (40 - 14) / 2 =
            // 13, top by 0. Right and bottom come last because they build on the moved left and
            // top.
            const int32_t side = std::min(box.right - box.left, box.bottom - box.top);
            box.left += (box.right - box.left - side) / 2;
            box.top += (box.bottom - box.top - side) / 2;
            box.right = box.left + side;
            box.bottom = box.top + side;
            UScheme* scheme = getScheme();
            device.setBrush(UBrush::UBrushFromColor(scheme ? scheme->getColor(kBoxSchemeColor)
                                                           : UColor::UColorNamed(UColor::kWhite)));
            device.fillRect(box);
            device.setPenNamedColor(kFrameColor);
            device.frameRect(box);
            if (layout->hasFlag(UWindowLayout::kLocked))
            {
                URect cross(box);
                cross.inset(2);
                UPen pen(kCrossColor);
                pen.setWidth(2);
                device.setPen(pen);
                // Four x, y pairs, two per line: top left to bottom right, then bottom left to top
                // right. The 8 passed below counts numbers, not points.
                int32_t lines[8] = {cross.left, cross.top,    cross.right, cross.bottom,
                                    cross.left, cross.bottom, cross.right, cross.top};
                device.drawLineSegments(lines, 8);
            }
            break;
        }
        case kIdColumn:
        {
            if (!workspaces)
                break;
            UWindowLayout* layout = manager->getWorkspace(row);
            if (!layout)
                break;
            URect place(rect);
            place.left += kTextIndent;
            const int32_t id = layout->getId();
            // Zero is a real ID here and prints "0". A negative one shows "-" while IDs are in use
            // and an empty cell otherwise.
            const FString text = id >= 0 ? windowManagerNumberText(id) : FString(useIds ? "-" : "");
            drawWindowManagerText(device, text.text() ? text.text() : "", place, kWindowManagerTextLeft, !useIds);
            break;
        }
        default:
            break;
    }
}

// True says the cell was dealt with, even where nothing happens, such as a single click on a
// number or a missing manager. Only a negative row is passed back as not handled.
bool UWindowManagerDef::activateCell(const URect& rect, int32_t column, int32_t row, bool byKeyboard)
{
    if (row < 0)
        return false;
    UWindowManager* manager = UWindowManager::existingInstance();
    if (!manager)
        return true;
    switch (column)
    {
        case kNumberColumn:
            if (!byKeyboard && tabletracking::isDoubleClick())
                openRow(row);
            break;
        case kNameColumn:
            if (byKeyboard || tabletracking::isDoubleClick())
            {
                // The same indent as in drawCell, so the editor starts where the drawn name does.
                URect place(rect);
                place.left += kTextIndent;
                editName(place, row);
            }
            break;
        case kLockedColumn:
            if (!byKeyboard)
            {
                // Keeps this object alive through the loop, since the manager's work on a lock may
                // reach back to the table. The rows are collected before the first toggle, so a
                // selection that changes meanwhile does not alter which ones are flipped. The
                // clicked row counts only if it is selected.
                CmRef<UWindowManagerDef> hold = CmRef<UWindowManagerDef>::retain(this);
                for (int32_t selected : selectedRows(getView()))
                {
                    if (workspaces)
                        manager->toggleWorkspaceLock(selected);
                    else
                        manager->toggleLayoutLocked(selected);
                }
            }
            break;
        case kIdColumn:
            // Without layout IDs in use the click is still handled but opens no menu.
            if (!byKeyboard && workspaces && (manager->getFlags() & UWindowManager::kUseLayoutIds))
                popupId(rect, row);
            break;
        default:
            break;
    }
    return true;
}

bool UWindowManagerDef::onKey(const UKeyCode& key)
{
    if (key.virtualKey == kWindowManagerReturnKey || key.virtualKey == kWindowManagerEnterKey)
    {
        // With nothing selected a negative row is dropped by openRow. The key counts as handled
        // even without a table.
        if (UMatrixView* table = getView())
            openRow(table->getFirstSelected());
        return true;
    }
    if (key.virtualKey == kWindowManagerEscapeKey)
    {
        if (UWindow* panel = cmCast<UWindow>(panelWindow()))
            panel->postClose();
        return true;
    }
    return false;
}

void UWindowManagerDef::openRow(int32_t row)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    if (!manager || row < 0)
        return;
    // Restoring opens and closes windows: the table and its panel stay
    // alive until this is done.
    CmRef<UWindowManagerDef> hold = CmRef<UWindowManagerDef>::retain(this);
    // Looked up before the restore, while the table is still known to sit in its panel, and used
    // again after it.
    CmRef<UWindow> panel = CmRef<UWindow>::retain(cmCast<UWindow>(panelWindow()));
    if (workspaces)
        manager->activateWorkspace(row);
    else
        manager->restoreLayoutAt(row);
    // A table that was never given a keepOpen value behaves as if it were off.
    if (!keepOpen || keepOpen->getValue() == 0)
    {
        if (panel)
            panel->postClose();
        return;
    }
    // The window the restore left in front is painted at once. This has to come before the panel
    // is selected, because afterwards the panel itself would be the front window.
    if (UDesktop* desktop = UDesktop::get())
        if (UWindow* front = cmCast<UWindow>(desktop->getFrontWindowOfTopPlane()))
        {
            front->setDeferDrawing(false);
            front->redraw(true);
        }
    if (panel)
        panel->selectWindow();
}

// Starts the edit and returns without waiting for it; the result arrives in update under the given
// tag. Without a current scheme the editor keeps its own font and brush.
void UWindowManagerDef::editText(const URect& rect, const char* text, int32_t tag)
{
    UMatrixView* table = getView();
    if (!table)
        return;
    auto* editor = new UTextEdit(rect, kWindowManagerEditorOptions, text ? text : "", nullptr, 0);
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        if (UFont* font = scheme->getFont(kEditorSchemeFont))
            editor->setFont(*font);
        if (UBrush* brush = scheme->getBrush(kEditorSchemeBrush))
            editor->setBrush(*brush);
    }
    editor->setController(this, tag);
    table->setEditView(editor, true);
}

void UWindowManagerDef::editName(const URect& rect, int32_t row)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    const char* name = manager ? nameAt(*manager, row) : nullptr;
    // Row 1000 would get tag 2000, outside the range update accepts, so its edit would be lost;
    // such rows get no editor.
    if (!name || row >= kTagRange)
        return;
    editText(rect, name, kNameTag + row);
}

void UWindowManagerDef::editId(const URect& rect, int32_t row)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    UWindowLayout* layout = manager ? layoutAt(*manager, row) : nullptr;
    if (!layout || row >= kTagRange)
        return;
    const int32_t id = layout->getId();
    // The number's temporary text lives until editText returns, so the pointer stays valid for the
    // whole call. Row 5 gets tag 23005.
    editText(rect, id >= 0 ? windowManagerNumberText(id).text() : "", kIdTag + row);
}

// Shows the menu, waits for a choice and stores it by row. A dismissed menu leaves the ID
// unchanged.
void UWindowManagerDef::popupId(const URect& rect, int32_t row)
{
    UWindowManager* manager = UWindowManager::existingInstance();
    UWindowLayout* workspace = manager ? manager->getWorkspace(row) : nullptr;
    UMatrixView* table = getView();
    if (!workspace || !table)
        return;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    menu->addCommandItem(getTranslatedText(undefinedIdText), 0);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    for (int32_t id = 1; id <= kWindowManagerLastMenuId; ++id)
        menu->addCommandItem(windowManagerNumberText(id).text(), id);
    // Item position minus 1 is the ID: "Undefined" -1, "1" 1.
    const int32_t current = workspace->getId();
    // The separator at position 1 shifts the numbers by one: ID 3 sits at position 4. An ID
    // outside 1 to 9 starts at position 0.
    const int32_t checked = current >= 1 && current <= kWindowManagerLastMenuId ? current + 1 : 0;
    // The cell's rect is in the table client's coordinates, while the menu is placed on the
    // screen.
    FTypes::Point corner(rect.left, rect.bottom);
    if (UView* client = table->getMatrixClient())
        client->localToScreen(corner);
    int32_t tag = 0;
    UMenuItem* chosen = nullptr;
    const int32_t position = menu->popup(corner, checked, &tag, UMenu::kNoTagToReveal, &chosen);
    // Position 1 is the separator, which would otherwise store the ID 0.
    if (!chosen || position < 0 || position == 1)
        return;
    manager->setWorkspaceId(row, position - 1);
}

// Receives the text of a finished editor. Subjects that are not values, or any subject while there
// is no manager, go to the base class; values with a tag outside both ranges are ignored.
void UWindowManagerDef::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    UWindowManager* manager = UWindowManager::existingInstance();
    if (!value || !manager)
    {
        UMatrixDef::update(subject, message);
        return;
    }
    const int32_t tag = value->getTag();
    // Names use tags 1000 to 1999 and IDs 23000 to 23999, so the ranges cannot overlap. Tag 1005
    // is the name of row 5, tag 23005 its ID.
    const bool isName = tag >= kNameTag && tag < kNameTag + kTagRange;
    const bool isId = tag >= kIdTag && tag < kIdTag + kTagRange;
    if (!isName && !isId)
        return;
    FString text;
    value->toString(text);
    const int32_t row = tag - (isName ? kNameTag : kIdTag);
    if (isName)
    {
        if (workspaces)
            manager->setWorkspaceName(row, text.text() ? text.text() : "");
        else
            manager->setLayoutName(row, text.text() ? text.text() : "");
        return;
    }
    // Text without a number, an emptied editor included, gives -1 and so makes the ID undefined.
    const int32_t id = parseId(text.text());
    if (workspaces)
        manager->setWorkspaceId(row, id);
    else if (UWindowLayout* layout = manager->getLayoutAt(row))
    {
        // The manager sets an ID by index only for workspaces, so for a layout the menus and the
        // modified flag are handled here. The ID is stored first so that the refilled menus can
        // see it. A row that no longer exists changes nothing.
        layout->setId(id);
        manager->updateMenus();
        manager->setModified();
    }
}

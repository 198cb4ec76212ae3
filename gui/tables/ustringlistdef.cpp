/*
 * Draws the rows of a string list and lets them be edited in place. Each method first fetches the
 * list from the view this definition is installed in, so it holds no list pointer of its own.
 * activateCell notes the row and opens an editor that has this definition as its controller; the
 * editor's text value then arrives in update, which writes it into the noted row.
 */
#include "gui/tables/ustringlistdef.h"

#include "base/object/cmcast.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/geometry/upoint.h"
#include "gui/language/utranslator.h"
#include "gui/tables/tabletracking.h"
#include "gui/tables/ustringlist.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/utextedit.h"
#include "gui/values/texts/ustringvalue.h"

CM_DEFINE_CLASS(UStringListDef, UMatrixDef)

namespace
{

// Texts sit this many pixels right of the cell's left edge.
constexpr int32_t kTextIndent = 3;
constexpr const char* kListBackColor = "listback";
constexpr uint8_t kLeftAlignment = 1;

}  // namespace

UStringList* UStringListDef::getList() const
{
    return cmCast<UStringList>(getView());
}

void UStringListDef::drawCell(UDrawDevice& device, const URect& rect, int32_t, int32_t row)
{
    UStringList* list = getList();
    const CmString* entry = list ? list->entryAt(row) : nullptr;
    if (!entry)
        return;
    const char* text = entry->text() ? entry->text() : "";
    // The stored text is compared, before any translation, so a separator stays one in every
    // language.
    if (entry->compareCString(UStringList::kSeparator) == 0)
    {
        // Half the height is rounded down: top 10 and bottom 27 give 10 + 17 / 2 = 18.
        const int32_t middle = rect.top + (rect.bottom - rect.top) / 2;
        device.moveTo(UPoint(rect.left, middle));
        device.lineTo(UPoint(rect.right, middle));
        return;
    }
    // The cell view chose the text colour through the device's font.
    UFont font = list->getFont();
    font.setColor(device.getFont().getColor());
    if (row == list->getMarkedRow())
        font.setStyle(int16_t(font.getStyle() | UFont::kBold));
    // The device's font also carries the colour read above, so it is put back after drawing for
    // whatever is drawn next.
    const UFont saved = device.getFont();
    device.setFont(font);
    if (translate)
        if (const char* translated = UTranslator::get().getTranslation(text))
            text = translated;
    URect place = rect;
    place.left += kTextIndent;
    device.drawTextInRect(text, place, UDrawDevice::kAlignLeft, 0);
    device.setFont(saved);
}

bool UStringListDef::activateCell(const URect& rect, int32_t, int32_t row, bool byKeyboard)
{
    UStringList* list = getList();
    if (!list || row < 0)
        return false;
    const uint32_t options = list->getListOptions();
    if (!(options & (UStringList::kEditOnDoubleClick | UStringList::kEditOnClick)))
        return false;
    // With both edit options set this test still applies: a single click is refused, while a
    // double click or the keyboard opens the editor.
    if ((options & UStringList::kEditOnDoubleClick) && !byKeyboard && !tabletracking::isDoubleClick())
        return false;
    const CmString* entry = list->entryAt(row);
    if (!entry)
        return true;
    // A commit writes into this row, whatever is selected by then.
    editedRow = row;
    // The list's own editor: a plain edit field (options 0) in the list's
    // font on the scheme's list background, this definition hearing its
    // value.
    auto* editor = new UTextEdit(rect, 0, entry->text() ? entry->text() : "", nullptr, 0);
    editor->setFont(list->getFont());
    if (UScheme* scheme = list->getScheme())
        if (UBrush* back = scheme->getBrush(UScheme::colorIndexFromName(kListBackColor)))
            editor->setBrush(*back);
    editor->setAlignment(kLeftAlignment);
    editor->setController(this, 0);
    list->setEditView(editor, true);
    return true;
}

const char* UStringListDef::getRowText(int32_t row)
{
    UStringList* list = getList();
    const CmString* entry = list ? list->entryAt(row) : nullptr;
    if (!entry)
        return nullptr;
    return entry->text() ? entry->text() : "";
}

void UStringListDef::update(CmObject* subject, int32_t message)
{
    // The cast gives null for any subject that is not a string value; such messages belong to the
    // base class.
    UStringValue* edited = cmCast<UStringValue>(subject);
    UStringList* list = getList();
    if (!edited || !list)
    {
        UMatrixDef::update(subject, message);
        return;
    }
    // The row may have been removed while the editor was open; the edit is then dropped.
    if (!list->entryAt(editedRow))
        return;
    list->setString(editedRow, edited->getString().text());
    // Listeners of the selection hear that the selected text changed.
    if (editedRow == list->getSelectedIndex())
        list->getSelectionValue()->setValueAndNotify(editedRow);
}

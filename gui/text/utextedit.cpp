/*
 * Joins a text display, which draws and lays out the field, to an edit cell, which keeps the shown
 * text and runs the platform editor. Focus drives editing: a mouse press makes the cell ask the
 * controller for the focus, onFocus opens the editor with the field's font, brush and alignment,
 * and onLostFocus closes it, which commits. Moving or detaching the field closes the editor too.
 * The cell holds only a plain pointer to the value, so construction, cloning and setValue have to
 * bind it to the value the display holds.
 */
#include "gui/text/utextedit.h"

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UTextEdit, UTextDisplay)

namespace
{

CmRef<UValue> stringValue(const char* text)
{
    return CmRef<UValue>::adopt(new UStringValue(text));
}

// The in-place editor of a text switch: over the whole switch, in the
// switch's font on white, flush left.
UView* makeSwitchEditor(const FTypes::Rect& frame, UValue* text, const UFont& font)
{
    constexpr uint32_t kSwitchEditorOptions = 0x20;
    UTextEdit* editor = new UTextEdit(frame, kSwitchEditorOptions, text, nullptr, 0);
    // Construction may have run sizeToFit, so the switch's frame is set again.
    editor->setRect(frame, false);
    editor->setFont(font);
    editor->setBrush(UBrush::UBrushNamed(UColor::kWhite));
    editor->setAlignment(UDrawDevice::kAlignLeft);
    return editor;
}

FInitializer switchEditorInitializer(&UTextEdit::registerSwitchEditor, "UTextEdit", nullptr);

}  // namespace

bool UTextEdit::registerSwitchEditor()
{
    UTextSwitch::setEditorMaker(&makeSwitchEditor);
    return true;
}

UTextEdit::UTextEdit()
{
    cell.bind(this, getValue());
    applyFocusOption();
}

UTextEdit::UTextEdit(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t fieldWidth)
    : UTextDisplay(frame, options, value, name, fieldWidth)
{
    construct();
}

// The temporary reference from stringValue ends with the base constructor call; after that the
// value lives by the reference the display holds.
UTextEdit::UTextEdit(const FTypes::Rect& frame, uint32_t options, const char* text, const char* name,
                     int32_t fieldWidth)
    : UTextDisplay(frame, options, stringValue(text).get(), name, fieldWidth)
{
    construct();
}

// Runs after the base constructor, so getValue() already gives the value the display settled on,
// including one made for a null argument.
void UTextEdit::construct()
{
    cell.bind(this, getValue());
    applyFocusOption();
    cell.setFlag(UTextEditCell::kSyncOnDelete, (getOptions() & kSyncOnDelete) != 0);
    if (!(getOptions() & kSizeDisplay))
        sizeToFit(0, 0);
}

CmObject* UTextEdit::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UTextEdit* self = const_cast<UTextEdit*>(this);
    UTextEdit* copy = new UTextEdit(getRect(), self->getOptions(), getValue(), getName().text(), getFieldWidth());
    // Font and brush are passed on only when the attribute bits mark them as the field's own;
    // otherwise the copy keeps what its constructor gave it.
    if (getOwnAttributes() & kOwnFont)
        copy->setFont(*self->getTextFont());
    if (getOwnAttributes() & kOwnBrush)
        copy->setBrush(*self->getBackground());
    copy->setAlignment(getAlignment());
    copy->setUnit(getUnit().text());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    // Set once more because the constructor may have sized the copy to its text.
    copy->setRect(getRect(), false);
    CmRef<UTextEditCell> cellCopy = CmRef<UTextEditCell>::adopt(static_cast<UTextEditCell*>(cell.clone()));
    copy->cell.setMaxLength(cellCopy->getMaxLength());
    // setFlag changes only the bits it is given, so all are cleared first. Otherwise a
    // kSyncOnDelete that the constructor took from the options would stay on in the copy although
    // the original's cell had it off.
    copy->cell.setFlag(0xFFFFFFFFu, false);
    copy->cell.setFlag(cellCopy->getFlags(), true);
    copy->cell.bind(copy, copy->getValue());
    return copy;
}

void UTextEdit::applyFocusOption()
{
    setWantsFocus((getOptions() & kDoubleClick) == 0);
}

void UTextEdit::setOptions(uint32_t bits)
{
    // The base goes first, since applyFocusOption reads the stored options back.
    UTextDisplay::setOptions(bits);
    applyFocusOption();
}

void UTextEdit::getDisplayText(FString& out)
{
    if ((getOptions() & kHideInactive) && !getValue()->isEnabled())
        out.assignCString("");
    else
        cell.getText(out);
}

void UTextEdit::setText(const char* text)
{
    cell.setText(text);
}

void UTextEdit::setValue(UValue* value)
{
    // Set before the base call so that a getDisplayText during it gives the new text, and again
    // afterwards from getValue(), the value the display really holds.
    cell.setValue(value);
    UTextDisplay::setValue(value);
    cell.setValue(getValue());
}

int32_t UTextEdit::handleMessage(FMessage* message)
{
    if (message && message->isName("SyncValue"))
    {
        // Sends the typed text to the value while the editor stays open. The cell's kept text is
        // not touched here.
        if (cell.isEditing())
        {
            FString text;
            cell.getText(text);
            getValue()->fromString(text.text() ? text.text() : "");
        }
        return 1;
    }
    if (message && !message->isName("Wheel"))
        if (int32_t result = cell.handleMessage(message))
            return result;
    return UControl::handleMessage(message);
}

bool UTextEdit::redrawRect(const FTypes::Rect& rect)
{
    if (cell.refreshFromValue())
        return true;
    return UTextDisplay::redrawRect(rect);
}

bool UTextEdit::onMouseDown(const FTypes::Point& where)
{
    // The first press of a double click is left unhandled; the second has a click count of 2 and
    // goes on to take the focus.
    if (getOptions() & kDoubleClick)
    {
        UCarbonEventHandler* events = UCarbonEventHandler::get();
        if (!events || events->getClickCount() < 2)
            return false;
    }
    (void)where;
    return cell.onMouseDown();
}

bool UTextEdit::onMouseEnter(const FTypes::Point& where)
{
    if (cell.onMouseEnter())
        return true;
    return UTextDisplay::onMouseEnter(where);
}

bool UTextEdit::onKeyDown(const UKeyCode& key)
{
    // The order matters: a key the cell takes, such as a character beyond the length limit, must
    // not reach the editor as well.
    if (cell.onKeyDown(key))
        return true;
    return cell.passKeyToEditor(key);
}

bool UTextEdit::onKeyUp(const UKeyCode& key)
{
    cell.onKeyUp(key);
    return cell.isEditing();
}

void UTextEdit::onFocus()
{
    // Copied at each focus, so options changed since the last edit take effect before the editor
    // opens.
    const uint32_t options = getOptions();
    cell.setFlag(UTextEditCell::kNoNavigation, (options & kNoNavigation) != 0);
    cell.setFlag(UTextEditCell::kNotifyUnchanged, (options & kNotifyUnchanged) != 0);
    cell.setFlag(UTextEditCell::kCloseWindow, (options & kCloseWindow) != 0);
    cell.beginEdit(*getTextFont(), *getBackgroundBrush(), getAlignment());
}

// The cell's commitByKey and cancel also come through here, so keys and a real loss of focus close
// the editor by one path.
void UTextEdit::onLostFocus()
{
    cell.endEdit();
}

bool UTextEdit::onMoved()
{
    // The editor's frame was worked out in window coordinates when it opened and does not follow
    // the field.
    cell.endEdit();
    return UTextDisplay::onMoved();
}

bool UTextEdit::onDetached(UView* parent)
{
    // Closed before the base call, because endEdit still works with the field's window.
    if (cell.isEditing())
        onLostFocus();
    return UTextDisplay::onDetached(parent);
}

bool UTextEdit::onAttached(UView* parent)
{
    cell.refreshFromValue();
    return UTextDisplay::onAttached(parent);
}

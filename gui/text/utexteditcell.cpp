/*
 * Carries an edit session from opening to commit or cancel. beginEdit loads the value's text into
 * both the kept text and a new platform editor, then takes the cursor and the capture; endEdit
 * destroys the editor, gives both back and writes the value only if the edited text differs from
 * the kept one. Return, Enter and Escape reach endEdit through the view's onLostFocus and then
 * move the focus on. All cells share editingCell and committingByKey, while kClosing marks one
 * cell that is inside endEdit and must not reopen.
 */
#include "gui/text/utexteditcell.h"

#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/cursors/ucursor.h"
#include "gui/fonts/ufont.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UTextEditCell, CmObject)

namespace
{

constexpr uint8_t kTabKey = 2;
constexpr uint8_t kReturnKey = 4;
constexpr uint8_t kEscapeKey = 6;
constexpr uint8_t kUpArrow = 12;
constexpr uint8_t kDownArrow = 14;
constexpr uint8_t kPageUp = 15;
constexpr uint8_t kPageDown = 16;
constexpr uint8_t kEnterKey = 19;
constexpr uint8_t kDeleteKey = 22;
// The cursor cache's I-beam for an open editor.
constexpr int32_t kEditCursor = 2;
// Value sub types whose numbers the arrows step while editing.
constexpr int32_t kRangeSubType = 2;
constexpr int32_t kChoiceSubType = 3;

// Process-wide: the cell whose editor is open, and Return or Enter being
// handled.
UTextEditCell* editingCell = nullptr;
bool committingByKey = false;

UWindow* windowOf(UView* view)
{
    return view ? cmCast<UWindow>(view->getWindow()) : nullptr;
}

// One 8-bit character of the program encoding as a UTF-16 unit; 0 when it
// has no single-unit form.
char16_t toUnit(char character)
{
    const char text[2] = {character, 0};
    CFStringRef string = CFStringCreateWithCString(text, FString::getDefaultEncoding());
    if (!string)
        return 0;
    // Exactly two bytes mean one unit with no byte order mark before it; anything else leaves 0.
    // The bytes are copied with memcpy because the buffer need not be aligned for char16_t.
    char16_t unit = 0;
    uint8_t bytes[4] = {};
    CFIndex used = 0;
    if (CFStringGetLength(string) == 1 &&
        CFStringGetBytes(string, kCFStringEncodingUnicode, 0, bytes, sizeof bytes, &used) == 1 && used == 2)
        std::memcpy(&unit, bytes, sizeof unit);
    CFRelease(string);
    return unit;
}

}  // namespace

UTextEditCell::UTextEditCell() = default;

// endEdit still uses the view and the value, so both must outlive a cell with an open editor. In
// UTextEdit the cell is a member and is destroyed before the base part.
UTextEditCell::~UTextEditCell()
{
    endEdit();
    if (editingCell == this)
        editingCell = nullptr;
}

// The copy points at the same view and value and shares ownValue, so it has to be bound anew to
// serve another field. kClosing is dropped because only endEdit clears it: a copy made during a
// close could otherwise never open an editor.
CmObject* UTextEditCell::clone() const
{
    UTextEditCell* copy = new UTextEditCell;
    copy->view = view;
    copy->value = value;
    copy->ownValue = ownValue;
    copy->brush = brush;
    copy->flags = flags & ~kClosing;
    copy->text = text;
    copy->maxLength = maxLength;
    return copy;
}

void UTextEditCell::takeValueText()
{
    if (value)
        value->toString(text);
    else
        text.assignCString("");
}

// Neither pointer is retained; the caller keeps view and value alive while they are bound. An
// editor that is already open keeps its text.
void UTextEditCell::bind(UView* newView, UValue* newValue)
{
    view = newView;
    value = newValue;
    takeValueText();
}

void UTextEditCell::setValue(UValue* newValue)
{
    value = newValue;
    takeValueText();
}

void UTextEditCell::bindWithText(UView* newView, const char* newText)
{
    // Replacing ownValue may free the value that the plain pointer still names, so bind has to
    // follow at once.
    ownValue = CmRef<UValue>::adopt(new UStringValue(newText));
    bind(newView, ownValue.get());
}

void UTextEditCell::getText(FString& out)
{
    if (editor)
        out.assignCString(editor->getCString().c_str());
    else
        out = text;
}

// Encloses a write to the value in beginEdit and endEdit, with a controller notification after
// each. Values that do not ask for bracketing get none of these calls.
void UTextEditCell::bracket(bool begin)
{
    if (!value || !value->isEditBracketing())
        return;
    if (begin)
        value->beginEdit();
    else
        value->endEdit();
    value->notifyController();
}

void UTextEditCell::setText(const char* newText)
{
    // While the editor is open the value is left alone; it gets the text when endEdit commits.
    if (editor)
    {
        editor->setCString(newText);
        return;
    }
    text.assignCString(newText ? newText : "");
    if (!value || !value->isEnabled())
        return;
    bracket(true);
    value->fromString(text.text() ? text.text() : "");
    // Reading back shows what the value made of the text: a value that limits itself to 100 could
    // turn "150" into "100", and the field then shows "100".
    value->toString(text);
    bracket(false);
}

bool UTextEditCell::refreshFromValue()
{
    // The kept text is also what endEdit compares with, so a refresh moves the point from which a
    // change is counted.
    takeValueText();
    if (!editor)
        return false;
    editor->setCString(text.text());
    return true;
}

bool UTextEditCell::redrawEditor()
{
    if (!editor)
        return false;
    if (view)
        view->invalidate();
    return true;
}

void UTextEditCell::setSelection(int32_t start, int32_t end)
{
    if (editor)
        editor->setSelection(start, end < 0 ? text.length() : end);
}

void UTextEditCell::beginEdit(const UFont& font, const UBrush& newBrush, uint8_t alignment)
{
    // Stored before the checks below, so getBrush gives the new brush even when no editor opens.
    brush = newBrush;
    // Keep the text visible on a background of its own colour.
    if (brush.getColor().equals(font.getColor()))
    {
        // For example, black text on a black background is edited on white.
        UColor inverted = font.getColor();
        inverted.invert();
        brush.getColor() = inverted;
    }
    // A disabled value, a view without a window or an open editor ends it here. kClosing stops the
    // calls made during endEdit from opening a new editor on the same cell.
    if (!value || !value->isEnabled() || (flags & kClosing) || !view || !view->getWindow() || editor)
        return;
    // The other cell commits first, so that the text taken next already includes whatever that
    // commit changed in this value.
    if (editingCell && editingCell != this)
        editingCell->endEdit();
    takeValueText();

    FTypes::Point topLeft(0, 0);
    view->localToWindow(topLeft);
    const URect& size = view->getSize();
    PlatformTextEdit::Rect r;
    // A field 100 wide and 20 high at (10, 30) gives left 11, top 31, right 109 and bottom 47, so
    // 16 high. A font of size 12 needs 14 and fits; size 16 needs 18, so the frame becomes top 30,
    // bottom 48.
    r.left = topLeft.x + 1;
    r.top = topLeft.y + 1;
    r.right = topLeft.x + (size.right - size.left) - 1;
    r.bottom = topLeft.y + (size.bottom - size.top) - 3;
    if (r.bottom - r.top < font.getSize() + 2)
    {
        r.top = topLeft.y;
        r.bottom = r.top + font.getSize() + 2;
    }

    // kPassword is read only here, so changing the flag during an edit affects the next one.
    editor = std::make_unique<PlatformTextEdit>(r, FString::getDefaultEncoding(), (flags & kPassword) != 0);
    editor->setListener(this);
    editor->setMaxLength(maxLength);
    editor->setCString(text.text());
    editor->setFont(font.getFontId(), static_cast<float>(font.getSize()));
    editor->setJustification(alignment == 1   ? PlatformTextEdit::Justification::kLeft
                             : alignment == 2 ? PlatformTextEdit::Justification::kRight
                                              : PlatformTextEdit::Justification::kCentre);
    editingCell = this;
    if (UController* controller = UController::get())
    {
        controller->setCursor(UCursor::getCursor(kEditCursor), view);
        controller->setCaptureView(view);
    }
    editor->selectAll();
}

// Closes the editor and commits. Without an open editor it does nothing, so the different ways of
// closing may follow one another.
void UTextEditCell::endEdit()
{
    if (!editor)
        return;
    flags |= kClosing;
    // The text must be fetched before the editor goes, and the editor must be gone before setText
    // below: with one open, setText would fill the editor and not the value.
    const std::string edited = editor->getCString();
    editor.reset();
    if (editingCell == this)
        editingCell = nullptr;
    UWindow* window = windowOf(view);
    if (window && (window->getStyle() & UWindow::kNonCompositing))
        window->invalidate();
    else if (view)
        view->invalidate();
    if (UController* controller = UController::get())
    {
        controller->setCursor(nullptr, view);
        // Released only if this view still has it, so a capture that another view took meanwhile
        // stays.
        if (controller->getCaptureView() == view)
            controller->setCaptureView(nullptr);
    }
    if (value && value->isEnabled())
    {
        // With "10" kept and "12" typed, the value is written. With "10" left as it was, nothing
        // is written, and the controller hears of it only after Return or Enter, and then only
        // with kNotifyUnchanged or a modifier key held. A value disabled by cancel skips both
        // branches.
        if (edited != (text.text() ? text.text() : ""))
            setText(edited.c_str());
        else if (value->getController() && committingByKey)
        {
            const bool modifier = UController::get() && UController::get()->getKeyModifiers() != 0;
            if ((flags & kNotifyUnchanged) || modifier)
                value->notifyController();
        }
    }
    // Sent after every close, whether or not the value was written.
    if (view)
        view->changed(UValue::kChanged);
    flags &= ~kClosing;
}

bool UTextEditCell::onMouseDown()
{
    // The editor is not opened here: taking the focus is enough, since the field's onFocus calls
    // beginEdit.
    if (!view || editor || view->isFocused())
        return false;
    if (UController* controller = UController::get())
        controller->setFocusView(view);
    return true;
}

bool UTextEditCell::onMouseEnter()
{
    if (!editor || !view)
        return false;
    if (UController* controller = UController::get())
        controller->setCursor(UCursor::getCursor(kEditCursor), view);
    return true;
}

// Asks the command manager for the binding in force, so the answer follows reassigned keys.
// onKeyDown uses it to let these commands through to the editor even when the field is full and
// the command sits on a plain character key.
bool UTextEditCell::isEditKeyCommand(const UKeyCode& key) const
{
    GCommandManager* manager = GCommandManager::instance();
    if (!manager)
        return false;
    UKeyCode normal = key;
    normal.normalize();
    GKeyCommand* binding = manager->findKeyCommandByKey(normal);
    if (!binding || binding->getCategory().compareCString("Edit") != 0)
        return false;
    static const char* const names[] = {"Undo", "Redo", "Copy", "Paste", "Cut", "Select All"};
    for (const char* name : names)
        if (binding->getName().compareCString(name) == 0)
            return true;
    return false;
}

void UTextEditCell::navigateFocus()
{
    if ((flags & kNoNavigation) || !view || !view->getWindow())
        return;
    UController* controller = UController::get();
    UView* window = view->getWindow();
    if (window->isKindOf("UModalDialog") || window->isKindOf("UDialog"))
    {
        // Forward from the field, outwards through its parents, wrapping
        // round at the window; the field itself is skipped while it does
        // not want the focus. (Closing the editor released the capture and
        // with it the controller's focus, so the walk starts at the field.)
        CmRef<UView> keep = CmRef<UView>::retain(view);
        view->setWantsFocus(false);
        UView* next = nullptr;
        UView* child = view;
        // For a field in a group in a dialog, the group is asked for a view after the field, then
        // the dialog for one after the group. If the dialog has none, its first focusable view is
        // taken.
        for (UView* parent = child->getParent(); parent && !next; child = parent, parent = parent->getParent())
        {
            next = parent->findNextFocusable(child);
            if (!next && parent == window)
                next = parent->findFirstFocusable();
        }
        view->setWantsFocus(true);
        if (controller && next && next != view)
            controller->setFocusView(next);
        return;
    }
    // Outside dialogs the focus goes to the nearest parent that can take it; failing that, the
    // controller's focus and the window's key view are cleared.
    for (UView* parent = view->getParent(); parent; parent = parent->getParent())
        if (parent->canTakeFocus())
        {
            if (controller)
                controller->setFocusView(parent);
            return;
        }
    if (controller)
        controller->setFocusView(UController::kNoFocus);
    if (UWindow* native = windowOf(view))
        native->setKeyView(nullptr);
}

void UTextEditCell::closeWindowIfAsked()
{
    if (!(flags & kCloseWindow))
        return;
    if (UWindow* window = windowOf(view))
        window->postClose();
}

void UTextEditCell::commitByKey(const UKeyCode& key)
{
    // The commit can run handlers that let go of the view, and with it a cell that is its member,
    // so the view is held until the end.
    CmRef<UView> keep = CmRef<UView>::retain(view);
    // Set only around the close, so an editor that closes because of the later focus move does not
    // count as committed by key.
    committingByKey = true;
    view->onLostFocus();
    committingByKey = false;
    navigateFocus();
    UWindow* window = windowOf(view);
    // Here the key goes on to the dialog, and kCloseWindow is not looked at.
    if (window && window->isKindOf("UModalDialog") && (window->getStyle() & kDialogDefaultKeyStyle))
        window->onKeyDown(key);
    else
        closeWindowIfAsked();
}

// Closes the editor by the usual path but with the value disabled, which makes endEdit skip the
// write. The kept text is still the old one, so the field shows it again. Notification goes off
// first and comes back last, so that both changes of the enabled state fall within the quiet
// stretch. The value is held because it must still exist to be enabled again.
void UTextEditCell::cancel()
{
    if (!value || !view)
        return;
    CmRef<UView> keep = CmRef<UView>::retain(view);
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    value->setNotifying(false);
    value->setEnabled(false);
    view->onLostFocus();
    navigateFocus();
    value->setEnabled(true);
    value->setNotifying(true);
    closeWindowIfAsked();
}

bool UTextEditCell::onKeyDown(const UKeyCode& key)
{
    if (!view)
        return false;
    switch (key.virtualKey)
    {
        case kTabKey:
        case kPageUp:
        case kPageDown:
            return UController::get() && UController::get()->handleFocusKey(key);
        case kReturnKey:
        case kEnterKey:
            commitByKey(key);
            return true;
        case kEscapeKey:
            cancel();
            return true;
        case kUpArrow:
        case kDownArrow:
            // Only the value is stepped here; an open editor shows the new number once
            // refreshFromValue runs, as it does in the field's redraw.
            if (value && (value->getSubType() == kRangeSubType || value->getSubType() == kChoiceSubType))
            {
                if (key.virtualKey == kUpArrow)
                    value->increment();
                else
                    value->decrement();
                return true;
            }
            // Other values leave the arrows to the parent; if it refuses them, the field offers
            // them to the editor.
            return view->getParent() && view->getParent()->onKeyDown(key);
        default:
            break;
    }
    if (!editor || isEditKeyCommand(key))
        return false;
    // Only typed characters count against the limit; keys with Command, Option or Control pass.
    // With maxLength 3 and "abc" in the editor, "d" gives 3 >= 3 and is taken without effect. A
    // maxLength of -1 turns the check off.
    const bool plain = key.character != 0 && (key.virtualKey == 0 || key.virtualKey >= UKeyCode::kFirstCharacterKey) &&
                       !(key.modifiers & (UKeyCode::kCommand | UKeyCode::kOption | UKeyCode::kControl));
    return plain && maxLength >= 0 && editor->getLength() >= maxLength;
}

void UTextEditCell::onKeyUp(const UKeyCode& key)
{
    // Done on key up, when the editor has already handled the press, so the value gets the text
    // after the deletion. The editor stays open.
    if (key.virtualKey == kDeleteKey && (flags & kSyncOnDelete) && value)
    {
        FString current;
        getText(current);
        value->fromString(current.text());
    }
}

bool UTextEditCell::passKeyToEditor(const UKeyCode& key)
{
    if (!editor)
        return false;
    char16_t unit = key.character ? toUnit(key.character) : 0;
    // Returning true also keeps the key from being offered elsewhere.
    if (key.character && !unit)
        return true;  // typed, but not a character of the program encoding: refused
    // For character keys the unit alone carries the input, so their virtual code is sent as 0.
    uint8_t virtualKey = key.virtualKey >= UKeyCode::kFirstCharacterKey ? 0 : key.virtualKey;
    return editor->injectKey(unit, virtualKey, key.modifiers);
}

int32_t UTextEditCell::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("Idle"))
        return 1;
    if (message->isName("MLTE Set Focus"))
    {
        if (UView* parent = cmCast<UView>(message->getObject("Parent")))
            parent->onFocus();
        return 1;
    }
    // While the editor is open every MenuSelect counts as handled, but MenuCanSelect only for tags
    // 8 to 15. A result of 0 lets UTextEdit pass the message to its base.
    if (editor)
    {
        if (message->isName("MenuSelect"))
            return 1;
        if (message->isName("MenuCanSelect"))
        {
            const int64_t tag = message->getInt("Tag");
            return tag >= 8 && tag <= 15 ? 1 : 0;
        }
    }
    return 0;
}

// Treats the editor's own commit as a Return key, so both take the same path. Commit and cancel
// normally destroy the sending editor before this returns.
void UTextEditCell::onTextEditEvent(PlatformTextEdit&, PlatformTextEdit::Event event)
{
    switch (event)
    {
        case PlatformTextEdit::Event::kCommit:
            commitByKey(UKeyCode(0, kReturnKey, 0));
            break;
        case PlatformTextEdit::Event::kCancel:
            cancel();
            break;
        case PlatformTextEdit::Event::kEnter:
            onMouseEnter();
            break;
        case PlatformTextEdit::Event::kExit:
            if (UController* controller = UController::get())
                controller->setCursor(nullptr, view);
            break;
    }
}

bool UTextEditCell::isCommittingByKey()
{
    return committingByKey;
}

UTextEditCell* UTextEditCell::getEditingCell()
{
    return editingCell;
}

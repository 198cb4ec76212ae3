#pragma once
// UTextEditCell: the in-place editor of a text field. While its field has
// the keyboard focus the cell keeps a single-line platform editor over the
// field (its frame in window coordinates, inset), routes the field's key
// strokes to it and commits the edited text to the value when the field
// loses the focus or the user presses Return or Enter; Escape closes the
// editor without committing. At rest the cell keeps the value's text.
//
// One editor is open per process: opening one closes (and commits) the one
// another cell had open.
//
// Key strokes the cell does not take (TXKB pass-through) go to the open
// editor through passKeyToEditor. Characters without a form in the program
// encoding are refused by the editor, so the committed text is the text
// the field showed.
//
// GUI thread only.

#include <cstdint>
#include <memory>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/drawing/ubrush.h"
#include "platform/textedit/platformtextedit.h"

class FMessage;
class UFont;
class UKeyCode;
class UValue;
class UView;

class UTextEditCell : public CmObject, private PlatformTextEdit::Listener
{
    CM_DECLARE_CLASS_COMMON(UTextEditCell, CmObject)
public:
    // Flags.
    static constexpr uint32_t kNoNavigation = 0x1;
    static constexpr uint32_t kPassword = 0x2;
    static constexpr uint32_t kClosing = 0x4;
    static constexpr uint32_t kSyncOnDelete = 0x8;
    static constexpr uint32_t kNotifyUnchanged = 0x10;
    static constexpr uint32_t kCloseWindow = 0x20;
    // The window style bit that lets Return reach a dialog's default button.
    static constexpr uint32_t kDialogDefaultKeyStyle = 0x80000000u;

    UTextEditCell();
    // Closes an open editor (committing).
    ~UTextEditCell() override;
    // All members but the open editor.
    CmObject* clone() const override;

    void bind(UView* newView, UValue* newValue);
    void setValue(UValue* newValue);
    // The view is bound to a new string value holding text; the cell holds
    // that value.
    void bindWithText(UView* newView, const char* text);
    UValue* getValue() const { return value; }
    UView* getView() const { return view; }

    uint32_t getFlags() const { return flags; }
    void setFlag(uint32_t flag, bool state) { flags = state ? flags | flag : flags & ~flag; }
    // Characters, -1 no limit.
    int32_t getMaxLength() const { return maxLength; }
    void setMaxLength(int32_t length) { maxLength = length; }

    // The editor's text while it is open, else the kept text.
    void getText(FString& out);
    // With an open editor its text; otherwise the kept text and, for an
    // enabled value, the value (bracketed, then read back).
    void setText(const char* text);
    // The kept text from the value; true when an open editor took it.
    bool refreshFromValue();
    bool redrawEditor();
    void setSelection(int32_t start, int32_t end);
    bool isEditing() const { return editor != nullptr; }
    PlatformTextEdit* getEditor() const { return editor.get(); }
    const UBrush& getBrush() const { return brush; }

    void beginEdit(const UFont& font, const UBrush& newBrush, uint8_t alignment);
    void endEdit();

    bool onMouseDown();
    bool onMouseEnter();
    bool onKeyDown(const UKeyCode& key);
    void onKeyUp(const UKeyCode& key);
    // A key the field did not take goes to the open editor; true when the
    // editor acted on it.
    bool passKeyToEditor(const UKeyCode& key);
    int32_t handleMessage(FMessage* message) override;

    static bool isCommittingByKey();
    // The cell whose editor is open, or null.
    static UTextEditCell* getEditingCell();

private:
    void onTextEditEvent(PlatformTextEdit& source, PlatformTextEdit::Event event) override;
    void commitByKey(const UKeyCode& key);
    void cancel();
    void navigateFocus();
    void closeWindowIfAsked();
    void bracket(bool begin);
    bool isEditKeyCommand(const UKeyCode& key) const;
    void takeValueText();

    UView* view = nullptr;
    UValue* value = nullptr;
    // A value of the cell's own (bindWithText).
    CmRef<UValue> ownValue;
    UBrush brush;
    std::unique_ptr<PlatformTextEdit> editor;
    uint32_t flags = 0;
    FString text;
    int32_t maxLength = -1;
};

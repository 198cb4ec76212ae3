#pragma once
// The single-line text editor of the headless window system: the native
// edit control that a text field places over itself while the user types.
// It holds its text as UTF-16 code units with a selection (the caret is an
// empty selection), takes injected key strokes, cuts, copies and pastes
// through the scrap as UTF-16 text ('utxt'), and reports commit, cancel and
// the pointer entering or leaving its tracking area to one listener.
//
// The text must stay expressible in the program's 8-bit encoding (given at
// construction): a typed or pasted character that has no form in it is
// refused, so that what the editor shows is what its owner can commit. A
// maximum length (in UTF-16 units, -1 none) cuts pastes and refuses typing
// past it.
//
// In password mode the text is a secret: cut and copy refuse, and the shown
// form (getShownText) is one '*' per character.
//
// Key strokes use the toolkit's virtual-key numbers and modifier bits; a
// stroke the editor does not act on is answered false so that the caller
// passes it on. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/cfstring.h"

class PlatformTextLayout;

class PlatformTextEdit
{
public:
    // Virtual keys the editor acts on.
    static constexpr uint8_t kBackspace = 1;
    static constexpr uint8_t kReturn = 4;
    static constexpr uint8_t kEscape = 6;
    static constexpr uint8_t kEnd = 9;
    static constexpr uint8_t kHome = 10;
    static constexpr uint8_t kLeft = 11;
    static constexpr uint8_t kRight = 13;
    static constexpr uint8_t kEnter = 19;
    static constexpr uint8_t kDelete = 22;
    // Modifier bits.
    static constexpr uint8_t kShift = 1;
    static constexpr uint8_t kOption = 2;
    static constexpr uint8_t kCommand = 4;
    static constexpr uint8_t kControl = 8;
    // The scrap flavour of UTF-16 text in machine byte order.
    static constexpr uint32_t kTextFlavor = 0x75747874;  // 'utxt'

    enum class Justification
    {
        kLeft,
        kCentre,
        kRight,
    };
    enum class Event
    {
        kCommit,  // Return or Enter
        kCancel,  // Escape
        kEnter,   // the pointer entered the tracking area
        kExit,    // the pointer left it
    };
    class Listener
    {
    public:
        virtual void onTextEditEvent(PlatformTextEdit& editor, Event event) = 0;

    protected:
        ~Listener() = default;
    };
    struct Rect
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    PlatformTextEdit(const Rect& frame, CFStringEncoding encoding, bool password);
    ~PlatformTextEdit();
    PlatformTextEdit(const PlatformTextEdit&) = delete;
    PlatformTextEdit& operator=(const PlatformTextEdit&) = delete;

    const Rect& getFrame() const { return frame; }
    bool isPassword() const { return password; }
    void setListener(Listener* newListener) { listener = newListener; }
    void setMaxLength(int32_t length) { maxLength = length; }
    int32_t getMaxLength() const { return maxLength; }
    void setFont(uint32_t fontId, float size);
    void setJustification(Justification value) { justification = value; }
    Justification getJustification() const { return justification; }

    // Replaces the whole text by 8-bit text in the editor's encoding; false
    // (text unchanged) when it does not convert. The caret goes to the end.
    bool setCString(const char* text);
    // The text in the editor's encoding (always expressible, see above).
    std::string getCString() const;
    const std::u16string& getText() const { return text; }
    // One '*' per character in password mode, else the text.
    std::u16string getShownText() const;
    int32_t getLength() const { return static_cast<int32_t>(text.size()); }

    // Clamped to the text; end -1 is the end of the text.
    void setSelection(int32_t start, int32_t end);
    int32_t getSelectionStart() const { return selStart; }
    int32_t getSelectionEnd() const { return selEnd; }

    // A key stroke: editing keys, plain characters, Return/Enter (commit
    // event), Escape (cancel event), Command with A, C, X, V, Z (Shift-Z
    // redoes). False for a stroke the editor does not act on.
    bool injectKey(char16_t character, uint8_t virtualKey, uint8_t modifiers);
    // Replaces the selection by units; false (nothing changes) when a
    // character has no form in the encoding. Cut to the maximum length.
    bool insertText(const std::u16string& units);
    bool cut();
    bool copy();
    bool paste();
    void selectAll() { setSelection(0, -1); }
    bool undo();
    bool redo();

    // The pointer at (x, y) in the frame's coordinate space: reports kEnter
    // or kExit when it crosses the tracking area's edge.
    void trackPointer(int32_t x, int32_t y);
    bool isPointerInside() const { return pointerInside; }

    // Width in pixels of the shown text in the editor's font (0 without a
    // usable font), and the left edge where it starts inside the frame.
    int32_t measureShownText() const;
    int32_t getTextLeft() const;

private:
    bool canEncode(const std::u16string& units) const;
    void remember();
    void emit(Event event);

    Rect frame;
    CFStringEncoding encoding;
    bool password;
    Listener* listener = nullptr;
    std::u16string text;
    int32_t selStart = 0;
    int32_t selEnd = 0;
    int32_t maxLength = -1;
    Justification justification = Justification::kLeft;
    std::unique_ptr<PlatformTextLayout> layout;
    // One level of undo: the text before the last change, and after it.
    std::u16string undoText;
    std::u16string redoText;
    bool canUndo = false;
    bool canRedo = false;
    bool pointerInside = false;
};

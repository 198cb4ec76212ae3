#pragma once
// UTextEditorView: the multi-line, editable text control. Its editing
// surface is the platform's multi-line text engine, created when the control
// is attached to a window and destroyed when it leaves it; while detached
// the text lives only in the bound value (a UTextEditorValue's buffer, or
// any value through its text form).
//
// Keys go first to the command manager (Find, Find Next, Save and the
// commands added with addKeyCommand), then to the editing commands (Undo,
// Redo, Cut, Copy, Paste, Select All) when one is bound to the key, then to
// the window's focus navigation (not the left and right arrows), and last to
// the engine. The standard Edit menu's tags 8 to 15 act on the engine.
//
// GUI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/text/fstring.h"
#include "gui/controls/ucontrol.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"

class CmBuffer;
class PlatformMultiTextEdit;
class UTextEditorBuffer;

class UTextEditorView : public UControl
{
    CM_DECLARE_CLASS_COMMON(UTextEditorView, UControl)
public:
    // Option bits.
    static constexpr int32_t kBorder = 0x1;        // 2-pixel black frame, native views inset
    static constexpr int32_t kWordWrap = 0x2;      // wrap at the edge, no horizontal bar
    static constexpr int32_t kSyncOnDetach = 0x4;  // commit when leaving the window
    static constexpr int32_t kSyncOnFocus = 0x8;   // commit when losing the focus
    static constexpr int32_t kSpellCheck = 0x10;
    static constexpr int32_t kNormalScrollBars = 0x20;
    // Find flags.
    static constexpr int32_t kMatchCase = 1;
    static constexpr int32_t kWholeWord = 2;
    // The standard Edit menu's tags.
    static constexpr int64_t kUndoTag = 8;
    static constexpr int64_t kRedoTag = 9;
    static constexpr int64_t kCutTag = 10;
    static constexpr int64_t kCopyTag = 11;
    static constexpr int64_t kPasteTag = 12;
    static constexpr int64_t kDeleteTag = 13;
    static constexpr int64_t kSelectAllTag = 14;
    static constexpr int64_t kSelectNoneTag = 15;

    // Bound to a new UTextEditorValue with a new buffer.
    UTextEditorView(const FTypes::Rect& frame, int32_t options);
    // Bound to value, or to a new UTextEditorValue for null.
    static UTextEditorView* UTextEditorViewWithValue(const FTypes::Rect& frame, UValue* value, int32_t options);
    // Bound to a new UTextEditorValue around buffer.
    static UTextEditorView* UTextEditorViewWithBuffer(const FTypes::Rect& frame, UTextEditorBuffer* buffer,
                                                      int32_t options);
    ~UTextEditorView() override;
    CmObject* clone() const override { return nullptr; }

    int32_t getOptions() const { return options; }
    // The engine, null while detached.
    PlatformMultiTextEdit* getEngine() const { return engine.get(); }

    // ----- text passing ------------------------------------------------------------
    // Replaces the engine's whole text (8-bit program encoding); nothing
    // while detached.
    void setText(const char* text);
    // The whole text into buffer with its NUL (size 0 when empty).
    void readText(CmBuffer& buffer);
    // Appends the selected text with its NUL; always false.
    bool getSelectedText(CmBuffer& buffer);
    void loadFromValue();
    void commitToValue();
    // Binds buffer to the value (a UTextEditorValue only) and shows it;
    // false for other values.
    bool setBuffer(UTextEditorBuffer* buffer, bool commitFirst);
    // The bound value's buffer, or null.
    UTextEditorBuffer* getBuffer();

    // ----- font and colour --------------------------------------------------------
    void setFont(const UFont& newFont);
    const UFont& getFont() const { return font; }
    void setBackgroundColor(const UColor& color) { background = color; }
    const UColor& getBackgroundColor() const { return background; }
    // The engine's face word for the toolkit's style bits.
    static int32_t faceOfStyle(int32_t style);

    // ----- find ---------------------------------------------------------------------
    // Searches forward from the selection start for the find text and selects
    // the match; a match equal to the current selection is skipped, so that
    // finding again moves on. False when nothing was found (the selection
    // stays).
    bool find();
    bool findText(const char* text, int32_t flags);
    const FString& getFindText() const { return findString; }
    int32_t getFindFlags() const { return findFlags; }

    // ----- selection (nothing while detached) -------------------------------------------
    void setCaret(int32_t offset) { setSelection(offset, offset); }
    void setSelection(int32_t start, int32_t end);
    int32_t getSelectionStart();
    void getSelection(int32_t& start, int32_t& end);
    // Bytes of UTF-16 text in the engine.
    int32_t getDataSize();

    // Adds a command whose key the editor hands to the command manager.
    static void addKeyCommand(const char* category, const char* name);
    // Forgets the commands added with addKeyCommand.
    static void clearKeyCommands();

    // True while the view's window-level key handler is installed (between
    // gaining and losing the focus while attached).
    bool isHandlingKeys() const { return handlingKeys; }

    // The window events that handler takes besides keys: menu tracking
    // suspends and resumes editing; the services copy the selection to and
    // paste from the scrap as UTF-16 text. False when not handled (no
    // handler installed, or an empty selection to copy).
    enum class WindowEvent
    {
        kMenuBeginTracking,
        kMenuEndTracking,
        kServiceCopy,
        kServicePaste,
    };
    bool handleWindowEvent(WindowEvent event);
    // The scrap types the services may copy (only with a selection) and
    // paste; false without the handler.
    bool getServiceTypes(std::vector<uint32_t>& copyTypes, std::vector<uint32_t>& pasteTypes);
    bool isEditingSuspended() const { return editingSuspended; }

    // ----- UControl and UView --------------------------------------------------------
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool draw(const FTypes::Rect& update) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    void onFocus() override;
    void onLostFocus() override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;
    bool onMoved() override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool isValuePickable() override { return false; }

private:
    UTextEditorView(const FTypes::Rect& frame, UValue* value, int32_t options);
    // The command keys (first two key steps); true when one took the key.
    bool takeCommandKey(const UKeyCode& key);
    bool performEditCommand(int64_t tag);
    // The engine's frame in window coordinates.
    void placeEngine();
    void releaseCapture();

    int32_t options;
    FString findString;
    int32_t findFlags = 0;
    UFont font;
    UColor background;
    std::unique_ptr<PlatformMultiTextEdit> engine;
    bool handlingKeys = false;
    bool editingSuspended = false;
};

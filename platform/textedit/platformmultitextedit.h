#pragma once
// The multi-line text engine of the headless window system: the native text
// view (inside its scroll view) that a text editor control places in its
// window. It holds the text as UTF-16 code units with a selection (the caret
// is an empty selection), keeps an undo history, cuts, copies, pastes and
// clears through the scrap as UTF-16 text ('utxt'), finds forward with the
// match-case and whole-word options, and lays its text out in lines, wrapped
// at the frame's edge or not, in one font applied to the whole text.
//
// The scroll view around the text has a vertical bar always and a horizontal
// bar only while lines do not wrap. Line breaks are CR, LF or CR LF.
//
// The view handles the mouse itself (window coordinates): a press in the
// text places the caret at the point (with extend, the selection runs from
// its anchor to the point) and moves with the button held extend the
// selection from the press, scrolling a line when the pointer leaves the
// text area above or below; a press in a scroll bar's track scrolls a page
// towards the point, one on its thumb lets the thumb follow the pointer.
// Up and Down move the caret a line, keeping its horizontal position.
//
// Key strokes use the toolkit's virtual-key numbers and modifier bits; a
// stroke the engine does not act on (command keys among them: those are the
// owner's) is answered false. GUI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/fonts/platformtextlayout.h"

class PlatformMultiTextEdit
{
public:
    // Virtual keys the engine acts on.
    static constexpr uint8_t kBackspace = 1;
    static constexpr uint8_t kReturn = 4;
    static constexpr uint8_t kEnd = 9;
    static constexpr uint8_t kHome = 10;
    static constexpr uint8_t kLeft = 11;
    static constexpr uint8_t kUp = 12;
    static constexpr uint8_t kRight = 13;
    static constexpr uint8_t kDown = 14;
    static constexpr uint8_t kEnter = 19;
    static constexpr uint8_t kDelete = 22;
    // Modifier bits.
    static constexpr uint8_t kShift = 1;
    static constexpr uint8_t kCommand = 4;
    static constexpr uint8_t kControl = 8;
    // The scrap flavour of UTF-16 text in machine byte order.
    static constexpr uint32_t kTextFlavor = 0x75747874;  // 'utxt'
    // The width of a scroll bar, normal and small.
    static constexpr int32_t kBarWidth = 15;
    static constexpr int32_t kSmallBarWidth = 11;
    // Undo steps kept; older ones are dropped.
    static constexpr size_t kUndoDepth = 64;
    // Pixels between the text area's left edge and the start of every line.
    static constexpr int32_t kTextInset = 2;
    // The shortest thumb of a scroll bar, and the thumb's inset across the
    // bar.
    static constexpr int32_t kMinimumThumb = 8;
    static constexpr int32_t kThumbInset = 2;

    struct Rect
    {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    // One laid-out line: units [start, start + length) of the text, the line
    // break not included.
    struct Line
    {
        int32_t start = 0;
        int32_t length = 0;
    };
    // The width in pixels of a run of units in the engine's font.
    using Measurer = std::function<int32_t(const std::u16string& units)>;

    // The scroll view's frame (window coordinates), word wrap, and normal or
    // small scroll bars.
    PlatformMultiTextEdit(const Rect& frame, bool wordWrap, bool normalBars);
    ~PlatformMultiTextEdit();
    PlatformMultiTextEdit(const PlatformMultiTextEdit&) = delete;
    PlatformMultiTextEdit& operator=(const PlatformMultiTextEdit&) = delete;

    // ----- the scroll view ---------------------------------------------------------
    const Rect& getFrame() const { return frame; }
    void setFrame(const Rect& newFrame) { frame = newFrame; }
    bool isWordWrap() const { return wordWrap; }
    bool hasVerticalBar() const { return true; }
    bool hasHorizontalBar() const { return !wordWrap; }
    int32_t getBarWidth() const { return normalBars ? kBarWidth : kSmallBarWidth; }
    // The text area: the frame less the scroll bars.
    Rect getTextRect() const;
    // The first line shown at the top of the text area.
    int32_t getTopLine() const { return topLine; }
    void setTopLine(int32_t line);
    // Pixels the text is scrolled to the left (0 while lines wrap); clamped
    // to what the widest line leaves hidden.
    int32_t getLeftPixel() const { return leftPixel; }
    void setLeftPixel(int32_t pixels);
    // The bars' tracks and thumbs; empty rectangles for a bar that does not
    // exist. The vertical track runs beside the text area, the horizontal
    // one below it; the corner between them belongs to neither.
    Rect getVerticalTrack() const;
    Rect getVerticalThumb() const;
    Rect getHorizontalTrack() const;
    Rect getHorizontalThumb() const;
    int32_t lineHeight() const;

    // ----- mouse (window coordinates) ------------------------------------------------------
    enum class MousePart
    {
        kNone,
        kText,
        kVerticalTrack,
        kVerticalThumb,
        kHorizontalTrack,
        kHorizontalThumb,
    };
    // The unit offset nearest to the point: the line under it (the first or
    // last line beyond the text area), the boundary nearest to it in that
    // line.
    int32_t offsetAtPoint(int32_t x, int32_t y) const;
    // A press; the part that took it (kNone outside the frame).
    MousePart mouseDown(int32_t x, int32_t y, bool extend);
    // The pointer moved with the button down.
    void mouseDragged(int32_t x, int32_t y);
    // The button went up: the press is over.
    void mouseUp() { tracking = MousePart::kNone; }

    // ----- font and colours (the whole text) -------------------------------------------
    void setStyle(const PlatformTextLayout::Style& newStyle);
    const PlatformTextLayout::Style& getStyle() const { return style; }
    void setBackground(const PlatformRGBColor& color) { background = color; }
    const PlatformRGBColor& getBackground() const { return background; }
    // Replaces the pango measure of the style's face (tests give fixed
    // widths); null puts pango back.
    void setMeasurer(Measurer measurer) { customMeasurer = std::move(measurer); }
    int32_t measure(const std::u16string& units) const;

    // ----- text and selection ----------------------------------------------------------
    // Replaces the whole text; the caret goes to the start, the undo history
    // is dropped.
    void setText(const std::u16string& units);
    const std::u16string& getText() const { return text; }
    int32_t getLength() const { return static_cast<int32_t>(text.size()); }
    // Clamped to the text; end -1 is the end of the text.
    void setSelection(int32_t start, int32_t end);
    int32_t getSelectionStart() const { return selStart; }
    int32_t getSelectionEnd() const { return selEnd; }
    bool hasSelection() const { return selStart != selEnd; }
    std::u16string getSelectedText() const;
    void selectAll() { setSelection(0, -1); }

    // ----- editing (each undoable) -------------------------------------------------------
    // Replaces the selection; the caret follows the inserted units.
    void insertText(const std::u16string& units);
    // Deletes the selection; false when it is empty.
    bool clear();
    // Copies the selection to a new scrap; false when it is empty.
    bool copy();
    bool cut();
    // True when the current scrap holds text.
    static bool isScrapPastable();
    bool paste();
    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    bool undo();
    bool redo();

    // A key stroke: characters, Return/Enter (a CR), Backspace, Delete and
    // the arrows, Home and End (Shift extends the selection). False for a
    // stroke the engine does not act on.
    bool injectKey(char16_t character, uint8_t virtualKey, uint8_t modifiers);

    // ----- find -------------------------------------------------------------------
    // The first match of what at or after from; -1 when none. Case is
    // ignored unless matchCase; with wholeWord a match must not touch a
    // letter or digit on either side.
    int32_t find(const std::u16string& what, int32_t from, bool matchCase, bool wholeWord) const;
    // Scrolls so that the selection's first line is shown.
    void showSelection();

    // ----- layout -------------------------------------------------------------------
    // The lines of the text: broken at line breaks and, with word wrap, at
    // the last blank that keeps a line inside the text area (a word wider
    // than the area is broken at the edge).
    std::vector<Line> layoutLines() const;
    // The line holding a unit offset.
    int32_t lineOfOffset(int32_t offset) const;
    // Lines that fit in the text area at the style's size.
    int32_t getVisibleLineCount() const;

private:
    struct State
    {
        std::u16string text;
        int32_t selStart = 0;
        int32_t selEnd = 0;
    };
    void remember();
    void restore(const State& state);
    State current() const { return State{text, selStart, selEnd}; }
    // The horizontal pixel of a unit offset within its line, and the offset
    // of a line nearest to a horizontal pixel (both from the line's start).
    int32_t pixelInLine(const Line& line, int32_t offset) const;
    int32_t offsetInLine(const Line& line, int32_t pixel) const;
    // Where Up (direction -1) or Down (+1) takes a caret at offset.
    int32_t lineMoveTarget(int32_t offset, int32_t direction) const;
    // The widest line plus the inset on both sides, in pixels.
    int32_t contentWidth() const;
    void selectFromAnchor(int32_t offset);

    Rect frame;
    bool wordWrap;
    bool normalBars;
    int32_t topLine = 0;
    int32_t leftPixel = 0;
    PlatformTextLayout::Style style;
    PlatformRGBColor background{0xFFFF, 0xFFFF, 0xFFFF};
    Measurer customMeasurer;
    std::u16string text;
    int32_t selStart = 0;
    int32_t selEnd = 0;
    std::vector<State> undoStack;
    std::vector<State> redoStack;
    // The press being tracked: its part, the selection's fixed end, and for
    // a thumb the press point and the scroll position it started from.
    MousePart tracking = MousePart::kNone;
    int32_t anchor = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
    int32_t pressScroll = 0;
};

#pragma once
// UTextBlock: a text broken into lines that fit a rectangle's width in a
// font, drawn line by line with a horizontal and a vertical placement. The
// list holds the lines as CmString objects and owns them; an empty line is an
// empty string. Lines keep the text's bytes, except that each tab at the start
// of a line is stored as five spaces (a tab inside a line counts as five
// spaces when the breaker measures it).
//
// Breaking works on whole characters of the program encoding: in a
// double-byte user-interface language a lead byte and the byte after it stay
// together, and every character is a break opportunity; otherwise lines break
// at spaces and tabs. A CR LF or LF CR pair is one line break. A word wider
// than the rectangle stands alone on a line wider than the rectangle.
//
// truncateTextToWidth shortens a single-line text with "..." until it fits.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/text/ftypesstring.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class UDrawDevice;

class UTextBlock : public CmLinkedList
{
public:
    // Vertical placement bits of draw; the low two bits place horizontally
    // (1 left, 2 right, 0 and 3 centred).
    static constexpr int16_t kTop = 0x10;
    static constexpr int16_t kBottom = 0x20;

    UTextBlock(const char* text, const URect& rect, const UFont& font);
    UTextBlock(const UTextBlock&) = delete;
    UTextBlock& operator=(const UTextBlock&) = delete;
    ~UTextBlock() override = default;

    // Empties the list and breaks text (null: no lines) into lines.
    void breakLines(const char* text);
    // Each non-empty line in its band of lineHeight: from the top of the
    // rectangle, or ending at its bottom with kBottom; a block shorter than
    // the rectangle is centred vertically when flags is below 4. Lines
    // outside the rectangle are drawn too (the port's clip decides).
    void draw(UDrawDevice& port, int16_t flags);
    // The widest non-empty line in pixels; 0 when there is none.
    int32_t getMaxLineWidth() const;
    // Height of every line in pixels; 0 until a non-empty line was measured.
    int32_t getLineHeight() const { return lineHeight; }
    // lineHeight x the number of lines, empty lines included.
    int32_t getTotalHeight() const { return lineHeight * getCount(); }
    // The line's text; null past the last line.
    const char* getLine(int32_t index) const;

private:
    void storeLine(const char* start, const char* end);
    void breakSingleByte(const char* text);
    void breakDoubleByte(const char* text, int32_t language);
    // After a line ended at the CR or LF at p: one break (a CR LF or LF CR
    // pair or a single CR or LF), then one empty line per further break.
    // Answers the first character that is neither.
    const char* readLineBreaks(const char* p);
    // Width of the bytes [start, end) with each tab counted as five spaces.
    int32_t measure(const char* start, const char* end) const;

    int32_t lineHeight = 0;
    UFont font;
    URect rect;
};

// The size text needs in font when only its own line breaks end lines:
// width the widest line, height lineHeight x lines. True when both are
// non-zero.
bool measureTextBlock(const char* text, const UFont& font, UPoint& size);
// lineHeight x lines for a layout width pixels wide.
int32_t getTextBlockHeight(const char* text, int32_t width, const UFont& font);
// Lays text out in rect, draws it with flags and answers lineHeight x lines.
int32_t drawTextBlock(UDrawDevice& port, const char* text, const URect& rect, const UFont& font, int16_t flags);

// Shortens text with "..." until the port's text width is less than the
// rect's width. Mode 0 keeps the last two characters after the dots, mode 1
// cuts the middle; characters are whole characters of the user-interface
// language. A text of 7 characters or fewer is never changed and answers
// false; otherwise true, the text unchanged when it fits already, when no
// shortening fits or for another mode.
bool truncateTextToWidth(UDrawDevice& port, FTypes::String& text, const URect& rect, int32_t mode);

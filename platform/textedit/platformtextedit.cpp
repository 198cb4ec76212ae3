/*
 * Edits one line of UTF-16 text that must stay convertible to the field's 8-bit encoding. Typed
 * and pasted text goes through insertText(), which checks the encoding, trims to the length limit
 * and saves one undo step before changing the text. Key strokes either edit, move the selection or
 * reach the listener as events, as does the pointer crossing the frame. Measuring uses the shown
 * text, which for a password differs from the stored one.
 */
#include "platform/textedit/platformtextedit.h"

#include <algorithm>
#include <vector>

#include "platform/clipboard/platformscrap.h"
#include "platform/fonts/platformtextlayout.h"

namespace
{

// The units as a C string in encoding; false when a character has no form.
bool toCString(const std::u16string& units, CFStringEncoding encoding, std::string& out)
{
    CFStringRef string = CFStringCreateWithCharacters(units.data(), static_cast<CFIndex>(units.size()));
    if (!string)
        return false;
    // Shift-JIS takes at most two bytes per unit, UTF-8 at most three.
    std::vector<char> buffer(units.size() * 3 + 1);
    bool ok = CFStringGetCString(string, buffer.data(), static_cast<CFIndex>(buffer.size()), encoding);
    CFRelease(string);
    // The output is written on success alone, so after a failure getCString() returns its still
    // empty string.
    if (ok)
        out = buffer.data();
    return ok;
}

}  // namespace

PlatformTextEdit::PlatformTextEdit(const Rect& frame, CFStringEncoding encoding, bool password)
    : frame(frame), encoding(encoding), password(password)
{
}

PlatformTextEdit::~PlatformTextEdit() = default;

void PlatformTextEdit::setFont(uint32_t fontId, float size)
{
    PlatformTextLayout::Style style;
    style.fontId = fontId;
    style.size = size;
    // The result may be null; measureShownText() then reports a width of 0.
    layout = PlatformTextLayout::create(style);
}

// A null pointer counts as empty text, and bytes that are not valid in the encoding leave the
// field as it was. On success the caret goes to the end and the undo step is dropped. The length
// limit is not applied here.
bool PlatformTextEdit::setCString(const char* newText)
{
    CFStringRef string = CFStringCreateWithCString(newText ? newText : "", encoding);
    if (!string)
        return false;
    CFIndex length = CFStringGetLength(string);
    std::u16string units(static_cast<size_t>(length), u'\0');
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2);
    CFIndex used = 0;
    CFStringGetBytes(string, kCFStringEncodingUnicode, 0, bytes.data(), static_cast<CFIndex>(bytes.size()), &used);
    CFRelease(string);
    // The bytes are already in machine order, so they are copied into the units without swapping.
    // For empty text used stays 0 and nothing is copied.
    std::copy_n(bytes.data(), static_cast<size_t>(used), reinterpret_cast<uint8_t*>(units.data()));
    units.resize(static_cast<size_t>(used) / 2);
    text = units;
    selStart = selEnd = getLength();
    canUndo = canRedo = false;
    return true;
}

std::string PlatformTextEdit::getCString() const
{
    std::string out;
    toCString(text, encoding, out);
    return out;
}

// One asterisk stands for each unit, so selection offsets mean the same in the shown and the
// stored text.
std::u16string PlatformTextEdit::getShownText() const
{
    return password ? std::u16string(text.size(), u'*') : text;
}

void PlatformTextEdit::setSelection(int32_t start, int32_t end)
{
    int32_t length = getLength();
    if (end < 0 || end > length)
        end = length;
    start = std::clamp(start, 0, end);
    selStart = start;
    selEnd = end;
}

bool PlatformTextEdit::canEncode(const std::u16string& units) const
{
    std::string ignored;
    return toCString(units, encoding, ignored);
}

// Keeps a single step: a second edit overwrites the text saved by the first. It has to be called
// before the text changes.
void PlatformTextEdit::remember()
{
    undoText = text;
    canUndo = true;
    canRedo = false;
}

// Text with a character the encoding lacks is refused as a whole, before anything changes. Text
// that is merely too long is shortened, and the part that fits goes in.
bool PlatformTextEdit::insertText(const std::u16string& units)
{
    if (!canEncode(units))
        return false;
    std::u16string piece = units;
    if (maxLength >= 0)
    {
        // The selected units are about to go, so they count as room: with a limit of 10, a length
        // of 8 and 3 selected, 5 units fit. A text set longer than the limit makes this negative,
        // hence the floor of 0.
        int32_t room = maxLength - (getLength() - (selEnd - selStart));
        if (room < 0)
            room = 0;
        if (static_cast<int32_t>(piece.size()) > room)
        {
            piece.resize(static_cast<size_t>(room));
            // Never keep half of a surrogate pair.
            if (!piece.empty() && piece.back() >= 0xD800 && piece.back() <= 0xDBFF)
                piece.pop_back();
        }
    }
    // With nothing to insert or delete, the answer is true for an empty request and false when the
    // limit left no room for the given text.
    if (piece.empty() && selStart == selEnd)
        return !units.empty() ? false : true;
    remember();
    text.replace(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart), piece);
    selStart = selEnd = selStart + static_cast<int32_t>(piece.size());
    return true;
}

// A password is not put on the scrap. cut() goes through here first, so it refuses one as well.
bool PlatformTextEdit::copy()
{
    if (password || selStart == selEnd)
        return false;
    ScrapRef scrap = nullptr;
    if (ClearScrap(&scrap) != kScrapNoError)
        return false;
    const char16_t* start = text.data() + selStart;
    return PutScrapFlavor(scrap, kTextFlavor, 0, (selEnd - selStart) * 2, start) == kScrapNoError;
}

bool PlatformTextEdit::cut()
{
    if (!copy())
        return false;
    return insertText(u"");
}

bool PlatformTextEdit::paste()
{
    ScrapRef scrap = nullptr;
    int32_t size = 0;
    if (GetCurrentScrap(&scrap) != kScrapNoError || GetScrapFlavorSize(scrap, kTextFlavor, &size) != kScrapNoError)
        return false;
    if (size <= 0 || size > kScrapMaxFlavorSize)
        return false;
    std::u16string units(static_cast<size_t>(size) / 2, u'\0');
    int32_t got = static_cast<int32_t>(units.size()) * 2;
    // A flavour of one byte passes the size test but holds no whole unit, so it is refused here.
    if (got == 0 || GetScrapFlavorData(scrap, kTextFlavor, &got, units.data()) != kScrapNoError)
        return false;
    units.resize(static_cast<size_t>(got) / 2);
    // One line: the text ends at the first line break.
    size_t lineEnd = units.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos)
        units.resize(lineEnd);
    // Passing through insertText() applies the encoding check and the length limit to pasted text
    // too.
    return insertText(units);
}

// Undo and redo trade the current text with the saved one, and each enables the other, so the same
// step can be switched back and forth. The selection is not saved; the caret goes to the end.
bool PlatformTextEdit::undo()
{
    if (!canUndo)
        return false;
    redoText = text;
    text = undoText;
    canUndo = false;
    canRedo = true;
    selStart = selEnd = getLength();
    return true;
}

bool PlatformTextEdit::redo()
{
    if (!canRedo)
        return false;
    undoText = text;
    text = redoText;
    canRedo = false;
    canUndo = true;
    selStart = selEnd = getLength();
    return true;
}

void PlatformTextEdit::emit(Event event)
{
    if (listener)
        listener->onTextEditEvent(*this, event);
}

// Return, Enter and Escape leave the text alone and report to the listener. Editing strokes pass
// on the result of the edit, so a character that does not fit or cannot be encoded is answered
// false.
bool PlatformTextEdit::injectKey(char16_t character, uint8_t virtualKey, uint8_t modifiers)
{
    bool extend = (modifiers & kShift) != 0;
    int32_t length = getLength();
    switch (virtualKey)
    {
        case kReturn:
        case kEnter:
            emit(Event::kCommit);
            return true;
        case kEscape:
            emit(Event::kCancel);
            return true;
        case kBackspace:
            if (selStart == selEnd && selStart > 0)
                selStart -= 1;
            // At the start of the text there is nothing to delete, and the stroke still counts as
            // handled. Otherwise the selected unit or range is removed.
            return selStart == selEnd || insertText(u"");
        case kDelete:
            if (selStart == selEnd && selEnd < length)
                selEnd += 1;
            return selStart == selEnd || insertText(u"");
        case kLeft:
            if (extend)
                selStart = std::max(0, selStart - 1);
            else
                selStart = selEnd = selStart == selEnd ? std::max(0, selStart - 1) : selStart;
            return true;
        case kRight:
            if (extend)
                selEnd = std::min(length, selEnd + 1);
            else
                selStart = selEnd = selStart == selEnd ? std::min(length, selEnd + 1) : selEnd;
            return true;
        case kHome:
            selStart = 0;
            if (!extend)
                selEnd = 0;
            return true;
        case kEnd:
            selEnd = length;
            if (!extend)
                selStart = length;
            return true;
        default:
            break;
    }
    // This comes before the Command shortcuts, so those are reached with key number 0 or one from
    // 128 up.
    if (virtualKey != 0 && virtualKey < 128)
        return false;
    if ((modifiers & kCommand) != 0)
    {
        switch (character)
        {
            case u'a':
            case u'A':
                selectAll();
                return true;
            case u'c':
            case u'C':
                return copy();
            case u'x':
            case u'X':
                return cut();
            case u'v':
            case u'V':
                return paste();
            case u'z':
            case u'Z':
                return extend ? redo() : undo();
            default:
                return false;
        }
    }
    if ((modifiers & kControl) != 0 || character < 0x20 || character == 0x7F)
        return false;
    return insertText(std::u16string(1, character));
}

void PlatformTextEdit::trackPointer(int32_t x, int32_t y)
{
    bool inside = x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
    if (inside == pointerInside)
        return;
    // Stored before the event goes out, so a listener that reports the same point again causes no
    // second event.
    pointerInside = inside;
    emit(inside ? Event::kEnter : Event::kExit);
}

int32_t PlatformTextEdit::measureShownText() const
{
    std::string utf8;
    if (!layout || !toCString(getShownText(), kCFStringEncodingUTF8, utf8))
        return 0;
    layout->setText(utf8.c_str());
    int32_t width = 0;
    int32_t height = 0;
    layout->getPixelSize(width, height);
    return width;
}

// Text wider than the frame makes room negative, and the clamp then starts it at the left edge. In
// a frame from 10 to 110, text 40 pixels wide starts at 70 when right-justified and at 40 when
// centred.
int32_t PlatformTextEdit::getTextLeft() const
{
    int32_t room = frame.right - frame.left - measureShownText();
    switch (justification)
    {
        case Justification::kLeft:
            return frame.left;
        case Justification::kRight:
            return frame.left + std::max(0, room);
        case Justification::kCentre:
            break;
    }
    return frame.left + std::max(0, room / 2);
}

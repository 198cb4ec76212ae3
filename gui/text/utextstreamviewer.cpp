/*
 * Shows a stream as lines of text without keeping the text in memory. setStream reads the stream
 * through once and stores only the offset at which each line starts; drawing and searching seek to
 * such an offset and read the line again. As they share one stream position, each read of a line
 * begins with a seek. The height follows from the line count, while the width grows as draw meets
 * longer lines. Words found in keywords are drawn in their own colour.
 */
#include "gui/text/utextstreamviewer.h"

#include <algorithm>
#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/drawing/ubrush.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollview.h"
#include "gui/views/udrawport.h"
#include "io/streams/fbufferedstream.h"

CM_DEFINE_CLASS_RECORD(UTextStreamViewer, UView, nullptr, 0)

namespace
{

constexpr int32_t kWorkAreaBrush = 22;
constexpr int32_t kSeekFromStart = 0;
constexpr int32_t kReadBlock = 512;

// Bytes from 0x80 up count as letters, so words with accented or multi-byte characters stay whole.
// Digits and underscores do not: "foo_1" splits into "foo" and "_1".
bool isLetter(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

bool isPrintable(uint8_t byte)
{
    return byte > 0x20 && byte != 0x7F;
}

}  // namespace

UTextStreamViewer::UTextStreamViewer(const FTypes::Rect& frame, FStream* newStream)
    : UView(frame), font(UFont::UFontStandard(3, 14, 0, 0, 1.0f))
{
    font.setColor(UColor::UColorRGB16(0, 0, 0));
    // Indexes the lines at once, but the view is not showing yet, so its size is left to
    // onAttached.
    setStream(newStream);
    setWantsFocus(true);
}

UTextStreamViewer::~UTextStreamViewer()
{
    setStream(nullptr);
}

bool UTextStreamViewer::isShowing()
{
    return isAttached() && isVisible();
}

void UTextStreamViewer::setStream(FStream* newStream)
{
    // Setting the same stream again does not index it anew; after its contents change, set null
    // first.
    if (newStream == stream.get())
        return;
    stream = CmRef<FStream>::retain(newStream);
    lineStarts.clear();
    if (stream)
        index();
    if (!isShowing())
        return;
    updateTextSize();
    if (UScrollView* scroll = cmCast<UScrollView>(getScrollView()))
    {
        scroll->setHorizontalPosition(0);
        scroll->setVerticalPosition(0);
    }
    invalidate();
}

// Notes a line start only when a byte follows the line ending, so "a\r\nb" gives 0 and 3, "a\n\nb"
// gives 0, 2 and 3, and "a\n" just 0. Even an empty stream has one line. CR, LF, CR LF and LF CR
// each count as one ending.
void UTextStreamViewer::index()
{
    lineStarts.reserve(1000);
    lineStarts.push_back(0);
    FBufferedStream reader(stream.get(), kIndexBlockSize, false);
    reader.seek(0, kSeekFromStart);
    // States: 0 text, 1 after CR, 2 after LF, 3 after CR LF, 4 after LF CR.
    int32_t state = 0;
    int64_t offset = 0;
    uint8_t block[kReadBlock];
    while (true)
    {
        const int64_t got = reader.read(block, static_cast<int64_t>(sizeof block));
        if (got <= 0)
            break;
        for (int64_t i = 0; i < got; ++i, ++offset)
        {
            const uint8_t byte = block[i];
            const bool cr = byte == '\r';
            const bool lf = byte == '\n';
            // Grows in steps of 1000, which keeps the unused room small for long streams.
            if (lineStarts.size() == lineStarts.capacity())
                lineStarts.reserve(lineStarts.size() + 1000);
            switch (state)
            {
                case 0:
                    state = cr ? 1 : lf ? 2 : 0;
                    break;
                case 1:
                    if (lf)
                        state = 3;
                    else
                    {
                        lineStarts.push_back(offset);
                        state = cr ? 1 : 0;
                    }
                    break;
                case 2:
                    if (cr)
                        state = 4;
                    else
                    {
                        lineStarts.push_back(offset);
                        state = lf ? 2 : 0;
                    }
                    break;
                // A two-byte ending is complete, so whatever follows starts a line, even another
                // CR or LF.
                default:
                    lineStarts.push_back(offset);
                    state = cr ? 1 : lf ? 2 : 0;
                    break;
            }
        }
    }
}

void UTextStreamViewer::setFont(const UFont& newFont)
{
    font = newFont;
    if (!isShowing())
        return;
    updateTextSize();
    invalidate();
}

void UTextStreamViewer::setLeftMargin(int32_t spaces)
{
    leftMargin = spaces;
    if (isShowing())
        invalidate();
}

// Allows one line more than there are and never less than the parent's client area: 10 lines of
// height 15 want 165, but a client 200 high makes it 200. The width only grows here, while the
// height may also shrink.
void UTextStreamViewer::updateTextSize()
{
    int32_t wantedWidth = kMinimumWidth;
    int32_t wantedHeight = (getLineCount() + 1) * getLineHeight();
    UView* parent = getParent();
    if (parent)
    {
        const URect client = parent->getClientRect();
        wantedWidth = std::max(wantedWidth, client.right - client.left);
        wantedHeight = std::max(wantedHeight, client.bottom - client.top);
    }
    URect frame = getRect();
    if (wantedWidth > frame.right - frame.left)
        frame.right = frame.left + wantedWidth;
    frame.bottom = frame.top + wantedHeight;
    if (parent)
        parent->placeChild(this, frame, false);
    else
        setRect(frame, false);
}

void UTextStreamViewer::scrollToLine(int32_t line)
{
    if (UScrollView* scroll = cmCast<UScrollView>(getScrollView()))
    {
        scroll->setHorizontalPosition(0);
        scroll->setVerticalPosition(std::max(0, line) * getLineHeight());
    }
}

// Gives the line without its ending. False means that the line could not be reached; endOfStream
// is also set when the data ran out before an ending, and the line is then still valid. Reading in
// blocks may run past the line, which does no harm as the next call seeks again.
bool UTextStreamViewer::readLine(int32_t line, std::string& out, bool& endOfStream)
{
    out.clear();
    endOfStream = false;
    if (!stream || line < 0 || line >= getLineCount() ||
        stream->seek(lineStarts[static_cast<size_t>(line)], kSeekFromStart) < 0)
    {
        endOfStream = true;
        return false;
    }
    char block[kReadBlock];
    while (true)
    {
        const int64_t got = stream->read(block, static_cast<int64_t>(sizeof block));
        if (got <= 0)
        {
            endOfStream = true;
            return true;
        }
        for (int64_t i = 0; i < got; ++i)
        {
            if (block[i] == '\r' || block[i] == '\n')
                return true;
            out.push_back(block[i]);
        }
    }
}

// Compares bytes exactly, within one line at a time, so a text that spans a line ending is not
// found. An empty text matches the first line looked at.
bool UTextStreamViewer::findInLines(const char* text, int32_t firstLine)
{
    if (!stream || !text)
        return false;
    std::string line;
    bool end = false;
    for (int32_t i = std::max(0, firstLine); i < getLineCount(); ++i)
    {
        readLine(i, line, end);
        if (line.find(text) != std::string::npos)
        {
            scrollToLine(i);
            return true;
        }
        // Tested after the search, so that a last line without an ending is searched too.
        if (end)
            break;
    }
    return false;
}

bool UTextStreamViewer::draw(const FTypes::Rect& update)
{
    UDrawPort port(this);
    const URect area(update);
    if (UScheme* scheme = UScheme::getMainScheme())
        if (UBrush* brush = scheme->getBrush(kWorkAreaBrush))
            port.setBrush(*brush);
    port.fillRect(area);
    if (!stream)
        return true;
    UFont keywordFont = font;
    if (keywords)
        keywordFont.setColor(keywords->getColor());
    const int32_t space = UFont::measureTextWidth(font, " ");
    const int32_t lineHeight = getLineHeight();
    const int32_t left = space * leftMargin;
    int32_t widest = 0;
    std::string bytes;
    std::string word;
    for (int32_t line = std::max(0, area.top / lineHeight - 1); line < getLineCount(); ++line)
    {
        bool end = false;
        readLine(line, bytes, end);
        const int32_t baseline = (line + 1) * lineHeight;
        int32_t x = left;
        // The word grows with the text: a line of any length draws whole.
        word.clear();
        // Draws the collected run and moves x past it, in the keyword colour if the whole run is a
        // keyword.
        auto flush = [&]()
        {
            if (word.empty())
                return;
            const UFont& used = keywords && keywords->contains(word) ? keywordFont : font;
            port.setFont(used);
            port.drawText(word.c_str(), UPoint(x, baseline));
            x += UFont::measureTextWidth(used, word.c_str());
            word.clear();
        };
        for (char c : bytes)
        {
            const uint8_t byte = static_cast<uint8_t>(c);
            // A run goes on while its bytes are all letters or all other signs: "if(a==1)" is
            // drawn as "if", "(", "a" and "==1)", so "if" can match a keyword.
            if (isPrintable(byte) && (word.empty() || isLetter(byte) == isLetter(static_cast<uint8_t>(word.back()))))
            {
                word.push_back(c);
                continue;
            }
            flush();
            // A tab moves by a fixed width, not to a tab stop. Other control bytes take no room,
            // and a sign of the other kind starts the next run.
            if (byte == ' ')
                x += space;
            else if (byte == '\t')
                x += kTabSpaces * space;
            else if (isPrintable(byte))
                word.push_back(c);
        }
        flush();
        widest = std::max(widest, x);
        if (end || baseline - 2 * lineHeight > area.bottom)
            break;
    }
    // Only the lines drawn in this pass are measured, so the view may widen further as the user
    // scrolls.
    if (widest > getWidth())
    {
        URect frame = getRect();
        frame.right = frame.left + widest;
        if (UView* parent = getParent())
            parent->placeChild(this, frame, true);
        else
            setRect(frame, true);
    }
    return true;
}

bool UTextStreamViewer::onAttached(UView* parent)
{
    // Makes up for the sizing that setStream and setFont leave out while the view is not showing.
    updateTextSize();
    return UView::onAttached(parent);
}

int32_t UTextStreamViewer::handleMessage(FMessage* message)
{
    // Counts as handled even when the view is not showing; attaching it works out the size anyway.
    if (message && message->isName("UpdateSize"))
    {
        if (isShowing())
            updateTextSize();
        return 1;
    }
    return 0;
}

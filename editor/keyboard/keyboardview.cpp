/*
 * Shows a zoomable piano keyboard, plays notes from the mouse through the player and takes dropped
 * import items. A navigation state sets the zoom, the zoom picks a row of pictures, and the sizes
 * of those pictures become the key sizes that drawing, hit testing and outlines share, so the
 * pictures must be chosen again after each zoom change. Playing counts, groups, marks and the
 * selected key are kept here and painted over the octave pictures. During a drag the feedback
 * object set in onDragEnter holds the mapping, which getTooltip and onDrop read back.
 */
#include "editor/keyboard/keyboardview.h"

#include <algorithm>
#include <cstdio>

#include "base/object/cmcast.h"
#include "browser/import/importitems.h"
#include "editor/base/ikeyboardplayer.h"
#include "editor/controls/ctrackinground.h"
#include "editor/keyboard/keyboardimportfeedback.h"
#include "engine/sampler/vstsampler.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/geometry/upolygon.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"
#include "plugin/util/notenames.h"

// The factory passes neither player nor sampler, so the mouse and drag code has to work with null
// for both.
CM_DEFINE_CLASS_RECORD(
    KeyboardView, KeyboardViewBase, []() -> CmObject* { return new KeyboardView(CRect(), nullptr, nullptr); }, 0)

namespace
{

// Serves the octave labels below zoom 0.5 and the key marks at every zoom; kKeyboardLabelFont
// serves the octave labels from 0.5 on.
constexpr int32_t kKeyboardLabelSmallFont = 12;
constexpr int32_t kKeyboardLabelFont = 11;
constexpr int32_t kKeyboardSweepWaitMs = 150;
constexpr int32_t kKeyboardRunWaitMs = 500;
constexpr CRgbaColor kKeyboardDotColour{0, 0, 255, 255};
constexpr CRgbaColor kKeyboardBlackMarkColour{210, 210, 210, 255};
constexpr CRgbaColor kKeyboardWhiteMarkColour{50, 50, 50, 255};

// The sweep's and the run's pause between a note's start and end; the
// event loop runs once more afterwards, so the buttons read next are
// current.
void keyboardNoteWait(int32_t milliseconds)
{
    UController::sleepFor(milliseconds);
    PlatformEventLoop::pump();
}

int32_t keyboardClampKey(int32_t key)
{
    return std::clamp(key, 0, KeyPitch::kHighestKey);
}

// Clamped before the narrowing, since a sum above 255 would otherwise wrap round to a dark value.
uint8_t keyboardColourPart(int32_t value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

}  // namespace

KeyboardView::KeyboardView(const CRect& rect, IKeyboardPlayer* player, VstSampler* sampler)
    : KeyboardViewBase(rect, player), sampler(sampler)
{
    // The pictures have to be loaded before useBitmapRow below, which takes the key sizes from
    // them.
    for (int32_t i = 0; i < kBitmapCount; i++)
        bitmaps[i] = CmRef<CBitmap>::adopt(CBitmap::createFromId(kFirstBitmapNumber + i));
    for (std::atomic<int32_t>& count : playingCount)
        count.store(0, std::memory_order_relaxed);
    // A right click reaches the keyboard instead of opening the window's menu.
    setFlag(kTakesSecondaryClick, true);
    // The middle row until the first navigation state arrives.
    useBitmapRow(1);
    markDirty(true);
}

KeyboardView::KeyboardView(const KeyboardView& other)
    : KeyboardViewBase(other), KeyPitch(other), whiteKeyWidth(other.whiteKeyWidth),
      whiteKeyHeight(other.whiteKeyHeight), blackKeyHeight(other.blackKeyHeight), blackKeyWidth(other.blackKeyWidth),
      sampler(other.sampler), groupColour1(other.groupColour1), groupColour2(other.groupColour2),
      selectedKey(other.selectedKey), selectedVelocity(other.selectedVelocity), tooltipText(other.tooltipText),
      mergeGroupRuns(other.mergeGroupRuns)
{
    for (int32_t i = 0; i < kBitmapCount; i++)
    {
        bitmaps[i] = other.bitmaps[i];
        // The three current pictures are plain pointers that hold no reference. The copy sets its
        // own from its own bitmaps array, so they stay valid when the other keyboard goes away.
        if (other.octaveBitmap == other.bitmaps[i].get())
            octaveBitmap = bitmaps[i].get();
        if (other.pressedWhiteBitmap == other.bitmaps[i].get())
            pressedWhiteBitmap = bitmaps[i].get();
        if (other.pressedBlackBitmap == other.bitmaps[i].get())
            pressedBlackBitmap = bitmaps[i].get();
    }
    for (int32_t key = 0; key < kKeyCount; key++)
    {
        // Atomics cannot be copied, so each count is read and stored on its own; notes that start
        // or end meanwhile may be caught for some keys and not for others.
        playingCount[key].store(other.playingCount[key].load(std::memory_order_relaxed), std::memory_order_relaxed);
        keyMark[key] = other.keyMark[key];
        keyGroup[key] = other.keyGroup[key];
    }
}

KeyboardView::~KeyboardView() = default;

// ----- the keyboard's operations ------------------------------------------------------

void KeyboardView::setNotePlaying(int32_t key, bool on)
{
    // The state is a count, not a flag: a key started twice stays pressed until both notes end.
    // Keys out of range count on the nearest end key, whereas groups and marks out of range are
    // ignored.
    std::atomic<int32_t>& count = playingCount[keyboardClampKey(key)];
    if (on)
        count.fetch_add(1, std::memory_order_relaxed);
    else
    {
        // Counts down only while the count is above zero, trying again when another thread changed
        // it in between. A plain subtraction would let a stray note end reach -1, and the next
        // note start would then only reach 0 and not show.
        int32_t seen = count.load(std::memory_order_relaxed);
        while (seen > 0 && !count.compare_exchange_weak(seen, seen - 1, std::memory_order_relaxed))
        {
        }
    }
    markDirty(true);
}

// Ends that arrive later for notes cleared here find a count of 0 and leave it there.
void KeyboardView::clearPlayingNotes()
{
    for (std::atomic<int32_t>& count : playingCount)
        count.store(0, std::memory_order_relaxed);
    markDirty(true);
}

void KeyboardView::setSelectedKey(int32_t key)
{
    if (key == selectedKey)
        return;
    selectedKey = key;
    markDirty(true);
}

void KeyboardView::clearKeyGroups()
{
    std::fill(std::begin(keyGroup), std::end(keyGroup), 0);
}

// Only groups above 0 are drawn, so 0 takes a key out of its group.
void KeyboardView::setKeyGroup(int32_t key, int32_t group)
{
    if (key < 0 || key >= kKeyCount)
        return;
    keyGroup[key] = group;
    markDirty(true);
}

void KeyboardView::clearKeyMarks()
{
    std::fill(std::begin(keyMark), std::end(keyMark), int8_t(0));
    markDirty(true);
}

void KeyboardView::setKeyMark(int32_t key, int32_t mark)
{
    if (key < 0 || key >= kKeyCount)
        return;
    // Only the low byte is kept, as a signed number: -128 to 127 come back unchanged, while 200
    // would be stored as -56. The sign matters, as it decides which kind of label formatKeyMark
    // writes.
    keyMark[key] = int8_t(uint8_t(mark & 0xFF));
    markDirty(true);
}

// The keyboard moves and zooms sideways only, so the vertical values are constant.
void KeyboardView::getNavigationState(NavigationState& out)
{
    out.positionX = getRequestedScrollPosition();
    out.positionY = 1.0;
    out.zoomX = getRequestedZoom();
    out.zoomY = 1.0;
}

void KeyboardView::setNavigationState(const NavigationState& state)
{
    // The zoom has to be set first, because chooseBitmaps picks the pictures, and with them the
    // key sizes, from getZoom.
    setZoom(state, double(rect.right - rect.left), true);
    chooseBitmaps();
    invalidate();
    markDirty(true);
}

// The three getters answer 0 for a key out of range, the same as for a key with nothing set.
int32_t KeyboardView::getPlayingCount(int32_t key) const
{
    return key < 0 || key >= kKeyCount ? 0 : playingCount[key].load(std::memory_order_relaxed);
}

int32_t KeyboardView::getKeyGroup(int32_t key) const
{
    return key < 0 || key >= kKeyCount ? 0 : keyGroup[key];
}

int32_t KeyboardView::getKeyMark(int32_t key) const
{
    return key < 0 || key >= kKeyCount ? 0 : keyMark[key];
}

void KeyboardView::setGroupColours(const CRgbaColor& first, const CRgbaColor& second)
{
    groupColour1 = first;
    groupColour2 = second;
    markDirty(true);
}

void KeyboardView::replaceBitmap(int32_t number, CBitmap* bitmap)
{
    const int32_t index = number - kFirstBitmapNumber;
    if (index < 0 || index >= kBitmapCount)
        return;
    // This may release the old picture while one of the current pointers still refers to it, so
    // chooseBitmaps must follow at once; it also takes over the new picture's size.
    bitmaps[index] = CmRef<CBitmap>::retain(bitmap);
    chooseBitmaps();
    markDirty(true);
}

// Zoom 0.25 and below uses row 0, up to and including 0.5 row 1, and anything larger row 2.
void KeyboardView::chooseBitmaps()
{
    const double zoom = getZoom();
    useBitmapRow(zoom <= 0.25 ? 0 : (zoom <= 0.5 ? 1 : 2));
}

void KeyboardView::useBitmapRow(int32_t row)
{
    // The array holds three pictures of each kind, one per row: octaves at 0 to 2, pressed white
    // keys at 3 to 5, pressed black keys at 6 to 8.
    octaveBitmap = bitmaps[row].get();
    pressedWhiteBitmap = bitmaps[3 + row].get();
    pressedBlackBitmap = bitmaps[6 + row].get();
    int32_t width = 0;
    int32_t height = 0;
    classicBitmapSize(octaveBitmap, width, height);
    // An octave picture spans seven white keys. The width stays fractional because it need not
    // divide evenly: 100 pixels give about 14.29 per key, and rounding would add up over the
    // octaves.
    whiteKeyWidth = double(width) / 7.0;
    whiteKeyHeight = height;
    classicBitmapSize(pressedBlackBitmap, blackKeyWidth, blackKeyHeight);
}

// The label gets longer with the zoom: mark 5 reads "k" below 0.5, "k5" below 1 and "ks5" from
// there on, mark -5 reads "r", "kr" and "kr5". Mark 0 gives an empty text, and a text too long for
// size is cut.
void KeyboardView::formatKeyMark(int32_t mark, char* text, int32_t size) const
{
    if (size <= 0)
        return;
    text[0] = 0;
    if (mark == 0)
        return;
    const double zoom = getZoom();
    const bool keySwitch = mark > 0;
    const int32_t number = keySwitch ? mark : -mark;
    if (zoom < 0.5)
        std::snprintf(text, size_t(size), "%s", keySwitch ? "k" : "r");
    else if (zoom < 1.0)
        keySwitch ? std::snprintf(text, size_t(size), "k%d", int(number)) : std::snprintf(text, size_t(size), "kr");
    else
        std::snprintf(text, size_t(size), keySwitch ? "ks%d" : "kr%d", int(number));
}

// ----- geometry -----------------------------------------------------------------------

int32_t KeyboardView::pointToKey(const UPoint& point, int32_t* velocity)
{
    // point is relative to the view's top left corner. Down to the black keys' lower edge the
    // stripes decide and can give a black key; below it only white keys can be hit, so a black key
    // found there gives way to the white one on its left.
    int32_t key;
    if (point.y < blackKeyHeight)
        key = stripeKeyAtX(point.x);
    else
    {
        key = pianoKeyAtX(point.x);
        if (isBlackKey(key))
            key--;
    }
    key = keyboardClampKey(key);
    if (velocity)
    {
        // A pressed-black-key picture of 10 pixels or less leaves no range to
        // spread the velocities over: every click is soft.
        int32_t v = 1;
        // The velocity grows downwards and is full ten pixels above the black keys' lower edge.
        // With blackKeyHeight 60, y 25 gives 25 * 127 / 50 = 63, and 50 or more gives 127, so a
        // press below the black keys is at full velocity.
        if (blackKeyHeight > 10)
            v = int32_t((int64_t(point.y) * 127) / (blackKeyHeight - 10));
        *velocity = v > 127 ? 127 : (v <= 0 ? 1 : v);
    }
    return key;
}

// The rectangle is in view coordinates and runs from the top to two pixels above the picture's
// bottom for black keys too, so theirs reaches down past the drawn key. out is left alone when the
// key is out of range.
bool KeyboardView::keyRect(int32_t key, URect& out)
{
    if (key < 0 || key >= kKeyCount)
        return false;
    const int32_t left = int32_t(pianoKeyX(key));
    out = URect(left, 0, left + (isBlackKey(key) ? blackKeyWidth : int32_t(whiteKeyWidth)), whiteKeyHeight - 2);
    return true;
}

// Traces the outline of keys a to b, inset by c pixels: from the top left down the left side,
// along the bottom and up the right side. A negative b means the single key a. An invalid range
// returns false before out is touched.
bool KeyboardView::keyOutline(int32_t a, int32_t b, UPolygon& out, int32_t c)
{
    if (b < 0)
        b = a;
    if (a < 0 || b >= kKeyCount || b < a)
        return false;
    const int32_t bb = blackKeyHeight - 1;
    const int32_t wb = whiteKeyHeight - 2;
    const int32_t xa = int32_t(pianoKeyX(a));
    const int32_t xb = int32_t(pianoKeyX(b));
    const int32_t w = int32_t(whiteKeyWidth);
    const int32_t bw = blackKeyWidth;
    out.clear();
    bool first = true;
    FTypes::Point start;
    // Remembers the first corner, which every path has to add again at its end to close the
    // polygon.
    auto point = [&](int32_t x, int32_t y)
    {
        if (first)
        {
            start = FTypes::Point(x, y);
            out.moveTo(start);
            first = false;
        }
        else
            out.addPoint(FTypes::Point(x, y));
    };

    if (isBlackKey(a))
    {
        point(xa + c + 1, c);
        point(xa + c + 1, bb - c);
        // A lone black key is a plain rectangle that ends above the white keys' fronts, so it is
        // closed here.
        if (a == b)
        {
            point(xa + bw - c - 1, bb - c);
            point(xa + bw - c - 1, c);
            out.addPoint(start);
            return true;
        }
        // In a longer range the side of the leading black key is followed down to its lower end,
        // then the left edge of the white key after it down to the front.
        const int32_t next = c + int32_t(pianoKeyX(a + 1));
        point(next, bb - c);
        point(next, wb - c);
    }
    else if (isBlackKey(a - 1))
    {
        // The black key on the left covers part of this white key, so the outline starts half a
        // black key in and steps out to the full width below it.
        point(xa + c + bw / 2 - 1, c);
        point(xa + c + bw / 2 - 1, c + bb);
        point(xa + c, c + bb);
        point(xa + c, wb - c);
    }
    else
    {
        point(xa + c, c);
        point(xa + c, wb - c);
    }

    if (isBlackKey(b))
    {
        // The last key is black and has no front, so the bottom ends at the right edge of the
        // white key before it, then the line goes up and out round the black key.
        const int32_t x = int32_t(pianoKeyX(b - 1)) + w - c - 1;
        point(x, wb - c);
        point(x, bb - c);
        point(xb + bw - c - 1, bb - c);
        point(xb + bw - c - 1, c);
    }
    else if (isBlackKey(b + 1))
    {
        point(xb + w - c - 1, wb - c);
        point(xb + w - c - 1, c + bb);
        // The half taken off here is the larger one for an odd width: with bw 11 it is 6, against
        // the 5 used on the left side above, so both halves make up the whole key.
        const int32_t x = xb + w - (bw - bw / 2) - c + 1;
        point(x, c + bb);
        point(x, c);
    }
    else
    {
        point(xb + w - c - 1, wb - c);
        point(xb + w - c - 1, c);
    }
    out.addPoint(start);
    return true;
}

// ----- drawing ------------------------------------------------------------------------

void KeyboardView::drawWithContext(CDrawContext* context)
{
    if (context && context->getDevice())
    {
        // The overlay has to come after the octave pictures, which would cover it; the base class
        // draws last, on top of both.
        drawOctaves(context);
        if (octaveBitmap && whiteKeyHeight > 0 && whiteKeyWidth > 0.0)
            drawKeyOverlay(context);
    }
    KeyboardViewBase::drawWithContext(context);
}

void KeyboardView::drawOctaves(CDrawContext* context)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    int32_t octaveWidth = 0;
    int32_t octaveHeight = 0;
    classicBitmapSize(octaveBitmap, octaveWidth, octaveHeight);
    const double zoom = getZoom();
    const int32_t lowest = getLowestKey();

    int32_t x = 0;
    int32_t labelKey = lowest;
    const int32_t step = lowest % 12;
    if (step != 0 && octaveBitmap)
    {
        // The rest of the octave the first key lies in.
        const int32_t from = int32_t(zoom * kPianoLayout[step]);
        // from is where the lowest key starts within the octave picture, so only the part right of
        // it is drawn and whole octaves follow from there.
        const int32_t part = octaveWidth - from;
        if (part > 0)
            octaveBitmap->draw(context, CRect(rect.left, rect.top, rect.left + part, rect.top + height),
                               UPoint(from, 0));
        // Before the first navigation state the pictures may be of another
        // zoom than the keys; nothing is drawn left of the view then.
        x = std::max(part, 0);
        // With lowest key 40 the first whole octave starts at key 48. labelKey becomes 52, and 52
        // / 12 - 2 gives 2, the same number as 48 would.
        labelKey = lowest + 12;
    }

    context->setFont(zoom < 0.5 ? kKeyboardLabelSmallFont : kKeyboardLabelFont, 0, 0);
    context->setFontColor(colorBlack);
    // Without a width x would never move on and the loop below would not end.
    if (octaveWidth <= 0)
        return;
    while (x < width)
    {
        const CRect drawn(x, 0, std::min(x + octaveWidth, width), octaveHeight);
        octaveBitmap->draw(context,
                           CRect(drawn.left + rect.left, rect.top, drawn.right + rect.left, rect.top + octaveHeight),
                           UPoint(0, 0));
        const CRect label(drawn.left, drawn.bottom - 23, drawn.left + int32_t(whiteKeyWidth), drawn.bottom - 10);
        // A label that would touch the right edge is left out. labelKey may then stay behind,
        // because the octaves after it lie further right and get no label either.
        if (label.right < width)
        {
            char text[16];
            std::snprintf(text, sizeof(text), zoom < 0.5 ? "%d" : "C%d", int(labelKey / 12 - 2));
            context->drawString(
                text,
                CRect(label.left + rect.left, label.top + rect.top, label.right + rect.left, label.bottom + rect.top),
                0, 0);
            labelKey += 12;
        }
        x += octaveWidth;
    }
}

// Paints each visible key's state from bottom to top: pressed picture, selection dot, group line,
// mark. A later one may cover an earlier one on the same key.
void KeyboardView::drawKeyOverlay(CDrawContext* context)
{
    const int32_t width = rect.right - rect.left;
    const double zoom = getZoom();
    context->setFont(kKeyboardLabelSmallFont, 0, 0);
    // d is the dot's diameter and also sizes the mark's text box. With blackKeyWidth 14 it is 7,
    // or 5 above zoom 0.5 and 9 at 0.25 and below.
    int32_t d = blackKeyWidth / 2;
    int32_t k = 2;
    if (zoom > 0.5)
        d -= 2;
    else if (zoom <= 0.25)
    {
        d += 2;
        k = 1;
    }
    int32_t pressedWhiteWidth = 0;
    int32_t pressedWhiteHeight = 0;
    classicBitmapSize(pressedWhiteBitmap, pressedWhiteWidth, pressedWhiteHeight);
    const int32_t left = rect.left;
    const int32_t top = rect.top;
    auto at = [&](int32_t l, int32_t t, int32_t r, int32_t b) { return CRect(l + left, t + top, r + left, b + top); };

    int32_t lastGroup = -1;
    bool firstColour = true;
    for (int32_t i = getLowestKey(); i < kKeyCount; i++)
    {
        const double x = pianoKeyX(i);
        // Stops at the first key that, measured by a white key's width, would reach the right
        // edge, so a key cut off there gets no overlay.
        if (x + whiteKeyWidth >= double(width))
            break;
        const int32_t xr = int32_t(x + 0.5);
        const int32_t xt = int32_t(x);
        const bool black = isBlackKey(i);
        const int32_t pitch = i % 12;

        if (playingCount[i].load(std::memory_order_relaxed) > 0)
        {
            if (black && pressedBlackBitmap)
                pressedBlackBitmap->draw(context, at(xr + 1, 0, xr + 1 + blackKeyWidth, blackKeyHeight), UPoint(0, 0));
            else if (!black && pressedWhiteBitmap)
                pressedWhiteBitmap->draw(
                    context, at(xr, whiteKeyHeight - pressedWhiteHeight, xr + int32_t(whiteKeyWidth), whiteKeyHeight),
                    UPoint(0, 0));
        }

        if (i == selectedKey && d > 0)
        {
            const int32_t dotX =
                black ? xt + (blackKeyWidth - d) / 2 - k + 4 : xt + int32_t((whiteKeyWidth - d) * 0.5 - k + 2);
            const int32_t dotY = (black ? blackKeyHeight : whiteKeyHeight) - d - 3;
            context->setFillColor(kKeyboardDotColour);
            // The blue dot is drawn first and the lighter one a pixel up and to the left over it,
            // which leaves a blue rim at the lower right.
            context->fillEllipse(at(dotX, dotY, dotX + d, dotY + d));
            // The dot brightens with the velocity: 127 gives o 21 and the colour 116, 196, 232,
            // while 1 gives -20 and 75, 155, 191.
            const int32_t o = (selectedVelocity - 63) / 3;
            context->setFillColor(
                {keyboardColourPart(95 + o), keyboardColourPart(175 + o), keyboardColourPart(211 + o), 255});
            context->fillEllipse(at(dotX - 1, dotY - 1, dotX - 1 + d, dotY - 1 + d));
        }

        if (keyGroup[i] > 0)
        {
            int32_t from, to;
            if (black)
            {
                from = xr + 2;
                to = from + blackKeyWidth - 1;
            }
            else
            {
                // The line spans only the part of a white key visible between black keys. Pitches
                // 0 and 5 have no black key on their left and 4 and 11 none on their right, so
                // there it runs nearly to the key's edge.
                from = pitch == 0 || pitch == 5 ? xr + 2 : xr + blackKeyWidth / 2;
                to = pitch == 4 || pitch == 11 ? xr + int32_t(whiteKeyWidth) - 1
                                               : xr + int32_t(whiteKeyWidth) - blackKeyWidth / 2;
            }
            context->setLineWidth(3);
            // A new group moves the pen and switches colour; further keys of the same group just
            // extend the line. Without mergeGroupRuns lastGroup stays -1, so each key gets a line
            // of its own in alternating colours.
            if (keyGroup[i] != lastGroup)
            {
                context->setFrameColor(firstColour ? groupColour1 : groupColour2);
                firstColour = !firstColour;
                context->moveTo(UPoint(from + left, 2 + top));
                if (mergeGroupRuns)
                    lastGroup = keyGroup[i];
            }
            context->lineTo(UPoint(to + left, 2 + top));
            context->setLineWidth(1);
        }

        if (keyMark[i] != 0)
        {
            char text[16];
            formatKeyMark(keyMark[i], text, int32_t(sizeof(text)));
            const int32_t markX =
                black ? xt + (blackKeyWidth - d) / 2 - k + 3 : xt + int32_t((whiteKeyWidth - d) * 0.5) - k;
            const int32_t markY = black ? blackKeyHeight - d - 15 : blackKeyHeight - 1;
            context->setFontColor(black ? kKeyboardBlackMarkColour : kKeyboardWhiteMarkColour);
            context->drawString(text, at(markX, markY, markX + d + 2, markY + d), 0, 0);
        }
    }
}

// ----- mouse --------------------------------------------------------------------------

void KeyboardView::handleMouseDown(CDrawContext* context, UPoint& where)
{
    // The hit test wants coordinates relative to the view, while showKeyMenu and wheel get the
    // point as it came.
    const UPoint press(where.x - rect.left, where.y - rect.top);
    int32_t velocity = 64;
    const int32_t key = pointToKey(press, &velocity);
    const int32_t buttons = ::getMouseButtons();
    // Without a player the press still selects keys and follows the pointer, only silently.
    if (!player)
    {
        glide(context, key, velocity, buttons);
        return;
    }
    const bool command = (buttons & kClassicCommand) != 0;
    const bool option = (buttons & kClassicOption) != 0;
    // The order of the tests settles combinations: the right button or control wins over
    // everything, option with shift sets the root key, and command, option and shift together
    // select instead of sweeping.
    if ((buttons & (kClassicRightButton | kClassicControl)) != 0)
        player->showKeyMenu(FTypes::Point(where.x, where.y), key, velocity);
    else if (option && !command)
        player->setRootKey(key);
    else if ((buttons & kClassicShift) != 0)
        player->selectKey(key, command, true);
    else if (command && option)
        sweepVelocities(key, buttons);
    else if (command)
        runKeys(key, velocity, buttons);
    else
    {
        // glide expects this note to be sounding already and ends it itself, so each start has its
        // end.
        player->playKey(key, velocity, true);
        glide(context, key, velocity, buttons);
    }
}

void KeyboardView::glide(CDrawContext* context, int32_t key, int32_t velocity, int32_t buttons)
{
    setSelectedKey(key);
    selectedVelocity = velocity;
    markDirty(true);
    const int32_t width = rect.right - rect.left;
    PlatformInputScript::TrackingGuard guard;
    // Runs inside the mouse-down call until the left button is up or the guard stops it.
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        classicTrackingRound(*this);
        UPoint pointer(rect.left, rect.top);
        queryMouseLocation(context, pointer);
        const UPoint p(pointer.x - rect.left, pointer.y - rect.top);
        // Beside the keyboard the last key keeps sounding. Leaving it above or below is no reason
        // to stop, since pointToKey limits the velocity.
        if (p.x >= 0 && p.x < width)
        {
            int32_t newVelocity = velocity;
            const int32_t newKey = pointToKey(p, &newVelocity);
            velocity = newVelocity;
            selectedVelocity = velocity;
            // Moving within a key changes the selected velocity but does not strike the note
            // again; a new key starts with the velocity at the pointer, after the old one has
            // ended.
            if (newKey != key)
            {
                if (player)
                {
                    player->playKey(key, velocity, false);
                    player->playKey(newKey, velocity, true);
                }
                key = newKey;
                setSelectedKey(key);
            }
        }
        buttons = ::getMouseButtons();
    }
    // Ends the note of the last key reached, which need not be the one first pressed.
    if (player)
        player->playKey(key, velocity, false);
}

void KeyboardView::sweepVelocities(int32_t key, int32_t buttons)
{
    // Needs a player, which handleMouseDown has checked. The button is read again only after a
    // key's eleven velocities, so the sweep goes on for up to about 1.65 seconds after it is let
    // go.
    for (; key < kKeyCount && (buttons & kClassicLeftButton) != 0; key++)
    {
        setSelectedKey(key);
        // 1, then n x 12.7 in single precision: 12, 25, 38 ... 127.
        for (int32_t n = 0;; n++)
        {
            const int32_t velocity = n == 0 ? 1 : int32_t(float(n) * 12.7f);
            if (velocity > 127)
                break;
            player->playKey(key, velocity, true);
            selectedVelocity = velocity;
            markDirty(true);
            classicTrackingRound(*this);
            keyboardNoteWait(kKeyboardSweepWaitMs);
            player->playKey(key, velocity, false);
        }
        buttons = ::getMouseButtons();
    }
}

void KeyboardView::runKeys(int32_t key, int32_t velocity, int32_t buttons)
{
    // Climbs one key at a time at the velocity of the first press. The button is read after each
    // note has ended, so none is left sounding when the run stops.
    for (; key < kKeyCount && (buttons & kClassicLeftButton) != 0; key++)
    {
        player->playKey(key, velocity, true);
        setSelectedKey(key);
        selectedVelocity = velocity;
        classicTrackingRound(*this);
        keyboardNoteWait(kKeyboardRunWaitMs);
        player->playKey(key, velocity, false);
        buttons = ::getMouseButtons();
    }
}

bool KeyboardView::handleWheel(CDrawContext*, const UPoint& where, float distance)
{
    return player ? player->wheel(FTypes::Point(where.x, where.y), distance) : false;
}

// ----- tool tip and drops -------------------------------------------------------------

bool KeyboardView::getTooltip(FTypes::String& out, const FTypes::Point& where)
{
    out = FTypes::String();
    // Here where is already relative to the view, unlike in handleMouseDown.
    if (where.x < 0 || where.y < 0 || where.x >= rect.right - rect.left || where.y >= rect.bottom - rect.top)
        return false;
    UDragPack* drag = UDragPack::getCurrent();
    // The current drag may be over another view or carry another kind of feedback; only this
    // keyboard's own import mapping replaces the key text.
    auto* feedback =
        drag && drag->getTarget() == this ? dynamic_cast<KeyboardImportFeedback*>(drag->getFeedback()) : nullptr;
    if (feedback)
    {
        FString text;
        feedback->getOptions().describe(text);
        tooltipText = text;
    }
    else
    {
        char note[16] = {};
        const int32_t key = pointToKey(UPoint(where.x, where.y), nullptr);
        formatNoteName(key, note);
        char text[48];
        std::snprintf(text, sizeof(text), "Key: %s (%d)", note, int(key));
        tooltipText.assignCString(text);
    }
    out = tooltipText;
    return true;
}

bool KeyboardView::onDragEnter(const FTypes::Point&, UDragPack* drag)
{
    if (!drag)
        return false;
    ImportItems* items = ImportItems::fromDataPackage(drag, sampler);
    if (!items)
        return false;
    // The feedback takes over the reference to items and notes the sampler's current program now,
    // so a program change during the drag does not move the import.
    drag->setFeedback(new KeyboardImportFeedback(items, sampler));
    return true;
}

int32_t KeyboardView::onDrop(const FTypes::Point&, UDragPack* drag)
{
    if (UView* window = getWindow())
        window->activate(true);
    // The drop point is not used: the import takes the mapping from the last tracked move, the one
    // the preview showed.
    auto* feedback = drag ? dynamic_cast<KeyboardImportFeedback*>(drag->getFeedback()) : nullptr;
    if (!feedback || !feedback->getItems())
        return kDropRefused;
    ImportOptions& options = feedback->getOptions();
    // The target is null when there was no sampler or no current program as the drag entered.
    if (!options.target)
        return kDropRefused;
    options.dropped = true;
    return feedback->getItems()->postImport(options) ? kDropTaken : kDropRefused;
}

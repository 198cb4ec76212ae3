/*
 * Keeps one table of optional colours and metrics for the whole process, and paints flat controls
 * into a graphics context. The two halves are independent: the painters use fixed colours and do
 * not read the table. Setters store a value or, given null, forget it; getters answer false for
 * what is absent, except for a few metrics with built-in sizes. The control painters reject empty
 * boxes, save the context, clear inherited shadow, alpha and dashes, call the small helpers and
 * restore. The helpers leave their colour, line width and path behind, so they have to run inside
 * such a save and restore.
 */
#include "platform/theme/platformtheme.h"

#include <algorithm>

#include "platform/graphics/platformgraphicscontext.h"

namespace PlatformTheme
{

namespace
{

// The flag tells an entry that was never set from one that holds a default colour.
struct ColorEntry
{
    bool present = false;
    PlatformRGBColor color;
};

// The flag is needed because 0 is a valid stored value and cannot mean absent.
struct MetricEntry
{
    bool present = false;
    int32_t value = 0;
};

// The arrays are indexed directly by id, so an id has to pass its range check before it gets here.
struct Table
{
    ColorEntry brushes[kColorIdCount];
    ColorEntry texts[kColorIdCount];
    ColorEntry highlight;
    ColorEntry textHighlight;
    MetricEntry metrics[kMetricIdCount];
};

// The table is built on the first call, so a setter that runs during static initialisation already
// finds it ready.
Table& table()
{
    static Table entries;
    return entries;
}

// Leaves out untouched when the entry is absent, so a caller may preset a fallback there.
bool answer(const ColorEntry& entry, PlatformRGBColor& out)
{
    if (!entry.present)
        return false;
    out = entry.color;
    return true;
}

// The colour is copied, so the caller's object need not outlive the call. Null resets the entry to
// absent.
void store(ColorEntry& entry, const PlatformRGBColor* color)
{
    entry.present = color != nullptr;
    entry.color = color ? *color : PlatformRGBColor();
}

bool inColorRange(int32_t id)
{
    return id >= 0 && id < kColorIdCount;
}

// ----- painting helpers: colours as 0xRRGGBB ---------------------------------------------

struct Box
{
    float x, y, width, height;
};

// Splits the colour into bytes and scales each to 0..1: 0x3C78D8 is 60, 120, 216 and becomes about
// 0.235, 0.471, 0.847.
void setFill(PlatformGraphicsContext& context, uint32_t rgb)
{
    context.setFillColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                         float(rgb & 0xFF) / 255.0f, 1.0f);
}

void setStroke(PlatformGraphicsContext& context, uint32_t rgb)
{
    context.setStrokeColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                           float(rgb & 0xFF) / 255.0f, 1.0f);
}

// The size check matters because callers pass boxes already shrunk by inset: one that is 1 high
// has height -1 after an inset of 1 and must draw nothing.
void fill(PlatformGraphicsContext& context, uint32_t rgb, const Box& box)
{
    if (box.width <= 0 || box.height <= 0)
        return;
    setFill(context, rgb);
    context.fillRect(box.x, box.y, box.width, box.height);
}

// A one-pixel outline along the inside of the box.
void frame(PlatformGraphicsContext& context, uint32_t rgb, const Box& box)
{
    if (box.width < 1 || box.height < 1)
        return;
    setStroke(context, rgb);
    context.setLineWidth(1.0f);
    context.beginPath();
    // A stroke lies half on each side of its path. For a box from 0 to 10 the path runs at 0.5 and
    // 9.5, so the line covers just the pixels 0 and 9.
    context.addRect(box.x + 0.5f, box.y + 0.5f, box.width - 1.0f, box.height - 1.0f);
    context.strokePath();
}

// A negative amount grows the box: -2 turns a 10 by 10 box at (5, 5) into 14 by 14 at (3, 3). The
// size may come out negative, which fill and frame both reject.
Box inset(const Box& box, float by)
{
    return {box.x + by, box.y + by, box.width - 2 * by, box.height - 2 * by};
}

// Does no pixel alignment of its own. The caller adds the half pixel across the line, or the
// stroke spreads over two pixel rows.
void line(PlatformGraphicsContext& context, uint32_t rgb, float x1, float y1, float x2, float y2)
{
    setStroke(context, rgb);
    context.setLineWidth(1.0f);
    context.beginPath();
    context.moveTo(x1, y1);
    context.lineTo(x2, y2);
    context.strokePath();
}

// Our flat look: darker outlines when active, a lighter one when dimmed.
uint32_t outline(uint32_t state)
{
    return (state & kInactive) ? 0xB4B4B4 : 0x6E6E6E;
}

// List and text-field frames lie in the two pixels round the box, like the
// platform's frames that the scheme insets the view's frame by 2 for: the
// outline outside, a lighter line next to the box (grey for text fields,
// white for lists).
void paintFrame(PlatformGraphicsContext& context, uint32_t state, const Box& box, bool square)
{
    // The two outlines sit side by side: this one covers the second pixel outside the box and the
    // next one the pixel touching it. The box itself is not painted.
    frame(context, outline(state), inset(box, -2));
    const uint32_t inner =
        square ? ((state & kInactive) ? 0xE6E6E6 : 0xC8C8C8) : ((state & kInactive) ? 0xF4F4F4 : 0xFFFFFF);
    frame(context, inner, inset(box, -1));
}

void paintGroupBox(PlatformGraphicsContext& context, uint32_t state, const Box& box)
{
    fill(context, (state & kInactive) ? 0xEEEEEE : 0xE2E2E2, inset(box, 1));
    frame(context, (state & kInactive) ? 0xC8C8C8 : 0xA0A0A0, box);
}

void paintButton(PlatformGraphicsContext& context, uint32_t state, const Box& box, bool push)
{
    // A button that is on gets the same face whether push or bevel. The inactive greys below
    // replace this choice entirely.
    uint32_t face = (state & kOn) ? 0xB4B4B4 : (push ? 0xF4F4F4 : 0xEBEBEB);
    if (state & kInactive)
        face = (state & kOn) ? 0xD2D2D2 : 0xF6F6F6;
    fill(context, face, inset(box, 1));
    frame(context, outline(state), box);
    // A push button carries a second outline so that it differs from a bevel.
    if (push)
        frame(context, (state & kOn) ? 0x8C8C8C : 0xFFFFFF, inset(box, 1));
}

void paintTabPane(PlatformGraphicsContext& context, uint32_t state, const Box& box)
{
    fill(context, (state & kInactive) ? 0xF0F0F0 : 0xE8E8E8, inset(box, 1));
    frame(context, outline(state), box);
    // A two-pixel band on the side where the tabs sit.
    float bandY = (state & kDown) ? box.y + box.height - 3 : box.y + 1;
    // Both positions stay inside the outline. With a box at 0 and height 20, the band covers rows
    // 1 and 2, or rows 17 and 18 with kDown set.
    fill(context, (state & kInactive) ? 0xC8C8C8 : 0x8C8C8C, {box.x + 1, bandY, box.width - 2, 2});
}

void paintTab(PlatformGraphicsContext& context, uint32_t state, const Box& box)
{
    uint32_t face = (state & kOn) ? 0xFAFAFA : 0xC8C8C8;
    if (state & kInactive)
        face = (state & kOn) ? 0xF2F2F2 : 0xE0E0E0;
    fill(context, face, inset(box, 1));
    frame(context, outline(state), box);
    // The open side faces the pane: an accent on the far side.
    float accentY = (state & kDown) ? box.y + box.height - 2 : box.y + 1;
    fill(context, (state & kOn) ? 0x3C78D8 : 0x8C8C8C, {box.x + 1, accentY, box.width - 2, 1});
}

void paintSeparator(PlatformGraphicsContext& context, uint32_t state, const Box& box)
{
    uint32_t rgb = (state & kInactive) ? 0xC8C8C8 : 0x8C8C8C;
    // A square box counts as horizontal.
    if (box.width >= box.height)
    {
        // The half is cut to a whole number before 0.5 is added, so the line runs through the
        // middle of a pixel row: height 5 gives 2.5 for a box at 0.
        float y = box.y + float(int32_t(box.height / 2)) + 0.5f;
        line(context, rgb, box.x, y, box.x + box.width, y);
    }
    else
    {
        float x = box.x + float(int32_t(box.width / 2)) + 0.5f;
        line(context, rgb, x, box.y, x, box.y + box.height);
    }
}

void paintProgressBar(PlatformGraphicsContext& context, uint32_t state, const Box& box, float value)
{
    fill(context, 0xDEDEDE, inset(box, 1));
    // Values outside 0..1 show as an empty or a full bar.
    float fraction = std::clamp(value, 0.0f, 1.0f);
    Box bar = inset(box, 1);
    // Cut to whole pixels so that the bar ends on a sharp edge: a box 102 wide leaves 100 inside,
    // and a value of 0.255 fills 25 of them. A width of 0 is dropped by fill.
    bar.width = float(int32_t(bar.width * fraction));
    fill(context, (state & kInactive) ? 0xA0A0A0 : 0x3C78D8, bar);
    frame(context, outline(state), box);
}

// A pressed button's face.
constexpr uint32_t kPressed = 0x10;

// Inactive is tested first, so a control that is both inactive and pressed looks inactive.
uint32_t face(uint32_t state)
{
    return (state & kInactive) ? 0xF2F2F2 : (state & kPressed) ? 0xC8C8C8 : 0xFFFFFF;
}

void paintCheckBox(PlatformGraphicsContext& context, uint32_t state, const Box& box)
{
    float side = std::min(box.width, box.height);
    // The square stays at the left of the box and is centred only vertically. The offset is cut to
    // whole pixels to keep the edges sharp: a box 14 wide and 19 high moves it down by 2, not 2.5.
    Box square{box.x, box.y + float(int32_t((box.height - side) / 2)), side, side};
    fill(context, face(state), inset(square, 1));
    frame(context, outline(state), square);
    uint32_t mark = (state & kInactive) ? 0xA0A0A0 : 0x303030;
    // Mixed wins when both bits are set. With side 14 the dash is 8 wide and 2 high, starting 3 in
    // and 6 down; at side 6 or less it vanishes.
    if (state & kMixed)
        fill(context, mark, {square.x + 3, square.y + float(int32_t(side / 2)) - 1, side - 6, 2});
    else if (state & kOn)
        fill(context, mark, inset(square, 3));
}

void paintRadioButton(PlatformGraphicsContext& context, uint32_t state, const Box& box)
{
    float side = std::min(box.width, box.height);
    float radius = side / 2;
    float cx = box.x + radius;
    float cy = box.y + float(int32_t((box.height - side) / 2)) + radius;
    setFill(context, face(state));
    context.beginPath();
    // Half a pixel less than the radius, so that the outer edge of the one-pixel stroke made on
    // the same circle ends exactly at the radius.
    context.addArc(cx, cy, radius - 0.5f, 0, 6.2831853f, false);
    context.fillPath();
    setStroke(context, outline(state));
    context.setLineWidth(1.0f);
    context.beginPath();
    context.addArc(cx, cy, radius - 0.5f, 0, 6.2831853f, false);
    context.strokePath();
    uint32_t mark = (state & kInactive) ? 0xA0A0A0 : 0x303030;
    if (state & kMixed)
        fill(context, mark, {cx - radius + 3, cy - 1, side - 6, 2});
    else if ((state & kOn) && radius > 3)
    {
        // This dot goes straight to the context and so misses the size check in fill; the radius
        // test above keeps its own radius positive.
        setFill(context, mark);
        context.beginPath();
        context.addArc(cx, cy, radius - 3, 0, 6.2831853f, false);
        context.fillPath();
    }
}

}  // namespace

void fillDialogBackground(PlatformGraphicsContext& context, float x, float y, float width, float height)
{
    constexpr float kGrey = float(0xEC) / 255.0f;
    context.saveGState();
    context.setShadow(0, 0, 0, nullptr);
    context.setAlpha(1.0f);
    context.setFillColor(kGrey, kGrey, kGrey, 1.0f);
    context.fillRect(x, y, width, height);
    context.restoreGState();
}

bool getBrushColor(int32_t id, PlatformRGBColor& out)
{
    // The range check has to come first: it stops the evaluation before a bad id can index the
    // array.
    return inColorRange(id) && answer(table().brushes[id], out);
}

bool getTextColor(int32_t id, PlatformRGBColor& out)
{
    return inColorRange(id) && answer(table().texts[id], out);
}

bool getHighlightColor(PlatformRGBColor& out)
{
    return answer(table().highlight, out);
}

bool getTextHighlightColor(PlatformRGBColor& out)
{
    return answer(table().textHighlight, out);
}

bool getMetric(int32_t id, int32_t& out)
{
    if (id < 0 || id >= kMetricIdCount)
        return false;
    // A stored value takes precedence, even 0. Without one, the listed ids answer with built-in
    // sizes, and other ids answer false and leave out alone.
    if (!table().metrics[id].present)
    {
        switch (id)
        {
            case kMetricCheckBoxHeight:
            case kMetricCheckBoxWidth:
                out = kCheckBoxSize;
                return true;
            case kMetricRadioButtonWidth:
                out = kRadioButtonSize;
                return true;
            case kMetricPushButtonHeight:
                out = kPushButtonHeight;
                return true;
            case kMetricSmallPushButtonHeight:
                out = kSmallPushButtonHeight;
                return true;
            default:
                return false;
        }
    }
    out = table().metrics[id].value;
    return true;
}

void setBrushColor(int32_t id, const PlatformRGBColor* color)
{
    if (inColorRange(id))
        store(table().brushes[id], color);
}

void setTextColor(int32_t id, const PlatformRGBColor* color)
{
    if (inColorRange(id))
        store(table().texts[id], color);
}

void setHighlightColor(const PlatformRGBColor* color)
{
    store(table().highlight, color);
}

void setTextHighlightColor(const PlatformRGBColor* color)
{
    store(table().textHighlight, color);
}

void setMetric(int32_t id, const int32_t* value)
{
    if (id < 0 || id >= kMetricIdCount)
        return;
    // After a null, getMetric goes back to the built-in size where there is one.
    table().metrics[id].present = value != nullptr;
    table().metrics[id].value = value ? *value : 0;
}

void clearTable()
{
    // Assigning a fresh table makes every entry absent at once, so metrics fall back to their
    // built-in sizes.
    table() = Table();
}

uint32_t getSystemVersion()
{
    // A constant, so the answer does not depend on the machine the program runs on.
    return 0x1040;
}

void drawElement(PlatformGraphicsContext& context, Element element, uint32_t state, float x, float y, float width,
                 float height, float value)
{
    // Returning before the save keeps saves and restores paired.
    if (width <= 0 || height <= 0)
        return;
    Box box{x, y, width, height};
    context.saveGState();
    context.setShadow(0, 0, 0, nullptr);
    context.setAlpha(1.0f);
    context.setLineDash(0, nullptr, 0);
    // Only the progress bar uses value. An element without a case paints nothing but still reaches
    // the restore below.
    switch (element)
    {
        case kListBoxFrame:
            paintFrame(context, state, box, false);
            break;
        case kTextFieldFrame:
            paintFrame(context, state, box, true);
            break;
        case kGroupBox:
            paintGroupBox(context, state, box);
            break;
        case kBevelButton:
            paintButton(context, state, box, false);
            break;
        case kPushButton:
            paintButton(context, state, box, true);
            break;
        case kTabPane:
            paintTabPane(context, state, box);
            break;
        case kTab:
            paintTab(context, state, box);
            break;
        case kSeparator:
            paintSeparator(context, state, box);
            break;
        case kProgressBar:
            paintProgressBar(context, state, box, value);
            break;
        case kCheckBox:
            paintCheckBox(context, state, box);
            break;
        case kRadioButton:
            paintRadioButton(context, state, box);
            break;
    }
    context.restoreGState();
}

void drawButton(PlatformGraphicsContext& context, const ButtonDrawInfo& info, float x, float y, float width,
                float height)
{
    if (width <= 0 || height <= 0 || (info.kind != kButtonCheckBox && info.kind != kButtonRadio))
        return;
    uint32_t state = info.state == kButtonInactive ? kInactive : info.state == kButtonPressed ? kPressed : 0;
    // Values other than 1 and 2 leave both bits clear, and the control is drawn as off.
    if (info.value == 1)
        state |= kOn;
    else if (info.value == 2)
        state |= kMixed;
    const Box box{x, y, width, height};
    context.saveGState();
    context.setShadow(0, 0, 0, nullptr);
    context.setAlpha(1.0f);
    context.setLineDash(0, nullptr, 0);
    if (info.kind == kButtonCheckBox)
        paintCheckBox(context, state, box);
    else
        paintRadioButton(context, state, box);
    if (info.adornment == kAdornmentFocus)
    {
        // The focus line covers the second pixel outside the box, which leaves a gap of one pixel
        // to the control.
        frame(context, 0x3C78D8, {x - 2, y - 2, width + 4, height + 4});
    }
    context.restoreGState();
}

// Gives the area drawPushButton may cover: the box, the shadow strip below it and, with focus, the
// ring round both. The ring there is computed from the same sums, so a change to one has to be
// made in the other.
Bounds getPushButtonBackgroundBounds(const PushButtonDrawInfo& info, float x, float y, float width, float height)
{
    Bounds out{x, y, width, height + kPushButtonShadow};
    if (info.adornment & kAdornmentFocus)
        out = {out.x - kPushButtonFocusRing, out.y - kPushButtonFocusRing, out.width + 2 * kPushButtonFocusRing,
               out.height + 2 * kPushButtonFocusRing};
    return out;
}

void drawPushButton(PlatformGraphicsContext& context, const PushButtonDrawInfo& info, float x, float y, float width,
                    float height)
{
    if (width <= 0 || height <= 0)
        return;
    const bool inactive = info.state == kButtonInactive;
    const bool pressed = info.state == kButtonPressed;
    // An inactive default button gives up its blue face and looks like any other inactive one.
    const bool isDefault = (info.adornment & kAdornmentDefault) != 0 && !inactive;
    uint32_t faceColor = pressed ? 0xA8A8A8 : inactive ? 0xF4F4F4 : 0xFCFCFC;
    if (isDefault && !pressed)
    {
        // One cycle per second: the blue brightens and darkens again.
        double phase = info.now - info.pulseStart;
        // The cast drops the whole seconds and rounds towards zero, so a time before pulseStart
        // leaves a negative rest; adding 1 brings it back into the cycle, as -0.25 becomes 0.75.
        phase -= double(int64_t(phase));
        if (phase < 0)
            phase += 1;
        // Rises from 0 to 1 in the first half second and falls back in the second: phases 0.25 and
        // 0.75 both give 0.5.
        const double level = phase < 0.5 ? phase * 2 : (1 - phase) * 2;
        // Only green changes, between 0x8C and 0xBC. Level 0.5 adds 24 and gives 0xA4, so the face
        // is 0x5AA4E6. The time comes from info, so the pulse moves only when the caller draws
        // again with a later one.
        const uint32_t green = 0x8C + uint32_t(level * 0x30);
        faceColor = 0x5A0000 | (green << 8) | 0xE6;
    }
    // Each kind has its own outline and corner: the normal button a dark
    // double line, the small ones a single line, the mini one a lighter one.
    const uint32_t edge = inactive ? 0xB4B4B4 : info.kind == kPushButtonMini ? 0x8C8C8C : 0x505050;
    const Box box{x, y, width, height};
    context.saveGState();
    context.setShadow(0, 0, 0, nullptr);
    context.setAlpha(1.0f);
    context.setLineDash(0, nullptr, 0);
    // The strip starts right under the box and is a pixel shorter at each end; fill drops it for a
    // button 2 wide or less.
    fill(context, inactive ? 0xE0E0E0 : 0xBEBEBE, {x + 1, y + height, width - 2, kPushButtonShadow});
    fill(context, faceColor, inset(box, 1));
    frame(context, edge, box);
    // The second outline covers the outermost pixels of the face, so it has to follow the fill.
    if (info.kind == kPushButtonNormal)
        frame(context, pressed ? 0x787878 : 0xFFFFFF, inset(box, 1));
    else if (info.kind == kPushButtonSmall)
        line(context, edge, x + 2, y + height - 1.5f, x + width - 2, y + height - 1.5f);
    if (info.adornment & kAdornmentFocus)
    {
        // Encloses the shadow strip as well as the button, so the ring is taller below than above.
        const Box ring{x - kPushButtonFocusRing, y - kPushButtonFocusRing, width + 2 * kPushButtonFocusRing,
                       height + kPushButtonShadow + 2 * kPushButtonFocusRing};
        frame(context, 0x3C78D8, ring);
        frame(context, 0x8CB4EC, inset(ring, 1));
    }
    context.restoreGState();
}

}  // namespace PlatformTheme

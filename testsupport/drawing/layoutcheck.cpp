#include "testsupport/drawing/layoutcheck.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

#include "gui/controls/buttons/uupdownbox.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/controls/ucontrol.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/views/uview.h"
#include "platform/graphics/platformpixels.h"

namespace testsupport
{

namespace
{

// A component difference above this is another colour, not antialiasing
// or a bevel's shade.
constexpr int32_t kOtherColour = 48;
// Pixels a symbol's box must hold that stand out from its background, and
// by how much: the smallest arrow the toolkit draws has more.
constexpr int32_t kLeastSymbolPixels = 3;
constexpr double kLeastSymbolContrast = 3.0;
// The least space between a text's ink and the window's edge.
constexpr int32_t kWindowMargin = 4;
// Ink pixels of a text that may change after it was drawn: the
// antialiasing of a neighbour's edge.
constexpr int32_t kMostCoveredInkPixels = 2;

LayoutBox intersection(const LayoutBox& a, const LayoutBox& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool inside(const LayoutBox& inner, const LayoutBox& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string boxText(const LayoutBox& box)
{
    std::ostringstream out;
    out << box.left << "," << box.top << " to " << box.right << "," << box.bottom;
    return out.str();
}

bool otherColour(uint32_t a, uint32_t b)
{
    auto far = [](int32_t x, int32_t y) { return std::abs(x - y) > kOtherColour; };
    return far(PlatformPixels::redOf(a), PlatformPixels::redOf(b)) ||
           far(PlatformPixels::greenOf(a), PlatformPixels::greenOf(b)) ||
           far(PlatformPixels::blueOf(a), PlatformPixels::blueOf(b)) ||
           far(PlatformPixels::alphaOf(a), PlatformPixels::alphaOf(b));
}

// A local rectangle of a view in window pixels.
LayoutBox toWindow(UView* view, const FTypes::Rect& local)
{
    FTypes::Point origin(local.left, local.top);
    view->localToWindow(origin);
    return {origin.x, origin.y, origin.x + (local.right - local.left), origin.y + (local.bottom - local.top)};
}

// Where a control draws its symbols, in its local coordinates; the edges
// of a face (frame and bevel) left out. Drop-down menus and value boxes
// place their arrows in frame coordinates, from the frame's corner.
std::vector<FTypes::Rect> symbolAreas(UView* view)
{
    constexpr int32_t kFaceEdge = 2;
    std::vector<FTypes::Rect> areas;
    const int32_t width = view->getWidth(), height = view->getHeight();
    const URect& bounds = view->getSize();
    auto fromFrame = [&](FTypes::Rect area)
    {
        area.offset(-bounds.left, -bounds.top);
        return area;
    };
    if (auto* stepper = dynamic_cast<UUpDownBox*>(view))
    {
        const int32_t options = stepper->getOptions();
        if (options & UUpDownBox::kTransparent)
            return areas;
        if (options & UUpDownBox::kUpDown)
            areas = {{0, 0, width, height / 2}, {0, height / 2, width, height}};
        else if (options & UUpDownBox::kLeftRight)
            areas = {{0, 0, width / 2, height}, {width / 2, 0, width, height}};
        else if (options & (UUpDownBox::kUp | UUpDownBox::kDown | UUpDownBox::kLeft | UUpDownBox::kRight))
            areas = {{0, 0, width, height}};
    }
    else if (auto* menu = dynamic_cast<UOptionMenu*>(view))
    {
        if (UOptionMenu::arrowWidth(menu->getOptions()) > 0)
            areas.push_back(fromFrame(menu->getArrowRect()));
    }
    else if (auto* box = dynamic_cast<UValueBox*>(view))
    {
        // The two arrows at the right of the field (the size rectangle).
        const uint32_t options = box->getOptions();
        if (!(options & UValueBox::kNoUpDown))
        {
            const URect& field = bounds;
            const bool led = (options & UValueBox::kLed) != 0;
            const int32_t left = led ? field.right : field.right + 3;
            const int32_t right = field.right + (led ? UValueBox::kLedArrowWidth : UValueBox::kArrowWidth);
            const int32_t middle = (field.top + field.bottom) / 2;
            areas = {fromFrame({left, field.top, right, middle}), fromFrame({left, middle, right, field.bottom})};
        }
    }
    else if (auto* check = dynamic_cast<UCheckBoxBase*>(view))
    {
        const int32_t box = check->getBoxSize();
        if (box > 0 && check->getIntValue() != check->getMin())
            areas.push_back({0, (height - box) / 2, box, (height - box) / 2 + box});
    }
    for (FTypes::Rect& area : areas)
        area.inset(kFaceEdge);
    return areas;
}

// The controls below parent; visible is what shows of parent's client area
// in the window (its ancestors' client areas clip it). A control that lies
// wholly outside it (a list's row scrolled out of sight) is not seen, and
// only the part of a symbol that shows is looked at. A child's frame counts
// from its parent's local origin, the corner of the parent's local bounds
// (inside a border), so it is compared with those bounds counted from there
// too: (0, 0, width, height).
void collectBelow(UView* parent, const LayoutBox& visible, std::vector<LaidOutControl>& controls)
{
    const URect client = parent->getClientRect();
    for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child))
    {
        if (!child->isShown())
            continue;
        const URect& frame = child->getRect();
        const LayoutBox shown = intersection(toWindow(parent, frame), visible);
        if (shown.isEmpty())
            continue;
        if (child->isKindOf("UControl"))
        {
            LaidOutControl control;
            const char* name = child->getName().text();
            control.what = std::string(child->getClassName()) + " \"" + (name ? name : "") + "\"";
            control.frame = toWindow(parent, frame);
            const LayoutBox local{frame.left, frame.top, frame.right, frame.bottom};
            const LayoutBox area{client.left, client.top, client.right, client.bottom};
            control.partlyOutside = !intersection(local, area).isEmpty() && !inside(local, area);
            for (const FTypes::Rect& symbol : symbolAreas(child))
            {
                const LayoutBox box = intersection(toWindow(child, symbol), shown);
                if (!box.isEmpty())
                    control.symbols.push_back(box);
            }
            controls.push_back(std::move(control));
        }
        collectBelow(child, intersection(shown, toWindow(child, child->getClientRect())), controls);
    }
}

// The ink box of a text without its pixel of antialiasing.
LayoutBox inkOf(const DrawnText& text)
{
    return {text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
}

// Two inks overlap, or on one line (their rows meet) lie closer than half
// the taller one's height: about a word space, read as one phrase.
bool runInto(const LayoutBox& a, const LayoutBox& b)
{
    if (std::max(a.top, b.top) >= std::min(a.bottom, b.bottom))
        return false;
    const int32_t gap = std::max(a.left, b.left) - std::min(a.right, b.right);
    return gap < std::max(a.bottom - a.top, b.bottom - b.top) / 2;
}

void checkTexts(const std::vector<DrawnText>& texts, const SnapshotPicture& picture,
                std::vector<LayoutFinding>& findings)
{
    const LayoutBox window{0, 0, picture.width, picture.height};
    // What shows of each text; a text drawn again where it was drawn
    // (a view redrawn in the same pass) counts once.
    std::vector<std::pair<const DrawnText*, LayoutBox>> shown;
    for (const DrawnText& text : texts)
    {
        const LayoutBox ink = inkOf(text);
        const LayoutBox clip{text.clipLeft, text.clipTop, text.clipRight, text.clipBottom};
        // The window's own offscreen picture is copied into it as it is.
        const bool onPicture = text.surfaceWidth == picture.width && text.surfaceHeight >= picture.height;
        const LayoutBox visible = onPicture ? intersection(intersection(ink, clip), window) : intersection(ink, clip);
        if (ink.isEmpty() || visible.isEmpty())
            continue;
        const std::string subject = "\"" + text.text + "\"";
        const LayoutBox spaced{ink.left - kWindowMargin, ink.top - kWindowMargin, ink.right + kWindowMargin,
                               ink.bottom + kWindowMargin};
        if (!inside(ink, clip))
            findings.push_back({"cut", subject, "ink " + boxText(ink) + " cut by its view's " + boxText(clip)});
        else if (onPicture && !inside(spaced, window))
            findings.push_back({"window", subject, "ink " + boxText(ink) + " reaches the window's edge"});
        if (onPicture && !text.inGroup)
        {
            int32_t covered = 0;
            for (const InkPixel& pixel : text.ink)
                if (pixel.x >= 0 && pixel.y >= 0 && pixel.x < picture.width && pixel.y < picture.height &&
                    otherColour(picture.at(pixel.x, pixel.y), pixel.value))
                    ++covered;
            if (covered > kMostCoveredInkPixels)
                findings.push_back({"covered", subject,
                                    std::to_string(covered) + " of its " + std::to_string(text.ink.size()) +
                                        " ink pixels painted over later, ink " + boxText(ink)});
        }
        const bool again = std::any_of(shown.begin(), shown.end(),
                                       [&](const auto& other) {
                                           return other.first->text == text.text && other.first->left == text.left &&
                                                  other.first->top == text.top;
                                       });
        if (!again)
            shown.push_back({&text, visible});
    }
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
            if (shown[a].first->surface == shown[b].first->surface && runInto(shown[a].second, shown[b].second))
                findings.push_back({"overlap", "\"" + shown[a].first->text + "\"",
                                    "ink " + boxText(shown[a].second) + " overlaps \"" + shown[b].first->text +
                                        "\" at " + boxText(shown[b].second)});
}

ContrastColour colourOf(uint32_t pixel)
{
    return {double(PlatformPixels::redOf(pixel)), double(PlatformPixels::greenOf(pixel)),
            double(PlatformPixels::blueOf(pixel))};
}

// The colour most pixels of the box have.
uint32_t backgroundOf(const SnapshotPicture& picture, const LayoutBox& box)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            ++counts[picture.at(x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

void checkControls(const std::vector<LaidOutControl>& controls, const SnapshotPicture& picture,
                   std::vector<LayoutFinding>& findings)
{
    const LayoutBox window{0, 0, picture.width, picture.height};
    for (const LaidOutControl& control : controls)
    {
        if (control.partlyOutside)
            findings.push_back(
                {"outside", control.what, "frame " + boxText(control.frame) + " partly outside its parent"});
        for (const LayoutBox& symbol : control.symbols)
        {
            const LayoutBox box = intersection(symbol, window);
            if (box.isEmpty())
                continue;
            const ContrastColour background = colourOf(backgroundOf(picture, box));
            int32_t marked = 0;
            for (int32_t y = box.top; y < box.bottom; ++y)
                for (int32_t x = box.left; x < box.right; ++x)
                    marked += contrastRatio(colourOf(picture.at(x, y)), background) >= kLeastSymbolContrast ? 1 : 0;
            if (marked < kLeastSymbolPixels)
                findings.push_back(
                    {"symbol", control.what, "nothing stands out from its background in " + boxText(box)});
        }
    }
}

}  // namespace

std::vector<LaidOutControl> collectControls(UView* window)
{
    std::vector<LaidOutControl> controls;
    if (window)
        collectBelow(window, toWindow(window, window->getClientRect()), controls);
    return controls;
}

std::vector<LayoutFinding> checkLayout(const std::vector<DrawnText>& texts, const std::vector<LaidOutControl>& controls,
                                       const SnapshotPicture& picture)
{
    std::vector<LayoutFinding> findings;
    checkTexts(texts, picture, findings);
    checkControls(controls, picture, findings);
    return findings;
}

std::string describe(const LayoutFinding& finding)
{
    return finding.kind + ": " + finding.subject + ": " + finding.detail;
}

}  // namespace testsupport

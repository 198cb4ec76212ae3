#include "gui/schemes/uscheme.h"

#include <algorithm>
#include <cstring>

#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/cursors/ucursor.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/ushadow.h"
#include "gui/fonts/ufonttable.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/resources/fcursornode.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/skin/tree/schemeentrynode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/uwindow.h"
#include "platform/theme/platformtheme.h"

CM_DEFINE_CLASS(UScheme, CmObject)
CM_DEFINE_CLASS(USkinColorEntry, CmObject)

namespace
{

// Where a colour's platform value comes from.
enum class ThemeSource
{
    kNone,
    kBrush,      // the platform's theme brush of the id
    kText,       // the platform's theme text colour of the id
    kHighlight,  // the primary highlight colour (applied after the table)
};

struct ColorEntry
{
    const char* name;
    int32_t named;  // default: named colour index
    ThemeSource source;
    int32_t themeId;
};

constexpr ColorEntry kColors[UScheme::kColorCount] = {
    {"buttonface", 4, ThemeSource::kBrush, 29},
    {"buttonhilight", 1, ThemeSource::kBrush, 35},
    {"buttontop", 1, ThemeSource::kBrush, 33},
    {"buttonbottom", 8, ThemeSource::kBrush, 32},
    {"buttontop2", 1, ThemeSource::kBrush, 35},
    {"buttonbottom2", 10, ThemeSource::kBrush, 34},
    {"frame", 0, ThemeSource::kNone, 0},
    {"frametop", 1, ThemeSource::kNone, 0},
    {"framebottom", 7, ThemeSource::kNone, 0},
    {"frame2", 0, ThemeSource::kNone, 0},
    {"frametop2", 1, ThemeSource::kNone, 0},
    {"framebottom2", 7, ThemeSource::kNone, 0},
    {"datafieldback", 1, ThemeSource::kBrush, 26},
    {"datafieldfore", 0, ThemeSource::kNone, 0},
    {"datafieldforeinactive", 7, ThemeSource::kNone, 0},
    {"datafieldtop", 10, ThemeSource::kNone, 0},
    {"datafieldbottom", 1, ThemeSource::kNone, 0},
    {"windowback", 4, ThemeSource::kBrush, 15},
    {"dialogback", 4, ThemeSource::kBrush, 1},
    {"panelback", 4, ThemeSource::kBrush, 7},
    {"labelcolor", 0, ThemeSource::kText, 1},
    {"labelcolorinactive", 7, ThemeSource::kText, 2},
    {"workarea", 3, ThemeSource::kBrush, 26},
    {"multipane", 3, ThemeSource::kBrush, 1},
    {"focus", 9, ThemeSource::kBrush, 19},
    {"select", 12, ThemeSource::kHighlight, 0},
    {"text", 0, ThemeSource::kNone, 0},
    {"textselect", 0, ThemeSource::kNone, 0},
    {"listback", 1, ThemeSource::kBrush, 10},
    {"listfore", 0, ThemeSource::kText, 22},
    // The list selection takes brush 19 first; the highlight colour, when
    // the platform has one, replaces it afterwards.
    {"listselect", 5, ThemeSource::kBrush, 19},
    {"listselecttext", 0, ThemeSource::kText, 22},
    {"tooltipback", 25, ThemeSource::kNone, 0},
    {"tooltipfore", 0, ThemeSource::kNone, 0},
    {"menuback", 4, ThemeSource::kBrush, 54},
    {"hyperlink", 18, ThemeSource::kNone, 0},
    {"preferenceheader", 9, ThemeSource::kNone, 0},
    {"sortmarker", 7, ThemeSource::kNone, 0},
    {"datafieldledback", 0, ThemeSource::kNone, 0},
};

struct FontEntry
{
    const char* name;
    const char* face;
    int32_t size;  // points
    int16_t style;
};

constexpr FontEntry kFonts[UScheme::kFontCount] = {
    {"message", "Lucida Grande", 13, 0},   {"label", "Lucida Grande", 11, 0},   {"smalllabel", "Lucida Grande", 10, 0},
    {"tinylabel", "Lucida Grande", 9, 0},  {"data", "Lucida Grande", 11, 0},    {"smalldata", "Lucida Grande", 10, 0},
    {"largedata", "Lucida Grande", 14, 1}, {"monospaced", "Monaco", 12, 0},     {"smallmonospaced", "Monaco", 9, 0},
    {"list", "Lucida Grande", 11, 0},      {"tab", "Lucida Grande", 12, 0},     {"column", "Lucida Grande", 11, 0},
    {"songpos", "Charcoal", 12, 0},        {"smallsongpos", "Charcoal", 10, 0},
};

constexpr const char* kFallbackFace = "Lucida Grande";
constexpr const char* kJapaneseFace = "Osaka";

struct MetricEntry
{
    const char* name;
    int32_t value;  // pixels
};

constexpr MetricEntry kMetrics[UScheme::kMetricCount] = {
    {"margin", 8},
    {"buttonheight", 26},
    {"buttonwidth", 82},
    {"datafieldheight", 20},
    {"datafieldwidth", 80},
    {"datafieldborder", 2},
    {"scrollbarwidth", 15},
    {"listrowheight", 14},
    {"radiobuttonheight", 18},
    {"checkboxheight", 18},
    {"texteditframe", 2},
    {"listboxframe", 2},
    {"tabheight", 23},
    {"tabwidth", 50},
    {"taboverlap", 3},
    {"columnheaderheight", 16},
};

constexpr const char* kSeparatorTitle = "~-~";
constexpr const char* kThemePrefix = "scheme.";

// Where the scheme's colour ids meet the platform theme's.
constexpr int32_t kThemeGroupBackdropBrush = 49;

template<typename Entry, int32_t count>
int32_t indexOfName(const Entry (&table)[count], const char* name)
{
    if (!name)
        return -1;
    for (int32_t index = 0; index < count; ++index)
        if (std::strcmp(table[index].name, name) == 0)
            return index;
    return -1;
}

UColor colorFromPlatform(const PlatformRGBColor& rgb)
{
    UColor color;
    color.setRGBColor(rgb);
    return color;
}

// The process-wide references.
struct SchemeReferences
{
    CmRef<UScheme> main;
    CmRef<UScheme> dialog;
    CmRef<UScheme> window;
    UScheme* current = nullptr;
};

SchemeReferences& references()
{
    static SchemeReferences schemes;
    return schemes;
}

UScheme::ControlCreator controlCreators[UScheme::kControlKindCount] = {};

// The view tree's side of the schemes: a view without a parent draws with
// the current scheme, and a root's background is the scheme's "windowback".
class ViewSchemeHook : public IViewSchemeHook
{
public:
    UScheme* getCurrentScheme() override { return UScheme::getCurrentScheme(); }
    UBrush* getBrush(UScheme* scheme, int32_t index) override { return scheme ? scheme->getBrush(index) : nullptr; }
};

// Registered when the program loads, like the scroll view's hook; a scheme
// hook someone else installed stays.
const bool viewSchemeHookRegistered = []
{
    static ViewSchemeHook hook;
    if (!UViewHooks::get().schemes)
        UViewHooks::get().schemes = &hook;
    return true;
}();

void line(UDrawDevice& device, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    device.moveTo(UPoint(x1, y1));
    device.lineTo(UPoint(x2, y2));
}

void polyline(UDrawDevice& device, std::initializer_list<UPoint> points)
{
    bool first = true;
    for (const UPoint& point : points)
    {
        if (first)
            device.moveTo(point);
        else
            device.lineTo(point);
        first = false;
    }
}

bool isSeparator(const USchemeMenuItem& item)
{
    return item.title && std::strcmp(item.title, kSeparatorTitle) == 0;
}

}  // namespace

// ----- construction ---------------------------------------------------------------------

UScheme::UScheme() : transparentColor(UColor::UColorNamed(UColor::kWhite))
{
    for (int32_t index = 0; index < kMetricCount; ++index)
        metrics[index] = kMetrics[index].value;
    skinColors.setOwnership(CmContainer::kOwned);
}

UScheme::UScheme(const UScheme& other) : CmObject(other)
{
    skinColors.setOwnership(CmContainer::kOwned);
    assign(other);
}

UScheme& UScheme::assign(const UScheme& other)
{
    if (&other == this)
        return *this;
    for (int32_t index = 0; index < kColorCount; ++index)
    {
        pens[index] = other.pens[index];
        brushes[index] = other.brushes[index];
    }
    for (int32_t index = 0; index < kFontCount; ++index)
        fonts[index] = other.fonts[index];
    std::copy(std::begin(other.metrics), std::end(other.metrics), std::begin(metrics));
    transparentColor = other.transparentColor;
    skinColors.removeAll();
    skinColors.copyFrom(other.skinColors);
    skinColors.setOwnership(CmContainer::kOwned);
    return *this;
}

UScheme::~UScheme()
{
    SchemeReferences& schemes = references();
    if (schemes.current == this)
        schemes.current = nullptr;
}

// ----- the scheme's questions -----------------------------------------------------------

const UColor& UScheme::getColor(int32_t index)
{
    return brushes[colorSlot(index)].getColor();
}

UBrush* UScheme::getBrush(int32_t index)
{
    return &brushes[colorSlot(index)];
}

UPen* UScheme::getPen(int32_t index)
{
    return &pens[colorSlot(index)];
}

UFont* UScheme::getFont(int32_t index)
{
    return &fonts[fontSlot(index)];
}

bool UScheme::findSkinColor(const char* name, UColor& out)
{
    if (!name)
        return false;
    for (const CmLinkedListNode* node = skinColors.getHead(); node; node = node->next)
    {
        const USkinColorEntry* entry = static_cast<const USkinColorEntry*>(node->element);
        if (std::strcmp(entry->getName(), name) == 0)
        {
            out = entry->getColor();
            return true;
        }
    }
    return false;
}

UView* UScheme::createControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title)
{
    if (kind < 0 || kind >= kControlKindCount || !controlCreators[kind])
        return nullptr;
    return controlCreators[kind](rect, options, value, title);
}

int32_t UScheme::drawElement(UDrawDevice& device, const URect& rect, int32_t kind, const char* param)
{
    switch (kind)
    {
        case -2:
            device.frameRect(rect);
            break;
        case -1:
            device.fillRect(rect);
            break;
        case 0:
        case 1:
            drawListFrame(device, rect, kind == 1);
            break;
        case 2:
            drawGroupBox(device, rect, param);
            break;
        case 3:
            drawInsetGroupBox(device, rect, param);
            break;
        case 4:
            drawButtonFace(device, rect, param);
            break;
        case 5:
        case 6:
            drawButtonFacePressed(device, rect, param, kind == 6);
            break;
        case 7:
            drawTextFieldFrame(device, rect);
            break;
        case 8:
            drawInactiveListFrame(device, rect);
            break;
        case 9:
            drawBevelButton(device, rect);
            break;
        case 10:
            drawBevelButtonPressed(device, rect);
            break;
        case 11:
        case 12:
            drawTabPane(device, rect, kind == 11);
            break;
        case 13:
        case 14:
            drawTab(device, rect, kind == 13);
            break;
        case 15:
        case 16:
            drawBottomTab(device, rect, kind == 15);
            break;
        case 17:
            drawSeparator(device, rect);
            break;
        default:
            break;
    }
    return 1;
}

int32_t UScheme::getMetric(int32_t index)
{
    return index >= 0 && index < kMetricCount ? metrics[index] : 0;
}

void UScheme::setMetric(int32_t index, int32_t value)
{
    if (index >= 0 && index < kMetricCount)
        metrics[index] = value;
}

// ----- standard elements ----------------------------------------------------------------

void UScheme::drawListFrame(UDrawDevice& device, const URect& rect, bool)
{
    URect frame(rect);
    frame.inset(2);
    drawThemeElement(device, frame, kListFrame);
}

void UScheme::drawGroupBox(UDrawDevice& device, const URect& rect, const char* title)
{
    drawTitledBox(device, rect, title, false);
}

void UScheme::drawInsetGroupBox(UDrawDevice& device, const URect& rect, const char* title)
{
    drawTitledBox(device, rect, title, true);
}

void UScheme::drawTitledBox(UDrawDevice& device, const URect& rect, const char* title, bool inset)
{
    URect box(rect);
    URect titleRect;
    bool titled = title && *title;
    if (titled)
    {
        device.setFont(*getFont(kFontLabel));
        device.getTextExtent(title, titleRect);
        int32_t margin = getMetric(kMetricMargin);
        titleRect.right += margin;
        // Down to the box's top edge too, so that a box not at the top of
        // its view keeps its title.
        titleRect.offset(rect.left + margin, rect.top);
        if (!inset)
            titleRect.bottom += 4;
        box.top += (titleRect.bottom - titleRect.top) / 2;
    }
    if (inset)
    {
        box.left += 1;
        box.top += 1;
    }
    drawThemeElement(device, box, inset ? kInsetGroupBox : kGroupBox);
    if (!titled)
        return;

    // The title sits on a lighter patch of the view's background (or the
    // theme's group backdrop in theme-background windows), raised by a soft
    // shadow, so that the frame line runs behind it.
    UColor backdrop = getColor(kWindowBack);
    bool fromTheme = false;
    UDrawPort* port = cmCast<UDrawPort>(&device);
    UView* view = port ? port->getView() : nullptr;
    if (view)
    {
        UWindow* window = cmCast<UWindow>(view->getWindow());
        PlatformRGBColor rgb;
        if (window && (window->getStyle() & UWindow::kThemeBackground) &&
            PlatformTheme::getBrushColor(kThemeGroupBackdropBrush, rgb))
        {
            backdrop = colorFromPlatform(rgb);
            fromTheme = true;
        }
        else if (UBrush* background = view->getBackground())
            backdrop = background->getColor();
    }
    if (!fromTheme)
        backdrop.scaleLightness(1.5f);
    UShadow shadow(UPoint(2, 2), UColor::UColorNamed(UColor::kBlack), 1.5f, 0.333f);
    device.setShadow(&shadow);
    UBrush patch = UBrush::UBrushFromColor(backdrop);
    patch.setAlpha(0.9f);
    device.setBrush(patch);
    device.fillRect(titleRect);
    device.setShadow(nullptr);
    device.drawTextInRect(title, titleRect, 0, 0);
}

void UScheme::drawButtonFace(UDrawDevice& device, const URect& rect, const char*)
{
    drawThemeElement(device, rect, kButtonFace);
}

void UScheme::drawButtonFacePressed(UDrawDevice& device, const URect& rect, const char*, bool)
{
    drawThemeElement(device, rect, kButtonFacePressed);
}

void UScheme::drawBevel(UDrawDevice& device, const URect& rect, bool sunken)
{
    int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (sunken)
    {
        device.setPen(*getPen(kButtonBottom));
        polyline(device, {UPoint(l, b - 1), UPoint(l, t), UPoint(r, t)});
        device.setPen(*getPen(kButtonTop2));
        polyline(device, {UPoint(l, b), UPoint(r, b), UPoint(r, t)});
    }
    else
    {
        device.setPen(*getPen(kButtonTop2));
        polyline(device, {UPoint(l, b - 1), UPoint(l, t), UPoint(r - 1, t)});
        device.setPen(*getPen(kButtonBottom));
        polyline(device, {UPoint(l, b), UPoint(r, b), UPoint(r, t)});
    }
}

void UScheme::drawTextFieldFrame(UDrawDevice& device, const URect& rect)
{
    URect frame(rect);
    frame.inset(2);
    drawThemeElement(device, frame, kTextFieldFrame);
}

void UScheme::drawInactiveListFrame(UDrawDevice& device, const URect& rect)
{
    URect frame(rect);
    frame.inset(2);
    drawThemeElement(device, frame, kInactiveListFrame);
}

void UScheme::drawBevelButton(UDrawDevice& device, const URect& rect)
{
    drawThemeElement(device, rect, kButtonFace);
}

void UScheme::drawBevelButtonPressed(UDrawDevice& device, const URect& rect)
{
    drawThemeElement(device, rect, kButtonFacePressed);
}

void UScheme::drawTabPane(UDrawDevice& device, const URect& rect, bool top)
{
    drawThemeElement(device, rect, top ? kTabPaneTop : kTabPaneBottom);
}

void UScheme::drawTab(UDrawDevice& device, const URect& rect, bool front)
{
    drawThemeElement(device, rect, front ? kTabFront : kTabBack);
}

void UScheme::drawBottomTab(UDrawDevice& device, const URect& rect, bool front)
{
    drawThemeElement(device, rect, front ? kBottomTabFront : kBottomTabBack);
}

void UScheme::drawSeparator(UDrawDevice& device, const URect& rect)
{
    drawThemeElement(device, rect, kSeparator);
}

void UScheme::drawDataFieldFrame(UDrawDevice& device, const URect& rect, bool flag)
{
    int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    device.setBrush(*getBrush(kWindowBack));
    device.fillRect(rect);
    if (flag)
    {
        device.setPen(*getPen(kDataFieldBottom));
        line(device, l, t, l, b - 1);
        device.setPen(*getPen(kDataFieldTop));
        line(device, r - 1, b - 2, r - 1, t + 1);
    }
    else
    {
        device.setPen(*getPen(kDataFieldBottom));
        polyline(device, {UPoint(l, b - 2), UPoint(l, t), UPoint(r, t)});
        device.setPen(*getPen(kDataFieldTop));
        polyline(device, {UPoint(l, b - 1), UPoint(r - 1, b - 1), UPoint(r - 1, t + 1)});
    }
}

void UScheme::drawProgress(UDrawDevice& device, const URect& rect, float fraction, const char* text)
{
    UFont font(*getFont(kFontData));
    font.setColor(getColor(kDataFieldFore));
    font.setMode(0);
    device.setFont(font);
    drawProgressBar(device, rect, fraction, text, *getBrush(kDialogBack), font);
}

void UScheme::drawProgressBar(UDrawDevice& device, const URect& rect, float fraction, const char* text,
                              const UBrush& brush, const UFont& font)
{
    if (fraction < 0)
    {
        device.setBrush(*getBrush(kWindowBack));
        device.fillRect(rect);
        return;
    }
    // A fraction above 1 (or a rect that does not start at 0) must not fill
    // outside the rect.
    int32_t x = std::clamp(int32_t(fraction * float(rect.right)), rect.left, rect.right);
    if (x < rect.right)
    {
        device.setBrush(*getBrush(kDataFieldBack));
        device.fillRect(URect(x, rect.top, rect.right, rect.bottom));
    }
    if (x > rect.left)
    {
        device.setBrush(brush);
        device.fillRect(URect(rect.left, rect.top, x, rect.bottom));
    }
    if (text)
    {
        device.setFont(font);
        device.drawTextInRect(text, rect, 0, 0);
    }
}

void UScheme::drawRaisedFrame(UDrawDevice& device, const URect& rect)
{
    int32_t l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
    device.setPen(*getPen(kFrameTop));
    polyline(device, {UPoint(l, b), UPoint(l, t), UPoint(r - 1, t)});
    device.setPen(*getPen(kFrameBottom));
    polyline(device, {UPoint(l + 1, b), UPoint(r, b), UPoint(r, t)});
}

void UScheme::drawCellText(UDrawDevice& device, const URect& rect, const char* text)
{
    device.drawTextInRect(text, rect, UDrawDevice::kAlignLeft, 5);
}

void UScheme::drawArrowMarker(UDrawDevice& device, const URect& rect, bool down)
{
    int32_t x = rect.left + 1, y = rect.top + 1;
    if (down)
    {
        device.setPen(*getPen(kFrameBottom));
        line(device, x, y, x + 4, y + 7);
        line(device, x, y + 1, x + 3, y + 6);
        device.setPen(*getPen(kFrameTop));
        line(device, x + 7, y, x + 4, y + 6);
        line(device, x + 8, y - 1, x + 5, y + 5);
        device.setPen(*getPen(kFrameBottom));
        line(device, x, y, x + 7, y);
    }
    else
    {
        device.setPen(*getPen(kFrameBottom));
        line(device, x, y + 6, x + 4, y - 1);
        line(device, x, y + 5, x + 3, y);
        device.setPen(*getPen(kFrameTop));
        line(device, x + 7, y + 6, x + 4, y);
        line(device, x + 8, y + 7, x + 5, y + 1);
        line(device, x, y + 6, x + 7, y + 6);
    }
}

void UScheme::measureMenuItem(const USchemeMenuItem& item, UPoint& size)
{
    if (isSeparator(item))
    {
        size = UPoint(1, 5);
        return;
    }
    const UFont& font = *getFont(kFontLabel);
    FTypes::Rect extent;
    int32_t height = UFont::measureTextExtent(font, item.title ? item.title : "", extent);
    int32_t width = extent.right - extent.left;
    if (!item.hasSubmenu && item.keyStroke)
    {
        FString keyText;
        item.keyStroke->toString(keyText, true);
        width += UFont::measureTextWidth(font, keyText.text()) + 10;
    }
    width += 4;
    height += 4;
    if (item.icon)
    {
        width += item.icon->getWidth() + 4;
        height = std::max(height, item.icon->getHeight() + 4);
    }
    else
        width += 14;
    size = UPoint(width, height);
}

void UScheme::drawMenuItem(const USchemeMenuItem& item, UDrawDevice& device, const URect& rect, int32_t flags)
{
    bool highlighted = (flags & 0x10) != 0 && (flags & 0x4) == 0;
    device.setBrush(*getBrush(highlighted ? kSelect : kMenuBack));
    device.fillRect(rect);
    if (isSeparator(item))
    {
        device.setPenNamedColor(7);  // Gray 50
        int32_t y = rect.top + (rect.bottom - rect.top) / 2;
        line(device, rect.left, y, rect.right, y);
        return;
    }
    URect textRect(rect);
    textRect.inset(2);
    UFont font(*getFont(kFontLabel));
    if (flags & 0x10)
        font.setColor(UColor::UColorNamed(UColor::kWhite));
    else if (flags & 0x8)
        font.setColor(UColor::UColorNamed(7));
    if (flags & 0x2)
        font.addStyle(UFont::kBold);
    device.setFont(font);
    if (item.icon)
    {
        int32_t iconWidth = item.icon->getWidth();
        if (flags & 0x10)
        {
            URect cell(rect.left, rect.top, rect.left + iconWidth + 4, rect.bottom + 1);
            device.setBrush(*getBrush(kMenuBack));
            device.fillRect(cell);
            drawRaisedFrame(device, cell);
        }
        device.drawBitmapAt(item.icon, UPoint(textRect.left, textRect.top), 4);
        textRect.left += iconWidth > 14 ? iconWidth + 2 : 16;
    }
    else
        textRect.left += 14;
    device.drawTextInRect(item.title, textRect, UDrawDevice::kAlignLeft, 0);
    if (!item.hasSubmenu && item.keyStroke)
    {
        FString keyText;
        item.keyStroke->toString(keyText, true);
        device.drawTextInRect(keyText.text(), textRect, UDrawDevice::kAlignRight, 0);
    }
}

bool UScheme::initColors()
{
    for (int32_t index = 0; index < kColorCount; ++index)
    {
        const ColorEntry& entry = kColors[index];
        UColor color = defaultColor(index);
        PlatformRGBColor rgb;
        if (entry.source == ThemeSource::kBrush && PlatformTheme::getBrushColor(entry.themeId, rgb))
            color = colorFromPlatform(rgb);
        else if (entry.source == ThemeSource::kText && PlatformTheme::getTextColor(entry.themeId, rgb))
            color = colorFromPlatform(rgb);
        setColor(index, color);
    }
    PlatformRGBColor highlight;
    if (PlatformTheme::getHighlightColor(highlight))
    {
        setColor(kSelect, colorFromPlatform(highlight));
        setColor(kListSelect, colorFromPlatform(highlight));
    }
    return true;
}

bool UScheme::initFonts()
{
    UFontTable* registry = UFontTable::instance();
    for (int32_t index = 0; index < kFontCount; ++index)
    {
        UFont& font = fonts[index];
        UFontDesc* found = registry ? registry->findFont(fontFace(index)) : nullptr;
        if (!found && registry)
            found = registry->findFont(kFallbackFace);
        if (found)
            font.assign(*found);
        font.setColor(UColor::UColorNamed(UColor::kBlack));
        font.setSize(kFonts[index].size);
        font.setStyle(kFonts[index].style);
    }
    int32_t value = 0;
    if (PlatformTheme::getMetric(PlatformTheme::kMetricScrollBarWidth, value))
        metrics[kMetricScrollBarWidth] = value;
    if (PlatformTheme::getMetric(PlatformTheme::kMetricLargeTabHeight, value))
        metrics[kMetricTabHeight] = value;
    return true;
}

// ----- skin colours ---------------------------------------------------------------------

void UScheme::getSkinColor(const char* name, int32_t namedIndex, UColor& out)
{
    if (!findSkinColor(name, out))
        out = UColor::UColorNamed(namedIndex);
}

void UScheme::getSkinColorRGB(const char* name, uint32_t rgb, UColor& out)
{
    if (!findSkinColor(name, out))
        out = UColor::UColorFromRGB24(rgb);
}

void UScheme::findColor(const char* name, int32_t index, UColor& out)
{
    if (!findSkinColor(name, out))
        out = getColor(index);
}

void UScheme::setSkinColor(const char* name, const UColor& color)
{
    if (!name)
        return;
    for (const CmLinkedListNode* node = skinColors.getHead(); node; node = node->next)
    {
        USkinColorEntry* entry = static_cast<USkinColorEntry*>(node->element);
        if (std::strcmp(entry->getName(), name) == 0)
        {
            entry->setColor(color);
            return;
        }
    }
    USkinColorEntry* entry = new USkinColorEntry(name, color);
    if (!skinColors.append(entry))
        entry->release();
}

void UScheme::setColor(int32_t index, const UColor& color)
{
    if (index < 0 || index >= kColorCount)
        return;
    pens[index].setColor(color);
    brushes[index].getColor() = color;
}

// ----- skins and colour themes ----------------------------------------------------------

bool UScheme::resetToDefaults()
{
    skinColors.removeAll();
    initColors();
    initFonts();
    return true;
}

bool UScheme::loadFromSkin(FTagNode* schemeNode)
{
    if (!schemeNode)
        return true;
    const int32_t colorKind = findElementId("color");
    const int32_t sizeKind = findElementId("size");
    const int32_t fontKind = findElementId("font");
    const int32_t cursorKind = findElementId("cursor");
    for (int32_t child = 0; child < schemeNode->getChildCount(); ++child)
    {
        FTagNode* node = schemeNode->getChild(child);
        if (node->getElementId() == cursorKind)
        {
            // The cursor the skin read for a standard name replaces that
            // cursor; a node whose file was not read (yet) is skipped.
            const auto* cursorNode = dynamic_cast<const FCursorNode*>(node);
            const int32_t id = UCursor::findCursorId(node->getName());
            if (id >= 0 && cursorNode && cursorNode->getCursor())
                UCursor::registerCursor(id, cursorNode->getCursor());
            continue;
        }
        const ISchemeEntryNode* entry = dynamic_cast<const ISchemeEntryNode*>(node);
        if (!entry)
            continue;
        const int32_t kind = node->getElementId();
        const char* name = node->getName();
        if (kind == colorKind)
        {
            UColor color;
            if (!entry->getEntryColor(color))
                continue;
            int32_t index = colorIndexFromName(name);
            if (index >= 0)
                setColor(index, color);
            else
                setSkinColor(name, color);
        }
        else if (kind == sizeKind)
        {
            int32_t index = metricIndexFromName(name);
            int32_t value = 0;
            if (index >= 0 && entry->getEntrySize(value))
                metrics[index] = value;
        }
        else if (kind == fontKind)
        {
            int32_t index = fontIndexFromName(name);
            UFont font;
            if (index >= 0 && entry->getEntryFont(font))
                fonts[index] = font;
        }
    }
    return true;
}

bool UScheme::applyColorTheme(const USchemeThemeColor* items, int32_t count)
{
    const size_t prefixLength = std::strlen(kThemePrefix);
    for (int32_t item = 0; items && item < count; ++item)
    {
        const char* name = items[item].name;
        if (!name || std::strncmp(name, kThemePrefix, prefixLength) != 0)
            continue;
        int32_t index = colorIndexFromName(name + prefixLength);
        if (index < 0)
            continue;
        auto component = [](float fraction) { return uint16_t(int32_t(std::clamp(fraction, 0.0f, 1.0f) * 255) * 256); };
        setColor(index, UColor::UColorRGB16(component(items[item].red), component(items[item].green),
                                            component(items[item].blue)));
    }
    return true;
}

namespace
{

// Drops the children of a kind (replace), then appends one new node per
// table entry, named by the entry and filled by fill (index, node).
template<typename Fill>
void writeEntries(FTagNode* schemeNode, const char* elementName, bool replace, int32_t count,
                  const char* (*nameOf)(int32_t), Fill fill)
{
    if (!schemeNode)
        return;
    const int32_t kind = findElementId(elementName);
    // Without node classes for the kind nothing could be written back: keep
    // the children rather than remove them for nothing.
    FTagNode* probe = createTagNode(kind);
    const bool writable = dynamic_cast<ISchemeEntryNode*>(probe) != nullptr;
    delete probe;
    if (!writable)
        return;
    if (replace)
        for (int32_t child = schemeNode->getChildCount() - 1; child >= 0; --child)
        {
            FTagNode* node = schemeNode->getChild(child);
            if (node->getElementId() == kind)
            {
                schemeNode->removeChild(node);
                delete node;
            }
        }
    for (int32_t index = 0; index < count; ++index)
    {
        FTagNode* node = createTagNode(kind);
        ISchemeEntryNode* entry = dynamic_cast<ISchemeEntryNode*>(node);
        if (!entry)
        {
            delete node;
            return;
        }
        node->setName(nameOf(index));
        fill(index, *entry);
        if (!schemeNode->addChild(node))
        {
            delete node;
            return;
        }
    }
}

}  // namespace

void UScheme::writeColorsToSkin(FTagNode* schemeNode, bool replace)
{
    writeEntries(schemeNode, "color", replace, kColorCount, &UScheme::colorName,
                 [this](int32_t index, ISchemeEntryNode& entry) { entry.setEntryColor(getColor(index)); });
    // The skin's own colour names follow, so that a scheme written back and
    // read again keeps them (replacing dropped their nodes).
    const int32_t kind = findElementId("color");
    for (const CmLinkedListNode* link = schemeNode ? skinColors.getHead() : nullptr; link; link = link->next)
    {
        auto* skinColor = static_cast<USkinColorEntry*>(link->element);
        FTagNode* node = createTagNode(kind);
        auto* entry = dynamic_cast<ISchemeEntryNode*>(node);
        if (!entry)
        {
            delete node;
            return;
        }
        node->setName(skinColor->getName());
        entry->setEntryColor(skinColor->getColor());
        if (!schemeNode->addChild(node))
        {
            delete node;
            return;
        }
    }
}

void UScheme::writeMetricsToSkin(FTagNode* schemeNode, bool replace)
{
    writeEntries(schemeNode, "size", replace, kMetricCount, &UScheme::metricName,
                 [this](int32_t index, ISchemeEntryNode& entry) { entry.setEntrySize(getMetric(index)); });
}

void UScheme::writeFontsToSkin(FTagNode* schemeNode, bool replace)
{
    writeEntries(schemeNode, "font", replace, kFontCount, &UScheme::fontName,
                 [this](int32_t index, ISchemeEntryNode& entry) { entry.setEntryFont(*getFont(index)); });
}

// ----- names ----------------------------------------------------------------------------

int32_t UScheme::colorIndexFromName(const char* name)
{
    return indexOfName(kColors, name);
}

int32_t UScheme::fontIndexFromName(const char* name)
{
    return indexOfName(kFonts, name);
}

int32_t UScheme::metricIndexFromName(const char* name)
{
    return indexOfName(kMetrics, name);
}

const char* UScheme::colorName(int32_t index)
{
    return index >= 0 && index < kColorCount ? kColors[index].name : nullptr;
}

const char* UScheme::fontName(int32_t index)
{
    return index >= 0 && index < kFontCount ? kFonts[index].name : nullptr;
}

const char* UScheme::metricName(int32_t index)
{
    return index >= 0 && index < kMetricCount ? kMetrics[index].name : nullptr;
}

UColor UScheme::defaultColor(int32_t index)
{
    return UColor::UColorNamed(kColors[colorSlot(index)].named);
}

const char* UScheme::fontFace(int32_t index)
{
    if (index < 0 || index >= kFontCount)
        return nullptr;
    return ULanguageInfo::getLanguage() == ULanguageInfo::kJapanese ? kJapaneseFace : kFonts[index].face;
}

// ----- static drawing -------------------------------------------------------------------

void UScheme::drawThemeElement(UDrawDevice& device, const URect& rect, int32_t element)
{
    using namespace PlatformTheme;
    struct Mapping
    {
        int32_t element;
        PlatformTheme::Element kind;
        uint32_t state;
    };
    static constexpr Mapping kMappings[] = {
        {kListFrame, kListBoxFrame, 0},
        {kTextFieldFrame, PlatformTheme::kTextFieldFrame, 0},
        {kInactiveListFrame, kListBoxFrame, kInactive},
        {kGroupBox, PlatformTheme::kGroupBox, 0},
        {kInsetGroupBox, PlatformTheme::kGroupBox, 0},
        {kButtonFace, kBevelButton, 0},
        {kButtonFacePressed, kBevelButton, kOn},
        {kTabPaneTop, kTabPane, 0},
        {kTabPaneBottom, kTabPane, kDown},
        {kTabFront, kTab, kOn},
        {kTabBack, kTab, 0},
        {kBottomTabFront, kTab, kOn | kDown},
        {kBottomTabBack, kTab, kDown},
        {UScheme::kSeparator, PlatformTheme::kSeparator, 0},
    };
    const Mapping* mapping = nullptr;
    for (const Mapping& candidate : kMappings)
        if (candidate.element == element)
            mapping = &candidate;
    if (!mapping)
        return;

    // The rect in device coordinates, on the device that owns the context.
    URect mapped(rect);
    UDrawDevice* target = &device;
    if (UDrawPort* port = cmCast<UDrawPort>(&device))
    {
        port->getTransform().forwardRect(mapped);
        target = port->getDevice();
    }
    UPhysicalDrawDevice* physical = target ? cmCast<UPhysicalDrawDevice>(target) : nullptr;
    PlatformGraphicsContext* context = physical ? physical->getContext() : nullptr;
    if (!context)
        return;
    PlatformTheme::drawElement(*context, mapping->kind, mapping->state, float(mapped.left), float(mapped.top),
                               float(mapped.right - mapped.left), float(mapped.bottom - mapped.top));
}

void UScheme::drawCross(UDrawDevice& device, const URect& rect, const UColor& color)
{
    UPen pen(color);
    pen.setWidth(2);
    pen.setAntialiased(true);
    device.setPen(pen);
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    int32_t side = std::min(width, height);
    int32_t left = rect.left + (width > height ? (width - height) / 2 : 0);
    int32_t top = rect.top + (height > width ? (height - width) / 2 : 0);
    side &= ~1;
    line(device, left, top, left + side, top + side);
    line(device, left + side, top, left, top + side);
}

void UScheme::drawCheckMark(UDrawDevice& device, const URect& rect, const UColor& color)
{
    device.setPen(UPen(color));
    int32_t x = rect.left + (rect.right - rect.left - 7) / 2;
    int32_t y = rect.top + (rect.bottom - rect.top - 7) / 2;
    for (int32_t k = 0; k < 3; ++k)
        polyline(device, {UPoint(x, y + k + 3), UPoint(x + 2, y + k + 5), UPoint(x + 7, y + k)});
}

void UScheme::drawCheckBox(UScheme& scheme, UDrawDevice& device, const URect& rect, bool checked, const UColor& color,
                           int32_t size)
{
    int32_t left = rect.left + (rect.right - rect.left - size) / 2;
    int32_t top = rect.top + (rect.bottom - rect.top - size) / 2;
    URect square(left, top, left + size, top + size);
    device.setPenNamedColor(11);  // Gray 90
    device.setBrush(*scheme.getBrush(kListBack));
    device.fillRect(square);
    device.frameRect(square);
    if (checked)
    {
        square.inset(3);
        drawCross(device, square, color);
    }
}

// ----- process-wide references ----------------------------------------------------------

UScheme* UScheme::getCurrentScheme()
{
    SchemeReferences& schemes = references();
    return schemes.current ? schemes.current : schemes.main.get();
}

UScheme* UScheme::setCurrentScheme(UScheme* scheme)
{
    UScheme* previous = references().current;
    references().current = scheme;
    return previous;
}

UScheme* UScheme::getMainScheme()
{
    return references().main.get();
}

void UScheme::setMainScheme(UScheme* scheme)
{
    references().main = CmRef<UScheme>::retain(scheme);
}

UScheme* UScheme::getDialogScheme()
{
    SchemeReferences& schemes = references();
    return schemes.dialog ? schemes.dialog.get() : schemes.main.get();
}

void UScheme::setDialogScheme(UScheme* scheme)
{
    references().dialog = CmRef<UScheme>::retain(scheme);
}

UScheme* UScheme::getWindowScheme()
{
    SchemeReferences& schemes = references();
    return schemes.window ? schemes.window.get() : schemes.main.get();
}

void UScheme::setWindowScheme(UScheme* scheme)
{
    references().window = CmRef<UScheme>::retain(scheme);
}

UScheme::ControlCreator UScheme::setControlCreator(int32_t kind, ControlCreator creator)
{
    if (kind < 0 || kind >= kControlKindCount)
        return nullptr;
    ControlCreator previous = controlCreators[kind];
    controlCreators[kind] = creator;
    return previous;
}

// ----- USkinColorEntry ------------------------------------------------------------------

USkinColorEntry::USkinColorEntry(const char* name, const UColor& color) : name(name), color(color) {}

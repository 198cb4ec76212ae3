#pragma once
// UScheme: the toolkit's table of named drawing attributes and its painter
// of standard elements. It holds 39 named colours (each as a pen and a brush
// of that colour), 14 named fonts, 16 named metrics (pixels), a transparent
// (key) colour and an owning list of the extra colours a skin names
// (USkinColorEntry). Views address colours, fonts and metrics by index and
// ask the scheme afresh on every draw.
//
// Indexes outside a table never read outside it: a colour, pen, brush or
// font index out of range answers entry 0, a metric index out of range
// answers 0 and setMetric there changes nothing. The name lookups answer -1
// for an unknown name, which callers may pass on as an index.
//
// Four process-wide references: the main (default) scheme that windows use,
// the dialog scheme, the window scheme and the current scheme of views
// without a parent. Schemes are made, changed and used on the GUI thread
// only; a scheme never notifies dependents of its own changes.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class FTagNode;
class UBitmap;
class UDrawDevice;
class UKeyCode;
class UValue;
class UView;

// One entry of a colour theme: a name and red, green and blue fractions
// (0..1; values outside are clamped).
struct USchemeThemeColor
{
    const char* name;
    float red;
    float green;
    float blue;
};

// What the scheme needs of a menu item to measure and draw it.
struct USchemeMenuItem
{
    const char* title = nullptr;          // "~-~" is a separator
    const UKeyCode* keyStroke = nullptr;  // null: none
    bool hasSubmenu = false;
    UBitmap* icon = nullptr;  // null: none
};

class UScheme : public CmObject
{
    CM_DECLARE_CLASS(UScheme, CmObject)
public:
    static constexpr int32_t kColorCount = 39;
    static constexpr int32_t kFontCount = 14;
    static constexpr int32_t kMetricCount = 16;

    // The colour indexes code names directly.
    enum ColorIndex : int32_t
    {
        kButtonBottom = 3,
        kButtonTop2 = 4,
        kFrameTop = 7,
        kFrameBottom = 8,
        kDataFieldBack = 12,
        kDataFieldFore = 13,
        kDataFieldTop = 15,
        kDataFieldBottom = 16,
        kWindowBack = 17,
        kDialogBack = 18,
        kSelect = 25,
        kListBack = 28,
        kListSelect = 30,
        kMenuBack = 34,
    };
    enum FontIndex : int32_t
    {
        kFontMessage = 0,
        kFontLabel = 1,
        kFontData = 4,
        kFontSmallData = 5,
        kFontTab = 10,
    };
    enum MetricIndex : int32_t
    {
        kMetricMargin = 0,
        kMetricScrollBarWidth = 6,
        kMetricTabHeight = 12,
    };

    // Elements of drawThemeElement (and the kinds of drawElement 0..17).
    enum Element : int32_t
    {
        kListFrame = 0,
        kGroupBox = 2,
        kInsetGroupBox = 3,
        kButtonFace = 4,
        kButtonFacePressed = 5,
        kTextFieldFrame = 7,
        kInactiveListFrame = 8,
        kTabPaneTop = 11,
        kTabPaneBottom = 12,
        kTabFront = 13,
        kTabBack = 14,
        kBottomTabFront = 15,
        kBottomTabBack = 16,
        kSeparator = 17,
    };

    // Default pens (black), brushes (white) and fonts (12 points, no face),
    // the metric defaults, transparent colour White, no skin colours.
    // initColors and initFonts fill colours and fonts.
    UScheme();
    // Copies colours, fonts, metrics, the transparent colour and the skin
    // colours (as clones): a full copy that a failed skin load restores.
    UScheme(const UScheme& other);
    UScheme& operator=(const UScheme& other) { return assign(other); }
    UScheme& assign(const UScheme& other);
    ~UScheme() override;

    // ----- the scheme's questions ------------------------------------------------------------
    // The brush's colour of the index.
    virtual const UColor& getColor(int32_t index);
    virtual UBrush* getBrush(int32_t index);
    virtual UPen* getPen(int32_t index);
    virtual UFont* getFont(int32_t index);
    // Copies the skin colour of that name (case-sensitive) into out; false
    // (out unchanged) when there is none.
    virtual bool findSkinColor(const char* name, UColor& out);
    // A new standard control of the kind (0..7) with one reference, from the
    // creator registered for that kind; null for other kinds and for kinds
    // no creator serves.
    virtual UView* createControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title);
    // Draws a standard element by kind and answers 1 (also for a kind
    // outside -2..17, which draws nothing): -2 frames the rect with the
    // device's pen, -1 fills it with the device's brush, 0..17 as the element
    // operations below (param is the group boxes' title).
    virtual int32_t drawElement(UDrawDevice& device, const URect& rect, int32_t kind, const char* param);
    virtual int32_t getMetric(int32_t index);
    virtual void setMetric(int32_t index, int32_t value);

    // ----- standard elements ------------------------------------------------------------------
    // Flags and params an operation does not use are accepted for derived
    // schemes.
    virtual void drawListFrame(UDrawDevice& device, const URect& rect, bool flag);
    virtual void drawGroupBox(UDrawDevice& device, const URect& rect, const char* title);
    virtual void drawInsetGroupBox(UDrawDevice& device, const URect& rect, const char* title);
    virtual void drawButtonFace(UDrawDevice& device, const URect& rect, const char* param);
    virtual void drawButtonFacePressed(UDrawDevice& device, const URect& rect, const char* param, bool flag);
    virtual void drawBevel(UDrawDevice& device, const URect& rect, bool sunken);
    virtual void drawTextFieldFrame(UDrawDevice& device, const URect& rect);
    virtual void drawInactiveListFrame(UDrawDevice& device, const URect& rect);
    virtual void drawBevelButton(UDrawDevice& device, const URect& rect);
    virtual void drawBevelButtonPressed(UDrawDevice& device, const URect& rect);
    virtual void drawTabPane(UDrawDevice& device, const URect& rect, bool top);
    virtual void drawTab(UDrawDevice& device, const URect& rect, bool front);
    virtual void drawBottomTab(UDrawDevice& device, const URect& rect, bool front);
    virtual void drawSeparator(UDrawDevice& device, const URect& rect);
    virtual void drawDataFieldFrame(UDrawDevice& device, const URect& rect, bool flag);
    // A copy of font 4 in colour 13 without text background, then
    // drawProgressBar with brush 18.
    virtual void drawProgress(UDrawDevice& device, const URect& rect, float fraction, const char* text);
    // Below 0 the rect is filled with brush 17 alone. Otherwise, x =
    // int(fraction x rect.right) held inside the rect: brush 12 from x to the
    // right edge, the given brush from the left edge to x, then the text (if
    // any) centred in the font.
    virtual void drawProgressBar(UDrawDevice& device, const URect& rect, float fraction, const char* text,
                                 const UBrush& brush, const UFont& font);
    virtual void drawRaisedFrame(UDrawDevice& device, const URect& rect);
    virtual void drawCellText(UDrawDevice& device, const URect& rect, const char* text);
    virtual void drawArrowMarker(UDrawDevice& device, const URect& rect, bool down);
    virtual void measureMenuItem(const USchemeMenuItem& item, UPoint& size);
    // flags: 0x10 highlighted, 0x4 disabled, 0x8 greyed text, 0x2 bold,
    // 0x1 checked.
    virtual void drawMenuItem(const USchemeMenuItem& item, UDrawDevice& device, const URect& rect, int32_t flags);
    // Colours from the defaults and the platform theme; true.
    virtual bool initColors();
    // Fonts from the registry, and the two metrics the platform gives; true.
    virtual bool initFonts();

    // The same two operations by the names the application shell uses.
    bool loadThemeColors() { return initColors(); }
    bool loadThemeFonts() { return initFonts(); }

    // ----- skin colours, transparent colour ---------------------------------------------
    // findSkinColor, else the named colour (getSkinColor) or 0xRRGGBB
    // (getSkinColorRGB) as the default.
    void getSkinColor(const char* name, int32_t namedIndex, UColor& out);
    void getSkinColorRGB(const char* name, uint32_t rgb, UColor& out);
    // findSkinColor, else getColor (index).
    void findColor(const char* name, int32_t index, UColor& out);
    // Changes the first entry of that name, or appends a new one.
    void setSkinColor(const char* name, const UColor& color);
    int32_t getSkinColorCount() const { return skinColors.getCount(); }
    const UColor& getTransparentColor() const { return transparentColor; }
    void setTransparentColor(const UColor& color) { transparentColor = color; }
    // Sets pen and brush of an index (out of range: nothing).
    void setColor(int32_t index, const UColor& color);

    // ----- skins and colour themes ------------------------------------------------------
    // Drops every skin colour, then initColors and initFonts; the metrics
    // keep their values but for the two initFonts takes from the platform.
    bool resetToDefaults();
    // Reads the children of a skin's "scheme" node in order: a "color" of a
    // scheme colour name sets that colour, of another name a skin colour; a
    // "size" of a metric name sets the metric; a "font" of a font name that
    // describes a font replaces that font; a "cursor" of a standard cursor
    // name whose file the skin has read becomes that standard cursor
    // (UCursor::registerCursor). Other children and names are ignored. True.
    bool loadFromSkin(FTagNode* schemeNode);
    // Items named "scheme." + a colour name set that colour; the others are
    // skipped. True.
    bool applyColorTheme(const USchemeThemeColor* items, int32_t count);
    // Append one "color", "size" or "font" child per table entry in index
    // order (after removing and destroying the children of that kind when
    // replace is set); the colours then go on with one "color" per skin
    // colour. Nothing changes while the skin has no node class
    // (ISchemeEntryNode) for the kind.
    void writeColorsToSkin(FTagNode* schemeNode, bool replace);
    void writeMetricsToSkin(FTagNode* schemeNode, bool replace);
    void writeFontsToSkin(FTagNode* schemeNode, bool replace);

    // ----- names ------------------------------------------------------------------------
    // The index of the exact (case-sensitive) name; -1 when none.
    static int32_t colorIndexFromName(const char* name);
    static int32_t fontIndexFromName(const char* name);
    static int32_t metricIndexFromName(const char* name);
    // The name of an index; null outside the table.
    static const char* colorName(int32_t index);
    static const char* fontName(int32_t index);
    static const char* metricName(int32_t index);
    // The face initFonts asks the font registry for: "Osaka" while the user
    // interface is Japanese, else the table's face; null outside the table.
    static const char* fontFace(int32_t index);
    // The table's default colour of an index (no platform colour); entry 0's
    // outside the table.
    static UColor defaultColor(int32_t index);

    // ----- static drawing ---------------------------------------------------------------
    // A platform element (the Element numbers) on the rect, through the
    // device's graphics context; nothing on a device without one or for
    // another number.
    static void drawThemeElement(UDrawDevice& device, const URect& rect, int32_t element);
    // Two lines, width 2, antialiased, across the largest even square
    // centred along the rect's longer side.
    static void drawCross(UDrawDevice& device, const URect& rect, const UColor& color);
    // A tick three pixels thick in an 8 x 8 cell centred in the rect.
    static void drawCheckMark(UDrawDevice& device, const URect& rect, const UColor& color);
    // A square of side size centred in the rect, filled with the scheme's
    // brush 28 and framed in Gray 90; when checked a cross inside.
    static void drawCheckBox(UScheme& scheme, UDrawDevice& device, const URect& rect, bool checked, const UColor& color,
                             int32_t size);

    // ----- process-wide references ------------------------------------------------------
    // The current scheme, else the main scheme; null before one exists.
    static UScheme* getCurrentScheme();
    // A plain pointer (no reference); answers the previous one.
    static UScheme* setCurrentScheme(UScheme* scheme);
    // Each holds one reference; setting null drops it.
    static UScheme* getMainScheme();
    static void setMainScheme(UScheme* scheme);
    // The dialog scheme, else the main scheme.
    static UScheme* getDialogScheme();
    static void setDialogScheme(UScheme* scheme);
    // The window scheme, else the main scheme.
    static UScheme* getWindowScheme();
    static void setWindowScheme(UScheme* scheme);

    // ----- control factory --------------------------------------------------------------
    static constexpr int32_t kControlKindCount = 8;
    using ControlCreator = UView* (*)(const URect& rect, int32_t options, UValue* value, const char* title);
    // The control classes register their kind; answers the previous creator.
    // Kinds outside 0..7 are refused (null).
    static ControlCreator setControlCreator(int32_t kind, ControlCreator creator);

protected:
    static int32_t colorSlot(int32_t index) { return index >= 0 && index < kColorCount ? index : 0; }
    static int32_t fontSlot(int32_t index) { return index >= 0 && index < kFontCount ? index : 0; }
    // The group boxes: the frame's rect, the title and its backdrop.
    void drawTitledBox(UDrawDevice& device, const URect& rect, const char* title, bool inset);

private:
    UPen pens[kColorCount];
    UBrush brushes[kColorCount];
    UFont fonts[kFontCount];
    int32_t metrics[kMetricCount];
    UColor transparentColor;
    CmLinkedList skinColors;
};

// An extra colour a skin names: a name and a colour.
class USkinColorEntry : public CmObject
{
    CM_DECLARE_CLASS(USkinColorEntry, CmObject)
public:
    USkinColorEntry() = default;
    USkinColorEntry(const char* name, const UColor& color);
    USkinColorEntry(const USkinColorEntry& other) = default;
    USkinColorEntry& operator=(const USkinColorEntry&) = delete;

    const char* getName() const { return name.text() ? name.text() : ""; }
    const UColor& getColor() const { return color; }
    void setColor(const UColor& newColor) { color = newColor; }

private:
    FString name;
    UColor color;
};

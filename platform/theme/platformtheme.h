#pragma once
// PlatformTheme: the platform's appearance theme as our code needs it: theme
// colours and metrics by id, the system version, and our own flat painters
// for the themed surfaces (frames, group boxes, buttons, tabs, separators,
// progress bars, check boxes, radio buttons). Painters fill and stroke with
// plain colours on a graphics context, in the context's current user space,
// keep the context's antialias setting and leave its state as it was.
//
// The colour and metric lookups answer from one process-wide table. The
// shipped table holds nothing, so every lookup answers "no answer" and the
// callers keep their own defaults; tests fill entries and clear them again.
// Only the sizes of the check box and the radio button, which the button
// painter draws at, answer constants when the table has no entry for them.
//
// GUI thread only.

#include <cstdint>

#include "platform/graphics/platformdisplays.h"

class PlatformGraphicsContext;

namespace PlatformTheme
{

// The active dialog background, one flat light grey (0xECECEC), over the
// rectangle (x, y, width, height). The context's state is left as it was.
void fillDialogBackground(PlatformGraphicsContext& context, float x, float y, float width, float height);

// ----- colours and metrics ---------------------------------------------------------------

// The tables' id ranges; lookups outside them answer false.
constexpr int32_t kColorIdCount = 64;
constexpr int32_t kMetricIdCount = 64;

// Metric ids the toolkit asks for.
enum Metric : int32_t
{
    kMetricScrollBarWidth = 0,
    kMetricCheckBoxHeight = 2,
    kMetricLargeTabHeight = 10,
    kMetricPushButtonHeight = 19,
    kMetricSmallPushButtonHeight = 35,
    kMetricCheckBoxWidth = 50,
    kMetricRadioButtonWidth = 52,
};

// The constant answers of the button metrics, in pixels.
constexpr int32_t kCheckBoxSize = 14;
constexpr int32_t kRadioButtonSize = 16;
// The constant answers of the push-button heights, in pixels.
constexpr int32_t kPushButtonHeight = 20;
constexpr int32_t kSmallPushButtonHeight = 17;

// True and the colour in out when the theme has one; out unchanged otherwise.
bool getBrushColor(int32_t id, PlatformRGBColor& out);
bool getTextColor(int32_t id, PlatformRGBColor& out);
// The primary highlight colour (selections), and the text highlight colour.
bool getHighlightColor(PlatformRGBColor& out);
bool getTextHighlightColor(PlatformRGBColor& out);
// True and the metric (pixels) in out when the theme has one.
bool getMetric(int32_t id, int32_t& out);

// Filling the table (tests): a colour or metric of an id in range, or null
// to remove it. clearTable empties everything.
void setBrushColor(int32_t id, const PlatformRGBColor* color);
void setTextColor(int32_t id, const PlatformRGBColor* color);
void setHighlightColor(const PlatformRGBColor* color);
void setTextHighlightColor(const PlatformRGBColor* color);
void setMetric(int32_t id, const int32_t* value);
void clearTable();

// The system version as 0xMMmb (major, minor, bug-fix digits): 0x1040 here.
uint32_t getSystemVersion();

// ----- element painters ------------------------------------------------------------------

enum Element : int32_t
{
    kListBoxFrame,
    kTextFieldFrame,
    kGroupBox,
    kBevelButton,
    kTabPane,
    kTab,
    kSeparator,
    kProgressBar,
    kCheckBox,
    kRadioButton,
    kPushButton,
};

// State bits; each painter reads those that apply to it.
enum State : uint32_t
{
    kInactive = 0x1,  // every element: the dimmed look
    kOn = 0x2,        // bevel, push, check and radio buttons: pressed or on; tabs: the front tab
    kDown = 0x4,      // tabs pointing down, tab panes with their tabs at the bottom
    kMixed = 0x8,     // check boxes and radio buttons: neither on nor off
};

// Paints the element over (x, y, width, height); the list-box and text-field
// frames paint the two pixels round it instead. value is the filled
// fraction of a progress bar (clamped to 0..1), unused by the others. Empty
// rectangles draw nothing.
void drawElement(PlatformGraphicsContext& context, Element element, uint32_t state, float x, float y, float width,
                 float height, float value = 0);

// ----- the check-box and radio-button painter ---------------------------------------------

enum ButtonKind : int32_t
{
    kButtonCheckBox = 1,
    kButtonRadio = 2,
};

enum ButtonState : int32_t
{
    kButtonInactive = 0,
    kButtonActive = 1,
    kButtonPressed = 2,
};

enum ButtonAdornment : int32_t
{
    kAdornmentNone = 0,
    kAdornmentFocus = 4,
};

struct ButtonDrawInfo
{
    int32_t kind = kButtonCheckBox;
    int32_t state = kButtonActive;
    // 0 off, 1 on, 2 mixed.
    int32_t value = 0;
    int32_t adornment = kAdornmentNone;
};

// Paints a check box or radio button over (x, y, width, height): dimmed when
// inactive, darkened while pressed, with its mark for the value, and a focus
// ring around it with the focus adornment. Unknown kinds and empty
// rectangles draw nothing.
void drawButton(PlatformGraphicsContext& context, const ButtonDrawInfo& info, float x, float y, float width,
                float height);

// ----- the push-button painter ------------------------------------------------------------

// Push-button kinds by size: the normal button, and the two smaller faces
// for buttons below the normal height.
enum PushButtonKind : int32_t
{
    kPushButtonNormal = 0,
    kPushButtonSmall = 26,
    kPushButtonMini = 27,
};

// Adornment bits of a push button (the focus bit is kAdornmentFocus).
constexpr int32_t kAdornmentDefault = 1;

// Outsets of a push button's drawn area beyond its face, in pixels: the
// shadow below it and the focus ring around it.
constexpr float kPushButtonShadow = 2;
constexpr float kPushButtonFocusRing = 3;

struct PushButtonDrawInfo
{
    int32_t kind = kPushButtonNormal;
    int32_t state = kButtonActive;
    int32_t adornment = kAdornmentNone;
    // With the default adornment: the pulse's start and the current time,
    // seconds on any one clock. The face's blue cycles once per second.
    double pulseStart = 0;
    double now = 0;
};

// A rectangle in the context's user space.
struct Bounds
{
    float x = 0, y = 0, width = 0, height = 0;
};

// Paints a push button's face over (x, y, width, height), with a shadow
// below it and, with the focus adornment, a ring around it: darker when
// pressed, dimmed when inactive, blue (pulsing between two shades) as the
// default button; each kind has its own corner and outline. Empty
// rectangles draw nothing. The context's state is left as it was.
void drawPushButton(PlatformGraphicsContext& context, const PushButtonDrawInfo& info, float x, float y, float width,
                    float height);

// The area drawPushButton paints for the face (x, y, width, height): the
// face grown by the shadow below and, with the focus adornment, by the focus
// ring on every side.
Bounds getPushButtonBackgroundBounds(const PushButtonDrawInfo& info, float x, float y, float width, float height);

}  // namespace PlatformTheme

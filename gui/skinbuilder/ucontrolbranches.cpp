/*
 * Builds the elements that show or edit a value, such as sliders, knobs, text fields, images and
 * lists. buildControlValueElement picks a builder by element id, and that builder reads the node,
 * resolves the bitmaps or fonts it names through the wizard's description, and chooses a control
 * class by what was found. Skin artwork comes first and the scheme's own control is the usual
 * fallback, while a few elements build nothing without their bitmap. The views are returned
 * without a parent; attaching them, and the attributes common to all elements, is left to the
 * wizard's buildView.
 */
#include "gui/skinbuilder/ucontrolbranches.h"

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/controls/knobs/uanimatedknob.h"
#include "gui/controls/knobs/ubitmapknob.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/controls/sliders/ubitmapslider.h"
#include "gui/controls/sliders/uribbonslider.h"
#include "gui/controls/ubitmapdisplay.h"
#include "gui/controls/ubitmapscale.h"
#include "gui/controls/ubitmapscrollbar.h"
#include "gui/controls/uimage.h"
#include "gui/fonts/ufont.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/optionmenus/uoptiontoggle.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/skin/controls/fdisplaynodes.h"
#include "gui/skin/controls/fslidernodes.h"
#include "gui/skin/controls/ftextdisplaynodes.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinbuilder/skincontrolparts.h"
#include "gui/skinbuilder/skinfonts.h"
#include "gui/tables/ulistbox.h"
#include "gui/text/ubitmaptextdisplay.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/text/utextedit.h"
#include "gui/texteditor/utextview.h"
#include "gui/valueboxes/urationalvaluebox.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"

namespace
{

// Scheme control kinds and the metrics of the default sizes.
enum : int32_t
{
    kScrollBarKind = 4,
    kSliderKind = 5,
    kKnobKind = 6,
    kButtonHeightMetric = 1,
    kButtonWidthMetric = 2,
    kFieldHeightMetric = 3,
    kFieldWidthMetric = 4,
    kScrollBarMetric = 6,
};

// A film strip's one-frame rectangle at (0, 0) stands in for an empty one.
URect frameOrStrip(const URect& rect, UFilmStrip* strip)
{
    // One empty or inverted side is enough to give up the whole rectangle: for 50 wide and 0 high,
    // the 50 is not kept either.
    if (!strip || (rect.right > rect.left && rect.bottom > rect.top))
        return rect;
    return URect(0, 0, strip->getWidth(), strip->getHeight());
}

// The knobs and the ribbon slider take a 16-bit option word: the style's
// low half as a signed number.
int16_t lowHalf(int32_t style)
{
    // Going through unsigned types keeps the bit pattern: 0x18001 is cut to 0x8001, which reads as
    // -32767.
    return int16_t(uint16_t(uint32_t(style) & 0xFFFF));
}

// A collection name that finds nothing ends like a missing name: the scheme supplies the scroll
// bar, and it may supply none.
UView* buildScrollBar(UIWizard& wizard, FScrollBarNode* node, UValue* value)
{
    // One metric serves as the default for both sides, whichever way the bar runs.
    URect rect = withDefaultSize(node->getRect(), kScrollBarMetric, kScrollBarMetric);
    UIDescription* description = wizard.peekDescription();
    UBitmapCollection* bitmaps =
        description && *node->getBitmaps() ? description->getCollection(node->getBitmaps()) : nullptr;
    UView* view = nullptr;
    if (bitmaps)
        view = new UBitmapScrollBar(rect, bitmaps, uint32_t(node->getStyle()), value, true, 2, 4);
    else
        view = schemeControl(kScrollBarKind, rect, node->getStyle(), value, nullptr);
    if (view)
        view->setName(node->getTitle());
    return view;
}

// The form is chosen by names before bitmaps: a handle or background name selects the bitmap
// slider even when a film strip is present. The strip then still lends its frame size to an
// element without one.
UView* buildSlider(UIWizard& wizard, FSliderNode* node, UValue* value)
{
    UFilmStrip* strip = cmCast<UFilmStrip>(bitmapNamed(wizard, node->getBitmap(), false));
    URect rect = frameOrStrip(node->getRect(), strip);
    UView* view = nullptr;
    if (*node->getHandle() || *node->getBackground())
    {
        UBitmap* handle = bitmapNamed(wizard, node->getHandle(), false);
        UBitmap* background = bitmapNamed(wizard, node->getBackground(), false);
        // With no background bitmap the slider is told so through its options, whatever the skin's
        // style says. The style's other bits pass through unchanged.
        uint32_t options = uint32_t(node->getStyle()) | (background ? 0u : uint32_t(FSliderNode::kNoBackground));
        auto* slider = new UBitmapSlider(rect, options, value, handle, background, node->getOffset());
        slider->setStripColor(node->getStripColor());
        view = slider;
    }
    else if (strip)
        view = new URibbonSlider(rect, lowHalf(node->getStyle()), value, strip, 16, nullptr);
    else
        view = schemeControl(kSliderKind, rect, node->getStyle(), value, nullptr);
    // The scheme may have made no slider, so the name is set only on an existing view.
    if (view)
        view->setName(node->getTitle());
    return view;
}

// Tries a film strip, then a background bitmap, then the scheme, and ends with a plain UKnob, so
// this builder returns a view in every case. A handle bitmap without a background does not select
// the bitmap knob.
UView* buildKnob(UIWizard& wizard, FKnobNode* node, UValue* value)
{
    URect rect = node->getRect();
    // Only the scheme's knob receives the full 32-bit style; the other three see the low 16 bits.
    uint16_t options = uint16_t(lowHalf(node->getStyle()));
    UView* view = nullptr;
    if (UFilmStrip* strip = cmCast<UFilmStrip>(bitmapNamed(wizard, node->getBitmap(), false)))
        view = new UAnimatedKnob(frameOrStrip(rect, strip), options, value, strip);
    else if (UBitmap* background = bitmapNamed(wizard, node->getBackground(), false))
        view = new UBitmapKnob(rect, options, value, bitmapNamed(wizard, node->getHandle(), false), background,
                               node->getOffset());
    else
    {
        view = schemeControl(kKnobKind, rect, node->getStyle(), value, nullptr);
        if (!view)
            view = new UKnob(rect, options, value);
    }
    // No null test is needed, because the last fallback above has filled view by now.
    view->setName(node->getTitle());
    return view;
}

// Both bitmaps are required; if either is missing the element builds nothing.
UView* buildBitmapScale(UIWizard& wizard, FBitmapScaleNode* node, UValue* value, IController* controller)
{
    UBitmap* bitmap = bitmapNamed(wizard, node->getBitmap(), false);
    UBitmap* background = bitmapNamed(wizard, node->getBackground(), false);
    // A maximum the controller does not know is treated like one the skin did not name, and the
    // scale is built through the constructor without it.
    UValue* maximum = controller && *node->getMaximum() ? controller->getValue(node->getMaximum()) : nullptr;
    if (!bitmap || !background)
        return nullptr;
    UBitmapScale* scale =
        maximum
            ? new UBitmapScale(node->getRect(), value, maximum, node->getStyle(), bitmap, background, node->getOffset())
            : new UBitmapScale(node->getRect(), value, node->getStyle(), bitmap, background, node->getOffset());
    scale->setSegmentSize(node->getSegmentSize());
    scale->setName(node->getTitle());
    return scale;
}

// One builder serves the whole text family: the id selects the class, then alignment and unit are
// set the same way for all. An id with no case of its own ends as a plain UTextDisplay.
UView* buildTextDisplay(UIWizard& wizard, FTextDisplayNode* node, UValue* value)
{
    const int32_t id = node->getElementId();
    URect rect = withDefaultSize(node->getRect(), kFieldWidthMetric, kFieldHeightMetric);
    // Only a plain text display derives its field width from the title.
    int32_t width = node->getDisplayWidth();
    // A width of -1 stays -1 for a "text" element and becomes 0 for an "edit"; a width such as 60
    // passes unchanged for both.
    if (width == -1 && id != SkinElement::kTextDisplay)
        width = 0;
    const char* title = node->getTitle();
    uint32_t style = uint32_t(node->getStyle());

    UTextDisplay* display = nullptr;
    switch (id)
    {
        case SkinElement::kEdit:
            display = new UTextEdit(rect, style, value, title, width);
            break;
        case SkinElement::kValueBox:
            display = new UValueBox(rect, style, value, title, width);
            break;
        case SkinElement::kOptionMenu:
        {
            auto* menu = new UOptionMenu(rect, style, value, title, width);
            // The cast holds because this case is reached only for the option menu's id.
            menu->setPopupRect(static_cast<FOptionMenuNode*>(node)->getPopupRect());
            display = menu;
            break;
        }
        case SkinElement::kOptionToggle:
            display = new UOptionToggle(rect, style, value, title, width);
            break;
        case SkinElement::kBitmapText:
        {
            UIDescription* description = wizard.peekDescription();
            const char* fontName = static_cast<FBitmapTextDisplayNode*>(node)->getBitmapFont();
            // If the font is not found, display stays null and the fallback below shows the text
            // in an ordinary display, so the element does not vanish.
            if (UBitmapFont* font = description && *fontName ? description->getBitmapFont(fontName) : nullptr)
            {
                // Its constructor takes the alignment where the other
                // displays take the field width and shows the title only as
                // the text of a value of its own: both are given here.
                display = new UBitmapTextDisplay(rect, style, value, font, title, uint8_t(node->getJustification()));
                display->setName(title);
                display->setFieldWidth(width);
            }
            break;
        }
        default:
            break;
    }
    // Reached by plain text elements and by bitmap texts whose font could not be found.
    if (!display)
        display = new UTextDisplay(rect, style, value, title, width);
    display->setAlignment(uint8_t(node->getJustification()));
    display->setUnit(node->getUnits());
    return display;
}

// Its default size comes from the button metrics and not from the field metrics of the other text
// elements. The node's unit and field width are not applied to it.
UView* buildRationalBox(FTextDisplayNode* node, UValue* value)
{
    URect rect = withDefaultSize(node->getRect(), kButtonWidthMetric, kButtonHeightMetric);
    auto* box = new URationalValueBox(rect, uint32_t(node->getStyle()), node->getTitle(), value);
    box->setAlignment(uint8_t(node->getJustification()));
    return box;
}

// A null view from createImage is passed on, so the wizard drops the element. The title becomes
// the view's name.
UView* buildImage(UIWizard& wizard, FImageNode* node)
{
    UView* view =
        UImage::createImage(node->getRect(), bitmapNamed(wizard, node->getBitmap(), true), uint32_t(node->getStyle()));
    if (view)
        view->setName(node->getTitle());
    return view;
}

// The value is read once, while building: the label receives its text and not the value, so later
// changes do not reach the label from here. With a value present the title is only the starting
// text handed to toString.
UView* buildLabel(FLabelNode* node, UValue* value)
{
    URect rect = withDefaultSize(node->getRect(), kFieldWidthMetric, kFieldHeightMetric);
    FString text(node->getTitle());
    if (value)
        value->toString(text);
    // The string's pointer can be null, so an empty literal takes its place before the constructor
    // sees it.
    return new ULabel(rect, text.text() ? text.text() : "", uint32_t(node->getJustification()),
                      uint32_t(node->getStyle()));
}

UView* buildTextView(FTextViewNode* node, UValue* value)
{
    auto* view = new UTextView(node->getRect(), node->getTitle(), node->getJustification(), value);
    UFont font;
    // The wizard's shared font step does not test for UTextView, so the enclosing font is applied
    // here.
    if (getEnclosingFont(node, &font))
        view->setFont(font);
    return view;
}

// Accepts whatever bitmap the name gives, film strip or not, but builds nothing without one.
UView* buildBitmapDisplay(UIWizard& wizard, FBitmapDisplayNode* node, UValue* value)
{
    UBitmap* strip = bitmapNamed(wizard, node->getBitmap(), false);
    if (!strip)
        return nullptr;
    auto* display = new UBitmapDisplay(node->getRect(), value, strip);
    display->setName(node->getTitle());
    return display;
}

UView* buildListBox(UIWizard& wizard, FListBoxNode* node, UValue* value, IController* controller)
{
    // The controller is asked first and may provide a list view of its own. Only when it declines
    // with null is the standard list box made.
    if (controller)
        if (UView* view = controller->createView(node, wizard.peekDescription()))
            return view;
    return new UListBox(node->getRect(), node->getStyle(), node->getTitle(), value);
}

UView* buildProgressBar(FProgressBarNode* node, UValue* value)
{
    auto* bar = new UProgressBar(node->getRect(), uint32_t(node->getStyle()));
    // Without a bound value the control makes its own (0..100).
    bar->setValue(value);
    // An empty title leaves the bar's title untouched.
    if (*node->getTitle())
        bar->setTitle(node->getTitle());
    return bar;
}

}  // namespace

// The static casts trust the element id to match the node class, so a new id must be added
// together with its node type. An id with no case gives null, and the wizard then skips the
// element and its children.
UView* buildControlValueElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller)
{
    switch (node->getElementId())
    {
        case SkinElement::kScrollBar:
            return buildScrollBar(wizard, static_cast<FScrollBarNode*>(node), value);
        case SkinElement::kSlider:
            return buildSlider(wizard, static_cast<FSliderNode*>(node), value);
        case SkinElement::kKnob:
            return buildKnob(wizard, static_cast<FKnobNode*>(node), value);
        case SkinElement::kBitmapScale:
            return buildBitmapScale(wizard, static_cast<FBitmapScaleNode*>(node), value, controller);
        case SkinElement::kTextDisplay:
        case SkinElement::kEdit:
        case SkinElement::kValueBox:
        case SkinElement::kOptionMenu:
        case SkinElement::kOptionToggle:
        case SkinElement::kBitmapText:
            return buildTextDisplay(wizard, static_cast<FTextDisplayNode*>(node), value);
        case SkinElement::kRationalBox:
            return buildRationalBox(static_cast<FTextDisplayNode*>(node), value);
        // The button height is the default for both sides, so a box without a size comes out
        // square.
        case SkinElement::kUpDownBox:
            return new UUpDownBox(withDefaultSize(node->getRect(), kButtonHeightMetric, kButtonHeightMetric),
                                  static_cast<FUpDownBoxNode*>(node)->getStyle(), value, node->getTitle());
        case SkinElement::kImage:
            return buildImage(wizard, static_cast<FImageNode*>(node));
        case SkinElement::kLabel:
            return buildLabel(static_cast<FLabelNode*>(node), value);
        case SkinElement::kTextView:
            return buildTextView(static_cast<FTextViewNode*>(node), value);
        case SkinElement::kBitmapDisplay:
            return buildBitmapDisplay(wizard, static_cast<FBitmapDisplayNode*>(node), value);
        case SkinElement::kListBox:
            return buildListBox(wizard, static_cast<FListBoxNode*>(node), value, controller);
        case SkinElement::kProgressBar:
            return buildProgressBar(static_cast<FProgressBarNode*>(node), value);
        default:
            return nullptr;
    }
}

/*
 * Builds the controls around six values and keeps them in step. A user's change reaches update,
 * which picks a handler by the value's tag; the handler then writes the other values. Plain
 * setValue serves where no further handling is wanted, setValueAndNotify where a second handler
 * must run: brightness changes lead into takeComponents, and component changes into
 * applyBrightness. A file-wide flag stops that circle after one round. The selector gets a colour
 * only through writeToSelector.
 */
#include "gui/colors/ucolorselectordialog.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/colors/ucolorcell.h"
#include "gui/colors/ucolorcellarray.h"
#include "gui/colors/ucolorselector.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/uframe.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextedit.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/numbers/uintvalue.h"

CM_DEFINE_CLASS_RECORD(UColorSelectorDialog, UModalDialog, nullptr, 0)

namespace
{

[[maybe_unused]] constexpr int32_t kDialogStyle = 0xD2;
constexpr int32_t kFrameKind = 3;
constexpr uint32_t kLabelAlignment = 1;
constexpr uint32_t kLabelOptions = ULabel::kAutoWidth;
constexpr uint32_t kBoxOptions = 1;
constexpr uint32_t kSliderStyle = 0x400;
constexpr uint32_t kAttachRightEdge = 0x400;
constexpr uint32_t kTextFieldOptions = 3;
constexpr int32_t kBoxLeft = 55;
constexpr int32_t kSliderLeft = 110;
constexpr int32_t kPreviewWidth = 100;
constexpr int32_t kPreviewHeight = 50;
constexpr int32_t kMaxComponent = 255;

UTranslatableText kTitleText = {"Color Selector"};
UTranslatableText kStandardColorsText = {"Standard Colors"};
UTranslatableText kValueText = {"Value"};
UTranslatableText kRedText = {"Red"};
UTranslatableText kGreenText = {"Green"};
UTranslatableText kBlueText = {"Blue"};
UTranslatableText kOkText = {"OK"};
UTranslatableText kApplyText = {"Apply"};
UTranslatableText kCancelText = {"Cancel"};

// Set while the brightness handling writes the components, so that the
// component handler only refreshes the preview and the text.
bool updatingFromBrightness = false;

// 255 stored as 16 bits: White's red component.
float fullScale()
{
    return float(UColor::UColorNamed(UColor::kWhite).getRed());
}

int32_t to8Bit(uint16_t component)
{
    // Adding 0.5 before the cut rounds to the nearest step, so full scale gives 255.5 and thus
    // 255, and to16Bit takes 255 back to full scale.
    return int32_t(float(component) * float(kMaxComponent) / fullScale() + 0.5f);
}

uint16_t to16Bit(int32_t component)
{
    return uint16_t(int32_t(float(component) * (fullScale() / float(kMaxComponent)) + 0.5f));
}

uint16_t maxOf(const UColor& color)
{
    return std::max({color.getRed(), color.getGreen(), color.getBlue()});
}

// The brightness of a colour without rounding.
int32_t truncatedBrightness(const UColor& color)
{
    // A maximum that works out at 127.6 gives 127 here, but 128 from to8Bit.
    return int32_t(float(maxOf(color)) * float(kMaxComponent) / fullScale());
}

bool isBlack(const UColor& color)
{
    return maxOf(color) == 0;
}

UIntValue* componentValue(int32_t value)
{
    // The caller keeps the new reference; the dialog's destructor releases it.
    UIntValue* component = new UIntValue(0, kMaxComponent);
    component->setValue(value);
    return component;
}

}  // namespace

UColorSelectorDialog::UColorSelectorDialog(const FTypes::Rect& frame, UColorSelector* selector)
    : UModalDialog(frame, kDialogStyle, getTranslatedText(kTitleText)), selector(selector)
{
    const UColor start = selector ? selector->getColor() : UColor::UColorNamed(UColor::kBlack);
    brightnessValue = componentValue(to8Bit(maxOf(start)));
    redValue = componentValue(to8Bit(start.getRed()));
    greenValue = componentValue(to8Bit(start.getGreen()));
    blueValue = componentValue(to8Bit(start.getBlue()));
    indexValue = new UIntValue(0, UColor::kNamedColorCount - 1);
    indexValue->setValue(0);
    hexValue = new UColorValue;
    hexValue->setColor(start);
    build();
}

UColorSelectorDialog::~UColorSelectorDialog()
{
    // The controls outlive this part of the dialog: no notice may reach it.
    for (UValue* value :
         {static_cast<UValue*>(brightnessValue), static_cast<UValue*>(redValue), static_cast<UValue*>(greenValue),
          static_cast<UValue*>(blueValue), static_cast<UValue*>(indexValue), static_cast<UValue*>(hexValue)})
    {
        // A copy has none.
        if (!value)
            continue;
        // Detached before the release, because a control may still hold the value and would
        // otherwise send notices to a dialog already half destroyed. The tag is kept.
        value->setController(nullptr, value->getTag(), false);
        value->release();
    }
    // The slider's value is its own, not one of the six, so it is detached apart. A copied dialog
    // has no slider.
    if (valueSlider)
        valueSlider->getValue()->setController(nullptr, kBrightnessSlider, false);
}

void UColorSelectorDialog::build()
{
    // Without a scheme all four measures are 0 and no buttons are made further down.
    UScheme* scheme = getScheme();
    const int32_t m = scheme ? scheme->getMetric(0) : 0;
    const int32_t bh = scheme ? scheme->getMetric(1) : 0;
    const int32_t bw = scheme ? scheme->getMetric(2) : 0;
    const int32_t dh = scheme ? scheme->getMetric(3) : 0;
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    const int32_t fw = w - 2 * m;
    const int32_t fh = h - bh - 3 * m;

    UFrame* main = new UFrame(FTypes::Rect(m, m, w - m, h - bh - 2 * m), kFrameKind, nullptr);
    addChild(main);

    main->addChild(new ULabel(FTypes::Rect(m, m, fw - m, dh), getTranslatedText(kStandardColorsText), kLabelAlignment,
                              kLabelOptions));
    standardColors = new UColorCellArray(FTypes::Rect(m, m + dh, fw - m, m + 3 * dh), indexValue);
    standardColors->setController(this, kStandardColor);
    main->addChild(standardColors);

    main->addChild(new ULabel(FTypes::Rect(m, 3 * m + 3 * dh, fw - m, 3 * m + 4 * dh), getTranslatedText(kValueText),
                              kLabelAlignment, kLabelOptions));
    // Lies exactly one row step (m + dh) above the red row: with m = 8 and dh = 20 the four boxes
    // start at 82, 110, 138 and 166.
    const int32_t valueTop = 2 * m + 3 * dh + 6;
    valueBox = new UValueBox(FTypes::Rect(kBoxLeft, valueTop, kSliderLeft, valueTop + dh), kBoxOptions, brightnessValue,
                             "", 0);
    valueBox->setController(this, kBrightnessBox);
    main->addChild(valueBox);
    // This slider gets a value of its own, while the box uses brightnessValue. The two tags
    // therefore tell applyBrightness which one moved and which must follow.
    valueSlider = new USlider(FTypes::Rect(kSliderLeft, valueTop, fw - m, valueTop + dh), kSliderStyle,
                              brightnessValue->getValue(), 0, kMaxComponent, kMaxComponent);
    valueSlider->setAttachment(kAttachRightEdge);
    valueSlider->setController(this, kBrightnessSlider);
    main->addChild(valueSlider);

    UTranslatableText* titles[] = {&kRedText, &kGreenText, &kBlueText};
    UIntValue* components[] = {redValue, greenValue, blueValue};
    for (int32_t i = 0; i < 3; ++i)
    {
        const int32_t step = i * (m + dh);
        main->addChild(new ULabel(FTypes::Rect(m, 4 * m + 4 * dh + step, m + 50, 4 * m + 5 * dh + step),
                                  getTranslatedText(*titles[i]), kLabelAlignment, kLabelOptions));
        const int32_t top = 3 * m + 4 * dh + 6 + step;
        main->addChild(
            new UValueBox(FTypes::Rect(kBoxLeft, top, kSliderLeft, top + dh), kBoxOptions, components[i], "", 0));
        // Slider and box share one value, so setting the controller through the slider covers the
        // box as well. All three components carry the same tag, as takeComponents reads them
        // together.
        USlider* slider = new USlider(FTypes::Rect(kSliderLeft, top, fw - m, top + dh), kSliderStyle, components[i]);
        slider->setAttachment(kAttachRightEdge);
        slider->setController(this, kComponent);
        main->addChild(slider);
    }

    const int32_t previewLeft = m + (fw - kPreviewWidth) / 2;
    const int32_t previewTop = 7 * m + 7 * dh;
    UFrame* preview =
        new UFrame(FTypes::Rect(previewLeft, previewTop, previewLeft + kPreviewWidth, previewTop + kPreviewHeight),
                   kFrameKind, nullptr);
    previewCell =
        UColorCell::UColorCellFromColor(FTypes::Rect(0, 0, 94, 44), selector ? selector->getColor() : UColor(), 0);
    preview->addChild(previewCell);
    main->addChild(preview);

    addChild(
        new UTextEdit(FTypes::Rect(fw - bw - m, fh - bh - m, fw - m, fh - m), kTextFieldOptions, hexValue, nullptr, 0));
    hexValue->setController(this, kText, false);

    struct Button
    {
        UTranslatableText* title;
        int32_t options;
        int32_t tag;
        int32_t stepsLeft;
    };
    const Button buttons[] = {{&kOkText, 1, kOk, 0}, {&kApplyText, 0, kApply, 1}, {&kCancelText, 0, kCancel, 2}};
    for (const Button& button : buttons)
    {
        const int32_t shift = button.stepsLeft * (bw + m);
        // stepsLeft counts from the right edge. With w = 400, bw = 70 and m = 8, "OK" spans 322 to
        // 392, "Apply" 244 to 314 and "Cancel" 166 to 236.
        URect rect(w - bw - m - shift, h - bh - m, w - m - shift, h - m);
        UView* view = scheme ? scheme->createControl(kTextButtonKind, rect, button.options, nullptr,
                                                     getTranslatedText(*button.title))
                             : nullptr;
        UControl* control = cmCast<UControl>(view);
        if (!control)
        {
            if (view)
                view->release();
            continue;
        }
        control->setController(this, button.tag);
        addChild(control);
        if (button.tag == kOk)
            setDefaultButton(control);
    }
}

// ----- change handling -----------------------------------------------------------------

void UColorSelectorDialog::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    if (!value)
    {
        UModalDialog::update(subject, message);
        return;
    }
    switch (value->getTag())
    {
        case kOk:
            // The colour and accepted are both set before close, so that code waiting in runModal
            // finds them when it returns.
            writeToSelector();
            accepted = true;
            close();
            break;
        case kApply:
            writeToSelector();
            break;
        case kCancel:
            // Does not take back what "Apply" has already written.
            close();
            break;
        case kStandardColor:
            takeStandardColor();
            break;
        case kBrightnessSlider:
        case kBrightnessBox:
            applyBrightness(value->getTag());
            break;
        case kComponent:
            takeComponents();
            break;
        case kText:
            takeText();
            break;
        default:
            break;
    }
}

UColor UColorSelectorDialog::componentColor() const
{
    // A start colour with finer 16-bit components comes out rounded to 8 bits, even if nothing was
    // moved.
    return UColor::UColorRGB16(to16Bit(redValue->getValue()), to16Bit(greenValue->getValue()),
                               to16Bit(blueValue->getValue()));
}

void UColorSelectorDialog::writeToSelector()
{
    if (selector)
        selector->setColor(componentColor());
}

void UColorSelectorDialog::setBase(const UColor& color)
{
    // Black has no proportions to scale: every brightness would give black again. With White the
    // slider runs through the greys instead.
    baseColor = isBlack(color) ? UColor::UColorNamed(UColor::kWhite) : color;
}

void UColorSelectorDialog::takeStandardColor()
{
    // The order of the steps below matters. The notice moves the slider and rewrites the
    // components from the old base, which may give a different colour; the exact components,
    // preview and text are then written over that result, and the new base is set last.
    const UColor color = UColor::UColorNamed(indexValue->getValue());
    // Runs the brightness handling at once, still on the old base colour.
    brightnessValue->setValueAndNotify(truncatedBrightness(color));
    redValue->setValue(to8Bit(color.getRed()));
    greenValue->setValue(to8Bit(color.getGreen()));
    blueValue->setValue(to8Bit(color.getBlue()));
    previewCell->setColor(color);
    hexValue->setColor(color);
    setBase(color);
}

void UColorSelectorDialog::applyBrightness(int32_t tag)
{
    if (tag == kBrightnessSlider)
        brightnessValue->setValue(valueSlider->getValue()->getValue());
    else
        valueSlider->getValue()->setValue(brightnessValue->getValue());
    const float brightness = float(brightnessValue->getValue());
    const uint16_t baseMax = maxOf(baseColor);
    // Brightness is in 8 bits and the base maximum in 16, so k scales and converts in one step. A
    // base with green at half its red and no blue gives 200, 100 and 0 at brightness 200.
    const float k = baseMax ? brightness / float(baseMax) : 0.0f;
    // Without the flag takeComponents would make the dimmed colour the new base; at brightness 0
    // that is black, so White would replace it and the proportions would be lost.
    updatingFromBrightness = true;
    redValue->setValue(int32_t(float(baseColor.getRed()) * k + 0.5f));
    greenValue->setValue(int32_t(float(baseColor.getGreen()) * k + 0.5f));
    // Only the last component notifies, so takeComponents runs once, with all three in place, and
    // before the flag is cleared.
    blueValue->setValueAndNotify(int32_t(float(baseColor.getBlue()) * k + 0.5f));
    updatingFromBrightness = false;
}

void UColorSelectorDialog::takeComponents()
{
    const UColor color = componentColor();
    previewCell->setColor(color);
    hexValue->setColor(color);
    if (updatingFromBrightness)
        return;
    // The base must be set before the notice, since applyBrightness scales from it. Components
    // 200, 100 and 0 give brightness 200, which scales the new base back to 200, 100 and 0; the
    // nested call of this method then ends at the flag.
    setBase(color);
    brightnessValue->setValueAndNotify(int32_t(float(maxOf(color)) * float(kMaxComponent) / fullScale() + 0.5f));
}

void UColorSelectorDialog::takeText()
{
    UColor color;
    hexValue->getColor(color);
    // A plain setValue leaves applyBrightness out, so the slider has to be moved by hand. hexValue
    // is not written, which leaves the user's text as it is.
    brightnessValue->setValue(truncatedBrightness(color));
    valueSlider->getValue()->setValue(brightnessValue->getValue());
    redValue->setValue(to8Bit(color.getRed()));
    greenValue->setValue(to8Bit(color.getGreen()));
    blueValue->setValue(to8Bit(color.getBlue()));
    previewCell->setColor(color);
    setBase(color);
}

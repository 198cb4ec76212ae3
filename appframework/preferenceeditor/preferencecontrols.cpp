/*
 * Builds the view through which one preference item is edited. createControl lets the item make
 * its edit value first, then picks a control by the item's type and binds it to that value, so the
 * control works on the edit value. Simple types are made directly; the two slider types are put
 * together from several views by sliderRow and framedSlider. Sizes come from the current scheme
 * and the items' label width, and the code copes with a missing scheme.
 */
#include "appframework/preferenceeditor/preferencecontrols.h"

#include "appframework/preferences/gpreferencevalue.h"
#include "gui/controls/uframe.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/urect.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/ulabel.h"
#include "gui/text/upassworddisplay.h"
#include "gui/text/utextdisplay.h"
#include "gui/text/utextedit.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/uvalue.h"

namespace preferencecontrols
{

namespace
{

// The scheme's font and colour of the "min" and "max" labels.
constexpr int32_t kValueLabelFont = 3;
constexpr int32_t kValueLabelColor = 20;
// Text field options: framed.
constexpr uint32_t kFieldOptions = 1;
constexpr uint32_t kOptionMenuOptions = 0x10001;
// The framed slider's value display: no title, transparent.
constexpr uint32_t kValueDisplayOptions = 0x202;
constexpr int32_t kFramedKind = 3;
// Label alignment words: 1 left, 2 right.
constexpr uint32_t kAlignLeft = 1;
constexpr uint32_t kAlignRight = 2;
// The slider row's fixed widths and gaps.
constexpr int32_t kValueLabelWidth = 20;
constexpr int32_t kSliderShortening = 46;
constexpr int32_t kMaxLabelGap = 3;
constexpr int32_t kNameGap = 10;

// Without a scheme every metric counts as 0.
int32_t metric(UScheme* scheme, int32_t index)
{
    return scheme ? scheme->getMetric(index) : 0;
}

// A name without text becomes "", so the controls are handed a valid C string in either case.
const char* nameOf(const GPreferenceValue& item)
{
    return item.getName().text() ? item.getName().text() : "";
}

// A text-like control takes the item's unit.
UView* withUnit(UTextDisplay* display, const GPreferenceValue& item)
{
    // An item without a unit leaves the display's unit untouched.
    if (!item.getUnitText().isEmpty())
        display->setUnit(item.getUnitText().text());
    return display;
}

// Lays the parts out from left to right in the row's own coordinates, with x as the running edge.
// With a label width of 100 the "min" label takes 0 to 20, the slider 20 to 174, the "max" label
// 177 to 197, and the name starts at 207.
UView* sliderRow(GPreferenceValue& item, UValue* value, const FTypes::Rect& rect, UScheme* scheme)
{
    const int32_t labelWidth = GPreferenceValue::getLabelWidth();
    const int32_t height = rect.bottom - rect.top;
    const int32_t width = rect.right - rect.left;
    auto* row = new UView(rect, nullptr);

    auto* minLabel = new ULabel(FTypes::Rect(0, 0, kValueLabelWidth, height), translated("min"), kAlignRight, 0);
    int32_t x = kValueLabelWidth;
    const int32_t sliderWidth = 2 * labelWidth - kSliderShortening;
    // Without a scheme there is no slider, but x still moves on by its width, so the labels keep
    // their places.
    UView* slider = scheme ? scheme->createControl(kSliderKind, URect(x, 0, x + sliderWidth, height),
                                                   int32_t(kSliderOptions), value, nullptr)
                           : nullptr;
    x += sliderWidth + kMaxLabelGap;
    auto* maxLabel = new ULabel(FTypes::Rect(x, 0, x + kValueLabelWidth, height), translated("max"), kAlignLeft, 0);
    x += kValueLabelWidth + kNameGap;
    if (scheme)
        for (ULabel* label : {minLabel, maxLabel})
        {
            // Works on a copy, so that setting the colour does not change the scheme's own font.
            UFont font(*scheme->getFont(kValueLabelFont));
            font.setColor(scheme->getColor(kValueLabelColor));
            label->setFont(font);
        }
    row->addChild(minLabel);
    if (slider)
        row->addChild(slider);
    row->addChild(maxLabel);
    // The name gets what is left of the row. With a label width of 100, a row of 207 or less has
    // no room and shows none.
    if (x < width)
        row->addChild(new ULabel(FTypes::Rect(x, 0, width, height), nameOf(item), kAlignLeft, 0));
    row->sizeToFit(0, 0);
    return row;
}

// Stacks the slider and its value display, both bound to the same value, one row height each. With
// a height of 20 and a margin of 10, the slider spans 10 to 30, the display 30 to 50, and the
// frame is 60 high before it is fitted.
UView* framedSlider(GPreferenceValue& item, UValue* value, const FTypes::Rect& rect, UScheme* scheme)
{
    const int32_t margin = metric(scheme, kMetricMargin);
    const int32_t height = rect.bottom - rect.top;
    const int32_t sliderWidth = 2 * GPreferenceValue::getLabelWidth();
    auto* frame =
        new UFrame(FTypes::Rect(0, 0, rect.right - rect.left, 2 * height + 2 * margin), kFramedKind, nameOf(item));
    if (UView* slider =
            scheme ? scheme->createControl(kSliderKind, URect(margin, margin, margin + sliderWidth, margin + height),
                                           int32_t(kSliderOptions), value, nullptr)
                   : nullptr)
        frame->addChild(slider);
    frame->addChild(new UTextDisplay(FTypes::Rect(margin, margin + height, margin + sliderWidth, margin + 2 * height),
                                     kValueDisplayOptions, value, nullptr, UTextDisplay::kWidthFromTitle));
    frame->sizeToFit(margin, -1);
    // The holder carries the position from rect; the frame inside it starts at 0, 0.
    auto* holder = new UView(rect, nullptr);
    holder->addChild(frame);
    holder->sizeToFit(0, 0);
    return holder;
}

}  // namespace

UView* createControl(GPreferenceValue& item, const FTypes::Rect& rect)
{
    // Has to come before getEditValue, which hands out the value made here. It runs for types
    // without a control too.
    item.createEditor(rect);
    UValue* value = item.getEditValue();
    if (!value)
        return nullptr;
    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t labelWidth = GPreferenceValue::getLabelWidth();
    const char* name = nameOf(item);
    switch (item.getType())
    {
        case GPreferenceValue::kCheckBox:
        {
            FTypes::Rect box = rect;
            // The height comes from the scheme, not from rect; the width stays that of rect.
            box.bottom = box.top + metric(scheme, kMetricCheckBoxHeight);
            return new UCheckBox(box, value, name);
        }
        case GPreferenceValue::kTextField:
            return withUnit(new UTextEdit(rect, kFieldOptions, value, name, 2 * labelWidth), item);
        case GPreferenceValue::kOptionMenu:
            return new UOptionMenu(rect, kOptionMenuOptions, value, name, 2 * labelWidth);
        case GPreferenceValue::kValueBox:
            return withUnit(new UValueBox(rect, kFieldOptions, value, name, labelWidth), item);
        case GPreferenceValue::kSlider:
            return sliderRow(item, value, rect, scheme);
        case GPreferenceValue::kFramedSlider:
            return framedSlider(item, value, rect, scheme);
        case GPreferenceValue::kPushButton:
        {
            // Only the top left corner of rect counts here: the button has the scheme's button
            // size, then fits itself.
            const URect place(rect.left, rect.top, rect.left + metric(scheme, kMetricButtonWidth),
                              rect.top + metric(scheme, kMetricControlHeight));
            // Without a scheme no button can be made, and the caller gets null just as for a type
            // without a control.
            UView* button = scheme ? scheme->createControl(kTextButtonKind, place, 0, value, name) : nullptr;
            if (button)
            {
                button->setAttachment(UView::kAttachLeft);
                button->sizeToFit(0, 0);
            }
            return button;
        }
        case GPreferenceValue::kPasswordField:
            return withUnit(new UPasswordDisplay(rect, kFieldOptions, value, name, 2 * labelWidth), item);
        default:
            return nullptr;
    }
}

}  // namespace preferencecontrols

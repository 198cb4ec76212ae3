/*
 * Paints a plain background while holding its value's text for getText. The text is refreshed in
 * update, which the constructor calls once itself so that it is filled from the start.
 */
#include "gui/valueboxes/usegmentedvaluebox.h"

#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(USegmentedValueBox, UTextDisplay, nullptr, 0)

USegmentedValueBox::USegmentedValueBox(const FTypes::Rect& frame, uint32_t options, const char* name, UValue* value)
    : UTextDisplay(frame, options, value, name, kWidthFromTitle)
{
    if (UScheme* scheme = UScheme::getCurrentScheme())
        setBrush(*scheme->getBrush(UScheme::kDataFieldBack));
    updateSize();
    if (!getName().isEmpty())
        setFieldWidth(kTitledFieldWidth);
    setWantsFocus(true);
    update(getValue(), UValue::kChanged);
}

CmObject* USegmentedValueBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    USegmentedValueBox* self = const_cast<USegmentedValueBox*>(this);
    USegmentedValueBox* copy = new USegmentedValueBox(getRect(), self->getOptions(), getName().text(), getValue());
    copyDisplayPartTo(*copy);
    // Only these two need copying by hand; the copy's text comes from its own constructor.
    copy->text2 = text2;
    copy->state = state;
    return copy;
}

void USegmentedValueBox::update(CmObject* subject, int32_t message)
{
    if (subject == getValue())
        getValue()->toString(text);
    // Runs for every subject, after the refresh, so the base class already finds the new text in
    // place.
    UTextDisplay::update(subject, message);
}

bool USegmentedValueBox::draw(const FTypes::Rect& update)
{
    UDrawPort port(this);
    port.setBrush(*getBackground());
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    // Skips UTextDisplay's drawing, which would come after the fill.
    return UControl::draw(update);
}

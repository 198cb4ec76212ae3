/*
 * Maps rows to values for a list box, drawing a row's text and setting the value when a row is
 * selected; with no box or a row out of range it does nothing.
 */
#include "gui/tables/ulistboxdef.h"

#include "gui/drawing/udrawdevice.h"
#include "gui/tables/ulistbox.h"
#include "gui/values/uvalue.h"

namespace
{

constexpr int32_t kTextInset = 3;

}  // namespace

void UListBoxDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    if (column != 0)
        return;
    if (const char* text = getRowText(row))
        device.drawTextInRect(text, rect, UDrawDevice::kAlignLeft, kTextInset);
}

bool UListBoxDef::onRowSelected(int32_t row)
{
    if (!box || row < 0 || row >= box->countEntries())
        return true;
    UValue* value = box->getValue();
    box->setChangeFromList(true);
    // The mark must be set during this call, as the box's update() reads it when the notice
    // arrives.
    value->setValueAndNotify(int32_t(int64_t(value->getMin()) + row));
    box->setChangeFromList(false);
    return true;
}

const char* UListBoxDef::getRowText(int32_t row)
{
    if (!box || row < 0 || row >= box->countEntries())
        return nullptr;
    UValue* value = box->getValue();
    value->valueToString(int32_t(int64_t(value->getMin()) + row), scratch);
    return scratch.text() ? scratch.text() : "";
}

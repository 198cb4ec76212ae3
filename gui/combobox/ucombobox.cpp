/*
 * Joins a text value and a list value: the user types into a text field or picks from a pop-up,
 * and the pick's text goes into the text value. The button's value reports to update, which calls
 * popup, as the Down Arrow key does; popup then takes the menu or the list route, depending on the
 * list value. Both routes open below the box, set the list value to the pick and copy its text
 * across. The box holds a reference to the list value from setListValue until the destructor or a
 * replacement.
 */
#include "gui/combobox/ucombobox.h"

#include <algorithm>
#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/menus/umenuvalue.h"
#include "gui/schemes/uscheme.h"
#include "gui/selectors/umatrixpopupselector.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/tables/ustringlist.h"
#include "gui/text/utextedit.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"

CM_DEFINE_CLASS_RECORD(UComboBox, UControl, nullptr, 0)

namespace
{

FInitializer comboBoxInitializer(&UComboBox::registerControlClass, "UComboBox", nullptr);

constexpr int32_t kMetricScrollBarWidth = 6;
constexpr int32_t kMetricDataFieldHeight = 3;
constexpr int32_t kMetricDataFieldWidth = 4;
constexpr int32_t kButtonOptions = UUpDownBox::kDown;

}  // namespace

UComboBox::UComboBox(const FTypes::Rect& frame, uint32_t textStyle, UValue* textValue, UValue* listValue,
                     const char* name, int32_t textOption)
    : UControl(frame, nullptr, textValue)
{
    makeButton();
    setListValue(listValue);
    UTextEdit* field = new UTextEdit(fieldRect(), textStyle, getValue(), name, textOption);
    field->setRect(fieldRect(), true);
    // Tied to both sides, the field stretches with the box, while the button is tied to the right
    // only and keeps its width.
    field->setAttachment(kAttachLeft | kAttachRight);
    textField = field;
    addChild(field);
}

UComboBox::UComboBox(const FTypes::Rect& frame, UValue* textValue, UValue* listValue, UView* field)
    : UControl(frame, nullptr, textValue)
{
    makeButton();
    setListValue(listValue);
    setTextField(field);
}

CmObject* UComboBox::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The copy starts with no text field; it needs one through setTextField before text can be
    // typed into it.
    auto* copy = new UComboBox(getRect(), getValue(), listValue, nullptr);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->listHeight = listHeight;
    copy->flags = flags;
    return copy;
}

UComboBox::~UComboBox()
{
    // Passing null releases the reference that setListValue took.
    setListValue(nullptr);
}

void UComboBox::makeButton()
{
    const int32_t width = getWidth();
    button =
        new UUpDownBox(FTypes::Rect(width - kButtonWidth, 0, width, getHeight() - 1), kButtonOptions, nullptr, nullptr);
    // Makes this box the controller of the button's value, so its changes arrive in update, where
    // the tag identifies them.
    button->getValue()->setController(this, kButtonTag, false);
    button->setAttachment(kAttachRight);
    addChild(button);
}

FTypes::Rect UComboBox::fieldRect() const
{
    // Leaves the button's strip free: in a box 120 wide the field spans 0 to 107 and the button
    // 107 to 120.
    return FTypes::Rect(0, 0, getWidth() - kButtonWidth, getHeight());
}

void UComboBox::setTextField(UView* view)
{
    // The reference is dropped only if the old field really was a child here; the new view is
    // sized before it is added.
    if (textField && removeChild(textField))
        textField->release();
    textField = view;
    if (textField)
    {
        textField->setRect(fieldRect(), true);
        addChild(textField);
    }
}

void UComboBox::setListValue(UValue* value)
{
    // The new value is retained before the old one is released, so setting the same value again
    // cannot destroy it.
    if (value)
        value->addRef();
    if (listValue)
        listValue->release();
    listValue = value;
}

void UComboBox::setFont(const UFont& font)
{
    if (UTextDisplay* display = cmCast<UTextDisplay>(textField))
        display->setFont(font);
}

void UComboBox::setTextAlignment(uint32_t bits)
{
    if (UTextEdit* edit = cmCast<UTextEdit>(textField))
        edit->setAlignment(uint8_t(bits));
}

void UComboBox::onFocus()
{
    focusTextField();
}

void UComboBox::focusTextField()
{
    if (UController* controller = UController::get(); controller && textField)
        controller->setFocusView(textField);
}

bool UComboBox::onKeyDown(const UKeyCode& key)
{
    if (key.virtualKey == kDownArrowKey)
    {
        // The key counts as handled even when there is nothing to open and popup returns -1.
        popup();
        return true;
    }
    return UView::onKeyDown(key);
}

void UComboBox::update(CmObject* subject, int32_t message)
{
    UValue* value = cmCast<UValue>(subject);
    // The text value is excluded because it could carry the same tag. A button value going back to
    // 0 opens nothing, so one press does not open the list twice.
    if (value && value != getValue() && value->getTag() == kButtonTag && value->getValue() != 0)
    {
        popup();
        return;
    }
    UControl::update(subject, message);
}

int32_t UComboBox::popup()
{
    if (!listValue)
        return -1;
    // A plain value, or a menu value that has no menu object yet, is shown as a list of its
    // positions.
    UMenuValue* menuValue = cmCast<UMenuValue>(listValue);
    if (menuValue && menuValue->getMenuObject())
        return popupMenu();
    return popupList();
}

int32_t UComboBox::popupMenu()
{
    // The extra reference keeps the value alive while the menu is open, even if setListValue
    // replaces it meanwhile.
    CmRef<UMenuValue> menuValue = CmRef<UMenuValue>::retain(cmCast<UMenuValue>(listValue));
    menuValue->prepareMenu();
    // Fetched after prepareMenu, which may change the menu; a null menu counts as nothing chosen.
    UMenu* menu = menuValue->getMenuObject();
    FTypes::Point where(0, getHeight());
    localToScreen(where);
    int32_t tag = 0;
    const int32_t chosen = menu ? menu->popup(where, -1, &tag) : -1;
    if (chosen >= 0)
    {
        // In tag mode the value takes the chosen item's tag, otherwise its position.
        menuValue->setValue(menuValue->isTagMode() ? tag : chosen);
        FString text;
        menuValue->toString(text);
        getValue()->fromString(text.text() ? text.text() : "");
        // Comes last, so the list value's controller finds the new text already in place.
        // kUpdateTargetOnSelect is not consulted on this route.
        menuValue->notifyController();
    }
    // Runs after a cancel too, to pair with prepareMenu.
    menuValue->menuClosed();
    return chosen;
}

int32_t UComboBox::popupList()
{
    CmRef<UValue> value = CmRef<UValue>::retain(listValue);
    // The loop below steps the value itself through its positions to get their texts; without this
    // its controller would hear of every step.
    value->setNotifying(false);
    const int32_t minimum = value->getMin();
    const int32_t current = value->getValue();
    // Computed in 64 bits: the full 32-bit range spans 4294967296 positions, which would overflow
    // int32_t, and is cut to 10000. A range of 1 to 5 gives 5 rows, and a maximum below the
    // minimum gives none.
    const int64_t span = int64_t(value->getMax()) - minimum + 1;
    const int32_t count = int32_t(std::clamp<int64_t>(span, 0, kMaxListEntries));

    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t width = (scheme ? scheme->getMetric(kMetricScrollBarWidth) : 0) + getWidth();
    CmRef<UStringList> list =
        CmRef<UStringList>::adopt(new UStringList(FTypes::Rect(0, 0, width, listHeight), kListOptions, 0, nullptr));
    FString text;
    for (int32_t i = 0; i < count; i++)
    {
        value->setValue(int32_t(int64_t(minimum) + i));
        value->toString(text);
        list->addString(text.text() ? text.text() : "");
    }
    // A current position beyond the cut has no row, so the list then opens without a selection.
    const int64_t currentRow = int64_t(current) - minimum;
    if (currentRow >= 0 && currentRow < count)
    {
        list->selectRow(int32_t(currentRow));
        list->scrollCellIntoView(0, int32_t(currentRow));
    }
    // Restored before the pop-up opens, so a cancel leaves the value as it was; notices come back
    // on only after this silent write.
    value->setValue(current);
    value->setNotifying(true);

    FTypes::Point where(0, getHeight());
    localToScreen(where);
    UMatrixPopupSelector selector(list.get());
    int32_t row = -1;
    int32_t column = -1;
    // A cancel and a row outside the list both end as -1.
    if (!selector.popup(where, row, column, 0) || row < 0 || row >= count)
        row = -1;
    if (row >= 0)
    {
        // Row 3 of a range that starts at 10 sets 13. The list value's controller hears of it
        // before the text value changes.
        value->setValueAndNotify(int32_t(int64_t(minimum) + row));
        value->toString(text);
        const char* chosen = text.text() ? text.text() : "";
        UValue* target = getValue();
        if (flags & kUpdateTargetOnSelect)
            target->fromString(chosen);
        else
        {
            // The text changes without its controller hearing of it.
            CmObject* controller = target->getController();
            // Saved beforehand, since the same controller and tag must be put back after the
            // silent change.
            const int32_t tag = target->getTag();
            target->setController(nullptr, tag, false);
            target->fromString(chosen);
            target->setController(controller, tag, false);
        }
    }
    // The focus goes to the text field after a cancel as well, so typing can go on.
    focusTextField();
    return row;
}

bool UComboBox::registerControlClass()
{
    // An existing registration of the class name is kept, so running this again changes nothing.
    if (!UIWizard::isControlClassRegistered(kClassName))
        UIWizard::registerControlClass(kClassName, &createFromDescription);
    return true;
}

UView* UComboBox::createFromDescription(FViewNode* node, IController* controller)
{
    FControlNode* control = dynamic_cast<FControlNode*>(node);
    if (!control)
        return nullptr;
    // Without a controller both values are null and the box is still built; popup then returns -1.
    UValue* textValue = controller ? controller->getValue(control->getName()) : nullptr;
    UValue* list = controller ? controller->getValue(control->getAttributeText("menu")) : nullptr;
    const char* style = control->getAttributeText("style");
    uint32_t textStyle = 0;
    control->getEditStyle(textStyle);
    uint32_t alignment = 0;
    const bool aligned = control->getJustification(alignment);

    FTypes::Rect frame = node->getRect();
    UScheme* scheme = UScheme::getCurrentScheme();
    // A skin may leave out a size: equal edges take the scheme's default, or stay at 0 without a
    // scheme.
    if (frame.right == frame.left)
        frame.right = frame.left + (scheme ? scheme->getMetric(kMetricDataFieldWidth) : 0);
    if (frame.bottom == frame.top)
        frame.bottom = frame.top + (scheme ? scheme->getMetric(kMetricDataFieldHeight) : 0);

    UComboBox* box = new UComboBox(frame, textStyle, textValue, list, nullptr, 0);
    // Without a justification in the node the field keeps the alignment it was built with.
    if (aligned)
        box->setTextAlignment(alignment);
    // The flag is on by default, so the style word can only switch it off. It is found anywhere in
    // the style text.
    if (std::strstr(style, "noTargetUpdateOnSelect"))
        box->flags &= ~kUpdateTargetOnSelect;
    return box;
}

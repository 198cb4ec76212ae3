/*
 * Shows the current setting of a value as text with an arrow, and opens its options on a click. A
 * click takes one of three paths: the value's own menu, a temporary menu built from the value's
 * range, or a scrolling list; each ends by storing the choice with setValueAndNotify. The wheel
 * and the keys change the value directly, without opening anything. Layout and drawing depend on
 * updateSize, which keeps the arrow strip out of the text rectangle, while getArrowRect finds the
 * strip again from that rectangle's right edge. Rollover controls reserve no strip and show their
 * arrow only under the pointer.
 */
#include "gui/optionmenus/uoptionmenu.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upoint.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/schemes/uscheme.h"
#include "gui/selectors/umatrixpopupselector.h"
#include "gui/tables/ustringlist.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(
    UOptionMenu, UTextDisplay, []() -> CmObject* { return new UOptionMenu; }, 0)

constinit const FUID UOptionMenu::valueInterfaceId(0xE6D7CD01, 0xFD384476, 0x9EEBF970, 0x5C05E337);

namespace
{

constexpr int32_t kLabelFont = 1;
constexpr int32_t kSmallLabelFont = 2;
constexpr int32_t kLabelColor = 20;
constexpr int32_t kLabelInactiveColor = 21;
constexpr int32_t kFieldBorderMetric = 5;
constexpr int32_t kScrollBarWidthMetric = 6;
constexpr int32_t kBlack = 0;
// Scheme elements of the arrow's bevel and of the field frame.
constexpr int32_t kBevelElement = 9;
constexpr int32_t kPressedBevelElement = 10;
constexpr int32_t kFieldFrameElement = 7;
constexpr int32_t kInactiveFieldFrameElement = 8;
// The menu of a range: flags of a pop-up menu built for one click.
constexpr uint32_t kRangeMenuFlags = 1024;
// The list pop-up: type-ahead, a vertical bar and a border; 100 pixels high
// unless the pop-up rectangle says otherwise.
constexpr uint32_t kListOptions = 0x4000012;
constexpr int32_t kDefaultListHeight = 100;
// Virtual keys.
constexpr uint8_t kEndKey = 9;
constexpr uint8_t kHomeKey = 10;
constexpr uint8_t kUpArrowKey = 12;
constexpr uint8_t kDownArrowKey = 14;
constexpr uint8_t kPageUpKey = 15;
constexpr uint8_t kPageDownKey = 16;
constexpr uint8_t kPadPlusKey = 35;
constexpr uint8_t kPadMinusKey = 37;

// The number of options of a range, in 64 bits, capped.
int32_t rangeCount(UValue* value)
{
    // The difference of two 32-bit limits may not fit in 32 bits. A range of -2 to 2 gives 5
    // options, and a maximum more than one below the minimum is raised to 0.
    const int64_t count = int64_t(value->getMax()) - int64_t(value->getMin()) + 1;
    return int32_t(std::clamp<int64_t>(count, 0, UOptionMenu::kMaxRangeEntries));
}

UValue* followProxies(UValue* value)
{
    // A chain of proxies ends at a plain value; a cycle is not followed
    // beyond a bounded depth.
    for (int32_t depth = 0; depth < 64; depth++)
    {
        UValueProxy* proxy = cmCast<UValueProxy>(value);
        // A proxy without a target ends the chain and is returned itself, so the result may still
        // be a proxy.
        if (!proxy || !proxy->getTarget())
            return value;
        value = proxy->getTarget();
    }
    return value;
}

}  // namespace

UOptionMenu::UOptionMenu() : UTextDisplay()
{
    setAlignment(1);
}

UOptionMenu::UOptionMenu(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* title,
                         int32_t fieldWidth)
    : UTextDisplay(frame, options, value, title, fieldWidth)
{
    setAlignment(1);
    updateSize();
    // Only a control with a visible title asks for focus here and adapts its width to the label;
    // kSizeDisplay keeps the width of the given frame.
    if (title && *title && !(options & kNoTitle))
    {
        setWantsFocus(true);
        if (!(options & kSizeDisplay))
            sizeToFit();
    }
}

UOptionMenu::UOptionMenu(const FTypes::Rect& frame, uint32_t options, UMenu* menu, const char* title,
                         int32_t fieldWidth, bool idMode)
    : UOptionMenu(frame, options, CmRef<UMenuValue>::adopt(new UMenuValue(menu, idMode)).get(), title, fieldWidth)
{
    if (menu && (options & kMenuBreak))
        menu->setFlags(menu->getFlags() | kMenuColumnBreak);
    updateSize();
}

CmObject* UOptionMenu::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UOptionMenu* self = const_cast<UOptionMenu*>(this);
    // The copy is built on the same value object, so both controls show and change one setting.
    UOptionMenu* copy = new UOptionMenu(getRect(), self->getOptions(), getValue(), getName().text(), getFieldWidth());
    copy->popupRect = popupRect;
    // The constructor may have changed the width through sizeToFit, so the original rectangle is
    // put back.
    copy->setRect(getRect(), false);
    copyDisplayPartTo(*copy);
    return copy;
}

// ----- the menu value ------------------------------------------------------------

UMenuValue* UOptionMenu::getMenuValue()
{
    // Null when the value behind the proxies is not a menu value, for example a plain range;
    // callers use this to choose how to open the options.
    return cmCast<UMenuValue>(followProxies(getValue()));
}

UMenu* UOptionMenu::getMenu()
{
    UMenuValue* menuValue = getMenuValue();
    return menuValue ? menuValue->getMenuObject() : nullptr;
}

void UOptionMenu::setMenu(UMenu* menu)
{
    UValue* old = getValue();
    CmRef<UMenuValue> fresh = CmRef<UMenuValue>::adopt(new UMenuValue(menu, false));
    // Controller and tag are handed over before the new value is installed. The new value is in
    // index mode, even if the old one used tags.
    fresh->setController(old->getController(), old->getTag(), false);
    setValue(fresh.get());
}

// ----- opening the options -------------------------------------------------------

bool UOptionMenu::isHovered() const
{
    return (getFlags() & kMouseOver) != 0;
}

bool UOptionMenu::onMouseDown(const FTypes::Point&)
{
    UValue* value = getValue();
    // A disabled control still consumes the click.
    if (!value || !value->isEnabled())
        return true;
    // The menu may drop the control or its window; both stay until the end.
    CmRef<UOptionMenu> self = CmRef<UOptionMenu>::retain(this);
    CmRef<UView> window = CmRef<UView>::retain(getWindow());

    // The pop-up opens at the lower left corner of the control. If the local origin lies at (100,
    // 50) on the screen and the control is 20 high, the point is (100, 70).
    FTypes::Point where(0, 0);
    localToScreen(where);
    where.y += getRect().bottom - getRect().top;
    // drawArrow reads this flag to choose the pressed bevel, so it is set before the first redraw
    // and cleared before the second.
    menuOpen = true;
    const uint32_t options = getOptions();
    // A rollover control counts as having an arrow even with kNoDropdown or kTransparent.
    const bool arrowShown = !(options & (kNoDropdown | kTransparent)) || (options & kRollover);
    if (arrowShown)
        redrawArrow();

    UMenuValue* menuValue = getMenuValue();
    // A menu with kUpdateItems or kCommandMenu opens as a menu even when kPopupSelect is set,
    // because popupList looks at neither option.
    const bool listWanted = (options & kPopupSelect) &&
                            !(menuValue && menuValue->getMenuObject() && (options & (kUpdateItems | kCommandMenu)));
    if (menuValue && menuValue->getMenuObject() && !listWanted)
        popupMenuValue(where);
    else if (!(options & kPopupSelect))
        popupRange(where);
    else
        popupList(where);

    menuOpen = false;
    if (options & kRollover)
    {
        // The pointer may have left while the menu was open, and a rollover control draws its
        // arrow only while hovered.
        if (isHovered())
            redrawArrow();
    }
    else if (arrowShown)
        redrawArrow();
    return true;
}

void UOptionMenu::popupMenuValue(const FTypes::Point& where)
{
    // Both references last to the end because prepareMenu, the open menu or the controller's
    // reaction may replace the value or drop the menu.
    CmRef<UMenuValue> menuValue = CmRef<UMenuValue>::retain(getMenuValue());
    CmRef<UMenu> menu = CmRef<UMenu>::retain(menuValue->getMenuObject());
    const uint32_t options = getOptions();
    const bool idMode = menuValue->isTagMode();

    // Comes first because a subclass may rebuild the items here; the enabled states, the range and
    // the check mark below must refer to the rebuilt items.
    menuValue->prepareMenu();
    if (options & kUpdateItems)
        menu->updateEnabled();
    int32_t target = kNoTarget;
    UMenuItem* checked = nullptr;
    // A command menu has no current choice to mark, so range, check mark and target are left out.
    if (!(options & kCommandMenu))
    {
        menuValue->updateRange();
        const int32_t current = menuValue->getValue();
        if (idMode)
        {
            checked = menu->findItemById(current);
            // In tag mode the current tag is passed on even when no item carries it; in index mode
            // the target stays kNoTarget.
            target = current;
        }
        else
            checked = menu->getItem(current);
        if (checked)
            checked->setChecked(true);
    }
    int32_t commandId = 0;
    const int32_t index = menu->popup(where, -1, &commandId, target);
    // The menu outlives this click, so the mark is taken off again; otherwise marks would pile up
    // as the setting changes.
    if (checked)
        checked->setChecked(false);
    // A negative index means that nothing was chosen and the value stays. Tag mode stores the id
    // that popup wrote to commandId, index mode the returned index.
    if (index >= 0)
        menuValue->setValueAndNotify(idMode ? commandId : index);
    // Runs after the choice is stored, and also when the menu was dismissed, so every prepareMenu
    // gets its counterpart.
    menuValue->menuClosed();
}

void UOptionMenu::popupRange(const FTypes::Point& where)
{
    CmRef<UValue> value = CmRef<UValue>::retain(getValue());
    CmRef<CmObject> controller = CmRef<CmObject>::retain(value->getController());
    const uint32_t options = getOptions();
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("", kRangeMenuFlags));
    if (options & kMenuBreak)
        menu->setFlags(menu->getFlags() | kMenuColumnBreak);

    // Building the items never notifies the value's controller.
    value->setNotifying(false);
    const int32_t minimum = value->getMin();
    const int32_t current = value->getValue();
    const int32_t count = rangeCount(value.get());
    int32_t target = kNoTarget;
    FString text;
    for (int32_t i = 0; i < count; i++)
    {
        // Added in 64 bits so that the sum cannot overflow before it is narrowed.
        const int32_t option = int32_t(int64_t(minimum) + i);
        // Only the value can format its settings, so it is set to each option in turn and asked
        // for its text.
        value->setValue(option);
        value->toString(text);
        if (options & kCommandMenu)
        {
            menu->addCommandItem(text.text() ? text.text() : "", 0);
            continue;
        }
        // The item's tag is the option plus one, so option 0 gets tag 1; the target below uses the
        // same numbering.
        UMenuItem* item = menu->addCommandItem(text.text() ? text.text() : "", int32_t(int64_t(option) + 1));
        if (option == current && item)
        {
            item->setChecked(true);
            target = int32_t(int64_t(option) + 1);
        }
    }
    // The old setting returns before notifications resume, so the controller sees none of the
    // settings passed through.
    value->setValue(current);
    value->setNotifying(true);

    const int32_t index = menu->popup(where, -1, nullptr, target);
    if (index < 0)
        return;
    // Items were added in order from the minimum, so the index is an offset: with a minimum of -3,
    // index 5 means 2.
    const int32_t chosen = int32_t(int64_t(minimum) + index);
    const int32_t subType = value->getSubType();
    if (value->isEditBracketing() && (subType == 2 || subType == 4))
    {
        value->beginEdit();
        value->setValueAndNotify(current);
        value->endEdit();
        if (chosen != current)
            value->setValueAndNotify(chosen);
        return;
    }
    // Picking the current option again still notifies.
    value->setValueAndNotify(chosen);
}

void UOptionMenu::popupList(const FTypes::Point& where)
{
    CmRef<UValue> value = CmRef<UValue>::retain(getValue());
    UMenuValue* menuValue = getMenuValue();
    UMenu* menu = menuValue ? menuValue->getMenuObject() : nullptr;
    if (menuValue)
        menuValue->updateRange();

    // The width comes from the pop-up rectangle, then the field width, then the control itself,
    // whichever is first at least 1. With the first two unset, a control 80 wide and a scroll bar
    // metric of 16 give 96.
    int32_t width = (popupRect.right - popupRect.left);
    if (width < 1)
        width = getFieldWidth() >= 1 ? getFieldWidth() : getRect().right - getRect().left;
    width += scheme().getMetric(kScrollBarWidthMetric);
    const int32_t height =
        popupRect.bottom - popupRect.top >= 1 ? popupRect.bottom - popupRect.top : kDefaultListHeight;
    CmRef<UStringList> list =
        CmRef<UStringList>::adopt(new UStringList(FTypes::Rect(0, 0, width, height), kListOptions, 0, nullptr));

    // In tag mode the rows are the menu's top-level items; otherwise they are the settings of the
    // range.
    const bool byId = menu && menuValue->isTagMode();
    const int32_t minimum = value->getMin();
    if (byId)
    {
        int32_t selected = -1;
        for (int32_t i = 0; i < menu->countItems(); i++)
        {
            UMenuItem* item = menu->getItem(i);
            // A missing item still gets an empty row, so a row number stays equal to the item
            // index used after the pop-up.
            list->addString(item ? item->getTitle() : "");
            if (item && item->getTag() == value->getValue())
                selected = i;
        }
        list->selectRow(selected);
    }
    else
    {
        // Same walk through the settings as in popupRange, with notifications off until the old
        // setting is back.
        value->setNotifying(false);
        const int32_t current = value->getValue();
        const int32_t count = rangeCount(value.get());
        FString text;
        for (int32_t i = 0; i < count; i++)
        {
            value->setValue(int32_t(int64_t(minimum) + i));
            value->toString(text);
            list->addString(text.text());
        }
        value->setValue(current);
        value->setNotifying(true);
        // The current setting may lie outside the range or past the capped number of rows; then no
        // row is selected.
        const int64_t row = int64_t(current) - minimum;
        if (row >= 0 && row < count)
            list->selectRow(int32_t(row));
    }

    UMatrixPopupSelector selector(list.get());
    int32_t row = -1;
    int32_t column = -1;
    // Left and top of the pop-up rectangle shift the list from the control's lower left corner.
    const FTypes::Point at(where.x + popupRect.left, where.y + popupRect.top);
    // Dismissing the list or ending without a row leaves the value unchanged.
    if (!selector.popup(at, row, column, 0) || row < 0)
        return;
    if (byId)
    {
        if (UMenuItem* item = menu->getItem(row))
            value->setValueAndNotify(item->getTag());
    }
    else
        value->setValueAndNotify(int32_t(int64_t(minimum) + row));
}

bool UOptionMenu::onFrameMouseDown(const FTypes::Point& where)
{
    // A rollover control leaves clicks on its frame unhandled. Other controls open their options
    // as for a click inside, and consume the click even when disabled.
    if (getOptions() & kRollover)
        return false;
    if (getValue()->isEnabled())
        onMouseDown(where);
    return true;
}

// ----- stepping ---------------------------------------------------------------------

int32_t UOptionMenu::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Wheel"))
        return UTextDisplay::handleMessage(message);
    // Horizontal wheel movement is consumed without changing the value.
    if (message->getInt("Axis") == kHorizontalAxis)
        return 1;
    UValue* value = getValue();
    if (!value->isEnabled() || (getOptions() & kCommandMenu))
        return 1;
    // Only the sign matters below: a Distance of 3 becomes -3 and causes a single decrement, or an
    // increment when the value has the reversed subtype.
    int64_t step = -message->getInt("Distance");
    if (value->getSubType() == kReversedSubType)
        step = -step;
    // Changing the value notifies others, who may close the window, so control and window are held
    // until the end.
    CmRef<UOptionMenu> self = CmRef<UOptionMenu>::retain(this);
    CmRef<UView> window = CmRef<UView>::retain(getWindow());
    const auto move = [value, step]
    {
        if (step < 0)
            value->decrement();
        else
            value->increment();
    };
    move();
    FString text;
    value->toString(text);
    // If the first move lands on a separator, one more move in the same direction passes it.
    if (text.compareCString(kSeparator) == 0)
        move();
    return 1;
}

bool UOptionMenu::onKeyDown(const UKeyCode& key)
{
    UValue* value = getValue();
    // Keys with a modifier, and all keys on a disabled control or command menu, are left for
    // others to handle.
    if ((getOptions() & kCommandMenu) || !value->isEnabled() || key.modifiers != 0)
        return false;
    const int32_t current = value->getValue();
    int32_t next = current;
    switch (key.virtualKey)
    {
        case kEndKey:
            next = value->getMax();
            break;
        case kHomeKey:
            next = value->getMin();
            break;
        case kUpArrowKey:
        case kPageUpKey:
        case kPadMinusKey:
            // The page keys and the pad's plus and minus move by one setting, just as the arrows
            // do. At a limit the setting stays, and the key is consumed without a notification.
            next = current > value->getMin() ? current - 1 : current;
            break;
        case kDownArrowKey:
        case kPageDownKey:
        case kPadPlusKey:
            next = current < value->getMax() ? current + 1 : current;
            break;
        default:
            return false;
    }
    if (next != current)
        value->setValueAndNotify(next);
    return true;
}

// ----- hover and redraw --------------------------------------------------------

bool UOptionMenu::onMouseEnter(const FTypes::Point& where)
{
    (void)where;
    if (!(getOptions() & kRollover))
        return false;
    setMouseOver(true);
    return true;
}

bool UOptionMenu::onMouseLeave(const FTypes::Point&)
{
    if (getOptions() & kRollover)
        setMouseOver(false);
    return true;
}

bool UOptionMenu::redrawRect(const FTypes::Rect& rect)
{
    if (getOptions() & kInvisible)
        return true;
    return UTextDisplay::redrawRect(rect);
}

void UOptionMenu::redrawArrow()
{
    if (!getParent())
        return;
    if (isDrawingDeferred())
    {
        // While drawing is deferred the whole frame is marked for repainting instead, as nothing
        // may be drawn at once.
        invalidateFrame();
        return;
    }
    {
        // The inner block ends this port before draw opens one of its own.
        UDrawPort port(this);
        port.enterClientArea();
        drawArrow(port);
    }
    draw(getSize());
}

bool UOptionMenu::onSizeChanged(const FTypes::Rect& oldSize)
{
    // Border and arrow are placed relative to the text rectangle, so a change of it means the
    // whole frame has to be repainted.
    const URect before = getSize();
    const bool answer = UTextDisplay::onSizeChanged(oldSize);
    updateSize();
    if (!getSize().equals(before))
        invalidateFrame();
    return answer;
}

// ----- geometry --------------------------------------------------------------------

int32_t UOptionMenu::arrowWidth(uint32_t options)
{
    if (options & kLed)
        return 7;
    return (options & kBorder) ? 15 : 12;
}

void UOptionMenu::updateSize()
{
    const uint32_t options = getOptions();
    if (options & (kRollover | kInvisible))
    {
        // Rollover and invisible controls use the full frame for text and reserve no arrow strip.
        setSizeRect(getFrameBounds());
        return;
    }
    UTextDisplay::updateSize();
    if (!(options & kNoDropdown))
    {
        URect r = getSize();
        // Takes the arrow strip off the right side: a bordered text area 100 wide becomes 85.
        // getArrowRect relies on the strip starting at the new right edge.
        r.right -= arrowWidth(options);
        setSizeRect(r);
    }
}

bool UOptionMenu::sizeToFit(int32_t, int32_t)
{
    const uint32_t options = getOptions();
    if (getName().isEmpty() || (options & kCommandMenu))
        return false;
    // The text rectangle must be current, since its width goes into the sum.
    updateSize();
    const UFont* labelFont = scheme().getFont((options & kLed) ? kSmallLabelFont : kLabelFont);
    // Label, text area and decoration are added up. Without kLed and kBorder, a label of 40 and a
    // text area of 60 give 40 + 60 + 16 = 116.
    int32_t width =
        (labelFont ? UFont::measureTextWidth(*labelFont, getName().text()) : 0) + (getSize().right - getSize().left);
    if (options & kLed)
        width += 11 + int32_t(options & kBorder);
    else if (options & kBorder)
        width += 2 * scheme().getMetric(kFieldBorderMetric) + 19;
    else
        width += 16;
    URect r = getRect();
    if (width == r.right - r.left)
        return true;
    r.right = r.left + width;
    // A parent places the control itself; without one the rectangle is set directly.
    if (UView* parent = getParent())
        return parent->placeChild(this, r, isShown());
    return setRect(r, false);
}

URect UOptionMenu::getArrowRect()
{
    const uint32_t options = getOptions();
    if (options & kRollover)
    {
        // Taken from the frame, as updateSize reserved no strip in this mode; the arrow therefore
        // lies over the right end of the text area.
        URect r = getFrameBounds();
        r.top += 2;
        r.bottom -= 1;
        r.right -= 1;
        r.left = r.right - ((options & kLed) ? 8 : 13);
        return r;
    }
    URect r = getSize();
    r.left = r.right;
    r.right = r.left + arrowWidth(options);
    if ((options & kBorder) && !(options & kLed))
    {
        // The bevel grows into the border but stays one pixel inside it. With a metric of 3, a
        // strip from 85 to 100 and from 4 to 20 becomes 88 to 102 and 2 to 22.
        const int32_t out = scheme().getMetric(kFieldBorderMetric) - 1;
        r.top -= out;
        r.bottom += out;
        r.right += out;
        r.left += 3;
    }
    return r;
}

// ----- drawing ---------------------------------------------------------------------

void UOptionMenu::drawArrow(UDrawDevice& port)
{
    const uint32_t options = getOptions();
    URect r = getArrowRect();
    if (options & kLed)
    {
        if (!(options & (kTransparent | kRollover)))
        {
            applyBackgroundBrush(port);
            port.fillRect(r);
        }
        UColor gadget = UColor::UColorNamed(kBlack);
        // The colour starts as black and is passed in for the skin to replace.
        scheme().findSkinColor("datafieldledgadget", gadget);
        port.setPen(UPen::UPenFromColor(gadget));
    }
    else
    {
        scheme().drawElement(port, r, menuOpen ? kPressedBevelElement : kBevelElement, nullptr);
        // Narrowing the raised bevel's rectangle can move the triangle: a strip from 88 to 102
        // puts cx at 94 while pressed and at 93 otherwise.
        if (!menuOpen)
            r.right -= 1;
        if (getValue()->isEnabled())
            port.setPenNamedColor(kBlack);
        else if (UPen* pen = scheme().getPen(kLabelInactiveColor))
            port.setPen(*pen);
    }
    // A downward triangle of three lines centred on the strip.
    const int32_t cx = r.left + (r.right - r.left) / 2 - 1;
    const int32_t cy = r.top + (r.bottom - r.top) / 2;
    // Each line is one pixel shorter at both ends than the one above. With cx 94 and cy 12 they
    // run from 92 to 97, 93 to 96 and 94 to 95, at heights 11, 12 and 13.
    const int32_t lines[3][3] = {{cx - 2, cx + 3, cy - 1}, {cx - 1, cx + 2, cy}, {cx, cx + 1, cy + 1}};
    for (const auto& line : lines)
    {
        port.moveTo(UPoint(line[0], line[2]));
        port.lineTo(UPoint(line[1], line[2]));
    }
}

bool UOptionMenu::drawBackground(const FTypes::Rect&)
{
    const uint32_t options = getOptions();
    if (options & kInvisible)
        return true;
    // Without arrow, border and label there is nothing to draw.
    if ((options & kNoDropdown) && !(options & kBorder) && getName().isEmpty())
        return true;
    UDrawPort port(this);
    port.enterClientArea();
    URect r = getSize();
    if (options & kRollover)
    {
        // A rollover control gets only a frame here, and only while hovered and enabled; draw adds
        // its arrow.
        if (isHovered() && getValue()->isEnabled())
        {
            if (options & kTransparent)
                scheme().drawListFrame(port, r, false);
            else
                scheme().drawElement(port, r, kFieldFrameElement, nullptr);
        }
        return true;
    }
    // The text rectangle excludes the arrow strip, so its 7 pixels are added back to let the frame
    // enclose the arrow.
    if ((options & kLed) && !(options & kNoDropdown))
        r.right += 7;
    if (options & kBorder)
    {
        if (options & kLed)
        {
            port.setPen(UPen::UPenFromColor(getTextFont()->getColor()));
            port.frameRect(r);
        }
        else
        {
            // A negative inset enlarges the rectangle, so the frame lies around the text area.
            r.inset(-scheme().getMetric(kFieldBorderMetric));
            if (options & kTransparent)
                scheme().drawListFrame(port, r, false);
            else
                scheme().drawElement(port, r, getValue()->isEnabled() ? kFieldFrameElement : kInactiveFieldFrameElement,
                                     nullptr);
        }
    }
    // Drawn after the frame so that it lies on top. A transparent control with a border gets the
    // arrow even with kNoDropdown.
    if (!(options & kNoDropdown) || ((options & kTransparent) && (options & kBorder)))
        drawArrow(port);
    if (!(options & (kNoDropdown | kLed)))
        r.right += 15;
    if (!getName().isEmpty())
        drawLabel(port, r);
    return true;
}

bool UOptionMenu::draw(const FTypes::Rect& update)
{
    const uint32_t options = getOptions();
    if (options & kInvisible)
        return true;
    UValue* value = getValue();
    // With kHideFirst the lowest setting shows no text; the client area is cleared to the
    // background unless the control is transparent.
    if ((options & kHideFirst) && value->getValue() == value->getMin())
    {
        if (!(options & kTransparent))
        {
            UDrawPort port(this);
            applyBackgroundBrush(port);
            port.fillRect(getClientRect());
        }
        return true;
    }
    if (!(options & kRollover))
        return UTextDisplay::draw(update);
    UDrawPort port(this);
    if (isHovered() && value->isEnabled())
    {
        port.enterClientArea();
        drawArrow(port);
        // The arrow is drawn in client area coordinates, which must be left again before the text
        // is drawn.
        port.leaveClientArea();
    }
    URect r = getClientRect();
    r.left += 3;
    drawText(port, r);
    return true;
}

void UOptionMenu::getDisplayText(FString& out)
{
    if (!(getOptions() & kCommandMenu))
    {
        UTextDisplay::getDisplayText(out);
        return;
    }
    // A command menu shows its menu's title instead of a setting, or the control's own name when
    // the value has no menu.
    UMenu* menu = getMenu();
    if (menu)
        out.assignCString(menu->getTitle() ? menu->getTitle() : "");
    else
        out.assignString(getName());
}

UFont* UOptionMenu::getTextFont()
{
    const uint32_t options = getOptions();
    if (!(options & kRollover) || (isHovered() && !(options & kTransparent)))
        return UTextDisplay::getTextFont();
    // One font object serves all option menus, so the returned pointer describes this control only
    // until the next call. Copying into it keeps the colour and mode changes away from the
    // original fonts.
    static UFont shared;
    const bool enabled = getValue()->isEnabled();
    const bool ownFont = (getOwnAttributes() & kOwnFont) != 0;
    if (ownFont)
        shared = *UTextDisplay::getTextFont();
    else if (UFont* label = scheme().getFont(kLabelFont))
        shared = *label;
    // An enabled menu keeps its own font's colour; the label font and any
    // font of a disabled menu take the label colours.
    if (!enabled || !ownFont)
        shared.setColor(scheme().getColor(enabled ? kLabelColor : kLabelInactiveColor));
    shared.setMode(0);
    return &shared;
}

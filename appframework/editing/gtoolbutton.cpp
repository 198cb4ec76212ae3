/*
 * Runs the button that stands for one tool and keeps its icon in step with the tool's current
 * option. A press while the switch is off goes to the switch; a press while it is on opens the
 * option menu, if the tool has options. A choice there goes to the tool first and then to a
 * controller, which gets the tool itself as the subject. Constructors and destructor keep the
 * button's entry among the tool's dependents paired.
 */
#include "appframework/editing/gtoolbutton.h"

#include "appframework/tools/gtooloption.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(GToolButton, UIconSwitch)

namespace
{

// Frames in a tool button strip: off and on, each normal and pressed.
constexpr int32_t kStripFrames = 4;

}  // namespace

GToolButton::GToolButton(const FTypes::Rect& rect, UBitmap* strip, GTool* tool, uint32_t style, const char* name)
    : UIconSwitch(rect, strip, tool ? tool->getIcon() : nullptr, style | kToolButtonStyle),
      tool(CmRef<GTool>::retain(tool))
{
    if (name)
        setName(name);
    // The display name replaces name when both are given.
    if (tool)
        if (const char* displayName = tool->getDisplayName())
        {
            setTooltip(displayName);
            setName(displayName);
        }
    if (hasOptions())
    {
        tool->addDependent(this);
        // Runs the notice once by hand, so the icon starts as the current option's and not the
        // tool's.
        update(tool, UValue::kChanged);
    }
    getValue()->setSyncNotify(true);
}

GToolButton::GToolButton(const GToolButton& other) : UIconSwitch(), tool(other.tool)
{
    // The switch part (strip, style, action, tool tip and frame) of the
    // original.
    other.copyTo(*this);
    setValue(other.getValue());
    setIcon(other.getIcon());
    setName(other.getName().text());
    // Registration is per button, so the copy needs its own; the destructor removes it under the
    // same condition.
    if (hasOptions())
        tool->addDependent(this);
}

GToolButton::~GToolButton()
{
    if (hasOptions())
        tool->removeDependent(this);
}

void GToolButton::update(CmObject* subject, int32_t message)
{
    if (!subject || subject != tool.get())
    {
        UIconSwitch::update(subject, message);
        return;
    }
    GToolOption* option = tool->getOptionAt(tool->currentOptionIndex());
    if (option && option->getIcon())
    {
        if (getIcon() != option->getIcon())
            setIcon(option->getIcon());
        return;
    }
    UBitmap* icon = tool->getIcon();
    if (getIcon() != icon)
        setIcon(icon);
}

bool GToolButton::onMouseDown(const FTypes::Point& where)
{
    UValue* value = getValue();
    // A value at its maximum means the switch is on, so the press that selects a tool does not
    // open its menu; the next one does.
    if (value->getValue() != value->getMax() || !hasOptions())
        return UIconSwitch::onMouseDown(where);
    return chooseOption();
}

bool GToolButton::chooseOption()
{
    // The menu may close the window: the button stays alive until it is done.
    CmRef<GToolButton> hold = CmRef<GToolButton>::retain(this);
    FTypes::Point position(0, 0);
    localToScreen(position);
    // A button whose corner is at screen (100, 50) and whose height is 30 opens the menu at (100,
    // 80).
    position.y += getHeight();
    const int32_t current = tool->currentOptionIndex();
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu);
    for (int32_t i = 0; i < tool->getOptionCount(); ++i)
    {
        GToolOption* option = tool->getOptionAt(i);
        // The item's tag is the option's index; a null option still gets an item, with an empty
        // name.
        UCommandMenuItem* item = menu->addCommandItem(option ? option->getName().text() : "", i);
        if (item && i == current)
            item->setChecked(true);
    }
    UMenuItem* chosenItem = nullptr;
    int32_t tag = -1;
    const int32_t chosen = menu->popup(position, -1, &tag, UMenu::kNoTagToReveal, &chosenItem);
    // The menu is let go before the tool changes; after this chosenItem serves only as a null
    // test.
    menu = nullptr;
    if (chosen < 0 || !chosenItem || tag == current)
        return true;
    GToolOption* option = tool->getOptionAt(tag);
    if (!option)
        return true;
    // The tool wants the option's own tag, while the menu's tag is an index.
    tool->setOptionTag(option->getTag());
    reportToolChange();
    return true;
}

void GToolButton::reportToolChange()
{
    CmObject* controller = getValue()->getController();
    if (!controller)
        if (UControl* parent = cmCast<UControl>(getParent()))
            controller = parent->getValue()->getController();
    if (controller)
        controller->update(tool.get(), UValue::kChanged);
}

void GToolButton::toolButtonCellRect(UBitmap* strip, FTypes::Rect& out)
{
    if (!strip)
    {
        out = FTypes::Rect(0, 0, kDefaultCellSize, kDefaultCellSize);
        return;
    }
    // A strip of 30 by 120 gives a cell of 30 by 30.
    out = FTypes::Rect(0, 0, strip->getWidth(), strip->getHeight() / kStripFrames);
}

UBitmap* GToolButton::findSkinBitmap(const char* name)
{
    UIWizard* wizard = UIWizard::currentWizard;
    UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
    return description ? description->getBitmap(name) : nullptr;
}

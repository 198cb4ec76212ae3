/*
 * Puts components' command items into the application's menus and takes them out again. The tag,
 * written as decimal text into the item's name, is the only link between the two calls: the object
 * itself remembers nothing, so one instance can remove what another added with the same tag. Both
 * calls reach the menus through findMenuBar and answer 4 when it finds none.
 */
#include "gui/hostcontext/uhostmenubar.h"

#include <cstring>
#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/text/textof.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/hostcontext/iframeworkapplication.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/ucontroller.h"

constinit const FUID IHostMenuBar::iid(0x231C02C4, 0x81A04725, 0x9C48705D, 0x5EDC66B3);

CM_DEFINE_CLASS_RECORD(UHostMenuBar, CmObject, nullptr, 0)

namespace
{

// The command flag that marks a command of the application's own.
constexpr uint32_t kOwnCommandFlag = 2;

FUnknown* makeHostMenuBar()
{
    return static_cast<IHostMenuBar*>(new UHostMenuBar);
}

FHostClassRegistrar hostMenuBarRegistrar(&UHostMenuBar::registerHostClass);

std::string tagText(uint32_t tag)
{
    return std::to_string(tag);
}

}  // namespace

void UHostMenuBar::registerHostClass()
{
    FHostClasses::addClass(IHostMenuBar::iid, &makeHostMenuBar);
}

int32_t UHostMenuBar::queryInterface(const FUID& iid, void** object)
{
    if (object != nullptr && iid == IHostMenuBar::iid)
    {
        addRef();
        *object = static_cast<IHostMenuBar*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

UMenuBar* UHostMenuBar::findMenuBar()
{
    UController* controller = UController::get();
    if (IFrameworkApplication::get() == nullptr || controller == nullptr)
        return nullptr;
    // A controller whose menu bar is not a UMenuBar also gives null here.
    return dynamic_cast<UMenuBar*>(controller->getMenuBar());
}

int32_t UHostMenuBar::addCommandItem(uint32_t tag, const char* menuTitle, const char* itemTitle,
                                     int32_t separatorNumber, const char* category, const char* name)
{
    UMenuBar* bar = findMenuBar();
    if (bar == nullptr)
        return kWrongState;
    // The first menu with exactly this title is used; a null menuTitle matches none and gives 2.
    UMenu* menu = nullptr;
    for (UMenu* candidate : bar->getMenus())
        if (menuTitle != nullptr && std::strcmp(textOf(candidate->getTitleString()), menuTitle) == 0)
        {
            menu = candidate;
            break;
        }
    if (menu == nullptr)
        return kInvalidArgument;

    // Just before the separator of that number; at the end without it.
    int32_t position = -1;
    // The count goes up only on separators, because the title test comes first in the condition.
    // For the items A, separator, B, separator and separatorNumber 1, the first separator compares
    // 0 with 1 and the second 1 with 1, so position becomes 3. A negative number matches none and
    // leaves -1.
    int32_t separators = 0;
    for (int32_t i = 0; UMenuItem* item = menu->getItem(i); i++)
        if (std::strcmp(textOf(item->getTitleString()), UCommandMenuItem::kSeparatorTitle) == 0 &&
            separators++ == separatorNumber)
        {
            position = i;
            break;
        }

    // Clears only the own-command bit, also on a command that existed before: flags 3 become 1.
    if (GCommandManager* commands = GCommandManager::instance())
        if (GCommand* command = commands->findOrCreateCommand(category, name, itemTitle))
            command->setFlags(command->getFlags() & ~kOwnCommandFlag);
    if (UMenuItem* item = menu->addCommand(category, name, itemTitle, position, 0))
        item->setName(tagText(tag).c_str());
    return kResultOk;
}

int32_t UHostMenuBar::removeItems(uint32_t tag)
{
    // Asked before the menu bar is looked up, so that a late removal during quitting answers 0
    // even when the bar is already gone.
    UController* controller = UController::get();
    if (controller != nullptr && controller->isQuitting())
        return kResultOk;
    UMenuBar* bar = findMenuBar();
    if (bar == nullptr)
        return kWrongState;
    const std::string text = tagText(tag);
    // Each menu is walked from its end, because a removal shifts the items after it. With matches
    // at 1 and 2, an upward walk would remove 1, see the other slide into its place and step past
    // it.
    for (UMenu* menu : bar->getMenus())
        for (int32_t i = menu->getItemArray().getCount() - 1; i >= 0; i--)
            if (UMenuItem* item = menu->getItem(i); item != nullptr && text == textOf(item->getName()))
                menu->removeItem(item);
    return kResultOk;
}

// The presentation of the edit controller: its document window with content
// view, toolbar and unit frame, the size limits, the toolbar's tool group and
// the context menu filled with the commands the controller can carry out.

#include "appframework/editing/geditcontroller.h"

#include <string>
#include <vector>

#include "appframework/application/iapplicationservices.h"
#include "appframework/editing/geditunitcontroller.h"
#include "appframework/editing/gtoolbutton.h"
#include "appframework/tools/gtool.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/textof.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"

namespace
{

// The platform controller's mode of a stand-alone program, whose windows
// carry their own menu bars.
constexpr int32_t kStandAloneMode = 1;
// The flags of the context sub-menus.
constexpr uint32_t kSubMenuFlags = 0x400;

// Compares under the string class's default case mode, so that setting decides whether "file"
// counts as "File". Both the toolbar lookup and the exclusion of the "File" category rest on this
// test.
bool isText(const FTypes::String& text, const char* other)
{
    return text.compareCString(other, FTypes::String::getDefaultCaseMode()) == 0;
}

// The result is never null: callers append it to a std::string, which a null pointer would make
// undefined. An untitled item yields "".
const char* titleOf(UMenuItem* item)
{
    const char* title = item->getTitle();
    return title ? title : "";
}

// A command item copying the item's command id, target and check mark.
void addCopyOf(UMenuItem* item, const char* title, UContextMenu* contextMenu, UMenu* menu)
{
    // With a menu given, contextMenu is not touched and may be null; without one, contextMenu is
    // required. Tag and target come from the original item, so the copy addresses the same
    // command.
    UCommandMenuItem* made = menu ? menu->addCommandItem(title, item->getTag(), item->getTarget())
                                  : contextMenu->addCommandItem(title, item->getTag(), item->getTarget());
    if (made)
        made->setChecked(item->isChecked());
}

// The sub-menu goes into parent, else into the context menu; the context
// menu's menu takes over the reference.
void appendMenu(UMenu* menu, UContextMenu* contextMenu, UMenu* parent)
{
    if (parent)
        parent->appendItem(menu);
    else
        contextMenu->appendItem(menu);
}

}  // namespace

// ----- the window --------------------------------------------------------------------------------

UDocWindow* GEditController::createWindow(const FTypes::Rect& rect, uint32_t style)
{
    // The hook is optional. It runs before the margins are read and before the first view is made,
    // so that both come after whatever it sets up.
    if (UWindowHooks::DefaultScheme defaultScheme = UWindowHooks::get().defaultScheme)
        defaultScheme();
    FTypes::Rect borders;
    UDocWindow::getFrameMargins(borders);
    FTypes::Rect request = rect;
    request.left += borders.left;
    request.top += borders.top;
    request.right -= 2 * borders.right;
    request.bottom -= 2 * borders.bottom;
    const FTypes::Point origin(request.left, request.top);

    UBaseView* content =
        createContentView(FTypes::Rect(0, 0, request.right - request.left, request.bottom - request.top));
    // The content view may have a size other than the one asked for, so the window follows the
    // view: its rectangle is read back and moved to the requested origin. A content of (0, 0, 388,
    // 272) with origin (4, 20) gives the frame (4, 20, 392, 292).
    FTypes::Rect frame = content->getRect();
    frame.offset(origin.x - frame.left, origin.y - frame.top);

    // The content is made before the window because its own style bits are merged into the
    // window's style here.
    UDocWindow* window = new UDocWindow(frame, style | content->getWindowStyle(), nullptr);
    window->setController(this);
    FString title;
    // Without a title from getTitle the window takes the name of its content view.
    window->setName(getTitle(title) ? title.text() : textOf(content->getName()));
    FString secondary;
    if (getSecondaryText(secondary))
        window->setSecondaryText(secondary.text());
    content->setAttachment(UView::kAttachMask);
    window->addChild(content);
    // getSizeLimits reads its argument as well as writing it: the bottom edge of the frame goes
    // into the default minimum height. Passing an empty rectangle would change the result.
    FTypes::Rect limits = frame;
    getSizeLimits(limits);
    window->setSizeLimits(limits);
    FString defaultsName;
    int32_t id = 0;
    if (getDefaultsName(defaultsName, id))
    {
        window->setStorageName(defaultsName.text());
        window->setStorageId(id);
    }
    return window;
}

// Builds the view from the top down: the toolbar is installed first, and the unit frame gets the
// space left below it. Either may be missing; without a toolbar the frame fills the whole view.
UBaseView* GEditController::createContentView(const FTypes::Rect& rect)
{
    FString title;
    getTitle(title);
    UBaseView* content = new UBaseView(rect, kContentWindowKind, title.text());
    content->setController(this);
    FTypes::Rect inner(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    if (UView* toolbar = createToolbar())
    {
        installToolbar(toolbar, content);
        // Read only after installToolbar, which sets the final height. With a toolbar 30 high, a
        // content of (0, 0, 388, 272) leaves (0, 30, 388, 272) for the frame.
        inner.top = toolbar->getRect().bottom;
    }
    if (UView* frame = createUnitFrame(inner))
    {
        frame->setAttachment(UView::kAttachMask);
        content->addChild(frame);
    }
    return content;
}

UView* GEditController::createToolbar()
{
    // Only a single unit that is also the current one supplies the toolbar; with several units
    // there is none from here.
    if (units.size() != 1 || currentUnit != units.front().get())
        return nullptr;
    return currentUnit->createToolbar();
}

UView* GEditController::createUnitFrame(const FTypes::Rect& rect)
{
    // With no unit, or with more than one, the content view is left without a unit frame.
    if (units.size() != 1 || !currentUnit)
        return nullptr;
    UView* frame = currentUnit->createFrame(rect);
    if (frame)
    {
        frame->setAttachment(UView::kAttachMask);
        // A GEditFrame made with its unit has already registered itself in its constructor; a
        // frame of another class becomes known to the unit only through this call.
        currentUnit->setFrame(frame);
    }
    return frame;
}

bool GEditController::getSizeLimits(FTypes::Rect& limits)
{
    int32_t minimumHeight = 0;
    int32_t minimumWidth = 0;
    // The unit takes the height first and the width second, the reverse of the order used in the
    // rectangle below. Without a current unit, or when the unit answers false, the defaults apply.
    if (!currentUnit || !currentUnit->getMinimumSize(minimumHeight, minimumWidth))
    {
        minimumWidth = kMinimumWidth;
        minimumHeight = limits.bottom - kMinimumHeightOffset;
    }
    // A window placed high on the screen gets no minimum height from the
    // rule rather than a negative one.
    if (minimumHeight < 0)
        minimumHeight = 0;
    if (minimumWidth < 0)
        minimumWidth = 0;
    int32_t maximumWidth = 0;
    int32_t maximumHeight = 0;
    if (UDesktop* desktop = UDesktop::get())
    {
        const FTypes::Rect screen = desktop->getDesktopRect();
        // Half as much again as the desktop: 1920 by 1080 allows 2880 by 1620. The product is
        // formed in 64 bits so that multiplying by 3 cannot overflow. Without a desktop both
        // maxima stay 0.
        maximumWidth = int32_t(int64_t(screen.right - screen.left) * 3 / 2);
        maximumHeight = int32_t(int64_t(screen.bottom - screen.top) * 3 / 2);
    }
    // The rectangle is used as four numbers and not as an area: left and top carry the minimum
    // width and height, right and bottom the maximum width and height.
    limits = FTypes::Rect(minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    return true;
}

// Replaces the toolbar of the content view. A null toolbar only removes the present one and still
// answers true; false means that there was no content view and nothing was changed.
bool GEditController::installToolbar(UView* toolbar, UView* content)
{
    if (!content)
        return false;
    // The old toolbar goes first. If it stayed until after the insertion, the content would hold
    // two children of the same name and findToolbar would return the first of them.
    if (UView* old = findToolbar(content))
    {
        content->removeChildShifting(old, UView::kShiftDown);
        old->release();
    }
    if (!toolbar)
        return true;
    // A toolbar that reports height 0 gets the default height, as it would otherwise take up no
    // room.
    const int32_t height = toolbar->getHeight() != 0 ? toolbar->getHeight() : kDefaultToolbarHeight;
    toolbar->setRect(FTypes::Rect(0, 0, content->getWidth() - 1, height), false);
    toolbar->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    // The name is what findToolbar looks for, so a later call can replace this toolbar only if the
    // name is set here.
    toolbar->setName(kToolbarName);
    content->insertChildShifting(toolbar, 0, UView::kShiftDown);
    return true;
}

UView* GEditController::findToolbar(UView* content)
{
    if (!content)
        return nullptr;
    // Looks at the direct children only; a view of that name deeper in the tree is not found.
    for (UView* child = content->getFirstChild(); child; child = content->getNextSibling(child))
        if (isText(child->getName(), kToolbarName))
            return child;
    return nullptr;
}

// ----- the tool group ------------------------------------------------------------------------

UView* GEditController::createView(FViewNode* description, UIDescription* skin)
{
    // The tool group belongs to the controller, so the units are not asked for it, even when
    // createToolGroup returns null because no tools were collected.
    if (description && CmObject::isSameName("toolGroup", description->getName()))
        return createToolGroup(description->getRect());
    // The units are asked in list order and the first view returned wins, so an earlier unit can
    // hide a later unit's view for the same description.
    for (const CmRef<GEditUnitController>& unit : units)
        if (UView* view = unit->createView(description, skin))
            return view;
    return nullptr;
}

URadioGroup* GEditController::createToolGroup(const FTypes::Rect& rect)
{
    std::vector<GTool*> tools;
    if (!collectTools(tools, true))
        return nullptr;
    // The group works on the controller's toolIndex value, which is why the buttons must be added
    // in the order of the collected tools.
    URadioGroup* group = new URadioGroup(rect, nullptr, toolIndex.get(), 0);
    int32_t placed = 0;
    for (GTool* tool : tools)
    {
        UBitmap* strip = GToolButton::findSkinBitmap(tool->getOptionCount() > 0 ? GToolButton::kOptionStripName
                                                                                : GToolButton::kStripName);
        FTypes::Rect cell;
        GToolButton::toolButtonCellRect(strip, cell);
        const int32_t width = cell.right - cell.left;
        // The offset counts visible buttons and not tools. With cells 25 wide and the second of
        // three tools hidden, the buttons start at 0, 25 and 25, the middle one having no width.
        cell.offset(width * placed, 0);
        GToolButton* button = new GToolButton(cell, strip, tool, 0, nullptr);
        if (tool->getFlags() & GTool::kHidden)
            // Button k stands for tool index k: a hidden tool keeps its place
            // in the group without taking room.
            button->setRect(FTypes::Rect(cell.left, cell.top, cell.left, cell.top), false);
        else
            ++placed;
        group->addChild(button);
    }
    // Comes after the loop because the size depends on the buttons added there.
    group->sizeToFit(0, 0);
    return group;
}

void GEditController::addToolCommandsToMenu(UContextMenu* menu)
{
    std::vector<GTool*> tools;
    // With fewer than two tools there is nothing to choose between, so the menu stays as it is.
    if (!menu || !collectTools(tools, false) || tools.size() < 2)
        return;
    for (GTool* tool : tools)
        if (const char* command = tool->getCommandName())
            menu->addCommand("Tool", command, tool->getDisplayName(), tool->getIcon());
}

// ----- the context menu ----------------------------------------------------------------------

void GEditController::fillContextMenu(FMessage* message)
{
    UContextMenu* menu = cmCast<UContextMenu>(message->getObject("ContextMenu"));
    if (!menu)
        return;
    // Items already in the menu call for one separator before the first command added here. The
    // flag is handed on by reference, and whoever adds the separator clears it for all that
    // follow.
    bool needSeparator = menu->countItems() > 0;
    UMenuBar* bar = nullptr;
    if (UController* platform = UController::get())
    {
        if (platform->getMode() == kStandAloneMode)
        {
            if (UWindow* window = cmCast<UWindow>(message->getObject("Window")))
                bar = dynamic_cast<UMenuBar*>(window->getMenuBar());
        }
        else
            bar = dynamic_cast<UMenuBar*>(platform->getMenuBar());
    }
    // Without a menu bar to copy from, the commands come straight from the command manager's
    // categories.
    if (!bar)
    {
        fillContextMenuFromCommands(menu, needSeparator);
        return;
    }
    // The bar's list may change while the controller is asked.
    const std::vector<UMenu*> menus = bar->getMenus();
    for (UMenu* topLevel : menus)
        addMenuCommandsToContextMenu(menu, topLevel, this, needSeparator, nullptr);
}

void GEditController::fillContextMenuFromCommands(UContextMenu* menu, bool& needSeparator)
{
    GCommandManager* manager = GCommandManager::instance();
    if (!manager)
        return;
    // One action and one message serve for all questions: the message holds the action, so
    // changing category and name below changes what the next handleMessage is asked.
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction);
    FMessage ask("CanInterpret");
    ask.setObject("Action", action.get(), 0);
    for (int32_t c = 0; c < manager->countCategories(); ++c)
    {
        GCommandCategory* category = manager->getCategory(c);
        if (!category || isText(category->getName(), "File"))
            continue;
        const char* categoryName = textOf(category->getName());
        action->setCategory(categoryName);
        std::vector<GCommand*> kept;
        for (int32_t i = 0; i < category->getCommandCount(); ++i)
        {
            GCommand* command = category->getCommand(i);
            if (!command)
                continue;
            action->setName(textOf(command->getName()));
            // Only a positive answer keeps the command; 0 (not handled) and -1 (handled, answer
            // no) both drop it.
            if (handleMessage(&ask) > 0)
                kept.push_back(command);
        }
        if (kept.empty())
            continue;
        if (needSeparator)
            menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        needSeparator = false;
        // A lone command goes directly into the context menu with its category in front, as in
        // "Edit - Copy", and needs no sub-menu.
        if (kept.size() == 1)
        {
            const std::string title = std::string(categoryName) + " - " + textOf(kept.front()->getTitle());
            menu->addCommand(categoryName, textOf(kept.front()->getName()), title.c_str());
            continue;
        }
        // Sub-menus of commands are made by the application, which knows
        // how its menus show them; without one they are left out.
        IApplicationServices* services = IApplicationServices::get();
        if (!services)
            continue;
        UMenu* sub = new UMenu(UTranslator::get().lookup(categoryName), kSubMenuFlags);
        for (GCommand* command : kept)
            services->insertMenuItem(sub, categoryName, textOf(command->getName()), nullptr, -1, 0, nullptr);
        menu->appendItem(sub);
    }
}

// Copies the usable commands of one menu and, by recursion, of its sub-menus. The results go into
// parent when there is one, else into the context menu. needSeparator is shared by all levels, so
// at most one separator is added.
void GEditController::addMenuCommandsToContextMenu(UContextMenu* contextMenu, UMenu* menu, GEditController* controller,
                                                   bool& needSeparator, UMenu* parent)
{
    if (!contextMenu || !menu || !controller)
        return;
    CmRef<GAction> action = CmRef<GAction>::adopt(new GAction);
    FMessage ask("CanInterpret");
    ask.setObject("Action", action.get(), 0);
    GCommandManager* manager = GCommandManager::instance();

    std::vector<UMenuItem*> kept;
    std::vector<UMenu*> subMenus;
    for (int32_t i = 0; i < menu->countItems(); ++i)
    {
        UMenuItem* item = menu->getItem(i);
        if (!item)
            continue;
        // Sub-menus are set aside before the hidden flag is looked at and handled after the menu's
        // own commands, so those commands come first in the result.
        if (UMenu* sub = item->getSubMenu())
        {
            subMenus.push_back(sub);
            continue;
        }
        if (item->hasFlag(UMenuItem::kHidden))
            continue;
        // Items whose target is not a command, or is one of the "File" category, are not copied.
        GCommand* command = cmCast<GCommand>(item->getTarget());
        if (!command || isText(command->getCategory(), "File"))
            continue;
        action->setCategory(textOf(command->getCategory()));
        action->setName(textOf(command->getName()));
        bool keep = controller->handleMessage(&ask) > 0;
        // When the controller itself declines, the command is still kept if the manager reports
        // that an editor can interpret it and the controller has a window.
        if (!keep && manager)
            keep = manager->editorCanInterpret(nullptr, &ask) && controller->findWindow();
        if (keep)
            kept.push_back(item);
    }
    // The separator goes into the context menu even while a parent is being filled. The parent is
    // appended only after this call returns, so it still lands below the separator.
    if (!kept.empty() && needSeparator)
    {
        contextMenu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        needSeparator = false;
    }
    const std::string menuTitle = titleOf(menu);
    if (kept.size() == 1)
    {
        const std::string title = menuTitle + " - " + titleOf(kept.front());
        addCopyOf(kept.front(), title.c_str(), contextMenu, parent);
    }
    else if (kept.size() > 1)
    {
        UMenu* group = new UMenu(menuTitle.c_str(), kSubMenuFlags);
        for (UMenuItem* item : kept)
            addCopyOf(item, titleOf(item), nullptr, group);
        appendMenu(group, contextMenu, parent);
    }
    for (UMenu* sub : subMenus)
    {
        int32_t nested = 0;
        for (int32_t i = 0; i < sub->countItems(); ++i)
            if (UMenuItem* item = sub->getItem(i); item && item->getSubMenu())
                ++nested;
        // A sub-menu holding fewer than two sub-menus of its own gets no level here: its commands
        // go to the same parent. With two or more it becomes a menu that collects the results of
        // the recursion.
        if (nested < 2)
        {
            addMenuCommandsToContextMenu(contextMenu, sub, controller, needSeparator, parent);
            continue;
        }
        UMenu* own = new UMenu(titleOf(sub), kSubMenuFlags);
        addMenuCommandsToContextMenu(contextMenu, sub, controller, needSeparator, own);
        // An empty menu was never appended, so nobody has taken over its reference and it must be
        // released here.
        if (own->countItems() == 0)
            own->release();
        else
            appendMenu(own, contextMenu, parent);
    }
}

#pragma once
// UContextMenu: a context menu collected from the views under the mouse.
// popup() sends one "ContextMenu" message to the clicked view and then to
// each ancestor; each adds its items (the message carries this menu as
// object "ContextMenu", the first view as "BaseView", the target's window
// as "Window" and the point in the receiver's coordinates as "Where") and
// answers 1 to stop the walk, -1 to veto the whole menu, anything else to
// go on. A separator goes between the contributions of different views, and
// surplus separators are hidden before the menu shows.
//
// Action items: the menu keeps their action objects (the item's command id
// is the action's index) and hands the chosen one to the target as
// "Interpret" with object "Action".
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class UBitmap;
class UCommandMenuItem;
class UMenu;
class UMenuItem;
class UView;

class UContextMenu : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UContextMenu, CmObject)
public:
    // Menu flag of a menu in a double-byte user-interface language.
    static constexpr uint32_t kDoubleByteFlag = 0x400;
    // The answers of a view to "ContextMenu".
    static constexpr int32_t kStop = 1;
    static constexpr int32_t kVeto = -1;

    // target (not counted) receives "Interpret" and its window comes to the
    // front at a popup at the mouse.
    UContextMenu(const char* title, CmObject* target);
    // Shares the menu and the target, copies the action list.
    UContextMenu(const UContextMenu& other);
    ~UContextMenu() override;
    CmObject* clone() const override { return new UContextMenu(*this); }

    UMenu* getMenu() const { return menu.get(); }
    CmObject* getTarget() const { return target; }
    int32_t countItems();
    UCommandMenuItem* addCommandItem(const char* title, int32_t commandId, CmObject* itemTarget,
                                     UBitmap* icon = nullptr, uint32_t flags = 0);
    // An item for the registered command (a null title: the command's
    // display text), the command as its target; null without a command
    // framework or command.
    UCommandMenuItem* addCommand(const char* category, const char* name, const char* title, UBitmap* icon = nullptr);
    // Keeps a reference of action; choosing the item hands it to the target.
    UCommandMenuItem* addActionItem(CmObject* action, const char* title, UBitmap* icon = nullptr, uint32_t flags = 0);
    // The menu takes over the caller's reference of item.
    void appendItem(UMenuItem* item);
    // The other's menu as a sub-menu.
    void appendSubMenu(UContextMenu* other);

    // Collects from view and its ancestors (no view: no collection) and
    // pops the menu up at the mouse (atMouse) or at the view's origin. True
    // when a menu showed or a view answered kStop; false on a veto or an
    // empty menu.
    bool popup(UView* view, bool atMouse);

    // "MenuSelect" of an action item: "Interpret" to the target with the
    // action; the target's answer. 0 for anything else.
    int32_t handleMessage(FMessage* message) override;

private:
    CmRef<UMenu> menu;
    CmObject* target;
    std::vector<CmRef<CmObject>> actions;
};

#pragma once
// UMenu: a menu, itself an item, holding an ordered list of items (one
// reference each). Only while it is shown, or its bar attached to a window,
// does it have a native counterpart (UPlatformMenu); the menu creates it,
// inserts its visible items, feeds it every change and deletes it again.
//
// A chosen item is not acted on by the menu: command items send
// "MenuSelect" to their targets. The menu reaches the command framework, a
// higher library, through the binder that framework registers at start-up
// (setCommandBinder); without one, command-bound items are not made.
//
// An item lives in one container at a time: inserting an item that is held
// already, or a menu into itself or into one of its own sub-menus, is refused.
//
// GUI thread only.

#include <cstdint>
#include <vector>
#include <memory>

#include "base/containers/arrays/cmarray.h"
#include "base/geometry/ftypespoint.h"
#include "gui/menus/imenu.h"
#include "gui/menus/umenucontainer.h"
#include "gui/menus/umenuitem.h"

class UCommandMenuItem;
class UPlatformMenu;

// What the command framework reports for a command-bound item.
struct UMenuCommandBinding
{
    // The command object, not owned; it answers "MenuSelect" by firing.
    CmObject* command = nullptr;
    // The command's display text.
    FString title;
    // Whether the command may be hidden, and whether it is active now.
    bool hideable = false;
    bool active = true;
    // The key of the command's last binding, when it has one.
    bool hasKey = false;
    UKeyCode key;
};

class UMenu : public UMenuItem, public IMenu, public IMenu2, public UMenuContainer
{
    CM_DECLARE_CLASS(UMenu, UMenuItem)
public:
    // Finds or creates the command (category, name); a null title means the
    // command's display text. False when there is no such command.
    using CommandBinder = bool (*)(const char* category, const char* name, const char* title, UMenuCommandBinding& out);
    // No tag to reveal in popup.
    static constexpr int32_t kNoTagToReveal = -99999999;

    explicit UMenu(const char* title = nullptr, uint32_t flags = 0);
    // One command item (tag 0, no target) per text of the null-terminated list.
    UMenu(const char* title, const char* const* texts, uint32_t flags);
    // Holds copies of the other's items; not realised.
    UMenu(const UMenu& other);
    UMenu& operator=(const UMenu&) = delete;
    ~UMenu() override;

    // The command framework registers its binder (null removes it); returns
    // the one registered before.
    static CommandBinder setCommandBinder(CommandBinder binder);
    // Told of every menu in its destructor (the application object registers
    // it, to let the parts that remember menus forget them); returns the one
    // registered before.
    using DestroyNotice = void (*)(UMenu* menu);
    static DestroyNotice setDestroyNotice(DestroyNotice notice);

    // ----- FUnknown -------------------------------------------------------------
    // IMenuItem, IMenu and IMenu2 with a reference.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- the item's operations --------------------------------------------------
    UMenu* getSubMenu() override { return this; }
    // Asks every item and enables the menu when it has items (except in a
    // bar); kModalDisabled: false; kFixedEnable: the enabled bit.
    bool updateEnabled() override;
    // Creates the native menu and inserts the visible items.
    void realize() override;
    // Deletes the native menu; the items lose kRealized.
    void unrealize() override;

    // ----- building -----------------------------------------------------------------
    // Takes over the caller's reference; a negative index appends. Null (and
    // nothing changed, the reference still the caller's) for null, for an
    // item held elsewhere, or for this menu or one that contains it.
    UMenuItem* insertItem(UMenuItem* item, int32_t index);
    UMenuItem* appendItem(UMenuItem* item) { return insertItem(item, -1); }
    // Null title: nothing, null.
    UCommandMenuItem* insertCommandItem(int32_t index, const char* title, int32_t tag, CmObject* target = nullptr,
                                        UBitmap* icon = nullptr, uint32_t flags = 0);
    UCommandMenuItem* addCommandItem(const char* title, int32_t tag, CmObject* target = nullptr,
                                     UBitmap* icon = nullptr, uint32_t flags = 0);
    // An item whose target is the named command (found or created); its
    // shortcut is the key of the command's last binding, a lower-case
    // character upper-cased. Null without a binder or command.
    UCommandMenuItem* addCommand(const char* category, const char* name, const char* title, int32_t index, int32_t tag,
                                 UBitmap* icon = nullptr);
    // Takes the item out (of the native menu too) and releases it; false when
    // the menu does not hold it.
    bool removeItem(UMenuItem* item);
    bool removeAllItems();

    // ----- lookups --------------------------------------------------------------------
    UMenuItem* getItem(int32_t index) const;
    int32_t indexOf(const UMenuItem* item) const;
    // Direct items first, then each sub-menu in order; never a separator.
    UMenuItem* findItemById(int32_t tag);
    UMenuItem* findItemByTitle(const char* text) const;
    UMenuItem* findItemByTitleNoCase(const char* text) const;
    UMenuItem* findItemByNativeCommandId(int32_t id);
    UMenu* findMenuByNativeId(int32_t id);
    // Leaf items (a sub-menu counts its own leaves, separators count); the
    // flat index numbers them in order.
    int32_t countAllItemsFlat() const;
    UMenuItem* getItemAtFlatIndexFlat(int32_t index) const;
    int32_t getFlatIndexOf(const UMenuItem* item) const;
    // Leaves without kHidden, through sub-menus.
    int32_t countVisibleItems() const;
    // Direct items plus, for each sub-menu, its own entry count.
    int32_t countEntries() const;

    // ----- showing --------------------------------------------------------------------
    // Pops the menu up at the point: checks item indexToCheck first, reveals
    // the item tagged tagToReveal. On a choice, the tag goes to outTag and
    // the item to outItem (when given); without outItem the item is
    // selected. The flat index of the choice, -1 for none.
    int32_t popup(const FTypes::Point& where, int32_t indexToCheck = -1, int32_t* outTag = nullptr,
                  int32_t tagToReveal = kNoTagToReveal, UMenuItem** outItem = nullptr);
    // Hides leading, trailing and doubled separators and sub-menus without
    // a visible item; false with kNoTidying.
    bool updateSeparators();
    // Gives the items their mnemonics: the first letter of each title not
    // taken by an item before it.
    void assignMnemonics();
    // The same over any list of items (a menu bar's menus).
    static void assignMnemonics(const std::vector<UMenuItem*>& list);
    // Shows the item in the native menu or takes it out; nothing while the
    // menu is not realised.
    void realizeItem(UMenuItem* item, bool show);

    int32_t getNativeMenuId() const;
    bool isRealizedMenu() const { return native != nullptr; }
    UPlatformMenu* getNativeMenu() const { return native.get(); }
    const CmArray& getItemArray() const { return items; }
    int32_t countItems() override { return items.getCount(); }

    // ----- UMenuContainer -------------------------------------------------------------
    UPlatformMenu* getContainerNative() const override { return native.get(); }
    UMenu* asMenu() override { return this; }
    void realizeContainedItem(UMenuItem* item, bool show) override { realizeItem(item, show); }
    int32_t getRealizedPosition(const UMenuItem* item) const override;

    // ----- IMenu ------------------------------------------------------------------------
    int32_t addItem(FUnknown* item, int32_t index) override;
    IMenuItem* addCommandByName(const char* category, const char* name, int32_t index) override;
    int32_t removeItemInterface(FUnknown* item) override;
    int32_t removeAll() override;
    IMenuItem* findItem(int32_t tag) override;
    IMenuItem* getItemInterface(int32_t index) override;
    int32_t countAllItems() override { return countAllItemsFlat(); }
    IMenuItem* getItemAtFlatIndex(int32_t index) override;
    int32_t getFlatIndex(FUnknown* item) override;

    // ----- IMenu2 -----------------------------------------------------------------------
    int32_t popupAt(int32_t x, int32_t y, int32_t indexToCheck, int32_t* outTag, int32_t tagToReveal) override;

    // The menu item behind an interface handed in from outside, or null.
    static UMenuItem* itemFromUnknown(FUnknown* object);

private:
    bool contains(const UMenuItem* item) const;
    UMenuItem* leafAt(int32_t& index) const;

    CmArray items{10, 5};
    std::unique_ptr<UPlatformMenu> native;
};

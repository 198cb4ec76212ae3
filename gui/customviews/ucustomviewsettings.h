#pragma once
// UCustomViewSettings: the model and controller behind one user-arranged
// custom view. It holds the items (in display order) and the variants, knows
// which items are hidden and which variant is current (-1: the items are
// arranged), rebuilds the custom view after a change, keeps its state in the
// defaults group named after the settings ("Setup", "Variant") and serves
// as the preset storage of the preset list of the same name. It builds the
// "Customize View" menu and carries out its commands.
//
// Its controller face (asController) is what the item views are built for:
// retain, release and getObject act on the settings object, everything else
// goes on to the custom view's controller (answering nothing without one).
//
// Invariants: the settings own every item and variant; the current variant
// is -1 or a valid index of the variants.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/controllers/udelegatingcontroller.h"
#include "io/settings/presets/ipresetstorage.h"

class FAttributes;
class FPresetList;
class UCustomSettingsItem;
class UCustomViewLayouts;
class UKeyCode;
class UMenu;
class UMenuItem;
class UView;
class UViewLayouter;

class UCustomViewSettings : public CmObject, public IPresetStorage
{
    CM_DECLARE_CLASS(UCustomViewSettings, CmObject)
public:
    // Style bits (the "style" words of a "customsettings" element).
    static constexpr uint16_t kGrouping = 0x1;
    static constexpr uint16_t kReorder = 0x2;
    static constexpr uint16_t kSizeWindow = 0x4;  // the window is sized to the contents after a rebuild
    static constexpr uint16_t kExtended = 0x8;
    static constexpr uint16_t kNoMenu = 0x10;
    static constexpr uint16_t kVertical = 0x20;  // items top to bottom
    static constexpr uint16_t kCommands = 0x80;  // the items' commands are registered
    static constexpr uint16_t kDefault = 0x100;
    static constexpr uint16_t kSeparators = 0x200;

    // "Customize View" menu command ids.
    static constexpr int32_t kFirstItemCommand = 1;  // 1-based position in the items
    static constexpr int32_t kLastItemCommand = 1000;
    static constexpr int32_t kShowAllCommand = 1001;
    static constexpr int32_t kFirstVariantCommand = 1002;
    static constexpr int32_t kLastVariantCommand = 2000;
    static constexpr int32_t kDefaultCommand = 2001;
    static constexpr int32_t kFirstPresetCommand = 2002;
    static constexpr int32_t kMaxMenuPresets = 21;
    static constexpr int32_t kSetupCommand = 2023;

    UCustomViewSettings();
    // Style 0, variant -1, no view, layouter or controller.
    UCustomViewSettings(const char* name, const char* title);
    // Items and variants cloned; the controller shared (the copy takes its
    // own hold), view, layouter and layouts pointers copied as they are.
    UCustomViewSettings(const UCustomViewSettings& other);
    UCustomViewSettings& operator=(const UCustomViewSettings&) = delete;
    ~UCustomViewSettings() override;

    // ----- fields --------------------------------------------------------------
    const FString& getName() const { return name; }
    const char* getTitle() const { return title.text() ? title.text() : ""; }
    uint16_t getStyle() const { return style; }
    void setStyle(uint16_t bits) { style = bits; }
    int16_t getVariant() const { return variant; }
    // Stores the index; no rebuild.
    void setVariant(int16_t index) { variant = index; }
    const CmLinkedList& getItems() const { return items; }
    const CmLinkedList& getVariants() const { return variants; }
    UView* getView() const { return view; }
    UViewLayouter* getLayouter() const { return layouter; }
    IController* getController() const { return face.getTarget(); }
    UCustomViewLayouts* getLayouts() const { return layouts; }
    void setLayouts(UCustomViewLayouts* owner) { layouts = owner; }
    // The controller face that item views are built for.
    IController* asController() { return &face; }

    // ----- lists ------------------------------------------------------------
    // Numbers the item with the current count and appends it (taken over).
    void addItem(UCustomSettingsItem* item);
    void addVariant(UCustomSettingsItem* item);
    // The first item of that name, else the first variant; null for none.
    UCustomSettingsItem* findItem(const char* itemName) const;
    // Sets view and layouter (neither counted) and holds the controller,
    // letting go of the previous one.
    void attachView(UView* newView, UViewLayouter* newLayouter, IController* newController);
    // Moves each element of list that is in items (the anchor excepted)
    // before (after) the anchor; the moved items keep the order of list.
    void moveItemsBefore(UCustomSettingsItem* anchor, const CmLinkedList& list);
    void moveItemsAfter(UCustomSettingsItem* anchor, const CmLinkedList& list);
    // Shows every item and rebuilds; the variant stays.
    void showAll();
    // Replaces the custom view's content after a change of items, variant or
    // order: the arranged items, or the view of the current variant.
    void rebuild();

    // ----- item states ------------------------------------------------------
    // One sub-tree per item, named after it: "Hidden" = 1 for a hidden item,
    // "Order" = its 0-based position. True.
    bool writeItemStates(FAttributes& attributes) const;
    // Applies stored hidden bits (never hiding a fixed item) and, when every
    // item has an entry with an order, no two claim one position and no
    // fixed item would move, the stored order (gaps skipped). The variant
    // becomes -1. True.
    bool readItemStates(FAttributes& attributes);

    // ----- menu ---------------------------------------------------------------------
    // A new "Customize View" menu (the caller owns it).
    UMenu* createMenu();
    // Carries out the command of a chosen entry.
    void handleMenuCommand(UMenuItem* menuItem);
    // Pops the menu up at a point on the screen and carries out the choice;
    // false without view or controller.
    bool popupMenu(const FTypes::Point& where);
    // The preset list named after the settings, when the pool has one.
    FPresetList* findPresetList() const;

    // ----- overridable operations -------------------------------------------
    // Registers the items' commands; true.
    virtual bool registerCommands() { return true; }
    // The item's condition holds (an empty one always does).
    virtual bool isItemAvailable(UCustomSettingsItem* item);
    // Empties the custom view, telling the controller ("Reset State").
    virtual void resetState();
    // Restores "Setup" and "Variant"; true when "Variant" was read.
    virtual bool loadSetup();
    virtual void saveSetup();
    // IPresetStorage: the item states, without the variant.
    FAttributes* createPresetData(CmObject* subject) override;
    // Applies the item states of an "FAttributes" tree, rebuilds and tells
    // the dependents (changed 1). The owner is not used.
    bool applyPresetData(CmObject* owner, CmObject* attributes) override;
    // Places the items' views (the registered arrangement).
    virtual void arrangeItems(FTypes::Rect& bounds);
    // Sets or clears the hidden bit and rebuilds.
    virtual void setItemVisible(UCustomSettingsItem* item, bool visible);
    // The key shown beside the item in the menu; false for none.
    virtual bool getItemKey(UCustomSettingsItem*, UKeyCode&) { return false; }
    // The view of the item's template (else of its alternative); the caller
    // owns it. Null without a current wizard or template.
    virtual UView* createItemView(UCustomSettingsItem* item, IController* itemController);
    // Brings the items' visible values up to date.
    virtual void updateValues() {}

    // The controller face's value, condition and message questions; these
    // forward to the controller.
    virtual UValue* getControllerValue(const char* valueName);
    virtual bool checkControllerCondition(const char* condition);
    virtual int32_t handleControllerMessage(FMessage* message);

protected:
    UCustomSettingsItem* itemAt(int32_t index) const;
    UCustomSettingsItem* variantAt(int32_t index) const;
    // The variant index made valid: anything outside the variants is -1.
    int16_t validVariant(int64_t index) const;

private:
    class Face : public UDelegatingController
    {
    public:
        explicit Face(UCustomViewSettings& owner) : owner(owner) {}
        void retain() override { owner.incrementRefCount(); }
        void release() override { owner.decrementRefCount(); }
        CmObject* getObject() override { return &owner; }
        UValue* getValue(const char* valueName) override { return owner.getControllerValue(valueName); }
        bool checkCondition(const char* condition) override { return owner.checkControllerCondition(condition); }
        int32_t handleMessage(FMessage* message) override { return owner.handleControllerMessage(message); }

    private:
        UCustomViewSettings& owner;
    };

    void setController(IController* newController);
    void moveItems(UCustomSettingsItem* anchor, const CmLinkedList& list, bool after);
    void restoreDefault();

    Face face{*this};
    UCustomViewLayouts* layouts = nullptr;
    CmLinkedList items;
    CmLinkedList variants;
    FString name;
    FString title;
    uint16_t style = 0;
    int16_t variant = -1;
    UView* view = nullptr;
    UViewLayouter* layouter = nullptr;
};

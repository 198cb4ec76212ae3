#pragma once
// UMenuValue: an integer value whose settings are the items of a menu.
// Index mode: the value is the flat index of the chosen item. Tag mode: the
// value is the chosen item's tag. Option menus show its text, pop its menu up
// and store the choice; subclasses rebuild the menu in prepareMenu.
//
// The value holds one reference to its menu, which is never null; the menu
// shows no mnemonics. Changing the items does not update the range by
// itself: whoever changes them calls updateRange.

#include <cstdint>

#include "gui/menus/ioptionmenu.h"
#include "gui/values/numbers/uintvalue.h"

class UMenu;

// The host class of the menu value: a value over an empty menu, index mode.
extern const FUID kMenuValueHostClassId;

class UMenuValue : public UIntValue, public IOptionMenu
{
    CM_DECLARE_CLASS(UMenuValue, UIntValue)
public:
    // Null menu: a new empty one.
    explicit UMenuValue(UMenu* menu = nullptr, bool tagMode = false);
    // Shares the menu.
    UMenuValue(const UMenuValue& other);
    UMenuValue& operator=(const UMenuValue&) = delete;
    ~UMenuValue() override;

    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return UIntValue::addRef(); }
    int32_t release() override { return UIntValue::release(); }

    // Run before the menu is shown and after it closed; empty here.
    virtual void prepareMenu() {}
    virtual void menuClosed() {}

    // ----- IOptionMenu ----------------------------------------------------------
    void setTagMode(bool state) override;
    bool isTagMode() override { return (mode & kTagMode) != 0; }
    IMenu* getMenu() override;
    // Index mode: 0 .. leaf count - 1. Tag mode: the smallest and largest
    // leaf tag (0 .. 0 for an empty menu; an empty sub-menu starts the
    // collection again from 0 .. 0).
    void updateRange() override;
    void callPrepareMenu() override { prepareMenu(); }

    UMenu* getMenuObject() const { return menu; }

    // Tag mode: unchanged; index mode: into the range.
    int32_t clamp(int32_t value) override;
    // To the next item that is not a separator; nothing past either end, or
    // in tag mode for a value that no item carries.
    void decrement() override;
    void increment() override;
    // The current item's title; " - " for a separator or no item.
    void toString(FString& out) override;

private:
    static constexpr uint32_t kTagMode = 1;

    void step(int32_t direction);

    UMenu* menu = nullptr;
    uint32_t mode = 0;
};

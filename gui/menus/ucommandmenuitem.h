#pragma once
// UCommandMenuItem: an item that hands its choice to a target object: the
// target gets "MenuSelect" when the item is chosen and "MenuCanSelect" when
// a menu bar asks whether it can be chosen, both with the object attribute
// "MenuItem" (the item, no reference) and the integer "Tag" (the tag,
// sign-extended to 64 bits). It may carry an icon (one reference held) and a
// key shortcut. An item titled "~-~" is a separator.
//
// The target is owned when flag kOwnsTarget is set (released when replaced
// or destroyed). A copy shares the icon with a reference of its own and
// shares a target it does not own; an owned target stays with its item.

#include <cstdint>

#include "gui/menus/umenuitem.h"

class UCommandMenuItem : public UMenuItem
{
    CM_DECLARE_CLASS(UCommandMenuItem, UMenuItem)
public:
    static constexpr const char* kSeparatorTitle = "~-~";

    explicit UCommandMenuItem(const char* title = nullptr, int32_t tag = 0, CmObject* target = nullptr,
                              UBitmap* icon = nullptr, uint32_t flags = 0);
    UCommandMenuItem(const UCommandMenuItem& other);
    UCommandMenuItem& operator=(const UCommandMenuItem&) = delete;
    ~UCommandMenuItem() override;

    bool isSeparator() const override;
    void setChecked(bool state) override;
    UBitmap* getIcon() const override { return icon; }
    void setTarget(CmObject* target, bool owned) override;
    CmObject* getTarget() const override { return target; }
    int32_t getTag() override { return tag; }
    int32_t setTag(int32_t value) override;
    void setKeyCode(const UKeyCode& code) override;
    bool getKeyCode(UKeyCode& out) const override;
    // kFixedEnable: the enabled bit; no target: false; otherwise whether the
    // target answered "MenuCanSelect" with exactly 1.
    bool updateEnabled() override;
    // Sends "MenuSelect" to the target (when there is one); 1.
    int32_t select() override;
    void realize() override {}
    void unrealize() override {}

private:
    int32_t sendToTarget(const char* messageName);

    UBitmap* icon = nullptr;
    CmObject* target = nullptr;
    int32_t tag = 0;
    UKeyCode keyCode;
};

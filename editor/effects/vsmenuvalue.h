#pragma once
// VsMenuValue: a menu value that follows its menu. It listens to the menu
// from construction to destruction, and when the menu announces a change
// (message 1, sent after a refill) it recomputes its range at once: by
// command id the smallest and largest item id, by index 0 .. item count - 1.
// Several values may share one menu; each follows it on its own.
//
// Class name "VsMenuValue", a kind of "UMenuValue". Main thread only.

#include <cstdint>

#include "gui/menus/umenuvalue.h"

class VsMenuValue : public UMenuValue
{
    CM_DECLARE_CLASS(VsMenuValue, UMenuValue)
public:
    // menu: shared (the value keeps a reference); null: a new empty one.
    explicit VsMenuValue(UMenu* menu = nullptr, bool byCommandId = false);
    // Shares the menu and follows it too.
    VsMenuValue(const VsMenuValue& other);
    VsMenuValue& operator=(const VsMenuValue&) = delete;
    ~VsMenuValue() override;

    // Message 1 from the menu: the range follows the items. Everything else
    // is ignored.
    void update(CmObject* subject, int32_t message) override;
};

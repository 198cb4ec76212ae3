#pragma once
// UFloatingWindowController: the window values ("window.minimize",
// "window.maximize", "window.close", "window.title", "window.opacity") of a
// floating item's window. Its window is the one of the floating item
// controller that made it.
//
// GUI thread only.

#include "gui/shell/uwindowcontroller.h"

class UFloatingItemController;

class UFloatingWindowController : public UWindowController
{
    CM_DECLARE_CLASS_COMMON(UFloatingWindowController, UWindowController)
public:
    // Not counted: the floating item controller owns this object.
    explicit UFloatingWindowController(UFloatingItemController* floatingItem = nullptr);
    UFloatingWindowController(const UFloatingWindowController& other) = default;
    CmObject* clone() const override { return new UFloatingWindowController(*this); }

    UFloatingItemController* getFloatingItem() const { return floatingItem; }
    // The floating item controller forgets this object when it goes.
    void clearFloatingItem() { floatingItem = nullptr; }
    // The floating item controller's window; null without one.
    UWindow* getWindow() override;

private:
    UFloatingItemController* floatingItem;
};

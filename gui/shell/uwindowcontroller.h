#pragma once
// UWindowController: publishes the state of one window as named values so
// that skin controls can drive it: "window.minimize", "window.maximize",
// "window.close" (booleans), "window.title" (text) and "window.opacity"
// (0..100). The window is the desktop's window whose controller is the
// owner; the object that embeds the window controller sets the owner.
//
// Push buttons bound to minimize and close act on release (value back to
// 0), so a press alone does nothing. Maximize follows its value when the
// window has the "maximize" style and springs back to 0 otherwise; opacity
// applies to "transparent" windows. Changes while the owner has no window
// are ignored.
//
// GUI thread only.

#include <cstdint>

#include "gui/controllers/fcontroller.h"

class UIntValue;
class UStringValue;
class UValue;
class UWindow;

class UWindowController : public FController
{
    CM_DECLARE_CLASS_COMMON(UWindowController, FController)
public:
    UWindowController();
    // Shares the five values (a reference each) and the owner.
    UWindowController(const UWindowController& other);
    ~UWindowController() override;
    CmObject* clone() const override { return new UWindowController(*this); }

    // Not counted.
    void setOwner(IController* controller) { owner = controller; }
    IController* getOwner() const { return owner; }
    // The desktop's window whose controller is the owner; null without
    // owner or window.
    virtual UWindow* getWindow();

    UValue* getValue(const char* name) override;
    // "MsgWindowMaximized", "MsgWindowSized" and "MsgWindowTitle" update the
    // values (1); anything else 0.
    int32_t handleMessage(FMessage* message) override;
    // A value changed: act on the window.
    void update(CmObject* subject, int32_t message) override;

private:
    void watch(bool state);

    UValue* minimize;
    UValue* maximize;
    UValue* close;
    UStringValue* title;
    UIntValue* opacity;
    IController* owner = nullptr;
};

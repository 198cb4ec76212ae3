#pragma once
// UControl: the base of every control: a view bound to one value object.
// The control never stores the edited number; it reads and writes it through
// the value, watches it as a dependent and redraws when it changes. A control
// is never without a value: a null binding, and a value that goes away,
// leave a fresh integer value 0..100 in its place.
//
// Shared behaviours: the "Wheel" message steps the value (one step per
// message for small ranges, a share of the range for large ones), the tool
// tip may come from the window's controller ("GetToolTip"), and
// checkResetToDefault resets the value on a primary click with the
// "Controls" / "Reset to Default Value" edit modifiers held.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"

class FMessage;
class UValue;

class UControl : public UView
{
    CM_DECLARE_CLASS_COMMON(UControl, UView)
public:
    // The edit-modifier group and variant of the reset click.
    static constexpr const char* kModifierGroup = "Controls";
    static constexpr const char* kResetVariant = "Reset to Default Value";
    static constexpr int32_t kDefaultResetModifiers = 4;  // command
    // Value sub types the control reads.
    static constexpr int32_t kBooleanSubType = 1;
    static constexpr int32_t kReversedSubType = 4;
    // Wheel message axes.
    static constexpr int64_t kVerticalAxis = 1;
    static constexpr int64_t kHorizontalAxis = 2;

    // Binds value with a reference of its own (a new 0..100 integer value
    // for null), watches it and takes its enabled state.
    UControl(const FTypes::Rect& frame, const char* name, UValue* value);
    // A new integer value min..max set to value.
    UControl(const FTypes::Rect& frame, const char* name, int32_t value, int32_t minimum, int32_t maximum);
    // A new integer value with a default.
    UControl(const FTypes::Rect& frame, const char* name, int32_t value, int32_t minimum, int32_t maximum,
             int32_t defaultValue);
    // A placeholder 0..100 value that is not watched: the real one comes
    // through setValue.
    UControl();
    // Leaves the value's dependents and drops the reference.
    ~UControl() override;
    // Geometry, name and tool tip, bound to the same value (with a reference
    // of the copy's own).
    CmObject* clone() const override;

    // ----- CmObject and UView -------------------------------------------------------
    // Message 1 from the bound value: enabled state, focus, redraw. Message 2:
    // the value goes away and a fresh one takes its place.
    void update(CmObject* subject, int32_t message) override;
    // "Wheel"; 0 for anything else.
    int32_t handleMessage(FMessage* message) override;
    // The window controller's answer to "GetToolTip" when it is 1, else the
    // view's own tip.
    bool getTooltip(FTypes::String& out, const FTypes::Point& where) override;
    bool onAttached(UView* parent) override { return UView::onAttached(parent); }

    // ----- the value -----------------------------------------------------------------
    // Binds another value (null: a new 0..100 integer value); in a shown
    // window the new value then announces a change.
    virtual void setValue(UValue* value);
    // The text button keeps it; ignored here.
    virtual void setDefaultButton(bool state) { (void)state; }
    // Forwarders to the bound value, so that subclasses can redirect them.
    virtual void setIntValue(int32_t number);
    virtual int32_t getIntValue();
    virtual int32_t getMin();
    virtual void setMin(int32_t minimum);
    virtual int32_t getMax();
    virtual void setMax(int32_t maximum);
    virtual int32_t clamp(int32_t number);
    // The value's enabled flag, then the view's.
    virtual void setEnabled(bool state);
    virtual bool isEnabled();
    // What a parent's enableControls does to a control: the value's
    // enabled flag, then the view's (enable).
    void enableControl(bool state);
    virtual void setController(CmObject* controller, int32_t tag);
    virtual void setTag(int32_t tag);
    virtual int32_t getTag();
    // False for display-only controls: the value-under-the-mouse query stops
    // there.
    virtual bool isValuePickable() { return true; }

    // The bound value, no reference added; never null.
    UValue* getValue() const { return value; }

    // For mouse-down handlers: a primary click with exactly the reset
    // modifiers resets the value to its default; the value's answer, false
    // otherwise.
    bool checkResetToDefault();
    // For switch-type controls, before the value changes: offers the click to
    // the value's controller through IValueClickHandler when it has one.
    void notifyValueClicked();

    // Registers the "Controls" group with "Reset to Default Value" = command
    // with the registered edit-modifier lookup (the application's pool),
    // unless it is there already or no lookup is registered. True.
    static bool registerControlEditModifiers();

protected:
    // Ranges from this many units on move by a share of the range per wheel
    // unit (the fine share with shift held) instead of one step.
    static constexpr int32_t kProportionalWheelRange = 150;
    static constexpr float kWheelShare = 0.01f;
    static constexpr float kFineWheelShare = 0.002f;

    // The current modifier keys (shift 1, option 2, command 4, control 8).
    static int32_t getModifierFlags();
    // The wheel share for the modifier keys held.
    static float getWheelShare();
    // For tracking loops: any mouse button is held, and one pass of the
    // platform controller's event pump (which also moves a scripted user).
    static bool isMouseButtonDown();
    static void pumpEvents();
    // Has the control's window draw what is invalid in it now; false
    // without a window.
    bool renderWindowNow();
    // A redraw of the whole control at once through its window: nothing
    // while hidden, only rect invalidated while drawing is deferred. True.
    bool redrawWholeThroughWindow(const FTypes::Rect& rect);

private:
    // Leaves the dependents of the bound value and binds a fresh 0..100
    // value; the old one is released only when it is not being destroyed.
    void replaceDyingValue();
    // Watches the value and takes its enabled state.
    void watchValue();

    UValue* value;
};

// Offered by outside controllers to hear of a control being operated; its
// id is FUID(0x4D675C54, 0x8A934D4C, 0xA071DF05, 0x84A61872).
class IValue;
class IValueClickHandler : public FUnknown
{
public:
    static const FUID iid;
    virtual void onValueClicked(IValue* value, int32_t modifiers) = 0;
};

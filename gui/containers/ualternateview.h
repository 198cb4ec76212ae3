#pragma once
// UAlternateView: a control whose children are alternatives. The bound
// integer value, counted from its minimum, selects the one child that is
// shown and enabled; every other child is hidden and disabled, and a value
// outside the children hides them all. With kResizeToChild the view takes
// the shown child's extent (0 x 0 when none is shown); with kResizeParents
// every ancestor is then fitted again. Messages other than "Wheel" go to the
// child at the value's position counted from 0.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/ucontrol.h"

class UAlternateView : public UControl
{
    CM_DECLARE_CLASS_COMMON(UAlternateView, UControl)
public:
    static constexpr int32_t kResizeToChild = 0x01;
    static constexpr int32_t kResizeParents = 0x02;
    static constexpr int32_t kAlwaysActive = 0x04;

    UAlternateView() = default;
    // Binds value (a reference of the view's own); with kAlwaysActive the
    // view enables itself at once.
    UAlternateView(const FTypes::Rect& rect, UValue* value, int32_t options);
    CmObject* clone() const override;

    int32_t getOptions() const { return options; }
    // Shows the selected child, hides the others and resizes as the options
    // ask.
    void select();
    // Fits the view to the union of its children's frames; a negative extra
    // keeps that dimension. The frame changes only when it differs.
    static void fitToChildren(UView* view, int32_t extraWidth, int32_t extraHeight);

    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;
    bool addChild(UView* child) override;
    bool onAttached(UView* parent) override;
    bool isValuePickable() override { return false; }

private:
    void resizeAncestors();

    int32_t options = 0;
};

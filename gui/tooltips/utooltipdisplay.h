#pragma once
// UToolTipDisplay: a tool-tip display that puts the text of the view under
// the pointer into its string value "tipValue", so that a text field of a
// skin bound to it shows the tip. It follows the pointer on the idle pass
// while it has a view (texts that depend on the position change with it)
// and forgets a view that goes away. It joins the collection's displays
// when made and leaves them when destroyed.
//
// GUI thread only.

#include "base/geometry/ftypespoint.h"
#include "gui/controllers/fcontroller.h"
#include "gui/tooltips/itooltipdisplay.h"

class UStringValue;
class UView;

class UToolTipDisplay : public FController, public IToolTipDisplay
{
    CM_DECLARE_CLASS_COMMON(UToolTipDisplay, FController)
public:
    UToolTipDisplay();
    // A second display of the same state: the same fixed root, tip value
    // (one more reference), view (whose dependent it becomes too) and pointer;
    // it joins the collection and, like the other, the idle pass.
    UToolTipDisplay(const UToolTipDisplay& other);
    UToolTipDisplay& operator=(const UToolTipDisplay&) = delete;
    ~UToolTipDisplay() override;
    CmObject* clone() const override { return new UToolTipDisplay(*this); }

    // The tip value for "tipValue", else null.
    UValue* getValue(const char* name) override;

    // ----- IToolTipDisplay -----------------------------------------------------------
    // Ignored for another root than a fixed one; otherwise follows view:
    // becomes its dependent, rides the idle pass and shows its text at the
    // point.
    void showFor(UView* root, const FTypes::Point& point, UView* view) override;
    // Stops following the view and empties the text.
    void detach() override;

    // "Idle": a moved pointer shows the view's text at the new place. Other
    // messages are not handled (0).
    int32_t handleMessage(FMessage* message) override;
    // The view going away (kDestroyed) detaches the display.
    void update(CmObject* subject, int32_t message) override;
    // The tip value's text <- the view's getTooltip at point (the view's
    // coordinates).
    virtual void showText(const FTypes::Point& point);

    // When set, only pointer moves over this root are taken.
    void setFixedRoot(UView* root) { fixedRoot = root; }
    UView* getFixedRoot() const { return fixedRoot; }
    UView* getView() const { return view; }
    const FTypes::Point& getLastPointer() const { return lastPointer; }
    bool isIdleReceiver() const { return idleReceiver; }
    UStringValue* getTipValue() const { return tipValue; }

private:
    UView* fixedRoot = nullptr;
    UStringValue* tipValue;
    UView* view = nullptr;
    FTypes::Point lastPointer;
    bool idleReceiver = false;
};

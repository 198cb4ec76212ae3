#pragma once
// UExtCustomView: a custom view whose settings come from a layouts object
// (UCustomViewLayouts) and are exchanged when the user picks another
// layout. It starts with the layouts' initial choice, stores the current
// choice when it goes, and offers the "Layout" menu in the window's
// context menu before the settings' own menu.
//
// GUI thread only.

#include "gui/customviews/ucustomview.h"

class UCustomViewLayouts;

class UExtCustomView : public UCustomView
{
    CM_DECLARE_CLASS_COMMON(UExtCustomView, UCustomView)
public:
    // Takes over the caller's reference to layouts (null allowed: no
    // settings); the layouts get this view and hold the controller.
    UExtCustomView(UCustomViewLayouts* layouts, IController* controller, const FTypes::Rect& rect);
    // Stores the layout choice and releases the layouts.
    ~UExtCustomView() override;

    UCustomViewLayouts* getLayouts() const { return layouts; }

    // "ContextMenu": the "Layout" menu first, then the custom view's own
    // handling; answer 2 when there are layouts.
    int32_t handleMessage(FMessage* message) override;

private:
    UCustomViewLayouts* layouts;
};

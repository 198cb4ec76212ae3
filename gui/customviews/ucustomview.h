#pragma once
// UCustomView: the view of a user-arranged custom view. It shows the items
// of its settings object (UCustomViewSettings): each shown item is a view
// built from a skin template and added as a child. The embedded layouter
// lines the items up as a row, or as a column when the settings' style has
// kVertical; extended settings with groups place a tree of group views
// instead (UCustomGroupView).
//
// The contents are built when the view is first attached (the stored setup
// is loaded first) and rebuilt by the settings after every change; the
// setup is saved when the view goes. Plain settings pop their "Customize
// View" menu on a secondary click; extended ones offer it in the window's
// context menu unless their style has kNoMenu.
//
// GUI thread only.

#include <cstdint>

#include "gui/views/uview.h"
#include "gui/views/uviewlayouter.h"

class IController;
class UCustomViewSettings;

class UCustomView : public UView, public IViewLayouterHost
{
    CM_DECLARE_CLASS_COMMON(UCustomView, UView)
public:
    // State bit: the setup must be loaded and the contents built at the
    // next attachment.
    static constexpr int16_t kBuildPending = 0x1;

    // Takes over the caller's reference to settings (null allowed). The
    // settings get this view, its layouter and controller (which they hold).
    UCustomView(UCustomViewSettings* settings, IController* controller, const FTypes::Rect& rect);
    // Saves the setup and detaches the settings before releasing them.
    ~UCustomView() override;

    UCustomViewSettings* getSettings() const { return settings; }
    const UViewLayouter& getLayouter() const override { return layouter; }
    UViewLayouter& getLayouter() { return layouter; }
    int16_t getState() const { return state; }
    // Takes over the reference to newSettings (null allowed) without
    // touching the previous settings, which the caller detaches and
    // releases; the secondary click follows the new settings' kind.
    void replaceSettings(UCustomViewSettings* newSettings);
    // The contents are built at the next attachment.
    void setBuildPending() { state |= kBuildPending; }

    // Lays the children out again after a child was placed.
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;
    // The first attachment loads the stored setup and builds the contents;
    // a group tree then sets the window's size limits.
    bool onAttached(UView* parent) override;
    // A secondary click pops the menu of plain settings (see the source).
    bool onMouseDown(const FTypes::Point& where) override;
    // "ContextMenu": the settings' menu as a submenu for extended settings
    // without kNoMenu (answer 2); "UExpandViewAware": 1.
    int32_t handleMessage(FMessage* message) override;

private:
    UViewLayouter layouter;
    UCustomViewSettings* settings;
    int16_t state = 0;
};

#pragma once
// GToolPopup: a small pop-up window of tool buttons that opens at the mouse,
// on the command ("Tool", "Popup Tools") or on a right click. It shows the
// visible tools of an edit controller in rows ((tools + 1) / 2 columns, at
// least 4) on the skin strip "bmOnOffButtonToolBox"; without that strip or
// a controller it stays empty and hidden. A pressed button posts "Select
// Tool" with the tool's index among all tools (hidden ones counted) to the
// edit controller, which selects it after the current event.
//
// A pop-up opened by a right click is used with the button still held: the
// release over a button selects it. Every pop-up closes at the first mouse
// release inside it. The window system owns a shown pop-up until it closes.
// GUI thread only.

#include <cstdint>

#include "gui/overlays/upopupwindow.h"

class GEditController;

class GToolPopup : public UPopupWindow
{
    CM_DECLARE_CLASS_COMMON(GToolPopup, UPopupWindow)
public:
    static constexpr uint32_t kPopupStyle = 0x10000200;
    static constexpr const char* kStripName = "bmOnOffButtonToolBox";
    static constexpr int32_t kMinimumColumns = 4;

    // Fills itself with the controller's tools and shows itself at the
    // mouse (see above). controller is not counted.
    GToolPopup(GEditController* controller, bool byRightClick);
    // The pop-up window's copy (no buttons, no group) with the same
    // controller and state.
    GToolPopup(const GToolPopup& other) = default;
    ~GToolPopup() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new GToolPopup(*this) : nullptr; }

    // A pop-up for the controller; one that could not be filled is closed at
    // once and null is answered. The window system holds a shown pop-up.
    static GToolPopup* open(GEditController* controller, bool byRightClick);

    // A button's value (message 1): "Select Tool" with the value's tag is
    // posted to the edit controller. A tool: the edit controller's update.
    void update(CmObject* subject, int32_t message) override;
    // Every button under the point is highlighted, the others not. 1.
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    // After a right click the release presses the button under it; then the
    // pop-up closes (unless the press closed it already). 1.
    bool onMouseUp(const FTypes::Point& where) override;
    void dispose() override;

    bool isOpenedByRightClick() const { return byRightClick; }
    bool isClosed() const { return closed; }
    int32_t getColumns() const { return columns; }

private:
    void highlightAt(const FTypes::Point* where);

    GEditController* controller;
    bool byRightClick;
    bool closed = false;
    int32_t columns = 0;
};

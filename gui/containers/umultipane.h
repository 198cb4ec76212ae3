#pragma once
// UMultiPane: a tabbed container. It owns any number of panes and shows one
// of them (the active pane, its only child) in a framed content area, with
// a row of tabs labelled with the panes' names along the top or bottom edge.
// A click on a tab, Command-Tab (Command-Shift-Tab backwards) or a change of
// the bound integer value switches the pane; the shown pane hears of it
// through "SetActivePane" ("View", "Index"; "Index" and "onAttach" = 1 when
// the multi-pane is attached to a shown window).
//
// Each pane is held with one reference, whether shown or not. The tab strip
// and the tab rectangles are in frame coordinates.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/views/uview.h"

class UValue;

class UMultiPane : public UView
{
    CM_DECLARE_CLASS_COMMON(UMultiPane, UView)
public:
    static constexpr uint32_t kTabsTop = 0x1;
    static constexpr uint32_t kTabsBottom = 0x2;
    static constexpr uint32_t kHideTabs = 0x4;
    static constexpr uint32_t kHideFrame = 0x8;
    static constexpr uint32_t kSkipResize = 0x10;
    static constexpr uint32_t kRespectValue = 0x20;
    // Insets of the content area and the frame.
    static constexpr int32_t kMargin = 8;

    UMultiPane() = default;
    UMultiPane(const FTypes::Rect& rect, uint32_t options);
    ~UMultiPane() override;
    // A copy with its own references on the panes and the bound value.
    CmObject* clone() const override;

    // Shows the pane at index (none outside the range), stores the index and
    // sets the bound value to it with notification.
    virtual void setActivePane(int32_t index);
    int32_t getActivePane() const { return activeIndex; }
    int32_t getPaneCount() const { return int32_t(panes.size()); }
    UView* getPane(int32_t index) const;
    // > 0 replaces the computed width at the next layout.
    void setTabWidth(int32_t pixels) { fixedTabWidth = pixels; }
    int32_t getTabWidth() const { return tabWidth; }
    const URect& getTabStrip() const { return tabStrip; }
    void getTabRect(int32_t index, URect& out) const;
    // Binds an integer value (null unbinds); its maximum is raised to the
    // pane count - 1, never lowered.
    void setValue(UValue* value);
    UValue* getValue() const { return value; }
    uint32_t getOptions() const { return options; }
    bool isActive() const { return active; }
    void layoutTabs();

    bool addChild(UView* child) override;
    bool removeChild(UView* child) override;
    bool drawBackground(const FTypes::Rect& update) override;
    UBrush* getBackground() override;
    bool activate(bool state) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onFrameMouseDown(const FTypes::Point& where) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool sizeToFit(int32_t marginX, int32_t marginY) override;
    void updateSize() override;
    bool onAttached(UView* parent) override;
    void update(CmObject* subject, int32_t message) override;

private:
    int32_t tabHeight() const;
    void drawTabs(class UDrawPort& port);

    std::vector<UView*> panes;  // one reference each
    uint32_t options = 0;
    int32_t tabWidth = 0;
    int32_t fixedTabWidth = 0;
    URect tabStrip;
    int32_t activeIndex = -1;
    UValue* value = nullptr;
    bool active = false;
};

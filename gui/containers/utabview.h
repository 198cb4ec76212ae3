#pragma once
// UTabView: a row of tabs that drives an integer value. Every view added is
// a tab titled with the view's name; the tabs are kept in a list of their
// own, never shown or placed. A click makes a tab active and writes its
// index into the bound value (with notification, also for the tab that is
// active already); a change of the value elsewhere moves the active tab.
// With kRespectValue the bound value decides the active tab.
//
// Each tab is held with one reference (adding a tab hands the caller's over).
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/views/uview.h"

class UValue;

class UTabView : public UView
{
    CM_DECLARE_CLASS_COMMON(UTabView, UView)
public:
    static constexpr uint32_t kSkipResize = 0x10;
    static constexpr uint32_t kRespectValue = 0x20;
    // Scheme elements of the tab backgrounds.
    static constexpr int32_t kActiveTabElement = 13;
    static constexpr int32_t kInactiveTabElement = 14;

    UTabView() = default;
    UTabView(const FTypes::Rect& rect, uint32_t options);
    ~UTabView() override;
    // A copy with its own references on the tabs and the bound value.
    CmObject* clone() const override;

    // Stores the index; with a bound value, sets it with notification.
    virtual void setActiveIndex(int32_t index);
    int32_t getActiveIndex() const { return activeIndex; }
    int32_t getTabCount() const { return int32_t(tabs.size()); }
    // 0: automatic; takes effect at the next layout.
    void setTabWidth(int32_t width) { fixedTabWidth = width; }
    uint32_t getOptions() const { return options; }
    int32_t getTabWidth() const { return tabWidth; }
    void getTabRect(int32_t index, URect& out) const;
    void setValue(UValue* value);
    UValue* getValue() const { return value; }
    void layoutTabs();

    bool addChild(UView* child) override;
    // Takes the view out of the tab list; the reference goes back to the
    // caller.
    bool removeChild(UView* child) override;
    bool draw(const FTypes::Rect& update) override;
    bool activate(bool state) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onAttached(UView* parent) override;
    void update(CmObject* subject, int32_t message) override;

private:
    std::vector<UView*> tabs;  // one reference each
    uint32_t options = 0;
    int32_t tabWidth = 0;
    int32_t fixedTabWidth = 0;
    URect tabStrip;
    int32_t activeIndex = 0;
    UValue* value = nullptr;
    bool active = true;
};

#pragma once
// URackView: a column of expandable panels that behaves like a rack. The
// panels are the children whose class is exactly "UExpandView" (a subclass
// is not a panel), in the order they were added; a panel view removed from
// the rack leaves the panel list too. Panels open and close one at a time or
// together, by position, title or bit mask. The rack keeps its state with
// the window's views: one integer attribute per panel title, 1 open, 0
// closed. It declares itself the group of its panels ("UExpandViewAware").
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/containers/urowcolumn.h"

class UExpandView;

class URackView : public URowColumn
{
    CM_DECLARE_CLASS_COMMON(URackView, URowColumn)
public:
    URackView() : URackView(FTypes::Rect()) {}
    explicit URackView(const FTypes::Rect& rect);
    ~URackView() override;
    CmObject* clone() const override;

    // open false closes that panel; open true opens it and closes every
    // other panel (a view that is not a panel is not opened). Null: nothing.
    void setPanelOpen(UView* panel, bool open);
    void openNext();
    void openPrevious();
    void openFirst();
    void setAllOpen(bool open);
    // Panel i is open exactly when bit i is set.
    void setOpenByMask(uint32_t bits);
    // Index of the first open panel, -1 when none is.
    int32_t getFirstOpen() const;
    bool isAllClosed() const { return getFirstOpen() < 0; }
    UExpandView* findPanel(const char* title) const;
    bool isPanelOpen(const char* title) const;
    // False when no panel has that title.
    bool setPanelOpenByTitle(const char* title, bool open, bool exclusive);
    int32_t getPanelCount() const { return int32_t(panels.size()); }
    UExpandView* getPanel(int32_t index) const;

    bool addChild(UView* child) override;
    bool removeChild(UView* child) override;
    // 1 to "UExpandViewAware"; 0 otherwise.
    int32_t handleMessage(FMessage* message) override;
    bool writeToAttributes(FAttributes& attributes) override;
    // Titles the stored state does not know close their panels; stored
    // titles without a panel are ignored.
    bool readFromAttributes(FAttributes& attributes) override;

private:
    void openExclusively(int32_t index);

    std::vector<UExpandView*> panels;  // children, not owned
};

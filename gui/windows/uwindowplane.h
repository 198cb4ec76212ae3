#pragma once
// UWindowPlane: one layer of the desktop's top-level windows. Its order is
// the front-to-back order of its windows: the first is the front window; a
// window added becomes the front one, bringToFront moves it to the head and
// sendToBack to the tail. The plane holds its windows without a reference
// and without becoming their parent. Reordering a window the plane does not
// hold changes nothing.
//
// GUI thread only.

#include <vector>

#include "gui/views/uview.h"

class UWindowPlane : public UView
{
    CM_DECLARE_CLASS_COMMON(UWindowPlane, UView)
public:
    UWindowPlane() = default;
    explicit UWindowPlane(const FTypes::Rect& frame) : UView(frame) {}

    // Puts the window first; false for null or a window already held.
    bool addChild(UView* window) override;
    // False when the plane does not hold the window.
    bool removeChild(UView* window) override;
    bool bringToFront(UView* window) override;
    bool sendToBack(UView* window) override;

    bool containsWindow(const UView* window) const;
    UView* getFrontWindow() const { return windows.empty() ? nullptr : windows.front(); }
    // Front to back.
    const std::vector<UView*>& getWindows() const { return windows; }
    int32_t countWindows() const { return int32_t(windows.size()); }
    // Forgets every window (shut-down).
    void clear() { windows.clear(); }

private:
    std::vector<UView*> windows;
};

#pragma once
// A recording root for the view tests: it stands for a shown window, so the
// views below it are visible and attached, and it logs the rectangles the
// tree asks it to redraw. A logging view records the layout calls it gets.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "gui/views/uview.h"

namespace viewtest
{

inline std::string describe(const FTypes::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Rectangles invalidated, in the root's own coordinates.
class RecordingRoot : public UView
{
public:
    explicit RecordingRoot(const FTypes::Rect& frame = FTypes::Rect(0, 0, 400, 400)) : UView(frame) {}

    UView* getWindow() override { return this; }
    bool isVisible() override { return isShown(); }
    bool isAttached() override { return isShown(); }
    bool getWindowOffset(FTypes::Point& point) override
    {
        point = FTypes::Point(0, 0);
        return true;
    }
    bool invalidateRect(const FTypes::Rect& rect) override
    {
        invalidated.push_back(describe(rect));
        return true;
    }

    std::vector<std::string> invalidated;
};

// Logs "size", "moved", "attached" and "detached" as they come.
class LoggingView : public UView
{
public:
    using UView::UView;

    bool onSizeChanged(const FTypes::Rect& oldSize) override
    {
        log.push_back("size");
        return UView::onSizeChanged(oldSize);
    }
    bool onMoved() override
    {
        log.push_back("moved");
        return UView::onMoved();
    }
    bool onAttached(UView* parent) override
    {
        log.push_back("attached");
        return UView::onAttached(parent);
    }
    bool onDetached(UView* parent) override
    {
        log.push_back("detached");
        return UView::onDetached(parent);
    }

    std::vector<std::string> log;
};

// Records the change codes of the objects it depends on.
class ChangeListener : public CmObject
{
public:
    void update(CmObject*, int32_t message) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

}  // namespace viewtest

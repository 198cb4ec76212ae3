#pragma once
// USeparatorView: the splitter, a thin bar between two sibling views (the
// first above or left of it, the second below or right) that the user drags
// to share the space between them. Each side may hold several views; the
// first element of each list is the one the limits (minimum sizes along the
// axis, 35 pixels by default) are measured on. Linked views move with the
// bar without changing size.
//
// The separator keeps its state with the window's remembered view states
// (view flag kKeepsState): its frame under "Separator" and the frames of its
// first and second views as the lists "TopLeft" and "BottomRight". It is
// told when its parent is resized (kRelayoutWithParent) and moves the bar
// so that both views keep their limits where it can.
//
// The views are not owned: they must outlive the separator or leave its
// lists first. GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/views/uview.h"

class UDrawDevice;
class UFilmStrip;
class URect;

class USeparatorView : public UView
{
    CM_DECLARE_CLASS_COMMON(USeparatorView, UView)
public:
    // Option bits.
    static constexpr int32_t kStacked = 0x1;
    static constexpr int32_t kSecondLimitFromFirst = 0x2;
    static constexpr int32_t kFirstLimitFromSecond = 0x4;
    static constexpr int32_t kKeepFirst = 0x8;
    static constexpr int32_t kKeepSecond = 0x10;
    static constexpr int32_t kFirstTakesGrowth = 0x20;
    static constexpr int32_t kLive = 0x40;
    static constexpr int32_t kChained = 0x80;
    static constexpr int32_t kThin = 0x100;
    static constexpr int32_t kTiled = 0x200;
    static constexpr int32_t kInert = 0x400;
    static constexpr int32_t kDragging = 0x800;

    static constexpr int32_t kDefaultLimit = 35;
    static constexpr int32_t kDefaultGap = 5;
    static constexpr int32_t kThinGap = 2;
    // The toolkit cursors of the bar: left-right and up-down resize.
    static constexpr int32_t kSideBySideCursor = 8;
    static constexpr int32_t kStackedCursor = 9;
    // The ghost bar's fill: named colour Gray 70.
    static constexpr int32_t kGhostColor = 9;

    // Draws the film strip into the bar's rectangle.
    using DrawRoutine = void (*)(UDrawDevice& device, UFilmStrip* strip, const URect& rect, const URect& update,
                                 bool stacked);

    // Empty lists, no strip.
    USeparatorView();
    // Makes the gap between first and second (moving their facing edges as
    // the options say), lies in it and sets the attachments. The strip
    // (may be null) gets a reference.
    USeparatorView(UView* first, UView* second, int32_t options, UFilmStrip* strip);
    ~USeparatorView() override;

    // Ignored with kFirstLimitFromSecond / kSecondLimitFromFirst.
    void setFirstLimit(int32_t pixels);
    void setSecondLimit(int32_t pixels);
    int32_t getFirstLimit() const { return firstLimit; }
    int32_t getSecondLimit() const { return secondLimit; }
    static int32_t getDefaultLimit() { return kDefaultLimit; }
    static int32_t getDefaultGap() { return kDefaultGap; }
    int32_t getOptions() const { return options; }
    bool isStacked() const { return (options & kStacked) != 0; }
    // Where the bar lies along its axis, in the parent's coordinates: the
    // frame's top edge when stacked, else its left edge.
    int32_t getPosition() const { return isStacked() ? getRect().top : getRect().left; }

    // The element at index, or null.
    UView* getFirstView(int32_t index) const;
    UView* getSecondView(int32_t index) const;
    UView* getLinkedView(int32_t index) const;
    // With align, the view's facing edge first takes the first view's
    // (bottom when stacked, right otherwise).
    void addFirstView(UView* view, bool align);
    // With align, the view's leading edge first takes the second view's.
    void addSecondView(UView* view, bool align);
    void addLinkedView(UView* view);
    // In any of the three lists (not the tree question of UView).
    bool containsView(UView* view) override;

    // Moves the bar by delta pixels along its axis: the first views' facing
    // edges, the second views' leading edges, the linked views and the bar
    // (and, chained, the separators above). Drawn once at the end.
    void moveBy(int32_t delta, bool redraw);

    bool draw(const FTypes::Rect& update) override;
    // Drags the bar until the button goes up.
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;

    bool writeToAttributes(FAttributes& attributes) override;
    // A stored state comes from outside: it applies only when it is
    // complete and fits this separator (see the source); false otherwise,
    // and nothing changes.
    bool readFromAttributes(FAttributes& attributes) override;

private:
    // The separators of the same parent above this one (stacked only),
    // sorted by their top.
    std::vector<USeparatorView*> collectSeparatorsAbove() const;
    void moveSeparatorsAbove(int32_t delta, bool redraw);
    // The views leave the bar the extents the drag may reach, in window
    // coordinates along the axis.
    void getDragBounds(int32_t& lower, int32_t& upper);
    void place(UView* view, const FTypes::Rect& rect, bool redraw);
    int32_t extentOf(const UView* view) const;

    std::vector<UView*> firstViews;
    std::vector<UView*> secondViews;
    std::vector<UView*> linkedViews;
    int32_t options = 0;
    int32_t firstLimit = kDefaultLimit;
    int32_t secondLimit = kDefaultLimit;
    UFilmStrip* strip = nullptr;
    DrawRoutine drawRoutine = nullptr;
};

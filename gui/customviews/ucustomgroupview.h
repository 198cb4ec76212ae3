#pragma once
// UCustomGroupView: the row or column of one group of extended custom view
// settings. Its children are first the views of the group's items (its
// members), then the views of its sub-groups. It keeps the custom view and
// its window consistent while items come and go: free space goes to the
// sizable items or is taken from them, and otherwise the group, the
// enclosing groups, the custom view and the window grow or shrink; the
// window's size limits follow the group tree. With separators the boundary
// between two neighbours can be dragged.
//
// Size limits are rectangles read as (minimum width, minimum height,
// maximum width, maximum height); kUnlimited stands for no maximum and an
// all-zero rectangle for no limits. The axis of a group is the direction
// its children follow each other in (height for a column, width for a
// row); the extent across is the other one.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "gui/containers/urowcolumn.h"

class FTagNode;
class UCustomSettingsGroup;
class UCustomSettingsItem;

class UCustomGroupView : public URowColumn
{
    CM_DECLARE_CLASS_COMMON(UCustomGroupView, URowColumn)
public:
    static constexpr int32_t kUnlimited = 2147483647;
    // Distance in pixels from a boundary within which a drag starts.
    static constexpr int32_t kSplitterSlop = 5;
    // Standard cursor ids of the split cursors.
    static constexpr int32_t kRowSplitCursor = 6;
    static constexpr int32_t kColumnSplitCursor = 7;

    // A row, or a column when the group's style is vertical (a row without
    // group). The group is held and points back at this view while it lives.
    UCustomGroupView(UCustomSettingsGroup* group, bool separators);
    ~UCustomGroupView() override;
    // A copy would share the group, whose view it would take over and then
    // clear when it goes: not cloned.
    CmObject* clone() const override { return nullptr; }

    UCustomSettingsGroup* getGroup() const { return group; }
    const CmLinkedList& getMembers() const { return members; }
    bool isColumn() const;
    bool hasSeparators() const { return separators; }

    // Appends item (held) and adds its view, when it has one, as a child.
    void addMember(UCustomSettingsItem* item);
    // The member shown by view, or null.
    UCustomSettingsItem* findEntry(UView* view) const;
    // The template of the item's name, else of its alternative; null for none.
    static FTagNode* findItemTemplate(UCustomSettingsItem* item);

    // Sum of the children's axis extents; own axis extent minus that.
    int32_t contentExtent() const;
    int32_t freeExtent() const;
    // Gives delta pixels to (or takes them from) the first sizable member
    // that can take them; delta or 0 when none could.
    int32_t distributeSize(int32_t delta);
    int32_t takeSize(int32_t amount);
    // Lengthens the group along its axis through the parent's placeChild.
    void resizeBy(int32_t delta);

    FTypes::Rect getChildSizeLimits(UView* child) const;
    FTypes::Rect getSizeLimits() const;
    // Sets the window's size limits from the outermost group of the tree.
    void updateSizeLimits();

    // Inserts item at index of the members (appended when out of range) and
    // its view at index of the children, making room for it.
    void insertItem(UCustomSettingsItem* item, int32_t index);
    // Releases the item's view, hands its space on and drops the member.
    void removeItem(UCustomSettingsItem* item);

    // The two neighbours at a boundary within kSplitterSlop of point; sets
    // the split cursor when both are items or groups.
    bool hitSplitter(const FTypes::Point& point, UView*& first, UView*& second);
    void clampToLimits(FTypes::Rect& rect, UView* child) const;
    // Lengthens view and its ancestors up to the enclosing custom view by
    // (dx, dy), then that view's outermost ancestor (its window) likewise.
    static void growEnclosing(UView* view, int32_t dx, int32_t dy);

    int32_t handleMessage(FMessage* message) override;
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;

private:
    int32_t axisExtent(const FTypes::Rect& rect) const;
    int32_t acrossExtent(const FTypes::Rect& rect) const;
    // rect with its far edge along the axis moved by delta.
    FTypes::Rect lengthened(const FTypes::Rect& rect, int32_t delta) const;
    bool isMemberOrGroup(UView* view) const;

    UCustomSettingsGroup* group;
    CmLinkedList members;
    bool separators;
};

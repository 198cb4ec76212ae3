#pragma once
// GEditModifierView: the page of the edit-modifier preference. Left, the
// list of groups ("Categories"); right of it, behind a movable separator,
// the table of the selected group's entries (PToolActionDef); below the
// list, the display of the modifier keys held right now (updated on every
// idle pass while the page is in a shown window) and the button "Assign",
// which gives the selected entry the modifiers shown (none: 0). Assigning a
// combination that another entry of the group has asks first whether to
// overwrite it; any answer but "Overwrite" changes nothing.
//
// The page edits the pool it is given (the preference's editing copy) and
// holds a reference on it. GUI thread only.

#include <cstdint>

#include "appframework/preferences/geditmodifierpool.h"
#include "base/object/cmref.h"
#include "gui/views/uview.h"

class GEditModifiers;
class PToolActionDef;
class UMatrixView;
class UStringList;
class UTextButton;
class UTextDisplay;

class GEditModifierView : public UView
{
    CM_DECLARE_CLASS_COMMON(GEditModifierView, UView)
public:
    static constexpr int32_t kGroupListTag = 1000;
    static constexpr int32_t kAssignTag = 1001;
    static constexpr int32_t kGroupListWidth = 150;
    static constexpr int32_t kActionColumnWidth = 150;
    static constexpr int32_t kModifiersColumnWidth = 80;

    GEditModifierView(const FTypes::Rect& rect, GEditModifierPool* pool);
    GEditModifierView(const GEditModifierView&) = delete;
    GEditModifierView& operator=(const GEditModifierView&) = delete;
    ~GEditModifierView() override;
    CmObject* clone() const override { return nullptr; }

    // The group list's selection (tag 1000), the button (tag 1001) and the
    // pool (the table is redrawn).
    void update(CmObject* subject, int32_t message) override;
    // Shows the modifier keys held when they changed.
    void onIdle(uint32_t& time) override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;

    GEditModifierPool* getPool() const { return pool.get(); }
    UStringList* getGroupList() const { return groupList; }
    UMatrixView* getTable() const { return table; }
    PToolActionDef* getDefinition() const { return definition; }
    UTextDisplay* getDisplay() const { return display; }
    UTextButton* getAssignButton() const { return assignButton; }
    int32_t getShownFlags() const { return shownFlags; }

private:
    void showGroup(int32_t index);
    void assign();

    CmRef<GEditModifierPool> pool;
    UStringList* groupList = nullptr;
    PToolActionDef* definition = nullptr;  // owned by the table
    UMatrixView* table = nullptr;
    int32_t shownFlags = 0;
    UTextDisplay* display = nullptr;
    UTextButton* assignButton = nullptr;
};

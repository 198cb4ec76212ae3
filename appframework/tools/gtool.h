#pragma once
// GTool: what a mouse press in an editing viewer means. The viewer asks its
// tool for a manipulator at every press; the tool also supplies the cursor
// over the viewer, an icon, a display name and a command name, and keeps a
// list of options (variants) of which the one with the option tag is
// current.
//
// A prototype lives in an edit unit's tool list without a view; every
// viewer gets its own clone, bound with setView. GUI thread only.

#include <cstdint>

#include "appframework/tools/iviewertool.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/cursors/ucursor.h"

class GToolOption;
class UBitmap;
class UView;

class GTool : public CmObject, public IViewerTool
{
    CM_DECLARE_CLASS(GTool, CmObject)
public:
    // Tool flags.
    static constexpr uint32_t kSelectsObjects = 0x1;
    // Left out of the tool pop-up; an invisible toolbar button.
    static constexpr uint32_t kHidden = 0x2;
    static constexpr uint32_t kCrossHair = kCrossHairTool;

    // Cursor states of getToolCursor.
    enum CursorState : int32_t
    {
        kStateOption = 0,
        kStateCursor6 = 1,
        kStateCursor7 = 2,
        kStateTheme8 = 3,
        kStateTheme7 = 4,
        kStateCursor11 = 5,
    };

    explicit GTool(UView* view = nullptr);
    // Flags, option tag, state and clones of the options; no view and no
    // modifier flags.
    GTool(const GTool& other);
    GTool& operator=(const GTool&) = delete;
    ~GTool() override;

    // ----- the tool's operations ------------------------------------------------
    // Null: the base tool makes no manipulator.
    GManipulator* createManipulator(UView* view, const FTypes::Point& point) override;
    // The manipulator's own perform.
    virtual bool perform(GManipulator* manipulator);
    // Stores the view; sends it "ToolConfigure" unless the option tag is -1.
    void setView(UView* newView) override;
    UView* getView() const { return view; }
    virtual void onMouseMove(const FTypes::Point& point, bool inside);
    // The cursor for the cursor state (one counted reference on every
    // branch); never null, the last resort is cursor id 0.
    virtual CmRef<UCursor> getToolCursor(const FTypes::Point& point);
    // The current option's icon, or null.
    virtual UBitmap* getIcon();
    virtual const char* getDisplayName() { return nullptr; }
    virtual int32_t getSelectionKind() { return 0; }
    virtual bool isOptionCycling() { return true; }
    virtual bool isDrawingTool() { return false; }
    virtual const char* getCommandName() { return nullptr; }
    // Stores the tag, tells the dependents (changed 1) and, with a view,
    // sends it "ToolConfigure".
    virtual void setOptionTag(int32_t tag);
    int32_t getOptionTag() const { return optionTag; }

    // ----- options ----------------------------------------------------------------
    // The first option added makes its tag the option tag. No notice.
    void addOption(const char* name, int32_t tag, UBitmap* icon, UCursor* cursor);
    bool hasOption(const char* name, int32_t tag) const;
    int32_t getOptionCount() const { return options.getCount(); }
    GToolOption* getOptionAt(int32_t index) const;
    // The position of the first option with the option tag; -1 for none.
    int32_t currentOptionIndex() const;
    // setOptionTag with that option's tag; nothing outside the options.
    void selectOptionAt(int32_t index);

    int32_t getState() const { return state; }
    // True when the state changed.
    bool setState(int32_t newState);
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }

    // ----- IViewerTool --------------------------------------------------------------
    bool performManipulation(GManipulator* manipulator) override { return perform(manipulator); }
    void mouseMoved(const FTypes::Point& point, bool inside) override { onMouseMove(point, inside); }
    // getToolCursor; the tool keeps the reference until the next call.
    CmObject* getCursor(const FTypes::Point& point) override;
    int32_t getSelectionKinds() override { return getSelectionKind(); }
    uint32_t getToolFlags() override { return flags; }
    int32_t getModifierState() override { return modifierFlags; }
    void setModifierState(int32_t bits) override { modifierFlags = bits; }

protected:
    // The first option with the tag, or null.
    GToolOption* findOption(int32_t tag) const;
    // "ToolConfigure" with "OptionTag" and "Tool" to the view.
    void sendConfigure();
    // The bitmap of that name in the current skin, or null.
    static UBitmap* getSkinBitmap(const char* name);

    int32_t modifierFlags = 0;
    uint32_t flags = 0;
    UView* view = nullptr;
    CmLinkedList options;
    int32_t optionTag = 0;
    int32_t state = 0;
    CmRef<UCursor> shownCursor;
};

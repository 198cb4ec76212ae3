#pragma once
// GViewer: the view through which the application framework edits a model
// with mouse and keyboard. It holds the model it shows (and is one of its
// dependents), the selection, the editing tool and the edit unit it belongs
// to, and turns view events into framework operations: a press becomes a
// manipulator made by the tool, the bare modifier keys reach the tool, a drop
// of the viewer's own drag becomes an "Edit" action ("Move" or "Duplicate")
// that the viewer interprets, and a cross-hair cursor can follow the mouse,
// mirrored in the other viewers of the edit unit.
//
// Most own virtual operations are hooks with neutral answers that concrete
// viewers override. Points are in the viewer's coordinates. GUI thread only.

#include <cstdint>
#include <memory>

#include "appframework/tools/iviewerservices.h"
#include "base/object/cmref.h"
#include "base/object/fuid.h"
#include "gui/views/uview.h"

class CmLinkedList;
class GSelection;
class IEditController;
class IEditUnit;
class IViewerTool;

// The cross-hair cursor a viewer shows. The cursor class lives in a folder
// the viewers may not include; the program registers a factory for it
// (GViewer::setCrossHairHooks), and without one no cross-hair is shown.
class IViewerCrossHair
{
public:
    virtual ~IViewerCrossHair() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Moves and, when shown, redraws at once.
    virtual void moveTo(const FTypes::Point& point) = 0;
    virtual void draw(const FTypes::Rect& update) = 0;
    virtual FTypes::Point getPosition() const = 0;
};

class GViewer : public UView, public IViewerServices
{
    CM_DECLARE_CLASS_COMMON(GViewer, UView)
public:
    // The viewer unit's interface identifier; no component of this program
    // asks for it.
    static const FUID iid;

    enum ViewerFlags : uint32_t
    {
        // Joining an edit unit with a current tool gives the viewer a copy.
        kCopiesUnitTool = 0x1,
        // The drag offset corrects y too (IViewerServices).
        kVerticalDragOffset = kKeepsVerticalDragOffset,
        // A new tool never empties the selection.
        kKeepsSelection = 0x4,
        // Whole-row selection hilite (folder viewers).
        kRowHilite = 0x8,
        // Tree viewers announce "Entry Selected".
        kAnnouncesSelection = 0x10,
    };
    // Virtual keys of the bare modifier keys.
    static constexpr uint8_t kShiftKey = 54;
    static constexpr uint8_t kCommandKey = 55;
    static constexpr uint8_t kOptionKey = 56;
    // How far past an edge scrollForDrag brings the dragged items into view.
    static constexpr int32_t kDragScrollMargin = 20;

    GViewer();
    // A non-null model gets a reference and the viewer as dependent.
    explicit GViewer(const FTypes::Rect& frame, CmObject* model = nullptr);
    GViewer(const GViewer&) = delete;
    GViewer& operator=(const GViewer&) = delete;
    // Stops the selection's notices, then drops selection, tool, cross-hair
    // and model.
    ~GViewer() override;
    // A new viewer with the same frame and its own references to model,
    // tool and selection; edit unit and flags copied. The cross-hair belongs
    // to the viewer that showed it: the copy shows none.
    CmObject* clone() const override;

    // ----- model, edit unit, selection --------------------------------------------
    virtual CmObject* getModel() const { return model.get(); }
    virtual void setModel(CmObject* newModel);
    virtual IEditUnit* getEditUnit() const { return editUnit; }
    // Also sets the unit of every child viewer.
    virtual void setEditUnit(IEditUnit* unit);
    virtual IEditController* getEditController() const;
    // Takes over the caller's reference.
    virtual void setSelection(GSelection* newSelection);
    GSelection* getSelection() override;
    // A new GSelectionList owned by this viewer.
    virtual GSelection* createSelection();
    // What a drag of the selection carries instead of it (a new reference),
    // or null.
    virtual CmObject* createDragObject(GSelection* selection);
    void selectionWillChange(GSelection*) override {}
    void selectionDidChange(GSelection*) override {}
    uint32_t getViewerFlags() const override { return viewerFlags; }
    void setViewerFlags(uint32_t flags) { viewerFlags = flags; }

    // ----- manipulation hooks --------------------------------------------------------
    // Default: the outermost child viewer under the point is asked.
    virtual GManipulator* createManipulator(IViewerTool* tool, const FTypes::Point& where);
    virtual bool performManipulation(GManipulator* manipulator);
    void manipulatorMoved(GManipulator*, CmObject*) override {}
    bool snapPoint(FTypes::Point&, CmObject*) override { return true; }
    bool collectObjectsInRect(const FTypes::Rect& rect, CmContainer& list) override;
    bool getDragBounds(UDragPack*, FTypes::Rect&) override { return false; }
    bool getSelectionBounds(GSelection*, FTypes::Rect&) override { return false; }
    // Scrolls the enclosing scroll view so that the top-left corner of the
    // drag bounds comes into sight.
    virtual void scrollForDrag(UDragPack* pack, bool horizontal, bool vertical);
    void showObject(CmObject*) override {}
    virtual bool acceptsObject(const FTypes::Point& where, CmObject* object);
    virtual bool acceptsDrop(const FTypes::Point& where, UDragPack* pack);
    // Replaces a dragged selection (item 0) by what it stands for: the
    // owner's drag object; for an area selection the objects in its bounds;
    // else the selected objects, each converted to "GModel" where a
    // converter can. False, changing nothing, for the viewer's own drag and
    // for a missing, ownerless or empty selection.
    bool prepareDragPackage(UDragPack* pack);
    bool getDragText(const FTypes::Point&, UDragPack*, FTypes::String&) override { return false; }
    void getDragOffset(const FTypes::Point&, UDragPack*, FTypes::Point&) override {}
    // The own tool, else the nearest enclosing viewer's.
    virtual IViewerTool* getTool() const;
    // tool: a counted object implementing IViewerTool, or null.
    virtual void setTool(CmObject* tool);
    virtual bool constrainPoint(FTypes::Point& point, UDataPackage* package);
    virtual void drawCrossHair(const FTypes::Rect& update);
    virtual bool usesDragOverlay() { return false; }

    // ----- views and events -------------------------------------------------------------
    int32_t handleMessage(FMessage* message) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseUp(const FTypes::Point&) override { return false; }
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override;
    bool onMouseLeave(const FTypes::Point& where) override;
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode& key) override;
    void onFocus() override;
    bool onAttached(UView* parent) override;
    bool onDetached(UView* parent) override;
    bool onDragEnter(const FTypes::Point& where, UDragPack* pack) override;
    bool onDragLeave(const FTypes::Point& where, UDragPack* pack) override;
    bool onDragOver(const FTypes::Point& where, UDragPack* pack) override;
    // The drag package records dropDragged's answer: kDropTaken duplicated,
    // kDropMoved moved, kDropRefused refused.
    int32_t onDrop(const FTypes::Point& where, UDragPack* pack) override;
    // The drop of the viewer's own drag as an "Edit" action handed to its own
    // handleMessage: 2 duplicated, 1 moved, 0 foreign or not interpreted.
    int32_t dropDragged(const FTypes::Point& where, UDragPack* pack);

    // ----- cross-hair -----------------------------------------------------------------
    void showCrossHair(const FTypes::Point& point, UDataPackage* package, bool verticalOnly, bool keepOthers) override;
    void moveCrossHair(const FTypes::Point& point, UDataPackage* package, bool keepOthers) override;
    void hideCrossHair(bool keepOthers) override;
    bool getCrossHairPosition(FTypes::Point& out) override;
    // The cross-hair preference; false while no hooks are registered.
    static bool isCrossHairEnabled();
    // A new cursor for the view (the caller owns it) and the preference.
    using CrossHairFactory = IViewerCrossHair* (*)(UView* view, bool verticalOnly);
    using CrossHairEnabled = bool (*)();
    // Installs both (null removes them); answers the previous factory.
    static CrossHairFactory setCrossHairHooks(CrossHairFactory factory, CrossHairEnabled enabled);

    UView* getViewerView() override { return this; }
    // Where drops read the user's "Drag & Drop" edit modifiers ("Copy",
    // "Shared Copy", "Constraint Direction"): the program registers a lookup
    // of its edit-modifier pool at start-up; without one the defaults apply
    // (option, shift and option, command). Answers the previous lookup.
    using DragModifierLookup = int32_t (*)(const char* variant, int32_t fallback);
    static DragModifierLookup setDragModifierLookup(DragModifierLookup lookup);

    // The nearest ancestor viewer of view, or null.
    static GViewer* findEnclosingViewer(UView* view);

protected:
    // Selection kinds: objects picked one by one, or an area.
    static constexpr int32_t kObjectSelection = 1;
    static constexpr int32_t kAreaSelection = 2;
    // The selection kind the tool's kinds are matched against.
    virtual int32_t getSelectionKind(GSelection*) { return kObjectSelection; }
    // The object that holds the tool field.
    CmObject* getOwnToolObject() const { return tool.get(); }

private:
    // The objects in the bounds of an area selection of this viewer, which
    // the list does not own; false when the bounds or the objects cannot be
    // had.
    bool collectDraggedArea(GSelection* selection, CmLinkedList& found);
    // A modifier key changed for the own tool (bit set or cleared).
    void modifierKeyChanged(const UKeyCode& key, bool down);

    CmRef<CmObject> model;
    CmRef<CmObject> tool;
    CmRef<GSelection> selection;
    IEditUnit* editUnit = nullptr;
    uint32_t viewerFlags = 0;
    std::unique_ptr<IViewerCrossHair> crossHair;
};

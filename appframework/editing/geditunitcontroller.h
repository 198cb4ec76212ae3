#pragma once
// GEditUnitController: one edited thing inside an edit controller, shown by
// one or more viewers. The unit keeps its viewers (one reference each), the
// tool prototypes it offers (owned) and its current tool; every viewer that
// accepts tools (viewer flag 0x1) works with its own clone of that tool. It
// routes messages to its viewers, the focusable one first, keeps their
// cross-hair cursors in step, and answers the edit controller's questions
// about title, size and defaults name. Subclasses specialise it through the
// virtual operations, which answer neutrally here.
//
// The edit controller is not counted: it clears its pointer when it lets
// the unit go. The frame is held with a reference, so that the unit never
// refers to a view that has gone; a GEditFrame and its unit forget each
// other when either goes.
//
// Message answers: 1 handled, -1 handled with the answer no, 0 not handled,
// 2 handled and the others may see it too. GUI thread only.

#include <cstdint>
#include <vector>

#include "appframework/editing/geditcontroller.h"
#include "appframework/viewers/ieditunit.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controllers/fcontroller.h"
#include "gui/views/uview.h"

class GTool;
class GViewer;
class UValue;
class UWindow;

class GEditUnitController : public CmObject, public ICountedController, public IEditUnit
{
    CM_DECLARE_CLASS_COMMON(GEditUnitController, CmObject)
public:
    GEditUnitController();
    // The same edit controller and frame, the same viewers (references of
    // its own), clones of the tool prototypes and the same current tool.
    GEditUnitController(const GEditUnitController& other);
    GEditUnitController& operator=(const GEditUnitController&) = delete;
    // Drops the tool, unbinds every viewer and releases viewers and tools.
    ~GEditUnitController() override;
    CmObject* clone() const override { return new GEditUnitController(*this); }

    // ----- CmObject -----------------------------------------------------------------
    // Passed on to every viewer.
    void update(CmObject* subject, int32_t message) override;
    // The unit stores nothing of its own: both answer true.
    bool writeToAttributes(FAttributes&) override { return true; }
    bool readFromAttributes(FAttributes&) override { return true; }
    // "ContextMenu" 0, "Idle" 1; else the focusable viewer first, then the
    // others in order by the answer rule above.
    int32_t handleMessage(FMessage* message) override;

    // ----- what subclasses specialise ----------------------------------------------
    virtual UView* createFrame(const FTypes::Rect&) { return nullptr; }
    virtual int32_t getDefaultWidth() { return kDefaultWidth; }
    virtual bool getMinimumSize(int32_t& height, int32_t& width);
    virtual UView* createToolbar() { return nullptr; }
    virtual bool getTitle(FString&) { return false; }
    virtual bool getSecondaryText(FString&) { return false; }
    // The class name and id 0.
    virtual bool getDefaultsName(FString& name, int32_t& id);
    // With an edit controller, a window and a title: the window takes the
    // title.
    virtual void activate(bool active);
    // Becomes its edit controller's current unit; false without one.
    virtual bool makeCurrent();
    virtual bool isCurrent();
    // The window was activated or deactivated.
    virtual void onActivate(bool) {}
    // A held viewer moves to the front of the list.
    virtual void moveViewToFront(GViewer* view);
    virtual bool canClose() { return true; }
    // Takes a reference of tool (null allowed) and gives every viewer that
    // accepts tools a clone of it (or none). True.
    virtual bool setTool(GTool* tool);
    // Once per viewer: a reference, the viewer bound to the unit and, when
    // it accepts tools and the unit has a tool, a clone of it.
    virtual void addView(GViewer* view);
    // A held viewer is unbound and let go.
    virtual void removeView(GViewer* view);
    virtual GViewer* viewAt(int32_t index);
    // The first viewer that takes the keyboard focus and is enabled.
    virtual GViewer* getFocusableView();
    virtual bool invalidateViews();
    virtual UView* getFrame() { return frame.get(); }
    GEditController* getEditController() override { return editController; }
    virtual void setEditController(GEditController* controller) { editController = controller; }
    // A reference of the view is taken (null drops the frame); a frame of
    // class "GEditFrame" forgets the unit when the unit goes.
    virtual void setFrame(UView* view) { frame = CmRef<UView>::retain(view); }
    // The cross-hair of source mirrored in every other viewer (vertical
    // line only), which does not tell the unit again.
    virtual void showCrossHairs(const FTypes::Point& point, UDataPackage* package, GViewer* source);
    virtual void moveCrossHairs(const FTypes::Point& point, UDataPackage* package, GViewer* source);
    virtual void removeCrossHairs(GViewer* source);
    // The unit's value of that name for the skin; none here.
    virtual UValue* getNamedValue(const char*) { return nullptr; }
    // The frame's window, else the focusable viewer's; null without.
    virtual UWindow* getWindow();

    // ----- tools and viewers ------------------------------------------------------------
    // Takes over the caller's reference of prototype (null is ignored). The
    // edit controller's tool range follows when the unit is added to it.
    void addTool(GTool* prototype);
    int32_t countTools() const { return int32_t(tools.size()); }
    GTool* toolAt(int32_t index) const;
    // The current tool prototype, or null.
    GTool* getTool() const { return tool.get(); }
    int32_t countViews() const { return int32_t(views.size()); }

    // ----- IController ---------------------------------------------------------------------
    // Through a unit, release is the object's (both drop the same count).
    using CmObject::release;
    void retain() override { incrementRefCount(); }
    CmObject* getObject() override { return this; }
    UValue* getValue(const char* name) override { return getNamedValue(name); }

    // ----- IEditUnit (what the viewers ask) -------------------------------------------------
    void addViewer(GViewer* viewer) override { addView(viewer); }
    void removeViewer(GViewer* viewer) override { removeView(viewer); }
    void activate() override { makeCurrent(); }
    void makeCurrentViewer(GViewer* viewer) override { moveViewToFront(viewer); }
    void showCrossHairInOthers(const FTypes::Point& point, UDataPackage* package, GViewer* viewer) override
    {
        showCrossHairs(point, package, viewer);
    }
    void moveCrossHairInOthers(const FTypes::Point& point, UDataPackage* package, GViewer* viewer) override
    {
        moveCrossHairs(point, package, viewer);
    }
    void hideCrossHairInOthers(GViewer* viewer) override { removeCrossHairs(viewer); }

    static constexpr int32_t kDefaultWidth = 300;

protected:
    void releaseController() override { decrementRefCount(); }

private:
    // Gives the viewer a clone of the current tool (or takes its tool away).
    void passToolTo(GViewer* view);
    // apply(viewer, point in its coordinates) for every viewer but source.
    template<class Apply>
    void mirrorCrossHair(const FTypes::Point& point, GViewer* source, Apply apply);

    GEditController* editController = nullptr;
    CmRef<UView> frame;
    std::vector<CmRef<GViewer>> views;
    std::vector<CmRef<GTool>> tools;
    CmRef<GTool> tool;
};

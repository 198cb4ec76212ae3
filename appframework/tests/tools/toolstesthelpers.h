#pragma once
// A small viewer for the manipulator and drag-feedback tests: a view that
// answers to "GViewer", implements the viewer services and logs every call
// it receives as one line of text ("showCrossHair 3,4"). Its answers (the
// selection bounds, the drag offset, the snap grid, the drag label) are set
// by the test.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "appframework/application/gselectionlist.h"
#include "appframework/tools/iviewerservices.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/views/uview.h"

class GAction;

namespace toolstest
{

// Objects shown as rectangles, in the order added (a later one lies above
// an earlier one). The shelf holds the objects.
class ShownObjects
{
public:
    // A new object shown at rect.
    CmObject* add(const FTypes::Rect& rect);
    bool getRect(CmObject* object, FTypes::Rect& out) const;
    // The topmost object whose rectangle holds point, or null.
    CmObject* findAt(const FTypes::Point& point) const;
    // Adds every object overlapping rect to out; false when none does.
    bool collectIn(const FTypes::Rect& rect, CmContainer& out) const;

private:
    struct Entry
    {
        CmRef<CmObject> object;
        FTypes::Rect rect;
    };
    std::vector<Entry> entries;
};

// What the press queries of a test viewer answer when the test scripts them
// instead of the event layer.
struct ScriptedPress
{
    bool active = false;
    bool doubleClick = false;
    bool dragStarting = false;
};

class TestViewer : public UView, public IViewerServices
{
public:
    explicit TestViewer(const FTypes::Rect& frame) : UView(frame) {}

    bool isKindOf(const char* name) const override;

    UView* getViewerView() override { return this; }
    uint32_t getViewerFlags() const override { return viewerFlags; }
    // Null until the test gives the viewer a selection (useSelection).
    GSelection* getSelection() override { return selection.get(); }
    // Logs and runs movedHook (when set).
    void manipulatorMoved(GManipulator* manipulator, CmObject* object) override;
    void selectionWillChange(GSelection*) override { log.push_back("selectionWillChange"); }
    // Logs and runs selectionHook (when set).
    void selectionDidChange(GSelection*) override;
    void showObject(CmObject* object) override
    {
        log.push_back("showObject");
        shownObject = object;
    }
    // Rounds down to the grid when one is set.
    bool snapPoint(FTypes::Point& point, CmObject* context) override;
    // The objects added with addObject: their rectangles, and those that
    // overlap a rectangle, in the order added.
    bool getObjectRect(CmObject* object, FTypes::Rect& out) override;
    // The last added object whose rectangle holds point.
    CmObject* findObjectAt(const FTypes::Point& point) override;
    bool collectObjectsInRect(const FTypes::Rect& rect, CmContainer& out) override;
    // Logs "direct <phase> x,y".
    void onDirectManipulation(GManipulator* manipulator, const FTypes::Point& point) override;
    // The scripted answers while press.active, else the event layer's.
    bool isDoubleClick() override { return press.active ? press.doubleClick : IViewerServices::isDoubleClick(); }
    bool isDragStarting() override { return press.active ? press.dragStarting : IViewerServices::isDragStarting(); }
    bool getSelectionBounds(GSelection* selection, FTypes::Rect& out) override;
    void getDragOffset(const FTypes::Point& point, UDragPack* pack, FTypes::Point& out) override;
    bool getDragBounds(UDragPack* pack, FTypes::Rect& out) override;
    // Logs "dragText x,y" with the position and answers the label.
    bool getDragText(const FTypes::Point& position, UDragPack* pack, FTypes::String& out) override;
    void showCrossHair(const FTypes::Point& point, UDataPackage* package, bool verticalOnly, bool keepOthers) override;
    void moveCrossHair(const FTypes::Point& point, UDataPackage* package, bool keepOthers) override;
    void hideCrossHair(bool keepOthers) override;
    bool getCrossHairPosition(FTypes::Point& out) override;

    // Accepts every drag, handing it a GDragFeedback with crossHairFlag.
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    // Runs overHook (when set) and accepts.
    bool onDragOver(const FTypes::Point& where, UDragPack* drag) override;
    // "Interpret": logs "Interpret <action name>", runs interpretHook (when
    // set) while the message is delivered and keeps a reference of the
    // action.
    int32_t handleMessage(FMessage* message) override;
    ~TestViewer() override;

    // A new object shown at rect (the viewer holds it).
    CmObject* addObject(const FTypes::Rect& rect);
    // Gives the viewer an empty selection and answers it.
    GSelectionList& useSelection();

    // The lines starting with prefix.
    std::vector<std::string> linesStarting(const char* prefix) const;

    std::vector<std::string> log;
    uint32_t viewerFlags = 0;
    int32_t grid = 0;
    bool hasBounds = false;
    FTypes::Rect bounds;
    FTypes::Point dragOffset;
    bool hasForeignBounds = false;
    FTypes::Rect foreignBounds;
    std::string dragLabel;
    bool crossHairShown = false;
    FTypes::Point crossHair;
    uint8_t feedbackFlags = 0;
    CmObject* keptAction = nullptr;
    std::function<void()> overHook;
    std::function<void()> selectionHook;
    std::function<void(GAction*)> interpretHook;
    std::function<void(GManipulator*)> movedHook;
    ScriptedPress press;
    // The object of the last showObject.
    CmObject* shownObject = nullptr;
    // Declared before the selection, which refers to them, so that they
    // outlive it.
    ShownObjects objects;
    CmRef<GSelectionList> selection;
};

std::string pointText(const FTypes::Point& point);

}  // namespace toolstest

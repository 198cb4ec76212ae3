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

#include "appframework/tools/iviewerservices.h"
#include "base/text/fstring.h"
#include "gui/views/uview.h"

namespace toolstest
{

class TestViewer : public UView, public IViewerServices
{
public:
    explicit TestViewer(const FTypes::Rect& frame) : UView(frame) {}

    bool isKindOf(const char* name) const override;

    UView* getViewerView() override { return this; }
    uint32_t getViewerFlags() const override { return viewerFlags; }
    GSelection* getSelection() override { return nullptr; }
    void manipulatorMoved(GManipulator* manipulator, CmObject* object) override;
    void selectionWillChange(GSelection*) override { log.push_back("selectionWillChange"); }
    void selectionDidChange(GSelection*) override { log.push_back("selectionDidChange"); }
    void showObject(CmObject*) override { log.push_back("showObject"); }
    // Rounds down to the grid when one is set.
    bool snapPoint(FTypes::Point& point, CmObject* context) override;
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
    // "Interpret": logs "Interpret <action name>" and keeps a reference of
    // the action.
    int32_t handleMessage(FMessage* message) override;
    ~TestViewer() override;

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
};

std::string pointText(const FTypes::Point& point);

}  // namespace toolstest

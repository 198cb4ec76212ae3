#pragma once
// VsListEditorController: the full editor's "list" page. It makes the
// outline of programs, folders and zones (the custom view "listView", a
// VsListView, once) and keeps a navigation (sub-controller "navigation")
// whose vertical scroll and zoom the skin binds to a scroll bar and a zoom
// control. View and navigation follow each other both ways: a moved scroll
// bar or zoom sets the view's offset and zoom; the view scrolling or zooming
// itself (the wheel) sets the navigation without telling this page again,
// so neither loops back into the other.
//
// The page hears the editor's update codes: 1000 and 1004 redraw the view,
// 1001 also scrolls to the current program when it is a top-level program.
// It is a dependent of the view and forgets it when the view goes away.
//
// Class name "VsListEditorController", a kind of "VsEditorController".
// Main thread only.

#include <cstdint>

#include "editor/base/vseditorcontroller.h"

class FViewNode;
class UIDescription;
class UView;
class VsListView;
class VsNavigation;

class VsListEditorController : public VsEditorController
{
    CM_DECLARE_CLASS(VsListEditorController, VsEditorController)
public:
    static constexpr const char* kViewName = "listView";
    static constexpr const char* kNavigationName = "navigation";
    static constexpr double kVerticalZoomStep = 0.25;

    // Starts at offset 0, x zoom 1 and y zoom 0.5; hears the editor (when
    // given) and the navigation.
    explicit VsListEditorController(VstSamplerEditor* editor = nullptr);
    // A clone shares the navigation (one more reference) and points at the
    // same view.
    VsListEditorController(const VsListEditorController& other);
    VsListEditorController& operator=(const VsListEditorController&) = delete;
    ~VsListEditorController() override;

    // A page made by class name hears the editor from here on.
    void attachEditor(VstSamplerEditor* newEditor, const char* name) override;

    // --- IController.
    // The navigation's values for "navigation"; every other name null.
    IController* getSubController(const char* name) override;
    // "listView" while none exists; else null.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // The navigation moved, the view went away (2), or an update code.
    void update(CmObject* subject, int32_t message) override;
    // The view moved its offset or zoom itself.
    void valueChanged(CControl* control) override;

    VsNavigation* getNavigation() const { return navigation; }
    VsListView* getListView() const { return listView; }

private:
    void forgetView();

    VsNavigation* navigation;
    VsListView* listView = nullptr;
};

#pragma once
// UWindowManagerPanel: the organizer, the floating panel in which the user
// manages the window manager's workspaces and layouts. Its content is the
// skin template "WindowManagerPanel", built with the panel as controller:
// the custom views "workspaceList" and "layoutList" become the two tables
// (UWindowManagerDef), the label "layoutsTitle" says where the layouts come
// from, and controls bind to the panel's 13 values by name. A skin without
// the template gives an empty panel.
//
// The panel is a dependent of the window manager and refreshes its tables
// when the manager changes. At most one is open (UWindowManager::
// showOrganizer finds it by class); the manager makes it through the
// organizer factory registered here. Closing it stores "Keep Open" in the
// group "Window Manager"; a new panel always starts with "keepOpen" on.
//
// GUI thread only.

#include <cstdint>

#include "gui/controllers/uvaluecontainer.h"
#include "gui/windows/upanel.h"

class FViewNode;
class UIDescription;
class ULabel;
class UMatrixView;

class UWindowManagerPanel : public UPanel, public IController
{
    CM_DECLARE_CLASS_COMMON(UWindowManagerPanel, UPanel)
public:
    // Value tags.
    enum Tag : int32_t
    {
        kNewWorkspace = 0,
        kRemoveWorkspace = 1,
        kActivateWorkspace = 2,
        kNewLayout = 3,
        kRemoveLayout = 4,
        kRestoreLayout = 5,
        kUseIds = 6,
        kKeepOpen = 7,
        kProjectLayouts = 8,
        kOk = 9,
        kLayoutToWorkspace = 10,
        kWorkspaceToLayout = 11,
        kAutoInstantiate = 12,
        kValueCount = 13,
    };
    static constexpr uint32_t kStyle = 0x430D3;
    static constexpr uint32_t kListStyle = 0x484001A;
    static constexpr const char* kTemplateName = "WindowManagerPanel";
    static constexpr const char* kDefaultsGroup = "Window Manager";
    static constexpr const char* kKeepOpenKey = "Keep Open";

    UWindowManagerPanel();
    UWindowManagerPanel(const UWindowManagerPanel&) = delete;
    UWindowManagerPanel& operator=(const UWindowManagerPanel&) = delete;
    // Stores "Keep Open" and stops depending on the window manager.
    ~UWindowManagerPanel() override;
    CmObject* clone() const override { return nullptr; }

    // The organizer factory of the window manager: a new panel (the
    // caller's reference).
    static UWindow* create();

    // ----- IController -----------------------------------------------------------------
    UValue* getValue(const char* name) override;
    // "workspaceList" and "layoutList": the tables; null for other names.
    UView* createView(FViewNode* node, UIDescription* description) override;
    // Remembers the label "layoutsTitle" and titles it.
    UView* viewCreated(UView* view, FViewNode* node) override;

    // The window manager changed: both tables follow. A value changed: its
    // action.
    void update(CmObject* subject, int32_t message) override;

    // Fits the table's rows to its list: a new count is set and the table
    // refreshed, else the table is only invalidated. Null does nothing.
    void refreshList(UMatrixView* list);

    UMatrixView* getWorkspaceList() const { return workspaceList; }
    UMatrixView* getLayoutList() const { return layoutList; }
    ULabel* getLayoutsTitle() const { return layoutsTitle; }
    UValueContainer& getValues() { return values; }

private:
    UMatrixView* createList(const FTypes::Rect& rect, bool workspaces);
    // The number of workspaces, or of layouts in the current layout list.
    static int32_t countRows(bool workspaces);
    void retitleLayouts();
    // A new workspace or layout: its row, selected, with the name editor.
    void addEntry(bool workspace);
    void removeSelected(bool workspaces);
    void openFirstSelected(bool workspaces);
    void convertSelected(bool layoutsToWorkspaces);
    void valueChanged(UValue* value);

    UMatrixView* workspaceList = nullptr;
    UMatrixView* layoutList = nullptr;
    ULabel* layoutsTitle = nullptr;
    UValueContainer values;
};

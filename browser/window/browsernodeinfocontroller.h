#pragma once
// BrowserNodeInfoController: the controller of the node properties dialog
// (skin template "BrowserNodeInfoDialog"): the node's name, kind, location
// and information text as read-only texts, its icon as the view "icon", and
// the button "showInExplorer" that shows the node's file in the desktop's
// file manager. The conditions "hasPath", "hasInfo" and "isNativeFile" let
// the skin hide what the node lacks.
//
// The browser makes one on its stack for the node under the cursor and runs
// the modal dialog; the node is not counted and outlives the dialog.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"

class BrowserNode;
class UBitmap;

class BrowserNodeInfoController : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS_COMMON(BrowserNodeInfoController, CmObject)
public:
    static constexpr const char* kDialogName = "BrowserNodeInfoDialog";
    static constexpr const char* kVirtualFolderText = "Virtual Folder";
    static constexpr int32_t kRevealTag = 100;

    explicit BrowserNodeInfoController(BrowserNode* node = nullptr);
    BrowserNodeInfoController(const BrowserNodeInfoController&) = delete;
    BrowserNodeInfoController& operator=(const BrowserNodeInfoController&) = delete;
    ~BrowserNodeInfoController() override;
    CmObject* clone() const override { return nullptr; }

    BrowserNode* getNode() const { return node; }
    // Runs the dialog with this controller; its result.
    bool runDialog();

    // ----- IController / CmObject -----------------------------------------------------------
    CmObject* getObject() override { return this; }
    bool checkCondition(const char* condition) override;
    UView* createView(FViewNode* viewNode, UIDescription* description) override;
    void update(CmObject* subject, int32_t message) override;

private:
    BrowserNode* node = nullptr;
    CmRef<UBitmap> folderIcon;
};

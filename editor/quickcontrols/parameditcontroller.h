#pragma once
// ParamEditController: the controller of the parameter edit dialog of one
// quick control. It serves
//   "patchUrl"    (100) the path of the folder the quick control targets
//                 (the program's name when it targets the whole program);
//   "patchSelect" (101) the folder menu in tag mode: "All" of a folder is
//                 tagged 1000 + the folder's index in menu order, its
//                 sub-folders follow as sub-menus; choosing the program's
//                 "All" stores an empty path (the whole program);
//   "paramMode"   (102) relative mode, offered for zone targets only;
// the view "XFadeEditor" (the response curve) and the sub-controller
// "presets" (curves, category "QuickControlCurves"). Preset entries whose
// object is not a curve are refused.
//
// The set is not owned; the dialog lives while the quick-controls page
// runs it. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "product/presets/presettarget.h"

class CPresetController;
class UMenu;
class VsUserParamSet;
class VstSamplerPatch;
class XFadeEditor;

class ParamEditController : public VsEditorController, public IPresetTarget
{
    CM_DECLARE_CLASS(ParamEditController, VsEditorController)
public:
    static constexpr int32_t kPatchUrlTag = 100;
    static constexpr int32_t kPatchSelectTag = 101;
    static constexpr int32_t kParamModeTag = 102;
    static constexpr int32_t kFirstFolderTag = 1000;

    ParamEditController() : ParamEditController(nullptr, nullptr, 0) {}
    ParamEditController(VstSamplerEditor* editor, VsUserParamSet* set, int32_t q);
    ParamEditController(const ParamEditController& other);
    ParamEditController& operator=(const ParamEditController&) = delete;
    ~ParamEditController() override;

    void update(CmObject* subject, int32_t message) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    IController* getSubController(const char* name) override;
    bool handlePreset(int32_t action, PresetEntry* entry, int32_t categoryId) override;

    // Appends folder's "All", its path and its sub-folders' menus.
    void buildFolderMenu(UMenu* menu, VstSamplerPatch* folder);
    // "patchUrl" and "patchSelect" from the quick control's path.
    void refreshTarget();

    const std::vector<std::string>& getFolderPaths() const { return folderPaths; }
    XFadeEditor* getCurveView() const { return curveView; }

private:
    VstSamplerPatch* getProgram() const;
    void chooseFolder(int32_t index);
    void forgetCurveView(CmObject* subject);

    VsUserParamSet* set;  // not owned
    int32_t quickControl;
    XFadeEditor* curveView = nullptr;  // the view tree's
    CmRef<CPresetController> curvePresets;
    std::vector<std::string> folderPaths;
};

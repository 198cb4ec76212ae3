/*
 * Connects one quick control's entry in a user parameter set to a folder menu, a mode switch, a
 * curve view and a list of curve presets. The constructor builds the menu and folderPaths in one
 * walk, so a menu tag less kFirstFolderTag is an index into the paths. A menu choice comes back
 * through update to chooseFolder, which stores the path, resolves the entry again and refreshes
 * the shown text. The curve view and the presets both work on the curve the set holds, so applying
 * a preset only has to overwrite that curve and redraw.
 */
#include "editor/quickcontrols/parameditcontroller.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/controls/xfadeeditor.h"
#include "editor/quickcontrols/vsquickvalues.h"
#include "engine/programs/vsparamcurve.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/views/uview.h"
#include "plugin/streams/vstpath.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

CM_DEFINE_CLASS(ParamEditController, VsEditorController)

namespace
{
constexpr int32_t kParamEditFirstNonZoneId = int32_t(zoneparam::kCount);
constexpr int32_t kParamEditRelativeKind = 2;
constexpr int32_t kParamEditAbsoluteKind = 1;

std::string paramEditPathOf(const VstSamplerPatch* folder)
{
    VstPath path;
    folder->getPath(path);
    return path.getString() ? path.getString() : "";
}
}  // namespace

ParamEditController::ParamEditController(VstSamplerEditor* editor, VsUserParamSet* set, int32_t q)
    : VsEditorController(editor), set(set), quickControl(q)
{
    curvePresets = CmRef<CPresetController>::adopt(new CPresetController(
        PresetTable::instance(), PresetTable::instance().findCategory("QuickControlCurves"), this, 0));
    VsUserParam* entry = set ? set->getEntry(q) : nullptr;
    addStringValue(this, kPatchUrlTag, "patchUrl");
    setStringByTag(kPatchUrlTag, entry ? entry->path : "");

    VstSampler* sampler = getSampler();
    VstSamplerPatch* current = sampler ? sampler->getCurrentPatch() : nullptr;
    char title[64] = {};
    if (current)
        current->getName(title);
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu(title));
    // The walk has to run before the chooser is made and its range updated, and before
    // refreshTarget, which searches the paths it collects.
    if (VstSamplerPatch* program = getProgram())
        buildFolderMenu(menu.get(), program);
    auto* chooser = new UMenuValue(menu.get(), true);
    chooser->updateRange();
    addValue(chooser, this, kPatchSelectTag, "patchSelect");
    refreshTarget();

    UValue* mode = addValue(new VsParamModeValue, this, kParamModeTag, "paramMode");
    // The mode can be switched only while the target is a zone parameter, from 0 to kCount - 1; a
    // missing entry or another target disables it.
    mode->setEnabled(entry && entry->target >= 0 && entry->target < kParamEditFirstNonZoneId);
    // The kind sits in the high byte of slot: 0x0205 has kind 2 and shows as 1, while a missing
    // entry or another kind shows as 0.
    mode->setValue(entry && ((entry->slot >> 8) & 0xFF) == kParamEditRelativeKind ? 1 : 0);
}

ParamEditController::ParamEditController(const ParamEditController& other)
    : VsEditorController(other), IPresetTarget(), set(other.set), quickControl(other.quickControl),
      folderPaths(other.folderPaths)
{
    // The copy needs its own preset list with itself as target; sharing the source's list would
    // send preset actions to the source.
    curvePresets = CmRef<CPresetController>::adopt(new CPresetController(
        PresetTable::instance(), PresetTable::instance().findCategory("QuickControlCurves"), this, 0));
}

ParamEditController::~ParamEditController()
{
    // The view can outlive this controller, and would otherwise keep a pointer to it and notify a
    // destroyed object.
    if (curveView)
        curveView->removeDependent(this);
}

VstSamplerPatch* ParamEditController::getProgram() const
{
    VstSampler* sampler = getSampler();
    VstSamplerPatch* current = sampler ? sampler->getCurrentPatch() : nullptr;
    return current ? current->getProgram() : nullptr;
}

void ParamEditController::buildFolderMenu(UMenu* menu, VstSamplerPatch* folder)
{
    if (!menu || !folder)
        return;
    // The tag is taken from the size before the push, so it matches the index the path gets. The
    // walk is depth first: a program with folders A (holding A1) and B gives the program 0, A 1,
    // A1 2 and B 3.
    menu->addCommandItem("All", kFirstFolderTag + int32_t(folderPaths.size()));
    folderPaths.push_back(paramEditPathOf(folder));
    const int32_t count = folder->getChildCount();
    if (count <= 0)
        return;
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        VstSamplerPatch* child = folder->getChild(i);
        if (!child)
            continue;
        char name[64] = {};
        child->getName(name);
        CmRef<UMenu> made = CmRef<UMenu>::adopt(new UMenu(name));
        // A submenu the menu refuses is released by its CmRef, and its folder is skipped before a
        // path is pushed, so tags and paths stay in step.
        if (!menu->appendItem(made.get()))
            continue;
        UMenu* sub = made.detach();  // the menu holds it now
        buildFolderMenu(sub, child);
    }
}

// An entry with an empty path shows the program's name, the counterpart of the empty path
// chooseFolder stores for the whole program.
void ParamEditController::refreshTarget()
{
    VsUserParam* entry = set ? set->getEntry(quickControl) : nullptr;
    VstSamplerPatch* program = getProgram();
    std::string text = entry ? entry->path : "";
    if (text.empty() && program)
        text = program->getNameText();
    setStringByTag(kPatchUrlTag, text.c_str());
    // A path that matches no folder leaves the menu on the first item, the program itself; among
    // equal paths the first one wins.
    int32_t tag = kFirstFolderTag;
    for (size_t i = 0; i < folderPaths.size(); ++i)
        if (folderPaths[i] == text)
        {
            tag = kFirstFolderTag + int32_t(i);
            break;
        }
    setValueByTag(kPatchSelectTag, tag);
}

void ParamEditController::chooseFolder(int32_t index)
{
    VsUserParam* entry = set ? set->getEntry(quickControl) : nullptr;
    VstSamplerPatch* program = getProgram();
    if (!entry || index < 0 || index >= int32_t(folderPaths.size()))
        return;
    set->resolvePatch(quickControl, nullptr);
    const std::string& path = folderPaths[size_t(index)];
    // The whole program is stored as an empty path and not by its name, so the entry carries no
    // program name that could go stale.
    const bool wholeProgram = program && path == program->getNameText();
    set->setPath(quickControl, wholeProgram ? "" : path.c_str());
    // Resolving must follow setPath so that it works from the new path; the null call above comes
    // while the old path is still in place.
    set->resolvePatch(quickControl, program);
    refreshTarget();
}

void ParamEditController::update(CmObject* subject, int32_t message)
{
    // Destruction is handled first and by pointer comparison, so that curveView is cleared and not
    // used again by createView, handlePreset or the destructor.
    if (curveView && subject == static_cast<CmObject*>(curveView) && message == UView::kDestroyed)
    {
        forgetCurveView(subject);
        return;
    }
    auto* value = message == UValue::kChanged ? cmCast<UValue>(subject) : nullptr;
    // Changes from values this controller does not own are ignored, as are other messages.
    if (!value || indexOf(value) < 0)
        return;
    if (value->getTag() == kPatchSelectTag)
        chooseFolder(value->getValue() - kFirstFolderTag);
    else if (value->getTag() == kParamModeTag)
        if (VsUserParam* entry = set ? set->getEntry(quickControl) : nullptr)
        {
            const int32_t kind = value->getValue() == 1 ? kParamEditRelativeKind : kParamEditAbsoluteKind;
            // Only the high byte is replaced: slot 0x0105 switched to the relative kind becomes
            // 0x0205, with its low byte kept.
            entry->slot = int16_t((entry->slot & 0xFF) | (kind << 8));
        }
}

void ParamEditController::forgetCurveView(CmObject* subject)
{
    subject->removeDependent(this);
    curveView = nullptr;
}

UView* ParamEditController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node || !set || !CmObject::isSameName(node->getName(), "XFadeEditor"))
        return nullptr;
    VsParamCurve* curve = set->getCurve(quickControl, true);
    if (!curve)
        return nullptr;
    // Only the newest view is tracked. Without this step an earlier view would stay registered,
    // and the destructor, which knows one view, would not unregister from it.
    if (curveView)
        forgetCurveView(curveView);
    const URect rect = node->getRect();
    const CRect frame(rect.left, rect.top, rect.right, rect.bottom);
    // The editor is handed the set's own curve, so that curve has to stay alive as long as the
    // view uses it.
    curveView = new XFadeEditor(frame, nullptr, 0, curve, nullptr, XFadeEditor::kKeepEnds);
    curveView->addDependent(this);
    return curveView;
}

IController* ParamEditController::getSubController(const char* name)
{
    if (curvePresets && CmObject::isSameName(name, "presets"))
        return curvePresets.get();
    return nullptr;
}

bool ParamEditController::handlePreset(int32_t action, PresetEntry* entry, int32_t /*categoryId*/)
{
    VsParamCurve* curve = set ? set->getCurve(quickControl, true) : nullptr;
    if (!entry || !curve)
        return false;
    if (action == kStore)
    {
        // The preset gets a copy, so later edits of the quick control's curve do not alter what
        // was stored.
        setPresetTargetObject(entry, new VsParamCurve(*curve));
        return true;
    }
    if (action == kApply)
    {
        // Preset files are the user's: only a curve is taken.
        const auto* preset = dynamic_cast<const VsParamCurve*>(entry->getObject());
        if (!preset)
            return false;
        // The values are assigned into the existing curve because an open view holds a pointer to
        // it; swapping the object would leave that view with the old one. The view is then marked
        // dirty to show the new shape.
        curve->assign(*preset);
        if (curveView)
            curveView->markDirty(true);
        return true;
    }
    return false;
}

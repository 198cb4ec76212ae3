/*
 * Keeps one shared scroll and zoom state in step between the key-zone map, the on-screen keyboard
 * and the current program. Two paths run through it. Notices whose subject is the navigation reach
 * update() and go on to navigationChanged(), which hands the visible area out and saves it in the
 * program. A program change or a newly made map goes the other way, through
 * applyProgramNavigation(), which loads the saved area back into the navigation. Both paths set
 * the scroll ranges through applyZoomLevel() first. The map pointer is null until createView()
 * makes the map and again once the map reports its end, so the calls that use it test it.
 */
#include "editor/keyzones/vskeyzonescontroller.h"

#include <cstring>
#include <iterator>

#include "editor/base/vstsamplereditor.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/keyzones/keyzonesmacroview.h"
#include "editor/keyzones/keyzonesview.h"
#include "editor/pages/vsnavigation.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/settings/defaults/fdefaultpool.h"

CM_DEFINE_CLASS_RECORD(
    VsKeyZonesController, VsEditorController, []() -> CmObject* { return new VsKeyZonesController; }, 0)

namespace
{

// The state the small map of the macro page shows: all keys, all velocities.
constexpr NavigationState kMacroMapState{0.0, 0.0, 0.1135, 1.0};

// Key scroll scale and visible fraction of each zoom level: the scroll bar
// spans the first keys the level can show.
struct KeyZoneZoomLevel
{
    double scale;
    double visible;
};
// Indexed by the horizontal zoom step. In each row the two numbers add up to 1, for example 0.16 +
// 0.84, so a changed scale needs its visible fraction changed with it.
constexpr KeyZoneZoomLevel kKeyZoneZoomLevels[] = {{0.16, 0.84}, {0.6, 0.4}, {0.8, 1.0 - 0.8}};

}  // namespace

VsKeyZonesController::VsKeyZonesController(VstSamplerEditor* editor)
    : VsEditorController(editor), navigation(new VsNavigation)
{
    // From here on changes of the navigation can come back to update(); a copy of this controller
    // does not take this role over.
    navigation->listener = this;
    navigation->offsetY = kVerticalBase;
    navigation->scaleY = kVerticalScale;
    if (editor)
        connectEditor();
}

VsKeyZonesController::VsKeyZonesController(const VsKeyZonesController& other)
    : VsEditorController(other), navigation(other.navigation), view(other.view)
{
    // The copy holds its own reference, matching the decrement in the destructor. The listener
    // stays the original controller.
    navigation->incrementRefCount();
    // The copy hears the map go away too, so that it never keeps a stale one.
    if (view)
        view->addDependent(this);
}

VsKeyZonesController::~VsKeyZonesController()
{
    // Undoes the addDependent() of createView() or of the copy constructor, so that a map that
    // outlives this controller does not notify a dead object.
    if (view)
        view->removeDependent(this);
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    // A copy may keep the shared navigation alive: it must not call back.
    if (navigation->listener == this)
        navigation->listener = nullptr;
    navigation->decrementRefCount();
}

void VsKeyZonesController::attachEditor(VstSamplerEditor* newEditor, const char* name)
{
    // Read before the base class call, which is handed the new editor. Only the step from no
    // editor to an editor connects, so attaching again does not register this object a second
    // time.
    const bool first = !getEditor() && newEditor;
    VsEditorController::attachEditor(newEditor, name);
    if (first)
        connectEditor();
}

void VsKeyZonesController::connectEditor()
{
    getEditor()->addDependent(this);
}

// ----- the editor's and the navigation's notices --------------------------------------------

void VsKeyZonesController::update(CmObject* subject, int32_t message)
{
    if (message == UView::kDestroyed)
    {
        // The pointer is compared with the stored map, so the end of some other view changes
        // nothing here.
        if (view && subject == static_cast<CmObject*>(view))
        {
            // The choice has to be read while the map pointer is still set; createView() reads it
            // back for the next map.
            if (FDefaultPool* pool = FDefaultPool::get())
                pool->setInt(kDefaultsGroup, kPatternFillKey, view->isPatternFill() ? 1 : 0);
            // After this the pointer is cleared, which lets createView() build a new map and turns
            // the forwarding calls into no-ops.
            view->removeDependent(this);
            view = nullptr;
        }
        return;
    }
    // The editor's codes are matched by number alone, whoever sent them; the subject is looked at
    // only for codes not handled here.
    switch (message)
    {
        case IVsEditor::kSelectedZoneChanged:
            refreshView();
            return;
        case IVsEditor::kCurrentProgramChanged:
            refreshView();
            applyProgramNavigation();
            return;
        case IVsEditor::kZoneSelectionBitChanged:
            if (view)
                view->markDirty(true);
            return;
        default:
            break;
    }
    // This covers changes made by the user as well as those that applyProgramNavigation() causes.
    if (subject == navigation)
        navigationChanged();
}

void VsKeyZonesController::applyZoomLevel(int32_t level)
{
    // A level outside the table, below 0 or above 2, keeps this pair: scale 1.0 and visible
    // fraction 0.0.
    KeyZoneZoomLevel chosen{1.0, 0.0};
    if (level >= 0 && level < int32_t(std::size(kKeyZoneZoomLevels)))
        chosen = kKeyZoneZoomLevels[level];
    navigation->scaleX = chosen.scale;
    navigation->setHorizontalScroll(chosen.visible);
}

void VsKeyZonesController::navigationChanged()
{
    // The key range is set before the visible area is read, so the state passed on below belongs
    // to the current zoom level.
    applyZoomLevel(navigation->getHorizontalZoomSteps());
    NavigationState state;
    navigation->getVisibleArea(state);
    navigation->setVerticalScroll(state.zoomY);
    if (view)
        view->setNavigation(state);
    if (VstSamplerEditor* editor = getEditor())
        if (KeyboardView* keyboard = editor->getKeyboardView())
            keyboard->setNavigationState(state);
    // Saved on each change, so that returning to this program later restores the same view.
    // Without a sampler or a current program the state goes to the views alone.
    if (VstSampler* sampler = getSampler())
        if (VstSamplerPatch* program = sampler->getCurrentPatch())
            program->viewStates[0] = state;
}

void VsKeyZonesController::applyProgramNavigation()
{
    VstSampler* sampler = getSampler();
    VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!view || !program)
        return;
    // Taken as a copy, because navigationChanged() writes to this same slot; the steps below keep
    // working with the values as they were stored.
    const NavigationState state = program->viewStates[0];
    // The scroll values take positions in the ranges of the stored zoom, not
    // of the one shown before: a position beyond the old range would be cut.
    if (UValue* zoom = navigation->getValue(VsNavigation::kHorizontalZoom))
        zoom->setNormalized(float(state.zoomX));
    // The step is read back from the navigation after the stored zoom has been put in, so it picks
    // the table row for the new program.
    applyZoomLevel(navigation->getHorizontalZoomSteps());
    navigation->setVerticalScroll(state.zoomY);
    // The positions come last, when both scroll ranges already fit them.
    navigation->updateFromView(state, true);
}

// ----- IController ------------------------------------------------------------------------------

IController* VsKeyZonesController::getSubController(const char* name)
{
    if (name && std::strcmp(name, kNavigationName) == 0)
        return &navigation->getValues();
    return nullptr;
}

UValue* VsKeyZonesController::getValue(const char* name)
{
    // Own values win over the editor's when both know the name.
    if (UValue* own = VsEditorController::getValue(name))
        return own;
    IController* editor = getEditor();
    return editor ? editor->getValue(name) : nullptr;
}

UView* VsKeyZonesController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node)
        return nullptr;
    const CRect rect = CRect::CRectFromURect(node->getRect());
    if (CmObject::isSameName(kMapView, node->getName()))
    {
        // One map at a time: a second request gets null until the first map has gone.
        if (view)
            return nullptr;
        // The pointer must be set before the next call, which does nothing without a map.
        view = new KeyZonesView(rect, nullptr, getSampler(), 0);
        applyProgramNavigation();
        view->addDependent(this);
        // Pattern fill is on unless a stored value says otherwise. A failed read puts back 1
        // whatever it left in the variable; a stored 0 or a negative number turns it off.
        int32_t patternFill = 1;
        if (FDefaultPool* pool = FDefaultPool::get())
            if (!pool->getInt(kDefaultsGroup, kPatternFillKey, &patternFill))
                patternFill = 1;
        view->setPatternFill(patternFill > 0);
        return view;
    }
    if (CmObject::isSameName(kMacroMapView, node->getName()))
    {
        // No pointer is kept to this view, so it stays on its fixed state and does not follow the
        // navigation.
        auto* macro = new KeyZonesMacroView(rect, getEditor());
        macro->enableMouse(false);
        macro->setNavigation(kMacroMapState);
        return macro;
    }
    return nullptr;
}

// ----- the main editor's calls ------------------------------------------------------------------

void VsKeyZonesController::setKeyzoneLocked(bool state)
{
    if (view)
        view->setLocked(state);
}

void VsKeyZonesController::setPatternFill(bool state)
{
    if (!view)
        return;
    view->setPatternFill(state);
    view->markDirty(true);
}

void VsKeyZonesController::refreshView()
{
    if (!view)
        return;
    view->invalidate();
    view->markDirty(true);
}

bool VsKeyZonesController::scrollView(const UPoint& where, float distance)
{
    return view && view->handleWheel(nullptr, where, distance);
}

void VsKeyZonesController::moveSelectedSamples(VstSamplerPatch* program, int32_t keyStep, int32_t velocityStep,
                                               bool moveRootKeys)
{
    if (view)
        view->moveSelectedSamples(program, keyStep, velocityStep, moveRootKeys);
}

void VsKeyZonesController::resizeSelectedSamples(VstSamplerPatch* program, int32_t lowKeyStep, int32_t highKeyStep,
                                                 int32_t lowVelocityStep, int32_t highVelocityStep)
{
    if (view)
        view->resizeSelectedSamples(program, lowKeyStep, highKeyStep, lowVelocityStep, highVelocityStep);
}

bool VsKeyZonesController::centerOnSample(VstSamplerPatch* patch, VstSample* zone)
{
    return view && view->centerOnSample(patch, zone);
}

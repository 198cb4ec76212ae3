/*
 * Couples one list view with one navigation so that a scroll offset or row zoom changed on either
 * side reaches the other. Navigation changes arrive in update and go to the view through
 * setOffsetZoom, which tells no listener; changes the view makes itself arrive in valueChanged and
 * go back through updateFromView. Both paths return early until createView has made the view.
 * Editor codes come through the same update and end in a redraw, sometimes after a scroll.
 */
#include "editor/list/vslisteditorcontroller.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "editor/base/vsnavigation.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/list/vslistview.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/views/uview.h"
#include "plugin/adapters/crect.h"

CM_DEFINE_CLASS(VsListEditorController, VsEditorController)

namespace
{

// x offset, y offset, x zoom, y zoom.
constexpr NavigationState kListStartState{0.0, 0.0, 1.0, 0.5};

double listClampUnit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

VsListEditorController::VsListEditorController(VstSamplerEditor* editor)
    : VsEditorController(editor), navigation(new VsNavigation)
{
    if (editor)
        editor->addDependent(this);
    navigation->updateFromView(kListStartState, false);
    navigation->listener = this;
    navigation->zoomUnitY = kVerticalZoomStep;
}

VsListEditorController::VsListEditorController(const VsListEditorController& other)
    : VsEditorController(other), navigation(other.navigation), listView(other.listView)
{
    // The clone takes its own reference but does not make itself the listener, so the navigation
    // keeps reporting to the controller that registered.
    navigation->incrementRefCount();
    // The copy must hear the view go away too, or it would keep a pointer to
    // a destroyed view.
    if (listView)
        listView->addDependent(this);
}

VsListEditorController::~VsListEditorController()
{
    if (VstSamplerEditor* editor = getEditor())
        editor->removeDependent(this);
    if (listView)
        listView->removeDependent(this);
    // A clone is not the listener and must leave the registration of the other controller alone.
    if (navigation->listener == this)
        navigation->listener = nullptr;
    navigation->decrementRefCount();
}

void VsListEditorController::attachEditor(VstSamplerEditor* newEditor, const char* name)
{
    // Worked out before the base call, which may change what getEditor returns. A page that got
    // its editor in the constructor is a dependent already and must not be added twice.
    const bool first = !getEditor() && newEditor;
    VsEditorController::attachEditor(newEditor, name);
    if (first)
        newEditor->addDependent(this);
}

IController* VsListEditorController::getSubController(const char* name)
{
    if (CmObject::isSameName(kNavigationName, name))
        return &navigation->getValues();
    return nullptr;
}

UView* VsListEditorController::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node || !CmObject::isSameName(kViewName, node->getName()) || listView)
        return nullptr;
    const CRect rect = CRect::CRectFromURect(node->getRect());
    listView = new VsListView(rect, this, 0, getSampler(), 0, nullptr);
    listView->addDependent(this);
    // The view starts where the navigation stands.
    update(navigation, VsNavigation::kAreaChanged);
    return listView;
}

void VsListEditorController::forgetView()
{
    listView->removeDependent(this);
    listView = nullptr;
}

void VsListEditorController::update(CmObject* subject, int32_t message)
{
    if (subject == static_cast<CmObject*>(navigation))
    {
        if (!listView)
            return;
        // The fraction depends on the row count and row height, so it is taken afresh before the
        // area is read.
        navigation->setVerticalScroll(listView->getVisibleFraction());
        NavigationState state;
        navigation->getVisibleArea(state);
        // Only the positions are clamped: computeFirstRow multiplies the offset by the scrollable
        // rows, so 1.2 must arrive as 1.0.
        listView->setOffsetZoom(listClampUnit(state.positionX), listClampUnit(state.positionY), state.zoomX,
                                state.zoomY);
        listView->invalidate();
        return;
    }
    if (listView && subject == static_cast<CmObject*>(listView) && message == UView::kDestroyed)
    {
        forgetView();
        return;
    }
    if (!listView)
        return;
    switch (message)
    {
        case IVsEditor::kCurrentProgramChanged:
        {
            VstSampler* sampler = getSampler();
            VstSamplerPatch* program = sampler ? sampler->getCurrentPatch() : nullptr;
            // A folder chosen as current program is shown where it is.
            if (program && program->getProgram() == program)
                listView->scrollToProgram(program);
            listView->invalidate();
            return;
        }
        case IVsEditor::kSelectedZoneChanged:
        case IVsEditor::kZoneSelectionBitChanged:
            listView->invalidate();
            return;
        default:
            return;
    }
}

void VsListEditorController::valueChanged(CControl* control)
{
    if (!listView || control != listView)
        return;
    // An expander click also ends here: the offset is unchanged, but the new row count gives a new
    // fraction.
    navigation->setVerticalScroll(listView->getVisibleFraction());
    const NavigationState state{0.0, listView->getScrollOffset(), 0.0, listView->getRowZoom()};
    navigation->updateFromView(state, false);
}

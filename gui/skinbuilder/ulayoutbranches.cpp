/*
 * Makes the container view for one layout node. buildLayoutElement switches on the node's element
 * id, casts the node to the matching type and passes it to a helper that constructs the view and
 * sets it up from the node's properties. The multi-pane and extensible helpers also use the bound
 * value, the expandable and extensible ones the controller. Only the extensible branch goes back
 * to the wizard, to instantiate a further template. No state is kept between calls.
 */
#include "gui/skinbuilder/ulayoutbranches.h"

#include "gui/containers/uexpandview.h"
#include "gui/containers/uextensibleview.h"
#include "gui/containers/umultipane.h"
#include "gui/containers/urackview.h"
#include "gui/containers/urowcolumn.h"
#include "gui/containers/utabview.h"
#include "gui/controls/uframe.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/layout/flayoutnodes.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"

namespace
{

// Shared by row-columns and racks. Margins come first, then gaps: margins (4, 2) and gaps (6, 3)
// become setMetrics(4, 2, 6, 3).
void applySpacing(URowColumn* view, FRowColumnNode* node)
{
    view->setMetrics(node->getMargins().x, node->getMargins().y, node->getGaps().x, node->getGaps().y);
}

UView* buildRowColumn(FRowColumnNode* node)
{
    auto* view = new URowColumn(node->getRect(), node->getStyle());
    view->setName(node->getTitle());
    applySpacing(view, node);
    view->getLayouter().setCellSize(node->getCellSize());
    return view;
}

// A rack stacks vertically whatever the node's style; it takes neither the
// title as its name nor the cell size.
UView* buildRack(FRowColumnNode* node)
{
    auto* view = new URackView(node->getRect());
    applySpacing(view, node);
    return view;
}

UView* buildExpandView(FExpandViewNode* node, IController* controller)
{
    auto* view = new UExpandView(node->getRect(), int32_t(node->getStyle()), node->getTitle());
    view->setTemplate(node->getExpandTemplate(), controller);
    view->setIdentifier(node->getIdentifier());
    return view;
}

// With "hideFrame" the tab view, else the multi-pane; its integer value
// chooses the visible pane.
UView* buildMultiPane(FMultiPaneNode* node, UValue* value)
{
    UView* view = nullptr;
    // Only this one bit picks the class; the whole style, this bit included, still goes to the
    // constructor.
    if (node->getStyle() & FMultiPaneNode::kHideFrame)
    {
        auto* tabs = new UTabView(node->getRect(), node->getStyle());
        if (value)
            tabs->setValue(value);
        // A width of zero or less counts as not given, so the view keeps the width it was
        // constructed with.
        if (node->getTabWidth() > 0)
            tabs->setTabWidth(node->getTabWidth());
        view = tabs;
    }
    else
    {
        auto* panes = new UMultiPane(node->getRect(), node->getStyle());
        if (value)
            panes->setValue(value);
        if (node->getTabWidth() > 0)
            panes->setTabWidth(node->getTabWidth());
        view = panes;
    }
    if (*node->getTitle())
        view->setName(node->getTitle());
    return view;
}

UView* buildDecor(FFrameDecorNode* node)
{
    auto* frame = new UFrame(node->getRect(), node->getFrameKind(), nullptr);
    // Background, title and attachment are each optional; one the node lacks leaves the frame as
    // constructed.
    if (UBrush* brush = node->getBackground())
        frame->setBackground(*brush);
    if (*node->getTitle())
        frame->setName(node->getTitle());
    if (node->getAttachment())
        frame->setAttachment(node->getAttachment());
    return frame;
}

// Nothing without a bound value, a base template or a base instance.
UView* buildExtensible(UIWizard& wizard, FExtensibleViewNode* node, UValue* value, IController* controller)
{
    UIDescription* description = wizard.peekDescription();
    if (!value || !description)
        return nullptr;
    // The cast gives null both for an unknown name and for a node that is not a template, so one
    // test covers both.
    FTemplateNode* base = dynamic_cast<FTemplateNode*>(description->findTemplate(node->getBase()));
    if (!base)
        return nullptr;
    // A sub-controller takes over only when the node names one and the controller returns it;
    // otherwise the outer controller stays. The choice serves both the base instance and the
    // extensible view around it.
    IController* baseController = controller;
    if (controller && *node->getData())
        if (IController* sub = controller->getSubController(node->getData()))
            baseController = sub;
    UView* instance = wizard.instantiateTemplate(base, baseController, nullptr);
    if (!instance)
        return nullptr;
    return new UExtensibleView(node->getRect(), value, int32_t(node->getStyle()), instance, baseController,
                               node->getExtension());
}

}  // namespace

// Keep these ids in step with the switch in buildLayoutElement: an id listed only here gets a null
// view there, and one handled only there is denied here.
bool isLayoutElement(int32_t elementId)
{
    switch (elementId)
    {
        case SkinElement::kRowColumn:
        case SkinElement::kRack:
        case SkinElement::kExpandable:
        case SkinElement::kMultiPane:
        case SkinElement::kDecor:
        case SkinElement::kExtensible:
            return true;
        default:
            return false;
    }
}

// The static casts check nothing, so the element id must match the node's real type. Row-column
// and rack share one node type and differ only by id. Null comes from an id outside the switch or
// from buildExtensible.
UView* buildLayoutElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller)
{
    switch (node->getElementId())
    {
        case SkinElement::kRowColumn:
            return buildRowColumn(static_cast<FRowColumnNode*>(node));
        case SkinElement::kRack:
            return buildRack(static_cast<FRowColumnNode*>(node));
        case SkinElement::kExpandable:
            return buildExpandView(static_cast<FExpandViewNode*>(node), controller);
        case SkinElement::kMultiPane:
            return buildMultiPane(static_cast<FMultiPaneNode*>(node), value);
        case SkinElement::kDecor:
            return buildDecor(static_cast<FFrameDecorNode*>(node));
        case SkinElement::kExtensible:
            return buildExtensible(wizard, static_cast<FExtensibleViewNode*>(node), value, controller);
        default:
            return nullptr;
    }
}

#include "gui/skinbuilder/uspecialviewbranches.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/customviews/ucustomview.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/links/ulinkview.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fcustomviewnode.h"
#include "gui/skin/views/fspecialviewnodes.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"

namespace
{

UView* buildCustomView(UIWizard& wizard, FCustomViewNode* node, IController* controller)
{
    const char* name = node->getName();
    UCustomViewSettings* settings = nullptr;
    if (IController* sub = controller ? controller->getSubController(name) : nullptr)
        if ((settings = cmCast<UCustomViewSettings>(sub->getObject())))
            settings->incrementRefCount();
    if (!settings)
        if (UIDescription* description = wizard.getDescription())
            settings = description->createCustomViewSettings(name);
    if (!settings)
        return nullptr;
    auto* view = new UCustomView(settings, controller, node->getRect());
    view->getLayouter().setMarginsAndSpacing(node->getMargins().x, node->getMargins().y, node->getGaps().x,
                                             node->getGaps().y);
    return view;
}

// A value named by the element gives the target, whatever "href" says.
UView* buildLink(FLinkViewNode* node, UValue* value)
{
    FString target(node->getTarget());
    if (value && *node->getName())
        value->toString(target);
    const char* link = target.text() ? target.text() : "";
    const char* title = node->getTitle();
    if (title && *title)
    {
        if (std::strcmp(title, "%url") == 0)
            title = link;
        if (ULinkView* labelled = ULinkView::createTextLink(node->getRect(), title, link))
            return labelled;
    }
    return new ULinkView(node->getRect(), link);
}

}  // namespace

bool isSpecialViewElement(int32_t elementId)
{
    return elementId == SkinElement::kCustomView || elementId == FLinkViewNode::kElementId ||
           elementId == FHoverPadNode::kElementId || elementId == FSizeHandleNode::kElementId;
}

UView* buildSpecialViewElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller)
{
    if (auto* custom = dynamic_cast<FCustomViewNode*>(node))
        return buildCustomView(wizard, custom, controller);
    if (auto* link = dynamic_cast<FLinkViewNode*>(node))
        return buildLink(link, value);
    if (auto* pad = dynamic_cast<FHoverPadNode*>(node))
        return new UHoverPad(node->getRect(), value, pad->getStyle());
    if (dynamic_cast<FSizeHandleNode*>(node))
        return new USizeHandle(node->getRect(), 1, 1);
    return nullptr;
}

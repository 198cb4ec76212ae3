/*
 * Builds container views from the nodes of a skin description. A start-up hook registers the
 * creator functions under their class names, and the skin builder then calls them with a node and
 * a controller. A creator takes the rectangle and options from the node and, for the alternate
 * view and the expansion box, looks up a value by the node's name. That value arrives with one
 * counted reference, which the creator gives up on return.
 */
#include "gui/containers/containerclasses.h"

#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/containers/ualignview.h"
#include "gui/containers/ualternateview.h"
#include "gui/containers/uexpansionbox.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uguivalues.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/fstyledviewnode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"

namespace
{
// The switch style the "ExpansionBox" control class passes.
constexpr uint32_t kExpansionBoxSwitchStyle = 256;

uint32_t styleOf(FViewNode* node)
{
    // A node that is not a styled view node has no style to give and counts as 0.
    FStyledViewNode* styled = dynamic_cast<FStyledViewNode*>(node);
    return styled ? styled->getStyle() : 0;
}

// The element's value: a GUI value, else the controller's. The caller
// receives one reference (or null).
UValue* valueOf(FViewNode* node, IController* controller)
{
    const char* name = node->getName();
    if (!name || !*name)
        return nullptr;
    // The two sources differ in ownership: a GUI value already comes with a reference for the
    // caller, while the controller's is borrowed and gets one below. Without that, adopt in the
    // creators would release a reference they never had.
    if (UValue* value = UGuiValues::getValue(name, controller))
        return value;
    UValue* value = controller ? controller->getValue(name) : nullptr;
    if (value)
        value->addRef();
    return value;
}

// A plain, case-sensitive substring test: "plus" is also found inside a longer word, and the order
// of words does not matter.
bool contains(const char* text, const char* word)
{
    return text && std::strstr(text, word) != nullptr;
}

UView* createAlignView(FViewNode* node, IController*)
{
    return new UAlignView(node->getRect(), int32_t(styleOf(node)));
}

UView* createAlternateView(FViewNode* node, IController* controller)
{
    // adopt takes over the reference from valueOf without adding another. It ends with this
    // function, so the view has to hold its own for as long as it uses the value.
    CmRef<UValue> value = CmRef<UValue>::adopt(valueOf(node, controller));
    return new UAlternateView(node->getRect(), value.get(), int32_t(styleOf(node)));
}

// The control class: the options come from substrings of "style"
// (alwaysActive is not offered this way).
UView* createAlternateControl(FViewNode* node, IController* controller)
{
    FControlNode* control = dynamic_cast<FControlNode*>(node);
    const char* style = control ? control->getAttributeText("style") : "";
    // The words are independent: "resizeToChild resizeToParents" sets both bits, and a missing
    // style leaves 0.
    int32_t options = 0;
    if (contains(style, "resizeToChild"))
        options |= UAlternateView::kResizeToChild;
    if (contains(style, "resizeToParents"))
        options |= UAlternateView::kResizeParents;
    CmRef<UValue> value = CmRef<UValue>::adopt(valueOf(node, controller));
    return new UAlternateView(node->getRect(), value.get(), options);
}

}  // namespace

UView* createExpansionBoxControl(FViewNode* node, IController* controller)
{
    FControlNode* control = dynamic_cast<FControlNode*>(node);
    const char* boxStyle = control ? control->getAttributeText("boxStyle") : "";
    int32_t style = UExpansionBox::kOpaque;
    if (boxStyle && *boxStyle)
    {
        // "transparent plus" gives kTransparent with kAlwaysPlus. When both signs are named, plus
        // wins because minus is tested only after it fails.
        style = contains(boxStyle, "transparent") ? UExpansionBox::kTransparent : UExpansionBox::kOpaque;
        if (contains(boxStyle, "plus"))
            style |= UExpansionBox::kAlwaysPlus;
        else if (contains(boxStyle, "minus"))
            style |= UExpansionBox::kAlwaysMinus;
    }
    CmRef<UValue> value = CmRef<UValue>::adopt(valueOf(node, controller));
    UExpansionBox* box = new UExpansionBox(node->getRect(), value.get(), style, kExpansionBoxSwitchStyle);
    UScheme* scheme = UScheme::getCurrentScheme();
    if (control && scheme)
    {
        UColor color;
        // A transparent box ignores "backCol", while "penCol" applies to both kinds. Without a
        // current scheme neither is read and the box keeps the colours it was built with.
        if ((style & UExpansionBox::kOpaque) && *control->getAttributeText("backCol"))
        {
            scheme->getSkinColor(control->getAttributeText("backCol"), UColor::kWhite, color);
            box->setBackColor(color);
        }
        if (*control->getAttributeText("penCol"))
        {
            scheme->getSkinColor(control->getAttributeText("penCol"), UColor::kBlack, color);
            box->setPenColor(color);
        }
    }
    return box;
}

namespace
{
// Constructing this static object hands the function to the start-up hooks; no other code refers
// to it by name.
FInitializer containerClassesInstall(&registerContainerClasses, "UContainerClasses", nullptr);
}  // namespace

bool registerContainerClasses()
{
    static bool registered = false;
    if (registered)
        return true;
    // Set before the registrations, so a call made while they run returns at once instead of
    // registering twice.
    registered = true;
    UIWizard::registerViewClass("align", &createAlignView);
    UIWizard::registerViewClass("alternative", &createAlternateView);
    // The same name goes into a second registry: the view class takes its options as the node's
    // numeric style, the control class from words.
    UIWizard::registerControlClass("alternative", &createAlternateControl);
    UExpansionBox::registerControlClass();
    return true;
}

// The view builder's operations of UIWizard: the walk over a template's
// elements, the steps every view element shares, loops, layout containers,
// template instantiation and the template dialogs.
//
// Element branches of view and control classes that are not registered
// build a plain view, so the tree keeps its shape and its children.

#include <climits>

#include "base/hooks/finitializer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/combobox/ucombobox.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/uimage.h"
#include "gui/containers/urowcolumn.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/cursors/ucursorview.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/overlays/useparatorview.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/service/uguivalues.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/service/uiwizardvariable.h"
#include "gui/skin/structure/fconditionnodes.h"
#include "gui/skin/settings/fframenodes.h"
#include "gui/skin/structure/fforloopnode.h"
#include "gui/skin/controls/ftextdisplaynodes.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/fseparatorviewnode.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/skinbuilder/ubuttonbranches.h"
#include "gui/skinbuilder/ucontrolbranches.h"
#include "gui/skinbuilder/ulayoutbranches.h"
#include "gui/skinbuilder/uiwizardbuilder.h"

#include <vector>
#include "gui/skinbuilder/skinfonts.h"
#include "gui/skinbuilder/uskinclass.h"
#include "gui/skinbuilder/uspecialviewbranches.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/skinbuilder/utextbranches.h"
#include "gui/values/uvalue.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowshape.h"

namespace
{

// One side without extent is enough, and inverted rectangles count too. An element 100 wide and 0
// high is therefore fitted to its content in both directions.
bool isEmptyRect(const FTypes::Rect& rect)
{
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Fits the view around its children without laying them out again.
void fitToContent(UView* view)
{
    // The flag is cleared afterwards and not put back to its former state, so a caller that needs
    // layout off must set it again after this call.
    view->setNoChildLayout(true);
    view->sizeToFit(0, 0);
    view->setNoChildLayout(false);
}

// A + b saturated to the 32-bit range.
int32_t addSaturated(int32_t a, int64_t b)
{
    // The sum is formed in 64 bits before it is clamped: 2147483640 + 100 gives 2147483647 where a
    // 32-bit sum would overflow.
    int64_t sum = int64_t(a) + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : int32_t(sum);
}

// The node's name replaced by its expansion while a branch runs.
class ScopedExpandedName
{
public:
    // The original name is copied before it is replaced, and the destructor puts it back. A loop
    // builds the same node once per pass; without the restore the second pass would find the first
    // pass's name, with its variables already gone.
    ScopedExpandedName(UIWizard& wizard, FTagNode* node) : node(node), saved(node->getNameString())
    {
        FString expanded(wizard.expandVariables(node->getName()));
        node->setName(expanded.text());
    }
    ~ScopedExpandedName() { node->setName(saved.text()); }
    ScopedExpandedName(const ScopedExpandedName&) = delete;
    ScopedExpandedName& operator=(const ScopedExpandedName&) = delete;

private:
    FTagNode* node;
    FString saved;
};

// Every view element but "view", "control", "align" and "customview" is
// bound to the value its name gives.
bool hasValueLookup(int32_t id)
{
    // For a "view" the name selects a template or a view class, so it must not also be looked up
    // as a value.
    return id != SkinElement::kView && id != SkinElement::kControl && id != SkinElement::kAlign &&
           id != SkinElement::kCustomView;
}

// The enclosing "font" element's font for text displays, labels, check
// boxes and combo boxes; a "control" element's "bgcolor" as a text
// display's background.
void applyFontAndBackground(UView* view, FViewNode* node)
{
    // Works on the finished view, so it covers controls from the scheme, the controller or a
    // registered class as long as they derive from one of the tested classes.
    UFont font;
    bool hasFont = getEnclosingFont(node, &font);
    if (UTextDisplay* display = cmCast<UTextDisplay>(view))
    {
        if (hasFont)
            display->setFont(font);
        // A text display can also come from a "control" element, whose node has no background
        // member; its colour is read from the attribute list.
        UColor color;
        if (auto* control = dynamic_cast<FControlNode*>(node);
            control && control->getAttributes() && getColorAttribute(*control->getAttributes(), "bgcolor", &color))
            display->setBrush(UBrush::UBrushFromColor(color));
        // A bitmap text draws its own glyphs on no background of the skin.
        if (auto* text = dynamic_cast<FTextDisplayNode*>(node);
            text && text->getBackground() && text->getElementId() != SkinElement::kBitmapText)
            display->setBrush(*text->getBackground());
    }
    // The backgrounds above do not depend on a font, which is why this exit comes only here.
    if (!hasFont)
        return;
    if (ULabel* label = cmCast<ULabel>(view))
        label->setFont(font);
    else if (UCheckBoxBase* box = cmCast<UCheckBoxBase>(view))
        box->setFont(font);
    else if (UComboBox* combo = cmCast<UComboBox>(view))
        combo->setFont(font);
}

// An unknown class and one registered without a creator both give null, which lets the callers
// fall back to a plain view.
UView* createRegisteredView(UViewClass* entry, FViewNode* node, IController* controller)
{
    UView* view = entry && entry->getCreator() ? entry->getCreator()(node, controller) : nullptr;
    if (view && node->getAttachment())
        view->setAttachment(node->getAttachment());
    return view;
}

// The templates being instantiated on this thread, outermost first. The
// path spans wizards: a controller or a custom view may build through another
// wizard in the middle of a build, and a loop through it is still a loop.
thread_local std::vector<const FTemplateNode*> templateBuildPath;

// Holds the template on the build path while it is instantiated.
class TemplateOnBuildPath
{
public:
    // Push and pop follow the scope of instantiateTemplate, so the path unwinds on each way out of
    // it and its last entry is the template being built now.
    explicit TemplateOnBuildPath(const FTemplateNode* node) { templateBuildPath.push_back(node); }
    ~TemplateOnBuildPath() { templateBuildPath.pop_back(); }
    TemplateOnBuildPath(const TemplateOnBuildPath&) = delete;
    TemplateOnBuildPath& operator=(const TemplateOnBuildPath&) = delete;
};

// False for a template already being built on this path or one level past
// the bound: either would only nest further.
bool templateMayBuild(const FTemplateNode* node)
{
    // The size counts the templates already open, so exactly kMaxTemplateDepth of them may nest
    // and the next is refused.
    if (templateBuildPath.size() >= size_t(UIWizard::kMaxTemplateDepth))
        return false;
    // Nodes are compared, not names, so equally named templates of two skins do not block each
    // other. Using one template twice side by side is fine as well: the first use has left the
    // path before the second starts.
    for (const FTemplateNode* building : templateBuildPath)
        if (building == node)
            return false;
    return true;
}

// Searches depth first and stops at the first text button marked as default. The result is passed
// by reference, so a hit deep in the tree also ends the loops of the outer calls. A text button
// that is not the default is searched like any other view.
void collectTextButtons(UView* view, UTextButton*& found)
{
    for (UView* child = view->getFirstChild(); child && !found; child = view->getNextSibling(child))
    {
        if (UTextButton* button = cmCast<UTextButton>(child); button && button->isDefaultButton())
            found = button;
        else
            collectTextButtons(child, found);
    }
}
// Declared ahead because buildView calls them before their definitions; they in turn call back
// into the wizard to instantiate templates.
UView* buildViewElement(UIWizard& wizard, FViewNode* node, IController* controller);
UView* buildControlElement(UIWizard& wizard, FViewNode* node, IController* controller);
UView* buildRegisteredElement(const char* className, FViewNode* node, IController* controller);

// The standard dialog's hook: the template built with the wizard.
UView* buildTemplateForDialog(const char* templateName, UIWizard* wizard, IController* controller)
{
    // Without a wizard there is nothing to look the template up in, so the dialog gets no view.
    return wizard ? wizard->createViewByName(templateName, controller, nullptr) : nullptr;
}

FInitializer builderHooksInstall(&installSkinBuilderHooks, "UIWizardBuilder", nullptr);
}  // namespace

bool installSkinBuilderHooks()
{
    UStandardDialog::setViewBuilder(&buildTemplateForDialog);
    return true;
}

// Control classes are what a "control" element finds through its "class" attribute. View classes
// serve the "view", "align" and "alternative" elements, so a class has to be registered on the
// side that will look it up.
bool UIWizard::registerControlClass(const char* name, UView* (*creator)(FViewNode*, IController*))
{
    return UControlClass::add(name, creator);
}

bool UIWizard::registerViewClass(const char* name, UView* (*creator)(FViewNode*, IController*))
{
    return UViewClass::add(name, creator);
}

bool UIWizard::isControlClassRegistered(const char* name)
{
    return UControlClass::find(name) != nullptr;
}

bool UIWizard::isViewClassRegistered(const char* name)
{
    return UViewClass::find(name) != nullptr;
}

bool UIWizard::unregisterControlClass(const char* name, UView* (*creator)(FViewNode*, IController*))
{
    return UControlClass::remove(name, creator);
}

bool UIWizard::unregisterViewClass(const char* name, UView* (*creator)(FViewNode*, IController*))
{
    return UViewClass::remove(name, creator);
}

// Null means no description, no name, no template of that name, or a template that may not be
// built at this point. A given target is left untouched in all of these cases.
UView* UIWizard::createViewByName(const char* name, IController* controller, UView* target)
{
    if (!description || !name)
        return nullptr;
    // A node found under the name that is not a template fails the cast and counts as not found.
    FTemplateNode* node = dynamic_cast<FTemplateNode*>(description->findTemplate(name));
    return node ? instantiateTemplate(node, controller, target) : nullptr;
}

// Walks the child elements in order and recurses. Structure elements such as conditions, loops and
// controllers make no view, so what lies inside them lands in the same parent; a view element or a
// frame becomes the parent for its own children.
void UIWizard::buildChildren(UView* parent, FTagNode* node, IController* controller)
{
    for (int32_t index = 0; index < node->getChildCount(); ++index)
    {
        FTagNode* child = node->getChild(index);
        int32_t id = child->getElementId();
        if (id == SkinElement::kFrame || id == SkinElement::kRow || id == SkinElement::kCol)
        {
            if (FFrameNode* frame = dynamic_cast<FFrameNode*>(child))
                buildFrameLayout(parent, frame, controller);
        }
        else if (id == SkinElement::kVariant && *child->getName())
        {
            // The condition is evaluated at the moment of building, so words set by an enclosing
            // "set" and the current loop variables take part in it.
            if (evaluateCondition(child->getName(), controller))
                buildChildren(parent, child, controller);
        }
        else if (id > SkinElement::kSet)
        {
            FViewNode* viewNode = dynamic_cast<FViewNode*>(child);
            UView* view = viewNode ? buildView(parent, viewNode, controller) : nullptr;
            // An element that builds no view takes its whole subtree with it; the children are not
            // moved up to the parent.
            if (!view)
                continue;
            // A radio group builds its own buttons.
            if (id != SkinElement::kRadioGroup && !cmCast<URadioGroup>(view))
                buildChildren(view, child, controller);
            // buildView has fitted the view once already, but before these children existed. An
            // element without a size needs this second fit to enclose them.
            if (isEmptyRect(viewNode->getRect()))
                fitToContent(view);
        }
        else if (id == SkinElement::kController)
        {
            if (!controller)
                continue;
            FString name(expandVariables(child->getName()));
            // The whole subtree is built with the sub-controller. When there is none the subtree
            // is left out, unlike a template's data name, which falls back to the current
            // controller.
            if (IController* sub = controller->getSubController(name.text() ? name.text() : ""))
                buildChildren(parent, child, sub);
        }
        else if (id == SkinElement::kSeparated)
        {
            if (FSeparatorViewNode* separated = dynamic_cast<FSeparatorViewNode*>(child))
                buildSeparated(parent, separated, controller);
        }
        else if (id == SkinElement::kFor)
            buildForLoop(parent, static_cast<FForLoopNode*>(child), controller);
        else if (id == SkinElement::kSet)
        {
            // The word counts as a condition only while the children are built. Working from a
            // copy ensures that the same text is added and removed.
            FString word(child->getName());
            bool named = !word.isEmpty();
            if (named)
                addCondition(word.text());
            buildChildren(parent, child, controller);
            if (named)
                removeCondition(word.text());
        }
        else
            buildChildren(parent, child, controller);
    }
}

// Makes one element's view without its children. The order matters: the value is resolved, the
// view is built by element id, shared attributes are applied, the controller may replace the view,
// and only then is it added to the parent. Callers must go on with the returned view, which can
// differ from the one built here.
UView* UIWizard::buildView(UView* parent, FViewNode* node, IController* controller)
{
    URect rect = node->getRect();
    int32_t id = node->getElementId();

    // The element's value: a GUI value made from the expanded name, else the
    // controller's value of that name. The builder holds the GUI value's
    // reference until the element is built.
    CmRef<UValue> guiValue;
    UValue* value = nullptr;
    if (hasValueLookup(id) && *node->getName())
    {
        FString name(expandVariables(node->getName()));
        const char* text = name.text() ? name.text() : "";
        guiValue = CmRef<UValue>::adopt(UGuiValues::getValue(text, controller));
        // A GUI value hides a controller value of the same name; the controller is asked only when
        // there is no GUI value.
        value = guiValue ? guiValue.get() : controller ? controller->getValue(text) : nullptr;
    }

    UView* view = nullptr;
    if (id == SkinElement::kView || id == SkinElement::kControl)
    {
        // These builders read the name from the node itself for template, class and controller
        // lookups, so the expansion must be in place while they run. It ends with this block, so
        // viewCreated below sees the name as the skin wrote it.
        ScopedExpandedName expanded(*this, node);
        view = id == SkinElement::kView ? buildViewElement(*this, node, controller)
                                        : buildControlElement(*this, node, controller);
    }
    else if (id == SkinElement::kAlign)
        view = buildRegisteredElement("align", node, controller);
    else if (id == SkinElement::kAlternative)
    {
        // The registered class looks its value up by the node's name.
        ScopedExpandedName expanded(*this, node);
        view = buildRegisteredElement("alternative", node, controller);
    }
    else if (isSpecialViewElement(id))
        view = buildSpecialViewElement(*this, node, value, controller);
    else if (id == SkinElement::kTextEditor || id == SkinElement::kScrollDisplay)
        view = buildTextElement(*this, node, value, controller);
    else if ((id >= SkinElement::kButton && id <= SkinElement::kRadioGroup) || id == SkinElement::kBitmapRadioButton)
        view = buildButtonElement(*this, parent, node, value, controller);
    else if (isLayoutElement(id))
        view = buildLayoutElement(*this, node, value, controller);
    else
        view = buildControlValueElement(*this, node, value, controller);
    if (!view)
        return nullptr;

    // The shared attributes are set before the controller is told of the view, so viewCreated sees
    // them in effect and can still change them.
    applyFontAndBackground(view, node);
    if (*node->getTip())
        view->setTooltip(expandVariables(node->getTip()));
    if (node->getAttachment())
        view->setAttachment(node->getAttachment());
    if (isEmptyRect(rect))
        fitToContent(view);
    if (node->hasNoFocus())
        view->setWantsFocus(false);
    if (controller)
    {
        // The controller may hand back another view, or null to leave the element out. In the
        // second case nothing is added to the parent and the children are not built.
        view = controller->viewCreated(view, node);
        if (!view)
            return nullptr;
    }
    if (parent)
    {
        // The cursor area is a separate sibling with the view's rectangle and is added just ahead
        // of it, so an element with a cursor adds two children to the parent.
        if (*node->getCursor() && description)
            if (UCursor* cursor = description->getCursor(node->getCursor()))
                parent->addChild(new UCursorView(view->getRect(), nullptr, cursor));
        parent->addChild(view);
    }
    return view;
}

namespace
{
// "view": the controller's view, else an instance of the template of that
// name, else a registered view class of that name, else a plain view. A
// template that may not be built here (a loop, too deep) builds nothing.
UView* buildViewElement(UIWizard& wizard, FViewNode* node, IController* controller)
{
    UIDescription* description = wizard.peekDescription();
    if (controller)
        if (UView* view = controller->createView(node, description))
            return view;
    if (description)
        if (FTemplateNode* templ = dynamic_cast<FTemplateNode*>(description->findTemplate(node->getName())))
        {
            IController* instanceController = controller;
            // This data name belongs to the element that uses the template. instantiateTemplate
            // then applies the template's own data name to the controller chosen here, so the two
            // lookups can chain.
            if (controller && *node->getData())
                if (IController* sub = controller->getSubController(node->getData()))
                    instanceController = sub;
            UView* instance = wizard.instantiateTemplate(templ, instanceController, nullptr);
            if (!instance)
                return nullptr;
            // The element gives the position, and each size it leaves open comes from the
            // instance. An element at (10, 20) without a size, around a template built 100 by 50,
            // ends as (10, 20, 110, 70); with a width of 80 it ends as (10, 20, 90, 70).
            URect rect = node->getRect();
            const URect& built = instance->getRect();
            if (node->getWidth() <= 0)
                rect.right = addSaturated(rect.left, int64_t(built.right) - built.left);
            if (node->getHeight() <= 0)
                rect.bottom = addSaturated(rect.top, int64_t(built.bottom) - built.top);
            // An instance that already has the wanted rectangle is not set again.
            if (rect.left != built.left || rect.top != built.top || rect.right != built.right ||
                rect.bottom != built.bottom)
                instance->setRect(rect, true);
            return instance;
        }
    if (UView* view = createRegisteredView(UViewClass::find(node->getName()), node, controller))
        return view;
    return new UView(node->getRect(), node->getTitle());
}

// "control": the controller's view, else the registered control class named
// by the "class" attribute; nothing otherwise.
UView* buildControlElement(UIWizard& wizard, FViewNode* node, IController* controller)
{
    UIDescription* description = wizard.peekDescription();
    if (controller)
        if (UView* view = controller->createView(node, description))
            return view;
    // A node of another class or one without a "class" attribute builds nothing. Unlike a "view",
    // a "control" has no plain view to fall back on, so its children are lost too.
    FControlNode* control = dynamic_cast<FControlNode*>(node);
    FString className;
    if (!control || !control->getClassName(className))
        return nullptr;
    UControlClass* entry = UControlClass::find(className.text());
    UView* view = entry && entry->getCreator() ? entry->getCreator()(node, controller) : nullptr;
    if (view && node->getAttachment())
        view->setAttachment(node->getAttachment());
    return view;
}

// Elements whose view classes are registered later (align, alternative):
// the view class of the element's name, else a plain view that keeps the
// tree's shape and children.
UView* buildRegisteredElement(const char* className, FViewNode* node, IController* controller)
{
    // Both elements go through the registry under a fixed class name, not under the name the skin
    // gave the element.
    if (UView* view = createRegisteredView(UViewClass::find(className), node, controller))
        return view;
    return new UView(node->getRect(), node->getTitle());
}
}  // namespace

// Builds the node's children once per pass into the same parent, with the loop variable set to the
// current number and the new views shifted by the growing offset. The bounds are widened to 64
// bits, so their difference cannot overflow.
void UIWizard::buildForLoop(UView* parent, FForLoopNode* node, IController* controller)
{
    // A step of 0 or below would divide by zero or never end: no pass.
    int64_t step = node->getStep();
    if (step <= 0)
        return;
    int64_t from = node->getRange().x;
    int64_t to = node->getRange().y;
    // Both ends count: 1 to 6 has a count of 6, and a step of 2 makes three passes with 1, 3 and
    // 5. From 6 down to 1 the signed step is -2 and the passes see 6, 4 and 2. The division rounds
    // down, so a remainder adds no pass.
    int64_t count = (to > from ? to - from : from - to) + 1;
    int64_t signedStep = to > from ? step : to < from ? -step : 0;
    int64_t iterations = count / step;
    int64_t dx = node->getOffset().x;
    int64_t dy = node->getOffset().y;

    // The wizard is given a pointer to this local variable, so popVariable must run before the
    // function ends. For that reason the loop is left only by break or by its own end, not by a
    // return.
    UIWizardVariable variable(&node->getNameString());
    pushVariable(&variable);
    int64_t offsetX = 0;
    int64_t offsetY = 0;
    int64_t current = from;
    const char* condition = node->getCondition();
    for (int64_t pass = 0; pass < iterations; ++pass)
    {
        // The value is set before the condition is tested, so the condition can refer to the
        // current number. The counter moves on at once, which lets the continue paths below skip
        // the rest of the pass without getting stuck on one number.
        variable.getValue() = CmVariant(int32_t(current));
        current += signedStep;
        if (*condition && !evaluateCondition(condition, controller))
        {
            // A failed condition has three outcomes: kFailSkip goes on and leaves no gap,
            // kFailSpace goes on but keeps the gap the pass would have filled, and with neither
            // the loop ends. If both bits are set, skipping wins.
            if (node->getStyle() & FForLoopNode::kFailSkip)
                continue;
            if (!(node->getStyle() & FForLoopNode::kFailSpace))
                break;
            offsetX += dx;
            offsetY += dy;
            continue;
        }
        // The child count marks where this pass begins, so only views added by it are moved and
        // those of earlier passes stay in place.
        int32_t before = parent ? parent->getChildCount() : 0;
        buildChildren(parent, node, controller);
        // The offset is the total so far: with a horizontal offset of 30 the passes are shifted by
        // 0, 30 and 60. The first pass has nothing to move.
        if (parent && (offsetX || offsetY))
        {
            int32_t index = 0;
            for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child), ++index)
            {
                if (index < before)
                    continue;
                URect moved = child->getRect();
                moved.left = addSaturated(moved.left, offsetX);
                moved.right = addSaturated(moved.right, offsetX);
                moved.top = addSaturated(moved.top, offsetY);
                moved.bottom = addSaturated(moved.bottom, offsetY);
                child->setRect(moved, true);
            }
        }
        offsetX += dx;
        offsetY += dy;
    }
    popVariable();
}

// Builds the children into a new row or column, sizes it to them and then adds it to the parent.
// Layout stays off until the end, so that neither the fitting nor the final resize moves the
// children.
URowColumn* UIWizard::buildFrameLayout(UView* parent, FFrameNode* node, IController* controller)
{
    // A row lines up horizontally, a frame or column vertically; the layout
    // waits (0x8) until the content is built.
    uint32_t options = node->getStyle() |
                       (node->getElementId() == SkinElement::kRow ? FFrameNode::kHorizontal : FFrameNode::kVertical);
    URowColumn* rowColumn = new URowColumn(FTypes::Rect(0, 0, node->getWidth(), node->getHeight()),
                                           options | UViewLayouter::kNoLayoutWhileResizing);
    rowColumn->setName(node->getTitle());
    rowColumn->setMetrics(node->getMargin(), node->getMargin(), node->getSpacing(), node->getSpacing());
    buildChildren(rowColumn, node, controller);

    rowColumn->setNoChildLayout(true);
    rowColumn->sizeToFit(0, 0);
    URect fitted = rowColumn->getRect();
    // The node's width acts as a minimum: with 200 given, content 150 wide is widened to 200 and
    // content 260 wide stays 260. The height below follows the same rule.
    if (node->getWidth() > 0 && int64_t(fitted.right) - fitted.left < node->getWidth())
        fitted.right = addSaturated(fitted.left, node->getWidth());
    if (node->getHeight() > 0 && int64_t(fitted.bottom) - fitted.top < node->getHeight())
        fitted.bottom = addSaturated(fitted.top, node->getHeight());
    rowColumn->setRect(fitted, false);
    if (node->getAttach())
        rowColumn->setAttachment(node->getAttach());
    if (parent)
        parent->addChild(rowColumn);
    // Layout is switched on only after the size is final and the parent is set. The options are
    // then written again without kNoLayoutWhileResizing, so that later resizes lay the children
    // out.
    rowColumn->setNoChildLayout(false);
    rowColumn->getLayouter().setOptions(options);
    return rowColumn;
}

void UIWizard::buildSeparated(UView* parent, FSeparatorViewNode* node, IController* controller)
{
    // Views already in the parent come before this index and are skipped below, so no splitter
    // joins an earlier sibling to the first view built here.
    const int32_t first = parent ? parent->getChildCount() : 0;
    buildChildren(parent, node, controller);
    // Without a parent there is no child list to find neighbours in.
    if (!parent)
        return;

    // A splitter between each pair of neighbours the element built. They are
    // all made before any is added, so the pairs are the built children only.
    UFilmStrip* strip = nullptr;
    if (*node->getBitmap() && description)
        strip = cmCast<UFilmStrip>(description->getBitmap(node->getBitmap(), true));
    std::vector<USeparatorView*> separators;
    UView* previous = nullptr;
    int32_t index = 0;
    for (UView* child = parent->getFirstChild(); child; child = parent->getNextSibling(child), ++index)
    {
        if (index < first)
            continue;
        // The first view has no left neighbour and only becomes previous. Three views a, b and c
        // give two splitters, for a with b and b with c; a single view gives none.
        if (previous)
        {
            auto* separator = new USeparatorView(previous, child, static_cast<int32_t>(node->getStyle()), strip);
            separator->setFirstLimit(node->getMinTopLeft());
            separator->setSecondLimit(node->getMinBottomRight());
            separators.push_back(separator);
        }
        previous = child;
    }
    for (USeparatorView* separator : separators)
    {
        UView* added = separator;
        // As with other views, the controller may replace a splitter or leave it out by returning
        // null.
        if (controller)
            added = controller->viewCreated(separator, node);
        if (added)
            parent->addChild(added);
    }
}

// Fills the given target, or a new UBaseView, with the template's content. Size limits and window
// shape come first, then the background, then the children, because the background decides which
// view receives the children and whether the result must be fitted to them.
UView* UIWizard::instantiateTemplate(FTemplateNode* node, IController* controller, UView* target)
{
    // Tested before the target is touched, so a refused template leaves the target's old content
    // in place.
    if (!templateMayBuild(node))
        return nullptr;
    TemplateOnBuildPath onPath(node);
    URect rect = node->getRect();
    UView* result = target;
    UBaseView* baseView = nullptr;
    if (target)
    {
        // The first child is fetched anew each time because removal changes the list. Removing a
        // child leaves its reference with this code, so it is released here.
        while (UView* child = target->getFirstChild())
        {
            target->removeChild(child);
            child->release();
        }
        target->setName(node->getTitle());
        target->setRect(rect, false);
        // A target need not be a UBaseView; for other views the window style and the size limits
        // are skipped.
        baseView = cmCast<UBaseView>(target);
        if (baseView)
            baseView->setWindowStyle(node->getWindowStyle());
    }
    else
    {
        baseView = new UBaseView(rect, node->getWindowStyle(), node->getTitle());
        baseView->setTemplateName(node->getName());
        result = baseView;
    }
    // From here on the sub-controller replaces the caller's controller for the children, for
    // setController and for the final viewsCreated call. If none is found, the caller's stays.
    if (controller && *node->getData())
        if (IController* sub = controller->getSubController(node->getData()))
            controller = sub;
    const URect& limits = node->getSizeLimit();
    if (baseView && !isEmptyRect(limits))
        baseView->setSizeLimits(limits);
    // Looked up before the background is handled, because a shape of the template's own keeps the
    // background's mask from making one.
    if (*node->getShapeName() && description)
        node->setWindowShape(description->getShape(node->getShapeName()));

    // The background image: the content goes onto it and the template takes
    // the bitmap's size.
    UView* content = result;
    FTypes::Rect used = rect;
    if (*node->getBackground() && description)
        if (FTagNode* bitmapNode = description->findBitmapNode(node->getBackground()))
            if (UBitmap* bitmap = description->getBitmapFromNode(bitmapNode, false))
            {
                // A background with a transparent colour shapes the windows
                // that have no shape of their own.
                auto* backgroundNode = dynamic_cast<FBitmapNode*>(bitmapNode);
                // The shape is stored on the template node and not on this instance, so the next
                // instantiation finds it there and makes no second one.
                if (backgroundNode && backgroundNode->getMask() && !node->getWindowShape())
                {
                    CmRef<IWindowShape> shape =
                        CmRef<IWindowShape>::adopt(new UWindowShape(bitmap, *backgroundNode->getMask()));
                    node->setWindowShape(shape.get());
                }
                // A size taken from the bitmap also turns off the fitting further down, even if
                // the template itself gave no size.
                used = FTypes::Rect(0, 0, bitmap->getWidth(), bitmap->getHeight());
                // If no image view can be made, the children go directly into the result, which
                // still takes the bitmap's size.
                if (UView* image = UImage::createImage(used, bitmap, node->getBackgroundStyle()))
                {
                    if (node->getBackgroundStyle())
                        image->setAttachment(UView::kAttachMask);
                    result->addChild(image);
                    content = image;
                }
                FTypes::Rect sized(rect.left, rect.top, addSaturated(rect.left, used.right),
                                   addSaturated(rect.top, used.bottom));
                // The image is already a child at this point and may be attached to all sides;
                // with layout on, growing the result would resize it as well. A 400 by 300 bitmap
                // on a template at (10, 10) gives (10, 10, 410, 310).
                result->setNoChildLayout(true);
                result->setRect(sized, false);
                result->setNoChildLayout(false);
            }
    buildChildren(content, node, controller);
    if (isEmptyRect(used))
    {
        fitToContent(result);
        // Fitting can move the origin, so the template's position is put back, but only if both
        // coordinates are positive. Fitted to (5, 5, 105, 55) for a template at (20, 30), the
        // result ends as (20, 30, 120, 80).
        if (rect.left > 0 && rect.top > 0)
        {
            URect moved = result->getRect();
            FTypes::Rect placed(rect.left, rect.top, addSaturated(rect.left, int64_t(moved.right) - moved.left),
                                addSaturated(rect.top, int64_t(moved.bottom) - moved.top));
            result->setRect(placed, true);
        }
    }
    if (node->getAttachment())
        result->setAttachment(node->getAttachment());
    // Without a target, baseView was created above and cannot be null. A given target does not get
    // this controller set on it.
    if (!target && controller)
        baseView->setController(controller);
    // Called once per instance with the whole tree in place, whereas viewCreated is called for
    // each element before its children are built.
    if (controller)
        controller->viewsCreated(result, node);
    return result;
}

// Shows the template in a modal dialog and returns after it is closed. The result only tells
// whether the template could be built, not how the dialog ended.
bool UIWizard::runTemplateDialog(const char* name, IController* controller, int32_t style, const char* title,
                                 int32_t margin)
{
    // Constructing the object switches to the dialog scheme and remembers the previous one; its
    // destructor switches back on the early return as well. It must come before createViewByName,
    // whose controls and default sizes depend on the current scheme.
    struct SchemeRestore
    {
        UScheme* saved = UScheme::setCurrentScheme(UScheme::getDialogScheme());
        ~SchemeRestore() { UScheme::setCurrentScheme(saved); }
    } restore;
    UView* view = createViewByName(name, controller, nullptr);
    if (!view)
        return false;
    FString dialogTitle(title && *title ? title : view->getName().text());
    // The size is a placeholder; embedInFrame fits the dialog to the view before it is centred.
    UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 100, 100), style, dialogTitle.text());
    embedInFrame(view, dialog, margin);
    UTextButton* defaultButton = nullptr;
    // The dialog must be told its default button, so the built tree is searched for one. A
    // template without one leaves the dialog's setting alone.
    collectTextButtons(view, defaultButton);
    if (defaultButton)
        dialog->setDefaultButton(defaultButton);
    dialog->setController(controller);
    dialog->center();
    dialog->runModal();
    // Disposed only after runModal has returned, since the dialog and its view are in use until
    // then.
    dialog->dispose();
    return true;
}

// Opens the template in a window of its own and returns while it is still open, without handing
// the window back. Unlike runTemplateDialog, it leaves the scheme it selected as the current one.
bool UIWizard::openTemplateDocWindow(const char* name, IController* controller, int32_t style, const char* title,
                                     int32_t margin)
{
    // Document windows show the default scheme.
    if (UScheme* main = UScheme::getMainScheme())
        UScheme::setCurrentScheme(main);
    UView* view = createViewByName(name, controller, nullptr);
    if (!view)
        return false;
    FString windowTitle(title && *title ? title : view->getName().text());
    auto* window = new UDocWindow(FTypes::Rect(0, 0, 100, 100), uint32_t(style), windowTitle.text());
    embedInFrame(view, window, margin);
    window->setController(controller);
    window->center();
    window->show();
    return true;
}

// Puts the view into the window and shrinks or grows the window around it. The view must be
// complete by then, because its present size decides the window's.
void UIWizard::embedInFrame(UView* view, UWindow* container, int32_t margin)
{
    // A negative margin asks for the scheme's own, or 0 when there is no scheme; an explicit 0
    // means no margin at all.
    if (margin < 0)
    {
        UScheme* scheme = UScheme::getCurrentScheme();
        margin = scheme ? scheme->getMetric(0) : 0;
    }
    container->addChild(view);
    // With layout off the window adapts to the view; otherwise the resize could change the view
    // that is being measured.
    container->setNoChildLayout(true);
    container->sizeToFit(margin, margin);
    container->setNoChildLayout(false);
    // The left and top members hold the smallest width and height, right and bottom the largest. A
    // window fitted to 300 by 200 can therefore grow freely but cannot shrink below that size.
    container->setSizeLimits(FTypes::Rect(container->getWidth(), container->getHeight(), INT32_MAX, INT32_MAX));
}

/*
 * Turns one special skin element into its view. A caller can ask isSpecialViewElement by element
 * id, while buildSpecialViewElement picks the builder by the node's dynamic type and hands it just
 * the arguments it uses. The builders take geometry and options from the node, and content from
 * the bound value, the controller or the skin description reached through the wizard. A null
 * result means that the node is of no type handled here or that something its view depends on was
 * not found.
 */
#include "gui/skinbuilder/uspecialviewbranches.h"

#include <cstring>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/customviews/ucustomview.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/filedialogs/upathselectorview.h"
#include "gui/links/ulinkview.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/plugviews/umatrixvalue.h"
#include "gui/plugviews/uplugmatrixdef.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fcustomviewnode.h"
#include "gui/skin/views/fmatrixnodes.h"
#include "gui/skin/views/fspecialviewnodes.h"
#include "gui/skin/views/ftexteditornode.h"
#include "gui/skinscripts/ugraphicsview.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"

namespace
{

// Looks for the settings in two places, the controller first. A sub-controller whose object is of
// another class fails the cast and counts as having none, so the description is asked next.
UView* buildCustomView(UIWizard& wizard, FCustomViewNode* node, IController* controller)
{
    const char* name = node->getName();
    UCustomViewSettings* settings = nullptr;
    // Only settings borrowed from the sub-controller gain a reference here; those that the
    // description creates are passed on as they come.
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
    // An element with an empty name keeps its own target even when a value was passed in.
    if (value && *node->getName())
        value->toString(target);
    // Points into target's buffer, so target must stay unchanged and in scope until the view has
    // been made. A null text becomes an empty link.
    const char* link = target.text() ? target.text() : "";
    const char* title = node->getTitle();
    if (title && *title)
    {
        // Only a title that is exactly "%url" is replaced: with the target "abc" it shows "abc",
        // while "See %url" stays as written.
        if (std::strcmp(title, "%url") == 0)
            title = link;
        // When no labelled link comes back, the plain link view below is used instead.
        if (ULinkView* labelled = ULinkView::createTextLink(node->getRect(), title, link))
            return labelled;
    }
    return new ULinkView(node->getRect(), link);
}

// Drawn by the named script; nothing without it.
UView* buildGraphics(UIWizard& wizard, FGraphicsViewNode* node)
{
    UIDescription* description = wizard.peekDescription();
    UIScript* script = description ? description->getScript(node->getScriptName()) : nullptr;
    return script ? new UGraphicsView(node->getRect(), node->getTitle(), script) : nullptr;
}

// Holds the untranslated text; the translation is looked up each time a selector is built.
UTranslatableText browseText{"Browse..."};

UView* buildPathSelector(FPathSelectorNode* node, UValue* value)
{
    return new UPathSelectorView(node->getRect(), node->getStyle(), nullptr, node->getTitle(),
                                 getTranslatedText(browseText), cmCast<UStringValue>(value));
}

// The column list of the first "columns" child, null without one. Each
// "column" of it that makes a header column describes the cells of that
// column in the definition too, unless the definition has its columns from
// an earlier build: a matrix value outlives the windows that show it, and
// its cells must stay in step with the header.
UColumnList* buildColumns(UIWizard& wizard, FMatrixViewNode* node, UPlugMatrixDef& definition)
{
    FColumnListNode* columns = nullptr;
    for (int32_t index = 0; index < node->getChildCount() && !columns; ++index)
        columns = dynamic_cast<FColumnListNode*>(node->getChild(index));
    if (!columns)
        return nullptr;
    // Must be read before the loop, which itself adds columns. Tested inside it, a header of three
    // columns would describe cells for the first one only, as the count would then be 1.
    const bool addCells = definition.getColumnCount() == 0;
    auto* list = new UColumnList(columns->getFlags());
    UIDescription* description = wizard.peekDescription();
    for (int32_t index = 0; index < columns->getChildCount(); ++index)
    {
        auto* column = dynamic_cast<FColumnNode*>(columns->getChild(index));
        // Children of other types and columns that the list refuses are skipped before the
        // definition is touched, so no cells are described without a header column.
        if (!column || !list->addColumn(column->getWidth(), column->getTitle(), column->getMinWidth(), 0))
            continue;
        if (!addCells)
            continue;
        // Looked up for bitmap columns only; other columns, or a skin without a description, pass
        // null.
        UBitmap* strip =
            column->isBitmapColumn() && description ? description->getBitmap(column->getData(), true) : nullptr;
        definition.addColumn(column->getName(), column->getStyle(), column->getJustification(), strip);
    }
    return list;
}

// A table over the component's matrix value; nothing for another value.
UView* buildMatrix(UIWizard& wizard, FMatrixViewNode* node, UValue* value)
{
    auto* matrix = cmCast<UMatrixValue>(value);
    UPlugMatrixDef* definition = matrix ? matrix->getDefinition() : nullptr;
    if (!definition)
        return nullptr;
    // May be null when the element has no "columns" child; the view is made all the same.
    UColumnList* columns = buildColumns(wizard, node, *definition);
    // The definition is borrowed from the matrix value, so it gains a reference before the view
    // gets it.
    definition->incrementRefCount();
    return new UMatrixView(node->getRect(), node->getStyle(), definition, columns, 16, 0);
}

}  // namespace

// These seven ids correspond to the seven node types tested in buildSpecialViewElement; a new kind
// of element needs both a case here and a branch there.
bool isSpecialViewElement(int32_t elementId)
{
    switch (elementId)
    {
        case SkinElement::kGraphics:
        case SkinElement::kLink:
        case SkinElement::kCustomView:
        case SkinElement::kPathSelector:
        case SkinElement::kMatrix:
        case SkinElement::kHoverPad:
        case SkinElement::kSizeHandle:
            return true;
        default:
            return false;
    }
}

// The first cast that succeeds decides, and its builder's result is returned even when null. A
// node class derived from another one tested here would have to come before its base.
UView* buildSpecialViewElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller)
{
    if (auto* custom = dynamic_cast<FCustomViewNode*>(node))
        return buildCustomView(wizard, custom, controller);
    if (auto* link = dynamic_cast<FLinkViewNode*>(node))
        return buildLink(link, value);
    if (auto* graphics = dynamic_cast<FGraphicsViewNode*>(node))
        return buildGraphics(wizard, graphics);
    if (auto* selector = dynamic_cast<FPathSelectorNode*>(node))
        return buildPathSelector(selector, value);
    if (auto* matrix = dynamic_cast<FMatrixViewNode*>(node))
        return buildMatrix(wizard, matrix, value);
    if (auto* pad = dynamic_cast<FHoverPadNode*>(node))
        return new UHoverPad(node->getRect(), value, pad->getStyle());
    if (dynamic_cast<FSizeHandleNode*>(node))
        return new USizeHandle(node->getRect(), 1, 1);
    return nullptr;
}

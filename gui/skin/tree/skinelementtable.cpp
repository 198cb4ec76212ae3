/*
 * Maps element names to ids, ids to names and ids to new nodes, all through one constant table
 * indexed by element id. A reader's path goes from a name through findElementId to an id, and from
 * that id through createTagNode to a node. The third column links each entry to its base entry,
 * and isElementKindOf follows those links instead of using C++ type information. The base numbers
 * are indices into the same table, so moving or inserting an entry means renumbering them along
 * with the ids in the header. Nothing here changes at run time.
 */
#include "gui/skin/tree/skinelementtable.h"

#include <cstring>

#include "gui/skin/controls/fdisplaynodes.h"
#include "gui/skin/controls/fslidernodes.h"
#include "gui/skin/controls/ftextdisplaynodes.h"
#include "gui/skin/layout/flayoutnodes.h"
#include "gui/skin/structure/fcommentnode.h"
#include "gui/skin/structure/fconditionnodes.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/structure/fforloopnode.h"
#include "gui/skin/structure/fincludenode.h"
#include "gui/skin/structure/finfonode.h"
#include "gui/skin/structure/fscriptnode.h"
#include "gui/skin/resources/fanimationnode.h"
#include "gui/skin/resources/fbitmapfontnode.h"
#include "gui/skin/resources/fcursornode.h"
#include "gui/skin/resources/fderivedbitmapnodes.h"
#include "gui/skin/resources/fpresetnode.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/resources/fshapenodes.h"
#include "gui/skin/settings/fcustomsettingsnodes.h"
#include "gui/skin/settings/fframenodes.h"
#include "gui/skin/settings/fschemeentrynodes.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/views/falignviewnode.h"
#include "gui/skin/views/fseparatorviewnode.h"
#include "gui/skin/views/fspecialviewnodes.h"
#include "gui/skin/views/falternateviewnode.h"
#include "gui/skin/views/fbuttonnodes.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/fcustomviewnode.h"
#include "gui/skin/views/fmatrixnodes.h"
#include "gui/skin/views/fscrolldisplaynode.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/skin/views/ftexteditornode.h"

namespace
{

// Gives each node class a plain function of the same type, so that its address fits the table's
// factory column. Node needs a default constructor and must convert implicitly to FTagNode*; a
// class that breaks either rule fails to compile once it is entered in the table.
template<class Node>
FTagNode* make()
{
    return new Node;
}

// Being below 0, it ends the base walk and can never be mistaken for the index of an entry.
constexpr int32_t kNone = -1;
// 0 is the index of "unknown", so the base walk stops here too. Kind 0 still matches such an
// element, because isElementKindOf answers that case before it walks.
constexpr int32_t kTag = 0;  // a direct FTagNode class
// The "view" entry has base 0 itself, so a chain such as "rack" 72, "rowcol" 71, "view" 45 ends
// after 45.
constexpr int32_t kView = SkinElement::kView;

}  // namespace

// "fontresource", "brush" and "pen" have a name and no factory: no node can
// be made for them.
const SkinElementEntry skinElementTable[kSkinElementCount + 1] = {
    {"unknown", make<FTagNode>, kNone},
    {"comment", make<FCommentNode>, kTag},
    {"skin", make<FSkinNode>, kTag},
    {"header", make<FHeaderNode>, kTag},
    {"info", make<FInfoNode>, kTag},
    {"include", make<FIncludeNode>, kTag},
    {"resources", make<FResourcesNode>, kTag},
    {"res", make<FResNode>, kTag},
    {"bitmap", make<FBitmapNode>, 7},
    {"filmstrip", make<FFilmStripNode>, 8},
    {"dbitmap", make<FDynamicBitmapNode>, 8},
    {"themebitmap", make<FThemeBitmapNode>, 8},
    {"collection", make<FCollectionNode>, kTag},
    {"section", make<FSectionNode>, 8},
    {"cursor", make<FCursorNode>, 7},
    {"animation", make<FAnimationNode>, kTag},
    {"fontresource", nullptr, kNone},
    {"bitmapfont", make<FBitmapFontNode>, kTag},
    {"shape", make<FShapeNode>, kTag},
    {"area", make<FAreaNode>, kTag},
    {"preset", make<FPresetNode>, 7},
    {"scheme", make<FSchemeNode>, kTag},
    {"color", make<FColorNode>, kTag},
    {"size", make<FSizeNode>, kTag},
    {"brush", nullptr, kNone},
    {"pen", nullptr, kNone},
    {"translations", make<FTranslationsNode>, SkinElement::kInclude},
    {"scripts", make<FScriptsNode>, kTag},
    {"script", make<FScriptNode>, kTag},
    {"definitions", make<FDefinitionsNode>, kTag},
    {"define", make<FDefinitionNode>, kTag},
    {"customsettings", make<FCustomSettingsNode>, kTag},
    {"customitem", make<FCustomItemNode>, kTag},
    {"customgroup", make<FCustomGroupNode>, kTag},
    {"templates", make<FTemplatesNode>, kTag},
    {"frame", make<FFrameNode>, kTag},
    {"row", make<FFrameRowNode>, 35},
    {"col", make<FFrameColNode>, 35},
    {"font", make<FFontNode>, kTag},
    {"variant", make<FVariantNode>, kTag},
    {"controller", make<FControllerNode>, kTag},
    {"separated", make<FSeparatorViewNode>, kView},
    {"property", make<FPropertyNode>, kTag},
    {"for", make<FForLoopNode>, kTag},
    {"set", make<FConditionNode>, kTag},
    {"view", make<FViewNode>, kTag},
    {"template", make<FTemplateNode>, kView},
    {"control", make<FControlNode>, kView},
    {"align", make<FAlignViewNode>, kView},
    {"alternative", make<FAlternateViewNode>, kView},
    {"button", make<FButtonNode>, kView},
    {"helpbutton", make<FHelpButtonNode>, kView},
    {"switch", make<FSwitchNode>, kView},
    {"checkbox", make<FCheckBoxNode>, kView},
    {"radiobutton", make<FRadioButtonNode>, kView},
    {"radiogroup", make<FRadioGroupNode>, kView},
    {"scrollbar", make<FScrollBarNode>, kView},
    {"slider", make<FSliderNode>, kView},
    {"knob", make<FKnobNode>, kView},
    {"text", make<FTextDisplayNode>, kView},
    {"edit", make<FEditNode>, 59},
    {"valuebox", make<FValueBoxNode>, 59},
    {"rationalbox", make<FRationalBoxNode>, 59},
    {"updownbox", make<FUpDownBoxNode>, kView},
    {"optmenu", make<FOptionMenuNode>, 59},
    {"opttoggle", make<FOptionToggleNode>, 59},
    {"bitmaptext", make<FBitmapTextDisplayNode>, 59},
    {"image", make<FImageNode>, kView},
    {"label", make<FLabelNode>, kView},
    {"textview", make<FTextViewNode>, kView},
    {"expandable", make<FExpandViewNode>, kView},
    {"rowcol", make<FRowColumnNode>, kView},
    {"rack", make<FRackViewNode>, 71},
    {"bitmapscale", make<FBitmapScaleNode>, kView},
    {"bitmapdisplay", make<FBitmapDisplayNode>, kView},
    {"decor", make<FFrameDecorNode>, kView},
    {"multipane", make<FMultiPaneNode>, kView},
    {"listbox", make<FListBoxNode>, kView},
    {"progressbar", make<FProgressBarNode>, kView},
    {"bitmapradiobutton", make<FBitmapRadioButtonNode>, kView},
    {"graphics", make<FGraphicsViewNode>, kView},
    {"a", make<FLinkViewNode>, kView},
    {"customview", make<FCustomViewNode>, kView},
    {"scrolldisplay", make<FScrollDisplayNode>, kView},
    {"texteditor", make<FTextEditorNode>, kView},
    {"pathselector", make<FPathSelectorNode>, kView},
    {"matrix", make<FMatrixViewNode>, SkinElement::kListBox},
    {"columns", make<FColumnListNode>, kTag},
    {"column", make<FColumnNode>, kTag},
    {"extensible", make<FExtensibleViewNode>, kView},
    {"hoverpad", make<FHoverPadNode>, kView},
    {"sizehandle", make<FSizeHandleNode>, kView},
    {nullptr, nullptr, kNone},
};

// Scans from id 0 upwards, so if a name were entered twice the lower id would win. The text
// "unknown" is a real entry and gives 0; a name that is not in the table gives -1, so callers must
// tell the two apart.
int32_t findElementId(const char* name)
{
    if (!name)
        return -1;
    // The bound keeps the scan off the closing entry, whose null name must not reach strcmp.
    for (int32_t id = 0; id < kSkinElementCount; id++)
    {
        if (std::strcmp(skinElementTable[id].name, name) == 0)
            return id;
    }
    return -1;
}

// The result points to a string literal in the table: it stays valid for the whole run and must
// not be freed.
const char* getElementName(int32_t elementId)
{
    // Index 92 exists in the array but is only the closing entry, so it is rejected like any other
    // id out of range.
    if (elementId < 0 || elementId >= kSkinElementCount)
        return nullptr;
    return skinElementTable[elementId].name;
}

FTagNode* createTagNode(int32_t elementId)
{
    // The range tests come first because the factory test already indexes the table. Ids 16, 24
    // and 25 pass the range tests and stop at their null factory.
    if (elementId < 0 || elementId >= kSkinElementCount || !skinElementTable[elementId].factory)
        return nullptr;
    // The new node has no parent yet; it belongs to the caller until it is added to a child list.
    return skinElementTable[elementId].factory();
}

// Walks from the element towards its bases, comparing each id on the way. For "edit" (60) and kind
// 45 it visits 60, 59 and 45 and answers true; for "edit" and kind 77 it visits the same three,
// reaches 0 and answers false. The walk ends only if the base links form no cycle.
bool isElementKindOf(int32_t elementId, int32_t kindId)
{
    // Kind 0 means any element, so this holds even for an element id outside the table. The loop
    // could not give this answer, as it never visits 0.
    if (kindId == 0)
        return true;
    // The base chain ends at an entry without base; "unknown" (0) has none,
    // so a chain through 0 stops there.
    for (int32_t id = elementId; id > 0 && id < kSkinElementCount; id = skinElementTable[id].baseId)
    {
        // The first pass compares the element's own id, so an element counts as its own kind.
        if (id == kindId)
            return true;
    }
    return false;
}

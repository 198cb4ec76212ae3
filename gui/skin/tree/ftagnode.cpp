/*
 * Implements the tree that skin elements form: ownership, reading and writing of the base fields,
 * and searches. addChild hands a child to this node, whose destructor deletes it; the remove
 * methods undo the link and leave the node alive. Names are compared by bytes with strcmp, and the
 * sorted search relies on the order that addChildSorted keeps. Derived elements extend the
 * attribute and binary methods and identify themselves by element id, which the searches test
 * instead of the C++ class.
 */
#include "gui/skin/tree/ftagnode.h"

#include <cstring>
#include <vector>

#include "base/streams/fstream.h"
#include "base/text/asciichars.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/tree/skinoptions.h"
#include "gui/skin/views/fviewnode.h"

FTagNode::FTagNode(const char* name) : name(name) {}

// Deletes the whole subtree. A child that is to outlive this node, or is deleted elsewhere, must
// first be taken out with removeChild.
FTagNode::~FTagNode()
{
    for (int32_t i = 0; i < children.getCount(); i++)
        delete *children.at(i);
}

void FTagNode::readAttributes(const CmArray& attributes)
{
    name = getAttribute(attributes, "name");
    data = getAttribute(attributes, "data");
}

void FTagNode::writeAttributes(FSkinAttributeList& attributes) const
{
    setAttribute(attributes, "name", getName());
    setAttribute(attributes, "data", getData());
}

// The base node has nothing of its own to resolve and passes the call down the tree.
void FTagNode::resolve()
{
    for (int32_t i = 0; i < children.getCount(); i++)
        (*children.at(i))->resolve();
}

// Character content is ignored unless an element overrides this, as FScriptNode does.
void FTagNode::setText(const char*) {}

// Climbs to the root, where FSkinNode answers with its own pointer; a tree without such a root
// gives null.
UIDescription* FTagNode::getDescription() const
{
    return parent ? parent->getDescription() : nullptr;
}

bool FTagNode::readBinary(FStream& stream)
{
    // The order name, data is the record format; derived nodes append their fields after these
    // two.
    return name.readFromStream(stream) && data.readFromStream(stream);
}

bool FTagNode::writeBinary(FStream& stream) const
{
    return name.writeToStream(stream) && data.writeToStream(stream);
}

// The base has no tail: it consumes nothing and succeeds.
bool FTagNode::readCompiledTail(FStream&)
{
    return true;
}

bool FTagNode::writeCompiledTail(FStream&) const
{
    return true;
}

FTagNode* FTagNode::newInstance() const
{
    return new FTagNode;
}

bool FTagNode::isKindOf(int32_t elementId) const
{
    return isElementKindOf(getElementId(), elementId);
}

// The index must be in range, because the slot is dereferenced at once.
FTagNode* FTagNode::getChild(int32_t index) const
{
    return *children.at(index);
}

// On false the child stays with the caller. The child must not still be in another node's list, or
// both destructors would delete it.
bool FTagNode::addChild(FTagNode* child)
{
    if (!child || !children.add(child))
        return false;
    child->parent = this;
    return true;
}

// Inserts behind the last child whose name is not greater, so equal names keep their order of
// arrival. The children must already be sorted. Without the sorted option it simply appends. With
// a, b, b, d and a new b, the search ends at low = 3, between the last b and d.
bool FTagNode::addChildSorted(FTagNode* child)
{
    if (!(skinOptions & SkinOption::kSortedSections))
        return addChild(child);
    const char* key = child ? child->getName() : "";
    // Binary search for the first child whose name is greater.
    int32_t low = 0;
    int32_t high = children.getCount();
    while (low < high)
    {
        int32_t probe = low + (high - low) / 2;
        if (std::strcmp((*children.at(probe))->getName(), key) <= 0)
            low = probe + 1;
        else
            high = probe;
    }
    // Appending first means that a refused child leaves the existing order untouched.
    int32_t count = children.getCount();
    if (!addChild(child))
        return false;
    if (low == count)
        return true;
    // Shift the tail up by one slot: the array already has room for it.
    std::vector<FTagNode*> tail;
    tail.reserve(static_cast<size_t>(count - low));
    for (int32_t i = low; i < count; i++)
        tail.push_back(*children.at(i));
    // Cuts the list back to the entries before the insertion point, which also takes off the child
    // just appended; it and the tail are then added again in order.
    while (children.getCount() > low)
        children.removeAt(children.getCount() - 1);
    children.add(child);
    for (FTagNode* node : tail)
        children.add(node);
    return true;
}

void FTagNode::moveChildrenTo(FTagNode& target, bool sorted)
{
    std::vector<FTagNode*> moving;
    // The list is copied and emptied before anything is added, so no child is listed in two nodes
    // at once.
    for (int32_t i = 0; i < children.getCount(); i++)
        moving.push_back(*children.at(i));
    children.removeAll();
    for (FTagNode* node : moving)
    {
        node->parent = nullptr;
        bool added = sorted ? target.addChildSorted(node) : target.addChild(node);
        // By now neither node owns it, so a refused child has to be deleted here.
        if (!added)
            delete node;
    }
}

// Only unlinks: the caller owns the child afterwards and must delete it or add it elsewhere.
bool FTagNode::removeChild(FTagNode* child)
{
    if (!child || !children.remove(child))
        return false;
    if (child->parent == this)
        child->parent = nullptr;
    return true;
}

// Compares the exact id, so derived kinds stay. The nodes are detached but not deleted, and the
// count is returned.
int32_t FTagNode::removeChildrenOfKind(int32_t elementId)
{
    int32_t removed = 0;
    // From the back, so that removing shifts only entries already looked at.
    for (int32_t i = children.getCount() - 1; i >= 0; i--)
    {
        FTagNode* child = *children.at(i);
        if (child->getElementId() != elementId)
            continue;
        children.removeAt(i);
        child->parent = nullptr;
        removed++;
    }
    return removed;
}

// Searches depth first: a child is tested before its descendants, and those before the next
// sibling. An elementId of 0 accepts every kind, and a null name looks for the empty one.
FTagNode* FTagNode::findChild(const char* name, int32_t elementId, bool recursive) const
{
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        FTagNode* child = *children.at(i);
        if ((elementId == 0 || child->isKindOf(elementId)) && std::strcmp(child->getName(), wanted) == 0)
            return child;
        if (recursive)
        {
            if (FTagNode* found = child->findChild(name, elementId, true))
                return found;
        }
    }
    return nullptr;
}

FTagNode* FTagNode::findChildOf(const FTagNode* node, const char* name, int32_t elementId, bool recursive)
{
    return node ? node->findChild(name, elementId, recursive) : nullptr;
}

// Binary search by name, which needs children in strcmp order. One or two children are scanned
// directly and need no order.
FTagNode* FTagNode::findChildSorted(const char* name, int32_t elementId) const
{
    const char* wanted = name ? name : "";
    int32_t count = children.getCount();
    if (count < 3)
    {
        for (int32_t i = 0; i < count; i++)
        {
            FTagNode* child = *children.at(i);
            if (std::strcmp(child->getName(), wanted) == 0 && child->isKindOf(elementId))
                return child;
        }
        return nullptr;
    }
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high)
    {
        int32_t probe = low + (high - low) / 2;
        FTagNode* node = *children.at(probe);
        int order = std::strcmp(node->getName(), wanted);
        if (order < 0)
        {
            low = probe + 1;
            continue;
        }
        if (order > 0)
        {
            high = probe - 1;
            continue;
        }
        // The names match but the kind may not. Siblings of equal name lie next to each other, so
        // only that run is left to check.
        if (node->isKindOf(elementId))
            return node;
        // The run of equal names around the probe: backwards, then forwards.
        for (int32_t i = probe - 1; i >= 0; i--)
        {
            FTagNode* other = *children.at(i);
            if (std::strcmp(other->getName(), wanted) != 0)
                break;
            if (other->isKindOf(elementId))
                return other;
        }
        for (int32_t i = probe + 1; i < count; i++)
        {
            FTagNode* other = *children.at(i);
            if (std::strcmp(other->getName(), wanted) != 0)
                break;
            if (other->isKindOf(elementId))
                return other;
        }
        return nullptr;
    }
    return nullptr;
}

// Uses the same option as addChildSorted, so the option must not be switched on over sections that
// were filled unsorted.
FTagNode* FTagNode::findSectionChild(const char* name, int32_t elementId) const
{
    if (skinOptions & SkinOption::kSortedSections)
        return findChildSorted(name, elementId);
    return findChild(name, elementId, false);
}

FTagNode* FTagNode::findView(const char* name) const
{
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        FTagNode* child = *children.at(i);
        // A view is matched before its own content is searched, so the outer one of two nested
        // views with the same name wins.
        if (child->isKindOf(SkinElement::kView) && std::strcmp(child->getName(), wanted) == 0)
            return child;
        if (child->getChildCount() == 0)
            continue;
        // A variant's condition text is its name.
        if (child->getElementId() == SkinElement::kVariant && !evaluateSkinCondition(child->getName()))
            continue;
        if (FTagNode* found = child->findView(name))
            return found;
    }
    return nullptr;
}

FTagNode* FTagNode::findViewNode(const char* name, bool throughVariants) const
{
    // Without throughVariants the conditions are not evaluated, so views inside inactive variants
    // are found as well.
    return throughVariants ? findView(name) : findChild(name, SkinElement::kView, true);
}

FTagNode* FTagNode::findAncestor(int32_t elementId) const
{
    for (FTagNode* node = parent; node; node = node->parent)
    {
        if (node->getElementId() == elementId)
            return node;
    }
    return nullptr;
}

FTagNode* FTagNode::getRoot()
{
    FTagNode* node = this;
    while (node->parent)
        node = node->parent;
    return node;
}

bool FTagNode::hasAncestor(const FTagNode* candidate) const
{
    for (FTagNode* node = parent; node; node = node->parent)
    {
        if (node == candidate)
            return true;
    }
    return false;
}

// Finds the nearest earlier sibling that counts as a view, or null for a detached node or when
// there is none.
FTagNode* FTagNode::previousViewSibling() const
{
    if (!parent)
        return nullptr;
    int32_t index = -1;
    for (int32_t i = 0; i < parent->getChildCount(); i++)
    {
        if (parent->getChild(i) == this)
        {
            index = i;
            break;
        }
    }
    // For the first child, or when the index stayed at -1, the loop does not run.
    for (int32_t i = index - 1; i >= 0; i--)
    {
        FTagNode* sibling = parent->getChild(i);
        // Ids up to that of "set" (44) are passed over; any higher id is taken as a view.
        if (sibling->getElementId() > SkinElement::kSet)
            return sibling;
    }
    return nullptr;
}

// Gathers the outermost views: it looks through other elements but does not descend into a view
// once it is listed. True when at least one was added.
bool FTagNode::collectViews(CmTArray<FTagNode*>& list) const
{
    bool added = false;
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        FTagNode* child = *children.at(i);
        if (child->isKindOf(SkinElement::kView))
            added = list.add(child) || added;
        else
            added = child->collectViews(list) || added;
    }
    return added;
}

// A view with a non-empty rectangle answers with it. Otherwise the result is the union over the
// outermost views below, each asked in the same way, so an empty container view takes its extent
// from its content.
URect FTagNode::getBoundingRect() const
{
    URect rect;
    if (isKindOf(SkinElement::kView))
        rect = static_cast<const FViewNode*>(this)->getRect();
    if (!rect.isEmpty())
        return rect;
    CmTArray<FTagNode*> views(0, 10);
    if (!collectViews(views))
        return rect;
    rect = (*views.at(0))->getBoundingRect();
    for (int32_t i = 1; i < views.getCount(); i++)
        rect.unite((*views.at(i))->getBoundingRect());
    return rect;
}

// The index counts property children only: with property, view, property, index 1 gives the third
// child.
FTagNode* FTagNode::findPropertyNode(int32_t index) const
{
    int32_t seen = 0;
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        FTagNode* child = *children.at(i);
        if (child->getElementId() != SkinElement::kProperty)
            continue;
        if (seen++ == index)
            return child;
    }
    return nullptr;
}

int32_t FTagNode::countProperties() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        if ((*children.at(i))->getElementId() == SkinElement::kProperty)
            count++;
    }
    return count;
}

const char* FTagNode::getPropertyName(int32_t index) const
{
    FTagNode* node = index >= 0 ? findPropertyNode(index) : nullptr;
    return node ? node->getName() : nullptr;
}

const char* FTagNode::getPropertyValue(int32_t index) const
{
    FTagNode* node = index >= 0 ? findPropertyNode(index) : nullptr;
    return node ? node->getData() : nullptr;
}

// The first property of that name wins. Null means there is none, which lets callers tell it from
// one with empty text.
const char* FTagNode::getProperty(const char* name) const
{
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < children.getCount(); i++)
    {
        FTagNode* child = *children.at(i);
        if (child->getElementId() == SkinElement::kProperty && std::strcmp(child->getName(), wanted) == 0)
            return child->getData();
    }
    return nullptr;
}

bool FTagNode::getBoolProperty(const char* name, bool defaultValue) const
{
    const char* value = getProperty(name);
    // The default applies only when the property is absent; a value that is present but not
    // recognised gives false.
    if (!value)
        return defaultValue;
    FString text(value);
    // A "1" anywhere is enough, so "10" is true as well.
    return text.findChar('1') >= 0 || text.findCString("yes", -1, 2) >= 0 || text.findCString("true", -1, 2) >= 0;
}

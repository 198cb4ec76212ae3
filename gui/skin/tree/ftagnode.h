#pragma once
// FTagNode: one element of a skin held in memory. A node has a parent, an
// ordered list of children it owns, and two texts: the name (the "name"
// attribute for most elements; a comment's text, an include's file, a
// variant's condition, a loop's variable) and the data.
//
// Destroying a node destroys its children in child order; it does not detach
// the node from its parent, so whoever destroys a child first removes it
// from the parent's list. A node sits in at most one child list.
//
// The element id of a node is the index of its class's entry in the skin
// element table (skinelementtable.h); kinds follow the table's class tree.
//
// GUI thread, or the skin-loading thread for a tree no other thread sees.

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"
#include "base/text/fstring.h"
#include "gui/geometry/urect.h"

class CmArray;
class FSkinAttributeList;
class FStream;
class UIDescription;

class FTagNode
{
public:
    // name may be null (empty); data starts empty.
    explicit FTagNode(const char* name = nullptr);
    FTagNode(const FTagNode&) = delete;
    FTagNode& operator=(const FTagNode&) = delete;
    virtual ~FTagNode();

    // Takes name := "name" and data := "data" from the element's attributes;
    // an absent attribute leaves the field empty.
    virtual void readAttributes(const CmArray& attributes);
    // Sets "name" and "data" (empty text for an empty field).
    virtual void writeAttributes(FSkinAttributeList& attributes) const;
    // Runs once after a tree was read: resolves every child in order.
    virtual void resolve();
    // Whether the element carries what it needs; the reader drops a node
    // that is not valid together with its content.
    virtual bool isValid() const { return true; }
    // The element's character content; ignored here.
    virtual void setText(const char* text);
    // The character content to write back; null for none.
    virtual const char* getText() const { return nullptr; }
    // The description of the tree: the parent's, null without a parent.
    virtual UIDescription* getDescription() const;
    // The node's own fields in the compiled form: name, then data.
    virtual bool readBinary(FStream& stream);
    virtual bool writeBinary(FStream& stream) const;
    // The fields the form above leaves out, stored right after it in the
    // current compiled lists, so that a node read back builds what the node
    // read from XML builds. A class with such fields writes its base class's
    // tail first, then its own. Nothing in the base.
    virtual bool readCompiledTail(FStream& stream);
    virtual bool writeCompiledTail(FStream& stream) const;
    // A new empty node of the same class.
    virtual FTagNode* newInstance() const;
    virtual int32_t getElementId() const { return 0; }
    // True for 0, the node's own id and the ids of its element base classes.
    virtual bool isKindOf(int32_t elementId) const;

    FTagNode* getParent() const { return parent; }
    int32_t getChildCount() const { return children.getCount(); }
    // Null outside 0 .. count - 1.
    FTagNode* getChild(int32_t index) const;
    // Appends the child and makes this node its parent; false (and the caller
    // keeps the child) when the list cannot grow.
    bool addChild(FTagNode* child);
    // While skin option 0x8 keeps sections ordered: inserts the child after
    // the last child whose name is not greater (byte order), so that the
    // list stays ordered by name; otherwise appends. False as addChild.
    bool addChildSorted(FTagNode* child);
    // Moves every child, in order, to the end of target's list (or in name
    // order with sorted, as addChildSorted); one that cannot be added is
    // destroyed.
    void moveChildrenTo(FTagNode& target, bool sorted);
    // Removes the first entry that is this very child without destroying it.
    bool removeChild(FTagNode* child);
    // Removes every child whose element id is elementId, keeping the order of
    // the others; the removed nodes are not destroyed (the caller owns them).
    // Answers how many were removed.
    int32_t removeChildrenOfKind(int32_t elementId);

    const char* getName() const { return name.text() ? name.text() : ""; }
    const char* getData() const { return data.text() ? data.text() : ""; }
    const FString& getNameString() const { return name; }
    void setName(const char* text) { name = text; }
    void setData(const char* text) { data = text; }
    void appendName(const char* text) { name.appendCString(text); }

    // The first child matching name and kind (0 = any), in child order;
    // recursive searches go depth first, a child before its content.
    FTagNode* findChild(const char* name, int32_t elementId, bool recursive) const;
    // The same, null for a null node.
    static FTagNode* findChildOf(const FTagNode* node, const char* name, int32_t elementId, bool recursive);
    // Binary search of a child list ordered by name; any child of the
    // requested kind among those with that name.
    FTagNode* findChildSorted(const char* name, int32_t elementId) const;
    // findChildSorted while skin option 0x8 keeps sections ordered, else the
    // plain search of the direct children.
    FTagNode* findSectionChild(const char* name, int32_t elementId) const;
    // The first view of that name in the subtree, entering variants only when
    // their condition holds.
    FTagNode* findView(const char* name) const;
    FTagNode* findViewNode(const char* name, bool throughVariants) const;
    // The nearest ancestor whose element id is elementId.
    FTagNode* findAncestor(int32_t elementId) const;
    FTagNode* getRoot();
    // True when candidate is the parent or a further ancestor.
    bool hasAncestor(const FTagNode* candidate) const;
    // The nearest earlier sibling that is a view element.
    FTagNode* previousViewSibling() const;
    // Adds the views among the children to the list, looking through every
    // node that is not a view; true when at least one was added.
    bool collectViews(CmTArray<FTagNode*>& list) const;
    // A view node's rectangle; when that is empty, the union of the bounding
    // rectangles of the views below it (if any).
    URect getBoundingRect() const;

    // Children of element "property".
    int32_t countProperties() const;
    const char* getPropertyName(int32_t index) const;
    const char* getPropertyValue(int32_t index) const;
    // The value of the first property of that name ("" without value), null
    // when there is none.
    const char* getProperty(const char* name) const;
    // True when the value contains "1", "yes" or "true" (any letter case);
    // false otherwise; defaultValue when there is no such property.
    bool getBoolProperty(const char* name, bool defaultValue) const;

protected:
    FTagNode* parent = nullptr;
    CmTArray<FTagNode*> children{0, 10};
    FString name;
    FString data;

private:
    FTagNode* findPropertyNode(int32_t index) const;
};

#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"

// A node of a CmBTree; created and destroyed only by its tree. The arrays are
// allocated once for the largest size (m elements, m + 1 children) so that a
// node can hold m elements for the moment before it splits.
struct CmBTreeNode
{
    int32_t count = 0;
    CmBTreeNode* parent = nullptr;
    CmObject** elements = nullptr;     // the first `count` valid, the rest null
    CmBTreeNode** children = nullptr;  // all null in a leaf; count + 1 valid otherwise

    bool isLeaf() const { return children[0] == nullptr; }
};

// Sorted container: a B-tree of order m >= 3 ordered by the elements' own
// CmObject::compare, with parent links so that iterators walk it in order
// without a stack. The size field is the element count.
//
// Every node but the root holds between the minimum (m / 2 for odd m,
// m / 2 - 1 for even m) and m - 1 elements; all leaves lie at one depth.
// Equal elements are all kept: a new element goes after every element it is
// not less than, and the middle element of a split goes up just after the
// child that split, so the in-order walk stays sorted.
//
// Ownership follows the container rules: a reference is taken on insertion in
// mode 2, and an element that leaves (removal, emptying, destruction) is
// released in modes 1 and 2.
class CmBTree : public CmContainer
{
    CM_DECLARE_CLASS(CmBTree, CmContainer)
public:
    // Orders below 3 become 3.
    explicit CmBTree(int32_t order = 3);
    // The other's order, then copyFrom(other).
    CmBTree(const CmBTree& other);
    // Order 3, then copyFrom(other).
    explicit CmBTree(const CmContainer& other);
    // Empties, takes the other's order, then copyFrom(other).
    CmBTree& assign(const CmBTree& other);
    CmBTree& operator=(const CmBTree& other) { return assign(other); }
    ~CmBTree() override;

    bool add(CmObject* object) override;
    // Removes the first element e met by the search with object.compare(e) == 0.
    bool remove(const CmObject* object) override;
    // Removes the element under the iterator, which must then be set again
    // with first() or last() before further use.
    bool removeAtIterator(CmIterator& iterator) override;
    // Removes the element at that in-order index.
    bool removeAt(int32_t index) override;
    void removeAll() override;

    // Searches with object.compare(e) == 0 from the root.
    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override;
    // Counted by a full in-order walk with object.compare(e) == 0.
    int32_t countEqual(const CmObject* object) const override;
    CmIterator* newIterator() const override;

    int32_t getOrder() const { return order; }
    // Levels along the first children; 0 when empty.
    int32_t getDepth() const;
    const CmBTreeNode* getRoot() const { return root; }
    // The fewest elements a node other than the root holds.
    int32_t getMinimum() const { return (order % 2) ? order / 2 : order / 2 - 1; }

protected:
    // Only while the tree is empty; orders below 3 become 3.
    void setOrder(int32_t newOrder)
    {
        if (!root)
            order = newOrder < 3 ? 3 : newOrder;
    }
    // Links the element in without retaining it.
    void insert(CmObject* element);
    // The node and index of the first element e with object.compare(e) == 0
    // met from the root; false when none.
    bool search(const CmObject* object, CmBTreeNode*& node, int32_t& index) const;
    // Unlinks the element at (node, index) and rebalances; releases it per
    // the mode when `release` is set. Returns the element.
    CmObject* removeFrom(CmBTreeNode* node, int32_t index, bool release);
    // Frees every node; calls `drop` with each element (may be null).
    void clear(void (*drop)(CmObject* element, void* context), void* context);
    // Locates the element an iterator of this tree stands on.
    bool positionOf(const CmIterator& iterator, CmBTreeNode*& node, int32_t& index) const;

private:
    friend class CmBTreeIterator;

    // Upper bound: after every element the object compares greater or equal to.
    static int32_t childPosition(const CmBTreeNode* node, const CmObject& object);

    int32_t order;
    CmBTreeNode* root = nullptr;
};

// In-order cursor over a CmBTree. Any insertion or removal other than through
// this iterator's own removeAtIterator() invalidates it.
class CmBTreeIterator : public CmIterator
{
public:
    explicit CmBTreeIterator(const CmBTree* tree);

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node ? node->elements[index] : nullptr; }
    CmIterator* first() override;
    CmIterator* last() override;

private:
    friend class CmBTree;

    const CmBTree* tree;
    CmBTreeNode* node = nullptr;
    int32_t index = 0;
};

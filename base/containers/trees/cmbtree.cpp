/*
 * Keeps elements sorted by their own compare() in a B-tree, leaving node surgery to CmBTreeCore
 * and handling ordering, element count and ownership here. Insertion and the searches choose their
 * path through childPosition. Removal by value, iterator or index first settles on a node and
 * index, then goes through removeFrom; emptying goes through clear instead. The iterator holds
 * such a node and index itself.
 */
#include "base/containers/trees/cmbtree.h"
#include "base/containers/trees/cmbtreecore.h"

#include <vector>

CM_DEFINE_CLASS(CmBTree, CmContainer)

using BTreeCore = CmBTreeCore<CmBTreeNode>;

CmBTree::CmBTree(int32_t order) : order(order < 3 ? 3 : order) {}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(other), order(other.order)
{
    copyFrom(other);
}

CmBTree::CmBTree(const CmContainer& other) : CmContainer(other), order(3)
{
    copyFrom(other);
}

CmBTree& CmBTree::assign(const CmBTree& other)
{
    // Without this test, self-assignment would empty the source before copying from it.
    if (&other == this)
        return *this;
    // Must come before setOrder, which ignores the new order while a root exists.
    removeAll();
    setOrder(other.order);
    copyFrom(other);
    return *this;
}

CmBTree::~CmBTree()
{
    // In a destructor this runs CmBTree's own removeAll, even when a derived class overrides it.
    removeAll();
}

void CmBTree::clear(void (*drop)(CmObject* element, void* context), void* context)
{
    // Detach the whole tree first: an element released below sees an empty
    // tree, never a node that is being freed.
    std::vector<CmBTreeNode*> pending;
    if (root)
        pending.push_back(root);
    root = nullptr;
    size = 0;
    while (!pending.empty())
    {
        CmBTreeNode* node = pending.back();
        pending.pop_back();
        // An inner node has one child more than elements, hence the <=: 2 elements queue 3
        // children. They are queued before the node that lists them is freed.
        if (!node->isLeaf())
            for (int32_t i = 0; i <= node->count; i++)
                if (node->children[i])
                    pending.push_back(node->children[i]);
        for (int32_t i = 0; i < node->count; i++)
            if (drop)
                drop(node->elements[i], context);
        BTreeCore::freeNode(node);
    }
}

void CmBTree::removeAll()
{
    // Each element is released as any removal releases it: an element still
    // held elsewhere survives with one reference less.
    clear([](CmObject* element, void* tree) { static_cast<CmBTree*>(tree)->releaseIfHeld(element); }, this);
}

int32_t CmBTree::getDepth() const
{
    return BTreeCore::depth(root);
}

int32_t CmBTree::childPosition(const CmBTreeNode* node, const CmObject& object)
{
    // Scans from the right so that equal elements are passed: for 20 in a node holding 10, 20, 20,
    // 30, the test fails at 30, succeeds at index 2 and gives 3, the child between the last 20 and
    // 30. For 5 no test succeeds and the result is 0.
    for (int32_t i = node->count - 1; i >= 0; i--)
        if (object.compare(*node->elements[i]) >= 0)
            return i + 1;
    return 0;
}

bool CmBTree::add(CmObject* object)
{
    if (!object)
        return false;
    insert(object);
    retainIfShared(object);
    return true;
}

void CmBTree::insert(CmObject* element)
{
    size++;
    BTreeCore::insert(root, order, element,
                      [](const CmBTreeNode* node, CmObject* object) { return childPosition(node, *object); });
}

// Callers pass node and index uninitialised, so they may read them only after a true result.
bool CmBTree::search(const CmObject* object, CmBTreeNode*& node, int32_t& index) const
{
    if (!object)
        return false;
    return BTreeCore::search(
        root, [object](const CmObject* element) { return object->compare(*element) == 0; },
        [object](const CmBTreeNode* current) { return childPosition(current, *object); }, node, index);
}

CmObject* CmBTree::removeFrom(CmBTreeNode* node, int32_t index, bool release)
{
    // Read before unlinking, because rebalancing may move elements or free this node.
    CmObject* element = node->elements[index];
    size--;
    BTreeCore::removeAt(root, getMinimum(), node, index);
    // Released last, when neither the tree nor its size counts the element any more. After a
    // release the returned pointer may dangle, so only a caller passing false should use it.
    if (release)
        releaseIfHeld(element);
    return element;
}

bool CmBTree::remove(const CmObject* object)
{
    CmBTreeNode* node;
    int32_t index;
    if (!search(object, node, index))
        return false;
    removeFrom(node, index, true);
    return true;
}

bool CmBTree::positionOf(const CmIterator& iterator, CmBTreeNode*& node, int32_t& index) const
{
    if (iterator.getContainer() == this)
    {
        // Our own iterator knows the exact node, which matters when equal
        // elements stand on different paths.
        const CmBTreeIterator* own = dynamic_cast<const CmBTreeIterator*>(&iterator);
        if (own)
        {
            // A finished iterator stands on no element, so there is nothing to locate.
            if (!own->node)
                return false;
            node = own->node;
            index = own->index;
            return true;
        }
    }
    // Any other iterator: look for that very element along the path its
    // order selects.
    const CmObject* element = iterator.current();
    if (!element)
        return false;
    // Matches by identity, not by compare(), so an equal but different element is not taken;
    // compare() only steers the descent.
    return BTreeCore::search(
        root, [element](const CmObject* stored) { return stored == element; },
        [element](const CmBTreeNode* current) { return childPosition(current, *element); }, node, index);
}

bool CmBTree::removeAtIterator(CmIterator& iterator)
{
    CmBTreeNode* node;
    int32_t index;
    if (!positionOf(iterator, node, index))
        return false;
    removeFrom(node, index, true);
    return true;
}

bool CmBTree::removeAt(int32_t index)
{
    if (index < 0 || index >= size)
        return false;
    // Walks from the smallest element, so the cost grows with index: index 2 takes two steps.
    CmBTreeIterator it(this);
    for (int32_t i = 0; i < index && !it.isDone(); i++)
        it.next();
    // The qualified name bypasses any override of removeAtIterator in a derived class.
    return CmBTree::removeAtIterator(it);
}

CmObject* CmBTree::findEqual(const CmObject* object) const
{
    CmBTreeNode* node;
    int32_t index;
    return search(object, node, index) ? node->elements[index] : nullptr;
}

bool CmBTree::containsEqual(const CmObject* object) const
{
    CmBTreeNode* node;
    int32_t index;
    return search(object, node, index);
}

int32_t CmBTree::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    // Visits the whole tree, since equal elements can lie in several nodes and a search stops at
    // the first.
    int32_t n = 0;
    CmBTreeIterator it(this);
    while (!it.isDone())
        if (object->compare(*it.next()) == 0)
            n++;
    return n;
}

CmIterator* CmBTree::newIterator() const
{
    return new CmBTreeIterator(this);
}

// ---------------------------------------------------------------------------

CmBTreeIterator::CmBTreeIterator(const CmBTree* tree) : CmIterator(tree), tree(tree)
{
    // Needs the tree member already set, since first() reads its root.
    first();
}

CmIterator* CmBTreeIterator::first()
{
    BTreeCore::first(tree->root, node, index);
    return this;
}

CmIterator* CmBTreeIterator::last()
{
    BTreeCore::last(tree->root, node, index);
    return this;
}

CmObject* CmBTreeIterator::next()
{
    if (!node)
        return nullptr;
    // Fetched before the step changes node and index. The caller gets the element being left: over
    // 10, 20, 30, the first call returns 10 and leaves the cursor on 20.
    CmObject* element = node->elements[index];
    BTreeCore::stepForward(node, index);
    return element;
}

CmObject* CmBTreeIterator::previous()
{
    if (!node)
        return nullptr;
    // Also returns the element being left: standing on 20, it returns 20 and moves to 10.
    CmObject* element = node->elements[index];
    BTreeCore::stepBackward(node, index);
    return element;
}

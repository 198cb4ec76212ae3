#include "base/containers/trees/cmbtree.h"

#include <vector>

CM_DEFINE_CLASS(CmBTree, CmContainer)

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
    if (&other == this)
        return *this;
    removeAll();
    setOrder(other.order);
    copyFrom(other);
    return *this;
}

CmBTree::~CmBTree()
{
    removeAll();
}

CmBTreeNode* CmBTree::newNode(CmBTreeNode* parent)
{
    CmBTreeNode* node = new CmBTreeNode;
    node->parent = parent;
    node->elements = new CmObject*[order]();
    node->children = new CmBTreeNode*[order + 1]();
    return node;
}

void CmBTree::freeNode(CmBTreeNode* node)
{
    delete[] node->elements;
    delete[] node->children;
    delete node;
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
        if (!node->isLeaf())
            for (int32_t i = 0; i <= node->count; i++)
                if (node->children[i])
                    pending.push_back(node->children[i]);
        for (int32_t i = 0; i < node->count; i++)
            if (drop)
                drop(node->elements[i], context);
        freeNode(node);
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
    int32_t depth = 0;
    for (const CmBTreeNode* node = root; node; node = node->children[0])
        depth++;
    return depth;
}

// Upper bound: after every element the object compares greater or equal to.
int32_t CmBTree::childPosition(const CmBTreeNode* node, const CmObject& object)
{
    for (int32_t i = node->count - 1; i >= 0; i--)
        if (object.compare(*node->elements[i]) >= 0)
            return i + 1;
    return 0;
}

int32_t CmBTree::childIndex(const CmBTreeNode* parent, const CmBTreeNode* child)
{
    int32_t c = 0;
    while (c <= parent->count && parent->children[c] != child)
        c++;
    return c;
}

void CmBTree::insertInNode(CmBTreeNode* node, int32_t index, CmObject* element, CmBTreeNode* rightChild)
{
    for (int32_t i = node->count; i > index; i--)
    {
        node->elements[i] = node->elements[i - 1];
        node->children[i + 1] = node->children[i];
    }
    node->elements[index] = element;
    node->children[index + 1] = rightChild;
    if (rightChild)
        rightChild->parent = node;
    node->count++;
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
    if (!root)
    {
        root = newNode(nullptr);
        root->elements[0] = element;
        root->count = 1;
        return;
    }
    CmBTreeNode* node = root;
    while (!node->isLeaf())
        node = node->children[childPosition(node, *element)];
    insertInNode(node, childPosition(node, *element), element, nullptr);

    while (node->count >= order)
    {
        // Split: the element at m / 2 goes up, those after it move right.
        const int32_t middle = order / 2;
        CmBTreeNode* right = newNode(node->parent);
        for (int32_t i = middle + 1; i < node->count; i++)
        {
            right->elements[right->count] = node->elements[i];
            right->children[right->count] = node->children[i];
            if (right->children[right->count])
                right->children[right->count]->parent = right;
            right->count++;
            node->elements[i] = nullptr;
            node->children[i] = nullptr;
        }
        right->children[right->count] = node->children[node->count];
        if (right->children[right->count])
            right->children[right->count]->parent = right;
        node->children[node->count] = nullptr;
        CmObject* up = node->elements[middle];
        node->elements[middle] = nullptr;
        node->count = middle;

        CmBTreeNode* parent = node->parent;
        if (!parent)
        {
            root = newNode(nullptr);
            root->elements[0] = up;
            root->count = 1;
            root->children[0] = node;
            root->children[1] = right;
            node->parent = root;
            right->parent = root;
            return;
        }
        // Just after the child that split, which keeps the in-order sequence
        // even among equal elements.
        insertInNode(parent, childIndex(parent, node), up, right);
        node = parent;
    }
}

bool CmBTree::search(const CmObject* object, CmBTreeNode*& node, int32_t& index) const
{
    if (!object)
        return false;
    for (CmBTreeNode* current = root; current;)
    {
        for (int32_t i = 0; i < current->count; i++)
        {
            if (object->compare(*current->elements[i]) == 0)
            {
                node = current;
                index = i;
                return true;
            }
        }
        current = current->children[childPosition(current, *object)];
    }
    return false;
}

CmObject* CmBTree::removeFrom(CmBTreeNode* node, int32_t index, bool release)
{
    CmObject* element = node->elements[index];
    size--;
    if (!node->isLeaf())
    {
        // An inner element takes its in-order successor's place; that one
        // leaves its leaf instead.
        CmBTreeNode* leaf = node->children[index + 1];
        while (!leaf->isLeaf())
            leaf = leaf->children[0];
        node->elements[index] = leaf->elements[0];
        node = leaf;
        index = 0;
    }
    for (int32_t i = index; i < node->count - 1; i++)
        node->elements[i] = node->elements[i + 1];
    node->count--;
    node->elements[node->count] = nullptr;
    rebalance(node);
    if (release)
        releaseIfHeld(element);
    return element;
}

void CmBTree::rebalance(CmBTreeNode* node)
{
    const int32_t min = getMinimum();
    while (node->parent && node->count < min)
    {
        CmBTreeNode* parent = node->parent;
        const int32_t c = childIndex(parent, node);
        if (c < parent->count)
        {
            CmBTreeNode* right = parent->children[c + 1];
            if (right->count > min)
            {
                // Borrow through the parent from the right sibling.
                node->elements[node->count] = parent->elements[c];
                node->children[node->count + 1] = right->children[0];
                if (node->children[node->count + 1])
                    node->children[node->count + 1]->parent = node;
                node->count++;
                parent->elements[c] = right->elements[0];
                for (int32_t i = 0; i < right->count - 1; i++)
                {
                    right->elements[i] = right->elements[i + 1];
                    right->children[i] = right->children[i + 1];
                }
                right->children[right->count - 1] = right->children[right->count];
                right->children[right->count] = nullptr;
                right->count--;
                right->elements[right->count] = nullptr;
                return;
            }
            // Merge the separator and the right sibling into this node.
            node->elements[node->count++] = parent->elements[c];
            for (int32_t i = 0; i < right->count; i++)
            {
                node->elements[node->count] = right->elements[i];
                node->children[node->count] = right->children[i];
                if (node->children[node->count])
                    node->children[node->count]->parent = node;
                node->count++;
            }
            node->children[node->count] = right->children[right->count];
            if (node->children[node->count])
                node->children[node->count]->parent = node;
            freeNode(right);
            for (int32_t i = c; i < parent->count - 1; i++)
            {
                parent->elements[i] = parent->elements[i + 1];
                parent->children[i + 1] = parent->children[i + 2];
            }
            parent->children[parent->count] = nullptr;
            parent->count--;
            parent->elements[parent->count] = nullptr;
        }
        else
        {
            CmBTreeNode* left = parent->children[c - 1];
            if (left->count > min)
            {
                // Borrow through the parent from the left sibling.
                node->children[node->count + 1] = node->children[node->count];
                for (int32_t i = node->count; i > 0; i--)
                {
                    node->elements[i] = node->elements[i - 1];
                    node->children[i] = node->children[i - 1];
                }
                node->elements[0] = parent->elements[c - 1];
                node->children[0] = left->children[left->count];
                if (node->children[0])
                    node->children[0]->parent = node;
                node->count++;
                parent->elements[c - 1] = left->elements[left->count - 1];
                left->children[left->count] = nullptr;
                left->count--;
                left->elements[left->count] = nullptr;
                return;
            }
            // Merge the separator and this node into the left sibling.
            left->elements[left->count++] = parent->elements[c - 1];
            for (int32_t i = 0; i < node->count; i++)
            {
                left->elements[left->count] = node->elements[i];
                left->children[left->count] = node->children[i];
                if (left->children[left->count])
                    left->children[left->count]->parent = left;
                left->count++;
            }
            left->children[left->count] = node->children[node->count];
            if (left->children[left->count])
                left->children[left->count]->parent = left;
            freeNode(node);
            parent->children[c] = nullptr;
            parent->count--;
            parent->elements[parent->count] = nullptr;
        }
        node = parent;
    }
    if (!node->parent && node->count == 0)
    {
        // The root ran empty: its only child, or nothing, becomes the root.
        root = node->children[0];
        if (root)
            root->parent = nullptr;
        freeNode(node);
    }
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
    for (CmBTreeNode* current = root; current;)
    {
        for (int32_t i = 0; i < current->count; i++)
        {
            if (current->elements[i] == element)
            {
                node = current;
                index = i;
                return true;
            }
        }
        current = current->children[childPosition(current, *element)];
    }
    return false;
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
    CmBTreeIterator it(this);
    for (int32_t i = 0; i < index && !it.isDone(); i++)
        it.next();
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
    first();
}

CmIterator* CmBTreeIterator::first()
{
    node = tree->root;
    index = 0;
    while (node && !node->isLeaf())
        node = node->children[0];
    return this;
}

CmIterator* CmBTreeIterator::last()
{
    node = tree->root;
    while (node && !node->isLeaf())
        node = node->children[node->count];
    index = node ? node->count - 1 : 0;
    return this;
}

CmObject* CmBTreeIterator::next()
{
    if (!node)
        return nullptr;
    CmObject* element = node->elements[index];
    if (CmBTreeNode* child = node->children[index + 1])
    {
        while (!child->isLeaf())
            child = child->children[0];
        node = child;
        index = 0;
    }
    else if (index + 1 < node->count)
    {
        index++;
    }
    else
    {
        // Climb until we come up from a child with an element to its right.
        CmBTreeNode* from = node;
        node = nullptr;
        while (from->parent)
        {
            CmBTreeNode* parent = from->parent;
            const int32_t c = CmBTree::childIndex(parent, from);
            if (c < parent->count)
            {
                node = parent;
                index = c;
                break;
            }
            from = parent;
        }
    }
    return element;
}

CmObject* CmBTreeIterator::previous()
{
    if (!node)
        return nullptr;
    CmObject* element = node->elements[index];
    if (CmBTreeNode* child = node->children[index])
    {
        while (!child->isLeaf())
            child = child->children[child->count];
        node = child;
        index = child->count - 1;
    }
    else if (index > 0)
    {
        index--;
    }
    else
    {
        CmBTreeNode* from = node;
        node = nullptr;
        while (from->parent)
        {
            CmBTreeNode* parent = from->parent;
            const int32_t c = CmBTree::childIndex(parent, from);
            if (c > 0)
            {
                node = parent;
                index = c - 1;
                break;
            }
            from = parent;
        }
    }
    return element;
}

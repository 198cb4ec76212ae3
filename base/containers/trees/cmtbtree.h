#pragma once

#include <cstdint>

#include "base/containers/cmtcontainer.h"
#include "base/containers/trees/cmbtreecore.h"

template<class T>
class CmTBTreeIterator;

// Sorted container of values of T: a B-tree of order m (m >= 3) with parent
// links, so iterators walk it in order without a stack.
//
// A node holds at most m - 1 elements and m children; every node but the root
// holds at least the minimum (m / 2 for odd m, m / 2 - 1 for even m); all
// leaves lie at one depth. Ordering uses T's operator<, matching operator==.
//
// Equal values are kept. Each new value goes after the values it is not less
// than, and when a split sends the middle element up it is placed right after
// the child that split, so an in-order walk stays sorted with any number of
// equal values and searches find every value.
template<class T>
class CmTBTree : public CmTContainer<T>
{
public:
    struct Node
    {
        int32_t count = 0;
        Node* parent = nullptr;
        T* elements = nullptr;      // m slots, the first `count` valid
        Node** children = nullptr;  // m + 1 slots, all null in a leaf
    };

    // Orders below 3 become 3.
    explicit CmTBTree(int32_t order = 3) : order(order < 3 ? 3 : order) {}
    ~CmTBTree() override { removeAll(); }

    CmTContainer<T>* createEmpty() const override { return new CmTBTree(3); }

    bool add(const T& value) override;
    // Removes the first element == value that the search meets.
    bool remove(const T& value) override;
    // Removes the element at that in-order position.
    bool removeAt(int32_t index) override;
    void removeAll() override;

    // The element found by the tree search, or the default value.
    const T* find(const T& value) const override;
    bool contains(const T& value) const override;

    CmTIterator<T>* newIterator() const override;

    int32_t getOrder() const { return order; }
    // Number of levels along the first children; 0 when empty.
    int32_t getDepth() const { return Core::depth(root); }
    const Node* getRoot() const { return root; }

private:
    friend class CmTBTreeIterator<T>;
    using Core = CmBTreeCore<Node>;

    int32_t minimum() const { return (order % 2) ? order / 2 : order / 2 - 1; }
    static int32_t positionOf(const Node* node, const T& value);
    // The node and index of the first element == value met from the root.
    bool search(const T& value, Node*& node, int32_t& index) const;
    void freeTree(Node* node);
    void removeElement(Node* node, int32_t index);

    int32_t order;
    Node* root = nullptr;
};

// Iterator over a CmTBTree in ascending order. Any insertion or removal not
// made through removeAtIterator invalidates it.
template<class T>
class CmTBTreeIterator : public CmTIterator<T>
{
public:
    using Node = typename CmTBTree<T>::Node;

    explicit CmTBTreeIterator(const CmTBTree<T>* tree) : CmTIterator<T>(tree), tree(tree) { first(); }

    bool isDone() const override { return position == nullptr; }
    const T* current() const override;
    const T* next() override;
    const T* previous() override;
    void first() override { CmBTreeCore<Node>::first(static_cast<const Node*>(tree->root), position, index); }
    void last() override { CmBTreeCore<Node>::last(static_cast<const Node*>(tree->root), position, index); }

private:
    friend class CmTBTree<T>;

    const CmTBTree<T>* tree;
    const Node* position = nullptr;
    int32_t index = 0;
};

// ---------------------------------------------------------------------------

template<class T>
void CmTBTree<T>::freeTree(Node* node)
{
    if (!node)
        return;
    for (int32_t i = 0; i <= node->count; i++)
        freeTree(node->children[i]);
    Core::freeNode(node);
}

template<class T>
void CmTBTree<T>::removeAll()
{
    freeTree(root);
    root = nullptr;
    this->size = 0;
}

// Upper bound: the value goes after every element it is not less than.
template<class T>
int32_t CmTBTree<T>::positionOf(const Node* node, const T& value)
{
    int32_t lo = 0, hi = node->count;
    while (lo < hi)
    {
        int32_t mid = (lo + hi) / 2;
        if (value < node->elements[mid])
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

template<class T>
bool CmTBTree<T>::search(const T& value, Node*& node, int32_t& index) const
{
    return Core::search(
        root, [&](const T& element) { return value == element; },
        [&](const Node* current) { return positionOf(current, value); }, node, index);
}

template<class T>
bool CmTBTree<T>::add(const T& value)
{
    this->size++;
    Core::insert(root, order, value, positionOf);
    return true;
}

template<class T>
bool CmTBTree<T>::remove(const T& value)
{
    Node* node;
    int32_t index;
    if (!search(value, node, index))
        return false;
    removeElement(node, index);
    return true;
}

template<class T>
bool CmTBTree<T>::removeAt(int32_t index)
{
    if (index < 0 || index >= this->size)
        return false;
    CmTBTreeIterator<T> it(this);
    for (int32_t i = 0; i < index; i++)
        it.next();
    if (it.isDone())
        return false;
    removeElement(const_cast<Node*>(it.position), it.index);
    return true;
}

template<class T>
void CmTBTree<T>::removeElement(Node* node, int32_t index)
{
    this->size--;
    Core::removeAt(root, minimum(), node, index);
}

template<class T>
const T* CmTBTree<T>::find(const T& value) const
{
    Node* node;
    int32_t index;
    if (!search(value, node, index))
        return &this->defaultValue;
    return &node->elements[index];
}

template<class T>
bool CmTBTree<T>::contains(const T& value) const
{
    Node* node;
    int32_t index;
    return search(value, node, index);
}

template<class T>
CmTIterator<T>* CmTBTree<T>::newIterator() const
{
    return new CmTBTreeIterator<T>(this);
}

// ---------------------------------------------------------------------------

template<class T>
const T* CmTBTreeIterator<T>::current() const
{
    if (!position)
        return tree->getDefaultValue();
    return &position->elements[index];
}

template<class T>
const T* CmTBTreeIterator<T>::next()
{
    if (!position)
        return tree->getDefaultValue();
    const T* result = &position->elements[index];
    CmBTreeCore<Node>::stepForward(position, index);
    return result;
}

template<class T>
const T* CmTBTreeIterator<T>::previous()
{
    if (!position)
        return tree->getDefaultValue();
    const T* result = &position->elements[index];
    CmBTreeCore<Node>::stepBackward(position, index);
    return result;
}

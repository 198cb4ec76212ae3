#pragma once

#include <cstdint>

#include "base/containers/cmtcontainer.h"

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
    // Removes the first element equal to the iterator's current value, which
    // need not be the iterator's own element when equal values exist. The
    // iterator must be set again (first/last) before further use.
    bool removeAtIterator(CmTIterator<T>& iterator) override;
    // Removes the element at that in-order position.
    bool removeAt(int32_t index) override;
    void removeAll() override;

    // The element found by the tree search, or the default value.
    const T* find(const T& value) const override;
    bool contains(const T& value) const override;

    CmTIterator<T>* newIterator() const override;

    int32_t getOrder() const { return order; }
    // Number of levels along the first children; 0 when empty.
    int32_t getDepth() const;
    const Node* getRoot() const { return root; }

private:
    friend class CmTBTreeIterator<T>;

    int32_t minimum() const { return (order % 2) ? order / 2 : order / 2 - 1; }
    static int32_t positionOf(const Node* node, const T& value);
    // The node and index of the first element == value met from the root.
    bool search(const T& value, Node*& node, int32_t& index) const;
    Node* newNode(Node* parent);
    static void freeNode(Node* node);
    void freeTree(Node* node);
    static void insertInNode(Node* node, int32_t index, const T& value, Node* rightChild);
    static int32_t childIndex(const Node* parent, const Node* child);
    void removeElement(Node* node, int32_t index);
    void rebalance(Node* node);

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
    void first() override;
    void last() override;

private:
    friend class CmTBTree<T>;

    const CmTBTree<T>* tree;
    const Node* position = nullptr;
    int32_t index = 0;
};

// ---------------------------------------------------------------------------

template<class T>
typename CmTBTree<T>::Node* CmTBTree<T>::newNode(Node* parent)
{
    Node* node = new Node;
    node->parent = parent;
    node->elements = new T[order]();
    node->children = new Node*[order + 1]();
    return node;
}

template<class T>
void CmTBTree<T>::freeNode(Node* node)
{
    delete[] node->elements;
    delete[] node->children;
    delete node;
}

template<class T>
void CmTBTree<T>::freeTree(Node* node)
{
    if (!node)
        return;
    for (int32_t i = 0; i <= node->count; i++)
        freeTree(node->children[i]);
    freeNode(node);
}

template<class T>
void CmTBTree<T>::removeAll()
{
    freeTree(root);
    root = nullptr;
    this->size = 0;
}

template<class T>
int32_t CmTBTree<T>::getDepth() const
{
    int32_t depth = 0;
    for (const Node* node = root; node; node = node->children[0])
        depth++;
    return depth;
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
    for (Node* current = root; current;)
    {
        for (int32_t i = 0; i < current->count; i++)
        {
            if (value == current->elements[i])
            {
                node = current;
                index = i;
                return true;
            }
        }
        current = current->children[positionOf(current, value)];
    }
    return false;
}

template<class T>
void CmTBTree<T>::insertInNode(Node* node, int32_t index, const T& value, Node* rightChild)
{
    for (int32_t i = node->count; i > index; i--)
    {
        node->elements[i] = node->elements[i - 1];
        node->children[i + 1] = node->children[i];
    }
    node->elements[index] = value;
    node->children[index + 1] = rightChild;
    if (rightChild)
        rightChild->parent = node;
    node->count++;
}

template<class T>
int32_t CmTBTree<T>::childIndex(const Node* parent, const Node* child)
{
    int32_t c = 0;
    while (c <= parent->count && parent->children[c] != child)
        c++;
    return c;
}

template<class T>
bool CmTBTree<T>::add(const T& value)
{
    this->size++;
    if (!root)
    {
        root = newNode(nullptr);
        root->elements[0] = value;
        root->count = 1;
        return true;
    }
    Node* node = root;
    while (node->children[0])
        node = node->children[positionOf(node, value)];
    insertInNode(node, positionOf(node, value), value, nullptr);

    while (node->count >= order)
    {
        // Split: the element at m / 2 goes up; the right half moves to a new node.
        const int32_t middle = order / 2;
        Node* right = newNode(node->parent);
        for (int32_t i = middle + 1; i < node->count; i++)
        {
            right->elements[right->count] = node->elements[i];
            right->children[right->count] = node->children[i];
            if (right->children[right->count])
                right->children[right->count]->parent = right;
            right->count++;
            node->elements[i] = T();
            node->children[i] = nullptr;
        }
        right->children[right->count] = node->children[node->count];
        if (right->children[right->count])
            right->children[right->count]->parent = right;
        node->children[node->count] = nullptr;
        T up = node->elements[middle];
        node->elements[middle] = T();
        node->count = middle;

        Node* parent = node->parent;
        if (!parent)
        {
            root = newNode(nullptr);
            root->elements[0] = up;
            root->count = 1;
            root->children[0] = node;
            root->children[1] = right;
            node->parent = root;
            right->parent = root;
            return true;
        }
        // Right after the child that split, so the in-order sequence is kept.
        insertInNode(parent, childIndex(parent, node), up, right);
        node = parent;
    }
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
bool CmTBTree<T>::removeAtIterator(CmTIterator<T>& iterator)
{
    if (iterator.isDone())
        return false;
    T value = *iterator.current();
    return remove(value);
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
    if (node->children[0])
    {
        // Inner node: take the in-order successor's place and remove that one.
        Node* leaf = node->children[index + 1];
        while (leaf->children[0])
            leaf = leaf->children[0];
        node->elements[index] = leaf->elements[0];
        node = leaf;
        index = 0;
    }
    for (int32_t i = index; i < node->count - 1; i++)
        node->elements[i] = node->elements[i + 1];
    node->count--;
    node->elements[node->count] = T();
    rebalance(node);
}

template<class T>
void CmTBTree<T>::rebalance(Node* node)
{
    const int32_t min = minimum();
    while (node->parent && node->count < min)
    {
        Node* parent = node->parent;
        const int32_t c = childIndex(parent, node);
        if (c < parent->count)
        {
            Node* right = parent->children[c + 1];
            if (right->count > min)
            {
                // Borrow from the right sibling through the parent.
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
                right->elements[right->count] = T();
                return;
            }
            // Merge the right sibling and the parent's separator into this node.
            node->elements[node->count] = parent->elements[c];
            node->count++;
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
            parent->elements[parent->count] = T();
        }
        else
        {
            Node* left = parent->children[c - 1];
            if (left->count > min)
            {
                // Borrow from the left sibling through the parent.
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
                left->elements[left->count] = T();
                return;
            }
            // Merge this node and the parent's separator into the left sibling.
            left->elements[left->count] = parent->elements[c - 1];
            left->count++;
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
            parent->elements[parent->count] = T();
        }
        node = parent;
    }
    if (!node->parent && node->count == 0)
    {
        // The root ran empty: its only child (or nothing) becomes the root.
        root = node->children[0];
        if (root)
            root->parent = nullptr;
        freeNode(node);
    }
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
void CmTBTreeIterator<T>::first()
{
    position = tree->root;
    index = 0;
    while (position && position->children[0])
        position = position->children[0];
}

template<class T>
void CmTBTreeIterator<T>::last()
{
    position = tree->root;
    while (position && position->children[position->count])
        position = position->children[position->count];
    index = position ? position->count - 1 : 0;
}

template<class T>
const T* CmTBTreeIterator<T>::next()
{
    if (!position)
        return tree->getDefaultValue();
    const T* result = &position->elements[index];
    if (const Node* child = position->children[index + 1])
    {
        while (child->children[0])
            child = child->children[0];
        position = child;
        index = 0;
    }
    else if (index + 1 < position->count)
    {
        index++;
    }
    else
    {
        // Climb until we come up from a child that has an element to its right.
        const Node* node = position;
        position = nullptr;
        while (node->parent)
        {
            const Node* parent = node->parent;
            int32_t c = CmTBTree<T>::childIndex(parent, node);
            if (c < parent->count)
            {
                position = parent;
                index = c;
                break;
            }
            node = parent;
        }
    }
    return result;
}

template<class T>
const T* CmTBTreeIterator<T>::previous()
{
    if (!position)
        return tree->getDefaultValue();
    const T* result = &position->elements[index];
    if (const Node* child = position->children[index])
    {
        while (child->children[child->count])
            child = child->children[child->count];
        position = child;
        index = child->count - 1;
    }
    else if (index > 0)
    {
        index--;
    }
    else
    {
        const Node* node = position;
        position = nullptr;
        while (node->parent)
        {
            const Node* parent = node->parent;
            int32_t c = CmTBTree<T>::childIndex(parent, node);
            if (c > 0)
            {
                position = parent;
                index = c - 1;
                break;
            }
            node = parent;
        }
    }
    return result;
}

#pragma once
// The B-tree algorithms shared by CmBTree (CmObject pointers) and CmTBTree<T>
// (values of T): node allocation, insertion with splits, removal with
// rebalancing, the search along the path an order selects and the in-order
// steps of the iterators. Each tree keeps its own element count, its ordering
// (the `upperBound` and `matches` functions) and its release rules.
//
// A Node has `count`, `parent`, `elements` (order slots, the first `count`
// valid, the rest value-initialised) and `children` (order + 1 slots, all null
// in a leaf, count + 1 valid otherwise).

#include <cstdint>
#include <type_traits>

template<class Node>
struct CmBTreeCore
{
    using Element = std::remove_pointer_t<decltype(Node::elements)>;

    static Node* newNode(int32_t order, Node* parent)
    {
        Node* node = new Node;
        node->parent = parent;
        node->elements = new Element[order]();
        node->children = new Node*[order + 1]();
        return node;
    }

    static void freeNode(Node* node)
    {
        delete[] node->elements;
        delete[] node->children;
        delete node;
    }

    // Levels along the first children; 0 for an empty tree.
    static int32_t depth(const Node* root)
    {
        int32_t levels = 0;
        for (const Node* node = root; node; node = node->children[0])
            levels++;
        return levels;
    }

    // Where the child stands among its parent's children.
    static int32_t childIndex(const Node* parent, const Node* child)
    {
        int32_t c = 0;
        while (c <= parent->count && parent->children[c] != child)
            c++;
        return c;
    }

    static void insertInNode(Node* node, int32_t index, const Element& element, Node* rightChild)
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

    // Links the element into the leaf that upperBound(node, element) leads
    // to, at the place it names there, and splits every node that fills up:
    // the element at order / 2 goes up, just after the child that split, so
    // the in-order sequence is kept even among equal elements.
    template<class UpperBound>
    static void insert(Node*& root, int32_t order, const Element& element, UpperBound upperBound)
    {
        if (!root)
        {
            root = newNode(order, nullptr);
            root->elements[0] = element;
            root->count = 1;
            return;
        }
        Node* node = root;
        while (node->children[0])
            node = node->children[upperBound(node, element)];
        insertInNode(node, upperBound(node, element), element, nullptr);

        while (node->count >= order)
        {
            const int32_t middle = order / 2;
            Node* right = newNode(order, node->parent);
            for (int32_t i = middle + 1; i < node->count; i++)
            {
                right->elements[right->count] = node->elements[i];
                right->children[right->count] = node->children[i];
                if (right->children[right->count])
                    right->children[right->count]->parent = right;
                right->count++;
                node->elements[i] = Element();
                node->children[i] = nullptr;
            }
            right->children[right->count] = node->children[node->count];
            if (right->children[right->count])
                right->children[right->count]->parent = right;
            node->children[node->count] = nullptr;
            Element up = node->elements[middle];
            node->elements[middle] = Element();
            node->count = middle;

            Node* parent = node->parent;
            if (!parent)
            {
                root = newNode(order, nullptr);
                root->elements[0] = up;
                root->count = 1;
                root->children[0] = node;
                root->children[1] = right;
                node->parent = root;
                right->parent = root;
                return;
            }
            insertInNode(parent, childIndex(parent, node), up, right);
            node = parent;
        }
    }

    // The node and index of the first element with matches(element) met from
    // the root, each node left through the child childFor(node) names.
    template<class Matches, class ChildFor>
    static bool search(Node* root, Matches matches, ChildFor childFor, Node*& node, int32_t& index)
    {
        for (Node* current = root; current;)
        {
            for (int32_t i = 0; i < current->count; i++)
            {
                if (matches(current->elements[i]))
                {
                    node = current;
                    index = i;
                    return true;
                }
            }
            current = current->children[childFor(current)];
        }
        return false;
    }

    // Unlinks the element at (node, index) and rebalances. An inner element
    // takes its in-order successor's place; that one leaves its leaf instead.
    static void removeAt(Node*& root, int32_t minimum, Node* node, int32_t index)
    {
        if (node->children[0])
        {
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
        node->elements[node->count] = Element();
        rebalance(root, minimum, node);
    }

    // Brings a node that fell below the minimum back to it, borrowing through
    // the parent from a sibling that can spare an element or merging with
    // one, up the tree; a root that ran empty gives way to its only child.
    static void rebalance(Node*& root, int32_t minimum, Node* node)
    {
        while (node->parent && node->count < minimum)
        {
            Node* parent = node->parent;
            const int32_t c = childIndex(parent, node);
            if (c < parent->count)
            {
                Node* right = parent->children[c + 1];
                if (right->count > minimum)
                {
                    borrowFromRight(parent, c, node, right);
                    return;
                }
                merge(parent, c, node, right);
            }
            else
            {
                Node* left = parent->children[c - 1];
                if (left->count > minimum)
                {
                    borrowFromLeft(parent, c, left, node);
                    return;
                }
                merge(parent, c - 1, left, node);
            }
            node = parent;
        }
        if (!node->parent && node->count == 0)
        {
            root = node->children[0];
            if (root)
                root->parent = nullptr;
            freeNode(node);
        }
    }

    // The iterators' steps. `node` is null once the walk is done.
    template<class N>
    static void first(N* root, N*& node, int32_t& index)
    {
        node = root;
        index = 0;
        while (node && node->children[0])
            node = node->children[0];
    }

    template<class N>
    static void last(N* root, N*& node, int32_t& index)
    {
        node = root;
        while (node && node->children[node->count])
            node = node->children[node->count];
        index = node ? node->count - 1 : 0;
    }

    // To the in-order successor: down the right child's leftmost path, along
    // the node, or up until we come from a child with an element to its right.
    template<class N>
    static void stepForward(N*& node, int32_t& index)
    {
        if (N* child = node->children[index + 1])
        {
            while (child->children[0])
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
            N* from = node;
            node = nullptr;
            while (from->parent)
            {
                N* parent = from->parent;
                const int32_t c = childIndex(parent, from);
                if (c < parent->count)
                {
                    node = parent;
                    index = c;
                    break;
                }
                from = parent;
            }
        }
    }

    template<class N>
    static void stepBackward(N*& node, int32_t& index)
    {
        if (N* child = node->children[index])
        {
            while (child->children[child->count])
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
            N* from = node;
            node = nullptr;
            while (from->parent)
            {
                N* parent = from->parent;
                const int32_t c = childIndex(parent, from);
                if (c > 0)
                {
                    node = parent;
                    index = c - 1;
                    break;
                }
                from = parent;
            }
        }
    }

private:
    // Moves the separator down into the node and the right sibling's first
    // element up in its place; the sibling's first child moves along.
    static void borrowFromRight(Node* parent, int32_t c, Node* node, Node* right)
    {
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
        right->elements[right->count] = Element();
    }

    // Moves the separator down in front of the node and the left sibling's
    // last element up in its place; the sibling's last child moves along.
    static void borrowFromLeft(Node* parent, int32_t c, Node* left, Node* node)
    {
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
        left->elements[left->count] = Element();
    }

    // Merges the separator at `s` and the right child into the left one,
    // frees the right child and closes the gap in the parent.
    static void merge(Node* parent, int32_t s, Node* left, Node* right)
    {
        left->elements[left->count++] = parent->elements[s];
        for (int32_t i = 0; i < right->count; i++)
        {
            left->elements[left->count] = right->elements[i];
            left->children[left->count] = right->children[i];
            if (left->children[left->count])
                left->children[left->count]->parent = left;
            left->count++;
        }
        left->children[left->count] = right->children[right->count];
        if (left->children[left->count])
            left->children[left->count]->parent = left;
        freeNode(right);
        for (int32_t i = s; i < parent->count - 1; i++)
        {
            parent->elements[i] = parent->elements[i + 1];
            parent->children[i + 1] = parent->children[i + 2];
        }
        parent->children[parent->count] = nullptr;
        parent->count--;
        parent->elements[parent->count] = Element();
    }
};

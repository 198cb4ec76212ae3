#pragma once

#include <cstdint>
#include <new>

#include "base/containers/cmtcontainer.h"
#include "base/containers/lists/cmchain.h"
#include "base/containers/lists/cmlinkwalk.h"

template<class T, class Node, class Chain>
class CmTChainListIterator;

// What the typed lists (CmTLinkedList, CmTDLinkedList) share, written once:
// one heap node per element on a chain that `Chain` links (CmChain or
// CmDoubleChain), searched with T's operator== only. Values are copied in and
// out; every value is accepted (null pointers too) and the list never touches
// what a pointer-typed T points to. The size field of the root is the element
// count; head and tail are null exactly when it is 0.
template<class T, class Node, class Chain>
class CmTChainList : public CmTContainer<T>
{
public:
    ~CmTChainList() override { freeNodes(); }

    // Appends at the tail; false only when no node can be allocated.
    bool add(const T& value) override { return append(value); }
    // Removes the first element == value.
    bool remove(const T& value) override
    {
        const int32_t index = indexOf(value);
        return index >= 0 && this->removeAt(index);
    }
    bool removeAt(int32_t index) override
    {
        if (index < 0 || index >= this->size)
            return false;
        Node* node = Chain::at(head, index);
        unlinkNode(node);
        delete node;
        return true;
    }
    void removeAll() override { freeNodes(); }

    const T* at(int32_t index) const override
    {
        if (index < 0 || index >= this->size)
            return &this->defaultValue;
        return &Chain::at(head, index)->value;
    }
    // The first element == value, or the default value (not null).
    const T* find(const T& value) const override
    {
        const Node* node = CmLinkWalk::firstValue(head, value);
        return node ? &node->value : &this->defaultValue;
    }
    bool contains(const T& value) const override { return indexOf(value) >= 0; }
    int32_t count(const T& value) const override { return CmLinkWalk::countValue(head, value); }

    // add() without the virtual dispatch.
    bool append(const T& value)
    {
        Node* node = newNode(value);
        if (!node)
            return false;
        Chain::append(head, tail, node);
        this->size++;
        return true;
    }
    // A copy of the head's (tail's) value, unlinked; a copy of the default
    // value when the list is empty.
    T takeFirst() { return head ? take(head) : this->defaultValue; }
    T takeLast() { return tail ? take(tail) : this->defaultValue; }

    const Node* getHead() const { return head; }
    const Node* getTail() const { return tail; }

protected:
    template<class, class, class>
    friend class CmTChainListIterator;

    CmTChainList() = default;

    // An unlinked node holding a copy of value; null when it cannot be
    // allocated.
    static Node* newNode(const T& value)
    {
        if constexpr (requires(Node & node) { node.previous; })
            return new (std::nothrow) Node{nullptr, value, nullptr};
        else
            return new (std::nothrow) Node{nullptr, value};
    }
    int32_t indexOf(const T& value) const { return CmLinkWalk::indexOfValue(head, value); }
    void unlinkNode(Node* node)
    {
        Chain::unlink(head, tail, node);
        this->size--;
    }
    // Unlinks the node, frees it and returns a copy of its value.
    T take(Node* node)
    {
        unlinkNode(node);
        T value = node->value;
        delete node;
        return value;
    }
    void freeNodes()
    {
        Node* first = Chain::detach(head, tail);
        this->size = 0;
        Chain::dropAll(first, [](Node* node) { delete node; });
    }

    Node* head = nullptr;
    Node* tail = nullptr;
};

// The cursor the typed lists' iterators share: next() follows the chain,
// previous() steps back as `Chain` does (CmChain walks from the head,
// CmDoubleChain follows the backward link). An iterator on a removed node
// must not be used again.
template<class T, class Node, class Chain>
class CmTChainListIterator : public CmTIterator<T>
{
public:
    explicit CmTChainListIterator(const CmTChainList<T, Node, Chain>* list)
        : CmTIterator<T>(list), list(list), position(list->head)
    {
    }

    bool isDone() const override { return position == nullptr; }
    const T* current() const override { return position ? &position->value : this->container->getDefaultValue(); }
    const T* next() override { return step(position ? Chain::stepForward(position) : nullptr); }
    const T* previous() override { return step(position ? Chain::stepBack(list->head, position) : nullptr); }
    void first() override { position = list->head; }
    void last() override { position = list->tail; }

private:
    const T* step(Node* to)
    {
        if (!position)
            return this->container->getDefaultValue();
        const T* value = &position->value;
        position = to;
        return value;
    }

    const CmTChainList<T, Node, Chain>* list;
    Node* position;
};

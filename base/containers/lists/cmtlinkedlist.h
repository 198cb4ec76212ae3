#pragma once

#include <cstdint>
#include <new>

#include "base/containers/cmtcontainer.h"
#include "base/containers/lists/cmlinkchain.h"
#include "base/containers/lists/cmlinkwalk.h"

template<class T>
class CmTLinkedListIterator;

// Singly linked list of values of T, one heap node per element.
//
// Values are copied in and out; every value is accepted (null pointers too)
// and the list never touches what a pointer-typed T points to. Removal and
// search compare with T's operator== only. The size field of the root is the
// element count; head and tail are null exactly when it is 0.
//
// Appending and taking the head are constant time; index access, removal by
// value and takeLast() walk from the head.
template<class T>
class CmTLinkedList : public CmTContainer<T>
{
public:
    struct Node
    {
        Node* next;
        T value;
    };

    CmTLinkedList() = default;
    // An empty list, then every element of other in its iteration order.
    explicit CmTLinkedList(const CmTContainer<T>& other) { this->addAll(other); }
    CmTLinkedList(const CmTLinkedList& other) : CmTContainer<T>() { this->addAll(other); }
    CmTLinkedList& operator=(const CmTLinkedList&) = delete;
    ~CmTLinkedList() override { freeNodes(); }

    // A new empty plain list, also when called on a derived kind.
    CmTContainer<T>* createEmpty() const override { return new CmTLinkedList<T>; }

    // Appends at the tail; false only when no node can be allocated.
    bool add(const T& value) override { return append(value); }
    // Removes the first element == value.
    bool remove(const T& value) override;
    bool removeAt(int32_t index) override;
    void removeAll() override { freeNodes(); }

    const T* at(int32_t index) const override;
    // The first element == value, or the default value (not null).
    const T* find(const T& value) const override;
    bool contains(const T& value) const override { return indexOf(value) >= 0; }
    int32_t count(const T& value) const override;

    CmTIterator<T>* newIterator() const override;

    // add() without the virtual dispatch.
    bool append(const T& value);
    // A copy of the head's (tail's) value, unlinked; a copy of the default
    // value when the list is empty.
    T takeFirst();
    T takeLast();

    const Node* getHead() const { return head; }
    const Node* getTail() const { return tail; }

protected:
    friend class CmTLinkedListIterator<T>;
    using Chain = CmChain<Node>;

    // Unlinks the node after `previous` (the head when null), frees it and
    // returns a copy of its value.
    T takeAfter(Node* previous);
    int32_t indexOf(const T& value) const;
    void freeNodes();

    Node* head = nullptr;
    Node* tail = nullptr;
};

// Cursor over a CmTLinkedList; previous() finds the predecessor by walking
// from the head. An iterator on a removed node must not be used again.
template<class T>
class CmTLinkedListIterator : public CmTIterator<T>
{
public:
    using Node = typename CmTLinkedList<T>::Node;

    explicit CmTLinkedListIterator(const CmTLinkedList<T>* list)
        : CmTIterator<T>(list), list(list), position(list->head)
    {
    }

    bool isDone() const override { return position == nullptr; }
    const T* current() const override { return position ? &position->value : this->container->getDefaultValue(); }
    const T* next() override;
    const T* previous() override;
    void first() override { position = list->head; }
    void last() override { position = list->tail; }

private:
    const CmTLinkedList<T>* list;
    const Node* position;
};

// ---------------------------------------------------------------------------

template<class T>
bool CmTLinkedList<T>::append(const T& value)
{
    Node* node = new (std::nothrow) Node{nullptr, value};
    if (!node)
        return false;
    Chain::linkAfter(head, tail, tail, node);
    this->size++;
    return true;
}

template<class T>
int32_t CmTLinkedList<T>::indexOf(const T& value) const
{
    return CmLinkWalk::indexOfValue(head, value);
}

template<class T>
bool CmTLinkedList<T>::remove(const T& value)
{
    int32_t index = indexOf(value);
    return index >= 0 && removeAt(index);
}

template<class T>
bool CmTLinkedList<T>::removeAt(int32_t index)
{
    if (index < 0 || index >= this->size)
        return false;
    Node* previous = index > 0 ? Chain::at(head, index - 1) : nullptr;
    Node* node = previous ? previous->next : head;
    Chain::unlinkAfter(head, tail, previous, node);
    delete node;
    this->size--;
    return true;
}

template<class T>
T CmTLinkedList<T>::takeAfter(Node* previous)
{
    Node* node = previous ? previous->next : head;
    Chain::unlinkAfter(head, tail, previous, node);
    T value = node->value;
    delete node;
    this->size--;
    return value;
}

template<class T>
T CmTLinkedList<T>::takeFirst()
{
    return head ? takeAfter(nullptr) : this->defaultValue;
}

template<class T>
T CmTLinkedList<T>::takeLast()
{
    return tail ? takeAfter(Chain::before(head, tail)) : this->defaultValue;
}

template<class T>
void CmTLinkedList<T>::freeNodes()
{
    Node* first = Chain::detach(head, tail);
    this->size = 0;
    Chain::dropAll(first, [](Node* node) { delete node; });
}

template<class T>
const T* CmTLinkedList<T>::at(int32_t index) const
{
    if (index < 0 || index >= this->size)
        return &this->defaultValue;
    return &Chain::at(head, index)->value;
}

template<class T>
const T* CmTLinkedList<T>::find(const T& value) const
{
    const Node* node = CmLinkWalk::firstValue(head, value);
    return node ? &node->value : &this->defaultValue;
}

template<class T>
int32_t CmTLinkedList<T>::count(const T& value) const
{
    return CmLinkWalk::countValue(head, value);
}

template<class T>
CmTIterator<T>* CmTLinkedList<T>::newIterator() const
{
    return new CmTLinkedListIterator<T>(this);
}

template<class T>
const T* CmTLinkedListIterator<T>::next()
{
    if (!position)
        return this->container->getDefaultValue();
    const T* value = &position->value;
    position = position->next;
    return value;
}

template<class T>
const T* CmTLinkedListIterator<T>::previous()
{
    if (!position)
        return this->container->getDefaultValue();
    const T* value = &position->value;
    position = CmChain<const Node>::before(list->head, position);
    return value;
}

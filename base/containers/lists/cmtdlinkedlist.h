#pragma once

#include <cstdint>
#include <new>

#include "base/containers/cmtcontainer.h"
#include "base/containers/lists/cmlinkchain.h"
#include "base/containers/lists/cmlinkwalk.h"

template<class T>
class CmTDLinkedListIterator;

// Doubly linked list of values of T, one heap node per element.
//
// The same contract as CmTLinkedList (values copied in and out, equality by
// T's operator== only, the root's size field is the count), with constant
// time prepend(), takeFirst(), takeLast() and stepping backwards. The head's
// previous and the tail's next are null; the links mirror each other.
template<class T>
class CmTDLinkedList : public CmTContainer<T>
{
public:
    struct Node
    {
        Node* next;
        T value;
        Node* previous;
    };

    CmTDLinkedList() = default;
    // An empty list, then every element of other in its iteration order.
    explicit CmTDLinkedList(const CmTContainer<T>& other) { this->addAll(other); }
    CmTDLinkedList(const CmTDLinkedList& other) : CmTContainer<T>() { this->addAll(other); }
    CmTDLinkedList& operator=(const CmTDLinkedList&) = delete;
    ~CmTDLinkedList() override { freeNodes(); }

    // A new empty plain list, also when called on a derived kind such as a
    // dictionary.
    CmTContainer<T>* createEmpty() const override { return new CmTDLinkedList<T>; }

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
    // Links a copy of value in front of the head.
    bool prepend(const T& value);
    // A copy of the head's (tail's) value, unlinked; a copy of the default
    // value when the list is empty.
    T takeFirst();
    T takeLast();

    const Node* getHead() const { return head; }
    const Node* getTail() const { return tail; }

protected:
    friend class CmTDLinkedListIterator<T>;
    using Chain = CmDoubleChain<Node>;

    int32_t indexOf(const T& value) const;
    void unlink(Node* node);
    // Unlinks the node, frees it and returns a copy of its value.
    T take(Node* node);
    void freeNodes();

    Node* head = nullptr;
    Node* tail = nullptr;
};

// Cursor over a CmTDLinkedList. An iterator on a removed node must not be
// used again.
template<class T>
class CmTDLinkedListIterator : public CmTIterator<T>
{
public:
    using Node = typename CmTDLinkedList<T>::Node;

    explicit CmTDLinkedListIterator(const CmTDLinkedList<T>* list)
        : CmTIterator<T>(list), list(list), position(list->head)
    {
    }

    bool isDone() const override { return position == nullptr; }
    const T* current() const override { return position ? &position->value : this->container->getDefaultValue(); }
    const T* next() override { return step(position ? position->next : nullptr); }
    const T* previous() override { return step(position ? position->previous : nullptr); }
    void first() override { position = list->head; }
    void last() override { position = list->tail; }

private:
    const T* step(const Node* to)
    {
        if (!position)
            return this->container->getDefaultValue();
        const T* value = &position->value;
        position = to;
        return value;
    }

    const CmTDLinkedList<T>* list;
    const Node* position;
};

// ---------------------------------------------------------------------------

template<class T>
bool CmTDLinkedList<T>::append(const T& value)
{
    Node* node = new (std::nothrow) Node{nullptr, value, nullptr};
    if (!node)
        return false;
    Chain::append(head, tail, node);
    this->size++;
    return true;
}

template<class T>
bool CmTDLinkedList<T>::prepend(const T& value)
{
    Node* node = new (std::nothrow) Node{nullptr, value, nullptr};
    if (!node)
        return false;
    Chain::prepend(head, tail, node);
    this->size++;
    return true;
}

template<class T>
void CmTDLinkedList<T>::unlink(Node* node)
{
    Chain::unlink(head, tail, node);
    this->size--;
}

template<class T>
T CmTDLinkedList<T>::take(Node* node)
{
    unlink(node);
    T value = node->value;
    delete node;
    return value;
}

template<class T>
T CmTDLinkedList<T>::takeFirst()
{
    return head ? take(head) : this->defaultValue;
}

template<class T>
T CmTDLinkedList<T>::takeLast()
{
    return tail ? take(tail) : this->defaultValue;
}

template<class T>
int32_t CmTDLinkedList<T>::indexOf(const T& value) const
{
    return CmLinkWalk::indexOfValue(head, value);
}

template<class T>
bool CmTDLinkedList<T>::remove(const T& value)
{
    int32_t index = indexOf(value);
    return index >= 0 && removeAt(index);
}

template<class T>
bool CmTDLinkedList<T>::removeAt(int32_t index)
{
    if (index < 0 || index >= this->size)
        return false;
    Node* node = Chain::at(head, index);
    unlink(node);
    delete node;
    return true;
}

template<class T>
void CmTDLinkedList<T>::freeNodes()
{
    Node* first = Chain::detach(head, tail);
    this->size = 0;
    Chain::dropAll(first, [](Node* node) { delete node; });
}

template<class T>
const T* CmTDLinkedList<T>::at(int32_t index) const
{
    if (index < 0 || index >= this->size)
        return &this->defaultValue;
    return &Chain::at(head, index)->value;
}

template<class T>
const T* CmTDLinkedList<T>::find(const T& value) const
{
    const Node* node = CmLinkWalk::firstValue(head, value);
    return node ? &node->value : &this->defaultValue;
}

template<class T>
int32_t CmTDLinkedList<T>::count(const T& value) const
{
    return CmLinkWalk::countValue(head, value);
}

template<class T>
CmTIterator<T>* CmTDLinkedList<T>::newIterator() const
{
    return new CmTDLinkedListIterator<T>(this);
}

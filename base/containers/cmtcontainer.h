#pragma once

#include <cstdint>

template<class T>
class CmTIterator;

// Root of the typed container templates, which hold values of T by value.
//
// Requirements on T: default constructor, copy assignment, destructor,
// operator== (removal, search, counting) and, for the sorted kinds,
// operator<. Values are copied in and out; a container never owns what a
// pointer-typed T points to.
//
// Every operation that designates an element returns its address inside the
// container. A missing element is answered with the address of the
// container's own default value (T value-initialised: 0 or null for scalars),
// never with null, unless an operation says otherwise. All element addresses
// are const: elements are changed only through the container's operations,
// and the default value cannot be overwritten by a caller.
template<class T>
class CmTContainer
{
public:
    CmTContainer() = default;
    CmTContainer(const CmTContainer&) = delete;
    CmTContainer& operator=(const CmTContainer&) = delete;
    virtual ~CmTContainer() = default;

    // A new, empty container of the same kind; the caller deletes it.
    virtual CmTContainer* createEmpty() const = 0;

    virtual int32_t getSize() const { return size; }
    virtual int32_t getCount() const { return size; }
    virtual bool isEmpty() const { return size == 0; }

    virtual bool add(const T& value) = 0;
    virtual bool remove(const T& value) = 0;
    // Removes the first element equal to the iterator's current value, as
    // remove() finds it, which need not be the one under the iterator (a tree
    // iterator must then be set again with first() or last()).
    virtual bool removeAtIterator(CmTIterator<T>& iterator);
    virtual bool removeAt(int32_t index) = 0;
    virtual void removeAll() = 0;

    // The element at an in-order index, or the default value.
    virtual const T* at(int32_t index) const;
    // The first element == value; null when none (kinds may answer the
    // default value instead, see each kind).
    virtual const T* find(const T& value) const;
    virtual bool contains(const T& value) const;
    virtual int32_t count(const T& value) const;

    // A new iterator at the first element; the caller deletes it.
    virtual CmTIterator<T>* newIterator() const = 0;

    // Adds every element of `other` with add(); results are not checked.
    void addAll(const CmTContainer& other);

    const T* getDefaultValue() const { return &defaultValue; }

protected:
    T defaultValue{};
    int32_t size = 0;
};

// Cursor over a typed container. next() and previous() return the current
// element and then move; when the iteration is done they and current() return
// the container's default value and do not move.
template<class T>
class CmTIterator
{
public:
    explicit CmTIterator(const CmTContainer<T>* container) : container(container) {}
    CmTIterator(const CmTIterator&) = delete;
    CmTIterator& operator=(const CmTIterator&) = delete;
    virtual ~CmTIterator() = default;

    virtual bool isDone() const = 0;
    virtual const T* next() = 0;
    virtual const T* previous() = 0;
    virtual const T* current() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;

    const CmTContainer<T>* getContainer() const { return container; }

protected:
    const CmTContainer<T>* container;
};

template<class T>
const T* CmTContainer<T>::at(int32_t index) const
{
    if (index < 0 || index >= getCount())
        return &defaultValue;
    CmTIterator<T>* it = newIterator();
    for (int32_t i = 0; i < index && !it->isDone(); i++)
        it->next();
    const T* result = it->current();
    delete it;
    return result;
}

template<class T>
const T* CmTContainer<T>::find(const T& value) const
{
    CmTIterator<T>* it = newIterator();
    const T* result = nullptr;
    while (!it->isDone())
    {
        const T* element = it->next();
        if (*element == value)
        {
            result = element;
            break;
        }
    }
    delete it;
    return result;
}

template<class T>
bool CmTContainer<T>::contains(const T& value) const
{
    CmTIterator<T>* it = newIterator();
    bool found = false;
    while (!it->isDone() && !found)
        found = value == *it->next();
    delete it;
    return found;
}

template<class T>
int32_t CmTContainer<T>::count(const T& value) const
{
    CmTIterator<T>* it = newIterator();
    int32_t n = 0;
    while (!it->isDone())
        if (value == *it->next())
            n++;
    delete it;
    return n;
}

template<class T>
bool CmTContainer<T>::removeAtIterator(CmTIterator<T>& iterator)
{
    if (iterator.isDone())
        return false;
    T value = *iterator.current();
    return remove(value);
}

template<class T>
void CmTContainer<T>::addAll(const CmTContainer& other)
{
    CmTIterator<T>* it = other.newIterator();
    while (!it->isDone())
        add(*it->next());
    delete it;
}

#pragma once
// CmRef<T>: an owning reference to a counted object. It releases what it holds
// when it goes out of scope, on every path, so early returns need no
// hand-written clean-up.
//
//     CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("a"));  // takes the creator's count
//     CmRef<CmObject> shared = CmRef<CmObject>::retain(list.at(0));         // adds a count of its own
//     CmRef<IFoo> foo = cmQuery<IFoo>(object);                              // an interface, or null
//     return text.detach();                                                 // hands the count on
//
// Adopting takes over a count the caller already owns (a new object, a
// factory's result); retaining adds one.
//
// The second parameter says which count is held. CmInterfaceCount (the
// default) holds the interface count, addRef()/release(), which any CmObject
// and every FUnknown interface has. CmObjectCount holds CmObject's own count,
// incrementRefCount()/decrementRefCount(); it differs from the interface count
// only for classes that keep the two apart (the browser's nodes, see
// NodeRef).

#include <cstddef>
#include <utility>

#include "base/object/funknown.h"

// addRef() / release(): the interface count.
struct CmInterfaceCount
{
    template<typename T>
    static void retain(T* object)
    {
        object->addRef();
    }
    template<typename T>
    static void release(T* object)
    {
        object->release();
    }
};

// incrementRefCount() / decrementRefCount(): CmObject's own count.
struct CmObjectCount
{
    template<typename T>
    static void retain(T* object)
    {
        object->incrementRefCount();
    }
    template<typename T>
    static void release(T* object)
    {
        object->decrementRefCount();
    }
};

template<typename T, typename Count = CmInterfaceCount>
class CmRef
{
public:
    CmRef() = default;
    CmRef(std::nullptr_t) {}
    CmRef(const CmRef& other) : object(other.object) { retainObject(); }
    CmRef(CmRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template<typename U>
    CmRef(CmRef<U, Count>&& other) noexcept : object(other.detach())
    {
    }
    ~CmRef() { reset(); }

    CmRef& operator=(const CmRef& other)
    {
        // Retain first: other may be the last holder of what this one holds.
        T* previous = std::exchange(object, other.object);
        retainObject();
        if (previous)
            Count::release(previous);
        return *this;
    }
    CmRef& operator=(CmRef&& other) noexcept
    {
        if (this != &other)
            reset(other.detach());
        return *this;
    }
    CmRef& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Takes over the caller's count of `object` (which may be null).
    static CmRef adopt(T* object)
    {
        CmRef ref;
        ref.object = object;
        return ref;
    }
    // Adds a count of its own to `object` (which may be null).
    static CmRef retain(T* object)
    {
        CmRef ref;
        ref.object = object;
        ref.retainObject();
        return ref;
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    // Gives up the reference without releasing it: the caller now owns the
    // count.
    [[nodiscard]] T* detach() { return std::exchange(object, nullptr); }
    // Releases what is held and adopts `replacement`.
    void reset(T* replacement = nullptr)
    {
        T* previous = std::exchange(object, replacement);
        if (previous)
            Count::release(previous);
    }

private:
    void retainObject()
    {
        if (object)
            Count::retain(object);
    }

    T* object = nullptr;
};

template<typename T, typename U, typename Count>
bool operator==(const CmRef<T, Count>& a, const CmRef<U, Count>& b)
{
    return a.get() == b.get();
}

template<typename T, typename Count>
bool operator==(const CmRef<T, Count>& a, std::nullptr_t)
{
    return a.get() == nullptr;
}

// Asks `object` for the interface `Interface` (by its iid) and holds the
// reference the query added; null when the object is null or does not offer
// the interface. `object` is any pointer whose class answers queryInterface.
template<typename Interface, typename Source>
CmRef<Interface> cmQuery(Source* object)
{
    void* face = nullptr;
    if (!object || object->queryInterface(Interface::iid, &face) != kResultOk || !face)
        return nullptr;
    return CmRef<Interface>::adopt(static_cast<Interface*>(face));
}

template<typename Interface, typename Source, typename Count>
CmRef<Interface> cmQuery(const CmRef<Source, Count>& object)
{
    return cmQuery<Interface>(object.get());
}

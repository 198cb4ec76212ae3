#pragma once
// CmRef<T>: an owning reference to an object counted with addRef()/release().
// It releases what it holds when it goes out of scope, on every path, so early
// returns need no hand-written clean-up.
//
//     CmRef<CmString> text = CmRef<CmString>::adopt(new CmString("a"));  // takes the creator's count
//     CmRef<CmObject> shared = CmRef<CmObject>::retain(list.at(0));         // adds a count of its own
//     return text.detach();                                                 // hands the count on
//
// Adopting takes over a count the caller already owns (a new object, a
// factory's result); retaining adds one. T is any type with addRef() and
// release() (CmObject and the FUnknown interfaces).

#include <utility>

template<typename T>
class CmRef
{
public:
    CmRef() = default;
    CmRef(std::nullptr_t) {}
    CmRef(const CmRef& other) : object(other.object) { retainObject(); }
    CmRef(CmRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    template<typename U>
    CmRef(CmRef<U>&& other) noexcept : object(other.detach())
    {
    }
    ~CmRef() { releaseObject(); }

    CmRef& operator=(const CmRef& other)
    {
        // Retain first: other may be the last holder of what this one holds.
        T* previous = std::exchange(object, other.object);
        retainObject();
        if (previous)
            previous->release();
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
            previous->release();
    }

private:
    void retainObject()
    {
        if (object)
            object->addRef();
    }
    void releaseObject()
    {
        if (object)
            object->release();
    }

    T* object = nullptr;
};

template<typename T, typename U>
bool operator==(const CmRef<T>& a, const CmRef<U>& b)
{
    return a.get() == b.get();
}

template<typename T>
bool operator==(const CmRef<T>& a, std::nullptr_t)
{
    return a.get() == nullptr;
}

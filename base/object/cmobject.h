#pragma once

#include <atomic>
#include <cstdint>

#include "base/object/fclassrecord.h"
#include "base/object/funknown.h"

class FArchive;
class FAttributes;
class FMessage;

// Declares the class operations and the static class record of a class
// derived from CmObject. Put it first in the class body; it leaves the access
// at `public`. The class then answers getClassInfo(), getClassName(),
// isClass() and isKindOf() with its own name and clones through its copy
// constructor:
//
//     class CmArray : public CmContainer {
//         CM_DECLARE_CLASS(CmArray, CmContainer)
//     public:
//         ...
//     };
//
// and in its source file:
//
//     CM_DEFINE_CLASS(CmArray, CmContainer)
//
// An abstract class uses CM_DECLARE_ABSTRACT_CLASS, which leaves clone() pure,
// with CM_DEFINE_ABSTRACT_CLASS (no create function). CM_DEFINE_CLASS_VERSION
// gives a class version other than 0; CM_DEFINE_CLASS_RECORD takes any create
// function (or nullptr) and version. CM_DECLARE_CLASS needs a copy
// constructor, CM_DEFINE_CLASS a default constructor.
//
// The record is constant-initialised, so it is complete before any dynamic
// initialiser runs, and registers with the class registry during static
// initialisation. The macros are used at namespace scope of the global
// namespace or the class's own namespace.
#define CM_DECLARE_CLASS(ClassName, BaseName)                                                                          \
    CM_DECLARE_CLASS_COMMON(ClassName, BaseName)                                                                       \
    CmObject* clone() const override                                                                                   \
    {                                                                                                                  \
        return new ClassName(*this);                                                                                   \
    }

#define CM_DECLARE_ABSTRACT_CLASS(ClassName, BaseName)                                                                 \
    CM_DECLARE_CLASS_COMMON(ClassName, BaseName)                                                                       \
    CmObject* clone() const override = 0;

#define CM_DEFINE_CLASS(ClassName, BaseName) CM_DEFINE_CLASS_VERSION(ClassName, BaseName, 0)

#define CM_DEFINE_CLASS_VERSION(ClassName, BaseName, version)                                                          \
    CM_DEFINE_CLASS_RECORD(                                                                                            \
        ClassName, BaseName, []() -> CmObject* { return new ClassName; }, version)

#define CM_DEFINE_ABSTRACT_CLASS(ClassName, BaseName) CM_DEFINE_CLASS_RECORD(ClassName, BaseName, nullptr, 0)

#define CM_DEFINE_CLASS_RECORD(ClassName, BaseName, create, version)                                                   \
    constinit FClassRecord ClassName::classRecord(FClassRecord::kDeferred, #ClassName, &BaseName::classRecord, create, \
                                                  CmObject::recordSize(sizeof(ClassName)), version);                   \
    static FClassRecord::Registration ClassName##ClassRecordRegistration(ClassName::classRecord);

#define CM_DECLARE_CLASS_COMMON(ClassName, BaseName)                                                                   \
public:                                                                                                                \
    static FClassRecord classRecord;                                                                                   \
    const FClassRecord* getClassInfo() const override                                                                  \
    {                                                                                                                  \
        return &classRecord;                                                                                           \
    }                                                                                                                  \
    const char* getClassName() const override                                                                          \
    {                                                                                                                  \
        return #ClassName;                                                                                             \
    }                                                                                                                  \
    bool isClass(const char* name) const override                                                                      \
    {                                                                                                                  \
        return CmObject::isSameName(#ClassName, name);                                                                 \
    }                                                                                                                  \
    bool isKindOf(const char* name) const override                                                                     \
    {                                                                                                                  \
        return CmObject::isSameName(#ClassName, name) || BaseName::isKindOf(name);                                     \
    }

// The concrete root of the object model: a reference-counted FUnknown with
// run-time class information by name, identity-based equality, ordering and
// hashing, change notification to dependents, and hooks for the archive,
// attribute and message forms that derived classes override.
//
// Every object is born with count 1, held by its creator; the release() that
// takes the last reference deletes the object. Only the count is thread-safe.
class CmObject : public FUnknown
{
public:
    CmObject() : refCount(1) {}
    // A copy is a new object: count 1, the source's count is not copied.
    CmObject(const CmObject&) : FUnknown(), refCount(1) {}
    // Copies nothing and leaves the count alone; derived assignments call it
    // first and then copy their own fields.
    CmObject& assign(const CmObject&) { return *this; }
    CmObject& operator=(const CmObject& other) { return assign(other); }

    // All-zero identifier: this object without a reference. FUnknown::iid:
    // this object with a reference. Otherwise null and kNoInterface. A null
    // `object` is answered with kInvalidArgument.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return incrementRefCount(); }
    int32_t release() override { return decrementRefCount(); }

    virtual const FClassRecord* getClassInfo() const;
    virtual const char* getClassName() const;
    // Exact, case-sensitive test of the class's own name.
    virtual bool isClass(const char* name) const;
    // The class's own name or that of any base class up to "CmObject".
    virtual bool isKindOf(const char* name) const;
    // A new object made by the copy constructor (count 1).
    virtual CmObject* clone() const;
    virtual ~CmObject();

    // Identity: equal only to itself.
    virtual bool isEqual(const CmObject& other) const;
    // 0 for itself; 1 when this object lies at a higher address than other,
    // -1 when lower, so ascending order is ascending address.
    virtual int32_t compare(const CmObject& other) const;
    // (address >> 4) modulo size; 0 for a size of 0.
    virtual uint32_t hash(uint32_t size) const;

    // Atomic; return the count after the change. The decrement that takes the
    // last reference deletes the object and returns 0.
    virtual int32_t incrementRefCount();
    virtual int32_t decrementRefCount();

    // Forward to the dependency table; nothing when there is none.
    virtual void addDependent(CmObject* dependent);
    virtual void removeDependent(CmObject* dependent);
    // Tells the dependents now, then runs onChanged().
    virtual void changed(int32_t message);
    // Queues the change with the dependency table; without one runs
    // onChanged() at once.
    virtual void deferChanged(int32_t message);
    // Reacts to this object's own change after the dependents were told.
    virtual void onChanged();
    // Receives a change notice from an object this one depends on.
    virtual void update(CmObject* subject, int32_t message);

    // The plain object has nothing to read or write: the archive forms
    // succeed, the attribute forms report that there is no attribute form.
    virtual bool readFromArchive(FArchive& archive);
    virtual bool writeToArchive(FArchive& archive);
    virtual bool writeToAttributes(FAttributes& attributes);
    virtual bool readFromAttributes(FAttributes& attributes);
    // 0: not handled. Receivers return 1 for a handled message and call the
    // base for messages they do not know.
    virtual int32_t handleMessage(FMessage* message);

    // The count as it stands, unsynchronised.
    int32_t getRefCount() const { return refCount.load(std::memory_order_relaxed); }

    static FClassRecord classRecord;

    // Helpers of the class macros.
    static bool isSameName(const char* className, const char* name);
    static constexpr uint16_t recordSize(size_t size) { return size > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(size); }

private:
    std::atomic<int32_t> refCount;
};

#pragma once
// The typed lists an attribute tree holds as owned objects, read back in
// order through a cursor: the index of the element the next read returns.
// FIntList, FFloatList and FStringList hold values; FSubList holds trees
// (owned); FObjectList holds objects, owned or plain as fixed at creation.
// Copies keep the cursor. The list classes answer class questions for their
// own names but are not registered: only attribute trees make them.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmtarray.h"
#include "base/object/cmobject.h"

class FAttributes;

// Class questions without a registered record.
#define FATTR_DECLARE_LOCAL_CLASS(ClassName, BaseName)                                                                 \
public:                                                                                                                \
    const FClassRecord* getClassInfo() const override                                                                  \
    {                                                                                                                  \
        return nullptr;                                                                                                \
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

class FAttrList : public CmObject
{
    FATTR_DECLARE_LOCAL_CLASS(FAttrList, CmObject)
public:
    FAttrList() = default;
    FAttrList(const FAttrList& other) : CmObject(other), cursor(other.cursor) {}
    FAttrList& operator=(const FAttrList&) = delete;
    CmObject* clone() const override = 0;

    virtual int32_t getCount() const = 0;
    int32_t getCursor() const { return cursor; }
    void setCursor(int32_t position) { cursor = position; }

    // The cursor rule of every next-element read: the index to read now, or
    // -1 (cursor back at 0) when the cursor stands at or past the end.
    int32_t takeCursor()
    {
        if (cursor >= 0 && cursor < getCount())
            return cursor++;
        cursor = 0;
        return -1;
    }

protected:
    int32_t cursor = 0;
};

class FIntList : public FAttrList
{
    FATTR_DECLARE_LOCAL_CLASS(FIntList, FAttrList)
public:
    FIntList() = default;
    FIntList(const FIntList& other) : FAttrList(other), values(other.values) {}
    CmObject* clone() const override { return new FIntList(*this); }

    int32_t getCount() const override { return values.getCount(); }
    bool add(int64_t value) { return values.add(value); }
    // 0 outside the list.
    int64_t at(int32_t index) const { return *values.at(index); }

private:
    CmTArray<long long> values{0, 10};
};

class FFloatList : public FAttrList
{
    FATTR_DECLARE_LOCAL_CLASS(FFloatList, FAttrList)
public:
    FFloatList() = default;
    FFloatList(const FFloatList& other) : FAttrList(other), values(other.values) {}
    CmObject* clone() const override { return new FFloatList(*this); }

    int32_t getCount() const override { return values.getCount(); }
    bool add(double value) { return values.add(value); }
    // 0 outside the list.
    double at(int32_t index) const { return *values.at(index); }

private:
    CmTArray<double> values{0, 10};
};

// Texts either owned (copies made with array new, freed with array delete)
// or the callers' pointers, as fixed at creation.
class FStringList : public FAttrList
{
    FATTR_DECLARE_LOCAL_CLASS(FStringList, FAttrList)
public:
    explicit FStringList(bool ownsStrings = true) : ownsStrings(ownsStrings) {}
    FStringList(const FStringList& other);
    ~FStringList() override;
    CmObject* clone() const override { return new FStringList(*this); }

    int32_t getCount() const override { return values.getCount(); }
    bool getOwnsStrings() const { return ownsStrings; }
    // A copy when the list owns its strings, else the pointer; false for null.
    bool add(const char* text);
    // Null outside the list.
    const char* at(int32_t index) const { return *values.at(index); }

private:
    CmTArray<const char*> values{0, 10};
    bool ownsStrings;
};

// Owned trees; copies clone them.
class FSubList : public FAttrList
{
    FATTR_DECLARE_LOCAL_CLASS(FSubList, FAttrList)
public:
    FSubList() { trees.setOwnership(CmContainer::kOwned); }
    FSubList(const FSubList& other) : FAttrList(other), trees(other.trees) {}
    CmObject* clone() const override { return new FSubList(*this); }

    int32_t getCount() const override { return trees.getCount(); }
    // Adopts the caller's reference; false for null.
    bool add(FAttributes* tree);
    // Null outside the list.
    FAttributes* at(int32_t index) const;
    const CmArray& getTrees() const { return trees; }

private:
    CmArray trees{0, 10};
};

// Objects owned (mode 1: adopted, cloned on copy) or plain (mode 0).
class FObjectList : public FAttrList
{
    FATTR_DECLARE_LOCAL_CLASS(FObjectList, FAttrList)
public:
    explicit FObjectList(bool owned = true)
    {
        objects.setOwnership(owned ? CmContainer::kOwned : CmContainer::kNotOwned);
    }
    FObjectList(const FObjectList& other) : FAttrList(other), objects(other.objects) {}
    CmObject* clone() const override { return new FObjectList(*this); }

    int32_t getCount() const override { return objects.getCount(); }
    bool isOwning() const { return objects.getOwnership() == CmContainer::kOwned; }
    // False for null.
    bool add(CmObject* object) { return objects.add(object); }
    // Null outside the list.
    CmObject* at(int32_t index) const { return objects.at(index); }

private:
    CmArray objects{0, 10};
};

#pragma once
// FAttributeListImp: the reference-counted component behind IAttributeList
// and IAttributeList2. It wraps a name-sorted attribute list that lives
// elsewhere (and must not outlive it) or owns one of its own. It answers the
// class questions as a plain CmObject.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/attributes/iattributelist.h"
#include "base/object/cmobject.h"

class FAttributeListImp : public CmObject, public IAttributeList2
{
public:
    // A given list is wrapped, not owned; without one the component makes an
    // empty list of its own.
    explicit FAttributeListImp(FNameAttributeList* list = nullptr);
    FAttributeListImp(const FAttributeListImp&) = delete;
    FAttributeListImp& operator=(const FAttributeListImp&) = delete;
    ~FAttributeListImp() override;

    // Either list identifier: the IAttributeList2 face with a reference
    // taken; any other as CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    FNameAttributeList& getList() { return *list; }

    // Setters store a copy (texts too) and answer true.
    bool setInt(const char* name, int64_t value) override;
    // Getters convert as FAttributeValue does; 0, null or false (out
    // untouched) for a missing name.
    int64_t getInt(const char* name) override;
    bool findInt(const char* name, int64_t* out) override;
    bool setFloat(const char* name, double value) override;
    double getFloat(const char* name) override;
    bool findFloat(const char* name, double* out) override;
    bool setString(const char* name, const char* text) override;
    const char* getString(const char* name) override;
    bool hasAttribute(const char* name) override;
    bool removeAttribute(const char* name) override;
    bool isEmpty() override;
    // Integers, doubles and texts go to target in the list's order; objects
    // and binary blocks stay behind.
    void copyTo(IAttributeList* target) override;

    // A new CmBuffer holding the bytes (fill position = size), owned by the
    // list; false for a null name or data or a size of 0.
    bool setBinary(const char* name, const void* data, uint32_t size) override;
    // The CmBuffer's memory and fill position; false for null arguments or
    // when name holds no CmBuffer.
    bool findBinary(const char* name, const void** data, uint32_t* size) override;
    // The CmBuffer's memory when its fill position is at least minimumSize.
    const void* getBinary(const char* name, uint32_t minimumSize) override;
    // A CmObject is stored as a plain pointer: the caller keeps it alive as
    // long as the list. Any other interface, and null, is stored in a new
    // CmDelegatingUnknown the list owns, which takes a reference of it.
    bool setObject(const char* name, FUnknown* object) override;
    CmObject* getObject(const char* name) override;

private:
    FNameAttributeList* list;
    bool ownsList;
};

// Host-class factory: a new component with a list of its own, returned as
// its IAttributeList2 face holding the creation reference.
IAttributeList2* createAttributeList();

#pragma once
// IAttributeList and IAttributeList2: the interface faces of a name-sorted
// attribute list for modules that know it only as an FUnknown. The first
// carries integers, doubles and texts; the second adds binary blocks and
// objects. Both identifiers are answered with the same IAttributeList2 face.

#include <cstdint>

#include "base/object/funknown.h"

class CmObject;

class IAttributeList : public FUnknown
{
public:
    virtual bool setInt(const char* name, int64_t value) = 0;
    virtual int64_t getInt(const char* name) = 0;
    virtual bool findInt(const char* name, int64_t* out) = 0;
    virtual bool setFloat(const char* name, double value) = 0;
    virtual double getFloat(const char* name) = 0;
    virtual bool findFloat(const char* name, double* out) = 0;
    virtual bool setString(const char* name, const char* text) = 0;
    virtual const char* getString(const char* name) = 0;
    virtual bool hasAttribute(const char* name) = 0;
    virtual bool removeAttribute(const char* name) = 0;
    virtual bool isEmpty() = 0;
    virtual void copyTo(IAttributeList* target) = 0;

    // EDBE024B-94EB4191-9A0CE1E3-9E98018F
    static const FUID iid;

protected:
    ~IAttributeList() = default;
};

class IAttributeList2 : public IAttributeList
{
public:
    virtual bool setBinary(const char* name, const void* data, uint32_t size) = 0;
    virtual bool findBinary(const char* name, const void** data, uint32_t* size) = 0;
    virtual const void* getBinary(const char* name, uint32_t minimumSize) = 0;
    virtual bool setObject(const char* name, FUnknown* object) = 0;
    virtual CmObject* getObject(const char* name) = 0;

    // 7EB175D7-6C6D43B4-AD946475-746484DC
    static const FUID iid;

protected:
    ~IAttributeList2() = default;
};

#pragma once
// IDefaultPool and IDefaultPool2: the face of the program's settings store
// for components that know it only as an FUnknown. Values live in named
// groups under keys; a group that does not exist yet is created by the first
// access. Both identifiers are answered with the same IDefaultPool2 face.

#include <cstdint>

#include "base/object/funknown.h"

class IDefaultPool : public FUnknown
{
public:
    // Setters: true when stored; false for an empty group name or a closed
    // pool.
    virtual bool setInt(const char* group, const char* key, int32_t value) = 0;
    // Getters: true with *value set when the key exists; false, *value
    // untouched, otherwise.
    virtual bool getInt(const char* group, const char* key, int32_t* value) = 0;
    virtual bool setFloat(const char* group, const char* key, double value) = 0;
    virtual bool getFloat(const char* group, const char* key, double* value) = 0;
    // The text is copied.
    virtual bool setString(const char* group, const char* key, const char* text) = 0;
    // The stored text, owned by the pool; null when missing or not text.
    virtual const char* getString(const char* group, const char* key) = 0;

    // 14960B00-A15411D5-BECC00A0-C9A636BC
    static const FUID iid;

protected:
    ~IDefaultPool() = default;
};

class IDefaultPool2 : public IDefaultPool
{
public:
    // A CmObject is taken over (the pool adopts the caller's reference) and
    // the result is that of the store. Any other interface is kept with a
    // reference of the pool's own, lives only while the program runs and is
    // answered with false although it was stored. Null removes the key.
    virtual bool setObject(const char* group, const char* key, FUnknown* object) = 0;
    // The stored object or interface, without a reference; null when missing.
    virtual FUnknown* getObject(const char* group, const char* key) = 0;

    // 6A534E7E-FB5C424C-8FA86035-6CAA9C13
    static const FUID iid;

protected:
    ~IDefaultPool2() = default;
};

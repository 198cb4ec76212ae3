#pragma once
// FScriptObject: the base of every object that scripts can see. Properties
// are read and written by a one-character id; an object that keeps
// script-visible stored properties gives itself a property store
// (providePropertyStore), in which values are kept by id. Methods are
// answered by derived classes; the base handles none. Used from the GUI
// thread only.

#include <cstdint>

#include "base/attributes/fattributelist.h"
#include "base/object/cmobject.h"
#include "io/components/scripts/iscriptobject.h"

class FTaggedValue;

class FScriptObject : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(FScriptObject, CmObject)
public:
    // No property store.
    FScriptObject() = default;
    // A store with copies of the source's properties when it has one.
    FScriptObject(const FScriptObject& other);
    FScriptObject& operator=(const FScriptObject&) = delete;
    // Releases the store and its properties.
    ~FScriptObject() override;

    // IScriptObject's identifier: the IScriptObject face with a reference
    // added; any other as CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;

    // Without a store: 1, nothing stored. Otherwise 0, storing by the low
    // four bits of the type: 1 the integer, 2 the double, 4 a copy of the
    // text (a null text as ""), 8 a non-null object, which gets a reference
    // and is kept in a new owned CmDelegatingUnknown; a null object and any
    // other type store nothing. A value already kept under the id is
    // replaced.
    virtual int32_t setProperty(int8_t id, const FTaggedValue& value);
    // 1 without a store or without a value under the id. Otherwise 0, with
    // the value cleared and set by the kept kind: an integer as type 1, a
    // double as 2, the kept text as 4 (not owned by the value), the kept
    // object as 8 (no reference added); a kept value of any other kind
    // leaves the value as it was.
    virtual int32_t getProperty(int8_t id, FTaggedValue& value);
    // 1: the base handles no method.
    virtual int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result);
    // The script class name of the object (such as "View").
    virtual const char* getScriptClassName() = 0;

    IScriptObject* asIScriptObject() { return &face; }
    bool hasPropertyStore() const { return propertyStore != nullptr; }

protected:
    // Gives the object its (empty) property store; nothing when it has one.
    void providePropertyStore();

private:
    // The IScriptObject face: shares the object's reference count and
    // identity.
    class Face : public IScriptObject
    {
    public:
        explicit Face(FScriptObject& owner) : owner(owner) {}
        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }
        const char* getClassName() override { return owner.getScriptClassName(); }
        int32_t setProperty(int8_t id, const FTaggedValue& value) override { return owner.setProperty(id, value); }
        int32_t getProperty(int8_t id, FTaggedValue& value) override { return owner.getProperty(id, value); }
        int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override
        {
            return owner.invoke(method, arguments, count, result);
        }

    private:
        FScriptObject& owner;
    };

    FIDAttributeList* propertyStore = nullptr;
    Face face{*this};
};

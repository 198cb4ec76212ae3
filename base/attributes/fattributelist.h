#pragma once
// FAttributeList: a list of keyed attribute values behind one pointer to a
// container, null until the first write. The container owns its attributes
// (mode 1) and is created with size 0 and growth step 10. Three forms are in
// use:
//
//   FNameAttributeList    names, sorted (binary search): messages, defaults
//                         groups, the attribute-list component
//   FTreeAttributeList    names in insertion order (linear scan): attribute
//                         trees
//   FIDAttributeList      ids, sorted: lists restored from "Additional
//                         Attributes"
//
// The container is reference counted so that two trees can share one (see
// FAttributes::writeToAttributes); the list releases its reference when it
// goes.

#include <cstdint>

#include "base/attributes/fintidattribute.h"
#include "base/attributes/fstringidattribute.h"
#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmorderedarray.h"

template<class Attribute, class Key, class Container>
class FAttributeList
{
public:
    using AttributeType = Attribute;
    using ContainerType = Container;

    FAttributeList() = default;
    FAttributeList(const FAttributeList&) = delete;
    FAttributeList& operator=(const FAttributeList&) = delete;
    ~FAttributeList() { releaseContainer(); }

    // The attribute of that key, or null (also when there is no container).
    Attribute* findAttribute(Key key) const
    {
        if (!container)
            return nullptr;
        Attribute probe(key, 0);
        return static_cast<Attribute*>(container->findEqual(&probe));
    }

    // The container, created on first use.
    Container* getArray()
    {
        if (!container)
        {
            container = new Container(0, 10);
            container->setOwnership(CmContainer::kOwned);
        }
        return container;
    }
    // The container or null; never creates one.
    Container* getContainer() const { return container; }

    // Releases the container and takes the given one (whose reference the
    // list adopts; null leaves the list without one).
    void adoptContainer(Container* newContainer)
    {
        if (newContainer == container)
        {
            if (newContainer)
                newContainer->decrementRefCount();
            return;
        }
        releaseContainer();
        container = newContainer;
    }

    // Each setter finds the attribute or adds a new one made with options
    // (sorted forms: at its sorted place; the tree's form: appended), then
    // stores the value. Always true.
    bool setInt64(Key key, int64_t value, uint32_t options = 0)
    {
        obtain(key, options)->setInt64(value);
        return true;
    }
    bool setFloat(Key key, double value, uint32_t options = 0)
    {
        obtain(key, options)->setDouble(value);
        return true;
    }
    bool setString(Key key, const char* text, bool share, uint32_t options = 0)
    {
        obtain(key, options)->setString(text, share);
        return true;
    }
    // mode 1: the value adopts the caller's reference; 2: takes one of its
    // own; anything else: plain pointer. A null object removes the attribute
    // (an absent key stays absent).
    bool setObject(Key key, CmObject* object, int32_t mode, uint32_t options = 0)
    {
        const uint16_t ownership = mode == 1 ? FAttributeValue::kOwned : mode == 2 ? FAttributeValue::kShared : 0;
        getArray();
        Attribute* attribute = findAttribute(key);
        if (attribute)
        {
            if (object)
                attribute->setObject(object, ownership);
            else
                container->remove(attribute);
            return true;
        }
        if (!object)
            return true;
        attribute = new Attribute(key, options);
        attribute->setObject(object, ownership);
        container->add(attribute);
        return true;
    }

    // The object of an object value, or the CmObject behind an interface
    // value; with a class name, null unless the object is a kind of it. No
    // reference is taken.
    CmObject* getObject(Key key, const char* className = nullptr) const
    {
        const Attribute* attribute = findAttribute(key);
        if (!attribute)
            return nullptr;
        CmObject* object = asObject(*attribute);
        if (object && className && !object->isKindOf(className))
            return nullptr;
        return object;
    }

    // Replaces the container by a new one holding, in the source's order, a
    // clone of every attribute without the not-copied flag (0x80).
    void copyFrom(const FAttributeList& source)
    {
        Container* copy = new Container(0, 10);
        copy->setOwnership(CmContainer::kOwned);
        if (source.container)
        {
            const int32_t count = source.container->getCount();
            for (int32_t i = 0; i < count; i++)
            {
                CmObject* element = source.container->at(i);
                if (static_cast<Attribute*>(element)->getFlags() & FAttributeValue::kNotCopied)
                    continue;
                copy->add(element->clone());
            }
        }
        releaseContainer();
        container = copy;
    }

    int32_t getCount() const { return container ? container->getCount() : 0; }
    // The attribute at index in the container's order, or null.
    Attribute* at(int32_t index) const { return container ? static_cast<Attribute*>(container->at(index)) : nullptr; }

    // The object of an object value, or of an interface value whose object
    // is a CmObject (asked with the all-zero id, which answers the object
    // itself without a reference); else null.
    static CmObject* asObject(const FAttributeValue& value)
    {
        if (value.getKind() == FAttributeValue::kObject)
            return value.getObjectValue();
        if (value.getKind() == FAttributeValue::kInterface)
            return FAttributeValue::castToObject(value.getInterfaceValue());
        return nullptr;
    }

private:
    Attribute* obtain(Key key, uint32_t options)
    {
        getArray();
        Attribute* attribute = findAttribute(key);
        if (!attribute)
        {
            attribute = new Attribute(key, options);
            container->add(attribute);
        }
        return attribute;
    }

    void releaseContainer()
    {
        if (container)
            container->decrementRefCount();
        container = nullptr;
    }

    Container* container = nullptr;
};

using FNameAttributeList = FAttributeList<FStringIDAttribute, const char*, CmOrderedArray>;
using FTreeAttributeList = FAttributeList<FStringIDAttribute, const char*, CmArray>;
using FIDAttributeList = FAttributeList<FIntIDAttribute, long, CmOrderedArray>;

#pragma once
// IAttributes: the interface face of an attribute tree for modules that know
// it only as an FUnknown. Single values travel as FTaggedValue records
// (types 1 integer, 2 double, 4 text, 8 object; 0x10 added: the record owns
// what it holds); the tree's typed lists act as queues. Every operation
// answers kResultOk or, on any failure, kResultFalse, unless it returns a
// count or size.

#include <cstdint>

#include "base/object/ftaggedvalue.h"
#include "base/object/funknown.h"

class IAttributes : public FUnknown
{
public:
    // Stores the value under name. An owned object record hands its object
    // over to the tree: the record loses its 0x10.
    virtual int32_t set(const char* name, FTaggedValue* value) = 0;
    // Appends the value to the list under name; an object record loses its
    // 0x10 first, its object going to the list.
    virtual int32_t queue(const char* name, FTaggedValue* value) = 0;
    virtual int32_t setBinaryData(const char* name, void* data, uint32_t size, bool copy) = 0;
    // Texts and objects come back borrowed (pointing into the tree).
    virtual int32_t get(const char* name, FTaggedValue* out) = 0;
    // The next element of the list under name; at the end the list's cursor
    // goes back to 0 and the call fails.
    virtual int32_t unqueue(const char* name, FTaggedValue* out) = 0;
    virtual int32_t getQueueItemCount(const char* name) = 0;
    virtual int32_t resetQueue(const char* name) = 0;
    virtual int32_t resetAllQueues() = 0;
    // Fails, copying nothing, when fewer than size bytes are stored.
    virtual int32_t copyBinaryData(const char* name, void* data, uint32_t size) = 0;
    virtual uint32_t getBinaryDataSize(const char* name) = 0;

    // FA1E32F9-CA6D46F5-A982F956-B1191B58
    static const FUID iid;

protected:
    ~IAttributes() = default;
};

// Host-class factory: a new empty attribute tree, returned as its IAttributes
// face holding the creation reference.
IAttributes* createAttributes();

#pragma once

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "net/lookup/inetaddresslookup.h"

// The host-class implementation of INetAddressLookup. It keeps the texts it
// hands out until its next lookup. One thread uses an object at a time.
class NAddressLookupImp : public CmObject, public INetAddressLookup
{
public:
    NAddressLookupImp();
    NAddressLookupImp(const NAddressLookupImp&) = delete;
    NAddressLookupImp& operator=(const NAddressLookupImp&) = delete;
    ~NAddressLookupImp() override;

    // Not copied: the texts handed out belong to one object.
    CmObject* clone() const override { return nullptr; }

    // The host-class factory: a new lookup, one reference, the caller's.
    static INetAddressLookup* createInstance();
    // Offers the lookup to components under INetAddressLookup::iid.
    static void registerHostClass();

    // ----- FUnknown ---------------------------------------------------------
    // The INetAddressLookup id gives the lookup face with a reference.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- INetAddressLookup ------------------------------------------------
    int32_t lookupLocalHost(char* addresses[], char** hostName) override;

    bool isEnabled() const { return enabled; }
    void setEnabled(bool state) { enabled = state; }

private:
    bool enabled = true;
    CmLinkedList addresses;
    FString hostName;
};

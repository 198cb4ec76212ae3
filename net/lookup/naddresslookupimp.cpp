/*
 * Offers the local host lookup as a host class and keeps the texts it hands out. Static objects
 * register the factory and the shut-down hook; a component then gets an object and calls
 * lookupLocalHost(), which refills the member list and host name and passes out pointers into
 * them. The next lookup therefore invalidates the earlier pointers.
 */
#include "net/lookup/naddresslookupimp.h"

#include <memory>

#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/text/cmstring.h"
#include "net/lookup/nhostaddresses.h"

// constinit fixes the id at compile time, so static objects in other files cannot see it unset.
constinit const FUID INetAddressLookup::iid(0xBF9D436F, 0xF7924635, 0x89ED1234, 0x829B3E9F);

namespace
{

// An empty text is handed out as this, never as null.
char lookupEmptyText[1] = {0};

char* lookupTextOf(const FString& text)
{
    const char* chars = text.text();
    return chars ? const_cast<char*>(chars) : lookupEmptyText;
}

// The dial-up hook has nothing to set up or tear down on this system; it
// marks its place in the shut-down chain.
bool stopDialUpConnection()
{
    return true;
}

FUnknown* createHostLookup()
{
    return NAddressLookupImp::createInstance();
}

FTerminator dialUpTerminator(&stopDialUpConnection, "NDialUpConnection");
FHostClassRegistrar lookupRegistrar(&NAddressLookupImp::registerHostClass);

}  // namespace

NAddressLookupImp::NAddressLookupImp() = default;

NAddressLookupImp::~NAddressLookupImp() = default;

INetAddressLookup* NAddressLookupImp::createInstance()
{
    return new NAddressLookupImp;
}

void NAddressLookupImp::registerHostClass()
{
    FHostClasses::addClass(INetAddressLookup::iid, &createHostLookup);
}

int32_t NAddressLookupImp::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == INetAddressLookup::iid)
    {
        // The cast matters because the caller gets a void pointer: it must point at the
        // INetAddressLookup base, not at CmObject.
        addRef();
        *object = static_cast<INetAddressLookup*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t NAddressLookupImp::lookupLocalHost(char* addressTexts[], char** name)
{
    // Returns before the list is cleared, so texts from an earlier lookup stay valid.
    if (!enabled || !addressTexts || !name)
        return kResultFalse;
    // Each lookup reports the current addresses once.
    addresses.removeAll();
    if (!getLocalHostAddresses(addresses, hostName))
    {
        addressTexts[0] = nullptr;
        *name = nullptr;
        return kResultFalse;
    }

    int32_t index = 0;
    std::unique_ptr<CmIterator> it(addresses.newIterator());
    // Stops after 31 texts, leaving index 31 for the null entry.
    while (!it->isDone() && index < kAddressTableSize - 1)
    {
        // An element that is no CmString is passed over without using an array slot.
        if (auto* text = dynamic_cast<CmString*>(it->next()))
            addressTexts[index++] = lookupTextOf(*text);
    }
    addressTexts[index] = nullptr;
    *name = lookupTextOf(hostName);
    return kResultOk;
}

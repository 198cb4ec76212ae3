/*
 * Offers a component its own settings pool, kept in an XML file, and the program-wide pool as host
 * classes. A static registrar ties three identifiers to two factory functions; the object then
 * answers both faces through queryInterface, and loading and saving hand the whole pool to
 * FXmlArchive.
 */
#include "io/settings/defaults/fplugdefaults.h"

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "io/archives/fxmlarchive.h"

constinit const FUID IPlugDefaults::iid(0x16F53ECD, 0xF4CC455A, 0xB765DA9F, 0x70E53E53);

namespace
{

FUnknown* createPlugDefaults()
{
    // The cast picks the FUnknown that belongs to the IPlugDefaults face, the one registered under
    // that identifier.
    return static_cast<IPlugDefaults*>(new FPlugDefaults);
}

FUnknown* programDefaultPool()
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getInterface() : nullptr;
}

void registerDefaultsHostClasses()
{
    FHostClasses::addClass(IPlugDefaults::iid, &createPlugDefaults);
    FHostClasses::addClass(IDefaultPool2::iid, &programDefaultPool);
    FHostClasses::addClass(IDefaultPool::iid, &programDefaultPool);
}

FHostClassRegistrar defaultsHostClassRegistrar(&registerDefaultsHostClasses);

}  // namespace

int32_t FPlugDefaults::queryInterface(const FUID& iid, void** object)
{
    // A null object pointer falls through to the pool's answer, so no reference is taken for it
    // here.
    if (object && iid == IPlugDefaults::iid)
    {
        addRef();
        *object = static_cast<IPlugDefaults*>(this);
        return kResultOk;
    }
    return FDefaultPool::queryInterface(iid, object);
}

bool FPlugDefaults::loadFromFile(const char* fileName, const char* rootName)
{
    return FXmlArchive::loadObjectFromFile(fileName, rootName, this);
}

bool FPlugDefaults::saveToFile(const char* fileName, const char* rootName)
{
    return FXmlArchive::saveObjectToFile(fileName, rootName, this, false);
}

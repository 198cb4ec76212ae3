/*
 * Wraps a component instance and saves or restores it through IPersistent, in an archive or an
 * attribute tree. Writing asks the instance for its class identifier and for its state, which it
 * puts into a new FAttributes; reading takes the identifier first, because replaceInner needs it
 * to make the instance that then loads the state. The four paths release the IPersistent reference
 * that persistentOf obtained. The class creator is one pointer shared by all wrappers, so it has
 * to be installed before anything is restored.
 */
#include "base/components/cmdelegatingunknown.h"

#include "base/values/cmuid.h"
#include "base/values/ipersistent.h"
#include "base/attributes/fattributes.h"

CM_DEFINE_CLASS(CmDelegatingUnknown, CmObject)

constinit const FUID IPersistent::iid(0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829);

namespace
{

constinit CmDelegatingUnknown::ClassCreator classCreator = nullptr;

// The instance's IPersistent with a reference, or null.
IPersistent* persistentOf(FUnknown* inner)
{
    if (!inner)
        return nullptr;
    void* face = nullptr;
    if (inner->queryInterface(IPersistent::iid, &face) != kResultOk)
        return nullptr;
    return static_cast<IPersistent*>(face);
}

// The instance's class identifier; false when it gives none.
bool classIdOf(IPersistent* persistent, FUID& classId)
{
    uint8_t bytes[16] = {};
    if (persistent->getClassID(bytes) != kResultOk)
        return false;
    classId.fromBytes(bytes);
    return true;
}

}  // namespace

CmDelegatingUnknown::ClassCreator CmDelegatingUnknown::setClassCreator(ClassCreator creator)
{
    const ClassCreator previous = classCreator;
    classCreator = creator;
    return previous;
}

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* inner, FModuleUse* module) : inner(inner), module(module)
{
    if (module)
        module->lock();
}

CmDelegatingUnknown::CmDelegatingUnknown(const CmDelegatingUnknown& other) : CmObject(other), inner(other.inner)
{
    if (inner)
        inner->addRef();
}

CmDelegatingUnknown::~CmDelegatingUnknown()
{
    // The instance's code may come from the module, so its release has to run while the module
    // still counts as in use.
    if (inner)
        inner->release();
    if (module)
        module->unlock();
}

int32_t CmDelegatingUnknown::queryInterface(const FUID& iid, void** object)
{
    if (!inner)
    {
        if (object)
            *object = nullptr;
        return kNoInterface;
    }
    return inner->queryInterface(iid, object);
}

bool CmDelegatingUnknown::isEqual(const CmObject& other) const
{
    if (other.isKindOf("CmDelegatingUnknown"))
        return static_cast<const CmDelegatingUnknown&>(other).module == module;
    return CmObject::isEqual(other);
}

void CmDelegatingUnknown::replaceInner(const FUID& classId)
{
    // The old instance goes before the new one is asked for, so an unknown class leaves the
    // wrapper empty instead of keeping an instance of another class.
    if (inner)
    {
        inner->release();
        inner = nullptr;
    }
    if (classCreator)
        inner = classCreator(classId);
}

bool CmDelegatingUnknown::writeToArchive(FArchive& archive)
{
    IPersistent* persistent = persistentOf(inner);
    if (!persistent)
        return false;
    bool result = false;
    FAttributes* state = new FAttributes;
    CmUID classId;
    // Both answers are collected before the first byte goes out, so an instance that cannot save
    // or name its class leaves the archive unwritten.
    if (persistent->saveAttributes(state->getInterface()) == kResultOk && classIdOf(persistent, classId))
    {
        classId.writeToArchive(archive);
        result = state->writeToArchive(archive);
    }
    state->release();
    persistent->release();
    return result;
}

bool CmDelegatingUnknown::readFromArchive(FArchive& archive)
{
    CmUID classId;
    classId.readFromArchive(archive);
    replaceInner(classId);
    IPersistent* persistent = persistentOf(inner);
    if (!persistent)
        return false;
    FAttributes* state = new FAttributes;
    // The instance is asked to load only after the whole state was read, so it does not see a
    // partly read tree from a failed read.
    const bool result =
        state->readFromArchive(archive) && persistent->loadAttributes(state->getInterface()) == kResultOk;
    state->release();
    persistent->release();
    return result;
}

bool CmDelegatingUnknown::writeToAttributes(FAttributes& attributes)
{
    IPersistent* persistent = persistentOf(inner);
    if (!persistent)
        return false;
    bool result = false;
    FUID classId;
    if (classIdOf(persistent, classId))
    {
        char hex[FUID::kHexStringSize];
        classId.toHexString(hex);
        attributes.setCString("GUID", hex, true);
        FAttributes* state = new FAttributes;
        // Once stored, the state belongs to attributes; it is released here only when it was not
        // handed over.
        if (persistent->saveAttributes(state->getInterface()) == kResultOk)
            result = attributes.setObject("ObjData", state, 1);
        else
            state->release();
    }
    persistent->release();
    return result;
}

bool CmDelegatingUnknown::readFromAttributes(FAttributes& attributes)
{
    CmUID classId;
    // Without a readable identifier the present instance is kept. Past this point it is replaced,
    // even if loading the state then fails.
    if (!classId.readFromAttributes(attributes))
        return false;
    replaceInner(classId);
    IPersistent* persistent = persistentOf(inner);
    if (!persistent)
        return false;
    FAttributes* state = attributes.getSubAttributes("ObjData");
    const bool result = state && persistent->loadAttributes(state->getInterface()) == kResultOk;
    persistent->release();
    return result;
}

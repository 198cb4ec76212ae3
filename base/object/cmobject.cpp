/*
 * Supplies the root object's default behaviour: address-based identity, an atomic count that
 * deletes the object at zero, and change notification forwarded to one process-wide table. The
 * notification methods load the table pointer on every call, so they also work before a table is
 * installed and after it is cleared. The archive, attribute and message hooks just return fixed
 * answers.
 */
#include "base/object/cmobject.h"

#include <cstring>

#include "base/object/cmdependencytable.h"
#include "base/object/fatomic.h"

constinit FClassRecord CmObject::classRecord(
    FClassRecord::kDeferred, "CmObject", nullptr, []() -> CmObject* { return new CmObject; },
    CmObject::recordSize(sizeof(CmObject)), 0);
static FClassRecord::Registration cmObjectRegistration(CmObject::classRecord);

namespace
{
// Constant-initialised, so no later initialiser can overwrite a table installed during static
// initialisation.
constinit std::atomic<CmDependencyTable*> dependencyTable{nullptr};
}

CmDependencyTable* getDependencyTable()
{
    return dependencyTable.load(std::memory_order_acquire);
}

void setDependencyTable(CmDependencyTable* table)
{
    // Pairs with the acquire load, so a thread that sees the table also sees the writes made
    // before its installation.
    dependencyTable.store(table, std::memory_order_release);
}

CmObject::~CmObject() = default;

int32_t CmObject::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (!iid.isSet())
    {
        *object = this;
        return kResultOk;
    }
    if (iid == FUnknown::iid)
    {
        addRef();
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

const FClassRecord* CmObject::getClassInfo() const
{
    return &classRecord;
}

const char* CmObject::getClassName() const
{
    return "CmObject";
}

bool CmObject::isSameName(const char* className, const char* name)
{
    return name && std::strcmp(className, name) == 0;
}

bool CmObject::isClass(const char* name) const
{
    return isSameName("CmObject", name);
}

bool CmObject::isKindOf(const char* name) const
{
    return isSameName("CmObject", name);
}

CmObject* CmObject::clone() const
{
    return new CmObject(*this);
}

bool CmObject::isEqual(const CmObject& other) const
{
    return &other == this;
}

int32_t CmObject::compare(const CmObject& other) const
{
    const uintptr_t self = reinterpret_cast<uintptr_t>(this);
    const uintptr_t that = reinterpret_cast<uintptr_t>(&other);
    if (self == that)
        return 0;
    return self > that ? 1 : -1;
}

uint32_t CmObject::hash(uint32_t size) const
{
    if (size == 0)
        return 0;
    // The shift drops low bits that alignment tends to make equal: 0x1230 with size 10 gives 291 %
    // 10 = 1.
    return uint32_t((reinterpret_cast<uintptr_t>(this) >> 4) % size);
}

int32_t CmObject::incrementRefCount()
{
    return atomicIncrement(&refCount) + 1;
}

int32_t CmObject::decrementRefCount()
{
    // Decide on the value this step returns, not on a second read: when two threads release from
    // 2, exactly one gets 1 and deletes.
    const int32_t before = atomicDecrement(&refCount);
    if (before == 1)
    {
        delete this;
        return 0;
    }
    return before - 1;
}

void CmObject::addDependent(CmObject* dependent)
{
    if (CmDependencyTable* table = getDependencyTable())
        table->addDependent(this, dependent);
}

void CmObject::removeDependent(CmObject* dependent)
{
    if (CmDependencyTable* table = getDependencyTable())
        table->removeDependent(this, dependent);
}

void CmObject::changed(int32_t message)
{
    if (CmDependencyTable* table = getDependencyTable())
        table->signalChange(this, message);
    // Touches the object after the dependents ran, so the caller needs a reference that outlasts
    // them.
    onChanged();
}

void CmObject::deferChanged(int32_t message)
{
    // With a table installed, running onChanged() is left to it.
    if (CmDependencyTable* table = getDependencyTable())
        table->deferChange(this, message);
    else
        onChanged();
}

void CmObject::onChanged() {}

void CmObject::update(CmObject*, int32_t) {}

bool CmObject::readFromArchive(FArchive&)
{
    return true;
}

bool CmObject::writeToArchive(FArchive&)
{
    return true;
}

bool CmObject::writeToAttributes(FAttributes&)
{
    return false;
}

bool CmObject::readFromAttributes(FAttributes&)
{
    return false;
}

int32_t CmObject::handleMessage(FMessage*)
{
    return 0;
}

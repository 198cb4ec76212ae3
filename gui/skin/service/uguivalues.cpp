/*
 * Turns a value text into a shared value object and remembers it, so that the same text gives the
 * same object again. getValue picks the list by the scope prefix, searches it, and calls makeValue
 * only on a miss. The two lists differ in ownership: global entries hold a reference, controller
 * entries only listen and are dropped by update. releaseAll ends the registry, and a later
 * getValue starts a new one.
 */
#include "gui/skin/service/uguivalues.h"

#include <cstdlib>
#include <cstring>

#include "base/containers/arrays/cmarray.h"
#include "base/hooks/fterminator.h"
#include "base/text/cmstring.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UGuiValues, CmObject)

namespace
{

UGuiValues* instance = nullptr;

FTerminator guiValuesRelease(&UGuiValues::releaseAll, "UGuiValues");

// Clamps to the 32-bit range: "3000000000" gives 2147483647. Text without leading digits gives 0.
int32_t readInteger(const char* text)
{
    long long number = std::strtoll(text, nullptr, 10);
    if (number > INT32_MAX)
        return INT32_MAX;
    if (number < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(number);
}

// Null means the piece is absent, while a piece without text answers an empty string; makeValue
// relies on this to leave absent settings at their defaults.
const char* pieceAt(const CmArray& pieces, int32_t index)
{
    if (index >= pieces.getCount())
        return nullptr;
    auto* piece = static_cast<CmString*>(pieces.at(index));
    return piece->text() ? piece->text() : "";
}

}  // namespace

// The lists start empty on purpose: copied entry pointers would be deleted by both destructors.
UGuiValues::UGuiValues(const UGuiValues& other) : CmObject(other) {}

UGuiValues::~UGuiValues()
{
    for (int32_t i = 0; i < controllerEntries.getCount(); i++)
    {
        Entry* entry = *controllerEntries.at(i);
        // The registry holds no reference to a controller value, so it stops listening and must
        // not release it.
        entry->value->removeDependent(this);
        delete entry;
    }
    for (int32_t i = 0; i < globalEntries.getCount(); i++)
    {
        Entry* entry = *globalEntries.at(i);
        entry->value->release();
        delete entry;
    }
}

UGuiValues* UGuiValues::registry(bool create)
{
    if (!instance && create)
        instance = new UGuiValues;
    return instance;
}

bool UGuiValues::releaseAll()
{
    UGuiValues* registry = instance;
    // Cleared before the release, so the static pointer never refers to a registry that is being
    // destroyed.
    instance = nullptr;
    if (registry)
        registry->release();
    return true;
}

int32_t UGuiValues::getControllerEntryCount()
{
    return instance ? instance->controllerEntries.getCount() : 0;
}

int32_t UGuiValues::getGlobalEntryCount()
{
    return instance ? instance->globalEntries.getCount() : 0;
}

// For "glob|int|0|3|1" piece 0 is the scope, piece 1 the type, and pieces 2 to 4 give minimum 0,
// maximum 3 and value 1. The new value's creation reference passes to getValue.
UValue* UGuiValues::makeValue(const char* text)
{
    CmArray pieces(0, 10);
    splitString(text, pieces, '|', true);
    const char* type = pieceAt(pieces, 1);
    if (!type)
        return nullptr;
    if (std::strcmp(type, "bool") == 0)
    {
        auto* value = new UValue;
        if (const char* state = pieceAt(pieces, 2))
            value->setValue(std::strcmp(state, "true") == 0 ? 1 : 0);
        return value;
    }
    if (std::strcmp(type, "int") == 0)
    {
        auto* value = new UIntValue(0, 0);
        if (const char* minimum = pieceAt(pieces, 2))
            value->setMin(readInteger(minimum));
        if (const char* maximum = pieceAt(pieces, 3))
            value->setMax(readInteger(maximum));
        if (const char* initial = pieceAt(pieces, 4))
            value->setValue(readInteger(initial));
        return value;
    }
    return nullptr;
}

UValue* UGuiValues::getValue(const char* text, IController* controller)
{
    if (!text)
        return nullptr;
    const bool perController = std::strncmp(text, "ctrl|", 5) == 0;
    if (!perController && std::strncmp(text, "glob|", 5) != 0)
        return nullptr;
    UGuiValues* values = registry(true);
    CmTArray<Entry*>& entries = perController ? values->controllerEntries : values->globalEntries;
    // Global entries are stored and searched with a null owner, so the controller passed in makes
    // no difference to them.
    IController* owner = perController ? controller : nullptr;
    for (int32_t i = 0; i < entries.getCount(); i++)
    {
        Entry* entry = *entries.at(i);
        // The whole text is the key: "glob|int|0|3|1" and "glob|int|0|3|2" are two separate
        // values.
        if (entry->owner == owner && std::strcmp(entry->key.text() ? entry->key.text() : "", text) == 0)
        {
            entry->value->addRef();
            return entry->value;
        }
    }
    UValue* value = makeValue(text);
    if (!value)
        return nullptr;
    auto* entry = new Entry{FString(FTypes::String(text)), owner, value};
    // When the list cannot take the entry, the caller still gets the value with its creation
    // reference, but it is not shared.
    if (!entries.add(entry))
    {
        delete entry;
        return value;
    }
    if (perController)
    {
        // The caller gets the creation reference; the registry only listens.
        value->addDependent(values);
        return value;
    }
    // The registry keeps the creation reference of a global value.
    value->addRef();
    return value;
}

void UGuiValues::update(CmObject* subject, int32_t message)
{
    if (message != 2)
        return;
    for (int32_t i = 0; i < controllerEntries.getCount(); i++)
    {
        Entry* entry = *controllerEntries.at(i);
        // Only the address is compared, so subjects that are not in the list are simply passed
        // over.
        if (entry->value != subject)
            continue;
        entry->value->removeDependent(this);
        controllerEntries.removeAt(i);
        delete entry;
        // A value is entered once, when it is made, so the search can stop here.
        return;
    }
}

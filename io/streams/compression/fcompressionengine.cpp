#include "io/streams/compression/fcompressionengine.h"

#include <atomic>
#include <cstring>

#include "io/components/registry/fcomponentregistry.h"

CM_DEFINE_CLASS(FCompressionEngine, CmObject)

bool FCompressionEngine::hasClassID(const FUID& id)
{
    FUID own;
    getClassID(own);
    return std::memcmp(own.getBytes(), id.getBytes(), 16) == 0;
}

namespace
{

std::atomic<CompressionEngineLookup> engineLookup{nullptr};

// What the lookup made, when it is a compression engine of the wanted kind;
// anything else is released.
FCompressionEngine* keepEngine(FCompressionEngine* made, bool generalPurpose)
{
    if (!made)
        return nullptr;
    if (made->isKindOf("FCompressionEngine") &&
        (!generalPurpose || made->getEngineKind() == FCompressionEngine::kGeneralPurpose))
        return made;
    made->release();
    return nullptr;
}

// The component registry's answer: by class id, or the first component of
// category "Compression Engine" that is a general-purpose engine (every other
// one made on the way is released).
FCompressionEngine* registryLookup(const FUID* classId)
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    if (!registry)
        return nullptr;
    if (classId)
        return keepEngine(static_cast<FCompressionEngine*>(
                              registry->createComponentOfClassById("FCompressionEngine", nullptr, *classId)),
                          false);
    const int32_t count = registry->countComponents(kCompressionEngineCategory);
    for (int32_t i = 0; i < count; ++i)
    {
        CmObject* instance = registry->createComponentAt(nullptr, kCompressionEngineCategory, i);
        if (!instance)
            continue;
        if (instance->isKindOf("FCompressionEngine") &&
            static_cast<FCompressionEngine*>(instance)->getEngineKind() == FCompressionEngine::kGeneralPurpose)
            return static_cast<FCompressionEngine*>(instance);
        instance->release();
    }
    return nullptr;
}

CompressionEngineLookup currentLookup()
{
    const CompressionEngineLookup lookup = engineLookup.load();
    return lookup ? lookup : &registryLookup;
}

}  // namespace

CompressionEngineLookup setCompressionEngineLookup(CompressionEngineLookup lookup)
{
    return engineLookup.exchange(lookup);
}

FCompressionEngine* findDefaultCompressionEngine()
{
    return keepEngine(currentLookup()(nullptr), true);
}

FCompressionEngine* findCompressionEngine(const FUID& classId)
{
    return keepEngine(currentLookup()(&classId), false);
}

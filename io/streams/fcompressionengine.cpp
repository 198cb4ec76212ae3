/*
 * Compares engine class identifiers and searches the component registry for the first
 * general-purpose engine. The search creates candidates one by one, and the match goes to the
 * caller together with the reference its creation gave.
 */
#include "io/streams/fcompressionengine.h"

#include <cstring>

#include "base/components/fcomponentregistry.h"

CM_DEFINE_CLASS(FCompressionEngine, CmObject)

bool FCompressionEngine::hasClassID(const FUID& id)
{
    FUID own;
    getClassID(own);
    return std::memcmp(own.getBytes(), id.getBytes(), 16) == 0;
}

FCompressionEngine* findDefaultCompressionEngine()
{
    FComponentRegistry* registry = FComponentRegistry::getInstance();
    if (!registry)
        return nullptr;
    const int32_t count = registry->countComponents(kCompressionEngineCategory);
    for (int32_t i = 0; i < count; ++i)
    {
        CmObject* instance = registry->createComponentAt(nullptr, kCompressionEngineCategory, i);
        if (!instance)
            continue;
        // The class check must come first, because the cast to ask for the kind is valid only for
        // engines.
        if (instance->isKindOf("FCompressionEngine") &&
            static_cast<FCompressionEngine*>(instance)->getEngineKind() == FCompressionEngine::kGeneralPurpose)
            return static_cast<FCompressionEngine*>(instance);
        // A rejected candidate is given back before the next is created.
        instance->release();
    }
    return nullptr;
}

#include "io/streams/fcompressionengine.h"

#include <atomic>
#include <cstring>

CM_DEFINE_CLASS(FCompressionEngine, CmObject)

bool FCompressionEngine::hasClassID(const FUID& id)
{
    FUID own;
    getClassID(own);
    return std::memcmp(own.getBytes(), id.getBytes(), 16) == 0;
}

namespace {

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

}  // namespace

CompressionEngineLookup setCompressionEngineLookup(CompressionEngineLookup lookup)
{
    return engineLookup.exchange(lookup);
}

FCompressionEngine* findDefaultCompressionEngine()
{
    const CompressionEngineLookup lookup = engineLookup.load();
    return lookup ? keepEngine(lookup(nullptr), true) : nullptr;
}

FCompressionEngine* findCompressionEngine(const FUID& classId)
{
    const CompressionEngineLookup lookup = engineLookup.load();
    return lookup ? keepEngine(lookup(&classId), false) : nullptr;
}

#include "io/streams/fcompressionengine.h"

#include <cstring>

CM_DEFINE_CLASS(FCompressionEngine, CmObject)

bool FCompressionEngine::hasClassID(const FUID& id)
{
    FUID own;
    getClassID(own);
    return std::memcmp(own.getBytes(), id.getBytes(), 16) == 0;
}

FCompressionEngine* findDefaultCompressionEngine()
{
    return nullptr;
}

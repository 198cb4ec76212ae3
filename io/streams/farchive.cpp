/*
 * Gives default answers for an archive; getStatus records an unusable stream and keeps any earlier
 * nonzero status.
 */
#include "io/streams/farchive.h"

#include "io/streams/fstream.h"

int16_t FArchive::getClassVersion(const char*)
{
    return 0;
}

bool FArchive::keepLoadedObject(CmObject*)
{
    return false;
}

int32_t FArchive::getStatus()
{
    if (status == 0 && stream && !stream->isValid())
        status = kStreamUnusable;
    return status;
}

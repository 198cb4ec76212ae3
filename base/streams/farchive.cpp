/*
 * Gives the default answers for class versions and kept objects, and tests the stream only while
 * the status is clean.
 */
#include "base/streams/farchive.h"

#include "base/streams/fstream.h"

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

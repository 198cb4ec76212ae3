/*
 * Drops a handler's leftover stream reference at destruction.
 */
#include "io/url/furlhandler.h"

#include "base/streams/fstream.h"

CM_DEFINE_ABSTRACT_CLASS(FUrlHandler, CmObject)

FUrlHandler::~FUrlHandler()
{
    // close() is pure virtual here; derived parts are already gone.
    if (stream)
        stream->release();
}

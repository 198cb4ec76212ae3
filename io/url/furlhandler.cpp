#include "io/url/furlhandler.h"

#include "io/streams/fstream.h"

CM_DEFINE_ABSTRACT_CLASS(FUrlHandler, CmObject)

FUrlHandler::~FUrlHandler()
{
    if (stream)
        stream->release();
}

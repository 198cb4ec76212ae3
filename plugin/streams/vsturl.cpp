/*
 * Sends setPath to setRawString, so inherited callers such as prepend skip conversion too.
 */
#include "plugin/streams/vsturl.h"

VstUrl::VstUrl(const char* text)
{
    setPath(text);
}

VstUrl::~VstUrl() = default;

void VstUrl::setPath(const char* text)
{
    setRawString(text);
}

bool VstUrl::isUrl() const
{
    return true;
}

#pragma once
// UrlMetaHandler: one entry of the URL scheme registry: the scheme, its
// default port and the factory of its handlers.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "io/url/furl.h"

class UrlMetaHandler : public CmObject
{
    CM_DECLARE_CLASS(UrlMetaHandler, CmObject)
public:
    UrlMetaHandler() = default;
    // The scheme is copied (null = empty).
    UrlMetaHandler(const char* scheme, uint16_t defaultPort, FUrl::HandlerFactory factory)
        : scheme(scheme), defaultPort(defaultPort), factory(factory)
    {
    }
    UrlMetaHandler(const UrlMetaHandler& other)
        : CmObject(other), scheme(other.scheme), defaultPort(other.defaultPort), factory(other.factory)
    {
    }
    UrlMetaHandler& operator=(const UrlMetaHandler&) = delete;

    const FString& getScheme() const { return scheme; }
    uint16_t getDefaultPort() const { return defaultPort; }
    FUrl::HandlerFactory getFactory() const { return factory; }

private:
    FString scheme;
    uint16_t defaultPort = 0;
    FUrl::HandlerFactory factory = nullptr;
};

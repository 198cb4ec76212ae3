/*
 * Connects "stmp" URLs to a message server over TCP. The start-up initializer registers the scheme
 * with its factory, the factory makes a handler for a URL, and open() and close() work on the one
 * stream made in the constructor.
 */
#include "net/urls/nurlmsghandler.h"

#include <netinet/in.h>

#include "base/hooks/finitializer.h"
#include "io/sockets/nstream.h"
#include "io/url/furl.h"

CM_DEFINE_CLASS(NUrlMsgHandler, FUrlHandler)

namespace
{
FInitializer messageUrlSchemeInitializer(&NUrlMsgHandler::registerScheme, "NUrlMsgHandler", nullptr);
}

NUrlMsgHandler::NUrlMsgHandler(FUrl* url) : FUrlHandler(url)
{
    stream = NStream::createInstance();
}

NUrlMsgHandler::NUrlMsgHandler(const NUrlMsgHandler& other) : FUrlHandler(other)
{
    stream = NStream::createInstance();
}

FUrlHandler* NUrlMsgHandler::createForUrl(FUrl* url)
{
    return new NUrlMsgHandler(url);
}

bool NUrlMsgHandler::registerScheme()
{
    return FUrl::registerHandler("stmp", kDefaultPort, &NUrlMsgHandler::createForUrl);
}

NStream* NUrlMsgHandler::getMessageStream() const
{
    return static_cast<NStream*>(stream);
}

bool NUrlMsgHandler::open()
{
    if (!url)
        return false;
    uint16_t port = url->getPort();
    if (port == 0)
    {
        // The registered default is 6991; the URL's text names it from now on.
        if (url->applyDefaultPort())
            url->updatePath();
        // Read again because applyDefaultPort() may have filled it in; the constant covers a URL
        // whose port is still 0.
        port = url->getPort() != 0 ? url->getPort() : kDefaultPort;
    }
    const char* host = url->getHost().text();
    // A host without text becomes an empty string, so connect() does not get a null pointer.
    return getMessageStream()->connect(host ? host : "", port, IPPROTO_TCP);
}

bool NUrlMsgHandler::close()
{
    return getMessageStream()->close();
}

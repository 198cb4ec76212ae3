/*
 * Enters the "https" scheme in FUrl's registry with a factory whose handlers refuse every open().
 */
#include "io/url/furlhttpshandler.h"

#include "io/url/furl.h"

CM_DEFINE_CLASS(FUrlHttpsHandler, FUrlHttpHandler)

bool FUrlHttpsHandler::open()
{
    return false;
}

FUrlHandler* FUrlHttpsHandler::create(FUrl* url)
{
    return new FUrlHttpsHandler(url);
}

bool FUrlHttpsHandler::registerScheme()
{
    return FUrl::registerHandler("https", 443, &FUrlHttpsHandler::create);
}

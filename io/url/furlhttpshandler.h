#pragma once
// FUrlHttpsHandler: the handler class of "https" URLs (default port 443).
//
// This layer has no TLS, and speaking plain HTTP under a scheme that
// promises an encrypted connection would hand the request, credentials
// included, to the network in clear. So open() refuses: false at once, no
// connection, no stream. The rest is FUrlHttpHandler's.

#include "io/url/furlhttphandler.h"

class FUrlHttpsHandler : public FUrlHttpHandler
{
    CM_DECLARE_CLASS(FUrlHttpsHandler, FUrlHttpHandler)
public:
    FUrlHttpsHandler() : FUrlHttpHandler(nullptr) {}
    explicit FUrlHttpsHandler(FUrl* url) : FUrlHttpHandler(url) {}
    FUrlHttpsHandler(const FUrlHttpsHandler& other) : FUrlHttpHandler(other) {}
    FUrlHttpsHandler& operator=(const FUrlHttpsHandler&) = delete;

    // False; nothing is connected or attached.
    bool open() override;

    // Factory of the "https" scheme: a new handler for url, never null.
    static FUrlHandler* create(FUrl* url);
    // Registers "https" with default port 443 and create(); the start-up
    // initialiser "FUrlHttpsHandler" calls it.
    static bool registerScheme();
};

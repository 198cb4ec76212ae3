#pragma once
// NUrlMsgHandler: the handler of "stmp" URLs, which name the message server
// of a messenger on another machine (default port 6991). Opening connects a
// TCP stream to it; the caller writes one message frame on the stream and
// closes the handler. The handler makes its NStream when it is made and
// keeps it for its whole life: opening again reconnects the same stream.

#include <cstdint>

#include "io/url/furlhandler.h"

class NStream;

class NUrlMsgHandler : public FUrlHandler
{
    CM_DECLARE_CLASS(NUrlMsgHandler, FUrlHandler)
public:
    // The message server's port when a URL names none.
    static constexpr uint16_t kDefaultPort = 6991;

    // A handler for url (null for one made through the class record) with a
    // new, unconnected stream of its own.
    explicit NUrlMsgHandler(FUrl* url = nullptr);
    // The same URL and a new stream of its own: the source's stays with it.
    NUrlMsgHandler(const NUrlMsgHandler& other);
    NUrlMsgHandler& operator=(const NUrlMsgHandler&) = delete;

    // The factory of the "stmp" scheme.
    static FUrlHandler* createForUrl(FUrl* url);
    // Registers "stmp" with port 6991: the start-up hook "NUrlMsgHandler".
    static bool registerScheme();

    // A URL without a port gets 6991 (its text names it from then on); then
    // the stream connects to the URL's host and port over TCP. False when
    // the host cannot be resolved or the connection fails, and always for a
    // handler without a URL.
    bool open() override;
    // Closes the connection; the stream stays for the next open.
    bool close() override;

    // The handler's stream; no reference is added.
    NStream* getMessageStream() const;
};

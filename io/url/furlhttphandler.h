#pragma once
// FUrlHttpHandler: the handler of "http" URLs (and, through
// FUrlHttpsHandler, the class of the "https" scheme).
//
// open() fetches the URL's resource with one HTTP/1.0 GET over a TCP
// connection, directly or through the proxy of the settings group
// "HttpHandlerDefaults", and leaves the connection positioned at the first
// byte of the response body; the caller reads the body from getStream() and
// gives the stream back through close() (or the file system).
//
// Within one open() the handler follows redirects (301, 302, 307 to "http"
// URLs; the URL object itself is changed), retries once a proxy asked for
// Basic credentials (407) and asks the user for credentials after a server's
// Basic challenge (401). These re-opens are counted together: after
// kMaxReopens of them the next one is refused and open() answers false.
//
// The login runs on the main thread: open() posts "authenticate WWW" to the
// handler through the program's messenger and waits until handleMessage()
// has run the login dialog. open() must therefore run on another thread; on
// the main thread, or without a messenger, a login fails at once.
//
// Credentials: the dialog's user and password and the two "send
// credentials" flags live on the handler and apply to every later request of
// it, until a redirect leads to another scheme, host or port, which clears
// the server credentials. The proxy password is never taken from the
// defaults: it is read from the owner-only secret "Proxy Passwd"
// (PlatformSecrets) for the one request that needs it and wiped after the
// send; it never reaches headerText.
//
// open() blocks on the calling thread; there is no time-out. cancel() from
// another thread aborts the connection in use, so a blocked read returns and
// the running open() answers false.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/text/fstring.h"
#include "base/threads/sync/fcondition.h"
#include "io/url/furlhandler.h"

class FMessage;
class FUrlStream;

class FUrlHttpHandler : public FUrlHandler
{
    CM_DECLARE_CLASS(FUrlHttpHandler, FUrlHandler)
public:
    // Redirects, proxy retries and logins allowed within one open().
    static constexpr int32_t kMaxReopens = 10;
    // A response head longer than this (bytes, line ends included) fails.
    static constexpr int64_t kMaxHeadBytes = 64 * 1024;
    // The name of the message that asks the main thread for a login.
    static constexpr const char* kLoginMessage = "authenticate WWW";

    FUrlHttpHandler() : FUrlHttpHandler(nullptr) {}
    // No stream, content length 0, no credentials, accepted false.
    explicit FUrlHttpHandler(FUrl* url);
    // Every field but the stream (a copy starts closed) and the condition (a
    // copy has its own).
    FUrlHttpHandler(const FUrlHttpHandler& other);
    FUrlHttpHandler& operator=(const FUrlHttpHandler&) = delete;
    // Drops messages still queued for the handler; the stream reference goes
    // with the base class, unclosed.
    ~FUrlHttpHandler() override;

    // "authenticate WWW": runs the login dialog (title "Authentication
    // needed"), keeps its answer, wakes the waiting open() and answers 1.
    // Any other message: 0.
    int32_t handleMessage(FMessage* message) override;

    // True at once when a stream is attached. Otherwise the exchange: true
    // when a head arrived whose status is not 400 to 599. After a 4xx or 5xx
    // head the stream stays attached, positioned at the error body. Any other
    // failure (no connection, short send, nothing or too much received,
    // refused redirect, cancelled, too many re-opens) leaves no stream.
    bool open() override;
    // Disconnects and lets the stream go; its result is the disconnect's.
    // False when no stream is attached.
    bool close() override;
    // Aborts the connection of a running open() or an open stream; callable
    // from any thread.
    void cancel() override;
    // The value of the last "Content-Length:" line seen; never reset.
    int64_t getContentLength() override { return contentLength; }

    // The head's lines of the last open(), each followed by "\n".
    const FString& getHeaderText() const { return headerText; }
    bool getSendAuthorization() const { return sendAuthorization != 0; }
    bool getSendProxyAuthorization() const { return sendProxyAuthorization != 0; }
    const FString& getUser() const { return user; }

    // Factory of the "http" scheme: a new handler for url, never null.
    static FUrlHandler* create(FUrl* url);
    // Registers "http" with default port 80 and create(); the start-up
    // initialiser "FUrlHttpHandler" calls it.
    static bool registerScheme();

protected:
    // What one request ended with.
    enum class Outcome
    {
        kSucceeded,
        kFailed,
        kReopen,
    };

    // One connection, request and head.
    Outcome exchange();
    // Puts stream in place (under the cancel lock); false when a cancel came.
    bool attach(FUrlStream* newStream);
    // Disconnects and releases the stream, leaving none.
    void dropStream();
    // Posts the login request and waits for its answer.
    bool askForLogin();

    int64_t contentLength = 0;
    FString headerText;
    int32_t sendProxyAuthorization = 0;
    int32_t sendAuthorization = 0;
    FString user;
    FString password;
    bool accepted = false;
    FCondition loginDone;

private:
    // Guards the stream field between the opening thread, which alone
    // replaces it, and cancel() on another thread.
    std::mutex streamLock;
    bool opening = false;
    bool cancelRequested = false;
    // Set once a login request was posted, so that the destructor knows to
    // withdraw one still queued.
    bool loginPosted = false;
};

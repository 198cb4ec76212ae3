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
// The defaults store belongs to the main thread, so a transfer running on
// another thread never reads it: the handler keeps a copy of the proxy
// settings, read where the URL finds its handler (the factory) and again by
// an open() on the main thread. A handler made on another thread copies the
// settings the main thread read last (it reads them again whenever the
// defaults are loaded). One open() uses one copy throughout, also across
// its redirects and retries.
//
// Within one open() the handler follows redirects (301, 302, 307 to "http"
// URLs; the URL object itself is changed), retries once a proxy asked for
// Basic credentials (407) and asks the user for credentials after a server's
// Basic challenge (401). These re-opens are counted together: after
// kMaxReopens of them the next one is refused and open() answers false.
//
// The login runs on the main thread: open() posts "authenticate WWW" to the
// handler through the program's messenger and waits until handleMessage()
// has run the login dialog. A login that nobody can answer counts as
// cancelled at once: on the main thread itself, without a messenger, without
// a registered login dialog (FLoginHook) and while no loop delivers posted
// messages (FMessenger::isLoopRunning). Otherwise the wait is bounded: it
// ends as cancelled after the login wait limit, when the loop stops, or at
// cancel(); the request is then withdrawn and a late answer is dropped.
//
// Credentials: the dialog's user and password and the two "send
// credentials" flags live on the handler and apply to every later request of
// it, until a redirect leads to another scheme, host or port, which clears
// the server credentials. The proxy password is never taken from the
// defaults: it is read from the owner-only secret "Proxy Passwd"
// (PlatformSecrets) for the one request that needs it and wiped after the
// send; it never reaches headerText.
//
// open() blocks on the calling thread; the network operations have no
// time-out. cancel() from another thread aborts the connection in use (or
// ends a login wait), so a blocked read returns and the running open()
// answers false.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/text/fstring.h"
#include "base/threads/sync/fcondition.h"
#include "io/url/fhttpresponsehead.h"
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
    static constexpr int64_t kMaxHeadBytes = FHttpResponseHead::kMaxBytes;
    // The name of the message that asks the main thread for a login.
    static constexpr const char* kLoginMessage = "authenticate WWW";
    // How long open() waits for a login answer at most (milliseconds).
    static constexpr int32_t kLoginWaitLimit = 5 * 60 * 1000;

    // The proxy of the settings group "HttpHandlerDefaults". Without the
    // group no proxy is used; a missing key counts as 0 or empty. "Proxy
    // Passwd" is never read from the defaults.
    struct ProxySettings
    {
        bool useProxy = false;
        FString host;
        uint16_t port = 0;
        FString user;
    };

    FUrlHttpHandler() : FUrlHttpHandler(nullptr) {}
    // No stream, content length 0, no credentials, accepted false; the proxy
    // settings as readSettings() takes them.
    explicit FUrlHttpHandler(FUrl* url);
    // Every field but the stream (a copy starts closed), the condition and
    // the login state (a copy has its own).
    FUrlHttpHandler(const FUrlHttpHandler& other);
    FUrlHttpHandler& operator=(const FUrlHttpHandler&) = delete;
    // Drops messages still queued for the handler; the stream reference goes
    // with the base class, unclosed.
    ~FUrlHttpHandler() override;

    // "authenticate WWW": runs the login dialog (title "Authentication
    // needed"), keeps its answer, wakes the waiting open() and answers 1.
    // The request of a wait that gave up answers 1 without a dialog, and an
    // answer that comes after the wait gave up is dropped. Any other
    // message: 0.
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
    // Aborts the connection of a running open() or an open stream, or ends
    // its login wait; callable from any thread.
    void cancel() override;
    // The value of the last "Content-Length:" line seen; never reset.
    int64_t getContentLength() override { return contentLength; }

    // The head's lines of the last open(), each followed by "\n".
    const FString& getHeaderText() const { return headerText; }
    bool getSendAuthorization() const { return sendAuthorization != 0; }
    bool getSendProxyAuthorization() const { return sendProxyAuthorization != 0; }
    const FString& getUser() const { return user; }

    // Takes the copy of the proxy settings that later transfers use: from the
    // defaults store on the main thread, else the main thread's last reading.
    // Called by the handler's owner while no open() runs elsewhere.
    void readSettings();
    const ProxySettings& getProxySettings() const { return proxy; }
    // The login wait's bound (milliseconds, at least 0); kLoginWaitLimit at
    // first.
    void setLoginWaitLimit(int32_t milliseconds) { loginWaitLimit = milliseconds < 0 ? 0 : milliseconds; }

    // Factory of the "http" scheme: a new handler for url, never null.
    static FUrlHandler* create(FUrl* url);
    // Registers "http" with default port 80 and create(), and the defaults
    // load hook that reads the proxy settings for handlers made on other
    // threads; the start-up initialiser "FUrlHttpHandler" calls it.
    static bool registerScheme();

protected:
    // What one request ended with.
    enum class Outcome
    {
        kSucceeded,
        kFailed,
        kReopen,
    };

    // One connection, request and head, directly or through the proxy.
    Outcome exchange(const ProxySettings& settings);
    // Puts stream in place (under the cancel lock); false when a cancel came.
    bool attach(FUrlStream* newStream);
    // Disconnects and releases the stream, leaving none.
    void dropStream();
    // Posts the login request and waits for its answer, within bounds.
    bool askForLogin();
    // Whether cancel() was called during the running open().
    bool isCancelRequested();

    int64_t contentLength = 0;
    FString headerText;
    int32_t sendProxyAuthorization = 0;
    int32_t sendAuthorization = 0;
    FString user;
    FString password;
    bool accepted = false;
    FCondition loginDone;
    ProxySettings proxy;
    int32_t loginWaitLimit = kLoginWaitLimit;

private:
    enum class LoginState
    {
        kNone,       // no request out
        kWaiting,    // posted, open() waits for the answer
        kAnswered,   // the dialog's answer is in user, password and accepted
        kWithdrawn,  // open() gave up; an answer is dropped
    };

    // Guards the stream field between the opening thread, which alone
    // replaces it, and cancel() on another thread.
    std::mutex streamLock;
    bool opening = false;
    bool cancelRequested = false;
    // Set once a login request was posted, so that the destructor knows to
    // withdraw one still queued.
    bool loginPosted = false;
    // Guards loginState, and the hand-over of the dialog's answer to the
    // waiting open().
    std::mutex loginLock;
    LoginState loginState = LoginState::kNone;
};

#include "io/url/furlhttphandler.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "base/hooks/fstartup.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/base64.h"
#include "base/text/textof.h"
#include "base/text/ulanguageinfo.h"
#include "io/alerts/floginhook.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/url/fhttpresponsehead.h"
#include "io/url/furl.h"
#include "io/url/furlstream.h"
#include "platform/files/platformsecrets.h"

CM_DEFINE_CLASS(FUrlHttpHandler, FUrlHandler)

namespace
{

constexpr int kTcp = 6;

constexpr const char* kUserAgentLine = "User-Agent: Morvalden HTTP URL Handler\r\n\r\n";

UTranslatableText loginTitle = {"Authentication needed"};

constexpr const char* kSettingsGroup = "HttpHandlerDefaults";
constexpr int32_t kSettingsVersion = 0;

// How often a login wait looks whether the loop still runs (milliseconds).
constexpr int32_t kLoginPollInterval = 50;

using ProxySettings = FUrlHttpHandler::ProxySettings;

// The main thread's last reading of the settings, for handlers made on other
// threads.
struct LastReading
{
    std::mutex lock;
    ProxySettings settings;
};

LastReading& lastReading()
{
    static LastReading reading;
    return reading;
}

// Reads the group from the defaults store; main thread only.
ProxySettings readProxySettings()
{
    ProxySettings settings;
    FDefaultPool* pool = FDefaultPool::get();
    const FDefaults* group = pool ? pool->getGroup(kSettingsGroup, kSettingsVersion, false) : nullptr;
    if (group)
    {
        settings.useProxy = group->getInt("Use Proxy") != 0;
        settings.host.assignCString(group->getString("Proxy Host"));
        settings.port = uint16_t(group->getInt64("Proxy Port"));
        settings.user.assignCString(group->getString("Proxy User"));
    }
    LastReading& last = lastReading();
    std::lock_guard<std::mutex> guard(last.lock);
    last.settings = settings;
    return settings;
}

// The settings as this thread may know them: read afresh on the main thread,
// the main thread's last reading on any other.
ProxySettings currentProxySettings()
{
    if (isMainThread())
        return readProxySettings();
    LastReading& last = lastReading();
    std::lock_guard<std::mutex> guard(last.lock);
    return last.settings;
}

// The defaults load hook: keeps the last reading in step with the file.
void readProxySettingsAfterLoad()
{
    if (isMainThread())
        readProxySettings();
}

// Whether the URL stream of a transfer was aborted (cancel()).
bool urlStreamStopped(FStream& stream)
{
    return static_cast<FUrlStream&>(stream).isStopped();
}

void wipe(FTypes::String& string)
{
    if (string.text())
        PlatformSecrets::wipe(const_cast<char*>(string.text()), size_t(string.length()));
    string.assignCString(nullptr);
}

// "<header>: Basic <base64 of user:password>\r\n" onto request; nothing when
// the pair holds a byte the encoding refuses (128 or more).
void appendBasicCredentials(std::string& request, const char* header, const char* userName, const char* secret)
{
    FTypes::String pair(userName);
    pair.appendCString(":");
    pair.appendCString(secret);
    if (base64Encode(pair))
    {
        request += header;
        request += ": Basic ";
        request += textOf(pair);
        request += "\r\n";
    }
    wipe(pair);
}

}  // namespace

FUrlHttpHandler::FUrlHttpHandler(FUrl* url) : FUrlHandler(url)
{
    readSettings();
}

FUrlHttpHandler::FUrlHttpHandler(const FUrlHttpHandler& other)
    : FUrlHandler(other), contentLength(other.contentLength), headerText(other.headerText),
      sendProxyAuthorization(other.sendProxyAuthorization), sendAuthorization(other.sendAuthorization),
      user(other.user), password(other.password), accepted(other.accepted), proxy(other.proxy),
      loginWaitLimit(other.loginWaitLimit)
{
}

FUrlHttpHandler::~FUrlHttpHandler()
{
    if (loginPosted)
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelPostedForObject(this);
    wipe(password);
}

FUrlHandler* FUrlHttpHandler::create(FUrl* url)
{
    return new FUrlHttpHandler(url);
}

bool FUrlHttpHandler::registerScheme()
{
    FDefaultPool::addLoadHook(&readProxySettingsAfterLoad);
    return FUrl::registerHandler("http", 80, &FUrlHttpHandler::create);
}

void FUrlHttpHandler::readSettings()
{
    proxy = currentProxySettings();
}

int32_t FUrlHttpHandler::handleMessage(FMessage* message)
{
    if (!message || !message->isName(kLoginMessage))
        return 0;
    {
        // The request of a wait that gave up shows no dialog.
        std::lock_guard<std::mutex> guard(loginLock);
        if (loginState == LoginState::kWithdrawn)
        {
            loginState = LoginState::kNone;
            return 1;
        }
    }
    // The dialog types into strings of its own: its answer is dropped when
    // the wait gives up meanwhile.
    FString typedUser;
    FString typedPassword;
    const bool confirmed =
        runLoginDialog(getTranslatedText(loginTitle), "", nullptr, nullptr, typedUser, typedPassword);
    {
        std::lock_guard<std::mutex> guard(loginLock);
        if (loginState == LoginState::kWithdrawn)
        {
            loginState = LoginState::kNone;
        }
        else
        {
            accepted = confirmed;
            if (confirmed)
            {
                wipe(user);
                wipe(password);
                user.assignCString(typedUser.text());
                password.assignCString(typedPassword.text());
            }
            if (loginState == LoginState::kWaiting)
                loginState = LoginState::kAnswered;
        }
    }
    wipe(typedPassword);
    loginDone.signal();
    return 1;
}

bool FUrlHttpHandler::open()
{
    if (stream)
        return true;
    {
        std::lock_guard<std::mutex> guard(streamLock);
        opening = true;
        cancelRequested = false;
    }
    // The main thread reads the settings afresh; a transfer on another
    // thread keeps the copy it was given.
    if (isMainThread())
        readSettings();
    const ProxySettings settings = proxy;
    bool result = false;
    for (int32_t reopens = 0; reopens <= kMaxReopens; ++reopens)
    {
        const Outcome outcome = exchange(settings);
        if (outcome != Outcome::kReopen)
        {
            result = outcome == Outcome::kSucceeded;
            break;
        }
    }
    std::lock_guard<std::mutex> guard(streamLock);
    opening = false;
    cancelRequested = false;
    return result;
}

bool FUrlHttpHandler::close()
{
    FStream* closing = nullptr;
    {
        std::lock_guard<std::mutex> guard(streamLock);
        closing = stream;
        stream = nullptr;
    }
    if (!closing)
        return false;
    const bool disconnected = static_cast<FUrlStream*>(closing)->close();
    closing->release();
    return disconnected;
}

void FUrlHttpHandler::cancel()
{
    {
        std::lock_guard<std::mutex> guard(streamLock);
        if (opening)
            cancelRequested = true;
        if (stream)
            static_cast<FUrlStream*>(stream)->abort();
    }
    // Wakes a login wait, which then finds the cancel.
    loginDone.signal();
}

bool FUrlHttpHandler::isCancelRequested()
{
    std::lock_guard<std::mutex> guard(streamLock);
    return cancelRequested;
}

bool FUrlHttpHandler::attach(FUrlStream* newStream)
{
    std::lock_guard<std::mutex> guard(streamLock);
    if (cancelRequested)
        return false;
    stream = newStream;
    return true;
}

void FUrlHttpHandler::dropStream()
{
    FStream* dropped = nullptr;
    {
        std::lock_guard<std::mutex> guard(streamLock);
        dropped = stream;
        stream = nullptr;
    }
    if (!dropped)
        return;
    static_cast<FUrlStream*>(dropped)->close();
    dropped->release();
}

FUrlHttpHandler::Outcome FUrlHttpHandler::exchange(const ProxySettings& settings)
{
    headerText.assignCString(nullptr);
    if (!url)
        return Outcome::kFailed;

    auto* connection = new FUrlStream;
    connection->setUrl(url);
    if (!attach(connection))
    {
        connection->release();
        return Outcome::kFailed;
    }
    const bool connected = settings.useProxy ? connection->connect(textOf(settings.host), settings.port, kTcp)
                                             : connection->connect(textOf(url->getHost()), url->getPort(), kTcp);
    if (!connected)
    {
        dropStream();
        return Outcome::kFailed;
    }

    // The request target: the escaped path, behind the absolute URL's
    // scheme, host and port when it goes to a proxy. The Host line never
    // carries a port.
    FTypes::String target(url->getPath());
    FUrl::escape(&target);
    std::string request;
    // Room for everything at once, so that no copy of the credentials is
    // left behind by a reallocation.
    request.reserve(size_t(target.length()) + 2 * size_t(url->getHost().length()) +
                    size_t(url->getProtocol().length()) + 2 * PlatformSecrets::kMaxSecretBytes +
                    2 * size_t(settings.user.length() + user.length() + password.length()) + 512);
    request = "GET ";
    if (settings.useProxy)
    {
        request += textOf(url->getProtocol());
        request += "://";
        request += textOf(url->getHost());
        if (url->getPort() != 0)
        {
            // Appended in two steps: g++ 12 at -O3 takes a literal placed in
            // front of a temporary string for an overlapping copy.
            request += ':';
            request += std::to_string(unsigned(url->getPort()));
        }
    }
    request += "/";
    request += textOf(target);
    request += " HTTP/1.0\r\nHost: ";
    request += textOf(url->getHost());
    request += "\r\n";
    if (sendProxyAuthorization)
    {
        std::string proxyPassword;
        PlatformSecrets::read("Proxy Passwd", proxyPassword);
        appendBasicCredentials(request, "Proxy-Authorization", textOf(settings.user), proxyPassword.c_str());
        PlatformSecrets::wipe(proxyPassword);
    }
    if (sendAuthorization)
        appendBasicCredentials(request, "Authorization", textOf(user), textOf(password));
    request += kUserAgentLine;

    const int64_t sent = connection->write(request.data(), int64_t(request.size()));
    const bool complete = sent == int64_t(request.size());
    PlatformSecrets::wipe(request);
    if (!complete)
    {
        dropStream();
        return Outcome::kFailed;
    }

    FHttpResponseHead head(&urlStreamStopped);
    switch (head.read(*connection, headerText, contentLength))
    {
        case FHttpResponseHead::Result::kFailed:
            // Nothing received, too much, or cancelled: the stream is of no use.
            dropStream();
            return Outcome::kFailed;
        case FHttpResponseHead::Result::kRedirect:
        {
            const FString oldProtocol = url->getProtocol();
            const FString oldHost = url->getHost();
            const uint16_t oldPort = url->getPort();
            url->setUrl(head.getLocation());
            // Credentials typed for one server go to no other.
            if (url->getProtocol().compareString(oldProtocol, 1) != 0 ||
                url->getHost().compareString(oldHost, 1) != 0 || url->getPort() != oldPort)
            {
                sendAuthorization = 0;
                wipe(user);
                wipe(password);
            }
            dropStream();
            // Redirects lead to "http" URLs only (the scheme's case ignored).
            constexpr int32_t kIgnoreCase = 2;
            return url->getProtocol().compareCString("http", kIgnoreCase) == 0 ? Outcome::kReopen : Outcome::kFailed;
        }
        case FHttpResponseHead::Result::kProxyChallenge:
            sendProxyAuthorization = 1;
            dropStream();
            return Outcome::kReopen;
        case FHttpResponseHead::Result::kServerChallenge:
            dropStream();
            return askForLogin() ? Outcome::kReopen : Outcome::kFailed;
        case FHttpResponseHead::Result::kEnded:
            break;
    }
    // An error status keeps the stream at the error body.
    return head.isErrorStatus() ? Outcome::kFailed : Outcome::kSucceeded;
}

bool FUrlHttpHandler::askForLogin()
{
    // The dialog runs on the main thread's loop. Nobody can answer on the
    // main thread itself, without a messenger to carry the request, without
    // a dialog or without a loop: the login counts as cancelled at once.
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger || isMainThread() || !FLoginHook::getHook() || !messenger->isLoopRunning())
        return false;
    sendAuthorization = 1;
    {
        std::lock_guard<std::mutex> guard(loginLock);
        loginState = LoginState::kWaiting;
    }
    loginDone.reset();
    loginPosted = true;
    messenger->post(this, new FMessage(kLoginMessage), true);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(loginWaitLimit);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int32_t slice = int32_t(std::max<int64_t>(0, std::min<int64_t>(left.count(), kLoginPollInterval)));
        loginDone.wait(slice);
        std::lock_guard<std::mutex> guard(loginLock);
        if (loginState == LoginState::kAnswered)
        {
            loginState = LoginState::kNone;
            return accepted;
        }
        if (isCancelRequested() || !messenger->isLoopRunning() || FMessenger::getGlobal() != messenger ||
            std::chrono::steady_clock::now() >= deadline)
        {
            // The request stays queued (taking it back would wait for a
            // dialog that may be on screen); it finds itself withdrawn.
            loginState = LoginState::kWithdrawn;
            return false;
        }
    }
}

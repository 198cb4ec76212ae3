#include "io/url/furlhttphandler.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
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
#include "io/url/furl.h"
#include "io/url/furlstream.h"
#include "platform/files/platformsecrets.h"

CM_DEFINE_CLASS(FUrlHttpHandler, FUrlHandler)

namespace
{

constexpr int kTcp = 6;

// Answers of readHeadLine besides a line's length.
constexpr int32_t kEndOfData = -1;
constexpr int32_t kHeadTooLong = -2;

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

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether text begins with prefix, ASCII letters compared without case.
bool startsWithIgnoringCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text == '\0' || lowerAscii(*text) != lowerAscii(*prefix))
            return false;
    return true;
}

bool equalsIgnoringCase(const char* a, const char* b)
{
    return startsWithIgnoringCase(a, b) && std::strlen(a) == std::strlen(b);
}

// The text from offset on; "" when the line is shorter.
const char* from(const std::string& line, size_t offset)
{
    return offset <= line.size() ? line.c_str() + offset : "";
}

// The decimal integer at the start of text, as the C library's atoi reads it
// (white space, a sign, digits), held within 32 bits; 0 without digits.
int32_t leadingInt(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= int64_t(INT32_MAX) + 1)
            value = value * 10 + (*text - '0');
    if (negative)
        return value > int64_t(INT32_MAX) ? INT32_MIN : int32_t(-value);
    return value > INT32_MAX ? INT32_MAX : int32_t(value);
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

// One line of the head, read byte by byte so that the head's bound holds
// within a line too. The line ends after a line feed or a zero byte, which
// is removed together with a carriage return before a line feed. Answers the
// line's length, kEndOfData when the data ended before any byte or the
// stream was aborted, kHeadTooLong when the head grew past its bound.
int32_t readHeadLine(FUrlStream& stream, std::string& line, int64_t& headBytes)
{
    line.clear();
    bool ended = false;
    while (!stream.isStopped())
    {
        if (headBytes >= FUrlHttpHandler::kMaxHeadBytes)
            return kHeadTooLong;
        char byte = 0;
        if (stream.read(&byte, 1) != 1)
        {
            ended = true;
            break;
        }
        ++headBytes;
        line.push_back(byte);
        if (byte == '\n' || byte == '\0')
            break;
    }
    if (stream.isStopped() || (ended && line.empty()))
        return kEndOfData;
    if (!line.empty() && (line.back() == '\n' || line.back() == '\0'))
    {
        const bool lineFeed = line.back() == '\n';
        line.pop_back();
        if (lineFeed && !line.empty() && line.back() == '\r')
            line.pop_back();
    }
    return int32_t(line.size());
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

    int32_t status = 0;
    int64_t headBytes = 0;
    std::string line;
    for (bool first = true;; first = false)
    {
        const int32_t length = readHeadLine(*connection, line, headBytes);
        if (length == kHeadTooLong || connection->isStopped())
        {
            dropStream();
            return Outcome::kFailed;
        }
        if (length > 0)
        {
            headerText.appendCString(line.c_str());
            headerText.appendCString("\n");
        }
        if (first)
        {
            const size_t space = line.find(' ');
            status = space == std::string::npos ? 0 : leadingInt(line.c_str() + space + 1);
            if (length <= 0)
                break;
            continue;
        }
        if (length <= 0)
            break;

        const char* text = line.c_str();
        if (startsWithIgnoringCase(text, "Content-Length:"))
        {
            // The number is read from the 17th character, just after
            // "Content-Length: ".
            contentLength = int64_t(leadingInt(from(line, 16)));
        }
        else if (startsWithIgnoringCase(text, "Location:") && (status == 301 || status == 302 || status == 307))
        {
            const FString oldProtocol = url->getProtocol();
            const FString oldHost = url->getHost();
            const uint16_t oldPort = url->getPort();
            url->setUrl(from(line, 9));
            // Credentials typed for one server go to no other.
            if (url->getProtocol().compareString(oldProtocol, 1) != 0 ||
                url->getHost().compareString(oldHost, 1) != 0 || url->getPort() != oldPort)
            {
                sendAuthorization = 0;
                wipe(user);
                wipe(password);
            }
            dropStream();
            return equalsIgnoringCase(textOf(url->getProtocol()), "http") ? Outcome::kReopen : Outcome::kFailed;
        }
        else if (startsWithIgnoringCase(text, "Proxy-Authenticate:") && status == 407)
        {
            if (startsWithIgnoringCase(from(line, 20), "Basic"))
            {
                sendProxyAuthorization = 1;
                dropStream();
                return Outcome::kReopen;
            }
        }
        else if (startsWithIgnoringCase(text, "WWW-Authenticate:") && status == 401)
        {
            if (startsWithIgnoringCase(from(line, 18), "Basic"))
            {
                dropStream();
                return askForLogin() ? Outcome::kReopen : Outcome::kFailed;
            }
        }
    }

    // Nothing received: the stream is of no use.
    if (headerText.isEmpty())
    {
        dropStream();
        return Outcome::kFailed;
    }
    // An error status keeps the stream at the error body.
    return status >= 400 && status <= 599 ? Outcome::kFailed : Outcome::kSucceeded;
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

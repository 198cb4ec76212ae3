// The HTTP URL handler against the scripted loopback server: the request it
// sends, the head it reads, redirects, proxy retries, logins through the
// messenger, the bound on re-opens, cancel, and the URL stream's way back
// through the file system.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/hooks/fhooklists.h"
#include "base/hooks/fstartup.h"
#include "base/messaging/fmessenger.h"
#include "io/alerts/floginhook.h"
#include "io/filesystem/ffilesystem.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "io/tests/sockets/test_nsocket_loopback.h"
#include "io/tests/url/test_http_server.h"
#include "io/url/furl.h"
#include "io/url/furlhttphandler.h"
#include "io/url/furlhttpshandler.h"
#include "io/url/furlstream.h"
#include "platform/files/platformfolders.h"

namespace
{

using httptest::Response;
using httptest::Server;

// The trailing blank line ends the request head, so this constant has to be appended last. Tests
// that compare a whole request with == therefore also show that no further header follows the user
// agent.
const std::string kUserAgent = "User-Agent: Morvalden HTTP URL Handler\r\n\r\n";

// Building a std::string from a null pointer is undefined, so a String whose text() is null is
// turned into "" before it reaches a comparison.
std::string str(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

// The registry keeps its entries for the process's life: register once.
void registerHttpSchemes()
{
    // A function-local static is initialised once, even when several threads arrive together, so
    // later fixtures skip the registration. The && stops at the first false: https is registered
    // only after http has succeeded. The result itself is not looked at here; a scheme that was
    // not registered shows up when attachHandler finds no handler.
    static const bool registered = FUrlHttpHandler::registerScheme() && FUrlHttpsHandler::registerScheme();
    (void)registered;
}

// A port on which nothing listens: one the system gave and took back.
uint16_t unusedPort()
{
    // Starts at 0, the value that callers check for before they rely on the port. The listener is
    // released before the return, since a connection to the port must be refused, not accepted.
    uint16_t port = 0;
    NSocket* listener = loopback::makeListener(&port);
    if (listener)
        listener->release();
    return port;
}

// The settings group "HttpHandlerDefaults" for one scope; the group is
// removed again afterwards.
class ProxySettings
{
public:
    // Construct this before the URL's handler is attached: a handler copies the settings when it
    // is made, and one that opens on a worker goes on using that copy. The true passed to getGroup
    // asks for the group to be created; tests that change a setting later pass false and work on
    // the group made here.
    ProxySettings(int64_t useProxy, const char* host, int64_t port, const char* user)
    {
        FDefaults* group = FDefaultPool::get()->getGroup("HttpHandlerDefaults", 0, true);
        group->setInt64("Use Proxy", useProxy);
        group->setString("Proxy Host", host);
        group->setInt64("Proxy Port", port);
        group->setString("Proxy User", user);
    }
    // Copying is ruled out because each object removes the group when it ends; the first copy to
    // go would take the settings away from the other.
    ProxySettings(const ProxySettings&) = delete;
    ProxySettings& operator=(const ProxySettings&) = delete;
    ~ProxySettings() { FDefaultPool::get()->removeGroup("HttpHandlerDefaults", 0); }
};

// Login answers scripted per test; records how it was asked.
class ScriptedLogin : public FLoginHook
{
public:
    // Runs on whichever thread delivers the login request, and records that thread along with the
    // arguments. Null texts are stored as "(null)", so a test can tell a missing message from an
    // empty one. A refusal returns before user and password are touched, which leaves the caller's
    // strings as they were.
    bool runLoginDialog(const char* title, const char* message, const char* initialUser, const char* initialPassword,
                        FTypes::String& user, FTypes::String& password) override
    {
        ++calls;
        seenTitle = title ? title : "(null)";
        seenMessage = message ? message : "(null)";
        presetGiven = initialUser || initialPassword;
        onMainThread = isMainThread();
        if (!confirm)
            return false;
        user.assignCString(answerUser.c_str());
        password.assignCString(answerPassword.c_str());
        return true;
    }

    // The fields above the counter are the script, set by a test before it opens; the others are
    // the record. Only calls is reset between the cases of a table, as the rest is overwritten by
    // the next call. A test that expects no call must therefore look at calls and not at the seen
    // texts.
    bool confirm = true;
    std::string answerUser = "user";
    std::string answerPassword = "pass";
    int calls = 0;
    std::string seenTitle;
    std::string seenMessage;
    bool presetGiven = false;
    bool onMainThread = false;
};

// open() on a thread of its own: done tells when it returned, finish()
// joins the thread and gives open()'s answer.
class OpenOnThread
{
public:
    // The result is written before done is set, so a thread that sees done knows that open() has
    // returned and its answer is stored. The thread keeps this and the handler as plain pointers:
    // declare the URL that owns the handler before this object, so that the join comes before the
    // handler goes.
    explicit OpenOnThread(FUrlHandler* handler)
        : thread(
              [this, handler]
              {
                  result = handler->open();
                  done = true;
              })
    {
    }
    // The running thread writes through the this pointer it captured, so the object must stay
    // where it was built; a copy would not receive the result.
    OpenOnThread(const OpenOnThread&) = delete;
    OpenOnThread& operator=(const OpenOnThread&) = delete;
    // Covers a test that leaves early through a failed ASSERT. Destroying a std::thread that is
    // still joinable ends the program, so the join happens here if finish() was not called. It
    // waits for as long as open() takes.
    ~OpenOnThread()
    {
        if (thread.joinable())
            thread.join();
    }

    // May be called once: joining a thread that was already joined throws. The join also makes it
    // valid to read result, which is a plain bool and not atomic.
    bool finish()
    {
        thread.join();
        return result;
    }

    std::atomic<bool> done{false};

private:
    bool result = false;
    std::thread thread;  // last: it starts once the fields above exist
};

// Fixture for the handler tests. It swaps process-wide state (the network flag, the login hook and
// the preferences folder) for the test's own and puts it back in TearDown, so these tests must not
// run side by side in one process. The thread that runs a test body acts as the main thread;
// transfers that may need a login go to a worker.
class HttpHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // exchange sets the flag and hands back the old value in one step. This value and the
        // previous login hook are saved before the ASSERT below, because TearDown runs even when
        // SetUp stops there, and it restores both.
        previousNetwork = NStream::networkReady.exchange(true);
        registerHttpSchemes();
        // This thread plays the application's main thread, which delivers
        // posted messages.
        const bool stop = false;
        runStartupSequence(stop, noHooks);
        previousLogin = FLoginHook::setHook(&login);
        ASSERT_TRUE(secrets.isValid());
        // The proxy password is read from a file in the preferences folder. Pointing that folder
        // at the scratch folder lets writeSecret supply the file and keeps the tests away from the
        // user's own preferences.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, secrets.path().c_str());
    }
    void TearDown() override
    {
        // A null override ends the redirection. The hook is put back here too, while the login
        // member still exists; left in place, it would point to a destroyed object once the
        // fixture is gone.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        FLoginHook::setHook(previousLogin);
        NStream::networkReady = previousNetwork;
    }

    // A URL of the loopback server with its handler attached.
    static FUrlHttpHandler* attachHandler(FUrl& url)
    {
        // Attaching creates the handler, and with it the copy of the proxy settings. The cast
        // gives null for a missing handler or one of another class, so callers assert on the
        // result. The URL keeps the handler; the pointer is good only while the URL lives.
        EXPECT_TRUE(url.findHandler());
        return dynamic_cast<FUrlHttpHandler*>(url.getHandler());
    }

    // open() on a worker thread while this thread delivers posted messages,
    // as the main thread's idle loop does. A run that does not end within
    // ten seconds aborts the test program rather than hang it.
    static bool openOnWorker(FUrlHandler* handler)
    {
        // Tells the messenger that a loop is delivering for as long as this scope lasts. Without
        // it a login request is cancelled at once instead of being posted, and the dialog would
        // not be reached.
        FMessenger::LoopScope loop(*FMessenger::getGlobal());
        OpenOnThread worker(handler);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!worker.done)
        {
            // The messenger is fetched anew on each turn and checked for null. Delivering here is
            // what runs the login dialog on this thread while the worker waits inside open().
            if (FMessenger* messenger = FMessenger::getGlobal())
                messenger->dispatchPosted();
            if (std::chrono::steady_clock::now() > deadline)
            {
                // Returning from here would not help: the destructor of worker joins the thread
                // and would hang on the same open(). Aborting is the way to stop the run with a
                // message.
                std::fprintf(stderr, "open() on the worker did not end\n");
                std::abort();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return worker.finish();
    }

    // Waits until done is set, while this thread delivers nothing; a wait of
    // more than ten seconds aborts the test program rather than hang it.
    static void waitWithoutDelivering(const std::atomic<bool>& done, const char* what)
    {
        // For cases where nothing may be delivered: had this loop dispatched messages, a pending
        // login could be answered and the test would pass or fail for the wrong reason. The text
        // in what names the wait in the abort message.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                std::fprintf(stderr, "%s did not end\n", what);
                std::abort();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void writeSecret(const char* name, const std::string& content, mode_t mode)
    {
        // The temporary ofstream is destroyed at the end of its statement, which flushes and
        // closes the file before its mode is set. chmod sets the mode exactly, whatever the umask
        // is, and also resets it when an earlier case left the file with another mode. A failed
        // ASSERT leaves only this helper, not the test that called it.
        const std::string path = secrets.at(name);
        std::ofstream(path, std::ios::binary) << content;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    static std::string readBody(FStream* stream, size_t size)
    {
        // One read into a buffer of the size asked for, then cut to the count that came; zero or a
        // negative count gives an empty string. Asking for more than the expected body makes
        // surplus bytes visible in the comparison.
        std::string body(size, '\0');
        const int64_t got = stream->read(body.data(), int64_t(size));
        body.resize(got > 0 ? size_t(got) : 0);
        return body;
    }

    FHookLists noHooks;
    ScriptedLogin login;
    nativetest::ScratchFolder secrets;

private:
    bool previousNetwork = false;
    FLoginHook* previousLogin = nullptr;
};

// ---------------------------------------------------------------------------
// The request

TEST_F(HttpHandler, TheRequestCarriesTheEscapedPathTheHostAndTheUserAgentLast)
{
    // One scripted answer serves the connections of all five cases, and the server's request log
    // grows with each of them.
    Server server({{"HTTP/1.0 200 OK\r\n\r\n", ""}});
    ASSERT_TRUE(server.isRunning());
    // In the proxy cases the URL names this port, where nobody listens. A handler that ignored the
    // proxy and connected directly would fail, so an answer proves that the request took the
    // proxy's way.
    const uint16_t elsewhere = unusedPort();
    ASSERT_NE(elsewhere, 0);
    const std::string port = std::to_string(elsewhere);
    struct Case
    {
        const char* name;
        int64_t useProxy;  // the proxy is the server
        uint16_t urlPort;
        std::string requestLine;
    };
    // A direct request names only the path, a proxied one the whole URL. Port 0 in the URL means
    // no port is written. For the masks, 0x100000000 has low 32 bits of 0 and goes direct, while
    // 0x100000001 leaves 1 and uses the proxy.
    const Case cases[] = {
        {"direct", 0, server.getPort(), "GET /a%20b/c.txt HTTP/1.0\r\n"},
        {"through a proxy", 1, elsewhere, "GET http://127.0.0.1:" + port + "/a%20b/c.txt HTTP/1.0\r\n"},
        {"through a proxy, no port", 1, 0, "GET http://127.0.0.1/a%20b/c.txt HTTP/1.0\r\n"},
        // "Use Proxy" counts by its low 32 bits.
        {"high bits only", 0x100000000LL, server.getPort(), "GET /a%20b/c.txt HTTP/1.0\r\n"},
        {"high and low bits", 0x100000001LL, elsewhere, "GET http://127.0.0.1:" + port + "/a%20b/c.txt HTTP/1.0\r\n"},
    };
    size_t index = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ProxySettings settings(test.useProxy, "127.0.0.1", server.getPort(), "");
        // The path is given decoded and without a leading slash: "a b/c.txt" must go out as
        // "/a%20b/c.txt".
        FUrl url("http", "127.0.0.1", test.urlPort, "a b/c.txt", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        EXPECT_TRUE(handler->open());
        const std::vector<std::string> requests = server.requests();
        // The log holds the requests of earlier cases as well, so case number index must have
        // added exactly one entry, at position index. The ASSERT guards the access on the next
        // line.
        ASSERT_EQ(requests.size(), index + 1);
        // The whole request is compared, so an extra or reordered header fails too. The Host line
        // carries no port, even where the URL has one.
        EXPECT_EQ(requests[index], test.requestLine + "Host: 127.0.0.1\r\n" + kUserAgent);
        ++index;
    }
}

// ---------------------------------------------------------------------------
// The head

TEST_F(HttpHandler, TheHeadIsReadUpToItsBlankLineAndTheStreamStaysAtTheBody)
{
    struct Case
    {
        const char* name;
        std::string response;
        bool result;
        // Expected lines end in a bare LF whatever the server sent, and the blank line is not part
        // of the text: "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nBODY" gives "HTTP/1.0 200 OK\nServer:
        // t\n".
        std::string headerText;
        int64_t contentLength;
        std::string body;  // the bytes read after the head; none without a stream
        // Separate from result, because a 404 makes open() return false and still keeps the stream
        // for reading the error body. The stream is gone only where no status line came.
        bool streamKept;
    };
    const std::string ok = "HTTP/1.0 200 OK\n";
    const Case cases[] = {
        {"CR LF lines", "HTTP/1.0 200 OK\r\nServer: t\r\n\r\nBODY", true, ok + "Server: t\n", 0, "BODY", true},
        {"LF lines", "HTTP/1.0 200 OK\nServer: t\n\nBODY", true, ok + "Server: t\n", 0, "BODY", true},
        {"404", "HTTP/1.0 404 Not Found\r\n\r\nGONE", false, "HTTP/1.0 404 Not Found\n", 0, "GONE", true},
        {"500 then end", "HTTP/1.0 500 Oops\r\n", false, "HTTP/1.0 500 Oops\n", 0, "", true},
        {"303 is not followed", "HTTP/1.0 303 See Other\r\nLocation: http://127.0.0.1:1/x\r\n\r\nB", true,
         "HTTP/1.0 303 See Other\nLocation: http://127.0.0.1:1/x\n", 0, "B", true},
        {"length in lower case", "HTTP/1.0 200 OK\r\ncontent-length: 12\r\n\r\nhello world!", true,
         ok + "content-length: 12\n", 12, "hello world!", true},
        {"length without a blank", "HTTP/1.0 200 OK\r\nContent-Length:12\r\n\r\nxx", true, ok + "Content-Length:12\n",
         2, "xx", true},
        {"Location under 200", "HTTP/1.0 200 OK\r\nLocation: http://127.0.0.1:1/elsewhere\r\n\r\nHERE", true,
         ok + "Location: http://127.0.0.1:1/elsewhere\n", 0, "HERE", true},
        {"nothing received", "", false, "", 0, "", false},
        {"no status line", "\r\n\r\nBODY", false, "", 0, "", false},
    };
    // One server for the table: connection n gets the n-th case's answer.
    std::vector<Response> script;
    // Script and table have to stay in the same order, one answer per case; a case that connected
    // twice would shift the answers of those after it.
    for (const Case& test : cases)
        script.push_back({test.response, ""});
    Server server(script);
    ASSERT_TRUE(server.isRunning());
    int connections = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        FUrl url("http", "127.0.0.1", server.getPort(), "index.html", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        EXPECT_EQ(handler->open(), test.result);
        EXPECT_EQ(str(handler->getHeaderText()), test.headerText);
        EXPECT_EQ(handler->getContentLength(), test.contentLength);
        ASSERT_EQ(handler->getStream() != nullptr, test.streamKept);
        if (handler->getStream())
        {
            // Asks for eight bytes more than expected. For "BODY" that is 12 with 4 received, so a
            // head line left unread in the stream would appear in the result.
            EXPECT_EQ(readBody(handler->getStream(), test.body.size() + 8), test.body);
        }
        // Neither a 303 nor a Location under 200 leads anywhere else.
        EXPECT_EQ(server.connections(), ++connections);
        EXPECT_EQ(str(url.getHost()), "127.0.0.1");
        EXPECT_EQ(url.getPort(), server.getPort());
    }
}

// Walks one handler through open, open again, close and re-open. close() answers true only when
// there was a stream to close, so it gives false before the first open and on the second close.
TEST_F(HttpHandler, AnOpenHandlerAnswersTrueWithoutTrafficUntilClosed)
{
    Server server({{"HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nBODY", ""}});
    ASSERT_TRUE(server.isRunning());
    FUrl url("http", "127.0.0.1", server.getPort(), "x", nullptr, nullptr);
    FUrlHttpHandler* handler = attachHandler(url);
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(handler->close());

    ASSERT_TRUE(handler->open());
    FStream* stream = handler->getStream();
    // With a stream already held, open() returns true and neither connects nor replaces it, as the
    // unchanged pointer and the connection count of 1 show. A caller who wants fresh data must
    // close first.
    EXPECT_TRUE(handler->open());
    EXPECT_EQ(handler->getStream(), stream);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(handler->getContentLength(), 4);

    EXPECT_TRUE(handler->close());
    EXPECT_EQ(handler->getStream(), nullptr);
    EXPECT_FALSE(handler->close());
    // The length of the last head stays after the close.
    EXPECT_EQ(handler->getContentLength(), 4);

    ASSERT_TRUE(handler->open());
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(handler->close());
}

TEST_F(HttpHandler, AHeadPastItsBoundFailsAndLeavesNoStream)
{
    // Two ways past the limit: a head that the server lengthens through its option, and a single
    // header line of 70000 characters. The second shows that the bound also holds within one line,
    // before its end has been seen.
    const std::vector<Response> cases = {
        {"HTTP/1.0 200 OK\r\n", "head:1048576"},
        {"HTTP/1.0 200 OK\r\nX-Long: " + std::string(70000, 'a') + "\r\n\r\n", ""},
    };
    Server server(cases);
    ASSERT_TRUE(server.isRunning());
    for (const Response& response : cases)
    {
        SCOPED_TRACE(response.option);
        FUrl url("http", "127.0.0.1", server.getPort(), "big", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);
        EXPECT_FALSE(handler->open());
        EXPECT_EQ(handler->getStream(), nullptr);
        // The text gathered before the failure may remain, but it must not have grown beyond the
        // bound.
        EXPECT_LE(handler->getHeaderText().length(), FUrlHttpHandler::kMaxHeadBytes);
    }
}

// ---------------------------------------------------------------------------
// Connections

TEST_F(HttpHandler, AFailedConnectionLeavesNoStreamSoTheNextOpenConnectsAgain)
{
    // If the stream of a failed connection were kept, the second open() would take the handler for
    // open and return true without connecting. The single request counted at the end shows that it
    // did connect.
    Server server({{"HTTP/1.0 200 OK\r\n\r\n", ""}});
    ASSERT_TRUE(server.isRunning());
    const uint16_t closedPort = unusedPort();
    ASSERT_NE(closedPort, 0);
    FUrl url("http", "127.0.0.1", closedPort, "x", nullptr, nullptr);
    FUrlHttpHandler* handler = attachHandler(url);
    ASSERT_NE(handler, nullptr);

    EXPECT_FALSE(handler->open());
    EXPECT_EQ(handler->getStream(), nullptr);

    // setUrl keeps the attached handler.
    url.setUrl(("http://127.0.0.1:" + std::to_string(server.getPort()) + "/x").c_str());
    ASSERT_EQ(url.getHandler(), handler);
    EXPECT_TRUE(handler->open());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpHandler, HttpsRefusesBeforeAnyConnection)
{
    Server server({{"HTTP/1.0 200 OK\r\n\r\nplain", ""}});
    ASSERT_TRUE(server.isRunning());
    const std::string port = std::to_string(server.getPort());

    FUrl secure = FUrl::FUrlFromText(("https://127.0.0.1:" + port + "/x").c_str());
    ASSERT_TRUE(secure.findHandler());
    EXPECT_TRUE(secure.getHandler()->isClass("FUrlHttpsHandler"));
    // A value that is not null and is never dereferenced. It lets the check below prove that
    // openStream clears the caller's pointer on failure, which a null start value could not show.
    IBStream* stream = reinterpret_cast<IBStream*>(1);
    EXPECT_EQ(secure.openStream(&stream), 1);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(secure.getHandler()->getStream(), nullptr);

    // The server's log is complete once a later request has been answered:
    // the refused open never reached it.
    FUrl plain = FUrl::FUrlFromText(("http://127.0.0.1:" + port + "/x").c_str());
    EXPECT_EQ(plain.openStream(&stream), 0);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpHandler, TheSchemesComeWithTheirDefaultPortsAndHandlerClasses)
{
    struct Case
    {
        const char* text;
        uint16_t port;
        const char* handlerClass;
    };
    const Case cases[] = {
        {"http://example/dir/", 80, "FUrlHttpHandler"},
        {"https://example/dir/", 443, "FUrlHttpsHandler"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.text);
        // The texts name no port, so the number comes from the scheme's registration. The handler
        // is attached but not opened, hence the content length of 0.
        FUrl url = FUrl::FUrlFromText(test.text);
        EXPECT_EQ(url.getPort(), test.port);
        ASSERT_TRUE(url.findHandler());
        EXPECT_TRUE(url.getHandler()->isClass(test.handlerClass));
        EXPECT_EQ(url.getHandler()->getContentLength(), 0);
        // Copies start closed and keep the class.
        CmObject* copy = url.getHandler()->clone();
        EXPECT_TRUE(copy->isClass(test.handlerClass));
        EXPECT_EQ(static_cast<FUrlHandler*>(copy)->getStream(), nullptr);
        copy->release();
    }
}

TEST_F(HttpHandler, CancelFromAnotherThreadEndsABlockedRead)
{
    // The status line comes, then nothing until the connection goes.
    Server server({{"HTTP/1.0 200 OK\r\n", "hold"}});
    ASSERT_TRUE(server.isRunning());
    FUrl url("http", "127.0.0.1", server.getPort(), "slow", nullptr, nullptr);
    FUrlHttpHandler* handler = attachHandler(url);
    ASSERT_NE(handler, nullptr);

    // The worker is declared after the URL, so an early return joins the thread before the handler
    // is destroyed.
    OpenOnThread worker(handler);
    ASSERT_TRUE(server.waitForRequests(1));
    // waitForRequests shows that the request has arrived, not that the worker is already reading.
    // The pause gives it time to block in the read, and done still being false confirms that
    // open() has not returned by itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(worker.done);
    handler->cancel();
    waitWithoutDelivering(worker.done, "cancel of a blocked read");
    EXPECT_FALSE(worker.finish());
    EXPECT_EQ(handler->getStream(), nullptr);
    // A cancel with nothing running changes nothing.
    handler->cancel();
}

// ---------------------------------------------------------------------------
// Redirects and the bound on re-opens

TEST_F(HttpHandler, RedirectsAreFollowedOnlyToHttp)
{
    // connections counts what this case alone adds. finalHost and finalPath are read from the URL
    // after open(): a redirect rewrites the URL itself, even when the new target is then refused,
    // as in the https case, where the path is already "next".
    struct Case
    {
        const char* name;
        std::string redirect;
        bool result;
        int connections;
        const char* finalHost;
        const char* finalPath;
    };
    // The first three cases also vary the header's form: with a blank after the colon, without
    // one, and with the name in capitals. The {port} mark stands for the server's own port, which
    // is not known until the server runs.
    const Case cases[] = {
        {"301", "HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.1:{port}/next\r\n\r\n", true, 2, "127.0.0.1", "next"},
        {"302", "HTTP/1.0 302 Found\r\nLocation:http://127.0.0.1:{port}/next\r\n\r\n", true, 2, "127.0.0.1", "next"},
        {"307", "HTTP/1.0 307 Temporary\r\nLOCATION: http://127.0.0.1:{port}/next\r\n\r\n", true, 2, "127.0.0.1",
         "next"},
        {"to https", "HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1:{port}/next\r\n\r\n", false, 1, "127.0.0.1",
         "next"},
        // A relative location empties the host: the repeated request has
        // nowhere to go.
        {"relative", "HTTP/1.0 301 Moved\r\nLocation: /new\r\n\r\n", false, 1, "", "new"},
    };
    // One server for the table, its answers in the order the cases use them.
    std::vector<Response> script;
    for (const Case& test : cases)
    {
        script.push_back({test.redirect, ""});
        // The second answer is added only where the redirect is followed. For a refused redirect
        // it would stay unused and become the first answer of the next case.
        if (test.connections == 2)
            script.push_back({"HTTP/1.0 200 OK\r\n\r\nnext body", ""});
    }
    Server server(script);
    ASSERT_TRUE(server.isRunning());
    int connections = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        FUrl url("http", "127.0.0.1", server.getPort(), "first", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        EXPECT_EQ(handler->open(), test.result);
        connections += test.connections;
        EXPECT_EQ(server.connections(), connections);
        EXPECT_EQ(str(url.getHost()), test.finalHost);
        EXPECT_EQ(str(url.getPath()), test.finalPath);
        EXPECT_EQ(handler->getStream() != nullptr, test.result);
        if (test.result)
        {
            EXPECT_EQ(readBody(handler->getStream(), 16), "next body");
        }
    }
}

TEST_F(HttpHandler, EndlessRedirectsAndProxyChallengesStopAfterTenReopens)
{
    // A single answer is repeated for each connection, so neither case would end by itself. The
    // two reach a re-open by different ways, a new location and a proxy challenge, and must share
    // the same limit.
    const std::string cases[] = {
        "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:{port}/again\r\n\r\n",
        "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n",
    };
    for (const std::string& response : cases)
    {
        SCOPED_TRACE(response);
        Server server({{response, ""}});
        ASSERT_TRUE(server.isRunning());
        FUrl url("http", "127.0.0.1", server.getPort(), "loop", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        EXPECT_FALSE(handler->open());
        // The first connection is not a re-open, hence the 1 added to the limit. A new server per
        // case starts this count at zero.
        EXPECT_EQ(server.connections(), 1 + FUrlHttpHandler::kMaxReopens);
        EXPECT_EQ(handler->getStream(), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Proxy settings and credentials

TEST_F(HttpHandler, ATransferOnAWorkerKeepsTheProxySettingsOfItsHandler)
{
    // The URL's host "example" is only a name to be sent on; the connection itself goes to this
    // server as the proxy.
    Server proxyServer({{"HTTP/1.0 200 OK\r\n\r\nvia proxy", ""}});
    ASSERT_TRUE(proxyServer.isRunning());
    ProxySettings settings(1, "127.0.0.1", proxyServer.getPort(), "");
    FDefaults* group = FDefaultPool::get()->getGroup("HttpHandlerDefaults", 0, false);
    ASSERT_NE(group, nullptr);
    // The handler is made here, on the main thread, and copies the settings.
    FUrl url("http", "example", 80, "p", nullptr, nullptr);
    FUrlHttpHandler* handler = attachHandler(url);
    ASSERT_NE(handler, nullptr);

    // The defaults change before and while the worker's transfer runs; the
    // transfer goes where the handler's copy says.
    const uint16_t nowhere = unusedPort();
    group->setInt64("Proxy Port", nowhere);
    OpenOnThread worker(handler);
    // Rewrites port and host about once a millisecond while the transfer runs, switching between
    // two wrong values by the lowest bit of round. A worker that read the shared defaults instead
    // of its handler's copy would be sent to one of them.
    for (int64_t round = 0; !worker.done; ++round)
    {
        group->setInt64("Proxy Port", nowhere + (round & 1));
        group->setString("Proxy Host", round & 1 ? "10.0.0.1" : "10.0.0.2");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(worker.finish());
    const std::vector<std::string> requests = proxyServer.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The URL's port 80 is written out in the request line although it is the scheme's default;
    // the Host line leaves it out.
    EXPECT_EQ(requests[0], "GET http://example:80/p HTTP/1.0\r\nHost: example\r\n" + kUserAgent);
    // Needed before the next open(): while the handler still holds its stream, open() would return
    // true without reading the settings again.
    EXPECT_TRUE(handler->close());

    // An open on the main thread reads the settings afresh.
    group->setInt64("Proxy Port", nowhere);
    // The loop above left one of its wrong hosts in the group, so the host is set back as well.
    // The open then fails because nobody listens on the port, which together with getProxySettings
    // shows that the new values were read.
    group->setString("Proxy Host", "127.0.0.1");
    EXPECT_FALSE(handler->open());
    EXPECT_EQ(handler->getProxySettings().port, nowhere);
    EXPECT_EQ(proxyServer.connections(), 1);

    // A handler made on another thread takes the main thread's last reading.
    group->setInt64("Proxy Port", proxyServer.getPort());
    uint16_t seenPort = 0;
    std::thread maker(
        [&]
        {
            FUrl other("http", "example", 80, "q", nullptr, nullptr);
            // The defaults now hold the server's port, but the main thread has not read them since
            // its last open. A handler made on this thread must therefore still report the earlier
            // port.
            if (other.findHandler())
                seenPort = static_cast<FUrlHttpHandler*>(other.getHandler())->getProxySettings().port;
        });
    // The join comes before seenPort is read; the variable is not atomic and has no other
    // protection.
    maker.join();
    EXPECT_EQ(seenPort, nowhere);
}

TEST_F(HttpHandler, AProxyBasicChallengeIsAnsweredWithTheOwnerOnlySecret)
{
    struct Case
    {
        const char* name;
        mode_t mode;
        const char* challenge;
        bool result;
        std::string retryLine;  // empty: no retry
    };
    // Only a Basic challenge is answered, in either letter case. The file mode decides about the
    // password: with 0600 it is used, with 0644 the retry goes out with a shorter credential that
    // lacks it. The file ends in a newline, which is not taken as part of the password.
    const Case cases[] = {
        {"0600 file", 0600, "Basic realm=\"p\"", true, "Proxy-Authorization: Basic cHVzZXI6c2VjcmV0\r\n"},
        {"0644 file", 0644, "basic realm=\"p\"", true, "Proxy-Authorization: Basic cHVzZXI6\r\n"},
        {"Digest", 0600, "Digest realm=\"p\"", false, ""},
    };
    // The challenge is answered whether or not the request went to a proxy.
    // A password in the defaults is never used.
    ProxySettings settings(0, "", 0, "puser");
    FDefaultPool::get()->getGroup("HttpHandlerDefaults", 0, false)->setString("Proxy Passwd", "fromdefaults");
    std::vector<Response> script;
    for (const Case& test : cases)
    {
        script.push_back({std::string("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: ") +
                              test.challenge + "\r\n\r\n",
                          ""});
        // A case without a retry makes one connection only, so an answer added for it would be
        // handed to the next case.
        if (!test.retryLine.empty())
            script.push_back({"HTTP/1.0 200 OK\r\n\r\n", ""});
    }
    Server server(script);
    ASSERT_TRUE(server.isRunning());
    size_t first = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Written before the handler is attached and opened, with the same content but the mode of
        // this case, so the mode is what makes the first two retries differ.
        writeSecret("Proxy Passwd", "secret\n", test.mode);
        FUrl url("http", "127.0.0.1", server.getPort(), "p", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        EXPECT_EQ(handler->open(), test.result);
        const std::vector<std::string> requests = server.requests();
        const size_t count = test.retryLine.empty() ? 1 : 2;
        ASSERT_EQ(requests.size(), first + count);
        // The search also matches inside "Proxy-Authorization", so it covers both headers: no
        // credentials go out before the server has asked for them.
        EXPECT_EQ(requests[first].find("Authorization"), std::string::npos);
        if (!test.retryLine.empty())
        {
            EXPECT_EQ(requests[first + 1], "GET /p HTTP/1.0\r\nHost: 127.0.0.1\r\n" + test.retryLine + kUserAgent);
        }
        first += count;
        // The secret is for the wire only.
        EXPECT_EQ(str(handler->getHeaderText()).find("secret"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Logins

TEST_F(HttpHandler, AServerBasicChallengeAsksTheMainThreadForALogin)
{
    struct Case
    {
        const char* name;
        bool confirm;
        // An empty authorizationLine together with two requests means that the retry is sent
        // without credentials: a user name with a byte of 128 or more is not put into the header.
        // The case still succeeds because the script answers the second request with 200.
        std::string user;
        bool result;
        int requests;
        std::string authorizationLine;  // empty: none in the retry
    };
    const Case cases[] = {
        {"confirmed", true, "user", true, 2, "Authorization: Basic dXNlcjpwYXNz\r\n"},
        {"cancelled", false, "user", false, 1, ""},
        {"user name with a byte of 128 or more", true, "\xE9user", true, 2, ""},
        // Without a GUI no dialog is registered: the login counts as cancelled.
        {"no dialog", true, "", false, 1, ""},
    };
    std::vector<Response> script;
    for (const Case& test : cases)
    {
        script.push_back({"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n", ""});
        if (test.requests == 2)
            script.push_back({"HTTP/1.0 200 OK\r\n\r\nwelcome", ""});
    }
    Server server(script);
    ASSERT_TRUE(server.isRunning());
    size_t first = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        login.calls = 0;
        login.confirm = test.confirm;
        login.answerUser = test.user;
        login.answerPassword = "pass";
        // The case is recognised by its name, so renaming it in the table would register the
        // dialog and change what is tested.
        const bool withDialog = std::string(test.name) != "no dialog";
        // setHook returns the hook it replaces, here the fixture's login. It is put back as soon
        // as open() has returned; should the ASSERT below leave early, TearDown still restores the
        // hook from before the test.
        FLoginHook* registered = FLoginHook::setHook(withDialog ? &login : nullptr);
        FUrl url("http", "127.0.0.1", server.getPort(), "private", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        EXPECT_EQ(openOnWorker(handler), test.result);
        FLoginHook::setHook(registered);
        if (!withDialog)
        {
            EXPECT_EQ(login.calls, 0);
            // The requests still have to be counted although the checks are skipped; otherwise the
            // next case would look at the wrong entries of the log.
            first += size_t(test.requests);
            continue;
        }
        EXPECT_EQ(login.calls, 1);
        EXPECT_TRUE(login.onMainThread);
        EXPECT_EQ(login.seenTitle, "Authentication needed");
        EXPECT_EQ(login.seenMessage, "");
        // Neither a user nor a password is suggested to the dialog, since both arguments must be
        // null.
        EXPECT_FALSE(login.presetGiven);

        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), first + size_t(test.requests));
        if (test.requests == 2)
        {
            EXPECT_EQ(requests[first + 1],
                      "GET /private HTTP/1.0\r\nHost: 127.0.0.1\r\n" + test.authorizationLine + kUserAgent);
        }
        if (test.result)
        {
            EXPECT_EQ(readBody(handler->getStream(), 16), "welcome");
        }
        first += size_t(test.requests);
    }
}

TEST_F(HttpHandler, ALoginThatNoMainThreadCanAnswerFailsAtOnce)
{
    const Response basic = {"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n", ""};
    // The three blocks below use these answers in order, one connection each. A retry in one block
    // would take the next block's answer, and the count at the end would exceed 3.
    Server server({basic, basic, {"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\"\r\n\r\n", ""}});
    ASSERT_TRUE(server.isRunning());

    // On the main thread itself.
    {
        FUrl url("http", "127.0.0.1", server.getPort(), "a", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);
        // This thread is the one that would have to deliver the login request, so waiting for an
        // answer here would never end. open() must give up instead.
        EXPECT_FALSE(handler->open());
        EXPECT_EQ(handler->getStream(), nullptr);
    }
    // On a worker, with the program's messenger gone.
    {
        FUrl url("http", "127.0.0.1", server.getPort(), "b", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);
        // Released before the worker starts and restored after it has been joined, so the worker
        // finds no messenger at any point of its open(). result starts as true, so that the final
        // check fails if open() never stores its answer.
        FMessenger::releaseGlobal();
        bool result = true;
        std::thread worker([&] { result = handler->open(); });
        worker.join();
        FMessenger::restoreGlobal();
        EXPECT_FALSE(result);
    }
    // A Digest challenge is no reason to ask.
    {
        FUrl url("http", "127.0.0.1", server.getPort(), "c", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);
        EXPECT_FALSE(openOnWorker(handler));
        EXPECT_NE(handler->getStream(), nullptr);  // a 401 head keeps its body
    }
    EXPECT_EQ(login.calls, 0);
    EXPECT_EQ(server.connections(), 3);
}

TEST_F(HttpHandler, ALoginWithNobodyToAnswerIsCancelledAtOnce)
{
    struct Case
    {
        const char* name;
        bool withDialog;
        bool loopRunning;
    };
    // Each case takes away one of the two things a login needs, a registered dialog or a running
    // loop, and keeps the other, so each is shown to be enough to cancel.
    const Case cases[] = {
        {"no login dialog registered", false, true},
        {"no loop delivering messages", true, false},
    };
    Server server({{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n", ""}});
    ASSERT_TRUE(server.isRunning());
    FMessenger* messenger = FMessenger::getGlobal();
    int connections = 0;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        FLoginHook* registered = FLoginHook::setHook(test.withDialog ? &login : nullptr);
        // Held by pointer because the scope exists only in some cases and must end at a chosen
        // point, before the next case starts. Merely constructing it delivers nothing.
        std::unique_ptr<FMessenger::LoopScope> loop;
        if (test.loopRunning)
            loop = std::make_unique<FMessenger::LoopScope>(*messenger);
        FUrl url("http", "127.0.0.1", server.getPort(), "private", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);

        // Nobody delivers the posted messages: only an answer at once ends
        // the worker's open().
        OpenOnThread worker(handler);
        waitWithoutDelivering(worker.done, "open() with nobody to answer");
        const bool result = worker.finish();
        loop.reset();
        FLoginHook::setHook(registered);

        EXPECT_FALSE(result);
        // No request may stay in the queue for this handler: it could be delivered after the URL
        // and its handler are gone. The connection count shows that no retry was made either.
        EXPECT_FALSE(messenger->hasPosted(handler));
        EXPECT_EQ(server.connections(), ++connections);
    }
    EXPECT_EQ(login.calls, 0);
}

TEST_F(HttpHandler, AnUnansweredLoginEndsAtItsLimitTheLoopsEndOrACancel)
{
    enum class End
    {
        kTimeLimit,
        kLoopStops,
        kCancel,
    };
    struct Case
    {
        const char* name;
        End end;
    };
    const Case cases[] = {
        {"time limit", End::kTimeLimit},
        {"loop stops", End::kLoopStops},
        {"cancel", End::kCancel},
    };
    Server server({{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n", ""}});
    ASSERT_TRUE(server.isRunning());
    FMessenger* messenger = FMessenger::getGlobal();
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto loop = std::make_unique<FMessenger::LoopScope>(*messenger);
        FUrl url("http", "127.0.0.1", server.getPort(), "private", nullptr, nullptr);
        FUrlHttpHandler* handler = attachHandler(url);
        ASSERT_NE(handler, nullptr);
        // Only the first case gets the short limit, so it cannot be what ends the other two. They
        // keep the handler's own limit.
        handler->setLoginWaitLimit(test.end == End::kTimeLimit ? 100 : FUrlHttpHandler::kLoginWaitLimit);

        OpenOnThread worker(handler);
        // The loop runs but delivers nothing until the wait has ended.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The loop's end or the cancel must hit a login that is already pending. If the scope were
        // reset earlier, open() would find no loop and refuse at once, which is a different case.
        // The time bound keeps a request that is never posted from hanging the test.
        while (!messenger->hasPosted(handler) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(messenger->hasPosted(handler));
        if (test.end == End::kLoopStops)
            loop.reset();
        if (test.end == End::kCancel)
            handler->cancel();
        waitWithoutDelivering(worker.done, "an unanswered login");
        EXPECT_FALSE(worker.finish());

        // The request was withdrawn: delivered late, it shows no dialog.
        messenger->dispatchPosted();
        EXPECT_EQ(login.calls, 0);
        EXPECT_EQ(str(handler->getUser()), "");
    }
}

TEST_F(HttpHandler, CredentialsDoNotFollowARedirectToAnotherPort)
{
    // Created first because its port goes into the redirect that the other server sends.
    Server other({{"HTTP/1.0 200 OK\r\n\r\nother", ""}});
    ASSERT_TRUE(other.isRunning());
    Server first(
        {{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n", ""},
         {"HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(other.getPort()) + "/elsewhere\r\n\r\n",
          ""}});
    ASSERT_TRUE(first.isRunning());
    FUrl url("http", "127.0.0.1", first.getPort(), "private", nullptr, nullptr);
    FUrlHttpHandler* handler = attachHandler(url);
    ASSERT_NE(handler, nullptr);

    // One open() covers three steps: the 401 leads to the login, the retry with credentials gets
    // the 302, and the redirect leads to the second server. It runs on a worker so that this
    // thread can deliver the login.
    EXPECT_TRUE(openOnWorker(handler));
    const std::vector<std::string> toFirst = first.requests();
    ASSERT_EQ(toFirst.size(), 2u);
    EXPECT_NE(toFirst[1].find("Authorization: Basic dXNlcjpwYXNz\r\n"), std::string::npos);
    const std::vector<std::string> toOther = other.requests();
    ASSERT_EQ(toOther.size(), 1u);
    // The host is the same and only the port differs, yet the request must carry no Authorization
    // line. An exact comparison rules out any other header as well.
    EXPECT_EQ(toOther[0], "GET /elsewhere HTTP/1.0\r\nHost: 127.0.0.1\r\n" + kUserAgent);
    // The login is dropped from the handler itself and not just left out of this request, so a
    // later open() has nothing to send.
    EXPECT_FALSE(handler->getSendAuthorization());
    EXPECT_EQ(str(handler->getUser()), "");
}

// ---------------------------------------------------------------------------
// The way back through the file system

TEST_F(HttpHandler, TheFileSystemGivesAUrlStreamBackToItsHandler)
{
    Server server({{"HTTP/1.0 200 OK\r\n\r\nbody", ""}});
    ASSERT_TRUE(server.isRunning());
    FFileSystem* fileSystem = FFileSystem::instance;
    ASSERT_NE(fileSystem, nullptr);
    FUrl url("http", "127.0.0.1", server.getPort(), "f", nullptr, nullptr);

    FStream* stream = fileSystem->openFile(url, FFileSystem::kOpenForReading, nullptr);
    ASSERT_NE(stream, nullptr);
    // Fatal on purpose, as the casts below rely on the class.
    ASSERT_TRUE(stream->isKindOf("FUrlStream"));
    EXPECT_EQ(static_cast<FUrlStream*>(stream)->getUrl(), &url);
    EXPECT_EQ(url.getHandler()->getStream(), stream);
    // A clone is a socket stream of the same URL.
    CmObject* clone = stream->clone();
    EXPECT_EQ(static_cast<FUrlStream*>(clone)->getUrl(), &url);
    clone->release();

    // The handler has to let go of the stream here. If it kept the pointer, its own close() would
    // release the stream a second time; getStream() being null and close() returning false show
    // that it did not.
    EXPECT_TRUE(fileSystem->closeStream(stream));
    EXPECT_EQ(url.getHandler()->getStream(), nullptr);
    EXPECT_FALSE(url.getHandler()->close());

    // A URL stream that no handler holds is disconnected and released.
    auto* stray = new FUrlStream;
    stray->setUrl(&url);
    EXPECT_TRUE(fileSystem->closeStream(stray));
    // A stream without any URL, so there is no handler to ask at all. Neither it nor stray may be
    // used after closeStream, which gives them up.
    auto* orphan = new FUrlStream;
    EXPECT_TRUE(fileSystem->closeStream(orphan));
}

}  // namespace

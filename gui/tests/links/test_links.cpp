// The link opener and the link view: what reaches the desktop's opener (a
// recording program here) for web and mail links, the texts refused before
// anything starts, the address forms, the shell command of mode 2, the
// missing-file note, and link clicks posted to the opener and opened only
// when the messenger delivers them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/links/ulinkview.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/text/ulabel.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformlaunch.h"
#include "gui/tests/links/openerrecorder.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{

using orvtest::OpenerRecorder;

// The browser that logs the messages it gets before handling them.
class LoggingBrowser : public GHTMLBrowser
{
public:
    // Logs first and then leaves the work to the base class, so the link really opens and a test
    // can check both the message and what reached the opener. A message without an address is
    // logged with "-".
    int32_t handleMessage(FMessage* message) override
    {
        const char* address = message->getString("address");
        log.push_back(std::string(message->getName()) + " " + (address ? address : "-"));
        return GHTMLBrowser::handleMessage(message);
    }
    std::vector<std::string> log;
};

// Installs the browser that link clicks go to and sets none when the scope ends, also when an
// ASSERT leaves the test early. It does not bring back an earlier instance.
class ScopedBrowser
{
public:
    explicit ScopedBrowser(GHTMLBrowser* browser) { GHTMLBrowser::setInstance(browser); }
    ~ScopedBrowser() { GHTMLBrowser::setInstance(nullptr); }
    ScopedBrowser(const ScopedBrowser&) = delete;
    ScopedBrowser& operator=(const ScopedBrowser&) = delete;
};

class LinkTest : public ::testing::Test
{
protected:
    // The members still exist at this point, so a message delivered this late reaches the
    // recording script and not the desktop's own opener.
    void TearDown() override
    {
        // Nothing of a test stays queued for the next.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
    }
    // Declared before opener, which puts its script and its record here. Destruction runs in
    // reverse, so the opener override is gone before the folder is.
    orvtest::TempFolder folder;
    OpenerRecorder opener{folder};
};

}  // namespace

TEST_F(LinkTest, MailToEncodesSubjectAndBodyAndAddsThePrefixOnce)
{
    struct Case
    {
        const char* address;
        const char* subject;
        const char* body;
        const char* opened;
    };
    // With the separators between the fields left out of the encoding, "a b&c" has to come out as
    // "a%20b%26c". A bare '&' would start a new field, and the mail program would read "c" as its
    // name.
    const Case cases[] = {
        {"ann@example.org", "N", nullptr, "mailto:ann@example.org?subject=N"},
        {"ann@example.org", nullptr, "hello", "mailto:ann@example.org?body=hello"},
        {"ann@example.org", "s", "t", "mailto:ann@example.org?subject=s&body=t"},
        // A space, "&" or "?" cannot end the field or add another.
        {"ann@example.org", "a b&c", "x?body=y", "mailto:ann@example.org?subject=a%20b%26c&body=x%3Fbody%3Dy"},
        {"mailto:ann@example.org", nullptr, nullptr, "mailto:ann@example.org"},
        // The program's Mac Roman text goes out as UTF-8.
        {"ann@example.org", "Caf\x8E~_.-", nullptr, "mailto:ann@example.org?subject=Caf%C3%A9~_.-"},
    };
    GHTMLBrowser browser;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.opened);
        EXPECT_TRUE(browser.mailTo(c.address, c.subject, c.body));
        // The script writes one argument a line, so comparing the whole output also shows that the
        // address arrived as a single argument. take() removes the record, so each row starts
        // without one.
        EXPECT_EQ(opener.take(), std::string(c.opened) + "\n");
    }
    EXPECT_FALSE(browser.mailTo(nullptr, "s", nullptr));
}

TEST_F(LinkTest, TextsThatAreNoURIAreRefusedBeforeAnythingStarts)
{
    GHTMLBrowser browser;
    // A text starting with '-' would reach the opener as an option. The others lack a usable
    // scheme or hold a space, a control character or a byte outside ASCII, none of which a URI may
    // contain unencoded.
    for (const char* text : {"http://a b.org", "-x", "--help", "no scheme here", ":nothing", "ht tp://x.org",
                             "http://x.org/\x01", "http://x.org/caf\x8E", "", "mailto:a b@x.org"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(browser.openURL(text));
    }
    // Subject and body are encoded, the address is not: a space in it refuses the whole mail.
    EXPECT_FALSE(browser.mailTo("a b@example.org"));
    // The messages are handled, and launch nothing either. The address is
    // refused in both forms: "-x" alone would become the valid "mailto:-x".
    for (const char* name : {"openURL", "mailTo"})
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
        message->setString("address", "-x y");
        EXPECT_EQ(browser.handleMessage(message.get()), 1);
        message->removeAttribute("address");
        EXPECT_EQ(browser.handleMessage(message.get()), 1) << "without an address: handled, nothing opens";
    }
    // The 0 says that the message is not the browser's, unlike the 1 above for a known message
    // whose address was refused.
    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("open"));
    EXPECT_EQ(browser.handleMessage(other.get()), 0);
    EXPECT_FALSE(opener.ran());

    // The next run is the first valid one.
    EXPECT_TRUE(browser.openURL("https://example.org/a?b=c&d"));
    // The script runs as a process of its own, so ran() shows only the state at that moment. The
    // exact text here would also expose a refused one that arrived late.
    EXPECT_EQ(opener.take(), "https://example.org/a?b=c&d\n");

    // A handler that takes the address leaves the opener alone; a failed
    // start is reported.
    struct TakingHandler : IURLHandler
    {
        // Returning true means that the handler has dealt with the address, and the browser then
        // starts nothing.
        bool openURL(const char* address) override
        {
            taken = address;
            return true;
        }
        std::string taken;
    } handler;
    browser.setURLHandler(&handler);
    EXPECT_TRUE(browser.openURL("http://example.org"));
    EXPECT_EQ(handler.taken, "http://example.org");
    // The handler is a local object, and with it in place the next call would never get as far as
    // starting the opener.
    browser.setURLHandler(nullptr);
    PlatformLaunch::setOpenerOverride(folder.at("no-such-opener").c_str());
    EXPECT_FALSE(browser.openURL("http://example.org"));
    EXPECT_FALSE(opener.ran());
}

TEST(LinkForms, WebAndMailAddressTests)
{
    struct Case
    {
        const char* text;
        bool url;
        bool mail;
    };
    const Case cases[] = {
        {"http://www.example.org", true, false},
        {"file:///tmp/a", true, false},
        {"http:x/abc", true, false},
        {"www.example.org/a", false, false},  // no ':'
        {"mailto:ann", false, false},         // no '/'
        {"http://", false, false},            // first '/' second-last
        {"http:/", false, false},             // first '/' last
        {"http:/ab.", false, false},          // rest after the two skipped ends in '.'
        {":/abc", false, false},              // no scheme
        {"ann@example.org", false, true},
        {"ann@localhost", false, true},  // a domain without '.'
        {"ann@example.", false, false},
        {"@example.org", false, false},
        {"ann@", false, false},
        {"", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each row goes through both tests, so a web address must also fail as a mail address and
        // the other way round.
        EXPECT_EQ(GHTMLBrowser::isValidURL(c.text), c.url);
        EXPECT_EQ(GHTMLBrowser::isValidMailAddress(c.text), c.mail);
    }
    EXPECT_FALSE(GHTMLBrowser::isValidURL(nullptr));
    EXPECT_FALSE(GHTMLBrowser::isValidMailAddress(nullptr));
}

TEST(LinkForms, ModeTwoQuotesTheAddressForTheShell)
{
    GHTMLBrowser shell(GHTMLBrowser::kShellCommandMode);
    FTypes::String out;
    shell.buildBrowserCommand("http://x.org/it's", out);
    // Inside single quotes a shell knows no escape, so the quote in "it's" is written as '\'':
    // close the quoting, add an escaped quote, open it again. The C++ literal doubles the
    // backslash. The command is only built here, not run.
    const std::string expected = std::string(shell.getFolderPath().text() ? shell.getFolderPath().text() : "") +
                                 "/browser.sh netscape \"-no-about-splash -remote 'http://x.org/it'\\''s'\" &";
    EXPECT_EQ(std::string(out.text()), expected);
    GHTMLBrowser plain;
    // The default mode gives the bare address. The string still holds the shell command from
    // before, so this also shows that the call replaces it and does not append.
    plain.buildBrowserCommand("http://x.org/it's", out);
    EXPECT_EQ(std::string(out.text()), "http://x.org/it's");
}

TEST_F(LinkTest, OpenFileOpensExistingFilesWithTheirAnchorAndNotesMissingOnes)
{
    // The space in the name matters: it shows below whether the path is passed as it is or
    // encoded.
    std::ofstream(folder.at("read me.html")) << "<p>";
    FNPath page = FNPath::FNPathFromNative(folder.at("read me.html").c_str(), FPath::kFile);
    EXPECT_TRUE(GHTMLBrowser::openFile(&page));
    EXPECT_EQ(opener.take(), folder.at("read me.html") + "\n");
    EXPECT_TRUE(GHTMLBrowser::openFile(&page, "part 2"));
    const std::string opened = opener.take();
    EXPECT_EQ(opened.rfind("file://", 0), 0u);
    // Only the end is compared, newline included, because the scratch folder's own path may be
    // encoded as well.
    EXPECT_NE(opened.find("read%20me.html#part%202\n"), std::string::npos) << opened;

    AlertRecorder responder;
    FNPath missing = FNPath::FNPathFromNative(folder.at("gone.html").c_str(), FPath::kFile);
    EXPECT_FALSE(GHTMLBrowser::openFile(&missing));
    // Ends the test if no note came, as the next line reads the first entry.
    ASSERT_EQ(responder.messages.size(), 1u);
    EXPECT_EQ(responder.messages[0], "The file " + folder.at("gone.html") +
                                         " could not be found.\nYou may want to check your installation...");
    EXPECT_FALSE(opener.ran());
}

TEST_F(LinkTest, AClickPostsTheLinkAndItOpensWhenTheMessengerRuns)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    auto* browser = new LoggingBrowser;
    ScopedBrowser scope(browser);
    struct Case
    {
        const char* link;
        const char* message;
        const char* opened;
    };
    // The mail row loses its prefix in the message and has it again when opened, since mailTo adds
    // it. "mail" is posted like any link, but has no scheme and is refused on delivery.
    const Case cases[] = {
        {"http://example.org/piano", "openURL http://example.org/piano", "http://example.org/piano\n"},
        {"mailto:ann@example.org", "mailTo ann@example.org", "mailto:ann@example.org\n"},
        // "mailto:" later in the link is no mail link.
        {"http://x.org/?mailto:ann", "openURL http://x.org/?mailto:ann", "http://x.org/?mailto:ann\n"},
        // Shorter than the prefix.
        {"mail", "openURL mail", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        browser->log.clear();
        CmRef<ULinkView> view = CmRef<ULinkView>::adopt(new ULinkView(FTypes::Rect(0, 0, 80, 16), c.link));
        EXPECT_EQ(std::string(view->getTooltipText().text()), c.link);
        // The click only queues a message and returns true. The three checks after it must come
        // before dispatchPosted, which does the delivery.
        EXPECT_TRUE(view->onMouseDown(FTypes::Point(3, 3)));
        EXPECT_TRUE(browser->log.empty()) << "posted, not sent";
        EXPECT_TRUE(messenger->hasPosted(browser));
        EXPECT_FALSE(opener.ran());
        messenger->dispatchPosted();
        EXPECT_EQ(browser->log, std::vector<std::string>{c.message});
        // For a refused link nothing would ever be written, and take() would wait its full 1000
        // rounds of 5 ms.
        if (c.opened)
        {
            EXPECT_EQ(opener.take(), c.opened);
        }
    }

    // An empty link, and no browser at all: a plain view's click.
    CmRef<ULinkView> empty = CmRef<ULinkView>::adopt(new ULinkView(FTypes::Rect(0, 0, 80, 16), ""));
    EXPECT_FALSE(empty->onMouseDown(FTypes::Point(3, 3)));
    GHTMLBrowser::setInstance(nullptr);
    CmRef<ULinkView> orphan = CmRef<ULinkView>::adopt(new ULinkView(FTypes::Rect(0, 0, 80, 16), "http://x.org"));
    EXPECT_FALSE(orphan->onMouseDown(FTypes::Point(3, 3)));
    // The orphan's click must not leave a message without a receiver in the queue.
    EXPECT_FALSE(messenger->hasPosted(nullptr));
}

TEST_F(LinkTest, ABrowserThatGoesTakesItsPostedMessagesWithIt)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    auto* browser = new GHTMLBrowser;
    GHTMLBrowser::postOpenURL(browser, "http://example.org");
    GHTMLBrowser::postMailTo(browser, "ann@example.org");
    // Without a browser there is no receiver, so the call has to do nothing; the later dispatch
    // would otherwise meet a null target.
    GHTMLBrowser::postOpenURL(nullptr, "http://example.org");
    EXPECT_TRUE(messenger->hasPosted(browser));
    // Gives up the test's reference while two messages still wait. They have to leave the queue
    // with the browser, or the dispatch below would deliver to a destroyed object.
    browser->release();
    messenger->dispatchPosted();
    EXPECT_FALSE(opener.ran());

    // Start-up makes the one browser, the terminator's work clears it.
    startuptables::runInitializer("GHTMLBrowser");
    GHTMLBrowser* made = GHTMLBrowser::getInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getMode(), 0);
    // A second start-up run must keep the existing browser, as messages may already be posted to
    // it.
    startuptables::runInitializer("GHTMLBrowser");
    EXPECT_EQ(GHTMLBrowser::getInstance(), made);
    startuptables::runTerminator("GHTMLBrowser");
    EXPECT_EQ(GHTMLBrowser::getInstance(), nullptr);
}

TEST(LinkViews, TextLinksShowAnUnderlinedLabelAndImageLinksTakeNoText)
{
    CmRef<ULinkView> text =
        CmRef<ULinkView>::adopt(ULinkView::createTextLink(FTypes::Rect(10, 10, 200, 30), "Manual", "http://x.org"));
    ULabel* label = text->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(text->getFirstChild(), label);
    EXPECT_EQ(label->getFont().getStyle(), ULinkView::kUnderline);
    EXPECT_EQ(label->getAttachment(), UView::kAttachMask);
    EXPECT_EQ(std::string(text->getLink().text()), "http://x.org");
    text->setText("Guide");
    EXPECT_EQ(std::string(label->getName().text()), "Guide");
    // Renaming the link as a view shows the new text.
    UView* asView = text.get();
    asView->setName("Manual 2");
    EXPECT_EQ(std::string(label->getName().text()), "Manual 2");
    // Link and tooltip are kept together, so changing the one has to change the other.
    text->setLink("http://y.org");
    EXPECT_EQ(std::string(text->getTooltipText().text()), "http://y.org");

    CmRef<ULinkView> image =
        CmRef<ULinkView>::adopt(ULinkView::createImageLink(FTypes::Rect(0, 0, 32, 32), nullptr, "http://x.org"));
    EXPECT_EQ(image->getLabel(), nullptr);
    // The null image still gives a child view, so the checks below have something to look at.
    ASSERT_EQ(image->getChildCount(), 1);
    image->setText("Ignored");
    static_cast<UView*>(image.get())->setName("Ignored too");
    // The text pointer of an unset name may be null, and a std::string must not be built from
    // null; null and empty both count as no name.
    EXPECT_EQ(std::string(image->getFirstChild()->getName().text() ? image->getFirstChild()->getName().text() : ""),
              "");
    // Not even the link's own name is changed, so an image link ignores the call altogether.
    EXPECT_EQ(std::string(image->getName().text() ? image->getName().text() : ""), "");
}

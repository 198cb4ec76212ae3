#pragma once
// GHTMLBrowser: the process-wide link opener. It hands web addresses and
// "mailto:" links to the desktop's opener, opens local files the same way,
// tests texts for the form of a web or mail address, and receives the
// messages "openURL" and "mailTo" (string attribute "address") that link
// views post to it, so that a link opens after its click was handled.
//
// Nothing from outside reaches a shell: the opener is started with the
// address as its one argument, and a text that is not a URI (a scheme of
// letters, digits, '+', '-' and '.' before ':', no space or control
// character, no leading '-') is refused before anything starts.
//
// Library start-up makes the one instance (mode 0); the terminator
// "GHTMLBrowser" deletes it. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FMessage;
class FNPath;

// Takes over opening addresses, for example inside a host that shows web
// pages itself.
class IURLHandler
{
public:
    virtual ~IURLHandler() = default;
    // True when the handler opened the address.
    virtual bool openURL(const char* address) = 0;
};

class GHTMLBrowser : public CmObject
{
    CM_DECLARE_CLASS_COMMON(GHTMLBrowser, CmObject)
public:
    // The mode whose buildBrowserCommand makes a shell command line.
    static constexpr int32_t kShellCommandMode = 2;

    // Count 1, no handler; folderPath is the application's folder (the
    // bundle's "Contents" folder), empty when there is none.
    explicit GHTMLBrowser(int32_t mode = 0);
    GHTMLBrowser(const GHTMLBrowser& other);
    GHTMLBrowser& operator=(const GHTMLBrowser&) = delete;
    // Cancels every message still posted to the browser.
    ~GHTMLBrowser() override;
    CmObject* clone() const override { return new GHTMLBrowser(*this); }

    // The process-wide browser, or null before start-up and after
    // shut-down.
    static GHTMLBrowser* getInstance();
    // Makes browser the process-wide one (its reference passes to the
    // pointer); the previous one is released. Null clears it.
    static void setInstance(GHTMLBrowser* browser);
    // The start-up and terminator work.
    static bool startUp();
    static bool shutDown();

    // Not owned.
    void setURLHandler(IURLHandler* handler) { urlHandler = handler; }
    IURLHandler* getURLHandler() const { return urlHandler; }

    // The handler's, else the opener's: false for a text that is not a URI
    // and when the opener could not be started.
    bool openURL(const char* address);
    // Opens "mailto:" + address (no second prefix when the address holds
    // one), with "?subject=" and "body=" (joined by "&") for those given.
    // Subject and body are percent-encoded (all but A-Z a-z 0-9 - . _ ~);
    // the address is taken as it is. False for a null address and when
    // openURL refuses.
    bool mailTo(const char* address, const char* subject = nullptr, const char* body = nullptr);
    // "openURL" and "mailTo": opens a present, non-empty "address"; 1. Any
    // other message: 0.
    int32_t handleMessage(FMessage* message) override;

    // Opens an existing file (or folder), with "#anchor" when an anchor is
    // given; a missing one is reported in a note alert and answers false.
    static bool openFile(FNPath* path, const char* anchor = nullptr);
    // Mode 2: a shell command line that asks a running browser to show the
    // address through the browser script in the application folder, in
    // the background; the address is quoted for the shell. Any other mode:
    // the address itself. Only built; nothing runs it.
    void buildBrowserCommand(const FTypes::String& address, FTypes::String& out) const;

    // The form of a web address: a scheme before the first ':', a '/' and
    // text after the two characters that follow the first '/'.
    static bool isValidURL(const char* text);
    // Text before the first '@', and a domain after it whose part after its
    // last '.' is not empty.
    static bool isValidMailAddress(const char* text);
    // A URI the opener may be given (see above).
    static bool isLaunchableURI(const char* text);
    // Percent-encoding of everything but the unreserved characters.
    static void appendPercentEncoded(FTypes::String& out, const char* text);

    // Post "openURL" / "mailTo" with "address" to receiver (no duplicate
    // test); nothing for a null receiver.
    static void postOpenURL(CmObject* receiver, const char* address);
    static void postMailTo(CmObject* receiver, const char* address);

    int32_t getMode() const { return mode; }
    const FString& getFolderPath() const { return folderPath; }

private:
    int32_t mode = 0;
    FString folderPath;
    FString text;
    IURLHandler* urlHandler = nullptr;
};

#pragma once
// FUrl: a path object for resources named by a URL:
//
//     protocol "://" [user [":" password] "@"] host [":" port] ["/" path]
//
// It is an FPath whose folder, name and path type are derived from the URL
// fields by updatePath after every change, so that code written for paths
// can hold a URL:
//   folder = protocol "://" host [":" port] [ "/" everything of path before
//            its last component ]  (no closing '/')
//   name   = path's last component, without a closing '/'
//   type   = folder when path is empty or ends with '/', else file
// e.g. "ftp://host:8080/a/b/c.txt" gives folder "ftp://host:8080/a/b", name
// "c.txt", type file.
//
// A URL reaches its content through a handler (FUrlHandler) made for it on
// demand from the process-wide registry of schemes; the URL owns the one
// reference to its handler. The registry maps a scheme to a default port and
// a factory; it is filled at start-up and read afterwards without a lock.
//
// The password is kept in memory only: the stored forms write it empty (they
// keep their field and key, and reading takes a stored one as before). User
// and password never appear in the URL text.
//
// Texts compare in the string type's default case mode (case-sensitive while
// the process-wide flag keeps its initial value).

#include <cstdint>

#include "base/text/fstring.h"
#include "io/paths/fpath.h"
#include "io/url/iurl.h"

class FUrlHandler;
class IBStream;

class FUrl : public FPath
{
    CM_DECLARE_CLASS(FUrl, FPath)
public:
    // Creates the handler of a scheme for a URL; null when it cannot.
    using HandlerFactory = FUrlHandler* (*)(FUrl* url);

    // Every field empty, port 0, no handler: FUrlFromText ("").
    FUrl();
    // Copies the texts (null = empty) and the low 16 bits of port; host and
    // path lose leading and trailing white space. No handler and no default
    // port are looked up.
    FUrl(const char* protocol, const char* host, int32_t port, const char* path, const char* user,
         const char* password);
    // The fields of other; a handler of this URL's own when other has one.
    FUrl(const FUrl& other);
    ~FUrl() override;
    FUrl& operator=(const FUrl& other) { return assign(other); }

    // Port 0, no user or password, then the registered default port.
    static FUrl FUrlWithDefaultPort(const char* protocol, const char* host, const char* path);
    // An empty URL on which parseUrl (text) has run.
    static FUrl FUrlFromText(const char* text);
    static FUrl FUrlCopy(const FUrl& other) { return FUrl(other); }

    // Copies the derived folder, name and type and the URL fields. This URL's
    // handler is dropped; a new one is attached when other has one.
    FUrl& assign(const FUrl& other);

    // ----- the URL fields -------------------------------------------------
    const FString& getProtocol() const { return protocol; }
    const FString& getHost() const { return host; }
    uint16_t getPort() const { return port; }
    const FString& getPath() const { return path; }
    const FString& getUser() const { return user; }
    const FString& getPassword() const { return password; }
    // The attached handler (the URL keeps its reference); null when none.
    FUrlHandler* getHandler() const { return handler; }

    // Rebuilds the derived folder, name and type from the URL fields.
    void updatePath();
    // out = protocol "://" host, ":" port when not 0, "/" path when path is
    // not empty (a lone "/" when path is empty and host is not). True when
    // out is not empty.
    bool getUrlText(FTypes::String& out) const;
    // The text of getUrlText cut at 1023 characters, and a terminator, into
    // a buffer of 1024 bytes; 0 (2 for a null buffer).
    int32_t getUrlCString(char* buffer) const;
    // Reads the parts a text holds; the others keep their values, and an
    // attached handler stays. Never fails:
    //   [protocol "://"] [userinfo "@"] host [":" digits] ["/" path]
    // userinfo sets user and password only when it holds a ':'. The port is
    // the low 16 bits of the leading digits after the ':' (0 without any);
    // without a ':' the scheme's registered default port is taken.
    void parseUrl(const char* text);
    // path = text, percent-encoded first with escapeText.
    void setPath(const char* text, bool escapeText);

    // Percent-encoding: every byte except A-Z a-z 0-9 and - . / & + = ? _ ~
    // becomes '%' and two lowercase hexadecimal digits.
    static void escape(FTypes::String* text);
    // Percent-decoding, always from the first '%' of the text: the two
    // characters after it are read as hexadecimal digits (a missing or
    // non-hexadecimal one counts as 0) and the three characters become that
    // byte, or nothing for 0. A '%' so produced is decoded again ("%2541"
    // gives "A").
    static void unescape(FTypes::String* text);

    // Attaches a handler from the first registry entry of this protocol whose
    // factory gives one; true when one is (or already was) attached.
    bool findHandler();
    // port = the default port of the first registry entry of this protocol;
    // false, port unchanged, when there is none.
    bool applyDefaultPort();
    // Appends a registry entry (the port's low 16 bits); a scheme registered
    // twice keeps both, lookups take the first. Meant for start-up.
    static bool registerHandler(const char* scheme, int32_t defaultPort, HandlerFactory factory);

    // ----- CmObject ---------------------------------------------------------
    // IUrl: the URL face; IPath and IPath2: the path face; both with a
    // reference taken.
    int32_t queryInterface(const FUID& iid, void** object) override;
    // Another FUrl with equal protocol, host, port, path, user and password;
    // the derived path fields do not take part.
    bool isEqual(const CmObject& other) const override;
    // Class version 1: protocol, host, uint16 port, path, user, password.
    // Version 0 data ends after the path. Reading stops with false at the
    // first text that cannot be read; a short port read gives port 0.
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    // "Protocol", "Host" (texts), "Port" (integer), and "User" and "File"
    // (the path) as texts when not empty. A stored "Password" is read; none
    // is written.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- path operations ------------------------------------------------
    // Adds a component to the URL path ('/' in front when needed; '/' behind
    // for a folder).
    void descend(const char* component, int16_t newType) override;
    // Drops the last component of the URL path: "a/b/c" becomes "a/b/", "a"
    // becomes "". False when the path is empty.
    bool ascend() override;
    // The URL path is empty.
    bool isRoot() const override;
    // The URL text (getUrlText).
    bool getFullPath(FTypes::String& out) const override;
    int32_t facePath(char* out) override;

    // ----- the IUrl operations, which the interface face forwards to -------
    virtual int32_t setUrl(const char* text);
    // Replaces this URL by FUrl (protocol, host, port, path, no user, no
    // password) through assign.
    virtual int32_t setUrlParts(const char* protocol, const char* host, int32_t port, const char* path);
    virtual int32_t openStream(IBStream** out);

    // The IUrl face of this URL (no reference taken).
    IUrl* getUrlInterface() { return &urlFace; }

private:
    class UrlFace : public IUrl
    {
    public:
        explicit UrlFace(FUrl& owner) : owner(owner) {}
        UrlFace(const UrlFace&) = delete;
        UrlFace& operator=(const UrlFace&) = delete;

        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return owner.addRef(); }
        int32_t release() override { return owner.release(); }

        int32_t setUrl(const char* text) override { return owner.setUrl(text); }
        int32_t getUrl(char* buffer) override { return owner.getUrlCString(buffer); }
        int32_t setUrlParts(const char* protocol, const char* host, int32_t port, const char* path) override
        {
            return owner.setUrlParts(protocol, host, port, path);
        }
        int32_t openStream(IBStream** stream) override { return owner.openStream(stream); }

        FUrl& owner;
    };

    void dropHandler();

    UrlFace urlFace{*this};
    FUrlHandler* handler = nullptr;
    FString protocol;
    FString host;
    uint16_t port = 0;
    FString path;
    FString user;
    FString password;
};

// Host-class factory of IUrl (queued at load): a new empty URL
// (FUrlFromText ("")), returned as its IUrl face holding the creation
// reference.
FUnknown* createUrl();

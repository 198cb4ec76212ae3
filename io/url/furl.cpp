/*
 * Splits URL text into fields and composes it again, derives the path view that FUrl inherits from
 * those fields, and opens content through scheme handlers. Parsing, loading, descend and ascend
 * write the URL fields first and then run updatePath, which rebuilds folder, name and type; assign
 * copies both sets instead. Default ports and handlers come from one shared list of scheme
 * entries, so a scheme must be registered before a URL that relies on it is parsed or opened. A
 * handler is made at the first need, stays attached for later opens and is released when the URL
 * is assigned over or destroyed.
 */
#include "io/url/furl.h"

#include <cstring>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/asciichars.h"
#include "base/text/textof.h"
#include "io/url/furlhandler.h"
#include "io/url/urlmetahandler.h"

constinit const FUID IUrl::iid(0xE81976E8, 0xEFDC46B4, 0x8201FD4B, 0xF66433AD);

// readFromArchive uses the archive's version to tell whether user and password follow the path, so
// a change to the fields written needs a new number here and a matching branch there.
CM_DEFINE_CLASS_VERSION(FUrl, FPath, 1)

namespace
{

// The scheme registry: UrlMetaHandler entries in registration order, owned
// by the list (released when the library unloads).
CmLinkedList& registry()
{
    // Built on the first call to registry, so static initialisers elsewhere can register schemes
    // at load whatever order they run in.
    struct Registry
    {
        // Set before the first append, since registerHandler keeps no pointer to the entries it
        // creates and relies on the list to free them.
        Registry() { list.setOwnership(CmContainer::kOwned); }
        CmLinkedList list;
    };
    static Registry instance;
    return instance.list;
}

// The first entry of a scheme at or after node; null when none.
const UrlMetaHandler* findEntry(const CmLinkedList::Node* node, const FString& scheme)
{
    for (; node; node = node->next)
    {
        // The unchecked cast holds because registerHandler alone appends to this list, and it
        // appends nothing but UrlMetaHandler objects.
        const auto* entry = static_cast<const UrlMetaHandler*>(node->element);
        if (entry->getScheme() == scheme)
            return entry;
    }
    return nullptr;
}

void assignText(FTypes::String& target, const std::string& text)
{
    target.assignCString(text.c_str(), static_cast<int32_t>(text.size()));
}

bool keepsPlain(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also matches the terminator of its search string, so a zero byte has to be ruled out
    // first or it would count as plain.
    return c != '\0' && std::strchr("-./&+=?_~", c) != nullptr;
}

// A digit of a %-escape: 0 to 15, and 0 for anything that is no hexadecimal
// digit, so a broken escape decodes to the NUL that the decoder drops.
int escapeDigit(char c)
{
    const int value = FTypes::Ascii::hexValue(c);
    return value < 0 ? 0 : value;
}

}  // namespace

// ----- construction -------------------------------------------------------------

FUrl::FUrl()
{
    parseUrl("");
}

FUrl::FUrl(const char* protocol, const char* host, int32_t port, const char* path, const char* user,
           const char* password)
    : protocol(protocol), host(host), port(static_cast<uint16_t>(port)), path(path), user(user), password(password)
{
    // The parameters hide the members of the same names; this-> reaches the stored copies, which
    // must be trimmed before updatePath composes folder and name from them.
    this->host.trimWhitespace();
    this->path.trimWhitespace();
    updatePath();
}

// urlFace and handler are left to their member initialisers: the face has to refer to this object,
// and a handler pointer copied from other would be released twice.
FUrl::FUrl(const FUrl& other)
    : FPath(other), protocol(other.protocol), host(other.host), port(other.port), path(other.path), user(other.user),
      password(other.password)
{
    if (other.handler)
        findHandler();
}

FUrl::~FUrl()
{
    dropHandler();
}

FUrl FUrl::FUrlWithDefaultPort(const char* protocol, const char* host, const char* path)
{
    FUrl url(protocol, host, 0, path, nullptr, nullptr);
    url.applyDefaultPort();
    // applyDefaultPort changes port alone. The constructor composed folder while port was 0, so
    // without this second call folder would lack the ":port" part.
    url.updatePath();
    return url;
}

FUrl FUrl::FUrlFromText(const char* text)
{
    FUrl url(nullptr, nullptr, 0, nullptr, nullptr, nullptr);
    url.parseUrl(text);
    return url;
}

FUrl& FUrl::assign(const FUrl& other)
{
    // On self-assignment dropHandler would clear other.handler as well, and the attached handler
    // would be lost.
    if (&other == this)
        return *this;
    // The derived fields come along with the type, so that they stay those
    // of the URL fields copied below.
    folder = other.folder;
    name = other.name;
    type = other.type;
    protocol = other.protocol;
    host = other.host;
    port = other.port;
    path = other.path;
    user = other.user;
    password = other.password;
    // Dropped before the lookup because findHandler returns at once while a handler is attached;
    // the old one, made for the previous fields, would otherwise stay.
    dropHandler();
    if (other.handler)
        findHandler();
    return *this;
}

void FUrl::dropHandler()
{
    if (handler)
    {
        // The member is cleared before the release, so anything that runs during release and looks
        // at this URL finds no handler instead of a dying one.
        FUrlHandler* old = handler;
        handler = nullptr;
        old->release();
    }
}

// ----- texts --------------------------------------------------------------------

void FUrl::updatePath()
{
    // Appended piece by piece: g++ 12 at -O3 takes a literal placed in front
    // of a temporary string for an overlapping copy (-Wrestrict).
    std::string folderText = textOf(protocol);
    folderText += "://";
    folderText += textOf(host);
    if (port != 0)
    {
        folderText += ':';
        folderText += std::to_string(port);
    }
    // An empty path skips the block below and keeps this value, so a URL with only a host counts
    // as a folder.
    int16_t newType = kFolder;
    std::string nameText = textOf(path);
    if (!nameText.empty())
    {
        if (nameText.back() == '/')
            nameText.pop_back();
        else
            newType = kFile;
        // Path "a/b/c/" has lost its closing slash by now: the last slash of "a/b/c" is at 3, so
        // folder gains "/a/b" and name becomes "c". Without any slash the whole text is the name.
        const size_t slash = nameText.rfind('/');
        if (slash != std::string::npos)
        {
            folderText += '/';
            folderText.append(nameText, 0, slash);
            nameText.erase(0, slash + 1);
        }
    }
    folder.assignCString(folderText.c_str(), static_cast<int32_t>(folderText.size()));
    name.assignCString(nameText.c_str(), static_cast<int32_t>(nameText.size()));
    type = newType;
}

bool FUrl::getUrlText(FTypes::String& out) const
{
    std::string text = textOf(protocol);
    text += "://";
    text += textOf(host);
    if (port != 0)
    {
        text += ':';
        text += std::to_string(port);
    }
    // parseUrl stores the path without the slash that separates it from the host, so the slash is
    // put back here.
    if (!path.isEmpty())
    {
        text += '/';
        text += textOf(path);
    }
    else if (!host.isEmpty())
        text += '/';
    assignText(out, text);
    return !text.empty();
}

int32_t FUrl::getUrlCString(char* buffer) const
{
    if (!buffer)
        return kInvalidArgument;
    FTypes::String text;
    getUrlText(text);
    size_t length = static_cast<size_t>(text.length());
    if (length > static_cast<size_t>(IUrl::kTextBufferSize - 1))
        length = static_cast<size_t>(IUrl::kTextBufferSize - 1);
    if (length > 0)
        std::memcpy(buffer, text.text(), length);
    buffer[length] = '\0';
    return kResultOk;
}

void FUrl::parseUrl(const char* text)
{
    FTypes::String trimmed(text);
    trimmed.trimWhitespace();
    std::string work = textOf(trimmed);

    const size_t schemeEnd = work.find("://");
    if (schemeEnd != std::string::npos)
    {
        assignText(protocol, work.substr(0, schemeEnd));
        work.erase(0, schemeEnd + 3);
    }
    // The path goes before '@' and ':' are searched, so those characters inside a path are not
    // taken for user info or a port.
    const size_t slash = work.find('/');
    if (slash != std::string::npos)
    {
        assignText(path, work.substr(slash + 1));
        work.resize(slash);
    }
    const size_t at = work.find('@');
    if (at != std::string::npos)
    {
        const std::string userInfo = work.substr(0, at);
        work.erase(0, at + 1);
        // The split is at the first colon, so a password may hold further ones: "joe:a:b" gives
        // user "joe" and password "a:b".
        const size_t colon = userInfo.find(':');
        if (colon != std::string::npos)
        {
            assignText(user, userInfo.substr(0, colon));
            assignText(password, userInfo.substr(colon + 1));
        }
    }
    const size_t colon = work.find(':');
    if (colon != std::string::npos)
    {
        // The low 16 bits of the leading digits, kept as they accumulate.
        uint32_t value = 0;
        // Masking at each digit keeps value below 65536, so the multiplication cannot overflow
        // however many digits follow, and the result equals the whole number modulo 65536: 70000
        // ends as 4464.
        for (size_t i = colon + 1; i < work.size() && work[i] >= '0' && work[i] <= '9'; ++i)
            value = (value * 10u + static_cast<uint32_t>(work[i] - '0')) & 0xFFFFu;
        port = static_cast<uint16_t>(value);
        work.resize(colon);
    }
    assignText(host, work);
    // The test is for the colon, not for port 0, so an explicit ":0" stays 0. For a scheme without
    // a registry entry the port keeps its earlier value.
    if (colon == std::string::npos)
        applyDefaultPort();
    updatePath();
}

void FUrl::setPath(const char* text, bool escapeText)
{
    path.assignCString(text);
    if (escapeText)
        escape(&path);
    updatePath();
}

void FUrl::escape(FTypes::String* text)
{
    if (!text || text->isEmpty())
        return;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char* p = text->text(); *p; ++p)
    {
        // Unsigned, so that bytes from 0x80 up give digit indexes of 0 to 15; a negative char
        // would index before kDigits.
        const auto c = static_cast<unsigned char>(*p);
        if (keepsPlain(c))
        {
            out += static_cast<char>(c);
        }
        else
        {
            // A '%' is not among the plain characters and becomes "%25", so unescape can restore
            // it. It also means that escaping twice encodes twice: "a b" becomes "a%20b", then
            // "a%2520b".
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        }
    }
    assignText(*text, out);
}

void FUrl::unescape(FTypes::String* text)
{
    if (!text || text->findChar('%', 1) < 0)
        return;
    // Decoding always restarts at the text's first '%'. Everything already
    // passed holds no '%', so the walk can go on where the last decoding
    // left its byte; only a decoded '%' is looked at again.
    std::string work = textOf(*text);
    std::string out;
    size_t i = 0;
    while (i < work.size())
    {
        if (work[i] != '%')
        {
            out += work[i++];
            continue;
        }
        // Counts the '%' itself, so a cut-off escape reads nothing past the end: "%4" has 2
        // available, takes 4 and 0 as digits and yields the byte 0x40.
        const size_t available = work.size() - i;
        const int high = available > 1 ? escapeDigit(work[i + 1]) : 0;
        const int low = available > 2 ? escapeDigit(work[i + 2]) : 0;
        const int value = high * 16 + low;
        i += available < 3 ? available : 3;
        if (value == 0)
            continue;
        // The value '%' needs two real digits, so three characters were consumed and stepping back
        // one stays inside the escape. In "%2541" i goes from 3 back to 2, that '5' is overwritten
        // with '%', and the next round reads "%41".
        if (value == '%')
            work[--i] = '%';
        else
            out += static_cast<char>(value);
    }
    assignText(*text, out);
}

// ----- handlers -----------------------------------------------------------------

bool FUrl::findHandler()
{
    if (handler)
        return true;
    for (const CmLinkedList::Node* node = registry().getHead(); node; node = node->next)
    {
        const auto* entry = static_cast<const UrlMetaHandler*>(node->element);
        // This loop does not use findEntry, which stops at the first entry of the scheme: an entry
        // without a factory, or one whose factory returns null, must give way to the next.
        if (!(entry->getScheme() == protocol) || !entry->getFactory())
            continue;
        // A factory that gives nothing leaves the later entries of the scheme.
        if (FUrlHandler* created = entry->getFactory()(this))
        {
            // The reference that the factory returns is taken over without an addRef; dropHandler
            // gives it back.
            handler = created;
            return true;
        }
    }
    return false;
}

bool FUrl::applyDefaultPort()
{
    // An entry without a factory counts here too, so a scheme can be registered for its port
    // alone. The derived folder is not rebuilt, so a caller has to run updatePath afterwards.
    const UrlMetaHandler* entry = findEntry(registry().getHead(), protocol);
    if (!entry)
        return false;
    port = entry->getDefaultPort();
    return true;
}

bool FUrl::registerHandler(const char* scheme, int32_t defaultPort, HandlerFactory factory)
{
    return registry().append(new UrlMetaHandler(scheme, static_cast<uint16_t>(defaultPort), factory));
}

// ----- CmObject -----------------------------------------------------------------

int32_t FUrl::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IUrl::iid)
    {
        // The face forwards addRef and release to its owner, so the reference is counted on the
        // URL, and a caller holding just the IUrl pointer keeps the whole object alive.
        addRef();
        *object = static_cast<IUrl*>(&urlFace);
        return kResultOk;
    }
    return FPath::queryInterface(iid, object);
}

bool FUrl::isEqual(const CmObject& other) const
{
    // Makes the downcast below valid; classes derived from FUrl pass as well.
    if (!other.isKindOf("FUrl"))
        return false;
    const auto& url = static_cast<const FUrl&>(other);
    return protocol == url.protocol && host == url.host && port == url.port && path == url.path && user == url.user &&
           password == url.password;
}

bool FUrl::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // The order of reads has to match writeToArchive, and && stops at the first text that fails,
    // leaving the later fields as they were.
    bool complete = protocol.readFromArchive(archive) && host.readFromArchive(archive);
    if (complete)
    {
        uint16_t storedPort = 0;
        stream->readUInt16(storedPort);  // a short read leaves 0
        port = storedPort;
        complete = path.readFromArchive(archive);
    }
    // With version 0 data, user and password are not cleared but keep the values this object
    // already had.
    if (complete && archive.getVersion() > 0)
        complete = user.readFromArchive(archive) && password.readFromArchive(archive);
    // Runs after a failed read too, so that folder, name and type agree with the fields that were
    // replaced before the failure.
    updatePath();
    return complete;
}

bool FUrl::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    if (!protocol.writeToArchive(archive) || !host.writeToArchive(archive))
        return false;
    stream->writeUInt16(port);
    // The password stays in memory: its field is written empty.
    const FString noPassword;
    // The empty text must still be written, because readFromArchive expects a text after the user
    // and would otherwise consume whatever follows this object.
    return path.writeToArchive(archive) && user.writeToArchive(archive) && noPassword.writeToArchive(archive);
}

bool FUrl::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("Protocol", protocol, true);
    attributes.setString("Host", host, true);
    attributes.setInt64("Port", port);
    // The password stays in memory: its key, written only when not empty, is
    // left out.
    if (!user.isEmpty())
        attributes.setString("User", user, true);
    if (!path.isEmpty())
        attributes.setString("File", path, true);
    return true;
}

bool FUrl::readFromAttributes(FAttributes& attributes)
{
    const auto take = [&attributes](const char* key, FString& field)
    { field.assignCString(attributes.getCString(key)); };
    take("Protocol", protocol);
    take("Host", host);
    uint16_t storedPort = 0;
    attributes.getUInt16("Port", &storedPort);
    // The value passes through a local that starts at 0, so the port held before loading never
    // survives.
    port = storedPort;
    take("File", path);
    take("User", user);
    take("Password", password);
    updatePath();
    return true;
}

// ----- path operations ------------------------------------------------------------

void FUrl::descend(const char* component, int16_t newType)
{
    // Path "a/b" with component "c" becomes "a/b/c", or "a/b/c/" for a folder. An empty path gets
    // no slash in front, since getUrlText supplies the one after the host.
    std::string text = textOf(path);
    if (!text.empty() && text.back() != '/')
        text += '/';
    if (component)
        text += component;
    if (newType == kFolder)
        text += '/';
    assignText(path, text);
    updatePath();
}

bool FUrl::ascend()
{
    // Done before the empty test, so the type is set to folder even when there is nothing to drop
    // and the result is false.
    setType(kFolder);
    if (path.isEmpty())
        return false;
    std::string text = textOf(path);
    // Without removing the closing slash, rfind would find that one and "a/b/" would stay
    // unchanged. With it, "a/b" is cut after the slash at 1 and leaves "a/", which updatePath
    // again types as a folder.
    if (text.back() == '/')
        text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        text.clear();
    else
        text.resize(slash + 1);
    assignText(path, text);
    updatePath();
    return true;
}

bool FUrl::isRoot() const
{
    return path.isEmpty();
}

bool FUrl::getFullPath(FTypes::String& out) const
{
    return getUrlText(out);
}

int32_t FUrl::facePath(char* out)
{
    return getUrlCString(out);
}

// ----- IUrl operations ------------------------------------------------------------

int32_t FUrl::setUrl(const char* text)
{
    parseUrl(text);
    return kResultOk;
}

int32_t FUrl::setUrlParts(const char* newProtocol, const char* newHost, int32_t newPort, const char* newPath)
{
    // The temporary has no handler, so assign also leaves this URL without one, and a newPort of 0
    // is kept instead of being replaced by the scheme's default.
    assign(FUrl(newProtocol, newHost, newPort, newPath, nullptr, nullptr));
    return kResultOk;
}

int32_t FUrl::openStream(IBStream** out)
{
    if (!out)
        return kInvalidArgument;
    *out = nullptr;
    // findHandler comes first so that handler is not null when open is called; either failure
    // leaves the caller's pointer null.
    if (!findHandler() || !handler->open())
        return kResultFalse;
    // A handler may open and still give no stream; the result is then kResultOk with a null
    // pointer, so callers have to check both.
    FStream* stream = handler->getStream();
    *out = stream ? static_cast<IBStream*>(stream) : nullptr;
    return kResultOk;
}

FUnknown* createUrl()
{
    return (new FUrl)->getUrlInterface();
}

namespace
{

void registerUrlHostClass()
{
    FHostClasses::addClass(IUrl::iid, &createUrl);
}

// Constructing this object at load hands over the registration function, so no start-up code has
// to call it by name.
FHostClassRegistrar urlHostClassRegistrar(&registerUrlHostClass);

}  // namespace

/*
 * Opens web addresses, mail links and local files through the desktop's opener. A link request
 * comes in as a direct call or as a posted message, which handleMessage turns into openURL or
 * mailTo. mailTo builds a "mailto:" link and ends in openURL too, where an installed handler gets
 * the first try and PlatformLaunch the second. openFile goes to PlatformLaunch directly, past the
 * handler and the URI test. The shared state is one instance pointer, filled by startUp and
 * cleared by shutDown, so getInstance can give null outside that span.
 */
#include "gui/links/ghtmlbrowser.h"

#include <cstring>
#include <string>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/files/platformfolders.h"
#include "platform/files/platformlaunch.h"

CM_DEFINE_CLASS_RECORD(GHTMLBrowser, CmObject, nullptr, 0)

namespace
{

// Holds one reference, which setInstance takes over from its caller and releases when the pointer
// changes.
GHTMLBrowser* instance = nullptr;

FInitializer browserStartUp(&GHTMLBrowser::startUp, "GHTMLBrowser", nullptr);
FTerminator browserShutDown(&GHTMLBrowser::shutDown, "GHTMLBrowser");

UTranslatableText fileNotFoundText = {"The file %s could not be found.\nYou may want to check your installation..."};

constexpr const char kMailPrefix[] = "mailto:";

bool isUnreserved(unsigned char c)
{
    // Written as plain ranges, so the result does not depend on the C locale as isalnum would.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isSchemeCharacter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

// The template holds exactly one conversion, and it is "%s".
bool hasOneTextSlot(const char* format)
{
    const char* percent = std::strchr(format, '%');
    // Reading percent[1] is within bounds, as it is at worst the terminator. Searching on from
    // percent + 1 refuses a second '%' of any kind: "%s of %d" fails there, and "100%% %s" fails
    // already because '%' follows the first '%'.
    return percent && percent[1] == 's' && !std::strchr(percent + 1, '%');
}

// A non-empty part after the last '.' of text (the whole text without one).
bool hasSuffix(const std::string& text)
{
    if (text.empty())
        return false;
    const std::size_t dot = text.rfind('.');
    // For "example.org" the dot is at 7 and 8 < 11 holds; for "example." 8 < 8 fails. "localhost"
    // has no dot and passes.
    return dot == std::string::npos || dot + 1 < text.size();
}

}  // namespace

GHTMLBrowser::GHTMLBrowser(int32_t mode) : mode(mode)
{
    folderPath = PlatformFolders::getFolder(PlatformFolders::kBundleContents).c_str();
}

// The handler is not owned, so the copy simply points to the same one; whoever deletes the handler
// must clear it in both objects.
GHTMLBrowser::GHTMLBrowser(const GHTMLBrowser& other)
    : CmObject(other), mode(other.mode), folderPath(other.folderPath), text(other.text), urlHandler(other.urlHandler)
{
}

GHTMLBrowser::~GHTMLBrowser()
{
    // A message still waiting for this object would otherwise be delivered to freed memory. The
    // test covers destruction at a time when no messenger exists.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
}

GHTMLBrowser* GHTMLBrowser::getInstance()
{
    return instance;
}

void GHTMLBrowser::setInstance(GHTMLBrowser* browser)
{
    // Setting the same browser again must stop here: going on would release the reference that the
    // pointer still relies on.
    if (browser == instance)
        return;
    GHTMLBrowser* old = instance;
    // The pointer changes before the release, so code that runs during the old browser's
    // destruction no longer finds it through getInstance.
    instance = browser;
    if (old)
        old->release();
}

bool GHTMLBrowser::startUp()
{
    // A browser that was set before start-up is kept.
    if (!instance)
        setInstance(new GHTMLBrowser(0));
    return true;
}

bool GHTMLBrowser::shutDown()
{
    setInstance(nullptr);
    return true;
}

bool GHTMLBrowser::isLaunchableURI(const char* candidate)
{
    // '-' needs its own test here because it is a legal scheme character: the loop below would let
    // "-x:y" pass, and a program could read such an argument as an option.
    if (!candidate || !*candidate || *candidate == '-')
        return false;
    const char* colon = std::strchr(candidate, ':');
    if (!colon || colon == candidate)
        return false;
    for (const char* c = candidate; c < colon; ++c)
        if (!isSchemeCharacter(static_cast<unsigned char>(*c)))
            return false;
    for (const char* c = candidate; *c; ++c)
    {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
        // refused as if they were control characters. As unsigned values they pass.
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte <= ' ' || byte == 0x7F)
            return false;
    }
    return true;
}

bool GHTMLBrowser::openURL(const char* address)
{
    if (!address)
        return false;
    // The handler sees the address before the URI test, so it can take forms that the opener is
    // not given. When it answers false, the opener still gets its turn.
    if (urlHandler && urlHandler->openURL(address))
        return true;
    if (!isLaunchableURI(address))
        return false;
    return PlatformLaunch::open(address) == 0;
}

void GHTMLBrowser::appendPercentEncoded(FTypes::String& out, const char* part)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // A null part is read as empty and appends nothing.
    for (const char* c = part ? part : ""; *c; ++c)
    {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (isUnreserved(byte))
            encoded += static_cast<char>(byte);
        else
        {
            // The high four bits give the first digit and the low four the second: a space, 0x20,
            // becomes "%20", and 0xE9 becomes "%E9". A multi-byte character is encoded byte by
            // byte.
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        }
    }
    out.appendCString(encoded.c_str());
}

bool GHTMLBrowser::mailTo(const char* address, const char* subject, const char* body)
{
    if (!address)
        return false;
    FTypes::String link;
    if (!std::strstr(address, kMailPrefix))
        link = kMailPrefix;
    link.appendCString(address);
    if (subject || body)
        link.appendCString("?");
    if (subject)
    {
        link.appendCString("subject=");
        appendPercentEncoded(link, subject);
    }
    if (body)
    {
        if (subject)
            link.appendCString("&");
        link.appendCString("body=");
        appendPercentEncoded(link, body);
    }
    // As the address is not encoded, a space in it makes the URI test in openURL refuse the whole
    // link, unless the handler has opened it first.
    return openURL(link.text());
}

int32_t GHTMLBrowser::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool open = message->isName("openURL");
    if (!open && !message->isName("mailTo"))
        return 0;
    const char* address = message->getString("address");
    if (address && *address)
    {
        if (open)
            openURL(address);
        else
            mailTo(address, nullptr, nullptr);
    }
    // The 1 says that the message was recognised, not that something opened: a missing address or
    // a failed launch gives it too.
    return 1;
}

bool GHTMLBrowser::openFile(FNPath* path, const char* anchor)
{
    if (!path)
        return false;
    FFileSystem* files = FFileSystem::instance;
    bool exists = false;
    if (files)
    {
        if (path->isFolder())
        {
            // Folders can be tested only through FNFileSystem. With another kind of file system
            // the cast gives null and the folder counts as missing, as does everything when there
            // is no file system at all.
            FNFileSystem* native = cmCast<FNFileSystem>(files);
            exists = native && native->folderExists(*path);
        }
        else
            exists = files->fileExists(*path);
    }
    char native[FNPath::kNativeSize];
    // Converted before the result is looked at, because both the alert and the launch need the
    // native form.
    path->toNative(native);
    if (!exists)
    {
        // The translation is used only when it still has its one "%s"; the
        // path goes in by concatenation, so its length is not limited.
        const char* format = getTranslatedText(fileNotFoundText);
        if (!hasOneTextSlot(format))
            format = fileNotFoundText.text;
        const char* slot = std::strstr(format, "%s");
        std::string note(format, slot ? static_cast<std::size_t>(slot - format) : std::strlen(format));
        if (slot)
        {
            note += native;
            // Skips the two characters of "%s": in "File %s gone" the slot is at 5, so the note is
            // "File ", the path and " gone".
            note += slot + 2;
        }
        UAlert::showNoteAlert(note.c_str());
        return false;
    }
    if (!anchor || !*anchor)
        return PlatformLaunch::open(native) == 0;
    // A file URL carries the anchor.
    FTypes::String escaped(native);
    // The path is escaped before the '#' is added, so the separator stays out of the escaping. The
    // anchor is encoded by itself, which turns a '#' inside it into "%23".
    FUrl::escape(&escaped);
    FTypes::String link("file://");
    link.appendCString(escaped.text());
    link.appendCString("#");
    appendPercentEncoded(link, anchor);
    return PlatformLaunch::open(link.text()) == 0;
}

void GHTMLBrowser::buildBrowserCommand(const FTypes::String& address, FTypes::String& out) const
{
    // A null text counts as empty, so the code below can read it without a further test.
    const char* given = address.text() ? address.text() : "";
    if (mode != kShellCommandMode)
    {
        out = given;
        return;
    }
    // The address sits in single quotes inside the double-quoted option; a
    // single quote in it closes the quotes, is escaped and reopens them.
    std::string quoted;
    for (const char* c = given; *c; ++c)
    {
        if (*c == '\'')
            quoted += "'\\''";
        else
            quoted += *c;
    }
    std::string command = folderPath.text() ? folderPath.text() : "";
    command += "/browser.sh netscape \"-no-about-splash -remote '";
    command += quoted;
    command += "'\" &";
    out = command.c_str();
}

bool GHTMLBrowser::isValidURL(const char* candidate)
{
    if (!candidate || !*candidate)
        return false;
    const std::string whole(candidate);
    const std::size_t colon = whole.find(':');
    if (colon == std::string::npos)
        return false;
    const std::size_t slash = whole.find('/');
    if (slash == std::string::npos)
        return false;
    // The two characters after the first '/' are skipped.
    const std::string rest = slash + 2 < whole.size() ? whole.substr(slash + 2) : std::string();
    return colon > 0 && hasSuffix(rest);
}

bool GHTMLBrowser::isValidMailAddress(const char* candidate)
{
    if (!candidate || !*candidate)
        return false;
    const std::string whole(candidate);
    const std::size_t at = whole.find('@');
    if (at == std::string::npos || at == 0)
        return false;
    // "a@localhost" passes, as a domain without a dot counts as its own suffix; "a@" and "a@b."
    // fail.
    return hasSuffix(whole.substr(at + 1));
}

void GHTMLBrowser::postOpenURL(CmObject* receiver, const char* address)
{
    FMessenger* messenger = FMessenger::getGlobal();
    if (!receiver || !messenger)
        return;
    // Created only after both tests, so an early return leaves no message behind. A null address
    // travels as "", which handleMessage accepts without opening anything.
    FMessage* message = new FMessage("openURL");
    message->setString("address", address ? address : "");
    messenger->post(receiver, message);
}

void GHTMLBrowser::postMailTo(CmObject* receiver, const char* address)
{
    FMessenger* messenger = FMessenger::getGlobal();
    if (!receiver || !messenger)
        return;
    // Carries the address alone; handleMessage calls mailTo without subject or body.
    FMessage* message = new FMessage("mailTo");
    message->setString("address", address ? address : "");
    messenger->post(receiver, message);
}

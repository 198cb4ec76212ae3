/*
 * Keeps one path or URL in a fixed-size heap buffer and replaces the whole text on each edit.
 * Editing methods such as append build their result in a std::string and hand it to store, which
 * checks the length and fills the buffer. setPath and the stream readers pass through classify
 * first, so foreign forms are converted before they are stored. A stream read runs through
 * readStoredBytes, setPathFromBytes and store, after which readFrom moves the stream back to the
 * end of what it used. Questions about the disk go to the active file system with this object as
 * argument.
 */
#include "plugin/streams/vstpath.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/object/cmcast.h"
#include "io/paths/fnpath.h"
#include "platform/files/fsref.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstfilestream.h"

namespace
{
// Offset of the name's length byte in a classic file-specification record;
// the name's characters follow it.
constexpr size_t kRecordNameOffset = 6;
constexpr size_t kRecordNameMax = 63;
// The longest file name makeUnique works with.
constexpr size_t kFileNameMax = 255;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where "://" stands in text, null when it does not (or there is no
// destination); a destination given is emptied first.
const char* urlMarker(const char* text, char* destination)
{
    if (!destination)
        return nullptr;
    destination[0] = 0;
    return text ? std::strstr(text, "://") : nullptr;
}

void copyOut(char* destination, const char* text, size_t length)
{
    std::memcpy(destination, text, length);
    destination[length] = 0;
}
}  // namespace

VstPath::VstPath(const char* text)
{
    // Inside a constructor the virtual call reaches this class's own setPath, so the text is
    // converted even when a derived class overrides it.
    setPath(text);
}

VstPath::VstPath(const VstPath& other) : VstPlugObject(other)
{
    if (other.pathText)
        store(other.pathText, std::strlen(other.pathText));
}

VstPath& VstPath::operator=(const VstPath& other)
{
    if (this != &other)
        setRawString(other.pathText);
    return *this;
}

VstPath::~VstPath()
{
    delete[] pathText;
}

bool VstPath::store(const char* text, size_t length)
{
    // Checked before the buffer is touched, so a refused text leaves the old one whole.
    if (length > size_t(kMaxLength))
        return false;
    if (!pathText)
    {
        pathText = new (std::nothrow) char[kBufferSize];
        if (!pathText)
            return false;
    }
    // The text may lie inside the buffer itself (a cut or an append).
    std::memmove(pathText, text, length);
    // The clearing has to follow the move: done first, it would wipe a source lying in this
    // buffer. It also supplies the terminator, as at least one byte remains after 1023 characters.
    std::memset(pathText + length, 0, size_t(kBufferSize) - length);
    return true;
}

void VstPath::setRawString(const char* text)
{
    setString(text);
}

bool VstPath::setString(const char* text)
{
    if (!text)
    {
        delete[] pathText;
        pathText = nullptr;
        return false;
    }
    return store(text, std::strlen(text));
}

void VstPath::copyTo(char* destination) const
{
    if (destination)
        getPath(destination);
}

const char* VstPath::getString() const
{
    return pathText;
}

void VstPath::setPath(const char* text)
{
    if (!text)
    {
        setString(nullptr);
        return;
    }
    setPathFromBytes(text, std::strlen(text) + 1);
}

void VstPath::setPathFromBytes(const char* bytes, size_t available)
{
    // The bytes may lack a terminator, so the length is bounded by available and classify gets a
    // terminated copy.
    size_t length = strnlen(bytes, available);
    switch (classify(std::string(bytes, length).c_str()))
    {
        case kWindowsForm:
        {
            // C:\a\b.wav becomes /a/b.wav. This form has at least two characters, so length - 2
            // cannot wrap.
            std::string converted(bytes + 2, length - 2);
            for (char& c : converted)
                if (c == '\\')
                    c = '/';
            store(converted.data(), converted.size());
            break;
        }
        case kFileSpecForm:
        {
            // No classic records here: '/' and the record's name, read only
            // within the bytes at hand.
            std::string fallback = "/";
            if (available > kRecordNameOffset + 1)
            {
                // The length byte is capped twice, by what a record can hold and by the bytes
                // left. Plain relative text gets here too: for setPath("Piano.fxp") there are 10
                // bytes with the terminator, the 'f' at offset 6 reads as 102, and 10 - 6 - 1
                // leaves 3 bytes, so the path becomes /xp.
                size_t nameLength = std::min<size_t>(uint8_t(bytes[kRecordNameOffset]), kRecordNameMax);
                nameLength = std::min(nameLength, available - kRecordNameOffset - 1);
                fallback.append(bytes + kRecordNameOffset + 1, nameLength);
                // Cuts the name at the first 0 byte, which the counted append keeps.
                fallback.resize(std::strlen(fallback.c_str()));
            }
            store(fallback.data(), fallback.size());
            break;
        }
        default:
            store(bytes, length);
            break;
    }
}

bool VstPath::equalsText(const char* text) const
{
    return pathText && text && std::strcmp(pathText, text) == 0;
}

bool VstPath::isEmpty() const
{
    return !pathText || !pathText[0];
}

void VstPath::getFileName(char* destination) const
{
    if (!pathText || !destination)
        return;
    const char* slash = std::strrchr(pathText, '/');
    if (!slash)
        destination[0] = 0;
    else
        std::strcpy(destination, slash + 1);
}

void VstPath::setFileName(const char* name)
{
    if (!pathText || !name)
        return;
    const char* slash = std::strrchr(pathText, '/');
    if (!slash)
        return;
    // The count includes the slash, so /a/b.wav with the name c.wav gives /a/c.wav.
    std::string text(pathText, size_t(slash - pathText) + 1);
    text += name;
    store(text.data(), text.size());
}

void VstPath::getPath(char* destination) const
{
    if (!destination)
        return;
    if (pathText)
        std::strcpy(destination, pathText);
    else
        destination[0] = 0;
}

void VstPath::append(const char* name)
{
    if (!pathText || !name)
        return;
    std::string text(pathText);
    if (text.empty() || text.back() != '/')
        text += '/';
    text += name;
    store(text.data(), text.size());
}

void VstPath::toParentFolder()
{
    if (!pathText)
        return;
    std::string text(pathText);
    if (text.size() < 3)
        return;
    // Drop the last component (a folder's trailing '/' or a file's name),
    // then the folder above it.
    if (text.back() == '/')
        text.pop_back();
    else if (size_t slash = text.rfind('/'); slash != std::string::npos)
        text.resize(slash);
    // /a/b/c.wav arrives here as /a/b and leaves as /a. For /a/ the text arrives as /a and becomes
    // empty, and the '/' added below makes it the root.
    if (size_t slash = text.rfind('/'); slash != std::string::npos)
        text.resize(slash);
    text += '/';
    store(text.data(), text.size());
}

bool VstPath::prepend(const char* prefix)
{
    if (!prefix)
        return false;
    std::string text(prefix);
    if (text.empty() || text.back() != '/')
        text += '/';
    if (pathText)
        text += pathText;
    // setPath reports nothing, so the length is checked here; otherwise a refused text would still
    // answer true.
    if (text.size() > size_t(kMaxLength))
        return false;
    setPath(text.c_str());
    return true;
}

bool VstPath::appendAndCreateFolder(const char* name)
{
    if (!pathText || !name)
        return false;
    std::string text(pathText);
    if (text.empty() || text.back() != '/')
        text += '/';
    text += name;
    text += '/';
    // The file system is handed this object, so the new text must be stored first. It stays in
    // place even when createFolder fails.
    if (!store(text.data(), text.size()))
        return false;
    return getActiveFileSystem()->createFolder(*this);
}

bool VstPath::exists() const
{
    return getActiveFileSystem()->exists(*this);
}

bool VstPath::makeUnique()
{
    if (!pathText)
        return false;
    if (!exists())
        return true;
    char fileName[kBufferSize];
    getFileName(fileName);
    // Name, base, extension and folder are copied before the loop, because each store in it
    // replaces the text they come from.
    std::string name(fileName, strnlen(fileName, kFileNameMax));
    // The last dot splits the name: a.b.wav gives a.b and .wav, so the first candidate is
    // a.b1.wav. Without a dot the number goes at the end.
    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    const char* slash = std::strrchr(pathText, '/');
    std::string folder(pathText, slash ? size_t(slash - pathText) + 1 : 0);
    for (int64_t n = 1;; ++n)
    {
        // The number is added to the original base each time, so Piano1.fxp is followed by
        // Piano2.fxp and not Piano12.fxp.
        std::string candidate = folder + base + std::to_string(n) + extension;
        // exists asks about the stored text, so a candidate has to be stored before it can be
        // tested.
        if (!store(candidate.data(), candidate.size()))
            return false;
        if (!exists())
            return true;
    }
}

int32_t VstPath::getBufferSize() const
{
    return pathText ? int32_t(std::strlen(pathText)) + 1 : kBufferSize;
}

int64_t VstPath::getModificationDate() const
{
    if (isEmpty())
        return 0;
    return getActiveFileSystem()->getModificationDate(*this);
}

bool VstPath::isNewerThan(const VstPath& other) const
{
    if (isEmpty() || other.isEmpty())
        return false;
    return getModificationDate() > other.getModificationDate();
}

bool VstPath::writeTo(VstFileStream* stream)
{
    if (!stream)
        return false;
    // With an empty text stored, getBufferSize answers 1 instead of 1024 and the write has a
    // buffer to read from.
    if (!pathText && !store("", 0))
        return false;
    int64_t size = getBufferSize();
    return stream->write(pathText, size) == size;
}

int64_t VstPath::readStoredBytes(VstFileStream* stream, char* bytes)
{
    // The stored form carries no length, so a full buffer is asked for and the read may run past
    // the path. readFrom seeks back afterwards; readFromFixed does not, as its field is exactly
    // this long.
    int64_t count = stream ? stream->read(bytes, kBufferSize) : 0;
    if (count <= 0)
        return 0;
    // At most 1023 characters are taken, and always terminated.
    bytes[kMaxLength] = 0;
    setPathFromBytes(bytes, size_t(count));
    return count;
}

bool VstPath::readFrom(VstFileStream* stream)
{
    int64_t start = stream ? stream->tell() : 0;
    char bytes[kBufferSize] = {};
    int64_t count = readStoredBytes(stream, bytes);
    if (count <= 0)
        return false;
    // The added 1 is the terminator: /a.wav uses 7 bytes, however many were read.
    size_t used = strnlen(bytes, size_t(count)) + 1;
    if (classify(std::string(bytes, strnlen(bytes, size_t(count))).c_str()) == kFileSpecForm)
    {
        size_t record = size_t(kFileSpecRecordSize);
        // With 5 characters of text behind the record, 70 + 5 + 1 = 76 bytes are used.
        used = size_t(count) > record ? record + strnlen(bytes + record, size_t(count) - record) + 1 : size_t(count);
    }
    // The smaller value keeps the seek within what was read when the data ended before a
    // terminator. A null stream gave a count of 0 and has already returned.
    stream->seek(start + int64_t(std::min(used, size_t(count))), 0);
    return true;
}

bool VstPath::readFromFixed(VstFileStream* stream)
{
    char bytes[kBufferSize] = {};
    return readStoredBytes(stream, bytes) > 0;
}

int32_t VstPath::classify(const char* text) const
{
    if (!text || !text[0])
        return kNativeForm;
    if ((text[0] == '\\' && text[1] == '\\') || (isLetter(text[0]) && text[1] == ':'))
        return kWindowsForm;
    if (text[0] == '/' || std::strstr(text, "://"))
        return kNativeForm;
    return kFileSpecForm;
}

bool VstPath::isUrl() const
{
    return pathText && std::strstr(pathText, "://");
}

bool VstPath::getScheme(char* destination) const
{
    const char* marker = urlMarker(pathText, destination);
    if (!marker)
        return false;
    copyOut(destination, pathText, size_t(marker - pathText));
    return destination[0] != 0;
}

bool VstPath::getHost(char* destination) const
{
    const char* marker = urlMarker(pathText, destination);
    if (!marker)
        return false;
    const char* host = marker + 3;
    const char* slash = std::strchr(host, '/');
    if (!slash)
        return false;
    copyOut(destination, host, size_t(slash - host));
    return destination[0] != 0;
}

bool VstPath::setHost(const char* host)
{
    char scheme[kBufferSize];
    char rest[kBufferSize];
    if (!host || !getScheme(scheme) || !getUrlPath(rest))
        return false;
    std::string text = std::string(scheme) + "://" + host + "/" + rest;
    return store(text.data(), text.size());
}

bool VstPath::getUrlPath(char* destination) const
{
    const char* marker = urlMarker(pathText, destination);
    if (!marker)
        return false;
    const char* slash = std::strchr(marker + 3, '/');
    if (!slash)
        return false;
    std::strcpy(destination, slash + 1);
    return destination[0] != 0;
}

bool VstPath::pathEquals(const VstPath& other) const
{
    return pathText && other.pathText && std::strcmp(pathText, other.pathText) == 0;
}

bool VstPath::getFileSpec(FSSpec* spec) const
{
    if (!spec || isEmpty())
        return false;
    std::string text(pathText);
    // /a/b/ and /a/b both give the parent /a and the name b. The size test keeps the root from
    // becoming an empty text.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    size_t slash = text.rfind('/');
    // A slash at index 0 is kept, so /a.wav has the parent / and not an empty one.
    std::string parent = slash == std::string::npos ? std::string(".") : text.substr(0, slash ? slash : 1);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // An equal size is refused too, as copyOut adds a terminator.
    if (parent.size() >= sizeof(spec->parent) || name.size() >= sizeof(spec->name))
        return false;
    copyOut(spec->parent, parent.data(), parent.size());
    copyOut(spec->name, name.data(), name.size());
    return true;
}

bool VstPath::setFromFileSpec(const FSSpec* spec)
{
    FSRef ref;
    bool isDirectory = false;
    char native[kBufferSize];
    // The path is resolved a second time to learn whether it is a folder, which decides the
    // closing '/'.
    if (!spec || !FSpMakeFSRef(spec, &ref) || !FSRefMakePath(&ref, native, sizeof native) ||
        !FSPathMakeRef(native, &ref, &isDirectory))
        return false;
    std::string text(native);
    if (isDirectory && (text.empty() || text.back() != '/'))
        text += '/';
    // native can hold 1023 characters, and the added '/' would make 1024, which setPath would drop
    // without a sign.
    if (text.size() > size_t(kMaxLength))
        return false;
    setPath(text.c_str());
    return true;
}

bool VstPath::setFromPathObject(const FPath& path)
{
    if (const FNPath* native = cmCast<FNPath>(&path))
    {
        char text[FNPath::kNativeSize];
        native->toNative(text);
        return setString(text);
    }
    FTypes::String full;
    if (!path.getFullPath(full) || !full.text())
        return setString("");
    return setString(full.text());
}

/*
 * Keeps a path as two texts, a folder text and a name, whose concatenation is the full path, and
 * answers questions or moves up and down by cutting and joining them. Descending pushes the name
 * into the folder text, and ascending takes the last folder component back out as the name. The
 * file type record is filled on demand from the extension. The face methods at the end offer the
 * same operations to interface callers, with result codes and plain character buffers. Archive
 * forms and unique naming have only refusing defaults here, for derived classes to replace.
 */
#include "io/paths/fpath.h"

#include <cstring>

#include "base/text/ulanguageinfo.h"

constinit const FUID IPath::iid(0xA1C994FE, 0x749E4BFD, 0xAE8F5A05, 0x5AFE8B5E);
constinit const FUID IPath2::iid(0x6A5B5808, 0x6DF24D23, 0x9BE7B86E, 0x0540D4BC);

CM_DEFINE_CLASS(FPath, CmObject)

namespace
{

UTranslatableText kDirectoryText = {"Directory"};

// Steps through 8-bit text one character at a time in the user-interface
// language, so that the trail byte of a two-byte character is never taken
// for a separator or a dot.
class CharacterWalk
{
public:
    // The language is asked for once per walker, so one walk uses the same lead-byte rule from
    // start to end.
    CharacterWalk() : language(ULanguageInfo::getLanguage()), doubleByte(ULanguageInfo::isDoubleByteLanguage(language))
    {
    }

    // Index of the last single-byte character c among the first length
    // bytes of text; -1 when there is none.
    int32_t findLast(const char* text, int32_t length, char c) const
    {
        int32_t found = -1;
        for (int32_t i = 0; i < length; ++i)
        {
            // A lead byte that is the last byte in range has no trail byte, so it counts as a
            // character of its own and the walk does not step past length.
            if (isLead(text[i]) && i + 1 < length)
            {
                ++i;
                continue;
            }
            if (text[i] == c)
                found = i;
        }
        return found;
    }

    // Index at which the last character of the first length bytes starts;
    // -1 for an empty text.
    int32_t lastStart(const char* text, int32_t length) const
    {
        // The walk has to run forward from the first byte: seen from the end, a trail byte cannot
        // be told from a single-byte character.
        int32_t start = -1;
        for (int32_t i = 0; i < length; ++i)
        {
            start = i;
            if (isLead(text[i]) && i + 1 < length)
                ++i;
        }
        return start;
    }

    // The last character of the first length bytes is the single byte c.
    bool endsWith(const char* text, int32_t length, char c) const
    {
        // A closing two-byte character starts at length - 2, so the position test rejects it even
        // when its trail byte equals c.
        const int32_t start = lastStart(text, length);
        return start >= 0 && start == length - 1 && text[start] == c;
    }

private:
    bool isLead(char c) const
    {
        // The cast keeps bytes from 0x80 up positive where char is signed.
        return doubleByte && ULanguageInfo::isLeadByte(language, static_cast<unsigned char>(c));
    }

    // Must stay declared before doubleByte, whose initializer reads it; members are initialized in
    // declaration order.
    int32_t language;
    bool doubleByte;
};

// Gives callers a text they can scan without a null test. The pointer belongs to the String and
// must not be used after that String changes.
const char* orEmpty(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

// Copies text into a caller's buffer of unknown size: at most
// IPath::kMaxTextLength characters and a terminator.
int32_t copyOut(const FTypes::String& text, char* out)
{
    if (!out)
        return kInvalidArgument;
    // The caller's buffer needs room for kMaxTextLength characters and the terminator; longer
    // texts are cut at that length without an error result.
    size_t length = static_cast<size_t>(text.length());
    if (length > static_cast<size_t>(IPath::kMaxTextLength))
        length = static_cast<size_t>(IPath::kMaxTextLength);
    if (length > 0)
        std::memcpy(out, text.text(), length);
    out[length] = '\0';
    return kResultOk;
}

int16_t typeFromInterface(int32_t type)
{
    // The range is tested on the full 32 bits before narrowing, because a large value could
    // otherwise wrap into a valid type. Values out of range become kFile.
    return type >= FPath::kFile && type <= FPath::kPackage ? static_cast<int16_t>(type) : int16_t{FPath::kFile};
}

}  // namespace

// ----- construction ---------------------------------------------------------

FPath::FPath(const char* name, const char* folderText, int16_t type) : name(name), type(type), folder(folderText) {}

FPath::FPath(const char* name, const FPath& parent, int16_t type) : name(name), type(type), folder(parent.folder)
{
    // Only a folder parent contributes its name: parent "/a/" with name "b" gives the folder text
    // "/a/b/". With any other parent the new item shares the parent's folder text and so lies
    // beside it.
    if (parent.isFolder())
    {
        folder.appendString(parent.name);
        FTypes::String::appendChar(folder, '/');
    }
}

FPath::FPath(const FPath& other)
    : CmObject(other), name(other.name), fileType(other.fileType), attributes(other.attributes), type(other.type),
      folder(other.folder)
{
}

FPath FPath::FPathFromString(const char* text, int16_t type)
{
    FPath path;
    path.setFromString(text, type);
    return path;
}

FPath& FPath::assign(const FPath& other)
{
    if (&other == this)
        return *this;
    CmObject::assign(other);
    name = other.name;
    folder = other.folder;
    type = other.type;
    fileType.assign(other.fileType);
    attributes = other.attributes;
    return *this;
}

// ----- helpers ----------------------------------------------------------------

FFileType& FPath::getFileType()
{
    // Fills the record lazily, so asking for the type can change the path object. A folder gets
    // the translated directory name once, if it has none; other types run detection, which may
    // read content in a derived class, while the record is invalid.
    if (isFolder())
    {
        if (fileType.getName().isEmpty())
            fileType.setName(getTranslatedText(kDirectoryText));
    }
    else if (!fileType.isValid())
    {
        detectFileType(true);
    }
    return fileType;
}

// Returns the index just after the last dot, 5 for "Song.fxp", or -1. Since a dot precedes it, a
// found index is at least 1.
int32_t FPath::findExtension(bool onlyMatching) const
{
    const int32_t length = name.length();
    const int32_t dot = CharacterWalk().findLast(orEmpty(name), length, '.');
    if (dot < 0)
        return -1;
    const int32_t start = dot + 1;
    const char* extension = orEmpty(name) + start;
    // With a valid record, only its own DOS or Unix extension counts, ignoring case. With an
    // invalid one there is nothing to match, so the looser rule below applies.
    if (onlyMatching && fileType.isValid())
    {
        const FTypes::String candidate(extension);
        constexpr int32_t kIgnoreCase = 2;
        const bool matchesDos =
            !fileType.getExtension().isEmpty() && candidate.compareString(fileType.getExtension(), kIgnoreCase) == 0;
        const bool matchesUnix =
            !fileType.getUnixType().isEmpty() && candidate.compareString(fileType.getUnixType(), kIgnoreCase) == 0;
        return matchesDos || matchesUnix ? start : -1;
    }
    // A space after the last dot marks ordinary text: "Mr. Smith" has no extension. A name ending
    // in a dot yields an empty extension, not -1.
    return std::strchr(extension, ' ') ? -1 : start;
}

bool FPath::isSame(const FPath& other) const
{
    return name.compareString(other.name, 0) == 0 && folder.compareString(other.folder, 0) == 0;
}

// ----- CmObject -----------------------------------------------------------------

int32_t FPath::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IPath::iid || iid == IPath2::iid)
    {
        // The face is a member of this object, so the reference is counted on the path itself. One
        // IPath2 pointer answers both interface ids.
        addRef();
        *object = static_cast<IPath2*>(&face);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

bool FPath::isEqual(const CmObject& other) const
{
    if (!other.isKindOf("FPath"))
        return false;
    return isSame(static_cast<const FPath&>(other));
}

uint32_t FPath::hash(uint32_t size) const
{
    // Guards the modulo below, which would divide by zero.
    if (size == 0)
        return 0;
    uint32_t h = 0;
    // Folder text and name are hashed as one run, so paths that isSame finds equal must hash
    // alike. FNPath's hash follows the same scheme with lower-cased texts.
    for (const FTypes::String* text : {&folder, &name})
    {
        for (const char* p = orEmpty(*text); *p; ++p)
        {
            // Bytes are sign-extended on purpose of a fixed result: going through int8_t makes the
            // value independent of whether char is signed on the platform.
            const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
            // Reducing at each step keeps h below size. For "/a" and size 100: 47, then (47 * 64 +
            // 97) % 100 = 5.
            h = (h * 64u + c) % size;
        }
    }
    return h;
}

bool FPath::readFromArchive(FArchive&)
{
    return false;
}

bool FPath::writeToArchive(FArchive&)
{
    return false;
}

// ----- path operations ------------------------------------------------------------

void FPath::setName(const char* text)
{
    name.assignCString(text);
}

const char* FPath::getName() const
{
    return orEmpty(name);
}

bool FPath::getExtension(FTypes::String& out) const
{
    const int32_t start = findExtension(true);
    if (start < 0)
        return false;
    out.assignCString(orEmpty(name) + start);
    return true;
}

bool FPath::getNameWithoutExtension(FTypes::String& out, bool onlyMatching) const
{
    out = name;
    const int32_t start = findExtension(onlyMatching);
    // The character before start is the dot, so start - 1 is the stem's length: 5 - 1 = 4 keeps
    // "Song" of "Song.fxp". Without an extension, out stays the whole name.
    if (start > 0)
        out.assignString(name, start - 1);
    return true;
}

bool FPath::makeUnique()
{
    return false;
}

void FPath::setFileType(const FFileType& newType)
{
    fileType.assign(newType);
}

void FPath::appendExtension(bool) {}

void FPath::detectFileType(bool)
{
    FTypes::String extension;
    if (getExtension(extension))
    {
        fileType.setDosType(orEmpty(extension));
        fileType.setUnixType(orEmpty(extension));
    }
    else
    {
        // The placeholder replaces both types, so nothing of an earlier detection remains.
        fileType.setDosType("???");
        fileType.setUnixType("???");
    }
}

bool FPath::isFile() const
{
    return type == kFile;
}

bool FPath::isFolder() const
{
    return type == kFolder;
}

bool FPath::isOtherType() const
{
    return type == kOther;
}

bool FPath::isPackage() const
{
    return type == kPackage;
}

bool FPath::isVisible() const
{
    return (attributes & kInvisible) == 0;
}

void FPath::descend(const char* newName, int16_t newType)
{
    const CharacterWalk walk;
    const int32_t length = folder.length();
    // Closes an open folder text first, so that the old name cannot run into its last component.
    if (length > 0 && !walk.endsWith(orEmpty(folder), length, '/'))
        FTypes::String::appendChar(folder, '/');
    // An empty name, as at the root, adds nothing; otherwise "/" would become "//". From "/a/" and
    // "b", descending to "c" gives "/a/b/" and "c".
    if (!name.isEmpty())
    {
        folder.appendString(name);
        FTypes::String::appendChar(folder, '/');
    }
    name.assignCString(newName);
    type = newType;
}

bool FPath::ascend()
{
    // Set before the early exits, so the type is a folder even when the answer is false.
    type = kFolder;
    // An item directly below the root ascends by losing its name. When the name is already empty
    // this is the root itself, and there is nowhere to go.
    if (folder.compareCString("/", 1) == 0)
    {
        if (name.isEmpty())
            return false;
        name.assignCString(nullptr);
        return true;
    }
    int32_t length = folder.length();
    if (length == 0)
        return false;

    const CharacterWalk walk;
    const char* text = orEmpty(folder);
    // Drops closing separators but keeps at least one character. For "/a/b/" the length goes from
    // 5 to 4, the last separator is at 2, the name becomes "b" and the folder text "/a/".
    while (length > 1 && walk.endsWith(text, length, '/'))
        --length;
    const int32_t slash = walk.findLast(text, length, '/');
    if (slash < 0)
        return false;
    // Take the name first: it points into the folder text that is cut next.
    name.assignCString(text + slash + 1, length - slash - 1);
    folder.resize(slash + 1);
    return true;
}

bool FPath::isRoot() const
{
    // Judges the joined text through isRootText, so a derived class can change what counts as a
    // root.
    FTypes::String full;
    getFullPath(full);
    return isRootText(orEmpty(full));
}

bool FPath::isAbsolute() const
{
    // An empty folder text counts as absolute here; testing it first also keeps the index off an
    // empty text.
    return folder.isEmpty() || folder[0] == '/';
}

bool FPath::isInside(const FPath& folderPath) const
{
    if (!folderPath.isFolder())
        return false;
    FTypes::String own;
    FTypes::String other;
    getFullPath(own);
    folderPath.getFullPath(other);
    const int32_t otherLength = other.length();
    if (own.length() < otherLength || otherLength == 0)
        return false;
    const bool caseSensitive = isCaseSensitive();
    // Paths that follow different case rules have no common way to be compared, so neither is
    // taken to be inside the other.
    if (caseSensitive != folderPath.isCaseSensitive())
        return false;
    constexpr int32_t kExact = 1;
    constexpr int32_t kIgnoreCase = 2;
    return own.compareCStringN(orEmpty(other), otherLength, caseSensitive ? kExact : kIgnoreCase) == 0;
}

const char* FPath::getFolder() const
{
    return orEmpty(folder);
}

bool FPath::getFolderText(FTypes::String& out) const
{
    out = folder;
    return true;
}

void FPath::setFolder(const char* text)
{
    folder.assignCString(text);
    const int32_t length = folder.length();
    if (length > 0 && !CharacterWalk().endsWith(orEmpty(folder), length, '/'))
        FTypes::String::appendChar(folder, '/');
}

bool FPath::getFullPath(FTypes::String& out) const
{
    out = folder;
    out.appendString(name);
    return true;
}

bool FPath::setFromString(const char* text, int16_t newType)
{
    type = newType;
    folder.assignCString(text);
    if (isRootText(orEmpty(folder)))
    {
        // The root is a folder whatever type the caller passed.
        type = kFolder;
        return true;
    }
    int32_t length = folder.length();
    if (length == 0)
        return true;
    const char* bytes = orEmpty(folder);
    // One closing separator is dropped so that "/a/b/" splits like "/a/b", into folder text "/a/"
    // and name "b".
    if (bytes[length - 1] == '/')
        --length;
    int32_t slash = -1;
    for (int32_t i = 0; i < length; ++i)
        if (bytes[i] == '/')
            slash = i;
    if (slash >= 0)
    {
        // The name must be copied before the resize, because bytes points into the folder text.
        name.assignCString(bytes + slash + 1, length - slash - 1);
        folder.resize(slash + 1);
    }
    return true;
}

bool FPath::isCaseSensitive() const
{
    return true;
}

bool FPath::isRootText(const char* text) const
{
    return text && std::strcmp(text, "/") == 0;
}

// ----- interface slots ----------------------------------------------------------------

int32_t FPath::facePath(char* out)
{
    FTypes::String full;
    getFullPath(full);
    return copyOut(full, out);
}

int32_t FPath::faceSetPath(const char* text, int32_t newType)
{
    setFromString(text, typeFromInterface(newType));
    return kResultOk;
}

int32_t FPath::faceSetName(const char* text)
{
    setName(text);
    return kResultOk;
}

int32_t FPath::faceName(char* out)
{
    return copyOut(FTypes::String(getName()), out);
}

int32_t FPath::faceFolder(char* out)
{
    return copyOut(FTypes::String(getFolder()), out);
}

int32_t FPath::faceType(int32_t* out)
{
    if (!out)
        return kInvalidArgument;
    // A type outside these four leaves the caller's value unchanged.
    if (isFile())
        *out = kFile;
    else if (isFolder())
        *out = kFolder;
    else if (isOtherType())
        *out = kOther;
    else if (isPackage())
        *out = kPackage;
    return kResultOk;
}

int32_t FPath::faceDescend(const char* text, int32_t newType)
{
    descend(text, typeFromInterface(newType));
    return kResultOk;
}

int32_t FPath::faceAscend()
{
    ascend();
    return kResultOk;
}

int32_t FPath::faceFileType(FileTypeRecord* out)
{
    if (!out)
        return kInvalidArgument;
    // Goes through getFileType, so an invalid record is detected before it is copied out.
    getFileType().toRecord(*out);
    return kResultOk;
}

int32_t FPath::faceSetFileType(const FileTypeRecord* in)
{
    if (!in)
        return kInvalidArgument;
    FFileType record;
    record.fromRecord(*in);
    setFileType(record);
    return kResultOk;
}

int32_t FPath::faceMakeUnique()
{
    makeUnique();
    return kResultOk;
}

int32_t FPath::faceClone(IPath** out)
{
    if (!out)
        return kInvalidArgument;
    *out = nullptr;
    CmObject* copy = clone();
    auto* path = dynamic_cast<FPath*>(copy);
    if (path)
        *out = &path->face;  // the clone's creation reference goes to the caller
    else if (copy)
        copy->release();
    return kResultOk;
}

int32_t FPath::faceAppendExtension(bool replace)
{
    appendExtension(replace);
    return kResultOk;
}

int32_t FPath::faceExtension(char* out)
{
    if (!out)
        return kInvalidArgument;
    FTypes::String extension;
    // Equality is refused too, since the terminator needs the last byte of the buffer. In both
    // refused cases out is left untouched.
    if (!getExtension(extension) || extension.length() >= IPath2::kExtensionBufferSize)
        return kResultFalse;
    return copyOut(extension, out);
}

int32_t FPath::faceNameWithoutExtension(char* out)
{
    FTypes::String stem;
    // Uses the looser rule, so an extension is cut even when it does not match the file type
    // record.
    getNameWithoutExtension(stem, false);
    return copyOut(stem, out);
}

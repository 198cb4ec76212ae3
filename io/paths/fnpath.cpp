/*
 * Keeps a path as a folder text, normally ending in '/', and a name, and translates between that
 * pair and native UTF-8 text, FSRef, FSSpec and CFURL. Platform forms mostly come in through
 * fromNative, which converts the text and lets setFromPortableText split it; they go out through
 * getFullPath and toNative. Remembered default paths skip the conversion, since they already hold
 * portable text. Archives and attributes store folder and name apart, and older separators are
 * turned into '/' on reading.
 */
#include "io/paths/fnpath.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/files/platformfiles.h"
#include "platform/files/platformfolders.h"

CM_DEFINE_CLASS(FNPath, FPath)

namespace
{

UTranslatableText kUntitledText = {"Untitled"};

// The defaults group of remembered folders and files.
constexpr const char* kDefaultPathsGroup = "Default Paths";

constexpr int32_t kIgnoreCase = 2;

const char* orEmpty(const FTypes::String& text)
{
    return text.text() ? text.text() : "";
}

bool isAscii(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    return true;
}

// Index of the last '/' among the first length bytes, stepping over
// double-byte characters of the user-interface language; -1 when none.
int32_t findLastSlash(const char* text, int32_t length)
{
    const int32_t language = ULanguageInfo::getLanguage();
    const bool doubleByte = ULanguageInfo::isDoubleByteLanguage(language);
    int32_t found = -1;
    for (int32_t i = 0; i < length; ++i)
    {
        // A lead byte takes its trail byte with it, so a trail byte that equals '/' is not
        // mistaken for a separator. The bound keeps a lead byte at the very end from claiming a
        // byte outside the range.
        if (doubleByte && ULanguageInfo::isLeadByte(language, static_cast<unsigned char>(text[i])) && i + 1 < length)
        {
            ++i;
            continue;
        }
        if (text[i] == '/')
            found = i;
    }
    return found;
}

int32_t sign(int32_t value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The number formed by the decimal digits that end text, and where they
// start; false when text does not end in a digit. Saturates far above any
// counter in use.
bool trailingNumber(const FTypes::String& text, int32_t& value, int32_t& start)
{
    const char* bytes = orEmpty(text);
    start = text.length();
    // For "Mix-07" start moves from 6 to 4 and value becomes 7; for "2024" start reaches 0, so
    // callers must check it before looking at the byte in front.
    while (start > 0 && bytes[start - 1] >= '0' && bytes[start - 1] <= '9')
        --start;
    if (start == text.length())
        return false;
    // Half the int32 range leaves room for the + 1 that makeUnique adds to the result. The clamp
    // runs after each digit, so the 64-bit number cannot overflow however long the run of digits
    // is.
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max() / 2;
    int64_t number = 0;
    for (const char* p = bytes + start; *p; ++p)
    {
        number = number * 10 + (*p - '0');
        if (number > kLargest)
            number = kLargest;
    }
    value = static_cast<int32_t>(number);
    return true;
}

// A folder is present at path (the file system's folder test; any file
// system's existence test when the program-wide one is not native).
bool folderPresent(FNPath& path)
{
    if (FNFileSystem* native = FNFileSystem::getNative())
        return native->folderExists(path);
    return FFileSystem::instance && FFileSystem::instance->fileExists(path);
}

// Makes the folder at path present when create is set; whether it is there.
bool ensureFolder(FNPath& path, bool create)
{
    if (folderPresent(path))
        return true;
    if (!create || !FFileSystem::instance)
        return false;
    FFileSystem::instance->createFolder(path);
    return folderPresent(path);
}

// The presence test of makeUnique: the folder test for folder paths, the
// existence test for everything else.
bool isTaken(FNPath& path)
{
    if (path.isFolder())
        return folderPresent(path);
    return FFileSystem::instance && FFileSystem::instance->fileExists(path);
}

// Components ask the host for IPath or IPath2 and get a new empty file path
// (their reference).
FUnknown* createHostPath()
{
    return (new FNPath(FPath::kFile))->getInterface();
}

void registerHostPaths()
{
    FHostClasses::addClass(IPath::iid, &createHostPath);
    FHostClasses::addClass(IPath2::iid, &createHostPath);
}

FHostClassRegistrar hostPathRegistrar(&registerHostPaths);

}  // namespace

// ----- construction ---------------------------------------------------------------

FNPath::FNPath(int16_t newType)
{
    type = newType;
}

FNPath::FNPath(const char* newName, const FNPath& parent, int16_t newType)
{
    name.assignCString(newName);
    type = newType;
    // The parent's own name becomes the last folder component: folder "/Users/" and name "Songs"
    // give "/Users/Songs/". A parent without a name, such as the root, hands on its folder text as
    // it is.
    folder = parent.folder;
    if (!parent.name.isEmpty())
    {
        folder.appendString(parent.name);
        FTypes::String::appendChar(folder, '/');
    }
}

FNPath::FNPath(const FNPath& other) : FPath(other), reserved(other.reserved) {}

FNPath FNPath::FNPathFromNative(const char* nativePath, int16_t newType)
{
    FNPath path(newType);
    path.fromNative(nativePath);
    return path;
}

FNPath FNPath::FNPathFromFolder(const char* newName, int32_t folderKind, int16_t newType, const char* subPath,
                                bool create)
{
    FNPath path(newType);
    path.setName(newName);
    path.setFolderLocation(folderKind, subPath, create);
    return path;
}

FNPath& FNPath::assign(const FPath& other)
{
    if (&other == this)
        return *this;
    const uint16_t keptAttributes = attributes;
    FPath::assign(other);
    attributes = keptAttributes;
    return *this;
}

// ----- CmObject ---------------------------------------------------------------------

bool FNPath::isEqual(const CmObject& other) const
{
    return other.isKindOf("FNPath") && equalsIgnoringCase(static_cast<const FNPath&>(other));
}

int32_t FNPath::compare(const CmObject& other) const
{
    if (!other.isKindOf("FNPath"))
        return -1;
    const auto& path = static_cast<const FNPath&>(other);
    // The folder decides first, so sorting keeps the items of one folder together.
    const int32_t byFolder = folder.compareString(path.folder, kIgnoreCase);
    if (byFolder != 0)
        return sign(byFolder);
    return sign(name.compareString(path.name, kIgnoreCase));
}

uint32_t FNPath::hash(uint32_t size) const
{
    if (size == 0)
        return 0;
    uint32_t h = 0;
    for (const FTypes::String* text : {&folder, &name})
    {
        for (const char* p = orEmpty(*text); *p; ++p)
        {
            const auto folded = static_cast<char>(FTypes::String::toLowerChar(static_cast<unsigned char>(*p)));
            const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(folded)));
            // Reducing at each step keeps h below size. With size 100, "/a" gives 47, then 47 * 64
            // + 97 = 3105, hence 5; "/A" is folded to lower case first and gives 5 too. Bytes from
            // 0x80 up are sign-extended before they are added, which unsigned arithmetic simply
            // wraps.
            h = (h * 64u + c) % size;
        }
    }
    return h;
}

// ----- FPath operations ---------------------------------------------------------------

bool FNPath::makeUnique()
{
    if (name.isEmpty())
        name.assignCString(getTranslatedText(kUntitledText));
    if (!isTaken(*this))
        return true;

    FTypes::String extension;
    const bool hasExtension = getExtension(extension);
    FTypes::String base;
    getNameWithoutExtension(base, false);
    if (base.isEmpty())
        base.assignCString("file");

    int32_t counter = 1;
    int32_t number = 0;
    int32_t digits = 0;
    if (trailingNumber(base, number, digits) && digits > 0 && base[digits - 1] == '-')
    {
        // A base that already ends in a dash and digits is continued, not extended: "Song-07"
        // gives counter 8 and base "Song", so the next try is "Song-08". "Take 3" has no dash and
        // becomes "Take 3-01". The test for digits > 0 guards the index in front of the number.
        counter = number + 1;
        base.resize(digits - 1);
    }

    // Base, dash, two digits, dot and extension together reach at most 1024 bytes: with "wav" the
    // base may have 1017, and 1017 + 3 + 1 + 3 = 1024. Two bytes fewer for a counter above 100
    // leave room for four digits.
    const int32_t fullLimit = hasExtension ? 1020 - extension.length() : 1021;
    int32_t limit = counter > 100 ? fullLimit - 2 : fullLimit;
    if (base.length() > limit)
        base.resize(limit > 0 ? limit : 0);

    // Folders count as scanned from the start, so their counter just goes up by one with each try.
    bool scanned = isFolder();
    constexpr int32_t kLastCounter = std::numeric_limits<int32_t>::max() - 1;
    while (counter < kLastCounter)
    {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "-%02d", counter);
        FTypes::String candidate(base);
        candidate.appendCString(suffix);
        if (hasExtension)
        {
            FTypes::String::appendChar(candidate, '.');
            candidate.appendString(extension);
        }
        // The candidate goes into name itself because isTaken tests this path; when the loop stops
        // on a free one, the result is already in place.
        name = candidate;
        ++counter;
        if (!isTaken(*this))
            break;
        if (scanned)
            continue;
        scanned = true;

        // One look at the folder: continue above the highest number that
        // names resembling the base already carry.
        FFileSystem* fileSystem = FFileSystem::instance;
        // The copy climbs to the containing folder while this path keeps the candidate name.
        // Without a parent or an iterator the loop goes on counting by one.
        FNPath parent(*this);
        if (!fileSystem || !parent.ascend())
            continue;
        FFileIterator* iterator = fileSystem->newIterator(parent, 0);
        if (!iterator)
            continue;
        const int32_t baseLength = base.length();
        // The base must agree except for its last three characters. For "Song" that leaves only
        // the "S", so "Snare-12" counts too: the chosen number may be higher than needed, which
        // only leaves a gap.
        const int32_t mustAgree = baseLength > 3 ? baseLength - 3 : 0;
        int32_t highest = 0;
        iterator->reset();
        while (FPath* entry = iterator->next())
        {
            const FTypes::String entryName(entry->getName());
            const int32_t agree = entryName.length() < mustAgree ? entryName.length() : mustAgree;
            if (entryName.compareCStringN(orEmpty(base), agree, kIgnoreCase) != 0)
                continue;
            FTypes::String stem;
            entry->getNameWithoutExtension(stem, false);
            int32_t found = 0;
            int32_t start = 0;
            if (trailingNumber(stem, found, start) && found + 1 > highest)
                highest = found + 1;
        }
        iterator->release();
        if (highest > 0)
        {
            // highest is already one above the largest number found. With "Song-01" to "Song-40"
            // present, the first try is taken, highest becomes 41 and the second try is "Song-41".
            counter = highest;
            if (counter > 100)
            {
                limit = fullLimit - 2;
                if (base.length() > limit)
                    base.resize(limit > 0 ? limit : 0);
            }
        }
    }
    return true;
}

void FNPath::appendExtension(bool replace)
{
    if (fileType.isValid() && findExtension(true) >= 0)
        return;
    FTypes::String newName(name);
    if (replace)
    {
        // start is the index behind the dot, so the cut removes the dot too: 5 in "Song.aif"
        // leaves "Song".
        const int32_t start = findExtension(false);
        if (start > 0)
            newName.resize(start - 1);
    }
    const FTypes::String& dosType = fileType.getExtension();
    // Name, dot and extension stay within 1024 bytes: "wav" allows a name of 1020, and 1020 + 1 +
    // 3 = 1024.
    const int32_t limit = 1023 - dosType.length();
    if (newName.length() > limit)
        newName.resize(limit);
    FTypes::String::appendChar(newName, '.');
    newName.appendString(dosType);
    name = newName;
}

void FNPath::detectFileType(bool readContent)
{
    fileType.clear();
    if (isFolder())
        return;

    // A known extension settles the type without opening the file. The content is read only when
    // that fails and the caller allows it, and the base class is asked when both give nothing.
    const FFileType* found = nullptr;
    FTypes::String extension;
    if (getExtension(extension))
        found = FFileType::findByCode(orEmpty(extension));
    if (!found && readContent && FFileSystem::instance)
    {
        if (FStream* stream = FFileSystem::instance->openFile(*this, FFileSystem::kOpenForReading, nullptr))
        {
            found = FFileType::detectFromContent(*stream);
            FFileSystem::instance->closeStream(stream);
        }
    }
    if (found)
        fileType.assign(*found);
    else
        FPath::detectFileType(false);

    if (name.isEmpty())
        return;
    // From here the platform adds what the text cannot show. When it has no information on the
    // item, the file type found above stands and the path type and flags stay as they are.
    char native[kNativeSize];
    toNative(native);
    uint32_t typeCode = 0;
    bool isPackage = false;
    bool isInvisible = false;
    if (!native[0] || !PlatformFiles::getItemInfo(native, &typeCode, &isPackage, &isInvisible))
        return;
    if (isPackage)
        type = kPackage;
    if (isInvisible)
        attributes |= kInvisible;
    fileType.setMacType(static_cast<int32_t>(typeCode));
}

bool FNPath::isAbsolute() const
{
    if (FNFileSystem* native = FNFileSystem::getNative())
        return native->isAbsolutePath(*this);
    return FPath::isAbsolute();
}

bool FNPath::getFullPath(FTypes::String& out) const
{
    out = folder;
    out.appendString(name);
    return true;
}

bool FNPath::setFromString(const char* text, int16_t newType)
{
    type = newType;
    fromNative(text);
    return true;
}

bool FNPath::isCaseSensitive() const
{
    // Must agree with equalsIgnoringCase, compare and hash, which all ignore case.
    return false;
}

bool FNPath::isRootText(const char* text) const
{
    if (FNFileSystem* native = FNFileSystem::getNative())
        return native->isRootText(text);
    return FPath::isRootText(text);
}

// ----- native path operations -------------------------------------------------------

bool FNPath::makeLegal(char replacement)
{
    if (FFileSystem::instance)
        FFileSystem::instance->makeLegalName(name, replacement);
    FNFileSystem::makeLegalFolderText(folder, replacement);
    return true;
}

int32_t FNPath::getReserved() const
{
    return reserved == -1 ? 0 : reserved;
}

void FNPath::toNative(char out[kNativeSize]) const
{
    // Set first so that a failure leaves an empty string, which callers such as getFSRef test for.
    // A text that is too long is refused whole, because a cut path would name some other item.
    out[0] = '\0';
    FString full;
    getFullPath(full);
    const int32_t length = full.length();
    if (length >= kNativeSize)
        return;
    if (isAscii(orEmpty(full)))
    {
        std::memcpy(out, orEmpty(full), static_cast<size_t>(length) + 1);
        return;
    }
    CFStringRef text = full.toCFString(FTypes::String::kDefaultEncodingCode);
    if (!text)
    {
        // Malformed in the program encoding: the bytes as they are.
        std::memcpy(out, orEmpty(full), static_cast<size_t>(length) + 1);
        return;
    }
    // UTF-8 can need more bytes than the program encoding, so a text that passed the length test
    // may still not fit. CFString then reports failure, and whatever it wrote is discarded.
    if (!CFStringGetCString(text, out, kNativeSize, kCFStringEncodingUTF8))
        out[0] = '\0';
    CFRelease(text);
}

bool FNPath::fromNative(const char* nativePath)
{
    if (!nativePath)
        return false;
    FTypes::String text;
    if (!nativeToPortable(nativePath, text))
        return false;
    setFromPortableText(orEmpty(text));
    return true;
}

void FNPath::setFromPortableText(const char* text)
{
    if (!text)
        text = "";
    // The root needs its own case: dropping its only slash below would leave folder and name both
    // empty.
    if (std::strcmp(text, "/") == 0)
    {
        folder.assignCString("/");
        name.assignCString(nullptr);
        return;
    }
    // A closing slash does not count, so a folder path splits like a file path: "/Users/Songs/" is
    // shortened from 13 to 12, its last slash is at 6, and the parts are "/Users/" and "Songs".
    // With no slash found, the folder becomes empty and the whole text is the name.
    int32_t length = static_cast<int32_t>(std::strlen(text));
    if (length > 0 && text[length - 1] == '/')
        --length;
    const int32_t slash = findLastSlash(text, length);
    // Copy before assigning: text may be this path's own full text.
    const FTypes::String folderPart(text, slash >= 0 ? slash + 1 : 0);
    const FTypes::String namePart(text + (slash >= 0 ? slash + 1 : 0), length - (slash + 1));
    folder = folderPart;
    name = namePart;
}

bool FNPath::nativeToPortable(const char* nativePath, FTypes::String& out)
{
    if (!nativePath)
        return false;
    if (isAscii(nativePath))
    {
        out.assignCString(nativePath);
        return true;
    }
    CFStringRef text = CFStringCreateWithCString(nativePath, kCFStringEncodingUTF8);
    if (!text)
    {
        // Not UTF-8: already a text of the program encoding.
        out.assignCString(nativePath);
        return true;
    }
    // Converting into a separate string leaves out untouched when the conversion fails.
    FString converted;
    const bool ok = converted.fromCFString(text, FTypes::String::kDefaultEncodingCode);
    CFRelease(text);
    if (!ok)
        return false;
    out = converted;
    return true;
}

// ----- platform bridges -----------------------------------------------------------------

bool FNPath::getFSRef(FSRef* out) const
{
    if (!out)
        return false;
    char native[kNativeSize];
    toNative(native);
    // An empty text means toNative failed and must not reach the platform call. An FSRef stands
    // for an existing item, so a path to something not yet created gives false.
    return native[0] && FSPathMakeRef(native, out, nullptr);
}

bool FNPath::setFromFSRef(const FSRef* ref)
{
    char native[kNativeSize];
    if (!FSRefMakePath(ref, native, sizeof native))
        return false;
    return fromNative(native);
}

bool FNPath::getFSSpec(FSSpec* out) const
{
    FSRef ref;
    return out && getFSRef(&ref) && FSRefMakeFSSpec(&ref, out);
}

bool FNPath::setFromFSSpec(const FSSpec* spec)
{
    if (!spec)
        return false;
    FSRef ref;
    if (FSpMakeFSRef(spec, &ref))
        return setFromFSRef(&ref);

    // An item still to be created has no FSRef. With its name blanked, the specification stands
    // for the containing folder, which can be resolved, and the item's name is then added as text.
    FSSpec folderSpec = *spec;
    folderSpec.name[0] = '\0';
    FTypes::String itemName;
    char native[kNativeSize];
    if (!FSpMakeFSRef(&folderSpec, &ref) || !FSRefMakePath(&ref, native, sizeof native) ||
        !nativeToPortable(spec->name, itemName))
        return false;
    // Built in a copy so that a failure leaves this path unchanged; assign then keeps this path's
    // attribute flags.
    FNPath resolved(*this);
    if (!resolved.fromNative(native))
        return false;
    resolved.descend(orEmpty(itemName), kFile);
    assign(resolved);
    return true;
}

bool FNPath::setFromCFURL(CFURLRef url)
{
    char native[kNativeSize];
    if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<uint8_t*>(native), sizeof native))
        return false;
    return fromNative(native);
}

CFURLRef FNPath::copyCFURL() const
{
    FSRef ref;
    // The caller owns the URL and releases it. The result is null when no FSRef can be made, hence
    // for items that do not exist.
    return getFSRef(&ref) ? CFURLCreateFromFSRef(&ref) : nullptr;
}

// ----- folders and comparisons --------------------------------------------------------------

bool FNPath::setFolderLocation(int32_t folderKind, const char* subPath, bool create)
{
    if (!PlatformFolders::isStarted())
        return false;
    // A kind outside this range keeps the folder text the path already has; only the presence test
    // and subPath apply to it.
    if (folderKind >= kPreferencesFolder && folderKind <= kFourthFolder)
    {
        // A preferences, temporary or bundle folder the platform did not
        // find is no place for anything: the path would be the root folder.
        const std::string native = PlatformFolders::getFolder(folderKind);
        FTypes::String text;
        if ((native.empty() && folderKind != kFourthFolder) || !nativeToPortable(native.c_str(), text))
            return false;
        // Only kFourthFolder can arrive here with an empty native text, which then becomes "/",
        // the root.
        if (text.isEmpty() || text[text.length() - 1] != '/')
            FTypes::String::appendChar(text, '/');
        folder = text;
    }

    FNPath present(kFolder);
    present.setFromPortableText(orEmpty(folder));
    if (!ensureFolder(present, create))
        return false;
    if (!subPath)
        return true;

    // subPath is expected without slashes at its ends, since a located folder ends in '/' and
    // another is added last: "Presets" below "/Users/Prefs/" gives "/Users/Prefs/Presets/". The
    // presence of the subfolder is checked only when create is set.
    folder.appendCString(subPath);
    if (create)
    {
        FNPath below(kFolder);
        below.setFromPortableText(orEmpty(folder));
        if (!ensureFolder(below, true))
            return false;
    }
    FTypes::String::appendChar(folder, '/');
    return true;
}

void FNPath::storeDefaultPath(const char* key)
{
    FDefaultPool* pool = FDefaultPool::get();
    if (!key || !*key || !pool)
        return;
    FTypes::String full;
    getFullPath(full);
    pool->setString(kDefaultPathsGroup, key, orEmpty(full));
}

bool FNPath::loadDefaultPath(const char* key)
{
    FDefaultPool* pool = FDefaultPool::get();
    const char* text = key && *key && pool ? pool->getString(kDefaultPathsGroup, key) : nullptr;
    if (!text)
        return false;
    // The stored text is the portable full text storeDefaultPath wrote: it is
    // split as it is, never converted again.
    FNPath stored(type);
    // Split in a separate path so that only name and folder are taken over; the path type stays.
    // The file type is cleared because it belonged to the old name.
    stored.setFromPortableText(text);
    name = stored.name;
    folder = stored.folder;
    fileType.clear();
    return true;
}

bool FNPath::equalsIgnoringCase(const FPath& other) const
{
    return folder.compareCString(other.getFolder(), kIgnoreCase) == 0 &&
           name.compareCString(other.getName(), kIgnoreCase) == 0;
}

// ----- stored forms -------------------------------------------------------------------

namespace
{

// The version of the archive form written now: '/'-separated folder texts.
constexpr int32_t kArchiveVersion = 2;
// Version 1 separated the folder text with '\'.
constexpr int32_t kBackslashVersion = 1;
// Version 0 held the legacy volume form instead of a folder text.
constexpr int32_t kVolumeVersion = 0;
// Values of "PathType" in the attribute form.
constexpr int64_t kBackslashSeparated = 1;
constexpr int64_t kSlashSeparated = 2;

// Reads the legacy volume form: int16 volume reference number, int32 parent
// folder id, int16 unused, then 32 bytes holding the volume name as a
// length byte and its characters. False when it is cut short.
bool readVolumeForm(FStream& stream, FTypes::String& volumeName)
{
    int16_t volume = 0;
    int32_t parentId = 0;
    int16_t unused = 0;
    uint8_t nameBytes[32] = {};
    if (!stream.readInt16(volume) || !stream.readInt32(parentId) || !stream.readInt16(unused) ||
        stream.read(nameBytes, sizeof nameBytes) != static_cast<int64_t>(sizeof nameBytes))
        return false;
    // The length byte may claim up to 255, but only 31 characters follow it in the 32 bytes; a
    // claim of 200 is read as 31.
    const int32_t length = nameBytes[0] < sizeof nameBytes ? nameBytes[0] : int32_t{sizeof nameBytes - 1};
    volumeName.assignCString(reinterpret_cast<const char*>(nameBytes + 1), length);
    return true;
}

}  // namespace

void FNPath::closeFolderText()
{
    // getFullPath joins without a separator, so "/Users/Songs" with the name "a.wav" needs its
    // slash here. An empty folder stays empty, since a slash would turn a bare name into an item
    // of the root.
    if (!folder.isEmpty() && folder[folder.length() - 1] != '/' && !name.isEmpty())
        FTypes::String::appendChar(folder, '/');
}

void FNPath::readVolumeFolder(FStream& stream)
{
    folder.assignCString(nullptr);
    FTypes::String volumeName;
    if (!readVolumeForm(stream, volumeName))
        return;
    // A volume reference number and a folder id name no folder here, and no
    // volume is mounted by its Mac name: the file specification holds only
    // the item's name, and whatever the platform finds for it gives the
    // folder.
    FNPath item;
    item.name = name;
    char nativeName[kNativeSize];
    item.toNative(nativeName);
    FSSpec spec = {};
    if (std::strlen(nativeName) >= sizeof spec.name)
        return;
    std::strcpy(spec.name, nativeName);
    // Only the folder is taken from the resolved copy; name and type stay as the archive gave
    // them. If nothing is found, the folder remains empty, as set at the start.
    FNPath resolved(*this);
    if (resolved.setFromFSSpec(&spec))
        folder = resolved.folder;
}

// Reads in the order writeToArchive writes: name, file type, version, path type, folder. The name
// has to be set before the folder is read, because readVolumeFolder looks the item up by it and
// closeFolderText tests it.
bool FNPath::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    FString text;
    if (!stream || !text.readFromArchive(archive))
    {
        folder.assignCString(nullptr);
        return true;
    }
    name = text;
    // A cut record keeps what it read; the version read below then fails.
    fileType.readFromArchive(archive);
    // -1 matches no known version, so a record cut off here, like one of an unknown version, ends
    // with an empty folder.
    int32_t version = -1;
    if (!stream->readInt32(version))
        version = -1;
    int16_t storedType = 0;
    stream->readInt16(storedType);
    type = storedType;

    if (version == kVolumeVersion)
    {
        readVolumeFolder(*stream);
    }
    else if (version == kBackslashVersion || version == kArchiveVersion)
    {
        FString folderText;
        folderText.readFromArchive(archive);
        if (version == kBackslashVersion)
            folderText.replaceChar('\\', '/');
        folder = folderText;
    }
    else
    {
        folder.assignCString(nullptr);
    }
    closeFolderText();
    return true;
}

bool FNPath::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // Each step runs only when the one before succeeded. The archive's own status is asked at the
    // end as well, so an error recorded there also makes the result false.
    bool written = FString(name).writeToArchive(archive) && fileType.writeToArchive(archive);
    if (written)
        written =
            stream->writeInt32(kArchiveVersion) && stream->writeInt16(type) && FString(folder).writeToArchive(archive);
    return written && archive.getStatus() == 0;
}

// An empty folder and a type of 0 are left out. The parameter hides the member of the same name,
// so the path's own attribute flags are not stored here.
bool FNPath::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("Name", name, true);
    if (!folder.isEmpty())
        attributes.setString("Path", folder, true);
    if (type != 0)
        attributes.setInt64("Type", type);
    if (!isFolder() && fileType.isValid())
        attributes.storeObject("FileType", &fileType);
    // Written every time, because readFromAttributes takes a missing PathType for the backslash
    // form.
    attributes.setInt64("PathType", kSlashSeparated);
    return true;
}

bool FNPath::readFromAttributes(FAttributes& attributes)
{
    if (!attributes.findAttribute("Name"))
        return true;
    name.assignCString(attributes.getCString("Name"));
    int16_t storedType = 0;
    if (!attributes.getInt16("Type", &storedType))
        storedType = 0;
    // The type is restored before isFolder is asked, which decides whether a file type is
    // expected.
    type = storedType;
    if (!isFolder())
        attributes.restoreObject("FileType", &fileType);
    FTypes::String folderText;
    attributes.getString("Path", folderText);
    int64_t pathType = kBackslashSeparated;
    if (!attributes.findInt64("PathType", &pathType))
        pathType = kBackslashSeparated;
    // "\Users\Songs" becomes "/Users/Songs". Text marked as slash-separated is left alone, since a
    // backslash in it belongs to a name.
    if (pathType == kBackslashSeparated)
        folderText.replaceChar('\\', '/');
    folder = folderText;
    closeFolderText();
    return true;
}

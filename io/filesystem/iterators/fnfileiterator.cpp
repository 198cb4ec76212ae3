/*
 * Lists one native folder by collecting its names in a single scan and turning them into paths one
 * at a time on request. openFolder clears the old state and fills names; current moves the
 * one-based index over them and lets makeEntry rewrite one shared path, so a path handed out keeps
 * its content only until the next call. next is current plus one step. Face forwards interface
 * calls to the same object, and the registrar offers new iterators to the host classes.
 */
#include "io/filesystem/iterators/fnfileiterator.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/casttoclass.h"
#include "platform/files/platformfiles.h"

CM_DEFINE_CLASS(FNFileIterator, FFileIterator)

constinit const FUID IFileIterator::iid(0x0E02C7B9, 0xED1D4612, 0xAEFCDB68, 0x382D04ED);

namespace
{

// Directory-record type codes the scan keeps: 0 (not reported), 4
// (directory), 8 (regular file) and 10 (symbolic link), as bits of a mask.
constexpr uint32_t kKeptTypes = 0x511;
// DOS extensions have at most this many characters.
constexpr size_t kLongestDosType = 3;

int keepRecord(const struct dirent* record)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Code
    // 4 gives 0x511 >> 4 = 0x51, whose low bit is set, so the record stays; code 1 gives 0x288 and
    // is dropped.
    return record->d_type < 32 && ((kKeptTypes >> record->d_type) & 1u) != 0;
}

// The native names of folder's entries in the order of one unsorted scan;
// false when the folder cannot be read.
bool scanFolder(const char* folder, std::vector<std::string>& names)
{
    struct dirent** records = nullptr;
    const int found = ::scandir(folder, &records, &keepRecord, nullptr);
    if (found < 0)
        return false;
    names.reserve(static_cast<size_t>(found));
    for (int i = 0; i < found; ++i)
    {
        names.emplace_back(records[i]->d_name);
        // scandir allocates each record and the array separately, so both need their own free.
        std::free(records[i]);
    }
    std::free(records);
    return true;
}

FUnknown* createHostIterator()
{
    return (new FNFileIterator)->getInterface();
}

void registerHostIterator()
{
    FHostClasses::addClass(IFileIterator::iid, &createHostIterator);
}

FHostClassRegistrar hostIteratorRegistrar(&registerHostIterator);

}  // namespace

FNFileIterator::FNFileIterator(FPath* folder, int8_t resolveAliases)
{
    openFolder(folder, resolveAliases);
}

// face is missing from the list on purpose of its binding: its default initializer ties it to this
// copy, not to other.
FNFileIterator::FNFileIterator(const FNFileIterator& other)
    : FFileIterator(other), entry(other.entry), aliasTarget(other.aliasTarget), resolveAliases(other.resolveAliases),
      index(other.index), count(other.count), names(other.names), folderNative(other.folderNative),
      handsOutAlias(other.handsOutAlias)
{
}

int32_t FNFileIterator::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IFileIterator::iid)
    {
        addRef();
        *object = static_cast<IFileIterator*>(&face);
        return kResultOk;
    }
    return FFileIterator::queryInterface(iid, object);
}

void FNFileIterator::openFolder(FPath* folder, int8_t flags)
{
    setFolder(folder);
    resolveAliases = flags;
    index = 1;
    // This value survives each early return below, so the range test in current fails at once and
    // the iterator has no entries.
    count = -1;
    names.clear();
    folderNative.clear();
    handsOutAlias = false;
    entry = FNPath(FPath::kFile);
    entry.setAttributes(0);
    aliasTarget = FNPath(FPath::kFile);
    if (!folder || !folder->isKindOf("FNPath"))
        return;

    char native[FNPath::kNativeSize];
    static_cast<FNPath*>(folder)->toNative(native);
    if (native[0] == '\0' || !scanFolder(native, names))
        return;
    count = static_cast<int32_t>(names.size());
    folderNative = native;
    if (folderNative.back() != '/')
        folderNative += '/';
    entry.fromNative(native);
    // The last part is a placeholder that makeEntry replaces through setName, so the folder's own
    // parts are converted only once.
    entry.descend("undefined", FPath::kFile);
}

bool FNFileIterator::makeEntry(const std::string& nativeName)
{
    if (nativeName == "." || nativeName == "..")
        return false;
    FTypes::String name;
    if (!FNPath::nativeToPortable(nativeName.c_str(), name))
        return false;
    entry.setName(name.text());
    // entry is reused, so the invisible bit of the previous name must be cleared before this one
    // is judged.
    entry.setAttributes(0);

    // The entry's native text: the folder's, then the native name.
    if (folderNative.size() + nativeName.size() >= static_cast<size_t>(FNPath::kNativeSize))
        return false;
    char native[FNPath::kNativeSize];
    std::memcpy(native, folderNative.data(), folderNative.size());
    std::memcpy(native + folderNative.size(), nativeName.c_str(), nativeName.size() + 1);

    // Links are followed. An entry whose status cannot be read (a dangling
    // link) is skipped, so the entries after it are still listed.
    struct stat status;
    if (::stat(native, &status) != 0)
        return false;
    if (S_ISDIR(status.st_mode))
        entry.setType(FPath::kFolder);
    else if (S_ISREG(status.st_mode))
        entry.setType(FPath::kFile);
    else if (S_ISLNK(status.st_mode))
        entry.setType(FPath::kOther);
    else
        return false;

    // Larger sizes wrap: a file of 5 GiB stores 1073741824, and one of 3 GiB becomes negative.
    entry.setReserved(static_cast<int32_t>(static_cast<uint32_t>(status.st_size)));
    entry.detectFileType(false);
    const char* text = entry.getName();
    if (text[0] == '.')
        entry.setAttributes(entry.getAttributes() | FPath::kInvisible);

    uint32_t typeCode = 0;
    bool isPackage = false;
    bool isInvisible = false;
    if (PlatformFiles::getItemInfo(native, &typeCode, &isPackage, &isInvisible))
    {
        if (isPackage)
            entry.setType(FPath::kPackage);
        if (isInvisible)
            entry.setAttributes(entry.getAttributes() | FPath::kInvisible);
        FFileType record(entry.getFileTypeRecord());
        record.setMacType(static_cast<int32_t>(typeCode));
        entry.setFileType(record);
    }

    // This runs after the detection so that the name's own extension wins. "a.tar.gz" gives "gz"
    // for both types, "page.html" gives Unix type "html" and no DOS type, and "notes." keeps what
    // was detected.
    if (const char* dot = std::strrchr(text, '.'); dot && dot[1] != '\0')
    {
        FFileType record(entry.getFileTypeRecord());
        record.setUnixType(dot + 1);
        record.setDosType(std::strlen(dot + 1) <= kLongestDosType ? dot + 1 : nullptr);
        entry.setFileType(record);
    }

    if (resolveAliases)
    {
        char target[FNPath::kNativeSize];
        // When either step fails the flag stays false and current hands out the alias entry
        // itself.
        if (PlatformFiles::resolveAlias(native, target, sizeof target) && aliasTarget.fromNative(target))
        {
            aliasTarget.setFileType(entry.getFileTypeRecord());
            handsOutAlias = true;
        }
    }
    return true;
}

FPath* FNFileIterator::current()
{
    handsOutAlias = false;
    // Names left out move the index for good, so they are not examined again before a reset. With
    // ".", ".." and "a.txt" count is 3; the first call steps over 1 and 2 and stops at 3, and
    // after next the index is 4, which ends the listing.
    while (index >= 1 && index <= count)
    {
        if (makeEntry(names[static_cast<size_t>(index) - 1]))
            return handsOutAlias ? &aliasTarget : &entry;
        ++index;
    }
    return nullptr;
}

FPath* FNFileIterator::next()
{
    FPath* result = current();
    ++index;
    return result;
}

void FNFileIterator::reset()
{
    // The names are kept and not scanned again, but each status is read afresh, so an item deleted
    // since the scan drops out.
    index = 1;
}

// ----- the IFileIterator face ----------------------------------------------------------

int32_t FNFileIterator::Face::open(FUnknown* folder, int8_t flags)
{
    CmObject* path = castToClass(folder, "FNPath");
    if (!path)
        return kInvalidArgument;
    // A folder that cannot be read still answers kResultOk; the caller notices it when next
    // returns null at once.
    owner.openFolder(static_cast<FPath*>(path), flags);
    return kResultOk;
}

IPath* FNFileIterator::Face::next()
{
    FPath* path = owner.next();
    return path ? path->getInterface() : nullptr;
}

int32_t FNFileIterator::Face::reset()
{
    owner.reset();
    return kResultOk;
}

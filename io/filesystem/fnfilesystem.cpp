/*
 * Carries out file and folder operations through POSIX calls, after sorting each path into native,
 * inside a mounted archive, or URL. Converting a path to native text is the gate: it fails for
 * archive paths, so operations that change the disk refuse them, while opening, existence checks,
 * copying and listing pass them on to the archive's own file system. Successful changes are posted
 * to the file system monitor. One static object installs itself as the program-wide instance at
 * load time, and streams it hands out must come back through closeStream, which knows who owns
 * them.
 */
#include "io/filesystem/fnfilesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/ulanguageinfo.h"
#include "base/values/cmtime.h"
#include "io/filesystem/ffileerror.h"
#include "io/filesystem/fnnativetext.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/filesystem/monitor/filesystemchange.h"
#include "io/filesystem/monitor/fnfilesystemmonitor.h"
#include "io/filesystem/mounts/farchivemanager.h"
#include "io/filesystem/mounts/ffileiteratorurlwrapper.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/streams/ffilestream.h"
#include "io/url/furl.h"
#include "io/url/furlhandler.h"
#include "io/url/furlstream.h"
#include "platform/files/platformfiles.h"
#include "platform/files/platformtrash.h"
#include "platform/time/utcdatetime.h"

CM_DEFINE_CLASS(FNFileSystem, FFileSystem)

bool fnfiles::isInArchive(const FPath& path)
{
    // Without a manager nothing is mounted, so no path counts as an archive path.
    FArchiveManager* manager = FArchiveManager::instance();
    return manager && manager->isArchivePath(path);
}

// On true, out holds a non-empty native path. A path of another class or inside an archive is
// refused before out is written, so callers must not read the buffer after false.
bool fnfiles::nativeText(const FPath& path, char out[FNPath::kNativeSize])
{
    if (!path.isKindOf("FNPath") || isInArchive(path))
        return false;
    static_cast<const FNPath&>(path).toNative(out);
    return out[0] != '\0';
}

using fnfiles::isInArchive;
using fnfiles::nativeText;

namespace
{

constexpr int32_t kNativeSize = FNPath::kNativeSize;
constexpr int32_t kLongestName = 1024;

bool isNativePath(const FPath& path)
{
    return path.isKindOf("FNPath");
}

bool wantsReadWrite(int32_t openFlags)
{
    return (openFlags & (FNFileSystem::kReadWrite | FNFileSystem::kReadWriteToo)) != 0;
}

// The archive that holds path, with the path inside it; false for a path
// outside every mounted archive.
bool findArchive(const FPath& path, FFileSystem*& fileSystem, FPath& inner)
{
    FArchiveManager* manager = FArchiveManager::instance();
    if (!manager || !manager->isArchivePath(path))
        return false;
    fileSystem = manager->getFileSystem(path);
    if (!fileSystem)
        return false;
    // The inner path has a meaning only together with the file system returned beside it; callers
    // pass the two on as a pair.
    inner = FArchiveManager::toInnerPath(path);
    return true;
}

// time = the platform's UTC date of an instant, as local time; an instant
// the UTC date cannot hold (before 1904) leaves time as it is.
void setLocalTime(CmTime* time, const PlatformFiles::Time& instant)
{
    if (!time)
        return;
    // CFAbsoluteTime counts from the start of 2001, the instant from the start of 1970. The
    // constant is the distance, 978,307,200 seconds, so an instant of exactly that many seconds
    // becomes 0.
    const CFAbsoluteTime absolute = static_cast<double>(instant.seconds) - kCFAbsoluteTimeIntervalSince1970 +
                                    static_cast<double>(instant.nanoseconds) / 1e9;
    UTCDateTime date;
    if (UCConvertCFAbsoluteTimeToUTCDateTime(absolute, &date) == noErr)
        time->setFromUTCDateTime(&date);
}

// The stream was opened with write access (descriptor or buffered file).
bool isOpenForWriting(const FFileStream& stream)
{
    // Asks the descriptor itself for its access mode, because createFile opens for writing with or
    // without the read-write flags. A buffered stream has no descriptor of its own to offer, so
    // the one beneath its FILE is used.
    int descriptor = stream.getDescriptor();
    if (descriptor == -1 && stream.getFile())
        descriptor = fileno(stream.getFile());
    if (descriptor == -1)
        return false;
    const int mode = ::fcntl(descriptor, F_GETFL);
    return mode != -1 && (mode & O_ACCMODE) != O_RDONLY;
}

// The defaults key of the folder selectors' default folder.
constexpr const char* kGlobalDefaultKey = "Global Default";

void loadDefaultFolder()
{
    // Does nothing while the program-wide instance is missing or is another kind of file system.
    if (FNFileSystem* fileSystem = FNFileSystem::getNative())
        fileSystem->getDefaultFolder()->loadDefaultPath(kGlobalDefaultKey);
}

void saveDefaultFolder()
{
    if (FNFileSystem* fileSystem = FNFileSystem::getNative())
        fileSystem->getDefaultFolder()->storeDefaultPath(kGlobalDefaultKey);
}

// The default folder is restored when the defaults are loaded and saved
// with them.
bool registerDefaultFolderHooks()
{
    // Without a defaults pool no hook is registered and the default folder keeps its initial path;
    // the initialiser still reports success.
    if (FDefaultPool::get())
    {
        FDefaultPool::addLoadHook(&loadDefaultFolder);
        FDefaultPool::addSaveHook(&saveDefaultFolder);
    }
    return true;
}

FInitializer defaultFolderInitializer(&registerDefaultFolderHooks, "FNFileSystem", nullptr);

// The FNFileSystem that every part of the program reaches through
// FFileSystem::instance. Built before ordinary static objects, so that the
// pointer is set before any other initialiser may use it, and destroyed
// after them.
__attribute__((init_priority(1000))) FNFileSystem gNativeFileSystem;

}  // namespace

// ----- construction ---------------------------------------------------------------

FNFileSystem::FNFileSystem() : defaultFolder(new FNPath(FPath::kFile)), replaced(FFileSystem::instance)
{
    // The initialiser list has already saved the previous instance in replaced. That order
    // matters: the destructor puts the saved pointer back.
    FFileSystem::instance = this;
}

FNFileSystem::FNFileSystem(const FNFileSystem& other)
    : FFileSystem(other), defaultFolder(other.defaultFolder), listeners(other.listeners), creatorCode(other.creatorCode)
{
    // A copy shares the default folder object instead of duplicating it, so it needs a reference
    // of its own to balance the release in the destructor. A copy does not install itself as the
    // instance.
    if (defaultFolder)
        defaultFolder->addRef();
}

FNFileSystem::~FNFileSystem()
{
    // Only the file system currently installed steps back. If B replaced the static A, destroying
    // B makes A the instance again and leaves the archives mounted.
    if (FFileSystem::instance == this)
    {
        FFileSystem::instance = replaced;
        // Only the static instance, which replaced nobody, ends the archive
        // registrations: another file system going away must not take every
        // mounted archive with it.
        if (!replaced)
            FArchiveManager::releaseInstance();
    }
    if (defaultFolder)
        defaultFolder->release();
}

int32_t FNFileSystem::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    // Both interface ids are answered with the embedded face, so the pointer is good only as long
    // as this file system lives.
    if (iid == IFileSystem::iid || iid == IFileSystem2::iid)
    {
        *object = static_cast<IFileSystem2*>(&face);
        return kResultOk;
    }
    return FFileSystem::queryInterface(iid, object);
}

FNFileSystem* FNFileSystem::getNative()
{
    // Null also when the installed instance is of another class, so callers have to check the
    // result.
    FFileSystem* fileSystem = FFileSystem::instance;
    return fileSystem && fileSystem->isKindOf("FNFileSystem") ? static_cast<FNFileSystem*>(fileSystem) : nullptr;
}

// ----- streams ------------------------------------------------------------------------

FStream* FNFileSystem::createFile(FPath& path, int32_t openFlags, int32_t* error)
{
    char native[kNativeSize];
    // Missing folders above the file are created first, since opening a file for writing does not
    // create them. Archive paths stop here, before anything is touched.
    if (!nativeText(path, native) || !createFolder(path))
        return nullptr;

    auto* stream = new FFileStream(openFlags);
    // The extra reference is for the stream, which needs the path until closeStream reports the
    // change.
    path.addRef();
    stream->setPath(&path);
    stream->setFileType(path.getFileType());

    const bool readWrite = wantsReadWrite(openFlags);
    int32_t number = 0;
    // O_TRUNC and the "wb" modes both empty an existing file, so a caller that must not lose one
    // has to test for it beforehand. The process's umask narrows the 0666 permissions.
    if (openFlags & kRawDescriptor)
        number = stream->openDescriptor(native, O_CREAT | O_TRUNC | (readWrite ? O_RDWR : O_WRONLY), 0666);
    else
        number = stream->openBuffered(native, readWrite ? "wb+" : "wb");
    if (number != 0)
    {
        if (error)
            *error = number;
        stream->release();
        return nullptr;
    }

    // The type and creator are written only when a creator code has been set; a file type without
    // a Mac type then gets kNoCreator in the type field.
    if (creatorCode != kNoCreator)
    {
        const int32_t macType = path.getFileType().getMacType();
        PlatformFiles::setFinderInfo(native, macType != 0 ? static_cast<uint32_t>(macType) : kNoCreator, creatorCode);
    }
    return stream;
}

FStream* FNFileSystem::openFile(FPath& path, int32_t openFlags, int32_t* error)
{
    FFileSystem* archive = nullptr;
    FPath inner;
    // An archive entry is opened for reading whatever openFlags ask for, and no error number is
    // passed back.
    if (findArchive(path, archive, inner))
        return archive->openFile(inner, kOpenForReading, nullptr);

    if (!isNativePath(path))
    {
        // A URL is accepted only when the caller asks for it with kMayBeUrl; otherwise it fails
        // like any other path that is not native.
        if ((openFlags & kMayBeUrl) && path.isKindOf("FUrl"))
            return openUrl(static_cast<FUrl*>(&path));
        return nullptr;
    }
    if (path.isFolder())
        return nullptr;
    char native[kNativeSize];
    if (!nativeText(path, native))
    {
        // A native path whose text comes back empty is reported as too long.
        if (error)
            *error = ENAMETOOLONG;
        return nullptr;
    }

    auto* stream = new FFileStream(openFlags);
    path.addRef();
    stream->setPath(&path);

    // Neither form creates the file: the descriptor call has no O_CREAT, and "rb+" fails on a
    // missing file just as "rb" does.
    const bool readWrite = wantsReadWrite(openFlags);
    int32_t number = 0;
    if (openFlags & kRawDescriptor)
    {
        number = stream->openDescriptor(native, readWrite ? O_RDWR : O_RDONLY, 0);
        // Large sequential reads (sample streaming) should not crowd the
        // page cache: the data is read once.
        if (number == 0)
            ::posix_fadvise(stream->getDescriptor(), 0, 0, POSIX_FADV_NOREUSE);
    }
    else
    {
        number = stream->openBuffered(native, readWrite ? "rb+" : "rb");
    }
    if (number != 0)
    {
        if (error)
            *error = number;
        stream->release();
        return nullptr;
    }
    return stream;
}

bool FNFileSystem::closeStream(FStream* stream)
{
    // Nothing to close counts as success.
    if (!stream)
        return true;
    bool ok = true;
    if (stream->isKindOf("FFileStream"))
    {
        auto* file = static_cast<FFileStream*>(stream);
        if (file->isOpen())
        {
            // The access mode must be read before close, which takes the descriptor away. A stream
            // error spoils the result only for a stream with write access; a failed close spoils
            // it for both kinds.
            const bool writing = isOpenForWriting(*file);
            if (!file->close() || (writing && file->hasError()))
                ok = false;
        }
        // This has to come before the release below, because the path belongs to the stream.
        if (wantsReadWrite(file->getOpenFlags()))
            notifyChange(kChangeWritten, file->getPath(), nullptr);
    }
    else if (stream->isKindOf("FUrlStream"))
    {
        // The stream of a URL handler holds the handler's reference, not
        // one of the caller's: the handler gives it back. A stream its
        // handler no longer holds is closed and released here.
        auto* urlStream = static_cast<FUrlStream*>(stream);
        FUrl* url = urlStream->getUrl();
        if (url && url->findHandler() && url->getHandler()->getStream() == stream)
        {
            url->getHandler()->close();
            // Returning here skips the release at the end, which would give back a reference the
            // caller never had.
            return true;
        }
        urlStream->close();
    }
    stream->release();
    return ok;
}

// ----- items ------------------------------------------------------------------------

bool FNFileSystem::removeFile(FPath& path)
{
    char native[kNativeSize];
    // unlink removes a symbolic link itself and leaves its target alone; removeContent relies on
    // this.
    if (!nativeText(path, native) || ::unlink(native) != 0)
        return false;
    notifyChange(kChangeRemoved, &path, nullptr);
    return true;
}

bool FNFileSystem::fileExists(FPath& path)
{
    FFileSystem* archive = nullptr;
    FPath inner;
    if (findArchive(path, archive, inner))
        return inner.isFile() && archive->fileExists(inner);

    // Existence is tested by opening for reading. A file without read permission therefore answers
    // false, and a readable folder answers true, since open accepts folders read-only.
    char native[kNativeSize];
    if (!nativeText(path, native))
        return false;
    // Non-blocking, so that a named pipe without a writer answers at once.
    const int fd = ::open(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool FNFileSystem::folderExists(FPath& path)
{
    FFileSystem* archive = nullptr;
    FPath inner;
    if (findArchive(path, archive, inner))
        return inner.isFolder() && archive->fileExists(inner);

    char native[kNativeSize];
    struct stat status;
    if (!nativeText(path, native) || ::stat(native, &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    // A successful check changes the caller's path into a folder path. Callers that must keep the
    // type, such as copyFile, pass a copy.
    path.setType(FPath::kFolder);
    return true;
}

bool FNFileSystem::rename(FPath& path, const char* newName)
{
    char oldNative[kNativeSize];
    if (!nativeText(path, oldNative))
        return false;
    // The clone keeps the old location for the change message, because setName below alters the
    // caller's path in place.
    CmObject* copy = path.clone();
    const FTypes::String keptName(path.getName());

    path.setName(newName);
    char newNative[kNativeSize];
    bool ok = nativeText(path, newNative);
    // A new name that gives the same native text succeeds without a disk operation. Otherwise an
    // existing item of that name makes the rename fail, and the path gets its old name back.
    if (ok && std::strcmp(oldNative, newNative) != 0)
        ok = PlatformFiles::renameNoReplace(oldNative, newNative) == 0;
    if (ok)
    {
        notifyChange(kChangeRenamed, &path, static_cast<FPath*>(copy));
    }
    else
    {
        path.setName(keptName.text());
    }
    copy->release();
    return ok;
}

bool FNFileSystem::move(FPath& from, FPath& to, bool updateFrom)
{
    char fromNative[kNativeSize];
    char toNative[kNativeSize];
    if (!nativeText(from, fromNative) || !nativeText(to, toNative))
        return false;
    // Checks both ends before touching anything. The rename below refuses an existing target as
    // well, which covers one that appears after this check.
    if (fileExists(to) || !fileExists(from))
        return false;

    const int32_t number = PlatformFiles::renameNoReplace(fromNative, toNative);
    if (number == 0)
    {
        // A move is announced as a removal and a write, because the two paths may lie in different
        // folders.
        notifyChange(kChangeRemoved, &from, nullptr);
        notifyChange(kChangeWritten, &to, nullptr);
    }
    else if (number == EXDEV)
    {
        // Another volume: copy, then remove the source. Both must succeed,
        // or the file stays where it was and the copy goes.
        FPath* copied = copyFile(from, to, nullptr, nullptr);
        if (!copied)
            return false;
        // copyFile may answer with a new path object instead of the one passed in; that object
        // belongs to the caller and is not needed here.
        if (copied != &to)
            copied->release();
        if (!removeFile(from))
        {
            removeFile(to);
            return false;
        }
    }
    else
    {
        return false;
    }

    if (updateFrom && isNativePath(from))
        static_cast<FNPath&>(from).fromNative(toNative);
    return true;
}

FPath* FNFileSystem::copyFile(FPath& from, FPath& to, UProgressHook* progress, int32_t*)
{
    if (!isNativePath(from) || !isNativePath(to) || from.isFolder())
        return nullptr;
    // Tests copies of both paths, because folderExists turns a path it recognises into a folder
    // path. This also catches a source typed as a file that is a folder on disk.
    FNPath probe(static_cast<FNPath&>(from));
    if (folderExists(probe))
        return nullptr;

    FPath* target = &to;
    FNPath toProbe(static_cast<FNPath&>(to));
    if (folderExists(toProbe))
    {
        // An existing folder as target means "into this folder under the same name": copying
        // /a/x.wav to /b gives a new path /b/x.wav. The caller then owns the result and must
        // release it when it differs from the path passed in.
        target = new FNPath(from.getName(), toProbe, FPath::kFile);
    }
    else if (to.isFolder())
    {
        // A folder path that names no existing folder is refused rather than used as a file name.
        return nullptr;
    }

    uint32_t fileType = 0;
    uint32_t creator = 0;
    char native[kNativeSize];
    // For a source inside an archive both values stay 0, and the step after the copy then writes
    // no type or creator.
    if (nativeText(from, native))
        PlatformFiles::getFinderInfo(native, &fileType, &creator);

    // Each end starts as this file system with the outer path. When an end lies in an archive, its
    // system and its path are exchanged together, so a copy can run out of an archive with the
    // same block loop.
    FFileSystem* sourceSystem = this;
    FFileSystem* targetSystem = this;
    FPath sourceInner;
    FPath targetInner;
    FPath* source = &from;
    FPath* destination = target;
    if (findArchive(from, sourceSystem, sourceInner))
        source = &sourceInner;
    if (findArchive(*target, targetSystem, targetInner))
        destination = &targetInner;

    // The result is only tested for null, since it may point to a local inner path. What goes back
    // to the caller is the outer target.
    if (!copyFileBetween(*sourceSystem, *source, *targetSystem, *destination, progress, false, nullptr))
    {
        if (target != &to)
            target->release();
        return nullptr;
    }
    copyResourceFork(from, *target, progress);
    if (nativeText(*target, native) && (fileType != 0 || creator != 0))
        PlatformFiles::setFinderInfo(native, fileType, creator);
    return target;
}

// ----- folders ------------------------------------------------------------------------

bool FNFileSystem::createFolder(FPath& path)
{
    if (!isNativePath(path) || path.getFolder()[0] == '\0')
        return false;
    // For a file path the folder that holds it is meant, so createFile can pass its path directly.
    if (path.isFile())
    {
        FNPath holder(static_cast<FNPath&>(path));
        return holder.ascend() && createFolder(holder);
    }
    if (folderExists(path))
        return true;
    if (path.isRoot())
        return false;
    // Climbs until a folder exists, then creates downwards. With only /a present, /a/b/c asks for
    // /a/b, which finds /a; then b and c are made in that order. The root check above ends the
    // climb.
    FNPath parent(static_cast<FNPath&>(path));
    if (!parent.ascend() || !createFolder(parent))
        return false;

    char native[kNativeSize];
    // Fails when a file already has this name, since the check above recognises only folders.
    if (!nativeText(path, native) || ::mkdir(native, 0777) != 0)
        return false;
    path.setType(FPath::kFolder);
    notifyChange(kChangeWritten, &path, nullptr);
    return true;
}

bool FNFileSystem::setCurrentFolder(FPath& path)
{
    char native[kNativeSize];
    // The current folder belongs to the whole process, so this changes how relative names resolve
    // in every thread.
    return nativeText(path, native) && ::chdir(native) == 0;
}

bool FNFileSystem::removeFolder(FPath& path, bool recursive)
{
    char native[kNativeSize];
    if (!nativeText(path, native))
        return false;
    // rmdir takes only an empty folder, so the content goes first. A failure part-way leaves the
    // folder in place, but entries removed before it stay removed.
    if (recursive && !removeContent(path))
        return false;
    if (::rmdir(native) != 0)
        return false;
    notifyChange(kChangeRemoved, &path, nullptr);
    return true;
}

// Works together with removeFolder: subfolders go back there and recurse, everything else goes to
// removeFile. It stops at the first entry that cannot be removed.
bool FNFileSystem::removeContent(FPath& folder)
{
    FFileIterator* iterator = newIterator(folder, 0);
    if (!iterator)
        return false;
    iterator->reset();
    bool ok = true;
    while (ok)
    {
        FPath* entry = iterator->next();
        if (!entry)
            break;
        // A link is removed itself, never followed: the folder it points to
        // lies elsewhere and keeps its content.
        char native[kNativeSize];
        struct stat status;
        const bool isLink = nativeText(*entry, native) && ::lstat(native, &status) == 0 && S_ISLNK(status.st_mode);
        ok = entry->isFolder() && !isLink ? removeFolder(*entry, true) : removeFile(*entry);
    }
    iterator->release();
    if (!ok)
        return false;

    // The listing leaves out links whose target is gone; they go too.
    char native[kNativeSize];
    if (!nativeText(folder, native))
        return false;
    struct dirent** records = nullptr;
    // On failure scandir returns -1 and the loop does not run. The "." and ".." records are
    // folders, not links, so the test below passes over them.
    const int found = ::scandir(native, &records, nullptr, nullptr);
    for (int i = 0; i < found; ++i)
    {
        std::string item = std::string(native) + "/" + records[i]->d_name;
        struct stat status;
        // After a failed removal the loop keeps running only to free the remaining records.
        if (ok && ::lstat(item.c_str(), &status) == 0 && S_ISLNK(status.st_mode))
        {
            FNPath link = FNPath::FNPathFromNative(item.c_str(), FPath::kFile);
            ok = removeFile(link);
        }
        std::free(records[i]);
    }
    std::free(records);
    return ok;
}

// ----- dates, sizes and names -------------------------------------------------------------------

bool FNFileSystem::getDates(FPath& path, CmTime* modified, CmTime* created)
{
    char native[kNativeSize];
    PlatformFiles::Time modification;
    PlatformFiles::Time creation;
    if (!nativeText(path, native) || !PlatformFiles::getTimes(native, &modification, &creation))
        return false;
    // Either pointer may be null; setLocalTime skips it.
    setLocalTime(modified, modification);
    setLocalTime(created, creation);
    return true;
}

int64_t FNFileSystem::getFileSize(FPath& path)
{
    char native[kNativeSize];
    struct stat status;
    // stat follows links, so a link reports the size of its target. Archive paths give 0 here.
    if (!nativeText(path, native) || ::stat(native, &status) != 0)
        return 0;
    return status.st_size;
}

int64_t FNFileSystem::getStreamSize(FStream* stream)
{
    if (!stream || !stream->isKindOf("FFileStream"))
        return 0;
    auto* file = static_cast<FFileStream*>(stream);
    int descriptor = file->getDescriptor();
    if (descriptor == -1 && file->getFile())
        descriptor = fileno(file->getFile());
    // Asks the system about the open file, so data still waiting in a FILE buffer is not yet
    // counted.
    struct stat status;
    if (descriptor == -1 || ::fstat(descriptor, &status) != 0)
        return 0;
    return status.st_size;
}

// True here means the name was changed, not that it is legal. With no replacement given, "a/b?"
// becomes "a_b_" and the result is true.
bool FNFileSystem::makeLegalName(FTypes::String& name, char replacement)
{
    bool changed = false;
    if (name.length() > kLongestName)
    {
        name.resize(kLongestName);
        changed = true;
    }
    if (name.isEmpty())
        return changed;
    const char with = replacement != 0 ? replacement : '_';
    const int32_t language = ULanguageInfo::detectSystemLanguage();
    // The text leaves the string while it is edited and has to be handed back through adopt on the
    // way out.
    char* text = name.detach();
    // replaceChar stands before the || on purpose: the other way round, the first change would
    // stop the remaining characters from being replaced.
    for (const char c : {'/', '*', '?'})
        changed = ULanguageInfo::replaceChar(language, text, c, with) || changed;
    name.adopt(text);
    return changed;
}

bool FNFileSystem::makeLegalFolderText(FTypes::String& folderText, char replacement)
{
    if (folderText.isEmpty())
        return false;
    const int32_t language = ULanguageInfo::getLanguage();
    char* text = folderText.detach();
    bool changed = ULanguageInfo::replaceChar(language, text, '*', replacement != 0 ? replacement : 'x');
    changed = ULanguageInfo::replaceChar(language, text, '?', replacement != 0 ? replacement : 'S') || changed;
    folderText.adopt(text);
    return changed;
}

FFileIterator* FNFileSystem::newIterator(FPath& folder, int32_t flags)
{
    FArchiveManager* manager = FArchiveManager::instance();
    // Archive folders are tested first, since they can be native paths too, and the caller's flags
    // have no effect on them.
    if (manager && manager->isArchivePath(folder))
        return manager->newIterator(folder);
    if (!isNativePath(folder))
        return nullptr;
    return new FNFileIterator(&folder, static_cast<int8_t>(flags != 0));
}

// ----- own operations -----------------------------------------------------------------------

bool FNFileSystem::isFolderEmpty(FPath* folder)
{
    FNFileIterator iterator(folder, 0);
    // Empty means that nothing is listed. Links whose target is gone are left out of the listing,
    // so a folder holding only those also answers true.
    return iterator.current() == nullptr;
}

bool FNFileSystem::moveToTrash(FPath& path)
{
    char native[kNativeSize];
    if (!nativeText(path, native) || !PlatformTrash::moveToTrash(native))
        return false;
    // For the monitor, an item in the trash is a removed one.
    notifyChange(kChangeRemoved, &path, nullptr);
    return true;
}

bool FNFileSystem::changeFileType(FPath& path, FFileType* fileType)
{
    if (!fileType || !isNativePath(path))
        return false;
    // Keeps the old name and type, both for the rename and for undoing the change when it fails.
    FNPath before(static_cast<FNPath&>(path));
    path.setFileType(*fileType);
    path.appendExtension(true);
    // When the new type leaves the name as it was, only the path's type record changes and the
    // disk is not touched.
    if (std::strcmp(before.getName(), path.getName()) == 0)
        return true;
    // rename needs a path that still has the old name, and path already carries the new one.
    FNPath item(before);
    if (rename(item, path.getName()))
        return true;
    // The item keeps its name, so the path keeps its name and type.
    path.setName(before.getName());
    path.setFileType(before.getFileTypeRecord());
    return false;
}

FStream* FNFileSystem::openUrl(FUrl* url)
{
    if (!url || !url->isKindOf("FUrl") || !url->findHandler())
        return nullptr;
    FUrlHandler* handler = url->getHandler();
    // The stream stays with the handler and the caller gets no reference. It still has to go
    // through closeStream, which closes the handler in turn.
    return handler->open() ? handler->getStream() : nullptr;
}

bool FNFileSystem::isNative()
{
    return true;
}

bool FNFileSystem::isAbsolutePath(const FPath& path)
{
    const char* folder = path.getFolder();
    // Ruled out before the archive test: "../x" is relative even if it leads into an archive. A
    // bare ".." goes on and, outside an archive, fails because it does not start with a slash.
    if (std::strlen(folder) > 2 && std::strncmp(folder, "..", 2) == 0)
        return false;
    if (isInArchive(path))
        return true;
    return folder[0] == '/';
}

bool FNFileSystem::isRootText(const char* text)
{
    if (!text)
        return false;
    const FPath path = FPath::FPathFromString(text, FPath::kFile);
    FArchiveManager* manager = FArchiveManager::instance();
    // Inside an archive the archive's own root counts; elsewhere only the exact text "/" does.
    if (manager && manager->isArchivePath(path))
        return FArchiveManager::isArchiveRoot(path);
    return std::strcmp(text, "/") == 0;
}

void FNFileSystem::setCreatorCode(uint32_t code)
{
    // Affects files created from now on; kNoCreator makes createFile leave type and creator alone.
    creatorCode = code;
}

uint32_t FNFileSystem::getCreatorCode()
{
    return creatorCode;
}

bool FNFileSystem::notifyChange(int32_t kind, FPath* path, FPath* oldPath)
{
    FNFileSystemMonitor* monitor = FNFileSystemMonitor::instance();
    FMessenger* messenger = FMessenger::getGlobal();
    // Without a monitor or messenger the change goes unreported. Callers ignore this result, since
    // their operation on the disk has already succeeded.
    if (!monitor || !messenger)
        return false;

    auto nativeCopy = [](FPath* original) -> FNPath*
    {
        if (!original)
            return nullptr;
        // The message gets copies because callers go on using their own paths: rename releases its
        // old one right after this call.
        CmObject* copy = original->clone();
        if (copy && copy->isKindOf("FNPath"))
            return static_cast<FNPath*>(copy);
        if (copy)
            copy->release();
        return nullptr;
    };
    auto* root = new FNPath(FPath::kFile);
    // The change always names the whole tree as its root, wherever the changed path lies.
    root->fromNative("/");
    auto* change = new FileSystemChange(kind, root, nativeCopy(path), nativeCopy(oldPath));
    auto* message = new FMessage("PathChanged");
    message->setObject("change", change, 1);
    messenger->post(monitor, message);
    root->release();
    return true;
}

// ----- non-virtual ---------------------------------------------------------------------------

void FNFileSystem::getErrorText(int32_t error, FTypes::String& text)
{
    FFileError::getErrorText(error, text);
}

int32_t FNFileSystem::mapErrorNumber(int32_t errorNumber)
{
    return FFileError::mapErrorNumber(errorNumber);
}

bool FNFileSystem::copyResourceFork(FPath&, FPath&, UProgressHook*)
{
    // The platform keeps no resource forks: nothing to copy, no progress to
    // show, and a file without a fork copies successfully.
    return true;
}

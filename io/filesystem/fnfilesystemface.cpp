// FNFileSystem: the IFileSystem2 face through which components reach the
// file system, and the host classes that hand it out.

#include <cstring>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/casttoclass.h"
#include "base/streams/fstream.h"
#include "base/values/cmtime.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/shell/ihostlist.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "io/url/urlpathconversion.h"

// Gives components access to the native file system through interface calls. Each operation turns
// the FUnknown it is given into a native path, a stream or a time, forwards the work to the owning
// FNFileSystem, and answers with a result code. An object of the wrong class or a missing output
// pointer gives kInvalidArgument, while an operation that ran without success gives kResultFalse.
// Paths created or chosen here leave as their interface face together with their reference, so the
// component has to release them. Host class registration at the top of the file is what lets
// components find this face.
constinit const FUID IFileSystem::iid(0xE75C4FCC, 0x3E32494D, 0x85F22763, 0x851CEED4);
constinit const FUID IFileSystem2::iid(0xA1EBF758, 0x29F542BB, 0x8C3F6165, 0xA2284D4B);
constinit const FUID IHostList::iid(0x8E8562D8, 0x67F54576, 0x817561CF, 0xC2B134E3);

namespace
{

// The open flags a component may pass.
constexpr uint32_t kInterfaceOpenFlags = 0x0F;
// chooseFiles flags.
constexpr uint32_t kChooseToSave = 0x04;
constexpr uint32_t kChooseOneFile = 0x02;

// Gives null for an object that is not an FNPath. The pointer borrows the caller's reference, so
// the operations below never release it.
FPath* nativeOf(FUnknown* unknown)
{
    return static_cast<FPath*>(castToClass(unknown, "FNPath"));
}

int32_t resultOf(bool done)
{
    return done ? kResultOk : kResultFalse;
}

// The path's IPath face, carrying the path's reference; null for null.
FUnknown* faceOf(FPath* path)
{
    return path ? static_cast<FUnknown*>(path->getInterface()) : nullptr;
}

// Looks up the file system at each call instead of keeping a pointer, so a native file system that
// has since taken the program-wide place is the one handed out. Null when the current one is not
// native.
FUnknown* createFileSystemFace()
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    return fileSystem ? static_cast<FUnknown*>(fileSystem->getInterface()) : nullptr;
}

// Both identifiers share one creation function because the same face serves the older and the
// extended interface.
void registerFileSystemFaces()
{
    FHostClasses::addClass(IFileSystem::iid, &createFileSystemFace);
    FHostClasses::addClass(IFileSystem2::iid, &createFileSystemFace);
}

FHostClassRegistrar fileSystemFaceRegistrar(&registerFileSystemFaces);

}  // namespace

int32_t FNFileSystem::Face::createFile(FUnknown* path, uint32_t flags, IBStream** stream)
{
    FPath* native = nativeOf(path);
    if (!native || !stream)
        return kInvalidArgument;
    // The mask drops the bits a component may not choose, such as the raw descriptor: 0x22 arrives
    // as 0x02, a buffered file for reading and writing.
    FStream* created = owner.createFile(*native, static_cast<int32_t>(flags & kInterfaceOpenFlags), nullptr);
    *stream = created ? static_cast<IBStream*>(created) : nullptr;
    return resultOf(created != nullptr);
}

int32_t FNFileSystem::Face::openFile(FUnknown* path, uint32_t flags, IBStream** stream)
{
    // Cleared before the path is checked, so a caller passing an unsuitable path still finds null
    // in its variable.
    if (stream)
        *stream = nullptr;
    FPath* native = nativeOf(path);
    if (!native || !stream)
        return kInvalidArgument;
    FStream* opened = owner.openFile(*native, static_cast<int32_t>(flags & kInterfaceOpenFlags), nullptr);
    *stream = opened ? static_cast<IBStream*>(opened) : nullptr;
    return resultOf(opened != nullptr);
}

int32_t FNFileSystem::Face::closeStream(FUnknown* stream)
{
    auto* object = static_cast<FStream*>(castToClass(stream, "FStream"));
    if (!object)
        return kInvalidArgument;
    // A written file whose data did not all arrive reports 1.
    return resultOf(owner.closeStream(object));
}

int32_t FNFileSystem::Face::remove(FUnknown* path)
{
    FPath* native = nativeOf(path);
    if (!native)
        return kInvalidArgument;
    // The kind recorded in the path decides, not a look at the disk. A folder path is removed with
    // everything below it.
    return resultOf(native->isFolder() ? owner.removeFolder(*native, true) : owner.removeFile(*native));
}

int32_t FNFileSystem::Face::exists(FUnknown* path, bool* exists)
{
    FPath* native = nativeOf(path);
    if (!native)
        return kInvalidArgument;
    const bool found = owner.fileExists(*native);
    // The output is optional, as the result code carries the same answer.
    if (exists)
        *exists = found;
    return resultOf(found);
}

int32_t FNFileSystem::Face::rename(FUnknown* path, const char* newName)
{
    FPath* native = nativeOf(path);
    if (!native || !newName)
        return kInvalidArgument;
    return resultOf(owner.rename(*native, newName));
}

int32_t FNFileSystem::Face::move(FUnknown* from, FUnknown* to, bool updateFrom)
{
    FPath* source = nativeOf(from);
    FPath* target = nativeOf(to);
    if (!source || !target)
        return kInvalidArgument;
    return resultOf(owner.move(*source, *target, updateFrom));
}

int32_t FNFileSystem::Face::makeLegalName(char* name)
{
    if (!name)
        return kInvalidArgument;
    FTypes::String legal(name);
    // kResultFalse here means that the name was legal already and the buffer was left alone; it is
    // not a failure. "a/b" becomes "a_b" with kResultOk.
    if (!owner.makeLegalName(legal, 0))
        return kResultFalse;
    // The legal name is never longer than the name it was made from.
    const char* text = legal.text() ? legal.text() : "";
    std::memmove(name, text, std::strlen(text) + 1);
    return kResultOk;
}

int32_t FNFileSystem::Face::createPath(const char* text, FUnknown** path)
{
    if (!text || !path)
        return kInvalidArgument;
    // A native text is the path itself. A URL names its (decoded) path part;
    // a "file" URL's path counts from the root.
    FString native(text);
    // Text without "://" is taken literally, so a '%' in a native name stays as it is. In a URL
    // that is not a file URL, "%20" in the path part becomes a space; if that path part is empty,
    // the whole text is used unchanged.
    if (std::strstr(text, "://"))
    {
        const FUrl url = FUrl::FUrlFromText(text);
        if (isFileUrl(&url))
        {
            native = nativeTextOfFileUrl(url);
        }
        else if (!url.getPath().isEmpty())
        {
            native = url.getPath();
            FUrl::unescape(&native);
        }
    }
    auto* created = new FNPath(FPath::kFile);
    created->fromNative(native.text() ? native.text() : "");
    *path = faceOf(created);
    return kResultOk;
}

int32_t FNFileSystem::Face::chooseFile(bool save, const char* title, const FileTypeRecord* type, FUnknown** path)
{
    if (!path)
        return kInvalidArgument;
    // Lives only for this call, which is enough because the selector has finished when it returns.
    // Without a record the selector gets null instead of this empty type.
    FFileType fileType;
    if (type)
        fileType.fromRecord(*type);
    FPath* chosen = save ? owner.chooseFileToSave(title, type ? &fileType : nullptr, nullptr, nullptr, 0, nullptr)
                         : owner.chooseFileToOpen(title, type ? &fileType : nullptr, nullptr, nullptr, 0);
    *path = faceOf(chosen);
    return resultOf(chosen != nullptr);
}

int32_t FNFileSystem::Face::folderExists(FUnknown* path)
{
    FPath* native = nativeOf(path);
    if (!native)
        return kInvalidArgument;
    return resultOf(owner.folderExists(*native));
}

int32_t FNFileSystem::Face::createFolder(FUnknown* path)
{
    FPath* native = nativeOf(path);
    if (!native)
        return kInvalidArgument;
    return resultOf(owner.createFolder(*native));
}

int32_t FNFileSystem::Face::getPathFlags(FUnknown* path, int32_t* flags)
{
    if (!nativeOf(path) || !flags)
        return kInvalidArgument;
    *flags = 0;
    return kResultOk;
}

int32_t FNFileSystem::Face::chooseFolder(bool mayCreate, const char* title, FUnknown* start, FUnknown** folder)
{
    if (!folder)
        return kInvalidArgument;
    // The start folder is also an output: the selector copies the chosen folder into it. An object
    // that is not a native path counts as no start folder.
    FPath* current = nativeOf(start);
    FPath* chosen = mayCreate ? owner.chooseFolder(title, current) : owner.chooseExistingFolder(title, current);
    *folder = faceOf(chosen);
    return resultOf(chosen != nullptr);
}

int32_t FNFileSystem::Face::getDate(FUnknown* path, int32_t which, FUnknown* time)
{
    FPath* native = nativeOf(path);
    auto* date = static_cast<CmTime*>(castToClass(time, "CmTime"));
    if (!native || !date || (which != 0 && which != 1))
        return kInvalidArgument;
    // The argument order of getDates is modified, then created. So 0 asks for the creation time
    // and 1 for the modification time.
    return resultOf(which == 0 ? owner.getDates(*native, nullptr, date) : owner.getDates(*native, date, nullptr));
}

int32_t FNFileSystem::Face::chooseFiles(const char* title, const FileTypeRecord* types, int32_t typeCount,
                                        int16_t typeIndex, FUnknown* start, uint32_t flags, FUnknown** result)
{
    if (!result || !types)
        return kInvalidArgument;
    *result = nullptr;
    // Sized once and never grown, because the list below keeps pointers to these elements and a
    // reallocation would leave them dangling. A negative count gives no types.
    std::vector<FFileType> records(static_cast<size_t>(typeCount > 0 ? typeCount : 0));
    CmLinkedList typeList;  // plain pointers to the records above
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].fromRecord(types[i]);
        typeList.append(&records[i]);
    }
    FPath* from = nativeOf(start);

    CmLinkedList chosen;
    chosen.setOwnership(CmContainer::kShared);
    // Saving is tested first, so flags 0x06 open the save selector. With neither bit set, several
    // files may be chosen.
    if (flags & kChooseToSave)
    {
        if (FPath* path =
                owner.chooseFileToSaveOfTypes(title, &typeList, typeIndex, from, nullptr, nullptr, 0, nullptr))
        {
            // The shared list takes a reference of its own, so the one returned by the selector is
            // given up right after.
            chosen.add(path);
            path->release();
        }
    }
    else if (flags & kChooseOneFile)
    {
        if (FPath* path = owner.chooseFileToOpenOfTypes(title, &typeList, typeIndex, from, nullptr, 0, nullptr))
        {
            chosen.add(path);
            path->release();
        }
    }
    else
    {
        owner.chooseFilesToOpen(title, &chosen, &typeList, typeIndex, from, nullptr, 0, nullptr);
    }
    // The types belong to the vector, so the list must let go of them without releasing or
    // deleting them.
    typeList.setOwnership(CmContainer::kNotOwned);
    typeList.removeAll();
    if (chosen.isEmpty())
        return kResultFalse;

    FUnknown* made = FHostClasses::findClass(IHostList::iid.getBytes());
    IHostList* list = nullptr;
    if (made)
    {
        void* face = nullptr;
        if (made->queryInterface(IHostList::iid, &face) == kResultOk)
            list = static_cast<IHostList*>(face);
        // The interface obtained above holds its own reference, so the one from creation can go;
        // when the query failed, this drops the unused object.
        made->release();
    }
    if (!list)
        return kResultFalse;
    for (auto* node = chosen.getHead(); node; node = node->next)
        list->add(static_cast<FPath*>(node->element)->getInterface());
    *result = list;
    return kResultOk;
}

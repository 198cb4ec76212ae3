#include "gui/resources/uresource.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/object/cmref.h"
#include "io/filesystem/ffilesystem.h"
#include "base/streams/fstream.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfolders.h"

namespace
{

// The program's own bundle is known: its "Contents" folder was found.
bool programBundleKnown()
{
    return !PlatformFolders::getFolder(PlatformFolders::kBundleContents).empty();
}

// The native "Contents" folder of bundle (null: the program's own); "" when
// unknown.
std::string contentsFolderOf(PlatformBundleRef bundle)
{
    if (!bundle)
        return PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    const std::string folder = platformbundle::getPath(bundle);
    return folder.empty() ? folder : folder + "/Contents";
}

// The name stays inside the Resources folder: no ".." component and a file
// name after the last '/'.
bool isResourceName(const std::string& name)
{
    if (name.empty() || name.back() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The four-character types of the kinds 0 to 3.
constexpr const char* kKindTypes[] = {"PICT", "CURS", "DATA", "TEXT"};

// The Resources folder of a numbered resource's file: a resource map the
// program opened, or (0) the program bundle's; "" when unknown.
std::string resourcesFolderOf(int16_t resourceFile)
{
    if (resourceFile != 0)
        return platformbundle::getResourceMapFolder(resourceFile);
    const std::string contents = PlatformFolders::getFolder(PlatformFolders::kBundleContents);
    return contents.empty() ? contents : contents + "/Resources";
}

// A new path to the file that holds a numbered resource, when it exists.
FNPath* numberedResourcePath(int16_t kind, int32_t id, int16_t resourceFile)
{
    if (kind < UResource::kPicture || kind > UResource::kText)
        return nullptr;
    const std::string file = platformbundle::getResourceFile(resourcesFolderOf(resourceFile), kKindTypes[kind], id);
    FFileSystem* fileSystem = FFileSystem::instance;
    if (file.empty() || !fileSystem)
        return nullptr;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    if (!path->fromNative(file.c_str()) || !fileSystem->fileExists(*path))
        return nullptr;
    return path.detach();
}

}  // namespace

UResource::UResource(int16_t kind, int32_t id, int16_t resourceFile)
    : kind(kind), id(id), name(nullptr), resourceFile(resourceFile)
{
}

UResource::UResource(int16_t kind, const char* name, PlatformBundleRef bundle)
    : kind(kind), id(kNamed), name(name), bundle(bundle)
{
}

bool UResource::hasSource() const
{
    if (name)
        return bundle || programBundleKnown();
    return resourceFile != 0 || programBundleKnown();
}

void* UResource::load()
{
    if (name || !hasSource())
        return nullptr;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(numberedResourcePath(kind, id, resourceFile));
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!path)
        return nullptr;
    FStream* stream = fileSystem->openFile(*path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return nullptr;
    // The whole file, plus a terminating zero that texts may rely on; a
    // resource of 2 GB or more is refused.
    const int64_t bytes = fileSystem->getStreamSize(stream);
    char* data = nullptr;
    if (bytes >= 0 && bytes < std::numeric_limits<int32_t>::max())
    {
        data = static_cast<char*>(std::malloc(size_t(bytes) + 1));
        if (data && stream->read(data, bytes) != bytes)
        {
            std::free(data);
            data = nullptr;
        }
    }
    fileSystem->closeStream(stream);
    if (!data)
        return nullptr;
    data[bytes] = 0;
    size = int32_t(bytes);
    return data;
}

void UResource::release(void* handle)
{
    if (!name)
        std::free(handle);
}

FNPath* UResource::getPath()
{
    if (!name || !isResourceName(name))
        return nullptr;
    const std::string contents = contentsFolderOf(bundle);
    FTypes::String portable;
    if (contents.empty() || !FNPath::nativeToPortable(contents.c_str(), portable))
        return nullptr;
    portable.appendCString("/Resources/");
    portable.appendCString(name);

    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath);
    path->setFromPortableText(portable.text());
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem || !fileSystem->fileExists(*path))
        return nullptr;
    return path.detach();
}

FStream* UResource::openStream()
{
    if (!hasSource())
        return nullptr;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(name ? getPath() : numberedResourcePath(kind, id, resourceFile));
    if (!path)
        return nullptr;
    return FFileSystem::instance->openFile(*path, FFileSystem::kOpenForReading, nullptr);
}

int32_t UResource::getSize()
{
    if (size > 0)
        return size;
    if (!hasSource())
        return 0;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(name ? getPath() : numberedResourcePath(kind, id, resourceFile));
    if (!path)
        return 0;
    const int64_t bytes = FFileSystem::instance->getFileSize(*path);
    size = int32_t(std::min<int64_t>(std::max<int64_t>(bytes, 0), std::numeric_limits<int32_t>::max()));
    return size;
}

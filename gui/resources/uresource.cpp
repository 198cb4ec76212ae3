#include "gui/resources/uresource.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/object/cmref.h"
#include "io/filesystem/ffilesystem.h"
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
    // Bundles here carry no resource map, so a file holds no numbered
    // resource of any kind.
    return nullptr;
}

void UResource::release(void*) {}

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
    if (!name)
        return nullptr;  // no numbered resource loads here
    CmRef<FNPath> path = CmRef<FNPath>::adopt(getPath());
    if (!path)
        return nullptr;
    return FFileSystem::instance->openFile(*path, FFileSystem::kOpenForReading, nullptr);
}

int32_t UResource::getSize()
{
    if (size > 0)
        return size;
    if (!hasSource() || !name)
        return 0;
    CmRef<FNPath> path = CmRef<FNPath>::adopt(getPath());
    if (!path)
        return 0;
    const int64_t bytes = FFileSystem::instance->getFileSize(*path);
    size = int32_t(std::min<int64_t>(std::max<int64_t>(bytes, 0), std::numeric_limits<int32_t>::max()));
    return size;
}

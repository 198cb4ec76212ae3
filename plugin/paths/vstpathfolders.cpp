/*
 * Builds new path objects for two folders of a plug-in. Each function keeps its path in a CmRef
 * while a step can still fail, so an early return releases it, and detach hands the reference to
 * the caller at the end.
 */
#include "plugin/paths/vstpathfolders.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/object/cmref.h"
#include "platform/modules/platformbundle.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/streams/vstpath.h"

namespace
{
// Names are copied into a buffer of this size, terminator included.
constexpr size_t kNameBufferSize = 64;
}  // namespace

VstPath* forPluginResources(CPlugIn* plugIn)
{
    const char* directory = plugIn ? plugIn->getDirectory() : nullptr;
    if (!directory)
        return nullptr;
    CmRef<VstPath> path = CmRef<VstPath>::adopt(new VstPath(directory));
    if (!path || path->isEmpty())
        return nullptr;
    path->append("Resources");
    return path.detach();
}

VstPath* forApplicationSupport(CPlugIn* plugIn, const char* name)
{
    char folderName[kNameBufferSize] = {};
    if (name)
        std::strncpy(folderName, name, kNameBufferSize - 1);
    else if (!plugIn || !plugIn->getProductName(folderName))
        return nullptr;
    // Whichever source filled the buffer, the text now ends inside it; a 70-character name is cut
    // to its first 63.
    folderName[kNameBufferSize - 1] = 0;
    if (!folderName[0])
        return nullptr;

    std::string support = platformbundle::getApplicationSupportFolder(platformbundle::kUserDomain);
    struct stat status;
    // stat follows symbolic links, so a link that leads to a directory is accepted as well.
    if (support.empty() || ::stat(support.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    CmRef<VstPath> path = CmRef<VstPath>::adopt(new VstPath(support.c_str()));
    if (!path || !path->appendAndCreateFolder(folderName))
        return nullptr;
    return path.detach();
}

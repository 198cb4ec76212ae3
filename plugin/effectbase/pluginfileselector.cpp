#include "plugin/effectbase/pluginfileselector.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fpath.h"
#include "plugin/adaptor/cplugin.h"

PlugInFileSelector::PlugInFileSelector(CPlugIn* plugIn, CmLinkedList* fileTypes)
    : plugIn(plugIn), fileTypes(CmRef<CmLinkedList>::retain(fileTypes))
{
}

PlugInFileSelector::~PlugInFileSelector() = default;

bool PlugInFileSelector::hasHostFileSelector() const
{
    return plugIn && plugIn->canHostDo("openFileSelector") != 0 && plugIn->canHostDo("closeFileSelector") != 0;
}

FPath* PlugInFileSelector::chooseFileToOpen(const char* title, FPath* start, int16_t typeIndex)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return nullptr;
    return fileSystem->chooseFileToOpenOfTypes(title, fileTypes.get(), typeIndex, start, nullptr, 0, nullptr);
}

FPath* PlugInFileSelector::chooseFileToSave(const char* title, FPath* start, int16_t typeIndex)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return nullptr;
    return fileSystem->chooseFileToSaveOfTypes(title, fileTypes.get(), typeIndex, start, nullptr, nullptr, 0, nullptr);
}

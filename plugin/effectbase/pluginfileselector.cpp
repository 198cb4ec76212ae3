#include "plugin/effectbase/pluginfileselector.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fpath.h"
#include "plugin/adaptor/cplugin.h"

namespace
{

// Runs one of the file system's selectors over the list. The file system
// leaves a list it was given no longer owning its elements (they are the
// caller's); the selector's list keeps its own mode for the next request.
template<typename Run>
FPath* runWithTypes(CmLinkedList* types, Run run)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return nullptr;
    const int16_t ownership = types ? types->getOwnership() : int16_t(CmContainer::kNotOwned);
    FPath* chosen = run(*fileSystem);
    if (types)
        types->setOwnership(ownership);
    return chosen;
}

}  // namespace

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
    return runWithTypes(
        fileTypes.get(), [&](FNFileSystem& fileSystem)
        { return fileSystem.chooseFileToOpenOfTypes(title, fileTypes.get(), typeIndex, start, nullptr, 0, nullptr); });
}

FPath* PlugInFileSelector::chooseFileToSave(const char* title, FPath* start, int16_t typeIndex)
{
    return runWithTypes(fileTypes.get(),
                        [&](FNFileSystem& fileSystem) {
                            return fileSystem.chooseFileToSaveOfTypes(title, fileTypes.get(), typeIndex, start, nullptr,
                                                                      nullptr, 0, nullptr);
                        });
}

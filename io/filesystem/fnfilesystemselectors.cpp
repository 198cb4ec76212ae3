// FNFileSystem: the folder and file selectors. The dialogs come from the
// GUI through FFileSelector; without a registered factory every selector
// answers as cancelled.

#include <memory>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/paths/fnpath.h"

namespace
{

// A null path and a path of another kind both give null, so callers need one test for the two
// cases.
FNPath* asNative(FPath* path)
{
    return path && path->isKindOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}

// The folder the file selectors load from and store under a type's key.
// Lives until process exit.
FNPath& rememberedFolder()
{
    // One object serves every type: rememberedStart loads into it and rememberFolder stores from
    // it, so the folder it names holds only until the next selector uses it.
    static FNPath folder(FPath::kFolder);
    return folder;
}

// The key of the folder remembered for the type at typeIndex of types:
// 'Default Path for ".<DOS type>" Files'. False when there is no such
// element.
bool typeKey(CmLinkedList* types, int16_t typeIndex, FTypes::String& key)
{
    // A negative index is refused before the list is asked. Index 0 of an empty list is left to
    // the null test on the element below.
    CmObject* element = types && typeIndex >= 0 ? types->at(typeIndex) : nullptr;
    if (!element || !element->isKindOf("FFileType"))
        return false;
    const FTypes::String& extension = static_cast<FFileType*>(element)->getExtension();
    // The key is written only once the element is known to be a file type. An extension "txt"
    // gives the key: Default Path for ".txt" Files.
    key.assignCString("Default Path for \".");
    key.appendCString(extension.text() ? extension.text() : "");
    key.appendCString("\" Files");
    return true;
}

// target takes the value of chosen and names its folder.
void takeFolderOf(FPath& target, FPath& chosen)
{
    if (FNPath* native = asNative(&target))
        native->assign(chosen);
    else
        target.assign(chosen);
    target.ascend();
}

}  // namespace

FPath* FNFileSystem::chooseFolder(const char* title, FPath* current)
{
    return runFolderSelector(FFileSelector::kChooseFolder, title, current);
}

FPath* FNFileSystem::chooseExistingFolder(const char* title, FPath* current)
{
    return runFolderSelector(FFileSelector::kChooseExistingFolder, title, current);
}

// Both folder selectors end here and differ only in mode. The result carries a reference for the
// caller; null stands for a cancelled dialog, a missing selector and a folder that was not
// accepted alike.
FPath* FNFileSystem::runFolderSelector(int32_t mode, const char* title, FPath* current)
{
    // A missing or non-native current falls back to defaultFolder, which may itself be null, hence
    // the test before it is written below.
    FPath* start = asNative(current) ? current : defaultFolder;
    std::unique_ptr<FFileSelector> selector(FFileSelector::create(mode, title, nullptr, 0, start));
    if (!selector || selector->run() <= 0)
        return nullptr;
    FPath* chosen = selector->getResult(0);
    if (!chosen)
        return nullptr;
    // A folder that does not exist is created only under kChooseFolder; under
    // kChooseExistingFolder the choice is dropped and null returned.
    const bool accepted = folderExists(*chosen) || (mode == FFileSelector::kChooseFolder && createFolder(*chosen));
    if (!accepted)
        return nullptr;
    // The caller's reference is taken while the selector still exists, because the unique_ptr
    // deletes the selector on return.
    chosen->addRef();
    // The choice is written back into the path the dialog started from. When that was
    // defaultFolder, the next selector called without a current folder opens where this one ended.
    if (start)
    {
        if (FNPath* native = asNative(start))
            native->assign(*chosen);
        else
            start->assign(*chosen);
    }
    return chosen;
}

// Wraps the single type in a local list and selects index 0. Without a type the list stays empty,
// so no key can be formed and no folder is remembered for a type.
FPath* FNFileSystem::chooseFileToOpen(const char* title, FFileType* fileType, FPath* start, UView* view,
                                      int32_t viewValue)
{
    CmLinkedList types;
    if (fileType)
        types.append(fileType);
    // A start that is not native is passed on as null: the dialog then opens at the type's
    // remembered folder, and the caller's start is not updated.
    FPath* chosen = chooseFileToOpenOfTypes(title, &types, 0, asNative(start), view, viewValue, nullptr);
    // Ownership is dropped before the list is emptied, so that the caller's file type is not
    // released with it.
    types.setOwnership(CmContainer::kNotOwned);
    types.removeAll();
    return chosen;
}

FPath* FNFileSystem::chooseFileToOpenOfTypes(const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start,
                                             UView* view, int32_t viewValue, UWindow* window)
{
    return runFileSelector(FFileSelector::kOpenFile, title, types, typeIndex, start, nullptr, view, viewValue, window);
}

// Returns the number of chosen files, or 0 on cancel, in which case results is left untouched. The
// count is the selector's own, so it is returned even when results is null.
int32_t FNFileSystem::chooseFilesToOpen(const char* title, CmContainer* results, CmLinkedList* types, int16_t typeIndex,
                                        FPath* start, UView* view, int32_t viewValue, UWindow* window)
{
    // A start from the caller takes precedence; the stored folder of the type is loaded only when
    // start is null.
    std::unique_ptr<FFileSelector> selector(FFileSelector::create(FFileSelector::kOpenFiles, title, types, typeIndex,
                                                                  start ? start : rememberedStart(types, typeIndex)));
    if (!selector)
        return 0;
    if (window)
        selector->setWindow(window);
    if (view)
        selector->setView(view, viewValue);
    const int32_t chosen = selector->run();
    if (chosen <= 0)
        return 0;
    if (results)
    {
        // Shared ownership is set before the first add, so that the container holds references of
        // its own and the paths outlast the selector.
        results->setOwnership(CmContainer::kShared);
        for (int32_t i = 0; i < chosen; ++i)
            if (FPath* path = selector->getResult(i))
                results->add(path);
    }
    // The first path alone decides which folder is remembered for the whole selection.
    if (FPath* first = selector->getResult(0))
        rememberFolder(*first, types, typeIndex, start);
    return chosen;
}

// Works like chooseFileToOpen with a one-element list, but also passes a window on to the dialog.
// No reply flag is asked for.
FPath* FNFileSystem::chooseFileToSave(const char* title, FFileType* fileType, FPath* start, UView* view,
                                      int32_t viewValue, UWindow* window)
{
    CmLinkedList types;
    if (fileType)
        types.append(fileType);
    FPath* chosen = chooseFileToSaveOfTypes(title, &types, 0, asNative(start), nullptr, view, viewValue, window);
    types.setOwnership(CmContainer::kNotOwned);
    types.removeAll();
    return chosen;
}

FPath* FNFileSystem::chooseFileToSaveOfTypes(const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start,
                                             char* flag, UView* view, int32_t viewValue, UWindow* window)
{
    return runFileSelector(FFileSelector::kSaveFile, title, types, typeIndex, start, flag, view, viewValue, window);
}

// The common path of opening one file and saving one. A returned path carries a reference that the
// caller must release.
FPath* FNFileSystem::runFileSelector(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex,
                                     FPath* start, char* flag, UView* view, int32_t viewValue, UWindow* window)
{
    std::unique_ptr<FFileSelector> selector(
        FFileSelector::create(mode, title, types, typeIndex, start ? start : rememberedStart(types, typeIndex)));
    FPath* chosen = nullptr;
    if (selector)
    {
        if (window)
            selector->setWindow(window);
        if (view)
            selector->setView(view, viewValue);
        if (selector->run() > 0)
            chosen = selector->getResult(0);
        // The flag is read after run, and on a cancelled dialog too. Without a selector *flag
        // keeps the value it had.
        if (flag)
            *flag = static_cast<char>(selector->getReplyFlag());
    }
    if (chosen)
    {
        // Taken before the function returns and the selector goes, as for the folder selectors.
        chosen->addRef();
        rememberFolder(*chosen, types, typeIndex, start);
    }
    // The list no longer releases its elements: they belong to the caller.
    if (types)
        types->setOwnership(CmContainer::kNotOwned);
    return chosen;
}

// Returns the shared remembered folder, not a copy, so the caller must not release it. Null means
// that no type is selected or that no folder could be loaded under its key.
FPath* FNFileSystem::rememberedStart(CmLinkedList* types, int16_t typeIndex)
{
    FTypes::String key;
    if (typeKey(types, typeIndex, key) && rememberedFolder().loadDefaultPath(key.text()))
        return &rememberedFolder();
    return nullptr;
}

// Updates exactly one place. A caller that passed start gets the new folder there and nothing is
// stored under the type's key; only without a start is the type's folder replaced and stored.
void FNFileSystem::rememberFolder(FPath& chosen, CmLinkedList* types, int16_t typeIndex, FPath* start)
{
    FTypes::String key;
    if (start)
    {
        takeFolderOf(*start, chosen);
    }
    else if (typeKey(types, typeIndex, key))
    {
        // The shared folder must be set before it is stored, because storeDefaultPath writes the
        // object's own value under the key.
        takeFolderOf(rememberedFolder(), chosen);
        rememberedFolder().storeDefaultPath(key.text());
    }
}

/*
 * Moves two paths between the settings group and the references held by the multi-part merge,
 * through a load hook and a save hook of the defaults pool. One helper maps a key to the merge's
 * reference, so loading swaps the object there and saving reads whatever it holds by then. The
 * group and the merge get separate FNPath objects in both directions, so changing one leaves the
 * other as it was.
 */
#include "browser/importbrowser/importdefaults.h"

#include <cstring>

#include "base/object/cmref.h"
#include "browser/contentnodes/gigamerge.h"
#include "browser/favorites/favoritesstate.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

namespace
{

// Returned by reference because the reader replaces the object held there; any key but
// kTargetFolderKey gives the source path.
CmRef<FNPath>& importDefaultsPath(const char* key)
{
    // The multi-part merge keeps them, the settings only load and save them.
    return std::strcmp(key, importdefaults::kTargetFolderKey) == 0 ? gigamerge::targetFolderSetting()
                                                                   : gigamerge::sourcePathSetting();
}

FDefaults* importDefaultsGroup()
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(importdefaults::kGroup, 0, true) : nullptr;
}

// The stored path (a copy of it) becomes the program-wide one; a missing or
// foreign object is replaced by an empty path.
void importDefaultsReadPath(FDefaults& group, const char* key)
{
    CmRef<FNPath>& path = importDefaultsPath(key);
    if (auto* stored = static_cast<FNPath*>(group.getObject(key, "FNPath")))
    {
        path = CmRef<FNPath>::adopt(new FNPath(*stored));
        return;
    }
    path = CmRef<FNPath>::adopt(new FNPath);
    group.setObject(key, new FNPath(*path));
}

}  // namespace

namespace importdefaults
{

FNPath* getTargetFolder()
{
    return importDefaultsPath(kTargetFolderKey).get();
}

FNPath* getSourcePath()
{
    return importDefaultsPath(kSourcePathKey).get();
}

void loadImportDefaults()
{
    FDefaults* group = importDefaultsGroup();
    if (!group)
        return;
    group->setFloatIfAbsent(kVolumeKey, kDefaultVolume);
    importDefaultsReadPath(*group, kTargetFolderKey);
    importDefaultsReadPath(*group, kSourcePathKey);
}

void saveImportDefaults()
{
    if (FDefaults* group = importDefaultsGroup())
        for (const char* key : {kTargetFolderKey, kSourcePathKey})
            group->setObject(key, new FNPath(*importDefaultsPath(key)));
    // Stands outside the if, so it runs even when there is no group to write to.
    releaseFavoritesTree();
}

bool registerImportDefaultsHooks()
{
    FDefaultPool::addLoadHook(&loadImportDefaults);
    FDefaultPool::addSaveHook(&saveImportDefaults);
    return true;
}

}  // namespace importdefaults

// The window manager's stored forms: the "Window Layouts" settings file,
// the project attributes and the class-tagged archive form, and its
// start-up and defaults hooks.

#include <utility>

#include "base/attributes/fattributes.h"
#include "base/hooks/finitializer.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "io/archives/fxmlarchive.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// The same group and key are used by UWindowManagerPanel when it stores the switch, so the default
// set in initDefaults and the value stored there are one entry.
constexpr const char* kWindowManagerGroup = "Window Manager";
constexpr const char* kKeepOpenKey = "Keep Open";
// The smallest layout record of the archive form (version, empty name,
// counts, flags), which bounds a stored layout count.
constexpr int64_t kMinArchivedLayoutBytes = 18;

// Has initDefaults run as part of the program's start-up.
FInitializer windowManagerInitializer(&UWindowManager::initDefaults, "UWindowManager", nullptr);

const bool windowManagerFileHooks = []
{
    // Ties the layouts file to the defaults: when the pool loads or saves, the manager's file is
    // loaded or saved with it.
    FDefaultPool::addLoadHook(&UWindowManager::loadLayoutsFile);
    FDefaultPool::addSaveHook(&UWindowManager::saveLayoutsFile);
    return true;
}();

// Sets or clears the flag from the integer of that name; a missing one
// leaves it.
void readStoredFlag(FAttributes& tree, const char* name, UWindowManager& manager, uint16_t flag)
{
    int64_t value = 0;
    if (tree.findInt64(name, &value))
        manager.setFlag(flag, value != 0);
}

}  // namespace

// ----- attribute form ----------------------------------------------------------------------------

bool UWindowManager::writeLayoutTrees(FAttributes& tree, const Layouts& list)
{
    // Appends one subtree per layout to the list "Layouts", so the order in the tree is the order
    // of positions. It stops at the first layout that fails, leaving those already appended in the
    // tree.
    for (const CmRef<UWindowLayout>& layout : list)
    {
        CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(new FAttributes);
        if (!layout->writeToAttributes(*entry))
            return false;
        // detach gives the tree the reference that entry held, so the subtree outlives this loop
        // step.
        tree.appendSubAttributes("Layouts", entry.detach());
    }
    return true;
}

void UWindowManager::readLayoutTrees(FAttributes& tree, Layouts& list)
{
    // Replaces the list rather than adding to it; a tree without "Layouts" leaves it empty.
    list.clear();
    // getNextSubAttributes walks on from a cursor kept in the tree, so without the reset an
    // earlier reading could make this one start midway.
    tree.resetListCursor("Layouts");
    while (CmRef<FAttributes> entry = CmRef<FAttributes>::adopt(tree.getNextSubAttributes("Layouts")))
    {
        CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout);
        // An unreadable layout is skipped and the later ones move up: of three entries with a bad
        // second one, the third ends at position 1.
        if (layout->readFromAttributes(*entry))
            list.push_back(std::move(layout));
    }
}

bool UWindowManager::writeToAttributes(FAttributes& attributes)
{
    // A layout that cannot be written fails the whole form, so that a save
    // never replaces the file with a partial one.
    if (!writeLayoutTrees(attributes, globalLayouts))
        return false;
    // Each flag is stored as 0 or 1 under its own name, which lets readFromAttributes leave a flag
    // alone when the name is missing.
    attributes.setInt32("UseLayoutIDs", (flags & kUseLayoutIds) ? 1 : 0);
    attributes.setInt32("UseProjectLayouts", (flags & kUseProjectLayouts) ? 1 : 0);
    attributes.setInt32("AutoInstantiate", (flags & kAutoInstantiate) ? 1 : 0);
    return true;
}

bool UWindowManager::readFromAttributes(FAttributes& attributes)
{
    // The global list is about to be replaced, so a current layout from it must not stay
    // referenced as current. One that belongs to the project's layouts is not affected.
    if (currentLayout && indexIn(globalLayouts, currentLayout) >= 0)
        currentLayout = nullptr;
    readLayoutTrees(attributes, globalLayouts);
    readStoredFlag(attributes, "UseLayoutIDs", *this, kUseLayoutIds);
    readStoredFlag(attributes, "UseProjectLayouts", *this, kUseProjectLayouts);
    readStoredFlag(attributes, "AutoInstantiate", *this, kAutoInstantiate);
    updateMenus();
    return true;
}

// ----- project attributes ----------------------------------------------------------------------

void UWindowManager::writeProjectAttributes(FAttributes& tree)
{
    CmRef<FAttributes> workspaceTree = CmRef<FAttributes>::adopt(new FAttributes);
    // Stored as a position because the active workspace is only a reference in memory; reading
    // looks it up again in the list it has just filled.
    workspaceTree->setInt32("Active Workspace Index", getActiveWorkspaceIndex());
    writeLayoutTrees(*workspaceTree, workspaces);
    tree.setObject("Workspaces", workspaceTree.detach(), 1);
    CmRef<FAttributes> layoutTree = CmRef<FAttributes>::adopt(new FAttributes);
    writeLayoutTrees(*layoutTree, layoutList());
    tree.setObject("Project Layouts", layoutTree.detach(), 1);
}

// Returns false and changes nothing if the tree has no "Workspaces" part. Otherwise the workspaces
// are replaced, the active one is found again by its index, and the project layouts are replaced
// only if their part is present.
bool UWindowManager::readProjectAttributes(FAttributes& tree)
{
    FAttributes* workspaceTree = tree.getSubAttributes("Workspaces");
    if (!workspaceTree)
        return false;
    // Cleared before the list is replaced; without a stored index no workspace is active
    // afterwards.
    activeWorkspace = nullptr;
    readLayoutTrees(*workspaceTree, workspaces);
    int32_t active = -1;
    if (workspaceTree->getInt32("Active Workspace Index", &active))
        activeWorkspace = getWorkspace(active);
    if (FAttributes* layoutTree = tree.getSubAttributes("Project Layouts"))
    {
        dropCurrentLayout();
        readLayoutTrees(*layoutTree, projectLayouts);
    }
    // Applies only to a project with exactly one workspace. The first global layout is passed over
    // and each later one is copied into a new workspace: with 4 global layouts, 3 copies are
    // added, making 4 workspaces.
    if ((flags & kAutoInstantiate) && workspaces.size() == 1 && globalLayouts.size() > 1)
        for (size_t i = 1; i < globalLayouts.size(); ++i)
            workspaces.push_back(copyMarkedLayout(*globalLayouts[i], true));
    updateMenus();
    return true;
}

// ----- archive form ----------------------------------------------------------------------------

bool UWindowManager::writeLayoutList(FArchive& archive, const Layouts& list)
{
    FStream* stream = archive.getStream();
    // The list starts with a 0 mark and the count, followed by the layouts. readLayoutList takes a
    // mark of -1 as an empty list, so the two functions must change together.
    if (!stream || !stream->writeInt32(0) || !stream->writeInt32(int32_t(list.size())))
        return false;
    for (const CmRef<UWindowLayout>& layout : list)
        if (!layout->writeToArchive(archive))
            return false;
    return true;
}

// Replaces the list. A missing stream, an unreadable mark or a mark of -1 gives an empty list and
// true; a bad count or a layout that fails gives false, and layouts read before the failure stay
// in the list.
bool UWindowManager::readLayoutList(FArchive& archive, Layouts& list)
{
    list.clear();
    FStream* stream = archive.getStream();
    int32_t mark = 0;
    if (!stream || !stream->readInt32(mark) || mark == -1)
        return true;
    int32_t count = 0;
    if (!stream->readInt32(count) || count < 0)
        return false;
    const int64_t remaining = stream->getRemainingBytes();
    // Refuses a count that the remaining data cannot hold, before any layout is made. With 100
    // bytes left, 100 / 18 is 5, so a count of 6 fails. A stream that cannot tell its remaining
    // length skips this test.
    if (remaining != FStream::kUnknownRemaining && count > remaining / kMinArchivedLayoutBytes)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        CmRef<UWindowLayout> layout = CmRef<UWindowLayout>::adopt(new UWindowLayout);
        if (!layout->readFromArchive(archive))
            return false;
        list.push_back(std::move(layout));
    }
    return true;
}

// Reads a whole list followed by the index of the chosen layout, and gives null if either is bad
// or the index is out of range.
UWindowLayout* UWindowManager::readSelectedLayoutFromArchive(FArchive& archive)
{
    Layouts list;
    FStream* stream = archive.getStream();
    int32_t index = -1;
    if (!readLayoutList(archive, list) || !stream || !stream->readInt32(index) || index < 0 ||
        size_t(index) >= list.size())
        return nullptr;
    // The copy takes a reference of its own and detach hands it to the caller, so the layout
    // survives when the local list goes away.
    return CmRef<UWindowLayout>(list[size_t(index)]).detach();
}

bool UWindowManager::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    // Written in the order readFromArchive expects: version, flags, global layouts, then the
    // reserved number. The chain stops at the first write that fails.
    return stream && stream->writeInt32(kArchiveVersion) && stream->writeInt16(int16_t(flags & kStoredFlags)) &&
           writeLayoutList(archive, globalLayouts) && stream->writeInt16(reserved);
}

// Returns true in every case. A missing stream or another version leaves the manager as it was,
// and data that ends early keeps what was read up to there.
bool UWindowManager::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t version = -1;
    if (!stream || !stream->readInt32(version) || version != kArchiveVersion)
        return true;
    int16_t stored = 0;
    if (!stream->readInt16(stored))
        return true;
    // Only the bits in kStoredFlags come from the archive; the others, which describe the running
    // state, keep their present values.
    flags = uint16_t((flags & ~kStoredFlags) | (uint16_t(stored) & kStoredFlags));
    if (currentLayout && indexIn(globalLayouts, currentLayout) >= 0)
        currentLayout = nullptr;
    // A layout that fails ends the list; those read before it stay.
    const bool complete = readLayoutList(archive, globalLayouts);
    updateMenus();
    int16_t value = 0;
    // After an incomplete list the stream stands somewhere inside a layout, so the next number
    // would not be the reserved one and is not read.
    if (complete && stream->readInt16(value))
        reserved = value;
    return true;
}

// ----- the settings file and the hooks ---------------------------------------------------------

bool UWindowManager::loadLayouts()
{
    // While the manager is off this gives false without touching the file; saving follows the same
    // rule, so a disabled manager does not overwrite stored layouts.
    return isEnabled() && FXmlArchive::loadObjectFromFile(kFileName, kRootName, this);
}

bool UWindowManager::saveLayouts()
{
    return isEnabled() && FXmlArchive::saveObjectToFile(kFileName, kRootName, this, false);
}

bool UWindowManager::initDefaults()
{
    (void)windowManagerFileHooks;
    FDefaultPool* pool = FDefaultPool::get();
    int32_t keepOpen = 0;
    // Writes 1 only when the entry does not exist yet, so a choice the user has already stored is
    // kept.
    if (pool && !pool->getInt(kWindowManagerGroup, kKeepOpenKey, &keepOpen))
        pool->setInt(kWindowManagerGroup, kKeepOpenKey, 1);
    return true;
}

void UWindowManager::loadLayoutsFile()
{
    // The hook works on a manager that already exists; without one, loading the defaults does
    // nothing here.
    if (UWindowManager* manager = existingInstance())
        manager->loadLayouts();
}

void UWindowManager::saveLayoutsFile()
{
    if (UWindowManager* manager = existingInstance())
        manager->saveLayouts();
}

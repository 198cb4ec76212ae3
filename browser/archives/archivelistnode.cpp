/*
 * Shows the content archives known to the shared description cache as one browser entry and
 * handles its menu commands. The node holds the cache and a flag kept in the defaults;
 * createChildren lists archives only while that flag is off, making one ArchiveRoot per cached
 * path and keeping those that mounted. Commands that change the list end in tellRoot, which
 * reports the node to the root node as changed. The free functions at the end let the user pick
 * files or a folder and pass the native paths to the plug-in file system, without touching a node.
 */
#include "browser/archives/archivelistnode.h"

#include <memory>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/text/ulanguageinfo.h"
#include "browser/archives/archivedialogs.h"
#include "browser/archives/archiveroot.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "gui/menus/umenu.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenuitem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fnpath.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"

CM_DEFINE_CLASS(ArchiveListNode, BrowserNode)

namespace
{
UTranslatableText archiveListName{"Orvelune Content"};
UTranslatableText archiveListLocateText{"Locate Orvelune Content..."};
UTranslatableText archiveListShowCategoriesText{"Show Categories"};
UTranslatableText archiveListAboutText{"About Orvelune Content..."};

constexpr const char* kArchiveListIconName = "contentIcon";
}  // namespace

ArchiveListNode::ArchiveListNode() = default;

ArchiveListNode::ArchiveListNode(BrowserNode* parent, const char* group)
    : BrowserNode(parent, getTranslatedText(archiveListName)),
      descriptionCache(CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false))),
      defaultsGroup(group ? group : "")
{
    if (FVstFileSystem* fileSystem = FVstFileSystem::getGlobal())
        fileSystem->mountAll();
    // The 1 stays in place when there is no pool, so such a node starts with categories on; any
    // stored value other than 0 counts as on.
    int32_t stored = 1;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->getInt(defaultsGroup.text(), kShowCategoriesKey, &stored);
    showCategories = stored != 0;
}

// A copy shares the cache and takes the flag as it stands now; it neither mounts anything nor
// reads the defaults again.
ArchiveListNode::ArchiveListNode(const ArchiveListNode& other)
    : BrowserNode(other), descriptionCache(other.descriptionCache), defaultsGroup(other.defaultsGroup),
      showCategories(other.showCategories)
{
}

ArchiveListNode::~ArchiveListNode()
{
    // A message still queued for this node would otherwise be delivered to a destroyed object.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(this);
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->setInt(defaultsGroup.text(), kShowCategoriesKey, showCategories ? 1 : 0);
}

void ArchiveListNode::tellRoot()
{
    if (RootNode* root = getRoot())
        root->nodeChanged(this);
}

void ArchiveListNode::createChildren(CmContainer& children)
{
    if (showCategories || !descriptionCache)
        return;
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kOwned);
    descriptionCache->collectPaths(paths);
    std::unique_ptr<CmIterator> iterator(paths.newIterator());
    while (CmObject* element = iterator->next())
    {
        auto* path = cmCast<FPath>(element);
        if (!path)
            continue;
        // The new ArchiveRoot takes over the cloned path and tries to mount it in its constructor,
        // so its mount name can be tested at once. A root left without a name is let go by the
        // NodeRef; detach hands a mounted one to addChild.
        NodeRef<ArchiveRoot> root = NodeRef<ArchiveRoot>::adopt(new ArchiveRoot(this, cmCast<FPath>(path->clone())));
        if (!root->getMountName().isEmpty())
            contentnode::addChild(children, root.detach());
    }
}

UBitmap* ArchiveListNode::getIcon()
{
    return contentnode::skinIcon(kArchiveListIconName);
}

void ArchiveListNode::buildContextMenu(UMenu* menu)
{
    if (!menu)
        return;
    menu->addCommandItem(getTranslatedText(archiveListLocateText), kLocateTag, this);
    menu->addCommandItem(getTranslatedText(archiveListShowCategoriesText), kShowCategoriesTag, this, nullptr,
                         showCategories ? uint32_t(UMenuItem::kChecked) : 0u);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
}

bool ArchiveListNode::addOwnMenuItems(UMenu* menu)
{
    if (menu)
    {
        menu->addCommandItem(getTranslatedText(archiveListAboutText), kAboutTag, this);
        menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    }
    return true;
}

int32_t ArchiveListNode::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName(ArchiveRoot::kRemoveMessage))
    {
        auto* root = cmCast<ArchiveRoot>(message->getObject("ArchiveRoot"));
        FPath* path = root ? root->getPath() : nullptr;
        // unmount also answers true for an archive that was not mounted, so such an entry can be
        // forgotten too. When the file system refuses, the cache entry and the list stay as they
        // are.
        if (path && root->unmount())
        {
            if (descriptionCache)
                descriptionCache->removeByPath(*path);
            tellRoot();
        }
        return 1;
    }
    if (!message->isName("MenuSelect"))
        return 0;
    switch (message->getInt("Tag"))
    {
        case kLocateTag:
            if (locateContentFiles())
                tellRoot();
            break;
        case kShowCategoriesTag:
        {
            auto* item = cmCast<UMenuItem>(message->getObject("MenuItem"));
            // The item still carries the check mark it got when the menu was built: checked means
            // on, so selecting it gives false, and unchecked gives true. A message without the
            // item turns categories on.
            showCategories = !(item && item->isChecked());
            tellRoot();
            break;
        }
        case kAboutTag:
            showCachedArchivesDialog(nullptr, 0);
            break;
        default:
            break;
    }
    return 1;
}

// ----- mounting chosen archives ---------------------------------------------------------------

namespace
{

// Has the plug-in file system mount each native path of the list; answers
// how many are mounted now.
int32_t mountArchivePaths(CmContainer& paths)
{
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    int32_t mounted = 0;
    for (int32_t i = 0; fileSystem && i < paths.getCount(); i++)
    {
        auto* path = cmCast<FNPath>(paths.at(i));
        if (!path)
            continue;
        CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
        FString token;
        // The mount name returned in token is not used here. A failed mount adds 0 and the loop
        // goes on, so three native paths with one failure give 2.
        mounted += fileSystem->mount(*path, token, false) ? 1 : 0;
    }
    return mounted;
}

}  // namespace

bool mountArchives(CmContainer& paths)
{
    mountArchivePaths(paths);
    // Answers whether the list held anything, not whether it mounted: two files that both fail
    // still give true, so the caller refreshes its list anyway.
    return paths.getCount() > 0;
}

bool locateContentFiles()
{
    FNFileSystem* native = FNFileSystem::getNative();
    if (!native)
        return false;
    CmLinkedList types;
    // The file type is a shared constant object, so this list is not set to own its element as the
    // list of chosen paths is. The const_cast is there because add takes a non-const object.
    types.add(const_cast<FFileType*>(&browserfiletypes::contentFile()));
    CmLinkedList chosen;
    chosen.setOwnership(CmContainer::kOwned);
    native->chooseFilesToOpen(getTranslatedText(archiveListLocateText), &chosen, &types, 0, nullptr, nullptr, 0,
                              nullptr);
    return mountArchives(chosen);
}

bool locateContentFolder()
{
    FNFileSystem* native = FNFileSystem::getNative();
    if (!native)
        return false;
    CmRef<FPath> folder =
        CmRef<FPath>::adopt(native->chooseExistingFolder(getTranslatedText(archiveListLocateText), nullptr));
    if (!folder)
        return false;
    CmLinkedList found;
    found.setOwnership(CmContainer::kOwned);
    CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(native->newIterator(*folder, 0));
    // Looks at the direct entries only; subfolders are skipped, not entered. The list gets a clone
    // of each match because it owns and deletes its elements.
    while (FPath* entry = iterator ? iterator->next() : nullptr)
        if (!entry->isFolder() && entry->getFileType().matches(browserfiletypes::contentFile()))
            found.add(entry->clone());
    // A folder without a content file that mounts located nothing.
    return mountArchivePaths(found) > 0;
}

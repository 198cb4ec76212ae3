/*
 * Presents one archive file as a browser node whose state hangs on mountName: empty means not
 * mounted, anything else is the key under which the plug-in file system knows the archive. The
 * constructor mounts, names the node and registers it as a listener; menu commands later mount or
 * unmount and then refresh. Change notices for the same name refresh the node too, except during
 * its own calls, which mountBusy marks. Info text and categories come from the cached description,
 * looked up by path each time. Import opens a bank inside the mounted archive and leaves the rest
 * to the bank's own import.
 */
#include "browser/archives/archiveroot.h"

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "browser/archives/archivedialogs.h"
#include "browser/archives/archivelistnode.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "gui/menus/umenu.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenuitem.h"
#include "io/paths/fnpath.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/fresourcearchive.h"
#include "io/url/furl.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/archives/archiveresource.h"
#include "plugin/filesystem/fvstfilesystem.h"

CM_DEFINE_CLASS(ArchiveRoot, ArchiveFolder)

namespace
{
UTranslatableText archiveRootInfoFormat{"Name: %s (%s) Man.: %s"};
UTranslatableText archiveRootAboutFormat{"About %s"};
UTranslatableText archiveRootRemoveText{"Remove from Orvelune Content"};

constexpr const char* kArchiveIconName = "icon.zov";
constexpr const char* kBrokenArchiveIconName = "icon.zov.broken";

// A string may have no text pointer, and a null must not reach a %s of printf, so an empty text
// stands in for it.
const char* archiveRootText(const FString& text)
{
    return text.text() ? text.text() : "";
}
}  // namespace

ArchiveRoot::ArchiveRoot() = default;

ArchiveRoot::ArchiveRoot(BrowserNode* parent, FPath* path)
    : ArchiveFolder(parent, path, nullptr),
      descriptionCache(CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false)))
{
    // The order counts: the display name depends on whether mount filled mountName, and the node
    // starts listening only after its first mount is done.
    mount();
    updateDisplayName();
    listen();
}

ArchiveRoot::ArchiveRoot(const ArchiveRoot& other)
    : ArchiveFolder(other), IImportItem(), IProgramItem(), descriptionCache(other.descriptionCache),
      mountName(other.mountName)
{
    // The copy takes over the mount name without mounting again, but it must register itself,
    // since the listener list holds single objects.
    listen();
}

BrowserNode* ArchiveRoot::create(BrowserNode* parent, FPath* path)
{
    return new ArchiveRoot(parent, path);
}

bool ArchiveRoot::startUp()
{
    browserfiletypes::registerNodeTypeOnce(browserfiletypes::contentFile(), &ArchiveRoot::create, nullptr);
    return true;
}

ArchiveRoot::~ArchiveRoot()
{
    // Unregisters only while the file system it registered with is still the global one, so a
    // pointer to one that has been replaced is not followed. The archive is not unmounted here:
    // its mount outlives the node.
    if (listenedTo && listenedTo == FVstFileSystem::getGlobal())
        listenedTo->getListeners().removeObject(this);
}

void ArchiveRoot::listen()
{
    listenedTo = FVstFileSystem::getGlobal();
    if (listenedTo)
        listenedTo->getListeners().append(this);
}

int32_t ArchiveRoot::queryInterface(const FUID& iid, void** object)
{
    if (contentnode::answerNodeFace(*this, iid, object,
                                    {{&IImportItem::iid, static_cast<IImportItem*>(this)},
                                     {&IProgramItem::iid, static_cast<IProgramItem*>(this)}}))
        return kResultOk;
    return ArchiveFolder::queryInterface(iid, object);
}

ArchiveInfo* ArchiveRoot::findDescription() const
{
    FPath* path = getPath();
    return path && descriptionCache ? descriptionCache->findByPath(*path) : nullptr;
}

// ----- mounting -------------------------------------------------------------------------------

bool ArchiveRoot::mount()
{
    auto* path = cmCast<FNPath>(getPath());
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    if (!path || !fileSystem)
        return false;
    // Marks the call as this node's own, so that handleMessage ignores a change notice that
    // arrives before mount returns.
    mountBusy = true;
    FString token;
    const bool mounted = fileSystem->mount(*path, token, false);
    if (mounted)
        mountName = token;
    mountBusy = false;
    return mounted;
}

bool ArchiveRoot::unmount()
{
    // Having nothing to undo counts as success, which lets the archive list remove an entry that
    // never mounted.
    if (mountName.isEmpty())
        return true;
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    if (!fileSystem)
        return false;
    mountBusy = true;
    const bool unmounted = fileSystem->unmount(mountName.text());
    // Cleared only on success; after a refusal the name is still needed to reach the archive and
    // to try again.
    if (unmounted)
        mountName = FString();
    mountBusy = false;
    return unmounted;
}

FFileArchive* ArchiveRoot::getArchive()
{
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    return fileSystem && !mountName.isEmpty() ? fileSystem->getArchive(mountName.text()) : nullptr;
}

bool ArchiveRoot::getPathInArchive(FPath& out)
{
    out = FPath("", "/", FPath::kFolder);
    return true;
}

void ArchiveRoot::updateDisplayName()
{
    FString name;
    if (ArchiveInfo* info = findDescription())
        info->getValue(name, "FriendlyName");
    if (!mountName.isEmpty())
    {
        if (name.isEmpty())
            name.printf("%s://%s", FVstFileSystem::kScheme, mountName.text());
        setName(name.text());
        return;
    }
    if (name.isEmpty())
    {
        FPath* path = getPath();
        name = path && path->getName() ? path->getName() : "???";
    }
    // The suffix stands in for the broken-archive icon that getIcon prefers: an unmounted file
    // "Pads" without a friendly name shows as "Pads (!)" when the skin lacks that icon and as
    // plain "Pads" when it has it.
    if (!contentnode::skinIcon(kBrokenArchiveIconName))
        name.appendCString(" (!)");
    setName(name.text());
}

bool ArchiveRoot::refresh()
{
    updateDisplayName();
    if (RootNode* root = getRoot())
        root->nodeChanged(this);
    return false;
}

bool ArchiveRoot::hasCategory(int16_t category, int16_t subCategory)
{
    ArchiveInfo* info = getPath() ? findDescription() : nullptr;
    return !info || info->hasCategory(ArchiveInfo::Category{category, subCategory});
}

// ----- what the browser shows -----------------------------------------------------------------

UBitmap* ArchiveRoot::getIcon()
{
    // Falls through when the skin lacks the broken icon, so an unmounted archive can still show
    // the description's bitmap or, failing that, the general archive icon.
    if (mountName.isEmpty())
        if (UBitmap* broken = contentnode::skinIcon(kBrokenArchiveIconName))
            return broken;
    if (ArchiveInfo* info = findDescription())
        if (UBitmap* icon = info->getBitmap(ArchiveResource::kIconName))
            return icon;
    return contentnode::skinIcon(kArchiveIconName);
}

const char* ArchiveRoot::getTypeName()
{
    const char* name = browserfiletypes::contentFile().getName().text();
    return name ? name : "";
}

bool ArchiveRoot::getInfoText(FString& out)
{
    ArchiveInfo* info = findDescription();
    if (!info || !info->isValid())
        return ArchiveFolder::getInfoText(out);
    // Three separate strings are needed, because printf reads all three texts in the same call and
    // a shared one would be overwritten.
    FString friendly, shortName, maker;
    out.printf(getTranslatedText(archiveRootInfoFormat), archiveRootText(info->getValue(friendly, "FriendlyName")),
               archiveRootText(info->getValue(shortName, "ShortName")),
               archiveRootText(info->getValue(maker, "Manufacturer")));
    return true;
}

void ArchiveRoot::buildContextMenu(UMenu* menu)
{
    // The entry is offered only directly under the archive list, because that parent carries out
    // the removal; the kRemoveTag case repeats the test.
    if (!menu || !cmCast<ArchiveListNode>(getParent()))
        return;
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    // Open streams hold back the removal of a mounted archive only. The entry then still appears,
    // but without the enabled flag.
    const bool removable = mountName.isEmpty() || !fileSystem || fileSystem->hasNoOpenStreams(mountName.text());
    menu->addCommandItem(getTranslatedText(archiveRootRemoveText), kRemoveTag, this, nullptr,
                         uint32_t(UMenuItem::kFixedEnable) | (removable ? uint32_t(UMenuItem::kEnabled) : 0u));
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
}

bool ArchiveRoot::addOwnMenuItems(UMenu* menu)
{
    ArchiveInfo* info = findDescription();
    if (menu && info && info->isValid())
    {
        FString friendly, title;
        title.printf(getTranslatedText(archiveRootAboutFormat),
                     archiveRootText(info->getValue(friendly, "FriendlyName")));
        menu->addCommandItem(title.text(), kAboutTag, this);
        menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    }
    return true;
}

int32_t ArchiveRoot::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName(FVstFileSystem::kChangedMessage))
    {
        const char* token = message->getString("token");
        // Three kinds of notice are left alone: one caused by this node's own call, one without a
        // name and one for another archive. The test for an empty token matters because an
        // unmounted node has an empty mountName, which would compare equal to it.
        if (!mountBusy && token && *token && mountName.compareCString(token) == 0)
            refresh();
        return 1;
    }
    if (message->isName(FVstFileSystem::kKilledMessage))
    {
        // The file system is going away, so the pointer is dropped here and the destructor makes
        // no attempt to unregister from it.
        listenedTo = nullptr;
        return 1;
    }
    if (!message->isName("MenuSelect"))
        return 0;
    switch (message->getInt("Tag"))
    {
        case kAboutTag:
            if (ArchiveInfo* info = findDescription(); info && info->isValid())
            {
                FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
                showCachedArchivesDialog(info, fileSystem && fileSystem->getEditorMode() ? kArchiveExtended : 0);
            }
            break;
        case kUnmountTag:
            if (unmount())
                refresh();
            break;
        case kMountTag:
            if (mount())
                refresh();
            break;
        case kRemoveTag:
            // Posting lets this handler return before the parent unmounts the archive and reports
            // its list as changed.
            if (FMessenger* messenger = FMessenger::getGlobal(); messenger && cmCast<ArchiveListNode>(getParent()))
            {
                // The message holds a count of this node, so that a tree
                // rebuilt before delivery cannot leave it dangling.
                auto* remove = new FMessage(kRemoveMessage);
                remove->setObject("ArchiveRoot", this, 2);
                messenger->post(getParent(), remove);  // the queue takes the message over
            }
            break;
        default:
            break;
    }
    return 1;
}

// ----- import ---------------------------------------------------------------------------------

bool ArchiveRoot::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    // Passing on comes first, so the other items reach passedOn even when this archive is not
    // mounted or has no bank and the answer is false.
    for (int32_t i = 0; i < remaining.getCount(); i++)
        if (remaining.at(i) != static_cast<CmObject*>(this))
            passedOn.add(remaining.at(i));
    FFileArchive* archive = getArchive();
    if (!archive)
        return false;
    FPath bankInside(kBankName, "/", FPath::kFile);
    if (!archive->fileExists(bankInside))
        return false;
    FUrl url(FVstFileSystem::kScheme, mountName.text(), 0, kBankName, nullptr, nullptr);
    url.updatePath();
    NodeRef<BrowserNode> bank = NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(this, url));
    CmRef<IImportItem> item = cmQuery<IImportItem>(bank);
    if (!item)
        return false;
    // The list only lends the node to the import; the NodeRef above keeps it alive until the call
    // has returned.
    CmLinkedList bankList;
    bankList.add(bank.get());
    return item->importItems(bankList, passedOn, options);
}

/*
 * Keeps a list of recently used file paths, saves and restores it, and answers the menu messages
 * that open one of its entries. addPath trims, looks for an equal path and then moves or inserts,
 * so the head is the newest entry and trimTo drops from the tail. Both readers discard paths whose
 * file the program-wide file system does not find. A chosen menu item arrives in handleMessage,
 * which fetches the entry through getPathAt and passes a copy of it to the target application.
 */
#include "appframework/standalone/grecentdocumentpaths.h"

#include "appframework/standalone/gapplication.h"
#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(GRecentDocumentPaths, CmObject)

namespace
{

constexpr const char* kPathsKey = "Paths";

bool fileExists(FNPath& path)
{
    // Without a file system a path counts as gone, so dropMissingFiles then removes it.
    return FFileSystem::instance && FFileSystem::instance->fileExists(path);
}

}  // namespace

GRecentDocumentPaths::GRecentDocumentPaths()
{
    paths.setOwnership(CmContainer::kOwned);
}

GRecentDocumentPaths::GRecentDocumentPaths(const GRecentDocumentPaths& other)
    : CmObject(other), maxCount(other.maxCount), target(other.target)
{
    paths.setOwnership(CmContainer::kOwned);
    for (const CmLinkedListNode* node = other.paths.getHead(); node; node = node->next)
        if (auto* path = cmCast<FNPath>(node->element))
            paths.append(new FNPath(*path));
}

GRecentDocumentPaths::~GRecentDocumentPaths()
{
    paths.removeAll();
}

GRecentDocumentPaths& GRecentDocumentPaths::getGlobal()
{
    // Lives until process exit; nobody releases it, so its count never
    // reaches zero.
    static GRecentDocumentPaths global;
    return global;
}

FNPath* GRecentDocumentPaths::getPathAt(int32_t index) const
{
    if (index < 0)
        return nullptr;
    for (const CmLinkedListNode* node = paths.getHead(); node; node = node->next)
        if (index-- == 0)
            return cmCast<FNPath>(node->element);
    return nullptr;
}

void GRecentDocumentPaths::trimTo(int32_t count)
{
    // Leaves at most count - 1 entries: trimTo(9) on nine paths drops one and keeps eight.
    while (paths.getCount() >= count && paths.getCount() > 0)
        if (CmObject* oldest = paths.takeLast())
            oldest->release();
}

bool GRecentDocumentPaths::addPath(FPath* path)
{
    auto* native = cmCast<FNPath>(path);
    if (!native)
        return false;
    const int32_t before = paths.getCount();
    // Room is made before the lookup; when the oldest entry is the one being added, it is dropped
    // here and inserted again as a new clone.
    trimTo(maxCount - 1);
    bool changed = paths.getCount() != before;

    CmObject* listed = paths.findEqual(native);
    if (listed)
    {
        if (paths.getHead() && paths.getHead()->element != listed)
        {
            // Kept alive across the move: the owning list releases on removal.
            CmRef<CmObject> hold = CmRef<CmObject>::retain(listed);
            paths.removeObject(listed);
            // The list's reference went with removeObject; this one replaces it, because prepend
            // takes a reference over, and hold gives back its own at the end of the block.
            hold->addRef();
            paths.prepend(hold.get());
            changed = true;
        }
        return changed;
    }
    paths.prepend(new FNPath(*native));
    return true;
}

void GRecentDocumentPaths::setMaxCount(int32_t count)
{
    maxCount = count < 2 ? 2 : count;
    trimTo(maxCount);
}

void GRecentDocumentPaths::dropMissingFiles()
{
    // Collected first, because removing an entry inside the walk would free the node whose next is
    // read.
    CmLinkedList gone;
    for (const CmLinkedListNode* node = paths.getHead(); node; node = node->next)
        if (auto* path = cmCast<FNPath>(node->element); path && !fileExists(*path))
            gone.append(path);
    for (const CmLinkedListNode* node = gone.getHead(); node; node = node->next)
        paths.removeObject(node->element);
}

bool GRecentDocumentPaths::readFromArchive(FArchive& archive)
{
    if (!paths.readFromArchive(archive) || archive.getStatus() != 0)
        return false;
    // Set again after the container's read, so that the removals below release their elements
    // whatever mode the read left.
    paths.setOwnership(CmContainer::kOwned);
    dropMissingFiles();
    return true;
}

bool GRecentDocumentPaths::writeToArchive(FArchive& archive)
{
    return paths.writeToArchive(archive) && archive.getStatus() == 0;
}

bool GRecentDocumentPaths::writeToAttributes(FAttributes& attributes)
{
    for (const CmLinkedListNode* node = paths.getHead(); node; node = node->next)
        if (auto* path = cmCast<FNPath>(node->element))
            attributes.appendObjectToSubList(kPathsKey, path, false);
    return true;
}

bool GRecentDocumentPaths::readFromAttributes(FAttributes& attributes)
{
    paths.removeAll();
    while (FAttributes* tree = attributes.getNextSubAttributes(kPathsKey))
    {
        CmRef<FAttributes> held = CmRef<FAttributes>::adopt(tree);
        CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath);
        // A path that is unreadable or gone is released by its CmRef; a good one is detached to
        // the owning list.
        if (path->readFromAttributes(*tree) && fileExists(*path))
            paths.append(path.detach());
    }
    return true;
}

int32_t GRecentDocumentPaths::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("MenuSelect"))
    {
        if (target)
            if (FNPath* path = getPathAt(static_cast<int32_t>(message->getInt("Tag"))))
            {
                // Opening can reorder or trim this list and so release the entry; the clone
                // outlives that.
                CmRef<FNPath> clone = CmRef<FNPath>::adopt(new FNPath(*path));
                target->openDocument(clone.get(), false);
            }
        return 1;
    }
    if (message->isName("MenuCanSelect"))
        return 1;
    return 0;
}

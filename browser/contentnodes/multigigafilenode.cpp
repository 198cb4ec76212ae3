/*
 * Offers the merge in the node's context menu and runs it when the matching menu message comes
 * back, with the node's own file as the first part.
 */
#include "browser/contentnodes/multigigafilenode.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/gigamerge.h"
#include "browser/nodes/iimporthost.h"
#include "gui/menus/umenu.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(MultiGigaFileNode, FileNode)

void MultiGigaFileNode::buildContextMenu(UMenu* menu)
{
    if (menu)
        menu->addCommandItem("Merge multiple Giga files ...", kMergeTag, this);
}

int32_t MultiGigaFileNode::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect") || message->getInt("Tag") != kMergeTag)
        return 0;
    CmRef<IImportHost> controller = contentnode::importController(*this);
    if (!controller)
        return 1;
    GigaMergeContext context;
    // Plain pointers to the program-wide folders, so what the dialogs change is kept for the next
    // merge.
    context.targetFolder = gigamerge::targetFolderSetting().get();
    context.sourceFolder = gigamerge::sourcePathSetting().get();
    // merged is owned by context, so it has to be shown before context goes out of scope.
    if (FPath* merged = mergeGigaFiles(context, getPath()))
        controller->showPath(merged);
    return 1;
}

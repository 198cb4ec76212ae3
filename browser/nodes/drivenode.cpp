/*
 * Refreshes a drive's name and icon after each listing of its children.
 */
#include "browser/nodes/drivenode.h"

CM_DEFINE_CLASS(DriveNode, FolderNode)

void DriveNode::createChildren(CmContainer& children)
{
    FolderNode::createChildren(children);
    updateDisplayName();
    updateIcon();
}

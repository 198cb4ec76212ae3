#pragma once
// DriveNode: a browser node for a volume (or the user's home folder) at the
// top of a tree. It lists like a folder and then shows the volume's name and
// icon again. A drive is never renamed or deleted from the browser.

#include "browser/nodes/foldernode.h"

class DriveNode : public FolderNode
{
    CM_DECLARE_CLASS(DriveNode, FolderNode)
public:
    DriveNode() = default;
    DriveNode(BrowserNode* parent, FPath* path, UBitmap* icon) : FolderNode(parent, path, icon) {}
    DriveNode(BrowserNode* parent, FPath* path) : FolderNode(parent, path) {}
    DriveNode(const DriveNode& other) = default;
    ~DriveNode() override = default;

    void createChildren(CmContainer& children) override;
    const char* getTypeName() override { return "Drive"; }
};

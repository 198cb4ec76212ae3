#pragma once
// FolderNode: a browser node for a folder. Expanding it lists the folder:
// sub-folders become folder nodes, files become the node of their registered
// type (files of no registered type are left out), invisible items and the
// paths of the never-shown list are skipped. Shift-dropping file nodes on it
// copies them into the folder (from another volume) or moves them there.
//
// A folder node for a root path (the file system's root, a mounted archive's
// root) shows the volume's name.

#include "browser/nodes/filenode.h"

class CmArray;

class FolderNode : public FileNode
{
    CM_DECLARE_CLASS(FolderNode, FileNode)
public:
    FolderNode() = default;
    // As FileNode, then updateDisplayName.
    FolderNode(BrowserNode* parent, FPath* path, UBitmap* icon);
    FolderNode(BrowserNode* parent, FPath* path);
    FolderNode(const FolderNode& other) = default;
    ~FolderNode() override = default;

    void createChildren(CmContainer& children) override;
    bool canHaveChildren() override { return true; }
    const char* getTypeName() override { return "Folder"; }
    // Only while the shift key is held: null (not known yet) when this
    // folder has a native path, else a browser node with a native path.
    bool canAcceptDrop(CmObject* object) override;
    // Copies (a source on another volume) or moves the dropped file nodes
    // into this folder, after asking unless "browser"/"DontAskForMove" is 1.
    // A destination that exists is never replaced: its source is reported
    // as failed, with every other failure, in one note alert.
    bool acceptDrop(CmContainer* objects) override;
    void onSelected(bool) override {}

    // For a root path: the name becomes the volume's name, or the path's
    // folder text when the file system tells none.
    void updateDisplayName();

    // The paths folder listings never show ("/automount",
    // "/automount/static" once the start-up hook ran).
    static CmArray& getNeverShownPaths();
    // The "FolderNode" start-up hook: fills the never-shown list.
    static bool startUp();
};

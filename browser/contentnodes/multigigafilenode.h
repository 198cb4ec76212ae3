#pragma once
// MultiGigaFileNode: the first part ("<base>_H1.gi!") of a Giga library
// split into numbered parts. Its context menu offers only the merge of the
// parts into one ".gig"; the merged file is then shown in the import
// browser.
//
// Main (GUI) thread only.

#include <cstdint>

#include "browser/nodes/filenode.h"

class MultiGigaFileNode : public FileNode
{
    CM_DECLARE_CLASS(MultiGigaFileNode, FileNode)
public:
    static constexpr int32_t kMergeTag = 100;

    MultiGigaFileNode() = default;
    // Takes over path.
    MultiGigaFileNode(BrowserNode* parent, FPath* path) : FileNode(parent, path) {}
    MultiGigaFileNode(const MultiGigaFileNode& other) = default;
    ~MultiGigaFileNode() override = default;

    // The merge item alone: the file commands of other files do not apply.
    void buildContextMenu(UMenu* menu) override;
    // "MenuSelect" of the merge item merges the set starting with this
    // file, in the import settings' folders, and shows the merged file; 1.
    // Every other message: 0.
    int32_t handleMessage(FMessage* message) override;

    static BrowserNode* create(BrowserNode* parent, FPath* path) { return new MultiGigaFileNode(parent, path); }
};

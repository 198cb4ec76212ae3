#pragma once
// ArchiveListNode: the "Orvelune Content" entry of the browser, listing one
// ArchiveRoot per archive the content-archive cache knows and that mounts
// (archives that fail to mount are left out). While "showCategories" is on
// (the defaults integer of the node's group, 1 when missing) it lists no
// archives. Its menus locate content files, switch "Show Categories" and
// show the descriptions of every cached archive; an archive root asks it
// (the posted message "removeArchive") to unmount an archive and forget it.
//
// mountArchives, locateContentFiles and locateContentFolder mount archive
// files the user chooses.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "browser/nodes/browsernode.h"

class ArchiveInfoCache;

class ArchiveListNode : public BrowserNode
{
    CM_DECLARE_CLASS(ArchiveListNode, BrowserNode)
public:
    enum MenuTag : int32_t
    {
        kLocateTag = 100,
        kShowCategoriesTag = 101,
        kAboutTag = 102,
    };
    static constexpr const char* kShowCategoriesKey = "showCategories";

    ArchiveListNode();
    // Named "Orvelune Content"; holds the cache, has the plug-in file system
    // mount every cached archive (once per process) and reads
    // "showCategories" from the defaults group.
    ArchiveListNode(BrowserNode* parent, const char* defaultsGroup);
    ArchiveListNode(const ArchiveListNode& other);
    ArchiveListNode& operator=(const ArchiveListNode&) = delete;
    // Cancels messages posted to the node and stores "showCategories".
    ~ArchiveListNode() override;

    // Menu tags 100 to 102 and "removeArchive".
    int32_t handleMessage(FMessage* message) override;
    // Nothing while showCategories; else the mounted cached archives.
    void createChildren(CmContainer& children) override;
    bool canHaveChildren() override { return true; }
    UBitmap* getIcon() override;
    // "Locate Orvelune Content...", "Show Categories" (checked while on).
    void buildContextMenu(UMenu* menu) override;
    // "About Orvelune Content..."; true.
    bool addOwnMenuItems(UMenu* menu) override;

    bool isShowingCategories() const { return showCategories; }

private:
    void tellRoot();

    CmRef<ArchiveInfoCache> descriptionCache;
    FString defaultsGroup;
    bool showCategories = true;
};

class CmContainer;

// Has the plug-in file system mount each archive file path of the list
// (native paths; others are skipped). True when the list was not empty.
bool mountArchives(CmContainer& paths);
// Lets the user choose content files ("Locate Orvelune Content...") and
// mounts them; true when something was chosen.
bool locateContentFiles();
// Lets the user choose a folder and mounts every content file directly in
// it; true when one of them was registered (mounted), false for a cancelled
// choice and for a folder without a content file that mounts.
bool locateContentFolder();

#pragma once
// FileNodeBase<Base>: a browser node that stands for a file or folder on a
// file system: it holds the path (owned) and an icon (counted, may be null)
// and gives every file node its type name, info text, context menu with
// the file commands (New Folder, Delete from Disk, Rename) and deletion from
// disk. Base is BrowserNode (FileNode) or a content node base that adds
// operations of its own; it is built with (parent, name).
//
// The name is the path's last component. Copies share path and icon.

#include "base/object/cmref.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/filenodecommands.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/icons/uicondict.h"
#include "io/paths/fpath.h"

template<class Base>
class FileNodeBase : public Base
{
public:
    // Takes over the caller's reference of path (which may be null) and
    // counts icon.
    FileNodeBase(BrowserNode* parent, FPath* path, UBitmap* icon)
        : Base(parent, path ? path->getName() : nullptr), path(CmRef<FPath>::adopt(path)),
          icon(CmRef<UBitmap>::retain(icon))
    {
    }
    // Takes over path; the icon comes from the icon dictionary (the file
    // type's bitmap, else the file's own icon).
    FileNodeBase(BrowserNode* parent, FPath* path)
        : Base(parent, path ? path->getName() : nullptr), path(CmRef<FPath>::adopt(path)),
          icon(CmRef<UBitmap>::adopt(UIconDict::getIconReference(path, 0)))
    {
    }
    FileNodeBase(const FileNodeBase& other) = default;
    FileNodeBase& operator=(const FileNodeBase&) = delete;
    ~FileNodeBase() override = default;

    int32_t handleMessage(FMessage* message) override
    {
        const int32_t result = filenode::handleMenuCommand(*this, path.get(), message);
        return result >= 0 ? result : Base::handleMessage(message);
    }
    FPath* getPath() const override { return path.get(); }
    UBitmap* getIcon() override { return icon.get(); }
    const char* getTypeName() override { return filenode::typeName(path.get()); }
    // For a native file: the name, a line feed and the size. For a file
    // inside a mounted archive the same, measured by the archive. False for
    // anything else.
    bool getInfoText(FString& out) override { return filenode::infoText(path.get(), out); }
    void buildContextMenu(UMenu* menu) override { filenode::buildContextMenu(*this, path.get(), menu); }
    // Asks once (by name for one node, by count for several) and moves the
    // selected file nodes to the trash; the rest remain for the others.
    void deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining) override
    {
        filenode::deleteNodes(selected, deleted, remaining);
    }

    // The icon again from the dictionary.
    void updateIcon() { icon = CmRef<UBitmap>::adopt(UIconDict::getIconReference(path.get(), 0)); }

private:
    CmRef<FPath> path;
    CmRef<UBitmap> icon;
};

#pragma once
// PathImportItem: a file or folder path to import. Its import turns every
// path item of the round (a file, or the files directly inside a folder)
// into the browser node the node-type registry makes for it and lets the
// nodes import themselves.

#include "base/object/cmref.h"
#include "browser/import/iimportitem.h"

class BrowserNode;
class FPath;

class PathImportItem : public ImportItemObject
{
    CM_DECLARE_CLASS(PathImportItem, ImportItemObject)
public:
    PathImportItem() = default;
    // Adopts one reference of path (may be null).
    explicit PathImportItem(FPath* path);
    PathImportItem(const PathImportItem& other) = default;
    ~PathImportItem() override = default;

    FPath* getPath() const { return path.get(); }

    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // The node the made nodes hang below: the node of the import browser
    // its controller last activated (null: none). Not counted.
    static void setNodeParent(BrowserNode* parent);
    static BrowserNode* getNodeParent();

private:
    CmRef<FPath> path;
};

#pragma once
// What the tree viewer tests share: a window fixture with fixed text
// measures (10 pixels a character), an informer over named entries that
// records the cells it is asked to edit and refuses drops where told, a
// spy outline that counts its row counts and repaints, and an informer that
// lists a folder of the file system (folders before files, by name).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/viewers/gtreeviewer.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/object/cmref.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"

namespace treeviewertest
{

// Entries named by the tree; drops refused on the entries in `refused`.
class TestInformer : public GTreeInformer
{
public:
    explicit TestInformer(GTree* tree, int32_t flags = 0) : GTreeInformer(tree, flags) {}
    CmObject* clone() const override { return new TestInformer(*this); }

    bool acceptsDrop(CmObject* object, CmObject* target) override
    {
        return refused.count(target) == 0 && GTreeInformer::acceptsDrop(object, target);
    }
    bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t kind) override;
    // Columns 0 ("Name") and 1 ("Size") when `withColumns`.
    bool setupColumns(int32_t kind, UColumnList* columns, int32_t viewerFlag) override;

    std::set<const CmObject*> refused;
    // Cells with a number above 0 open a text editor through the viewer.
    bool opensEditors = false;
    bool withColumns = false;
    std::vector<std::string> clicks;
};

// A leaf (folder flag cleared) or a folder under parent.
GTreeEntry* addLeaf(GTree& tree, GTreeEntry* parent, const char* name);
GTreeEntry* addFolder(GTree& tree, GTreeEntry* parent, const char* name);

// Counts countRows and whole-area repaints.
class SpyOutline : public GTreeViewer
{
public:
    SpyOutline(const FTypes::Rect& frame, GTreeInformer* informer, uint32_t options)
        : GTreeViewer(frame, informer, options)
    {
    }
    int32_t countRows() override
    {
        ++rowCounts;
        return GTreeViewer::countRows();
    }
    bool invalidateRect(const FTypes::Rect& rect) override
    {
        ++invalidations;
        return GTreeViewer::invalidateRect(rect);
    }
    int32_t rowCounts = 0;
    int32_t invalidations = 0;
};

// The display names of the viewer's rows, in row order.
std::vector<std::string> rowNames(GTreeViewerBase& viewer);

// Delivers the deferred change notices and the posted messages, as the
// idle pass would.
void settle();

// A shown window with fixed text measures.
class TreeWindow : public controltest::ControlWindow
{
protected:
    texttest::FixedMeasurer measurer{10, 16};
};

// A file or folder of the file system as a tree's data object.
class FolderItem : public CmObject
{
public:
    FolderItem(std::string path, std::string name, bool folder)
        : path(std::move(path)), name(std::move(name)), folder(folder)
    {
    }
    CmObject* clone() const override { return new FolderItem(*this); }
    std::string path;
    std::string name;
    bool folder;
};

// Lists folders of the file system through the native folder iteration:
// folders first, then files, each by name. Trees on it own their data
// objects (GTree::kOwnData).
class FolderInformer : public GTreeInformer
{
public:
    explicit FolderInformer(GTree* tree) : GTreeInformer(tree, 0) {}
    CmObject* clone() const override { return new FolderInformer(*this); }

    const char* getObjectName(CmObject* object) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;
    int32_t hasChildObjects(CmObject* object, bool foldersOnly) override;
    bool canRename(CmObject*) override { return true; }
    bool renameEntry(GTreeEntry*, const char*) override { return true; }
    // Dropped and pasted items are copied; the tree owns the copies.
    bool prepareDroppedObjects(CmContainer& dropped, CmContainer& out) override;
    bool insertObjects(CmContainer&, GTreeEntry*) override { return true; }
};

// A tree over the folder at path (root named by the folder's own name).
CmRef<GTree> makeFolderTree(const std::string& path, const std::string& name);

}  // namespace treeviewertest

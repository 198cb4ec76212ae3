#pragma once
// GCommandInformer: shows a command manager in the key-command editor's
// command tree: the categories (folders) with their commands (leaves), a
// "Keys" column with each command's bindings joined by "; " and, while the
// storage filter is on (the store column not hidden), a "Store"
// column whose crosses mark the commands of the next stored key set (entry
// flag GTreeEntry::kMarked). A click into the "Store" cell toggles the mark
// and passes it to every entry below, or with any modifier key held to every
// entry of the tree.
//
// The manager is not counted; it outlives the editor. GUI thread only.

#include <cstdint>

#include "appframework/trees/gtreeinformer.h"

class GCommandManager;

class GCommandInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(GCommandInformer, GTreeInformer)
public:
    // Columns.
    static constexpr int32_t kKeysColumn = 1;
    static constexpr int32_t kStoreColumn = 2;
    // The store cross: named colour, size, and the text inset of the keys.
    static constexpr int32_t kCrossColor = 10;
    static constexpr int32_t kCrossWidth = 30;
    static constexpr int32_t kCrossHeight = 8;
    static constexpr int32_t kKeysInset = 3;

    explicit GCommandInformer(GTree* tree = nullptr, int32_t flags = 0);
    GCommandInformer(const GCommandInformer& other);
    GCommandInformer& operator=(const GCommandInformer&) = delete;
    ~GCommandInformer() override = default;

    GCommandManager* getModel() const { return model; }
    void setModel(GCommandManager* manager) { model = manager; }
    // While hidden (the storage filter is off) the "Store" column is not
    // offered; a new informer hides it.
    void setStoreColumnHidden(bool hidden) { storeColumnHidden = hidden; }
    bool isStoreColumnHidden() const { return storeColumnHidden; }

    // The bindings of the command in display form, joined by "; ".
    static void describeKeys(const GCommandManager& manager, const char* category, const char* name, FString& out);

    const char* getObjectName(CmObject* object) override;
    bool drawCell(GTreeEntry* entry, UDrawDevice* device, const FTypes::Rect& cell, int32_t column,
                  intptr_t value) override;
    bool setupColumns(int32_t kind, UColumnList* columns, int32_t viewerFlag) override;
    bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool acceptEntry(GTreeEntry* entry) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;

    // The store-cell click without the viewer: toggles the entry's mark and
    // gives the new mark to every entry below it, or below the root when
    // wholeTree. Answers the new mark.
    bool toggleStoreMark(GTreeEntry* entry, bool wholeTree);

private:
    GCommandManager* model = nullptr;
    bool storeColumnHidden = true;
};

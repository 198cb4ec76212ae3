#pragma once
// GMacroCommandInformer: shows the macros of a command manager (the commands
// of the category "Macro") in the key-command editor's macro tree: each macro
// at the top level is a folder of its steps in step order; a step is a leaf,
// also when it is itself a macro. Macros can be renamed in place; the editor
// controller hears of it through update (macro, 1).
//
// The manager and the controller are not counted. GUI thread only.

#include <cstdint>

#include "appframework/trees/gtreeinformer.h"
#include "base/text/fstring.h"

class GCommandManager;

class GMacroCommandInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(GMacroCommandInformer, GTreeInformer)
public:
    static constexpr int32_t kColumnWidth = 150;

    explicit GMacroCommandInformer(GTree* tree = nullptr, int32_t flags = 0);
    GMacroCommandInformer(const GMacroCommandInformer& other);
    GMacroCommandInformer& operator=(const GMacroCommandInformer&) = delete;
    ~GMacroCommandInformer() override = default;

    GCommandManager* getModel() const { return model; }
    void setModel(GCommandManager* manager) { model = manager; }
    CmObject* getController() const { return controller; }
    void setController(CmObject* object) { controller = object; }

    // A step's name is composed in a text the informer owns: valid until the
    // next call on the same informer.
    const char* getObjectName(CmObject* object) override;
    bool renameEntry(GTreeEntry* entry, const char* text) override;
    bool getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
    bool setupColumns(int32_t kind, UColumnList* columns, int32_t viewerFlag) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;
    bool canRename(CmObject* object) override;

private:
    GCommandManager* model = nullptr;
    CmObject* controller = nullptr;
    FString stepName;
};

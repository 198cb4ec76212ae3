#pragma once
// UColumnsController: the "Choose Columns" dialog, where the user shows,
// hides, reorders and sizes the columns of a column list. It holds the list
// being edited and the dialog's named values; its table ("columns") shows
// one row per column of the edited list, drawn by UColumnsDef.
//
// Editing in place changes the caller's list at once and keeps a backup
// copy that "cancel" restores; otherwise a copy is edited and "ok" copies it
// over the caller's list. Either button then closes the dialog's window.
//
// The controller depends on the edited list from construction to
// destruction. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"

class UColumnList;
class UMatrixView;
class UWindow;

class UColumnsController : public UValueContainer, public CmObject
{
    CM_DECLARE_CLASS_COMMON(UColumnsController, CmObject)
public:
    enum Tag : int32_t
    {
        kOk = 1,
        kCancel = -1,
        kUp = 100,
        kDown = 101,
        kShow = 102,
        kHide = 103,
        kWidth = 104,
    };
    static constexpr int32_t kMaxWidth = 10000;
    static constexpr const char* kTemplateName = "chooseColumnsDlg";
    // The dialog's layout, handed to the skin loader unchanged.
    static const char* const kTemplateText;

    // Takes a reference to the list (null: nothing to edit).
    UColumnsController(UColumnList* list, bool editInPlace);
    UColumnsController(const UColumnsController&) = delete;
    UColumnsController& operator=(const UColumnsController&) = delete;
    ~UColumnsController() override;
    // A dialog controller is never copied.
    CmObject* clone() const override { return nullptr; }

    using CmObject::release;
    CmObject* getObject() override { return this; }
    int32_t handleMessage(FMessage* message) override { return CmObject::handleMessage(message); }

    // Runs the dialog modally on a private skin service; false when the
    // template could not be built.
    static bool runDialog(UColumnsController* controller);

    // The table for the "columns" view while none exists; null otherwise.
    UView* createView(FViewNode* node, UIDescription* description) override;
    void update(CmObject* subject, int32_t message) override;

    // "width", "show", "hide", "up" and "down" for the column at position
    // row; nothing without such a column.
    void updateButtons(int32_t row);
    // Flips the visibility of a hideable column at position row.
    void toggleVisibility(int32_t row);

    UColumnList* getEdited() const { return edited.get(); }
    UColumnList* getOther() const { return other.get(); }
    UMatrixView* getTable() const { return table; }
    bool isEditInPlace() const { return editInPlace; }

private:
    // The table's first selected row, -1 without a table.
    int32_t selectedRow() const;
    void moveSelected(int32_t step);
    // Target becomes a copy of source and notifies.
    static void copyList(UColumnList& target, const UColumnList& source);
    UWindow* findWindow();

    bool editInPlace = false;
    CmRef<UColumnList> edited;
    CmRef<UColumnList> other;
    UMatrixView* table = nullptr;  // owned by the view tree
};

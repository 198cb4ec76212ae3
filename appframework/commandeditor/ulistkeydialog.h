#pragma once
// UListKeyDialog: the modal list of key commands: one table row per
// GKeyCommand record of a list the caller keeps (translated category,
// command title, key), typing a key selects its row. The columns persist in
// the defaults group "ListKeyDialog" under "Columns": an empty group gives
// the three default columns, a group holding a column list gives a copy of
// it, a group without one gives no table. The dialog stores its table's
// columns there when it goes. OK (tag 0) closes it.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "gui/dialogs/umodaldialog.h"

class GCommandManager;
class UMatrixKeyView;

class UListKeyDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UListKeyDialog, UModalDialog)
public:
    static constexpr int32_t kOkTag = 0;
    static constexpr const char* kHelpTopic = "keycommands";
    // The dialog of the editors' "Show List".
    static constexpr int32_t kListWidth = 490;
    static constexpr int32_t kListHeight = 430;
    static constexpr int32_t kMetricRowHeight = 7;
    static constexpr int32_t kMinimumHeight = 80;
    static constexpr int32_t kMaximumSize = 5000;

    UListKeyDialog() : UListKeyDialog(FTypes::Rect(0, 0, kListWidth, kListHeight), 0, nullptr, nullptr) {}
    // records: GKeyCommand elements; not owned, it outlives the dialog.
    UListKeyDialog(const FTypes::Rect& frame, int32_t style, const char* title, CmLinkedList* records);
    ~UListKeyDialog() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;

    // Null when the stored group has no column list.
    UMatrixKeyView* getTable() const { return table; }

    // Every binding with a key, category by category and command by command
    // in the manager's order, as (translated category, title, key) records.
    static void collectRecords(GCommandManager& manager, CmLinkedList& out);
    // Runs the list of every binding of manager modally.
    static void showList(GCommandManager& manager);

private:
    UMatrixKeyView* table = nullptr;
};

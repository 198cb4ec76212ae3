#pragma once
// UCommandSearchDialog: the modal "Search Key Command" dialog of the
// key-command editors. A text field bound to the search text and a table of
// results (PKeyWindowDef over GKeyCommand records: translated category,
// command title, the command's first key). Every change of the text runs
// the search over the process-wide command manager; OK (tag 1) closes the
// dialog. The caller reads the selected result after the run.
//
// GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/dialogs/umodaldialog.h"

class GCommandManager;
class GKeyCommand;
class UMatrixView;
class UStringValue;

class UCommandSearchDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UCommandSearchDialog, UModalDialog)
public:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 400;
    static constexpr uint32_t kStyle = 0x430F3;
    static constexpr int32_t kOkTag = 1;
    static constexpr const char* kHelpTopic = "Search Key Commands";
    // The scheme's row height of listings.
    static constexpr int32_t kMetricRowHeight = 7;

    // Searches the process-wide manager.
    UCommandSearchDialog();
    // Searches manager (not owned; it outlives the dialog).
    explicit UCommandSearchDialog(GCommandManager* manager);
    ~UCommandSearchDialog() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;

    // Fills the results from the search text: every command of a category
    // whose translated name matches, and every other command whose title
    // matches; "*" is put around the text, case is ignored. An empty text
    // gives no results.
    void search();
    // The record of the table's first selected row, or null.
    GKeyCommand* getSelectedResult() const;

    UStringValue* getSearchText() const { return searchText.get(); }
    UMatrixView* getTable() const { return table; }
    const CmLinkedList& getResults() const { return results; }

private:
    GCommandManager* manager = nullptr;
    CmRef<UStringValue> searchText;
    UMatrixView* table = nullptr;
    CmLinkedList results;
};

#pragma once
// UOrganizePresetsDialog: lists the presets of one list and lets the user
// rename and delete several of them, then commit all changes with OK or
// discard them with Cancel (or by closing).
//
// The changes stay pending in an edited copy until OK: the copy holds one
// preset per remaining row, named as the row, whose object is the source
// preset it stands for. Only OK reaches the source list (and, for a list kept
// as one file per preset, its files): the source presets without a row are
// removed, and the others take their row's name. So Cancel leaves every
// stored preset as it was.
//
// Read-only presets are neither renamed nor deleted; a new name must be
// non-empty and not be another row's.
//
// GUI thread only; shown with runModal by its creator.

#include <cstdint>

#include "gui/dialogs/umodaldialog.h"

class FPresetList;
class UStringList;

class UOrganizePresetsDialog : public UModalDialog
{
    CM_DECLARE_CLASS_COMMON(UOrganizePresetsDialog, UModalDialog)
public:
    static constexpr int32_t kOkTag = 96547;
    static constexpr int32_t kCancelTag = 96548;
    static constexpr int32_t kRenameTag = 96549;
    static constexpr int32_t kDeleteTag = 96550;
    static constexpr int32_t kWidth = 180;
    static constexpr int32_t kHeight = 250;
    static constexpr int32_t kStyle = 0x2000;
    // The string list: selectable rows, several at a time.
    static constexpr uint32_t kListStyle = 0x40012;

    // A null title gives "Organize Presets". Without a list the window stays
    // empty.
    UOrganizePresetsDialog(FPresetList* list, const char* title);
    ~UOrganizePresetsDialog() override;
    // A copy would point at this dialog's child views: not cloned.
    CmObject* clone() const override { return nullptr; }

    // The buttons, by tag.
    void update(CmObject* subject, int32_t message) override;

    FPresetList* getSourceList() const { return source; }
    FPresetList* getEditedList() const { return edited; }
    UStringList* getStringList() const { return strings; }

private:
    void renameSelected();
    void deleteSelected();
    // The pending changes reach the source list.
    void commit();

    FPresetList* source = nullptr;
    FPresetList* edited = nullptr;
    UStringList* strings = nullptr;
};

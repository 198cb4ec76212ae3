#pragma once
// The dialogs that show content-archive descriptions: one description in
// the skin dialog "ArchiveInfoDialog", or several as pages of a tabbed view
// with an option menu that switches between them.
//
// Main (GUI) thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"

class ArchiveInfo;
class ArchiveInfoController;
class CmContainer;
class CmObject;
class UView;

// Flags of the dialogs (those of ArchiveInfoController).
constexpr int32_t kArchiveCanEdit = 0x1;
constexpr int32_t kArchiveExtended = 0x2;
constexpr int32_t kArchivePathEditable = 0x4;

// Runs "ArchiveInfoDialog" for the description, with Cancel only when it may
// be edited. A confirmed dialog writes the edits into the description, a
// cancelled one leaves it unchanged. True unless cancelled; false when the
// skin has no such dialog.
bool showArchiveInfoDialog(ArchiveInfo* description, const char* title, int32_t flags);
// One "ArchiveInfoDialog" page per description (named by its short name)
// in a tabbed view, chosen by an option menu below it ("<short name> -
// <file name>"), starting at selected when it is in the list. No Cancel:
// the edits are written into the descriptions when it closes. False for an
// empty list, else true.
bool showArchiveListDialog(CmContainer& descriptions, const char* title, int32_t flags, ArchiveInfo* selected);
// The list dialog's content, as showArchiveListDialog shows it, without
// running it: null for an empty list. The page controllers go into
// controllers (pages in order, holds keeping them), which must outlive the
// view; a page's apply() writes its edits into its description.
struct ArchiveListControllers
{
    std::vector<ArchiveInfoController*> pages;
    std::vector<CmRef<CmObject>> holds;
};
UView* buildArchiveListContent(CmContainer& descriptions, int32_t flags, ArchiveInfo* selected,
                               ArchiveListControllers& controllers);
// The list dialog over every description of the archive cache.
bool showCachedArchivesDialog(ArchiveInfo* selected, int32_t flags);

#pragma once
// The editor's fixed user-interface texts: 180 translatable records in 13
// groups (status line, global menu, content-file export, missing samples,
// button captions, questions, save and rename dialogs, and the context menus
// of zones, the program tree, the wave display and the on-screen keyboard),
// plus the few records of the RAMSave reload question and the global page's
// info lines. Each record is translated once, on its first use, through the
// user-interface language service; one record serves every place that shows
// its text ("Cancel" is one record for every dialog), while a text that two
// menus carry under different roles ("Search in Directories...") has a
// record of its own in each group.
//
// Records are looked up by index: VexoraText::indexOf gives the index of an
// English text at compile time, so callers name a record by its text.

#include <cstdint>
#include <string_view>

#include "base/text/ulanguageinfo.h"

namespace VexoraText
{

inline constexpr int32_t kCount = 180;
inline constexpr int32_t kGroupCount = 13;

// The English texts in table order.
inline constexpr const char* kEnglish[kCount] = {
    // Status and command category
    "Optimized for %d CPU(s)",
    " with HyperThreading",
    "Global Commands",
    // Global menu
    "Clear All...",
    "Clear Current Program...",
    "Search in Directories...",
    "Morvalden on the Web",
    "Morvalden Home Page",
    "Orvelune Website",
    "Product Updates",
    "Users Forum",
    "www.midi.org",
    "Help...",
    "Version History...",
    "About Content...",
    "Archive",
    "Save Bank...",
    "Save as Default Bank",
    "Save All Programs with Samples...",
    "Save All Programs without Sample...",
    "Save 16 CH Programs with Samples...",
    "Save 16 CH Programs without Sample...",
    "Save Orvelune Content File...",
    "Save Orvelune Content File (only 16 CH Programs)...",
    // Content-file export
    "Cannot create Content File %s!",
    "Created with Orvelune %d",
    "Warning: You are trying to create a Orvelune Content File which requires %d Sample(s) of other Content File(s). "
    "These Samples cannot be exported! Do you want to continue?\n\nDependencies: ",
    "There was nothing to archive!",
    "Exporting Bank... please wait",
    // Content and missing samples
    "Content File(s) not found! Please select \"Locate Content\" in Context Menu.",
    "Search in Directories...",
    "Search in Directories and Load...",
    "Some Audio File(s) could not be found (%d samples).\nDo you want to search them?",
    "Some Audio File(s) could not be found (%d samples).\nDo you want to search them automatically?",
    "Some Audio File(s) could not be found (%d samples).\nContent File seems to be broken!",
    "Automatically",
    "Manually",
    "Do you want to search with Swapping File Extension?\n(Use it when your exchange samples between Mac and PC)",
    "Standard Search",
    "Swapping Extension",
    "Search \"%s\" (%s) in",
    "Locate \"%s\" (%s)",
    "Replace \"%s\" (%s) with",
    "Cannot Replace %s with this File:\n%s !",
    "Search",
    // Button captions
    "Cancel",
    "Apply",
    "Apply without Loading",
    "Continue",
    "Yes",
    "No",
    "Ok",
    "Clear All",
    "Clear Current",
    // Questions and errors
    "Are you sure you want to clear all Programs?",
    "Are you sure you want to clear the current Program?",
    "Are you sure you want to change the number of Outputs?",
    "Cannot Open the Orvelune Preset File:\n%s !",
    "Cannot Save the Orvelune Preset File:\n%s !",
    "Cannot Import this Sample (or Program):\n%s !",
    "Are you sure you want to apply the RAMSave process? (This will unload any unused samples from RAM. You can reload "
    "these samples using the \"Reload Samples (from RAMSave)\" option in the context menu.)",
    "Are you sure you want to Reset Parameters?",
    "Out of Ram Memory and Disk-Swapping will be used!\nPlease reduce the 'Preload into Ram' value in the Options "
    "Page.",
    "Update Program and Load Samples...",
    // Program-tree save dialogs
    "Save Folder \"%s\" with Samples",
    "Save Program \"%s\" with Samples",
    "Save Program \"%s\"",
    "Save Folder \"%s\" without Sample",
    "Save Program \"%s\" without Sample",
    "Save Folder \"%s\"",
    // Rename and replace dialogs
    "Rename To...",
    "Sample Name",
    "Program Name",
    "Folder Name",
    "Search and Replace Characters in Filename...",
    "Replace By",
    "Replace in Sample Name too?",
    // Shared context-menu entries
    "Cut",
    "Copy",
    "Paste",
    "Delete",
    "Undo",
    "Rename...",
    "Load",
    "Unload",
    "Locate...",
    "Replace...",
    "Edit in %s",
    "Edit in External Editor %s",
    "Edit in External Editor",
    "---------------- Info ----------------",
    "Select All",
    "Reset Parameters",
    "Paste Parameters",
    "Mute",
    "Always in RAM",
    // Zone context menu
    "Bring To Front",
    "Send To Back",
    "Copy Parameters",
    "Parameters",
    "X-Fade Pitch",
    "X-Fade Velocity",
    "Exclude from Automation",
    "Solo/Unmute All",
    "Center in Keyzone",
    // Program-tree context menu
    "Pitch",
    "Velocity",
    "Delete Pitch X-Fade",
    "Delete Velocity X-Fade",
    "X-Fade Selected",
    "Create KeySwitches per Folder",
    "Create KeySwitches per Sample",
    "Repair FXP",
    "Save Folder with Samples...",
    "Save Folder without Sample...",
    "Save Program with Samples...",
    "Save Program without Sample...",
    "Save Folder...",
    "Save Program...",
    "Load Program(s)...",
    "Load Folder(s)...",
    "New Folder",
    "Create Folder per Sample",
    "Preload Samples",
    "Reload Samples (from RAMSave)",
    "Always Preload",
    "Solo",
    "Unmute",
    "Unmute All",
    "Set as Active Program",
    "Hide Others",
    "Show",
    "Hide",
    "Show Others",
    "Inverse Selection",
    "Sort",
    "by Pitch",
    "Alphabetically",
    "Map Selected",
    "Map Chromatic (%s)",
    "Map on Black Keys (%s)",
    "Map on White Keys (%s)",
    "Map Velocity (%s)",
    "Expand (Pitch)",
    "Fill Gaps (Pitch)",
    "Fill Gaps (Velocity)",
    "Fill Gaps (Pitch+Velo)",
    "Fill Gaps (Velo+Pitch)",
    "Set Root Key Selected",
    "to Low Key",
    "to Mid Key",
    "to High Key",
    "Others to Selected",
    "Refresh (Loops and Tuning)",
    "Refresh (only Loops)",
    "Output",
    "Edit Info",
    "Contains %d Folder (%d Samples), %s",
    "Contains %d Folders (%d Samples), %s",
    "Contains %d Sample, %s",
    "Contains %d Samples, %s",
    "Low Key %s  (%d) - High Key %s  (%d)",
    "Import Sample(s)...",
    "Import Sample(s) (%s)...",
    "Import Sample(s) into %s",
    // Wave-display context menu
    "Zoom",
    "Zoom to Loop",
    "Zoom to Start/End Offsets",
    "Zoom Full",
    "Start/End Offsets to Loop",
    "Loop to Start/End Offsets",
    "Copy Loop to Release Loop",
    "Copy Release Loop to Loop",
    "Select Loop",
    "Select Release Loop",
    "Locate Start Loop",
    "Locate End Loop",
    "Locate Start Offset",
    "Locate End Offset",
    // On-screen keyboard menu
    "Clear Key",
};

// The first index of each group; the last entry is kCount.
inline constexpr int32_t kGroupStart[kGroupCount + 1] = {0, 3, 24, 29, 45, 54, 64, 70, 77, 96, 105, 165, 179, 180};

// The index of the first record with that English text; -1 when none.
constexpr int32_t indexOf(std::string_view english)
{
    for (int32_t i = 0; i < kCount; ++i)
        if (english == kEnglish[i])
            return i;
    return -1;
}

// The index of the record in a group (0-based group number); -1 when the
// group holds no such text.
constexpr int32_t indexInGroup(int32_t group, std::string_view english)
{
    if (group < 0 || group >= kGroupCount)
        return -1;
    for (int32_t i = kGroupStart[group]; i < kGroupStart[group + 1]; ++i)
        if (english == kEnglish[i])
            return i;
    return -1;
}

// Records the editor's own code names.
inline constexpr int32_t kCancel = indexOf("Cancel");
inline constexpr int32_t kOk = indexOf("Ok");
inline constexpr int32_t kMorvaldenOnTheWeb = indexOf("Morvalden on the Web");
static_assert(kCancel >= 0 && kOk >= 0 && kMorvaldenOnTheWeb >= 0);

// The record at index; index must lie in 0 ... kCount - 1.
UTranslatableText& record(int32_t index);
// The record's text in the user-interface language ("" outside the table).
const char* text(int32_t index);
// The text of the first record with that English text in the user-interface
// language; english itself when the table has no such record.
const char* translate(const char* english);

// The web entries of the global menu and the pages they open.
struct WebLink
{
    int32_t index;
    const char* address;
};
inline constexpr int32_t kWebLinkCount = 5;
extern const WebLink kWebLinks[kWebLinkCount];

// The records of the other editor files.
// The RAMSave reload question; its buttons are reloadButton and the shared
// "Cancel" record.
extern UTranslatableText ramSaveReloadQuestion;
extern UTranslatableText reloadButton;
// The global page's info lines of a folder and of a program.
extern UTranslatableText foldersInfo;
extern UTranslatableText samplesInfo;
// The question before the selected programs and zones are deleted; its
// buttons are the "Delete" and "Cancel" records.
extern UTranslatableText deleteQuestion;
// The export's question after a program's samples could not be copied; its
// buttons are the "Continue" record and stopButton.
extern UTranslatableText stopButton;

}  // namespace VexoraText

// The editor's "Global" commands: clearing, saving and exporting the whole
// bank, the missing-sample search, the repair of program files, the manual,
// the about boxes and the maker's web pages. The file and export work is
// done by the editor's file operations; the commands here only ask, choose
// the variant and hand over.

#include <cstring>

#include "editor/actions/editoractionnames.h"
#include "editor/main/editoractions.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"

namespace
{

// What "Save ..." hands to exportBank: the 16 channels' programs only, with
// the samples, one file per program.
struct BankExport
{
    const char* name;
    bool sixteen;
    bool withSamples;
    bool perProgram;
};

constexpr BankExport kBankExports[] = {
    {"Save All Programs with Samples", false, true, true},
    {"Save All Programs without Sample", false, false, true},
    {"Save 16 CH Programs with Samples", true, true, true},
    {"Save 16 CH Programs without Sample", true, false, true},
    {"Save Bank", false, false, false},
};

// The pages of the four web commands.
struct WebPage
{
    const char* name;
    const char* url;
};

constexpr WebPage kWebPages[] = {
    {"HomePage Morvalden", "https://www.morvalden.com/"},
    {"HomePage Product", "https://www.morvalden.com/orvelune/"},
    {"Product Update", "https://www.morvalden.com/orvelune/updates/"},
    {"Users Forum", "https://forum.morvalden.com/"},
};

constexpr const char* kHistoryDocument = "what_is_new_Orvelune.pdf";

}  // namespace

EditorActions::EditorActions(VexoraEditor& editor) : editor(editor), sampler(editor.getSampler()) {}

bool EditorActions::performGlobalAction(const char* category, const char* name)
{
    if (!editorActionIs(category, "Global") || !name)
        return false;
    EditorBusyScope busyScope(&editor);
    if (editorActionIs(name, "Clear All"))
    {
        if (UAlert::showCautionAlert(VexoraText::translate("Are you sure you want to clear all Programs?"),
                                     VexoraText::translate("Clear All"), VexoraText::text(VexoraText::kCancel)) == 1)
            editor.getFiles().clearAllPrograms();
        return true;
    }
    if (editorActionIs(name, "Clear Current Program"))
    {
        if (UAlert::showCautionAlert(VexoraText::translate("Are you sure you want to clear the current Program?"),
                                     VexoraText::translate("Clear Current"),
                                     VexoraText::text(VexoraText::kCancel)) == 1)
            editor.getFiles().clearProgram(nullptr, true);
        return true;
    }
    for (const BankExport& entry : kBankExports)
        if (editorActionIs(name, entry.name))
        {
            editor.getFiles().exportBank(entry.sixteen, entry.withSamples, entry.perProgram);
            return true;
        }
    for (const WebPage& page : kWebPages)
        if (editorActionIs(name, page.name))
        {
            editor.openWebPage(page.url);
            return true;
        }
    if (editorActionIs(name, "Save as Default Bank"))
    {
        if (sampler)
            sampler->saveDefaultBank();
    }
    else if (editorActionIs(name, "Save Content File"))
        editor.getFiles().exportArchive(false);
    else if (editorActionIs(name, "Save Content File (16 CH Programs)"))
        editor.getFiles().exportArchive(true);
    else if (editorActionIs(name, "Search in Directories"))
        editor.searchInDirectories(sampler ? sampler->getSelectedSample() : nullptr, true);
    else if (editorActionIs(name, "Repair FXP"))
        editor.getFiles().repairProgramFiles();
    else if (editorActionIs(name, "Help"))
        editor.showManual();
    else if (editorActionIs(name, "History"))
        editor.openManualDocument(kHistoryDocument);
    else if (editorActionIs(name, "About"))
        editor.showAbout();
    else if (editorActionIs(name, "About Content"))
        editor.showContentInfo();
    else
        return false;
    return true;
}

// Finding sample files that are missing: the search through a chosen folder
// in up to five passes (the name as it is, then with its extension swapped,
// removed or replaced), the question after a load, and giving one zone
// another file (locating its missing file or replacing it).

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/files/editorfiletypes.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/progress/uprogressdialog.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr const char* kSearchGroup = "search";
constexpr const char* kSwapKey = "SearchWithExtensionSwap";
constexpr const char* kDontAskSwapKey = "DontAskForExtensionSwap";
constexpr const char* kSwapQuestion =
    "Do you want to search with Swapping File Extension?\n(Use it when your exchange samples between Mac and PC)";
// The passes' names, each the progress text of its pass; the first is the
// table's "Standard Search", the others have records of their own here.
UTranslatableText searchPassTexts[] = {{"Search with exchanging extension"},
                                       {"Search without extension"},
                                       {"Search with Aiff extension"},
                                       {"Search with Wave extension"}};
constexpr int32_t kSearchPassCount = 1 + int32_t(std::size(searchPassTexts));
// A pass's text is at most this long.
constexpr size_t kSearchPassTextLength = 256;

std::string searchPassText(int32_t pass)
{
    const char* text =
        pass == 0 ? VexoraText::translate("Standard Search") : getTranslatedText(searchPassTexts[pass - 1]);
    return std::string(text).substr(0, kSearchPassTextLength);
}

int32_t missingSearchSetting(const char* key)
{
    int32_t value = 0;
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->getInt(kSearchGroup, key, &value);
    return value;
}

// format filled with the zone's file name and name, or its name and "".
std::string missingZoneTitle(const char* format, const VstSample* zone)
{
    char file[VstPath::kBufferSize] = {};
    const VstPath* path = zone->getSamplePath();
    if (path && !path->isEmpty())
        path->getFileName(file);
    char title[VstPath::kBufferSize + 256];
    if (*file)
        std::snprintf(title, sizeof title, format, file, zone->name());
    else
        std::snprintf(title, sizeof title, format, zone->name(), "");
    return title;
}

}  // namespace

bool VexoraEditor::searchInDirectories(VstSample* zone, bool load)
{
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool || !zone)
        return false;
    const std::string title = missingZoneTitle(VexoraText::translate("Search \"%s\" (%s) in"), zone);
    const std::vector<std::string> chosen =
        EditorFiles::chooseFiles(UFileSelector::kChooseFolder, title.c_str(), nullptr, nullptr);
    if (chosen.empty())
        return false;

    int32_t passes = kSearchPassCount;
    if (missingSearchSetting(kDontAskSwapKey) > 0)
    {
        if (missingSearchSetting(kSwapKey) <= 0)
            passes = 1;
    }
    else
    {
        if (UAlert::showNoteAlert(VexoraText::translate(kSwapQuestion), VexoraText::translate("Swapping Extension"),
                                  VexoraText::translate("Standard Search")) != 1)
            passes = 1;
        // Only this key is written, so the question comes again next time.
        if (FDefaultPool* defaults = FDefaultPool::get())
            defaults->setInt(kSearchGroup, kDontAskSwapKey, 0);
    }

    // Four steps between the five passes; each pass reports to the upper
    // bar and sees the dialog's cancel flag.
    std::string progressTitle = "Orvelune";
    progressTitle += ": ";
    progressTitle += VexoraText::translate("Search in Directories and Load...");
    bool cancelled = false;
    VstProgressDialog progress(progressTitle.c_str(), &cancelled, 0, true);
    progress.setMinimum(0);
    progress.setMaximum(100);
    progress.setStepMinimum(0);
    progress.setStepMaximum(kSearchPassCount - 1);
    if (UProgressDialog* window = progress.getDialog())
        window->show();
    EditorFiles::DialogProgress passProgress(progress, false, &cancelled);
    const VstPath folder(chosen.front().c_str());
    bool found = false;
    for (int32_t pass = 0; pass < passes && !found; ++pass)
    {
        if (cancelled || (progress.getDialog() && progress.isCancelled()))
            break;
        progress.setStep(pass);
        progress.setText(searchPassText(pass).c_str());
        found = pool->loadSamplesFromFolder(folder, &cancelled, pass, load, &passProgress);
    }
    pool->setSamplesMissing(!found);
    update(kCurrentProgramChanged);
    return found;
}

bool VexoraEditor::askSearchMissingSamples()
{
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool || !isAutomaticSearch() || !pool->areSamplesMissing())
        return false;
    pool->setSamplesMissing(false);
    const int32_t missing = pool->countMissingZones(true);
    if (missing <= 0)
        return true;
    char message[256];
    std::snprintf(message, sizeof message,
                  VexoraText::translate("Some Audio File(s) could not be found (%d samples).\nDo you want to search "
                                        "them?"),
                  missing);
    if (UAlert::showNoteAlert(message, VexoraText::translate("Search"), VexoraText::text(VexoraText::kCancel)) == 1)
        searchInDirectories(sampler->getSelectedSample(), true);
    return true;
}

bool VexoraEditor::replaceSample(VstSample* zone, bool locate)
{
    if (!sampler || !zone)
        return false;
    const std::string title =
        missingZoneTitle(VexoraText::translate(locate ? "Locate \"%s\" (%s)" : "Replace \"%s\" (%s) with"), zone);
    static constexpr int32_t kOffered[] = {EditorFileTypes::kWave, EditorFileTypes::kAifc, EditorFileTypes::kAiff,
                                           EditorFileTypes::kSd2};
    CmRef<CmLinkedList> types =
        CmRef<CmLinkedList>::adopt(EditorFileTypes::makeList(kOffered, int32_t(std::size(kOffered))));
    const std::vector<std::string> chosen =
        EditorFiles::chooseFiles(UFileSelector::kOpenFile, title.c_str(), types.get(), nullptr);
    if (chosen.empty())
        return false;
    // Replacing starts from the whole new file; locating keeps the loops.
    if (!locate)
        zone->resetRangeAndLoops();
    const VstPath oldPath(zone->getSamplePath() ? *zone->getSamplePath() : VstPath());
    const VstPath newPath(chosen.front().c_str());
    if (!zone->setSampleFileAndRange(&newPath, KeyVelocityRangeStore(zone), locate, false))
    {
        char message[VstPath::kBufferSize * 2 + 64];
        std::snprintf(message, sizeof message, VexoraText::translate("Cannot Replace %s with this File:\n%s !"),
                      zone->name(), EditorFiles::displayName(chosen.front().c_str()));
        UAlert::showNoteAlert(message, VexoraText::text(VexoraText::kOk));
        return false;
    }
    if (!locate)
    {
        zone->setSampleStart(0);
        zone->setSampleEnd(0);
    }
    sampler->updateLoadedPrograms();
    if (VstSamplesPool* pool = sampler->getSamplesPool())
    {
        // The other missing samples may well lie beside the new file.
        VstPath folder(newPath);
        folder.setFileName("");
        const bool all = pool->relinkByReference(&folder, &oldPath, nullptr, nullptr, 0, false, nullptr);
        pool->setSamplesMissing(!all);
    }
    update(kSelectedZoneChanged);
    return true;
}

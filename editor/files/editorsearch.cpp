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
constexpr const char* kSearchPasses[] = {"Standard Search", "Search with exchanging extension",
                                         "Search without extension", "Search with Aiff extension",
                                         "Search with Wave extension"};
constexpr int32_t kSearchPassCount = int32_t(std::size(kSearchPasses));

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
    const std::string title = missingZoneTitle("Search \"%s\" (%s) in", zone);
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
        if (UAlert::showNoteAlert(kSwapQuestion, "Swapping Extension", "Standard Search") != 1)
            passes = 1;
        // Only this key is written, so the question comes again next time.
        if (FDefaultPool* defaults = FDefaultPool::get())
            defaults->setInt(kSearchGroup, kDontAskSwapKey, 0);
    }

    bool cancelled = false;
    VstProgressDialog progress("Orvelune: Search in Directories and Load...", &cancelled, 0, false);
    progress.setMinimum(0);
    progress.setMaximum(100);
    progress.setStepMaximum(4);
    if (UProgressDialog* window = progress.getDialog())
        window->show();
    const VstPath folder(chosen.front().c_str());
    const int32_t cancelFlag = 0;
    bool found = false;
    for (int32_t pass = 0; pass < passes && !found; ++pass)
    {
        if (cancelled || (progress.getDialog() && progress.isCancelled()))
            break;
        progress.setStep(pass);
        progress.setText(kSearchPasses[pass]);
        found = pool->loadSamplesFromFolder(folder, &cancelFlag, pass, load, nullptr);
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
                  "Some Audio File(s) could not be found (%d samples).\nDo you want to search them?", missing);
    if (UAlert::showNoteAlert(message, "Search", "Cancel") == 1)
        searchInDirectories(sampler->getSelectedSample(), true);
    return true;
}

bool VexoraEditor::replaceSample(VstSample* zone, bool locate)
{
    if (!sampler || !zone)
        return false;
    const std::string title = missingZoneTitle(locate ? "Locate \"%s\" (%s)" : "Replace \"%s\" (%s) with", zone);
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
        std::snprintf(message, sizeof message, "Cannot Replace %s with this File:\n%s !", zone->name(),
                      EditorFiles::displayName(chosen.front().c_str()));
        UAlert::showNoteAlert(message, "Ok");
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
        const int32_t cancelFlag = 0;
        const bool all = pool->relinkByReference(&folder, &oldPath, nullptr, &cancelFlag, 0, false, nullptr);
        pool->setSamplesMissing(!all);
    }
    update(kSelectedZoneChanged);
    return true;
}

// The editor's operations around other programs and information: the search
// for missing samples after a load, the external sample editor, the zone
// handed to the host, the installed content files, the version text, the
// about box and the manual.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "browser/archives/archivedialogs.h"
#include "editor/dialogs/vstaboutdialog.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleparameters.h"
#include "gui/alerts/ualert.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/resources/uresource.h"
#include "gui/schemes/uscheme.h"
#include "io/progress/uprogresshook.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/files/platformlaunch.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"

namespace
{

// Off once the user asked not to be asked before a search.
bool editorAutomaticSearchOn = true;

// The translated record of an English text of the editor's table.
const char* editorInfoText(const char* english)
{
    return VexoraText::text(VexoraText::indexOf(english));
}

// A path names an entry of a content file ("archive://<token>/...").
bool isEditorContentPath(const char* path)
{
    // A null or empty path names no content file, so callers may pass either.
    if (!path || !*path)
        return false;
    const VstPath url(path);
    char scheme[VstPath::kBufferSize] = {};
    return url.getScheme(scheme) && std::strcmp(scheme, FVstFileSystem::kScheme) == 0;
}

// A null zone, or one without a path, counts as lying outside the content files.
bool editorZoneInContentFile(const VstSample* zone)
{
    const VstPath* path = zone ? zone->getSamplePath() : nullptr;
    return path && isEditorContentPath(path->getString());
}

// The name of the content file a zone's sample lies in: its description's
// friendly name when the file is mounted and has one, else its token.
std::string editorContentFileName(const VstSample* zone)
{
    char token[VstPath::kBufferSize] = {};
    zone->getSamplePath()->getHost(token);
    if (FVstFileSystem* files = FVstFileSystem::getGlobal())
        if (ArchiveInfo* info = files->getArchiveInfo(token))
        {
            FString name;
            info->getValue(name, "FriendlyName");
            if (!name.isEmpty())
                return name.text();
        }
    return token;
}

}  // namespace

// ----- missing samples ----------------------------------------------------------------------

bool VexoraEditor::checkMissingSamples(const char* path, bool searchAllowed)
{
    // repairProgramFile asks itself once the paths are repaired.
    if (files->isRepairingProgram())
        return true;
    // Held until the method returns, so it spans the count, the alerts and the search alike.
    EditorBusyScope busyScope(this);
    // The result is true when nothing is missing or a search was started, and false without a
    // pool, for a broken content file or when the user cancels.
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool)
        return false;
    const bool inContentFile = isEditorContentPath(path);
    // Cleared before the count because countMissingZones takes the flag too. The samples of a
    // content file get a note instead of the offer to search.
    if (inContentFile)
        searchAllowed = false;
    const int32_t missing = pool->countMissingZones(searchAllowed);
    if (missing == 0)
        return true;
    char message[256];
    if (inContentFile)
    {
        std::snprintf(message, sizeof message,
                      editorInfoText("Some Audio File(s) could not be found (%d samples).\nContent File seems to be "
                                     "broken!"),
                      missing);
        UAlert::showNoteAlert(message, VexoraText::text(VexoraText::kOk));
        return false;
    }
    FDefaultPool* defaults = FDefaultPool::get();
    int32_t dontAsk = 0;
    // Without a settings pool or a stored value the user is asked.
    if (!defaults || !defaults->getInt("import", "DontAskForSearch", &dontAsk))
        dontAsk = 0;
    // The answers are 1 for the automatic search, 2 for the manual one and anything else for
    // cancel. Starting at 1 makes the automatic search run when the question is skipped.
    int32_t answer = 1;
    if (dontAsk <= 0)
    {
        std::snprintf(message, sizeof message,
                      editorInfoText("Some Audio File(s) could not be found (%d samples).\nDo you want to search them "
                                     "automatically?"),
                      missing);
        answer = UAlert::showCautionAlert(message, editorInfoText("Automatically"), editorInfoText("Manually"),
                                          VexoraText::text(VexoraText::kCancel));
        // Storing 0 keeps the question coming next time; the 1 that silences it is stored by
        // setDontAskForSearch.
        if (defaults)
            defaults->setInt("import", "DontAskForSearch", 0);
    }
    if (answer == 1)
    {
        std::string title = "Orvelune";
        title += ": ";
        title += editorInfoText("Search in Directories and Load...");
        // Declared before the dialog and the progress object, which both receive its address, so
        // it outlives them.
        bool cancelled = false;
        VstProgressDialog dialog(title.c_str(), &cancelled, 0, true);
        dialog.setMinimum(0);
        // The steps count from 0: five missing samples give the range 0 to 4, and a single one
        // gives 0 to 0.
        dialog.setMaximum(missing - 1);
        if (UProgressDialog* window = dialog.getDialog())
            window->show();
        EditorFiles::DialogProgress progress(dialog, true, &cancelled);
        const VstPath file(path ? path : "");
        sampler->locateMissingSamples(&file, searchAllowed, &progress);
        // True says that the search ran, not that each sample was found.
        return true;
    }
    if (answer == 2)
    {
        performGlobalAction("Global", "Search in Directories");
        return true;
    }
    return false;
}

void VexoraEditor::setDontAskForSearch(bool on)
{
    // The choice is kept in two places: checkMissingSamples reads this stored setting, while
    // askSearchMissingSamples goes by the flag below. Both must change together, with opposite
    // senses.
    if (FDefaultPool* defaults = FDefaultPool::get())
        defaults->setInt("import", "DontAskForSearch", on ? 1 : 0);
    editorAutomaticSearchOn = !on;
}

bool VexoraEditor::isAutomaticSearch()
{
    return editorAutomaticSearchOn;
}

void VexoraEditor::setAutomaticSearch(bool on)
{
    // Changes the flag for this process only and leaves the stored setting alone. The flag is
    // shared by all editors in the process.
    editorAutomaticSearchOn = on;
}

// ----- the external sample editor and the host --------------------------------------------------

bool VexoraEditor::findExternalEditor()
{
    // The earlier copy goes first, and the null that follows makes editInExternalEditor refuse
    // when no program is configured. The text comes from strdup, so it must be released with free,
    // not delete.
    std::free(externalEditor);
    externalEditor = nullptr;
    FDefaultPool* defaults = FDefaultPool::get();
    const char* program = defaults ? defaults->getString(kExternalEditorGroup, kExternalEditorKey) : nullptr;
    if (!program || !*program)
        return false;
    externalEditor = strdup(program);
    return externalEditor != nullptr;
}

bool VexoraEditor::editInExternalEditor(VstSample* zone)
{
    // Needs an earlier successful findExternalEditor, as it does not look the program up itself.
    if (!externalEditor || !sampler)
        return false;
    std::vector<VstSample*> zones;
    // A given zone is taken alone, whatever is selected. With null, the selected zones of the
    // current program are collected, and if there are none the method launches nothing and returns
    // true.
    if (zone)
        zones.push_back(zone);
    else if (VstSamplerPatch* program = sampler->getCurrentPatch())
    {
        PatchSampleIterator walk(program);
        while (VstSample* next = walk.next())
            if ((next->zoneFlags & VstSampleParameters::kSelected) != 0)
                zones.push_back(next);
    }
    // The sample paths come from loaded files: each goes to the editor
    // program as one argument of its own, never through a shell.
    for (VstSample* each : zones)
    {
        const VstPath* path = each->getSamplePath();
        // A content file entry has no file of its own on disk to hand over. The first such zone
        // ends the loop, though the zones before it have already been launched.
        if (!path || path->isEmpty() || editorZoneInContentFile(each))
            return false;
        if (PlatformLaunch::spawn(externalEditor, {path->getString()}) != 0)
            return false;
    }
    return true;
}

bool VexoraEditor::buildHostDocument(const VstSample* zone, std::string& out, size_t capacity)
{
    static constexpr const char kHead[] = "<vst-xml version=\"1.0\"><originator>Vexora</originator>";
    static constexpr const char kTail[] = "</vst-xml>";
    // The terminators are not counted, which gives 54 characters for the head and 10 for the tail.
    // Capacities up to 65 are therefore refused, and 66 is the smallest that goes on.
    const size_t head = sizeof kHead - 1;
    const size_t tail = sizeof kTail - 1;
    // The region must leave room for the closing tag and the terminator.
    if (!zone || capacity <= head + tail + 1)
        return false;
    std::vector<char> document(capacity, 0);
    std::memcpy(document.data(), kHead, head);
    // The region is written straight after the head and may use what the head and tail leave: a
    // capacity of 1000 gives it 936 bytes. On failure out keeps its old content.
    if (!zone->writeRegionXml(document.data() + head, capacity - head - tail, 1))
        return false;
    // The length comes from the terminator after the region, and the buffer starts zero-filled.
    const size_t region = std::strlen(document.data() + head);
    out.assign(document.data(), head + region);
    out += kTail;
    return true;
}

bool VexoraEditor::editInHost(VstSample* zone)
{
    std::string document;
    // No host of this build takes a region for editing: the document is
    // made, and nothing receives it.
    return sampler && buildHostDocument(zone, document);
}

// ----- content ---------------------------------------------------------------------------------

int32_t VexoraEditor::collectArchiveDependencies(VstSamplerPatch* patch, std::vector<std::string>& names)
{
    // Ends the recursion for a missing child. The same names list is passed down and only added
    // to, so the caller decides whether it starts empty.
    if (!patch)
        return 0;
    int32_t count = 0;
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        count += collectArchiveDependencies(patch->getChild(k), names);
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
    {
        const VstSample* zone = patch->getSample(k);
        if (!editorZoneInContentFile(zone))
            continue;
        // Counts zones, while names holds each content file once: three zones in two content files
        // return 3 and leave two names.
        ++count;
        std::string name = editorContentFileName(zone);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return count;
}

bool VexoraEditor::showContentInfo()
{
    CmArray descriptions;
    FVstFileSystem* files = FVstFileSystem::getGlobal();
    // No file system and no mounted description are treated alike: both lead to the note below.
    if (files && files->collectArchiveInfos(descriptions) > 0)
        return showArchiveListDialog(descriptions, editorInfoText("About Content..."), 0, nullptr);
    UAlert::showNoteAlert(
        editorInfoText("Content File(s) not found! Please select \"Locate Content\" in Context Menu."),
        VexoraText::text(VexoraText::kOk));
    return false;
}

// ----- version, about and manual ----------------------------------------------------------------

const char* VexoraEditor::getResourceText(int32_t id)
{
    // Read once per id and kept for the process.
    static std::map<int32_t, std::string> texts;
    // The returned pointers stay valid because map entries do not move when others are added and
    // none is removed here.
    auto found = texts.find(id);
    if (found == texts.end())
    {
        std::string text;
        UResource resource(UResource::kText, id, 0);
        if (void* data = resource.load())
        {
            // Copied before the release, since the data belongs to the resource. It is read up to
            // its first zero byte, so the resource must contain one.
            text = static_cast<const char*>(data);
            resource.release(data);
        }
        // A resource that could not be loaded is stored as empty text, so later calls return null
        // without trying again.
        found = texts.emplace(id, std::move(text)).first;
    }
    return found->second.empty() ? nullptr : found->second.c_str();
}

void VexoraEditor::getVersionText(std::string& out)
{
    // Four 32-bit numbers of at most 11 characters, three dots and the terminator need 48 bytes,
    // so the text cannot be cut.
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", kVersionNumbers[0], kVersionNumbers[1], kVersionNumbers[2],
                  kVersionNumbers[3]);
    out = text;
    if (const char* extra = getResourceText(kVersionResource))
    {
        out += ' ';
        out += extra;
    }
    out += " - Built on ";
    out += kBuildDate;
}

namespace
{

constexpr const char* kAboutCredits = " Morvalden thanks everyone who recorded, tested and played Orvelune.";

}  // namespace

void VexoraEditor::showAbout()
{
    // Remembered here and set again at the end, so the dialog leaves the current scheme as it was.
    UScheme* scheme = UScheme::getCurrentScheme();
    std::string version;
    getVersionText(version);
    // The version string must stay alive until dispose, as the dialog is given a pointer into it.
    auto* about = new VstAboutDialog(version.c_str(), kAboutCredits, nullptr);
    about->runModal();
    about->dispose();
    UScheme::setCurrentScheme(scheme);
}

void VexoraEditor::showManual()
{
    openManualDocument(kManualFile);
}

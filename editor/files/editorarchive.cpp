// The content-file export: the programs (all, or those of the 16 channels)
// with their samples, the bank, the description and the category index
// written into a new content archive. The archive is built under a
// temporary name beside the chosen file and takes the chosen name only once
// it was written completely, so a stopped or failed export leaves no file
// behind and never destroys a file of that name.

#include <cstdio>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/ivsexporthook.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/categories/vspatchcategoryindex.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/ufileselector.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr const char* kExportArchiveKey = "exportArchive";
constexpr const char* kDependencyWarning =
    "Warning: You are trying to create a Orvelune Content File which requires %d Sample(s) of other Content "
    "File(s). These Samples cannot be exported! Do you want to continue?\n\nDependencies: ";
constexpr const char* kCannotCreate = "Cannot create Content File %s!";
constexpr const char* kCreatedWith = "Created with Orvelune %d";
constexpr const char* kDescriptionKey = "Comment";
constexpr int32_t kCreatorVersion = 2;

FNPath archiveNativePath(const std::string& text)
{
    FNPath path(FPath::kFile);
    path.fromNative(text.c_str());
    return path;
}

// Asks whether to go on although samples of other content files cannot go
// into the new one; true to go on.
bool acceptArchiveDependencies(VstSamplerPatch* root)
{
    std::vector<std::string> names;
    const int32_t count = VexoraEditor::collectArchiveDependencies(root, names);
    if (count <= 0)
        return true;
    char head[512];
    std::snprintf(head, sizeof head, VexoraText::translate(kDependencyWarning), count);
    std::string message = head;
    for (const std::string& name : names)
    {
        message += '\n';
        message += name;
    }
    return UAlert::showNoteAlert(message.c_str(), VexoraText::text(VexoraText::kOk),
                                 VexoraText::text(VexoraText::kCancel)) != 2;
}

}  // namespace

bool EditorFileOperations::exportArchive(bool only16)
{
    FVstFileSystem* files = FVstFileSystem::getGlobal();
    if (!sampler || !files)
        return false;
    const char* title = VexoraText::translate(only16 ? "Save Orvelune Content File (only 16 CH Programs)..."
                                                     : "Save Orvelune Content File...");
    const std::vector<std::string> chosen =
        EditorFiles::chooseFilesOfType(UFileSelector::kSaveFile, title, getResourceFileType(), kExportArchiveKey);
    if (chosen.empty() || !acceptArchiveDependencies(sampler->getRootPatch()))
        return false;

    // The description of the new file, edited by the user.
    const std::string& target = chosen.front();
    auto infoPath = CmRef<FNPath>::adopt(new FNPath(archiveNativePath(target)));
    auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(infoPath.get()));
    info->initForNewArchive(nullptr);
    FString description;
    if (info->getValue(description, kDescriptionKey).isEmpty())
    {
        char text[64];
        std::snprintf(text, sizeof text, VexoraText::translate(kCreatedWith), kCreatorVersion);
        info->setValue(kDescriptionKey, text);
    }
    if (!editor.editArchiveInfo(info.get(), title))
        return false;

    // Built as "~<name>" beside the chosen file.
    FNPath building = archiveNativePath(target);
    FTypes::String buildingName("~");
    buildingName.appendCString(building.getName());
    building.setName(buildingName.text());
    building.makeUnique();
    const std::string buildingText = EditorFiles::nativeText(building);
    FTypes::String base;
    infoPath->getNameWithoutExtension(base, false);
    FString token(base.text());
    if (!files->mount(building, token, true))
    {
        EditorFiles::showFileNote(kCannotCreate, EditorFiles::displayName(target.c_str()));
        std::remove(buildingText.c_str());
        return false;
    }

    bool complete = false;
    FResourceArchive* archive = files->getArchive(token.text());
    if (archive && info->saveToArchive(archive))
    {
        auto index = CmRef<VsPatchCategoryIndex>::adopt(new VsPatchCategoryIndex);
        CategoryIndexFiller filler(index.get());
        const std::string root = std::string(FVstFileSystem::kScheme) + "://" + token.text() + "/";
        const VstPath rootUrl(root.c_str());
        complete = exportBank(only16, true, true, &rootUrl, &filler);
        if (complete && !index->isEmpty())
            complete = index->saveToArchive(archive);
    }
    // Unmounting writes the archive; an export that did not finish is
    // dropped unwritten. A write that fails there (a full disk) is the
    // user's to know.
    if (complete && !files->unmount(token.text()))
    {
        complete = false;
        EditorFiles::showFileNote(kCannotCreate, EditorFiles::displayName(target.c_str()));
    }
    if (!complete)
    {
        files->discard(token.text());
        std::remove(buildingText.c_str());
        return false;
    }
    if (std::rename(buildingText.c_str(), target.c_str()) != 0)
    {
        std::remove(buildingText.c_str());
        EditorFiles::showFileNote(kCannotCreate, EditorFiles::displayName(target.c_str()));
        return false;
    }
    return true;
}

/*
 * Turns the tables of piano models into archive descriptions that dialog pictures can show, and
 * builds the plain file node that goes with them. Each pass of the loop joins folder and archive
 * name to a path, makes a description on it, fills in its values and hands it to the caller's
 * container.
 */
#include "product/piano/pianopicturecontent.h"

#include <string>
#include <utility>

#include "base/containers/cmcontainer.h"
#include "io/paths/fnpath.h"
#include "plugin/archives/archiveinfo.h"
#include "product/piano/pianomodels.h"

namespace piano
{

void addPictureArchiveDescriptions(CmContainer& descriptions, const std::string& folder)
{
    for (int32_t model = 0; model < kModelCount; ++model)
    {
        const std::string file = folder + "/" + kModelArchiveNames[model] + ".zov";
        CmRef<FNPath> archivePath =
            CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(file.c_str(), FPath::kFile)));
        auto* archive = new ArchiveInfo(archivePath.get());
        const std::string id = kModelArchiveIds[model];
        // The identifier in braces, its groups of 8, 4, 4, 4 and 12 digits
        // apart.
        std::string guid = "{";
        // Each pair is a start and a length within the 32 digits, and a dash goes before every
        // group but the first. The first model's identifier becomes
        // {5A1C7E3B-90D2-4F68-A1B3-C5D7E9F20468}.
        for (const auto& [start, length] : {std::pair{0, 8}, {8, 4}, {12, 4}, {16, 4}, {20, 12}})
        {
            if (start > 0)
                guid += '-';
            guid.append(id, size_t(start), size_t(length));
        }
        guid += '}';
        archive->setValue("GUID", guid.c_str());
        archive->setValue("FriendlyName", kModelArchiveNames[model]);
        archive->setValue("ShortName", model == 0 ? "Grand" : "Grand Bright");
        archive->setValue("Manufacturer", "Orvelune");
        archive->setValue("Comment", "The grand piano's samples.");
        descriptions.add(archive);
    }
}

PictureFileNode::PictureFileNode(const char* name, FPath* nodePath, const char* typeName)
    : BrowserNode(nullptr, name), path(CmRef<FPath>::adopt(nodePath)), typeName(typeName)
{
}

}  // namespace piano

#include "browser/startup/browserstartup.h"

#include <iterator>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/autobrowseindex.h"
#include "browser/archives/archiveroot.h"
#include "browser/autobrowse/autobrowsecontroller.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/import/importconverters.h"
#include "browser/importbrowser/importdefaults.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/foldernode.h"

namespace
{

// After the last node type: every registered type's skin icon.
bool registerBrowserTypeIcons()
{
    FileNode::registerTypeIcons();
    return true;
}

// Array elements are made in order, so the hooks join the program's
// initializer list in this order, and none names a predecessor.
FInitializer browserInitializers[] = {
    {&AutoBrowseController::startUp, "AutoBrowseController", nullptr},  // network folders, database row nodes
    {&browserfiletypes::startUp, "VstFileNode", nullptr},               // file types and node types 1 to 9
    {&FolderNode::startUp, "FolderNode", nullptr},                      // the paths folder listings never show
    {&FileNode::startUp, "FileNode", nullptr},                          // the node-type registry owns its entries
    {&PSelectionToImportItems::registerFilters, "PSelectionToImportItems", nullptr},  // drops become import items
    {&browserfiletypes::registerGigaNodeType, "MultiGigaFileNode", nullptr},          // node type 10: Giga parts
    {&ArchiveRoot::startUp, "ArchiveNode", nullptr},                                  // node type 11: content archives
    {&browserfiletypes::registerZeroXNodeType, "ZeroXFileNode", nullptr},             // node type 12: Zero-X grooves
    {&registerBrowserTypeIcons, "FileTypeIcons", nullptr},                            // icons of the types above
    {&importdefaults::registerImportDefaultsHooks, "ImportDefaults", nullptr},        // the "import" group's hooks
};

// Shut-down: each deletes its object only when it was made, so a program
// that never browsed writes no index file.
FTerminator browserTerminators[] = {
    {&AutoBrowseIndex::deleteInstance, "AutoBrowseIndex"},  // saves "autobrowse3.bin"
    {&AutoBrowseDB::deleteInstance, "AutoBrowseDB"},
};

}  // namespace

const FInitializer* getBrowserInitializers(int32_t& count)
{
    count = int32_t(std::size(browserInitializers));
    return browserInitializers;
}

const FTerminator* getBrowserTerminators(int32_t& count)
{
    count = int32_t(std::size(browserTerminators));
    return browserTerminators;
}

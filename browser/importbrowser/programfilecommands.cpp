// The import browser's commands on program files and folders of them: the
// context-menu additions, the category assignment, the repair into the
// current program format and the conversion of region XML files.

#include <memory>
#include <vector>

#include "appframework/application/gselection.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "browser/categories/categorymenus.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/import/iimporteditor.h"
#include "browser/importbrowser/importcontroller.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/icategorynode.h"
#include "engine/import/vstsamplerxmlparser.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/programfileprobes.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/progress/udialoghook.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/frecursivefileiterator.h"
#include "io/paths/fnpath.h"

namespace
{

constexpr const char* kProgramCommandCategory = "Browser";
constexpr const char* kRepairTitle = "Repair FXP Files";
constexpr const char* kRepairQuestion =
    "Repair will overwrite the selected FXP files and encode them to the current format of Vexora!\nThis means "
    "that they will not be loadable in previous version of Vexora (<3.1)\nDo you want to make a copy of them or "
    "continue?";
// The progress dialogs offer their Cancel button.
constexpr int32_t kProgramProgressOptions = 4;
// The numbers follow the order in which the buttons are passed to the alert.
constexpr int32_t kRepairMakeCopy = 1;
constexpr int32_t kRepairContinue = 2;

UTranslatableText programMakeCopyText{"Make Copy"};
UTranslatableText programContinueText{"Continue"};
UTranslatableText programCancelText{"Cancel"};

// The program file as the conversion writes it.
const FFileType& convertedProgramType()
{
    static const FFileType type("Orvelune Effect Program", "AFxP", "fxp", "fxp",
                                "application/x-vnd.Morvalden-vst-effect-program");
    return type;
}

// The region XML files the conversion offers.
FFileType& regionXmlType()
{
    static FFileType type("Vexora XML File", ".XML", "xml", "xml");
    return type;
}

// The node's path when it is a native one (not inside an archive).
FNPath* programNativePath(CmObject* element)
{
    // Null for an element that is no browser node, has no path or has a path that is no FNPath. A
    // non-null result therefore also proves that the element is a BrowserNode, which
    // repairProgramFiles relies on.
    auto* node = cmCast<BrowserNode>(element);
    FPath* path = node ? node->getPath() : nullptr;
    return path && path->isKindOf("FNPath") ? static_cast<FNPath*>(path) : nullptr;
}

bool isProgramPath(FPath& path)
{
    return !path.isFolder() && path.getFileType().isEqual(browserfiletypes::effectProgram());
}

std::string programFullText(const FPath& path)
{
    FString text;
    path.getFullPath(text);
    // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
    return text.text() ? text.text() : "";
}

// A copy of the program file beside it, named "old" + its name (a name that
// already starts with "old" is kept) and numbered when taken.
void keepProgramCopy(FNPath& path)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return;
    FNPath copy(path);
    const FString name(path.getName() ? path.getName() : "");
    // Only the first three characters are compared: "Pad" becomes "oldPad", while "oldPad" stays
    // as it is and does not turn into "oldoldPad".
    if (name.compareCStringN("old", 3, FTypes::String::getDefaultCaseMode()) != 0)
    {
        FString prefixed("old");
        prefixed.appendString(name);
        copy.setName(prefixed.text());
    }
    // When the name was kept, the source file itself already holds it, so this step is what gives
    // the copy a name different from its source.
    copy.makeUnique();
    int32_t error = 0;
    FPath* copied = fileSystem->copyFile(path, copy, nullptr, &error);
    // The copy's path comes back counted unless it is the one passed in.
    CmRef<FPath> counted = CmRef<FPath>::adopt(copied != &copy ? copied : nullptr);
}

// Walks the folder's tree; each entry goes to visit, stopping on cancel.
template<typename Visit>
void walkProgramFolder(FNPath& folder, const bool& cancelled, Visit visit)
{
    FRecursiveFileIterator walk(new FNPath(folder));
    // The flag is a reference, so a cancel raised while visit runs is seen before the next entry
    // is fetched; the entry in hand is still finished.
    while (!cancelled)
    {
        FPath* entry = walk.next();
        if (!entry)
            break;
        visit(*entry);
    }
}

// The progress dialog of one command, with its cancel flag.
class ProgramProgress
{
public:
    explicit ProgramProgress(const char* title) : dialog(title, title, kProgramProgressOptions)
    {
        // The dialog is given the flag's address. That is why the class can't be copied, and why
        // the destructor ends the dialog while the flag still exists.
        dialog.setCancelFlag(&cancelled);
        dialog.begin();
    }
    ~ProgramProgress() { dialog.end(); }
    ProgramProgress(const ProgramProgress&) = delete;
    ProgramProgress& operator=(const ProgramProgress&) = delete;

    void show(const std::string& text) { dialog.setText(text.c_str()); }

    UDialogHook dialog;
    bool cancelled = false;
};

// The changed elements' entries and the tree show the files anew.
void refreshChangedNodes(BrowserController& controller, CmContainer& changed)
{
    // Both callers get here after their progress dialog has ended, and also after a cancel, so
    // what was changed before the cancel is shown too.
    for (int32_t i = 0; i < changed.getCount(); ++i)
        controller.refreshNode(cmCast<BrowserNode>(changed.at(i)));
    controller.refreshTree(true);
}

}  // namespace

// ----- context menu ---------------------------------------------------------------------

void ImportController::buildContextMenu(UContextMenu* menu, CmObject* viewer, GSelection* selection, BrowserNode* node)
{
    // The base class goes first, so its items are added before these, and it is called even when
    // the menu or the selection is null.
    BrowserController::buildContextMenu(menu, viewer, selection, node);
    if (!menu || !selection)
        return;
    bool folder = false;
    bool target = false;
    bool native = false;
    std::unique_ptr<CmIterator> it(selection->newIterator());
    while (it && !it->isDone())
    {
        CmObject* element = it->next();
        auto* fileNode = cmCast<FileNode>(element);
        FPath* path = fileNode ? fileNode->getPath() : nullptr;
        // The first file node that is a folder ends the loop. A native one sets both folder and
        // target; one with another class of path leaves target alone, so a category node met
        // before it still brings up the sub-menu.
        if (path && path->isFolder())
        {
            folder = path->isClass("FNPath");
            target = target || folder;
            break;
        }
        if (!native)
            native = programNativePath(element) != nullptr;
        if (cmQuery<ICategoryNode>(element))
            target = true;
    }
    if (!folder && !target)
        return;
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
    // Offered for a native folder only, although the conversion takes its files from a dialog and
    // not from the selection.
    if (folder)
    {
        menu->addCommand(kProgramCommandCategory, "Add to Favorites", "Add to Favorites");
        menu->addCommand(kProgramCommandCategory, "Convert XML Files to FXP Files",
                         "Convert Vexora XML Files to FXP Files");
    }
    if (native)
        menu->addCommand(kProgramCommandCategory, kRepairTitle, kRepairTitle);
    auto* categories = new UMenu("Assign to Category");
    buildCategoryMenu(categories, this, true, false);
    menu->appendItem(categories);
}

// ----- category assignment --------------------------------------------------------------

void ImportController::assignToCategory(CmContainer& selection, CategoryPair pair)
{
    FString title;
    const char* categoryName = getCategoryName(pair, false);
    const char* subCategoryName = getSubCategoryName(pair, false);
    // Either name may be null, and printf must not be given a null pointer for %s.
    title.printf("Assigning FXP Files to Category: %s - %s", categoryName ? categoryName : "",
                 subCategoryName ? subCategoryName : "");
    CmLinkedList changed;
    // The list only borrows the selection's elements; they must outlive it, as the browser goes on
    // using them.
    changed.setOwnership(CmContainer::kNotOwned);
    {
        ProgramProgress progress(title.text());
        for (int32_t i = 0; i < selection.getCount() && !progress.cancelled; ++i)
        {
            CmObject* element = selection.at(i);
            auto* node = cmCast<BrowserNode>(element);
            // A category node takes the pair itself, so it is never walked as a folder. It is
            // listed as changed without looking at a result.
            if (CmRef<ICategoryNode> category = cmQuery<ICategoryNode>(element))
            {
                progress.show(node ? node->getName().text() : "");
                category->setCategory(pair.category, pair.subCategory);
                category = nullptr;
                changed.add(element);
                continue;
            }
            FNPath* folder = programNativePath(element);
            // Only native folders get past this test; an element that is neither one nor a
            // category node is skipped.
            if (!folder || !folder->isFolder())
                continue;
            int32_t written = 0;
            walkProgramFolder(*folder, progress.cancelled,
                              [&](FPath& entry)
                              {
                                  // Folders are let through just to show how far the walk has
                                  // come; files that are no programs don't touch the dialog.
                                  if (!entry.isFolder() && !isProgramPath(entry))
                                      return;
                                  progress.show(programFullText(entry));
                                  if (entry.isFolder())
                                      return;
                                  // Filled anew for each file, so nothing the call may do to the
                                  // array carries over to the next one.
                                  int16_t categories[2] = {pair.category, pair.subCategory};
                                  if (accessProgramFileCategory(VstPathFromFNPath(entry), categories, true))
                                      ++written;
                              });
            // A folder in which nothing was written needs no refresh. If the user cancels after 3
            // of 10 files, written is 3 and the folder is still refreshed.
            if (written > 0)
                changed.add(element);
        }
    }
    refreshChangedNodes(*this, changed);
}

// ----- repair ---------------------------------------------------------------------------------

void ImportController::repairProgramFiles(CmContainer& selection)
{
    // The editor rewrites the files; without one nothing can be repaired,
    // and no copies are made either.
    IImportEditor* editor = IImportEditor::forSampler(sampler);
    if (!editor)
        return;
    const int32_t answer =
        UAlert::showCautionAlert(kRepairQuestion, getTranslatedText(programMakeCopyText),
                                 getTranslatedText(programContinueText), getTranslatedText(programCancelText));
    // Any answer but the two known ones ends the command before a file is touched.
    if (answer != kRepairMakeCopy && answer != kRepairContinue)
        return;
    const bool keepCopies = answer == kRepairMakeCopy;
    auto repair = [&](FNPath& path)
    {
        // The copy has to come first, because the repair overwrites the file and the old contents
        // would be gone by then.
        if (keepCopies)
            keepProgramCopy(path);
        editor->repairProgramFile(&path);
    };
    CmLinkedList changed;
    changed.setOwnership(CmContainer::kNotOwned);
    {
        ProgramProgress progress(kRepairTitle);
        for (int32_t i = 0; i < selection.getCount() && !progress.cancelled; ++i)
        {
            CmObject* element = selection.at(i);
            FNPath* path = programNativePath(element);
            if (!path)
                continue;
            if (isProgramPath(*path))
            {
                // The cast can't give null here: programNativePath found the path through the same
                // cast.
                progress.show(cmCast<BrowserNode>(element)->getName().text());
                repair(*path);
                changed.add(element);
                continue;
            }
            if (!path->isFolder())
                continue;
            // The walk is done first: repairing while listing the folder
            // would list the copies it makes.
            std::vector<FNPath> programs;
            // Each path is copied into the vector, so the list does not depend on the iterator's
            // entries once the walk is over.
            walkProgramFolder(*path, progress.cancelled,
                              [&](FPath& entry)
                              {
                                  if (entry.isFolder())
                                      progress.show(programFullText(entry));
                                  else if (isProgramPath(entry) && entry.isKindOf("FNPath"))
                                      programs.emplace_back(static_cast<FNPath&>(entry));
                              });
            int32_t repaired = 0;
            // A cancel during the walk leaves the vector partly filled; the test of the flag then
            // keeps this loop from repairing any of it.
            for (size_t k = 0; k < programs.size() && !progress.cancelled; ++k)
            {
                progress.show(programFullText(programs[k]));
                repair(programs[k]);
                // Counts the files handed to the editor, not its successes. With 10 programs and a
                // cancel during the fourth, repaired ends at 4 and the folder is refreshed.
                ++repaired;
            }
            if (repaired > 0)
                changed.add(element);
        }
    }
    refreshChangedNodes(*this, changed);
}

// ----- region XML conversion -------------------------------------------------------------

void ImportController::convertXmlFiles()
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    // The file system is needed for choosing the files, the sampler for building and saving each
    // program.
    if (!fileSystem || !sampler)
        return;
    CmLinkedList types;
    // The type is a static object inside regionXmlType, so the list must not delete it.
    types.setOwnership(CmContainer::kNotOwned);
    types.append(&regionXmlType());
    CmLinkedList chosen;
    const int32_t count = fileSystem->chooseFilesToOpen(kRepairTitle, &chosen, &types, 0, nullptr, nullptr, 0, nullptr);
    types.removeAll();
    // Bounded by the returned count and by the list: a count of zero or less converts nothing, and
    // a larger one can't run past the end.
    for (int32_t i = 0; i < count && i < chosen.getCount(); ++i)
    {
        auto* file = cmCast<FNPath>(chosen.at(i));
        if (!file)
            continue;
        // A new, empty program for each file: nothing of the one before.
        CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
        char native[FNPath::kNativeSize] = {};
        file->toNative(native);
        // The reader refuses what is no region XML or is too large to read
        // whole; nothing is written then.
        if (!importRegionXml(program.get(), native))
            continue;
        // Works on a copy, so the chosen XML path stays as it was. makeUnique has to come last:
        // the type and the extension settle the final name, and a check made before them would be
        // for a different file.
        FNPath output(*file);
        output.setFileType(convertedProgramType());
        output.appendExtension(true);
        output.makeUnique();
        // The local reference keeps the program alive through the save and lets go of it at the
        // end of the round.
        sampler->saveProgramFile(VstPathFromFNPath(output), program.get());
    }
}

#pragma once
// ImportController: the controller of the instrument editor's import
// browser (the import page "import" and the import panel "importPanel").
// On top of the browser window's controller it keeps seven switchable
// browse trees (0 the disc tree, 1 to 3 the file browsers, 4 to 6 the
// content browsers), previews the sample under the folder view's cursor
// through the sampler, shows that sample's information (sub-controller
// "sampleInfo"), imports the selection into the sampler's current program,
// filters programs by category, serves the favourites (sub-controller
// "favorites", whose owner it is) and follows volume mounts.
//
// The nodes find it under their root's "ImportController" and ask its
// IImportHost face for the sampler, to refresh the sample information and
// to show a path.
//
// Settings: "autoPlay", "loopPlay", "volume" and "fileTypes" (the first
// extension of every file type shown, each as "(ext)") in the defaults
// group named by the controller; the browse trees' view state in groups of
// their own, not restored while "import"/"dropLastLocations" is non-zero.
//
// Main (GUI) thread only: the preview and the import call the sampler's own
// operations, the import runs from a posted message.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "browser/favorites/favoritescontroller.h"
#include "browser/importbrowser/sampleinfocontroller.h"
#include "browser/window/browsercontroller.h"
#include "engine/categories/patchcategorynames.h"
#include "gui/controls/radiogroups/uradiovaluegroup.h"

class BrowseTree;
class DiscImportController;
class FDefaults;
class FPath;
class GTreeEntry;
class ISampleNode;
class ImportNodeFilter;
class VstSampler;

class ImportController : public BrowserController
{
    CM_DECLARE_CLASS_COMMON(ImportController, BrowserController)
public:
    enum ImportTags : int32_t
    {
        kPlayTag = 100,
        kAutoPlayTag = 101,
        kLoopPlayTag = 102,
        kVolumeTag = 103,
        kPositionTag = 104,
        kImportTag = 105,
        kBrowseDiscTag = 110,
        kBrowseFiles1Tag = 111,
        kBrowseFiles3Tag = 113,
        kAutoBrowseTag = 114,
        kAutoBrowseScanTag = 115,
        kProgCategoryTag = 116,
        kProgSubCategoryTag = 117,
        kBrowseSortedTag = 118,
    };
    static constexpr int32_t kTreeCount = 7;
    static constexpr int32_t kDiscTree = 0;
    // Trees 1 to 3 are file browsers, 4 to 6 their content browsers.
    static constexpr int32_t kContentOffset = 3;
    static constexpr float kDefaultVolume = 800.0f;
    static constexpr const char* kImportGroup = "import";
    static constexpr const char* kDropLastLocationsKey = "dropLastLocations";
    static constexpr const char* kFileTypesKey = "fileTypes";

    // For creation by class name: no sampler, no name.
    ImportController() : ImportController(nullptr, nullptr) {}
    // The sampler is not retained: it outlives the editor page.
    ImportController(VstSampler* sampler, const char* name);
    ImportController(const ImportController&) = delete;
    ImportController& operator=(const ImportController&) = delete;
    ~ImportController() override;
    CmObject* clone() const override { return nullptr; }

    // The controller that last received "On Activate"; null when none or
    // after it was destroyed.
    static ImportController* getCurrentImport();

    // ----- preview, information, import ---------------------------------------------------
    void startPreview();
    void refreshSampleInfo();
    void importSelection();

    // ----- browse trees --------------------------------------------------------------------
    void switchBrowseTree(int32_t index, bool rebuild, bool force);
    // Shows slot 1 to 3 (its content browser when content is set) unless
    // it is shown.
    void selectBrowseTree(int32_t slot, bool content);
    int32_t getCurrentTree() const { return currentTree; }
    BrowseTree* getBrowseTree(int32_t index) const;
    GTreeEntry* findEntryForPath(FPath* path, bool create);
    // Switches to file browser 1 unless a file or content browser is shown,
    // then selects, expands and shows the path's entry; false when there is
    // none (or no tree view).
    bool showPath(FPath* path);
    // ----- program-file commands ----------------------------------------------------------
    // Gives every category node of the selection, and every program file
    // below a native folder of it, the category pair; the changed entries
    // are refreshed.
    void assignToCategory(CmContainer& selection, CategoryPair pair);
    // After the user's word (and with copies named "old..." when asked),
    // rewrites the selection's program files, and those below its folders,
    // in the current program format through the editor.
    void repairProgramFiles(CmContainer& selection);
    // Imports each chosen region XML file into a new program and saves it as
    // a program file beside it, under a name not yet taken.
    void convertXmlFiles();

    // The import browser has no content-scan controller.
    CmObject* getAutoBrowseController() const { return nullptr; }

    // ----- fields ------------------------------------------------------------------------------
    VstSampler* getSampler() const { return sampler; }
    ISampleNode* getCurrentSampleNode() const { return currentSampleNode.get(); }
    SampleInfoController& getSampleInfo() { return sampleInfo; }
    FavoritesController& getFavorites() { return favorites; }
    URadioValueGroup& getTreeSelector() { return treeSelector; }
    ImportNodeFilter* getImportFilter() const;
    // The "fileTypes" text of the file types the filter shows.
    void getFileTypesText(FString& text) const;

    // ----- BrowserController -----------------------------------------------------------------
    int32_t queryInterface(const FUID& iid, void** object) override;
    IController* getSubController(const char* subName) override;
    void selectionChanged(BrowserNode* node, CmObject* viewer, bool inFolderViewer) override;
    void treeViewCreated() override;
    // The browser's items, then the program-file commands and the "Assign to
    // Category" sub-menu when the selection holds a native folder or a
    // category node.
    void buildContextMenu(UContextMenu* menu, CmObject* viewer, GSelection* selection, BrowserNode* node) override;
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;

private:
    // The nodes' import-window face: counted on the controller, with the
    // sampler, the sample information and the paths of the import browser.
    class ImportHostFace final : public HostFace
    {
    public:
        explicit ImportHostFace(ImportController& owner) : HostFace(owner), owner(owner) {}
        int32_t queryInterface(const FUID& iid, void** object) override;
        int32_t addRef() override { return owner.incrementRefCount(); }
        int32_t release() override { return owner.decrementRefCount(); }
        VstSampler* getSampler() override { return owner.sampler; }
        void refreshSampleInfo() override { owner.refreshSampleInfo(); }
        bool showPath(FPath* path) override;

    private:
        ImportController& owner;
    };

    void createBrowseTrees();
    void addImportValues();
    // The defaults group named by the controller (made when missing).
    FDefaults* settingsGroup() const;
    void loadSettings();
    void saveSettings();
    void updateValue(UValue* value);
    void changeCategory(int32_t category);
    void applySortedFlag(BrowseTree& tree);
    void setCurrentSampleNode(ISampleNode* node);
    bool fillSampleInfo(SampleInfo& info);
    void handleVolumeEvent(FMessage* message);
    void openDiscNodes(FMessage* message);
    void addSelectionToFavorites(bool foldersOnly);
    int32_t interpretImportCommand(FMessage* message, bool perform);
    // The focused viewer's selection as a plain list of its objects; false
    // without viewer or selection.
    bool collectSelection(CmContainer& out);

    ImportHostFace importFace{*this};
    SampleInfoController sampleInfo;
    VstSampler* sampler = nullptr;
    CmRef<ISampleNode> currentSampleNode;
    bool playing = false;
    URadioValueGroup treeSelector;
    CmArray browseTrees;
    int32_t currentTree = -1;
    CmRef<CmObject> discController;  // a DiscImportController
    FavoritesController favorites;
    FString shownSampleName;
};

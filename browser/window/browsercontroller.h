#pragma once
// BrowserController: the controller the browser window's skin is bound to.
// It creates the window's tree view ("tree") and folder view ("folder", which
// lists the children of the tree's selected entry) over one tree adapter
// (BrowserInformer), serves the window's values (titles, name filter, the
// toolbar buttons and, in the sub-controller "fileTypes", one toggle per
// browsable file type), keeps the node filter in step with the toggles,
// builds the context menu, interprets the commands of category "Browser"
// and remembers the splitter position between the views in the defaults
// group named by the controller's name.
//
// Only the current browser controller (the one last constructed, or that
// last fired a toolbar command or built a context menu) interprets "Browser"
// commands.
//
// The controller is the owner of its root node's tree: the nodes ask it,
// through the IImportHost face (getImportHost), to insert, remove and
// refresh their entries.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "browser/nodes/iimporthost.h"
#include "gui/controllers/uvaluecontainer.h"

class BrowserInformer;
class BrowserNode;
class BrowserNodeFilter;
class FFileType;
class GFolderView;
class GFolderViewer;
class GSelection;
class GTree;
class GTreeEntry;
class GTreeView;
class GTreeViewer;
class GViewer;
class UContextMenu;

class BrowserController : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS_COMMON(BrowserController, CmObject)
public:
    enum Tags : int32_t
    {
        kFilterTag = 10000,
        kUpTag = 10001,
        kRefreshTag = 10002,
        kExpandAllTag = 10003,
        kCollapseAllTag = 10004,
        // The toggle of file type i has tag kFirstFileTypeTag + i.
        kFirstFileTypeTag = 10005,
    };
    static constexpr const char* kCategory = "Browser";
    // Viewer options every browser tree viewer starts with.
    static constexpr uint32_t kTreeViewerOptions = 0x12800;
    static constexpr int32_t kScrollStep = 16;
    static constexpr const char* kSeparatorKey = "separatorPos";

    // For creation by class name: no filter, no name.
    BrowserController() : BrowserController(nullptr, nullptr) {}
    // Takes over the caller's reference on filter (may be null); becomes the
    // current browser controller and registers the "Browser" commands.
    BrowserController(BrowserNodeFilter* filter, const char* name);
    BrowserController(const BrowserController& other);
    BrowserController& operator=(const BrowserController&) = delete;
    ~BrowserController() override;
    CmObject* clone() const override { return new BrowserController(*this); }

    static BrowserController* getCurrent();

    // ----- tree and views ---------------------------------------------------------------
    // The root data object of the tree; set before the informer is first
    // needed. Counted.
    void setRoot(CmObject* root);
    CmObject* getRoot() const { return root; }
    // Made with (root, this) on the first call.
    BrowserInformer* getInformer();
    GTree* getTree();
    CmObject* getViewer(int32_t index);
    GTreeView* getTreeView() const { return treeView; }
    GTreeViewer* getTreeViewer() const { return treeViewer; }
    GFolderView* getFolderView() const { return folderView; }
    GFolderViewer* getFolderViewer() const { return folderViewer; }
    GViewer* getFocusedViewer();
    BrowserNodeFilter* getNodeFilter() const { return nodeFilter; }
    const FString& getName() const { return name; }
    // The nodes' window face (the root node's owner).
    IImportHost* getImportHost() { return &hostFace; }

    // ----- node operations ------------------------------------------------------------------
    bool hasChildEntries(BrowserNode* node);
    void addChildNode(BrowserNode* parent, BrowserNode* node, bool sorted);
    bool removeNode(BrowserNode* node, bool deleteFirst);
    void refreshNode(BrowserNode* node);
    bool selectNode(BrowserNode* node);
    void refreshTree(bool invalidate);
    void goUp();
    // Makes this the current controller and fires the command.
    void fireCommand(const char* category, const char* commandName);

    // ----- file types ----------------------------------------------------------------------
    int32_t countFileTypes() const { return fileTypes.getCount(); }
    FFileType* getFileType(int32_t index) const;
    void setFileTypeEnabled(const FFileType& type, bool on);
    void setFileTypeGroupEnabled(CmContainer& group, bool on);
    CmLinkedList* findFileTypeGroup(const FFileType& type) const;
    // Adopts the list of file types (not owning its types).
    void addFileTypeGroup(CmLinkedList* group);
    UValueContainer& getFileTypeValues() { return fileTypeValues; }

    // ----- hooks for derived browsers ----------------------------------------------------
    virtual void selectionChanged(BrowserNode* node, CmObject* viewer, bool inFolderViewer);
    virtual void treeViewCreated() {}
    virtual void buildContextMenu(UContextMenu* menu, CmObject* viewer, GSelection* selection, BrowserNode* node);

    // ----- IController / CmObject -----------------------------------------------------------
    CmObject* getObject() override { return this; }
    IController* getSubController(const char* subName) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    UView* viewCreated(UView* view, FViewNode* node) override;
    void viewsCreated(UView* parent, FViewNode* node) override;
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;

protected:
    // The nodes' IImportHost: the window side forwards to the controller.
    // An import browser's face adds the import side.
    class HostFace : public IImportHost
    {
    public:
        explicit HostFace(BrowserController& owner) : owner(owner) {}
        virtual ~HostFace() = default;
        int32_t queryInterface(const FUID& iid, void** object) override;
        int32_t addRef() override { return 1; }
        int32_t release() override { return 1; }
        VstSampler* getSampler() override { return nullptr; }
        void refreshSampleInfo() override {}
        bool showPath(FPath*) override { return false; }
        bool insertNode(BrowserNode* parent, BrowserNode* node, bool select) override;
        bool removeNode(BrowserNode* node) override { return owner.removeNode(node, false); }
        void refreshNode(BrowserNode* node) override { owner.refreshNode(node); }
        bool hasChildEntries(BrowserNode* node) override { return owner.hasChildEntries(node); }

    private:
        BrowserController& owner;
    };

private:
    int32_t interpretCommand(FMessage* message, bool perform);
    void refreshFocusEntry();
    void rebuildEntry(GTreeEntry* entry);
    void showProperties();
    void saveSeparator();
    void forgetView(CmObject* subject);
    void setFileTypeToggle(const FFileType& type, bool on);

    HostFace hostFace{*this};
    BrowserInformer* informer = nullptr;
    CmObject* root = nullptr;
    GTreeView* treeView = nullptr;
    GTreeViewer* treeViewer = nullptr;
    GFolderView* folderView = nullptr;
    GFolderViewer* folderViewer = nullptr;
    UValueContainer fileTypeValues;
    CmArray fileTypes;
    CmLinkedList fileTypeGroups;
    BrowserNodeFilter* nodeFilter = nullptr;
    FString name;
};

#pragma once
// GEditController: the controller of an editing window or editing area. It
// holds the edit units (owned, in order) and which of them is current, one
// tool-index value that all units share (the index of the selected tool in
// collectTools, hidden tools included), an optional action processor for
// Undo and Redo and a window controller for the skin's window values. It
// builds a document window with content view, toolbar and unit frame,
// routes the messages of the window, the skin and the command system to its
// units, answers the tool commands and the edit commands, fills context
// menus with what it can carry out, opens the tool pop-up on a right click
// and stores the units' view state.
//
// Message answers: 1 handled, 0 not handled, -1 handled with the answer no;
// 2 from a unit means handled by it, keep asking the others. When the units
// answer 2 to an action message, the action goes to the action processor.
//
// GUI thread only; the pop-up tool box switch and the context-menu
// suppression are process-wide and written on the GUI thread only.

#include <cstdint>
#include <vector>

#include "appframework/viewers/ieditunit.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controllers/fcontroller.h"
#include "gui/values/interfaces/iviewstorage.h"

class FDefaults;
class GAction;
class GActionProcessorBase;
class GEditUnitController;
class GTool;
class UBaseView;
class UContextMenu;
class UDocWindow;
class UIntValue;
class UMenu;
class URadioGroup;
class UView;
class UWindow;
class UWindowController;

class GEditController : public CmObject, public ICountedController, public IViewStorage, public IEditController
{
    CM_DECLARE_CLASS_COMMON(GEditController, CmObject)
public:
    // The tool-index value's tag.
    static constexpr int32_t kToolIndexTag = 500000;
    // Flags: no commands go into context menus (the current unit is still
    // asked); getActionProcessor answers null.
    static constexpr uint32_t kNoContextCommands = 0x1;
    static constexpr uint32_t kNoActionProcessor = 0x2;
    // The content view's window kind word.
    static constexpr uint32_t kContentWindowKind = 0x31FF;
    static constexpr const char* kToolbarName = "__Toolbar__";
    static constexpr int32_t kDefaultToolbarHeight = 30;
    // Default size limits: the minimum width, and the minimum height as the
    // rectangle's bottom minus this; the maximum is the desktop times 1.5.
    static constexpr int32_t kMinimumWidth = 300;
    static constexpr int32_t kMinimumHeightOffset = 150;
    // The stored tool index.
    static constexpr const char* kSelectedToolKey = "SelectedToolIndex";
    // Where the pop-up tool box switch is kept.
    static constexpr const char* kPopupToolboxGroup = "GEditor";
    static constexpr const char* kPopupToolboxKey = "Popup Toolbox";

    GEditController();
    // The same flags, a window controller of its own, the action processor
    // and the tool-index value shared (a reference each) and clones of the
    // units, which belong to the copy; the copy's current unit is the clone
    // of the current one.
    GEditController(const GEditController& other);
    GEditController& operator=(const GEditController&) = delete;
    // Releases the processor and the tool-index value; the units lose their
    // edit controller and are released.
    ~GEditController() override;
    CmObject* clone() const override { return new GEditController(*this); }

    // ----- CmObject ---------------------------------------------------------------
    // The tool-index value (message 1): the tool at the index goes to every
    // unit. A tool: its option tag goes to every viewer's tool of exactly
    // its class, then the cursor is refreshed.
    void update(CmObject* subject, int32_t message) override;
    // Each unit as the next entry of the sub-list "Controller".
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
    // Both the object's and the controller interface's handler: see the
    // source for the order of the steps.
    int32_t handleMessage(FMessage* message) override;

    // ----- the window (geditcontrollerwindow.cpp) -------------------------------------
    // A document window (not shown) around the content view: the request
    // less the window borders is the content, placed at the border's inside.
    virtual UDocWindow* createWindow(const FTypes::Rect& rect, uint32_t style);
    // A content base view with toolbar and unit frame.
    virtual UBaseView* createContentView(const FTypes::Rect& rect);
    // With exactly one unit, which is current: its toolbar; else null.
    virtual UView* createToolbar();
    // With exactly one unit and a current unit: its frame, attached on all
    // sides and registered with the unit; else null.
    virtual UView* createUnitFrame(const FTypes::Rect& rect);
    // limits: (minimum width, minimum height, maximum width, maximum height);
    // 0 where there is no limit. True.
    virtual bool getSizeLimits(FTypes::Rect& limits);
    // Hook: the window changed its size.
    virtual void onWindowResized(CmObject*, const FTypes::Rect&) {}
    // Replaces the content's "__Toolbar__" child by toolbar (null only
    // removes it), pushing the other children down. True.
    virtual bool installToolbar(UView* toolbar, UView* content);

    // ----- what the current unit answers ---------------------------------------------
    virtual bool getTitle(FString& out);
    virtual bool getDefaultsName(FString& name, int32_t& id);
    virtual void updateWindowTitle();
    virtual bool getSecondaryText(FString& out);

    // ----- units --------------------------------------------------------------------
    // Takes over the caller's reference; false (reference still the
    // caller's) when the unit is held already. The first unit becomes
    // current; the tool range is refreshed.
    virtual bool addUnit(GEditUnitController* unit);
    // False for null or a unit not held; its edit controller is cleared in
    // any case. The first remaining unit follows a current one.
    virtual bool removeUnit(GEditUnitController* unit);
    // False when already current. The old unit is deactivated; a non-null
    // unit becomes current and is activated (null keeps the old one current).
    virtual bool setCurrentUnit(GEditUnitController* unit);
    GEditUnitController* getCurrentUnit() const { return currentUnit; }
    GEditUnitController* unitAt(int32_t index) const;
    int32_t countUnits() const { return int32_t(units.size()); }

    // ----- action processor -------------------------------------------------------------
    // Null with kNoActionProcessor; else the own one, else the global one.
    GActionProcessorBase* getActionProcessor() override;
    // Takes over the caller's reference (null drops the own one).
    virtual GActionProcessorBase* setActionProcessor(GActionProcessorBase* processor);
    // Hook: a bracketed manipulation begins (true) or ends (false).
    virtual void onManipulation(bool) {}
    // Hands the processor to the application (when one is installed) and
    // tells every unit. 1.
    virtual bool activate(bool active);

    // ----- tools ---------------------------------------------------------------------------
    // Every unit's setTool, then the cursor under the mouse.
    virtual void setTool(GTool* tool);
    // The tool commands of the "Tool" category; false when not handled.
    virtual bool handleToolCommand(GAction* action, bool onlyAsk);
    void selectToolIndex(int32_t index);
    int32_t getToolIndex() const;
    UIntValue* getToolIndexValue() const { return toolIndex.get(); }
    // The units' tools in order, each class once (flag 0x2 left out unless
    // withHidden); the list does not own them. True when not empty.
    bool collectTools(std::vector<GTool*>& out, bool withHidden) const;
    bool hasUnitWithSeveralTools() const;
    // The tool range becomes the collected tools and the index 0.
    void refreshToolRange();
    void selectToolByClass(const char* className);
    int32_t getCurrentToolOption() const;
    void setCurrentToolOption(int32_t index);
    // Each tool's option index under its command name (tools without one
    // are skipped), then the tool index under "SelectedToolIndex".
    bool storeToolState(FAttributes& attributes);
    // An index outside the tools counts as 0.
    bool restoreToolState(FAttributes& attributes);
    // The cursor of the tool under the mouse, then a mouse move there.
    void updateCursorUnderMouse();

    // ----- windows, defaults, menus --------------------------------------------------
    // The first unit's window, else the desktop's window with this
    // controller.
    UWindow* findWindow();
    FDefaults* findUnitDefaults(GEditUnitController* unit);
    FDefaults* findDefaults();
    // The first child of content named "__Toolbar__", or null.
    static UView* findToolbar(UView* content);
    // The visible tools' commands ("Tool" category), with two tools or more.
    void addToolCommandsToMenu(UContextMenu* menu);
    // The skin's custom view "toolGroup": a radio group on the tool-index
    // value with one tool button per tool; null without tools.
    URadioGroup* createToolGroup(const FTypes::Rect& rect);
    // The items of menu this controller can carry out, into contextMenu or
    // parent (see the source).
    static void addMenuCommandsToContextMenu(UContextMenu* contextMenu, UMenu* menu, GEditController* controller,
                                             bool& needSeparator, UMenu* parent);
    // The key code (key-name table position) and extend flag of a
    // navigation command; false for other names.
    static bool navigationKeyForCommand(const char* name, int32_t& key, bool& extend);
    // Binds the pop-up tool box switch to the preference "Popup Toolbox"
    // (group "GEditor") under "Editing", "Tools"; nothing without a
    // preference manager.
    static void registerPopupToolboxPreference();
    static bool isPopupToolboxOn() { return popupToolbox; }
    static void setPopupToolbox(bool on) { popupToolbox = on; }
    // Opens the undo history of processor; nothing when both of its stacks
    // are empty or no history dialog class is registered.
    static void showActionHistory(GActionProcessorBase* processor);
    // A tool pop-up at the mouse (not when the pop-up cannot be filled).
    void openToolPopup(bool byRightClick);

    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }

    // ----- IController ---------------------------------------------------------------------
    // Through the controller, release is the object's (both drop one count).
    using CmObject::release;
    void retain() override { incrementRefCount(); }
    CmObject* getObject() override { return this; }
    UValue* getValue(const char* name) override;
    bool checkCondition(const char* name) override;
    IController* getSubController(const char* name) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    UView* viewCreated(UView* view, FViewNode* description) override;
    void viewsCreated(UView* view, FViewNode* description) override;
    IViewStorage* getViewStorage() override { return this; }

    // ----- IViewStorage ----------------------------------------------------------------------
    bool saveViewState(FAttributes& attributes) override { return writeToAttributes(attributes); }
    bool restoreViewState(FAttributes& attributes) override { return readFromAttributes(attributes); }

    // ----- IEditController (what the viewers tell) -------------------------------------------
    void setTracking(bool tracking) override { onManipulation(tracking); }
    // "SuspendAutoScroll" through handleMessage, which the units hear.
    void suspendAutoScroll() override;

protected:
    void releaseController() override { decrementRefCount(); }

private:
    int32_t handleActionMessage(FMessage* message, GAction* action, bool onlyAsk);
    // The right-click rule; false when it does not apply.
    bool handleRightClick(FMessage* message);
    // Adds to the message's context menu what this controller can carry out.
    void fillContextMenu(FMessage* message);
    void fillContextMenuFromCommands(UContextMenu* menu, bool& needSeparator);
    // The units' answers by the routing rule.
    int32_t routeToUnits(FMessage* message);
    GTool* collectedToolAt(int32_t index) const;

    CmRef<GActionProcessorBase> processor;
    CmRef<UIntValue> toolIndex;
    CmRef<UWindowController> windowController;
    uint32_t flags = 0;
    std::vector<CmRef<GEditUnitController>> units;
    GEditUnitController* currentUnit = nullptr;

    static bool popupToolbox;
    static bool contextMenuSuppressed;
};

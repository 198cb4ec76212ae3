#pragma once
// UIWizard: the skin service. One wizard holds one skin description and
// what the builder needs while it turns the tree into views: the true
// condition words and the stack of loop variables. It loads descriptions
// from skin folders, skin packs (".kbw" resource files), resource archives
// and text, with the includes a skin names, and tells the registered skin
// dependents when a skin has changed.
//
// Two process-wide pointers: the shared wizard (the application's skin,
// made on first use) and the current wizard (the one code without a wizard
// argument uses; the first wizard made becomes current).
//
// A failed load leaves everything as it was: the previous description stays,
// and the default scheme, which a load resets and fills from the skin's
// scheme section, is put back as it was before the attempt.
//
// No locks: one thread at a time (the GUI thread, or the skin-loading thread
// while nothing else uses the wizard).

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmtarray.h"
#include "base/containers/queues/cmstack.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FFileSystem;
class FForLoopNode;
class FFrameNode;
class FSeparatorViewNode;
class FTemplateNode;
class FViewNode;
class FPath;
class FStream;
class FTagNode;
class FVFileSystem;
class IController;
class ISkinDependent;
class UIDescription;
class UIWizardVariable;
class URowColumn;
class UResource;
class UView;
class UWindow;

class UIWizard : public CmObject
{
    CM_DECLARE_CLASS(UIWizard, CmObject)
public:
    // Include elements nest at most this many levels below the top file.
    static constexpr int32_t kMaxIncludeDepth = 2;
    // Templates nest at most this many levels on one build path (the
    // product's skins nest four). A skin is outside input: a template that
    // reaches itself, or a chain deeper than this, must not recurse until
    // the stack is gone.
    static constexpr int32_t kMaxTemplateDepth = 32;

    // Empty; becomes current when no wizard is.
    UIWizard();
    // Refers to the same description (with its own reference) and copies the
    // texts, conditions, variables and dependent list.
    UIWizard(const UIWizard& other);
    UIWizard& operator=(const UIWizard&) = delete;
    ~UIWizard() override;

    static UIWizard* sharedWizard;
    static UIWizard* currentWizard;
    // The shared wizard, made on first call.
    static UIWizard* getInstance();
    // The wizard that is building (currentWizard), else the shared one.
    static UIWizard* getCurrentOrShared() { return currentWizard ? currentWizard : getInstance(); }
    // Releases the shared wizard (toolkit shut-down); true.
    static bool releaseInstance();

    // The description; an empty one is made and kept when there is none.
    UIDescription* getDescription();
    UIDescription* peekDescription() const { return description; }
    // Releases the old description and holds a reference on the new one,
    // then loads its presets, runs its "onLoad" script and, when it has a
    // scheme, loads the scheme's cursor files; when any was read, the scheme
    // is applied again so that they replace the standard cursors of their
    // names.
    void setDescription(UIDescription* newDescription);

    // ----- loading ------------------------------------------------------------------
    // A skin's XML file (its folder is mounted) or skin pack (mounted; its
    // "skin.xml" is read). False with errorText "Invalid Skin File!" when the
    // path is neither.
    bool loadFromPath(FPath* path);
    // The skin at path from its compiled cache (compiledskincache.h), set up
    // as loadFromPath sets up a parsed one: the skin's folder or pack
    // mounted for the files it names, its translations loaded. False, with
    // everything as it was, when the skin has no valid cache.
    bool loadFromCompiledCache(FPath* path);
    // A resource file held as a resource: its "skin.xml" with includes.
    bool loadFromResourceArchive(UResource* resource);
    // A data resource parsed as skin XML: replaces the description, or with
    // merge adds to it.
    bool loadResourceXml(UResource* resource, bool merge);
    // Skin XML text merged into the description; when there is none it
    // becomes the description and its "onLoad" script runs. Reports nothing.
    void loadDescriptionText(const char* text);
    // As loadDescriptionText, but only a text that defines a template is
    // taken: the answer is its first template's node (now the description's);
    // null, and nothing changed, for any other text.
    FTagNode* loadFirstTemplateText(const char* text);
    // Reads one skin file of fileSystem with its includes; depth 0 is the top
    // file. The caller receives one reference; null on any failure.
    UIDescription* loadFile(FFileSystem* fileSystem, FPath* relativePath, int32_t depth);
    // Mounts the skin at path: an XML file's folder (relative gets the file
    // name) or a skin pack (relative becomes "skin.xml"). Null when the path
    // is neither or nothing could be mounted; the caller releases the result.
    static FVFileSystem* openSkinLocation(FPath* path, FPath* relative);
    // Loads the description's own file again; true on success.
    bool reloadDescription();
    // Answers "ReloadDescription" (1, whatever happens); other messages 0.
    int32_t handleMessage(FMessage* message) override;
    // The note alert "Skin validation failed: " + errorText + "\n" +
    // errorContext.
    void showLoadError();
    const char* getErrorText() const { return errorText.text() ? errorText.text() : ""; }
    const char* getErrorContext() const { return errorContext.text() ? errorContext.text() : ""; }
    // True for a direct child of the description's templates section.
    bool isTemplate(const FTagNode* node) const;
    // The value of the description's "define" element of that name;
    // fallback without a description or without such an element.
    int32_t getDefineInt(const char* name, int32_t fallback) const;

    // ----- skin dependents ------------------------------------------------------------
    void addSkinDependent(ISkinDependent* dependent);
    void removeSkinDependent(ISkinDependent* dependent);
    int32_t getSkinDependentCount() const { return skinDependents.getCount(); }
    void notifySkinChanged();
    void notifySkinReset();

    // ----- conditions and loop variables ------------------------------------------------
    // "MAC" is always true and never stored; a word is stored once.
    void addCondition(const char* word);
    void removeCondition(const char* word);
    void clearConditions();
    bool hasCondition(const char* word) const;
    int32_t getConditionCount() const { return conditions.getCount(); }
    // Words combined strictly left to right with NOT, AND and OR; the
    // controller (may be null) can confirm a word. An empty text is false.
    bool evaluateCondition(const char* condition, IController* controller);
    // Not owned: the builder pushes and pops the variables of running loops.
    void pushVariable(UIWizardVariable* variable);
    void popVariable();
    // The text itself without variables in force; else the scratch text with
    // the first occurrence of each variable's name (innermost first) replaced
    // by its value. Valid until the next expansion.
    const char* expandVariables(const char* text);

    // ----- view builder -------------------------------------------------------------------
    // Turns view elements into views. These sit above every view and control
    // class and are defined with the builder (gui/skinbuilder/); the skin
    // tree itself never calls them. The controller may be null: views are
    // then built without values, sub-controllers or vetoes.

    // The named template instantiated; null without description or template,
    // and null as instantiateTemplate refuses.
    UView* createViewByName(const char* name, IController* controller, UView* target);
    // The template's view tree in a new base view (the caller owns it), or
    // in the target, which is emptied first; a base view of either kind
    // takes the template's window style. Null, with nothing built and the
    // target untouched, for a template that is already being built on this
    // thread's build path (it would build itself without end) or that would
    // nest deeper than kMaxTemplateDepth; a "view" element naming it then
    // builds nothing, as for an element the builder cannot make.
    UView* instantiateTemplate(FTemplateNode* node, IController* controller, UView* target);
    // Builds the node's children into the parent in document order.
    void buildChildren(UView* parent, FTagNode* node, IController* controller);
    // Builds one view element without its children, applies what all views
    // share and adds it to the parent (may be null: the caller then owns it).
    UView* buildView(UView* parent, FViewNode* node, IController* controller);
    // Repeats the loop's content with its variable in force; a step of 0 or
    // below builds nothing.
    void buildForLoop(UView* parent, FForLoopNode* node, IController* controller);
    // A "frame", "row" or "col" element: a row/column holding the node's
    // children with its margin and spacing, fitted around them but no
    // smaller than the node's width and height, added to the parent (may be
    // null: the caller then owns it).
    URowColumn* buildFrameLayout(UView* parent, FFrameNode* node, IController* controller);
    // A "separated" element's children built into the parent.
    void buildSeparated(UView* parent, FSeparatorViewNode* node, IController* controller);
    // Runs the template in a modal dialog with the dialog scheme current;
    // false when no view could be built.
    bool runTemplateDialog(const char* name, IController* controller, int32_t style, const char* title, int32_t margin);
    // Builds the template with the default scheme current (which stays
    // current) into a new document window of that style, fitted around it
    // with the margin (negative: the scheme's margin), titled with the title
    // or else the template's, for the controller, centred and shown. False
    // when no view could be built.
    bool openTemplateDocWindow(const char* name, IController* controller, int32_t style, const char* title,
                               int32_t margin);
    // Adds the view to the container, fits the container around it with the
    // margin (negative: the scheme's margin) and makes that its minimum size.
    static void embedInFrame(UView* view, UWindow* container, int32_t margin);
    // The class registries of "control" and "view" elements (the creator
    // gets the element node and the controller).
    static bool registerControlClass(const char* name, UView* (*creator)(FViewNode*, IController*));
    static bool registerViewClass(const char* name, UView* (*creator)(FViewNode*, IController*));
    static bool isControlClassRegistered(const char* name);
    static bool isViewClassRegistered(const char* name);
    // Takes back a registration of that name and creator (a test's own
    // class, which must not outlive it); false when there is none.
    static bool unregisterControlClass(const char* name, UView* (*creator)(FViewNode*, IController*));
    static bool unregisterViewClass(const char* name, UView* (*creator)(FViewNode*, IController*));

private:
    // Parses the text and merges it or makes it the description; with
    // needsTemplate a text without a template is dropped. The first
    // template's node, or null.
    FTagNode* adoptDescriptionText(const char* text, bool needsTemplate);
    bool loadResourceArchiveStream(FStream* stream);
    bool loadXmlStream(FStream* stream, bool merge);
    bool wordIsTrue(const char* word, IController* controller);
    // A failed load: errorText and errorContext describe the failure.
    void setLoadError(const char* text, const char* context);

    UIDescription* description = nullptr;
    FString errorText;
    FString errorContext;
    CmArray conditions{0, 10};  // CmString, owned
    CmStack variables;          // UIWizardVariable, not owned
    FString scratch;
    CmTArray<ISkinDependent*> skinDependents{0, 10};
};

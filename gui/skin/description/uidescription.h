#pragma once
// UIDescription: one skin held in memory. It owns the node tree (the root
// "skin" node and its sections), knows the file system and base path the
// skin's files are opened through, and answers the lookups by name through
// which the builder, the controls and the scheme reach the skin.
//
// Names compare exactly (case-sensitive). A section lookup is a binary search
// of the name-ordered list while skin option 0x8 keeps sections sorted, else
// a front-to-back search of the section's direct children.
//
// Files the skin names (includes, translations, presets, cursors) are opened
// only through the description's file system and only by relative paths
// without a ".." component: anything else counts as a missing file, so a
// skin cannot reach outside its folder or pack.
//
// GUI thread, or the skin-loading thread for a description not yet published.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "io/paths/fpath.h"

class FFileSystem;
class FPath;
class FStream;
class FSkinNode;
class FTagNode;
class IWindowShape;
class FBitmapNode;
class FCursorNode;
class FSectionNode;
class UAnimation;
class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UColor;
class UCursor;
class UCustomViewLayouts;
class UCustomViewSettings;
class UScheme;
class UView;

class UIScript;

class UIDescription : public CmObject
{
    CM_DECLARE_CLASS(UIDescription, CmObject)
public:
    // Count 1, no file system, empty base path, a new root.
    UIDescription();
    // Descriptions are not copied: a copy is an empty description.
    UIDescription(const UIDescription& other);
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;

    FSkinNode* getRoot() const { return root; }
    FFileSystem* getFileSystem() const { return fileSystem.get(); }
    // The skin file's path inside the file system ("" until set).
    const char* getBasePath() const { return basePath.text() ? basePath.text() : ""; }
    // Takes a reference to fileSystem (null allowed) and a copy of path's
    // full text (empty for null).
    void setFileSystem(FFileSystem* newFileSystem, const FPath* path);

    // ----- lookups by name --------------------------------------------------
    // A "template" child of the templates section; null for any other kind.
    FTagNode* findTemplate(const char* name) const;
    // Resource nodes of a bitmap kind, of element "shape".
    FTagNode* findBitmapNode(const char* name) const;
    FTagNode* findShapeNode(const char* name) const;
    // The window shape of a "shape" resource: a complex shape with one part
    // per "area" child whose bitmap resource has a mask colour, made on
    // first request and cached (also when no area gives a part); null for a
    // missing shape or one without children. No reference for the caller.
    IWindowShape* getShape(const char* name);
    // The bitmap of a bitmap-kind resource node, produced and cached on first
    // request; null for an empty name, a missing node or a file that cannot
    // be read (a later request tries again). No reference for the caller.
    UBitmap* getBitmap(const char* name, bool applyMask = true);
    // The header's "Preview-Bitmap" bitmap (mask applied); null without.
    UBitmap* getPreviewBitmap();
    // A node's cached object, else produced by the node's kind: a "bitmap"
    // reads its file (always with its mask colour); a film strip, dynamic
    // bitmap, theme bitmap or section is made on its own file, else on the
    // bitmap resource its path names. A node met again while it is being
    // produced (a path naming itself, a cycle), or a chain of more than
    // kMaxProductionDepth names, gives null.
    UBitmap* getBitmapFromNode(FTagNode* node, bool applyMask);
    static constexpr int32_t kMaxProductionDepth = 8;
    // Reads the node's file through the file system into a new bitmap with
    // the node's alpha (and mask colour when applyMask), cached in the node.
    UBitmap* loadBitmapFile(FBitmapNode* node, bool applyMask);
    // The collection of a "collection" resource: its bitmap children in
    // order, built on first request; null when none of them produces a
    // bitmap (a later request tries again). No reference for the caller.
    UBitmapCollection* getCollection(const char* name);
    // The font of the first "bitmapfont" resource of that name in list
    // order, made on first request from the bitmap resource it names; null
    // (nothing cached) without that bitmap. No reference for the caller.
    UBitmapFont* getBitmapFont(const char* name);
    // Produces every resource's object in list order (bitmaps of all kinds,
    // bitmap fonts, collections), then releases the cached objects of the bitmap nodes
    // whose data holds "temporary", and produces the header's preview.
    void preloadResources();
    // Clears the first resource node that caches object, without releasing
    // it; false when none does.
    bool forgetBitmap(UBitmap* object);
    // Releases the node's cached bitmap and keeps a reference to object.
    void replaceNodeBitmap(FTagNode* bitmapNode, UBitmap* object);
    // A "cursor" resource's cursor (read on first request), else the
    // built-in cursor of that name when no resource has the name; null for
    // neither. No reference for the caller.
    UCursor* getCursor(const char* name);
    // The node's cursor, read from its file through the file system on
    // first request and cached; null (nothing cached) when the file does
    // not open or holds no cursor.
    UCursor* loadCursor(FCursorNode* node);
    // A new animation (the caller's reference): a film-strip animation when
    // the "animation" resource of that name names a film strip in its
    // "bitmap" attribute (its mode bits in the low byte of the animation's
    // mode), else the built-in animation of that name on animatedBitmap;
    // null for neither.
    UAnimation* createAnimation(const char* name, UView* view, UBitmap* animatedBitmap);
    // Reads the files of the scheme section's "cursor" elements into their
    // nodes (nothing without a file system). True when at least one of them
    // holds a cursor: the scheme, applied while the skin was read, takes
    // them only when it is applied again.
    bool loadSchemeCursors();
    // Adds the object of each "preset" resource's XML file (root element
    // "<data>Preset", the object under "Preset") to the pool's list named by
    // the node's data, under the node's name: marked permanent, or read-only
    // (dropped with the read-only presets) when the flags hold "temporary".
    // A name the list already holds (default case mode) is not added again,
    // so reloads and the user's saved copies give no duplicates. Files that
    // are missing, leave the skin folder or do not parse are skipped.
    // Answers the count added; nothing without a file system.
    int32_t loadPresets();
    // New custom view settings (the caller's reference) built from the
    // "customsettings" resource of that name; null when there is none.
    // Defined with the custom views (gui/customviews/), above the skin.
    UCustomViewSettings* createCustomViewSettings(const char* name) const;
    // New settings from a "customsettings" node: the extended class for the
    // style word "extended" (with its category), else the plain one; the
    // node's style; its "customitem" children as items, or as variants for
    // the style word "variant", and (extended only) its "customgroup"
    // children as groups, in document order; then the commands registered.
    // Null for a node of another element.
    UCustomViewSettings* buildCustomViewSettings(FTagNode* node) const;
    // New layouts (the caller's reference) named by the prefix, with one
    // entry per "customsettings" resource whose name begins with it, in
    // child order: its name, its title (translated when the skin says so)
    // and the default flag for the style word "default". Null when no
    // resource matches. Defined with the custom views as well.
    UCustomViewLayouts* getCustomViewLayouts(const char* prefix) const;
    FTagNode* findScriptNode(const char* name) const;
    // The compiled script of the "script" element of that name, compiled on
    // first request in the program's skin script context under the source
    // name "<base path>@<name>" and cached in the node; null for a missing
    // element, without a script context or when the text does not compile
    // (a later request tries again). No reference for the caller.
    UIScript* getScript(const char* name);
    // Runs the script "onLoad" with no view, when the skin has one and the
    // skin scripts have a script engine; nothing otherwise.
    void runOnLoad();
    // true and the define's value; false (out unchanged) when absent.
    bool getDefinition(const char* name, int32_t* out) const;
    // A colour of the scheme section; false (out unchanged) when absent.
    bool getColor(const char* name, UColor* out) const;
    // Sets the colour node's colour, appending a "color" node when missing.
    // False when no colour node can be made.
    bool setColor(const char* name, const UColor& color);
    FTagNode* findInfo(const char* name) const;
    // The info's "value", else a header bitmap's path; false without either.
    bool getInfo(const char* name, FString* out) const;
    // Sets an info's value; a missing one is appended when create is set.
    bool setInfo(const char* name, const char* value, bool create);
    // The scheme section exists and has children (it is not created here).
    bool hasScheme() const;

    // ----- whole-description operations ------------------------------------
    // Resolves every "template" of the templates section, in order.
    void resolveTemplates();
    // Writes the values of scheme (the default scheme when null) into the
    // scheme section, replacing its colour, size and font nodes.
    void storeScheme(UScheme* scheme);
    // Appends a new FPath for each header include (translation file) with a
    // non-empty file whose condition does not evaluate false; answers the
    // list's count. 0 without header.
    int32_t collectIncludes(CmArray& list) const;
    int32_t collectTranslations(CmArray& list) const;
    // Hands each translation file of the header to the program's translator.
    void loadTranslations();
    // Moves the header, templates, resources, scheme and definitions children
    // of other into this description and releases other (scripts go with
    // it). Null does nothing.
    void merge(UIDescription* other);

    // Opens a file the skin names, read-only; null when the text is empty,
    // absolute or has a ".." component, or without file system. Close it
    // with closeSkinFile.
    FStream* openSkinFile(const char* pathText, int64_t* size = nullptr) const;
    void closeSkinFile(FStream* stream) const;
    // A file path from a skin's "/"-separated relative path text.
    static FPath makeSkinPath(const char* pathText);
    // Whether a skin's path text may be opened (relative, no "..").
    static bool isSafeSkinPath(const char* pathText);

private:
    UBitmap* produceBitmap(FBitmapNode* node, bool applyMask);
    // The section of source the node names, clipped to source; null when
    // nothing of it lies inside. The caller owns the result.
    UBitmap* cutSection(FSectionNode* node, UBitmap* source, bool fromFile);
    bool isSkinFilePresent(const char* pathText) const;

    FSkinNode* root;
    int32_t productionDepth = 0;
    CmRef<FFileSystem> fileSystem;
    FString basePath;
};

/*
 * Turns a skin's node tree into live objects. A getter looks up a node by name in a section under
 * root, produces the object on first request from a skin file or another resource, and keeps it in
 * that node, so later requests return the kept object and the caller gets no reference of its own.
 * Bitmap requests meet in getBitmapFromNode, which fonts, collections, shapes and filmstrip
 * animations use too. Files are reached through openSkinFile and closeSkinFile, so setFileSystem
 * has to come before any loading. The rest works on the tree as a whole: presets, translations,
 * scheme colors, header entries and merging.
 */
#include "gui/skin/description/uidescription.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "gui/animation/bitmapanimations.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/bitmaps/ubitmapsection.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/udynamicbitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/cursors/ucursor.h"
#include "gui/drawing/ucolor.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/language/utranslator.h"
#include "gui/skin/resources/fanimationnode.h"
#include "gui/skin/resources/fbitmapfontnode.h"
#include "gui/skin/resources/fcursornode.h"
#include "gui/skin/resources/fderivedbitmapnodes.h"
#include "gui/skin/resources/fpresetnode.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/resources/fshapenodes.h"
#include "gui/skin/service/skinschemeservice.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/structure/fincludenode.h"
#include "gui/skin/structure/finfonode.h"
#include "gui/skin/structure/fdefinitionnode.h"
#include "gui/skin/structure/fscriptnode.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/schemeentrynode.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/windows/ucomplexwindowshape.h"
#include "gui/windows/uwindowshape.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"
#include "io/archives/fxmlarchive.h"
#include "base/attributes/fattributes.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fpath.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(UIDescription, CmObject)

UIDescription::UIDescription() : root(new FSkinNode(this)) {}

// The copy gets a new root node of its own; the nodes of other are not carried over.
UIDescription::UIDescription(const UIDescription& other) : CmObject(other), root(new FSkinNode(this)) {}

UIDescription::~UIDescription()
{
    delete root;
}

// Holds a reference to the file system for as long as it is set here. The base path is plain text
// that goes into the source names of compiled scripts; files are opened relative to the file
// system, not by joining this text. A null path leaves it empty.
void UIDescription::setFileSystem(FFileSystem* newFileSystem, const FPath* path)
{
    fileSystem = CmRef<FFileSystem>::retain(newFileSystem);
    basePath = FString();
    if (path)
    {
        FTypes::String full;
        path->getFullPath(full);
        basePath = full;
    }
}

// ----- lookups ------------------------------------------------------------

namespace
{

// Accepts a missing section, so callers can pass the result of findSection on without testing it.
FTagNode* sectionChild(FTagNode* section, const char* name, int32_t kind)
{
    return section ? section->findSectionChild(name, kind) : nullptr;
}

// Whether list holds a preset named name, compared as presets are ordered
// (default case mode).
bool listHoldsName(FPresetList& list, const FString& name)
{
    for (int32_t i = 0; i < list.getCount(); ++i)
    {
        const char* held = list.getName(i);
        if (held && name.compareCString(held, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

// The lookup is made with kind 0, so the element is checked afterwards: a node of another kind
// found under this name counts as no template.
FTagNode* UIDescription::findTemplate(const char* name) const
{
    FTagNode* node = sectionChild(root->findSection(SkinElement::kTemplates), name, 0);
    return node && node->getElementId() == SkinElement::kTemplate ? node : nullptr;
}

FTagNode* UIDescription::findBitmapNode(const char* name) const
{
    return sectionChild(root->findSection(SkinElement::kResources), name, SkinElement::kBitmap);
}

FTagNode* UIDescription::findShapeNode(const char* name) const
{
    return sectionChild(root->findSection(SkinElement::kResources), name, SkinElement::kShape);
}

// Builds the shape from the node's areas on first use. The node takes the shape before the areas
// are added, so even if each area is skipped, the empty shape is kept and returned, now and by
// later calls. A node without children gives null and keeps nothing.
IWindowShape* UIDescription::getShape(const char* name)
{
    auto* node = dynamic_cast<FShapeNode*>(findShapeNode(name));
    if (!node)
        return nullptr;
    if (IWindowShape* cached = node->getShape())
        return cached;
    if (node->getChildCount() == 0)
        return nullptr;
    auto* shape = new UComplexWindowShape;
    node->adoptShape(shape);
    for (int32_t i = 0; i < node->getChildCount(); ++i)
    {
        auto* area = dynamic_cast<FAreaNode*>(node->getChild(i));
        if (!area)
            continue;
        // Only masked bitmaps have an outline.
        auto* bitmapNode = dynamic_cast<FBitmapNode*>(findBitmapNode(area->getBitmapName()));
        if (!bitmapNode || !bitmapNode->getMask())
            continue;
        // A missing picture drops its own area and leaves the others in the shape. The mask color
        // goes to UWindowShape separately, which is why it is not asked for here.
        UBitmap* bitmap = getBitmapFromNode(bitmapNode, false);
        if (!bitmap)
            continue;
        const FTypes::Point offset(area->getOffset().x, area->getOffset().y);
        shape->addArea(new UWindowShape(bitmap, *bitmapNode->getMask()), area->getAttach(), &offset);
    }
    return shape;
}

// The bitmap returned is held by its node. A caller that needs it beyond a replaceNodeBitmap or
// forgetBitmap on that node has to take a reference.
UBitmap* UIDescription::getBitmap(const char* name, bool applyMask)
{
    if (!name || !name[0])
        return nullptr;
    return getBitmapFromNode(findBitmapNode(name), applyMask);
}

// The preview is a bitmap node of the header, not of the resources, so getBitmap does not look for
// it.
UBitmap* UIDescription::getPreviewBitmap()
{
    FTagNode* header = root->findSection(SkinElement::kHeader);
    return getBitmapFromNode(FTagNode::findChildOf(header, "Preview-Bitmap", SkinElement::kBitmap, false), true);
}

// Tries the sources in order: pixels pending from a compiled skin, the bitmap the node already
// holds, then production. Because a held bitmap is returned as it is, applyMask counts only for
// the request that produces it, and there only for a section's source; the other kinds load with
// their mask regardless.
UBitmap* UIDescription::getBitmapFromNode(FTagNode* node, bool applyMask)
{
    auto* bitmapNode = dynamic_cast<FBitmapNode*>(node);
    if (!bitmapNode)
        return nullptr;
    // Pixels a compiled skin still holds are decoded now; should they be
    // unreadable, the picture comes from its file as for a skin read from
    // its source.
    if (!bitmapNode->getBitmap() && bitmapNode->hasPendingPixels())
        bitmapNode->readPendingPixels();
    if (UBitmap* cached = bitmapNode->getBitmap())
        return cached;
    // A path that names a resource leading back to a node being produced,
    // or a chain longer than any skin needs, gives nothing.
    if (bitmapNode->isProducing() || productionDepth >= kMaxProductionDepth)
        return nullptr;
    // The mark and the depth must be undone together after production, so no return may come
    // between. Example: section A has the path "B" and section B the path "A", and neither is a
    // file. A asks for B, B asks for A, A is marked and gives null, so B and then A give null as
    // well and the depth is back where it began.
    bitmapNode->setProducing(true);
    ++productionDepth;
    UBitmap* result = produceBitmap(bitmapNode, applyMask);
    --productionDepth;
    bitmapNode->setProducing(false);
    return result;
}

// Tests by opening the file, so a path that openSkinFile refuses counts as absent. A file that
// opens but cannot be decoded counts as present, and produceBitmap then does not turn to a
// resource of that name.
bool UIDescription::isSkinFilePresent(const char* pathText) const
{
    FStream* stream = openSkinFile(pathText);
    if (!stream)
        return false;
    closeSkinFile(stream);
    return true;
}

// Makes the node's bitmap and stores it in the node. A plain bitmap is its file; a derived kind
// first gets a source picture and then wraps or cuts it. The pointer returned is the one the node
// holds.
UBitmap* UIDescription::produceBitmap(FBitmapNode* node, bool applyMask)
{
    const int32_t kind = node->getElementId();
    if (kind == SkinElement::kBitmap)
        return loadBitmapFile(node, true);

    // The derived kinds: their own file, else the bitmap resource their path
    // names. A file wins over a resource of the same name.
    const bool fromFile = isSkinFilePresent(node->getPath());
    // A section passes on the caller's wish about the mask, while the other derived kinds take a
    // source with its mask applied.
    const bool maskSource = kind == SkinElement::kSection ? applyMask : true;
    // Neither branch hands over a reference. loadBitmapFile also stores the file's picture in this
    // same node, and setBitmap below replaces it, so the source needs a reference of its own until
    // the derived object exists.
    UBitmap* loaded = fromFile ? loadBitmapFile(node, maskSource) : getBitmap(node->getPath(), maskSource);
    if (!loaded)
        return nullptr;
    // The derived object takes its own reference; the node's cache then
    // holds the derived object instead of the loaded file.
    CmRef<UBitmap> source = CmRef<UBitmap>::retain(loaded);
    CmRef<UBitmap> result;
    switch (kind)
    {
        case SkinElement::kFilmStrip:
        {
            auto* strip = static_cast<FFilmStripNode*>(node);
            result = CmRef<UBitmap>::adopt(new UFilmStrip(source.get(), strip->getFrameCount(),
                                                          strip->getFrameAlign() == FFilmStripNode::kHorizontal,
                                                          strip->getInterval(), strip->getDefaultFrame()));
            break;
        }
        case SkinElement::kDynamicBitmap:
        {
            auto* dynamic = static_cast<FDynamicBitmapNode*>(node);
            result = CmRef<UBitmap>::adopt(new UDynamicBitmap(source.get(), dynamic->getStyle(), dynamic->getCenter()));
            break;
        }
        case SkinElement::kThemeBitmap:
        {
            // The factory works on UDIBitmap pixels. With another bitmap class as source, or with
            // no factory installed, result stays null.
            auto* pixels = cmCast<UDIBitmap>(source.get());
            SkinThemeBitmapFactory factory = getSkinThemeBitmapFactory();
            if (pixels && factory)
                result = CmRef<UBitmap>::adopt(factory(pixels, static_cast<FThemeBitmapNode*>(node)->getGroup()));
            break;
        }
        case SkinElement::kSection:
            result = CmRef<UBitmap>::adopt(cutSection(static_cast<FSectionNode*>(node), source.get(), fromFile));
            break;
        default:
            break;
    }
    // Also runs when result is null: the node then gives up the raw file picture that
    // loadBitmapFile left in it, so the next request does not mistake that picture for the derived
    // one.
    node->setBitmap(result.get());
    return node->getBitmap();
}

// Returns a new reference that produceBitmap adopts, or null. A reference to another resource
// becomes a UBitmapSection on that source; a reference whose source came from a file is cut
// without further changes; otherwise the node's mask and alpha are put on the cut.
UBitmap* UIDescription::cutSection(FSectionNode* node, UBitmap* source, bool fromFile)
{
    // Only the part of the rectangle inside the source is read.
    URect part(node->getRect());
    // intersect narrows part itself. With a source spanning x 0 to 100, a rectangle from 90 to 130
    // becomes 90 to 100, so the result is 10 wide and not 40. A rectangle wholly outside gives
    // null.
    if (!part.intersect(source->getRect()))
        return nullptr;
    if (!fromFile && node->isReference())
        return new UBitmapSection(source, part);
    UBitmap* cut = source->createSection(part);
    if (!cut)
        return nullptr;
    if (node->isReference())
        return cut;
    if (node->getMask())
        cut->setMaskColor(*node->getMask());
    // An alpha of -1 leaves the cut's alpha alone. Other values need pixels to write to, so a cut
    // that is not a UDIBitmap keeps what it has.
    if (node->getAlpha() != -1)
        if (auto* pixels = cmCast<UDIBitmap>(cut))
            pixels->setAlpha(node->getAlpha());
    return cut;
}

// Creates the font from the bitmap resource the node names. If that bitmap is missing nothing is
// kept, so a later call tries again.
UBitmapFont* UIDescription::getBitmapFont(const char* name)
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    auto* node =
        dynamic_cast<FBitmapFontNode*>(FTagNode::findChildOf(resources, name, FBitmapFontNode::kElementId, false));
    if (!node)
        return nullptr;
    if (UBitmapFont* cached = node->getFont())
        return cached;
    UBitmap* strip = getBitmap(node->getBitmapName(), true);
    if (!strip)
        return nullptr;
    CmRef<UBitmapFont> font = CmRef<UBitmapFont>::adopt(node->createFont(strip));
    // The node takes its own reference here; the local one ends with this function, which is why
    // the result is read back from the node.
    node->setFont(font.get());
    return node->getFont();
}

// Asks the getters for the bitmaps, cursors, bitmap fonts and collections of the resources, which
// fills the nodes' caches. The order of the resources does not matter, as a derived bitmap pulls
// in its source by name. Shapes, presets and scripts are not touched.
void UIDescription::preloadResources()
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    std::vector<FBitmapNode*> temporary;
    for (int32_t i = 0; resources && i < resources->getChildCount(); ++i)
    {
        FTagNode* node = resources->getChild(i);
        if (node->isKindOf(SkinElement::kBitmap))
        {
            getBitmapFromNode(node, true);
            // A substring test, so the word may stand among others in the data. The node is only
            // noted here, because a resource further down may still need it as a source; dropping
            // it at once would have its file decoded again.
            if (std::strstr(node->getData(), "temporary"))
                temporary.push_back(static_cast<FBitmapNode*>(node));
        }
        else if (node->getElementId() == SkinElement::kCursor)
            loadCursor(dynamic_cast<FCursorNode*>(node));
        else if (node->getElementId() == FBitmapFontNode::kElementId)
            getBitmapFont(node->getName());
        else if (node->getElementId() == SkinElement::kCollection)
            getCollection(node->getName());
    }
    // Pictures that only served as sources of others are not kept by their
    // own nodes; what was derived from them holds its own reference.
    for (FBitmapNode* node : temporary)
        node->setBitmap(nullptr);
    // The preview lies in the header, outside the loop above, and needs its own request.
    if (root->findSection(SkinElement::kHeader))
        getPreviewBitmap();
}

// Reads the node's file, applies the node's alpha and, if asked, its mask color, and stores the
// result in the node. After the return the node's reference is what keeps the bitmap alive. On
// failure the node is left as it was, so the next request reads the file again.
UBitmap* UIDescription::loadBitmapFile(FBitmapNode* node, bool applyMask)
{
    if (!node)
        return nullptr;
    FStream* stream = openSkinFile(node->getPath());
    if (!stream)
        return nullptr;
    auto bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap);
    bool read = readBitmapFromStream(*bitmap, *stream, 32) && bitmap->hasPixels();
    // Closed before the result is looked at, so that a failed read gives the stream back too.
    closeSkinFile(stream);
    if (!read)
        return nullptr;
    bitmap->setAlpha(node->getAlpha());
    if (applyMask && node->getMask())
        bitmap->setMaskColor(*node->getMask());
    node->setBitmap(bitmap.get());
    return bitmap.get();
}

// Gathers the bitmaps of the node's children in their order. A child that gives no bitmap is left
// out without a placeholder. The collection is created with the first usable bitmap, so a node
// with none returns null and keeps no empty collection.
UBitmapCollection* UIDescription::getCollection(const char* name)
{
    if (!name || !name[0])
        return nullptr;
    auto* node = dynamic_cast<FCollectionNode*>(
        sectionChild(root->findSection(SkinElement::kResources), name, SkinElement::kCollection));
    if (!node)
        return nullptr;
    if (UBitmapCollection* cached = node->getCollection())
        return cached;
    CmRef<UBitmapCollection> collection;
    for (int32_t i = 0; i < node->getChildCount(); ++i)
    {
        FTagNode* child = node->getChild(i);
        if (!child->isKindOf(SkinElement::kBitmap))
            continue;
        UBitmap* bitmap = getBitmapFromNode(child, true);
        if (!bitmap)
            continue;
        if (!collection)
            collection = CmRef<UBitmapCollection>::adopt(new UBitmapCollection);
        // The collection takes over a reference of its own.
        bitmap->addRef();
        collection->add(bitmap);
    }
    if (!collection)
        return nullptr;
    // The node takes over the one reference made above; detach keeps the local holder from
    // releasing it as well.
    node->adoptCollection(collection.detach());
    return node->getCollection();
}

// Finds the node by the identity of the object, not by name, and stops at the first match. The
// search covers the direct children of the resources: bitmaps inside a collection and the header's
// preview are not found.
bool UIDescription::forgetBitmap(UBitmap* object)
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    if (!object || !resources)
        return false;
    for (int32_t i = 0; i < resources->getChildCount(); ++i)
    {
        auto* node = dynamic_cast<FBitmapNode*>(resources->getChild(i));
        if (node && node->getBitmap() == object)
        {
            node->forgetBitmap();
            return true;
        }
    }
    return false;
}

// Since getBitmapFromNode returns a held bitmap before producing one, object is what later
// requests for this node get. Things already derived from the old bitmap are not updated. A node
// that is not a bitmap node is ignored.
void UIDescription::replaceNodeBitmap(FTagNode* bitmapNode, UBitmap* object)
{
    if (auto* node = dynamic_cast<FBitmapNode*>(bitmapNode))
        node->setBitmap(object);
}

// A cursor of the skin goes before a built-in one of the same name. If the skin has such a node
// but its file cannot be loaded, the result is null; the built-in cursor is not used in its place.
UCursor* UIDescription::getCursor(const char* name)
{
    if (!name || !name[0])
        return nullptr;
    if (auto* node = dynamic_cast<FCursorNode*>(
            sectionChild(root->findSection(SkinElement::kResources), name, SkinElement::kCursor)))
        return loadCursor(node);
    // The cursor cache keeps the built-in cursor; the caller gets none of
    // the reference the cache hands out.
    UCursor* cursor = UCursor::getCursorByName(name);
    if (cursor)
        cursor->release();
    return cursor;
}

// The cursor reads itself from the stream, and an empty one means the read failed. It goes into
// the node after that test, so a failure is not kept and the next call tries again.
UCursor* UIDescription::loadCursor(FCursorNode* node)
{
    if (!node)
        return nullptr;
    if (UCursor* cached = node->getCursor())
        return cached;
    FStream* stream = openSkinFile(node->getPath());
    if (!stream)
        return nullptr;
    auto cursor = CmRef<UCursor>::adopt(new UCursor(*stream));
    closeSkinFile(stream);
    if (cursor->isEmpty())
        return nullptr;
    node->adoptCursor(cursor.detach());
    return node->getCursor();
}

// An animation node whose "bitmap" attribute names a filmstrip gives a filmstrip animation, and
// animatedBitmap is not used then. In the other cases, such as no node, no attribute or a bitmap
// that is no filmstrip, makeBitmapAnimation decides from the name.
UAnimation* UIDescription::createAnimation(const char* name, UView* view, UBitmap* animatedBitmap)
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    auto* node =
        dynamic_cast<FAnimationNode*>(resources ? resources->findSectionChild(name, SkinElement::kAnimation) : nullptr);
    const char* bitmapName = node ? node->getKeptAttribute("bitmap") : nullptr;
    if (auto* strip = cmCast<UFilmStrip>(bitmapName ? getBitmap(bitmapName, true) : nullptr))
    {
        auto* animation = new UFilmStripAnimation(view, strip);
        // Takes the low byte from the node and keeps the high byte the new animation set for
        // itself: 0x0105 in the animation and 0x0203 in the node give 0x0103.
        animation->setMode(uint16_t((animation->getMode() & 0xFF00) | (node->getMode() & 0xFF)));
        return animation;
    }
    return makeBitmapAnimation(name, view, animatedBitmap);
}

bool UIDescription::loadSchemeCursors()
{
    FTagNode* scheme = root->findSection(SkinElement::kScheme);
    bool loaded = false;
    for (int32_t i = 0; fileSystem && scheme && i < scheme->getChildCount(); ++i)
    {
        // loadCursor stands to the left of the ||, so it runs for each cursor even after one has
        // succeeded. With the operands swapped, loading would stop at the first success.
        if (scheme->getChild(i)->getElementId() == SkinElement::kCursor)
            loaded = loadCursor(static_cast<FCursorNode*>(scheme->getChild(i))) != nullptr || loaded;
    }
    return loaded;
}

// Returns how many presets were added in this run; files that cannot be read and names already in
// their list do not count. Without a file system nothing is loaded.
int32_t UIDescription::loadPresets()
{
    FTagNode* resources = root->findSection(SkinElement::kResources);
    int32_t added = 0;
    for (int32_t i = 0; fileSystem && resources && i < resources->getChildCount(); ++i)
    {
        if (resources->getChild(i)->getElementId() != SkinElement::kPreset)
            continue;
        auto* node = static_cast<FPresetNode*>(resources->getChild(i));
        FStream* stream = openSkinFile(node->getPath());
        if (!stream)
            continue;
        // The file's root element names the kind: "<list name>Preset".
        const std::string rootName = std::string(node->getData()) + "Preset";
        auto tree = CmRef<FAttributes>::adopt(new FAttributes);
        bool read = false;
        {
            // The inner block ends the archive's life before the stream it reads from is closed.
            FXmlArchive archive(stream, false);
            read = archive.readAttributes(rootName.c_str(), tree.get());
        }
        closeSkinFile(stream);
        // The object comes with a reference that belongs to this function. A successful add passes
        // it to the list; the paths that do not add the object have to release it.
        CmObject* object = read ? tree->getObject("Preset", "CmObject") : nullptr;
        if (!object)
            continue;
        FPresetList* list = FPresetPool::instance().getList(node->getData(), false);
        // A permanent preset is saved with the user's presets and comes back
        // from the user's file at the next start, and every skin load or
        // reload runs this again: a name the list already holds (from the
        // user's file or an earlier load of this skin) is the same preset,
        // so it is not added twice: the copy the list holds, with the
        // user's changes to it, stays.
        if (listHoldsName(*list, node->getNameString()))
        {
            object->release();
            continue;
        }
        // The list's flag marks the skin's presets permanent; a "temporary"
        // one is left read-only, so that dropping the read-only presets
        // drops it.
        const bool permanent = (node->getFlags() & FPresetNode::kTemporary) == 0;
        if (list->add(object, node->getName(), permanent, -1) < 0)
            object->release();
        else
            ++added;
    }
    return added;
}

FTagNode* UIDescription::findScriptNode(const char* name) const
{
    return FTagNode::findChildOf(root->findSection(SkinElement::kScripts), name, SkinElement::kScript, false);
}

// Compiles the script's text on first use and keeps the result in the node. While compiling gives
// nothing, the node stays without a script and each call compiles again.
UIScript* UIDescription::getScript(const char* name)
{
    auto* node = dynamic_cast<FScriptNode*>(findScriptNode(name));
    if (!node)
        return nullptr;
    if (!node->getScript())
    {
        // The source name joins the base path and the script's name: "skins/blue/" and "onLoad"
        // give "skins/blue/@onLoad".
        const std::string sourceName = std::string(getBasePath()) + "@" + node->getName();
        node->setScript(UIScript::compile(node->getText(), -1, sourceName.c_str()));
    }
    return static_cast<UIScript*>(node->getScript());
}

// The script runs without a view, so "onLoad" cannot count on one. A skin without that script is
// left alone.
void UIDescription::runOnLoad()
{
    if (UIScript* script = getScript("onLoad"))
        script->runForView(nullptr);
}

// out may be null when the caller wants to know just whether the name is defined. It is not
// written when the name is missing.
bool UIDescription::getDefinition(const char* name, int32_t* out) const
{
    auto* node = static_cast<FDefinitionNode*>(
        FTagNode::findChildOf(root->findSection(SkinElement::kDefinitions), name, SkinElement::kDefine, false));
    if (!node)
        return false;
    if (out)
        *out = node->getValue();
    return true;
}

bool UIDescription::getColor(const char* name, UColor* out) const
{
    FTagNode* node = FTagNode::findChildOf(root->findSection(SkinElement::kScheme), name, SkinElement::kColor, false);
    auto* entry = dynamic_cast<ISchemeEntryNode*>(node);
    if (!entry)
        return false;
    UColor color;
    // Read into a local color first, so that out keeps its old value when the entry cannot give
    // one.
    if (!entry->getEntryColor(color))
        return false;
    if (out)
        *out = color;
    return true;
}

// Changes the entry of that name, or adds a color node when the scheme has none. False means the
// color was not stored.
bool UIDescription::setColor(const char* name, const UColor& color)
{
    FTagNode* scheme = root->getScheme();
    if (!scheme)
        return false;
    FTagNode* node = scheme->findChild(name, SkinElement::kColor, false);
    if (!node)
    {
        node = createTagNode(SkinElement::kColor);
        if (!node)
            return false;
        node->setName(name);
        // The scheme owns the node once addChild succeeds; until then it belongs to this function,
        // which deletes it if it is refused.
        if (!scheme->addChild(node))
        {
            delete node;
            return false;
        }
    }
    auto* entry = dynamic_cast<ISchemeEntryNode*>(node);
    if (!entry)
        return false;
    entry->setEntryColor(color);
    return true;
}

FTagNode* UIDescription::findInfo(const char* name) const
{
    return FTagNode::findChildOf(root->findSection(SkinElement::kHeader), name, SkinElement::kInfo, false);
}

// An info entry goes before a header bitmap of the same name; for the bitmap the text given is its
// path. out may be null and is written on success only.
bool UIDescription::getInfo(const char* name, FString* out) const
{
    FTagNode* header = root->findSection(SkinElement::kHeader);
    if (!header)
        return false;
    if (auto* info = static_cast<FInfoNode*>(header->findChild(name, SkinElement::kInfo, false)))
    {
        if (out)
            *out = FString(FTypes::String(info->getValue()));
        return true;
    }
    if (auto* bitmap = dynamic_cast<FResNode*>(header->findChild(name, SkinElement::kBitmap, false)))
    {
        if (out)
            *out = FString(FTypes::String(bitmap->getPath()));
        return true;
    }
    return false;
}

// With create false, a name without an info entry is left missing and the result is false. A
// header bitmap of that name does not count as an entry here: a new info entry is added beside it,
// and getInfo then finds the info first.
bool UIDescription::setInfo(const char* name, const char* value, bool create)
{
    FTagNode* header = root->getHeader();
    if (!header)
        return false;
    if (auto* info = static_cast<FInfoNode*>(header->findChild(name, SkinElement::kInfo, false)))
    {
        info->setValue(value);
        return true;
    }
    if (!create)
        return false;
    auto* info = new FInfoNode(name, value);
    if (!header->addChild(info))
    {
        delete info;
        return false;
    }
    return true;
}

// A scheme section without entries counts as no scheme.
bool UIDescription::hasScheme() const
{
    FTagNode* scheme = root->findSection(SkinElement::kScheme);
    return scheme && scheme->getChildCount() > 0;
}

// ----- whole description ----------------------------------------------------

void UIDescription::resolveTemplates()
{
    FTagNode* templates = root->findSection(SkinElement::kTemplates);
    if (!templates)
        return;
    for (int32_t i = 0; i < templates->getChildCount(); i++)
    {
        FTagNode* node = templates->getChild(i);
        // Other kinds of node in this section are passed over, in line with findTemplate, which
        // does not return them either.
        if (node->getElementId() == SkinElement::kTemplate)
            node->resolve();
    }
}

void UIDescription::storeScheme(UScheme* scheme)
{
    if (ISkinSchemeService* service = getSkinSchemeService())
        service->storeToSection(scheme, root->getScheme());
}

namespace
{

// Adds a path for each named child of the wanted element. The result is the length of the whole
// list, not the number added: a list that held 2 paths and gains 3 gives 5. Without a header it is
// 0, whatever the list holds. checkCondition is for include nodes only, as the child is cast to
// one.
int32_t collectFiles(FTagNode* header, CmArray& list, int32_t elementId, bool checkCondition)
{
    if (!header)
        return 0;
    for (int32_t i = 0; i < header->getChildCount(); i++)
    {
        FTagNode* child = header->getChild(i);
        if (child->getElementId() != elementId || !child->getName()[0])
            continue;
        if (checkCondition)
        {
            const char* condition = static_cast<FIncludeNode*>(child)->getCondition();
            // A file is left out only if its condition was evaluated and failed. An empty
            // condition, or no shared wizard to evaluate it, keeps the file in.
            if (condition[0] && UIWizard::sharedWizard &&
                !UIWizard::sharedWizard->evaluateCondition(condition, nullptr))
                continue;
        }
        auto* path = new FPath(UIDescription::makeSkinPath(child->getName()));
        // A list that refuses the path leaves the reference here, so it is released.
        if (!list.add(path))
            path->release();
    }
    return list.getCount();
}

}  // namespace

int32_t UIDescription::collectIncludes(CmArray& list) const
{
    return collectFiles(root->findSection(SkinElement::kHeader), list, SkinElement::kInclude, true);
}

// Unlike includes, translation files are taken without a condition.
int32_t UIDescription::collectTranslations(CmArray& list) const
{
    return collectFiles(root->findSection(SkinElement::kHeader), list, SkinElement::kTranslations, false);
}

void UIDescription::loadTranslations()
{
    if (!fileSystem)
        return;
    CmArray paths(0, 10);
    // collectFiles passes its references on to the array and keeps none, so the array is made
    // their owner before it is filled.
    paths.setOwnership(1);
    collectTranslations(paths);
    for (int32_t i = 0; i < paths.getCount(); i++)
    {
        FTypes::String text;
        static_cast<FPath*>(paths.at(i))->getFullPath(text);
        int64_t size = 0;
        FStream* stream = openSkinFile(text.text(), &size);
        if (!stream)
            continue;
        // Checked before the buffer is allocated, so the size reported for a file cannot ask for
        // more memory than the limit allows. Empty files are skipped.
        if (size > 0 && size <= UTranslator::kMaxFileSize)
        {
            std::vector<char> bytes(static_cast<size_t>(size));
            // The read may give fewer bytes than the size reported, so the parser gets the count
            // actually read.
            int64_t got = stream->read(bytes.data(), size);
            if (got > 0)
                UTranslator::get().parseText(bytes.data(), static_cast<int32_t>(got), true);
        }
        closeSkinFile(stream);
    }
}

// Moves the nodes of other into this description rather than copying them, and uses up the
// caller's reference to other. If other is null or this description itself, nothing happens and no
// reference is released. Scripts are not among the sections moved; those still in other stay
// behind with it.
void UIDescription::merge(UIDescription* other)
{
    if (!other || other == this)
        return;
    FSkinNode* source = other->root;
    // Templates and resources are moved with the sorted flag, the other sections without it.
    const struct
    {
        int32_t id;
        bool sorted;
    } order[] = {{SkinElement::kHeader, false},
                 {SkinElement::kTemplates, true},
                 {SkinElement::kResources, true},
                 {SkinElement::kScheme, false},
                 {SkinElement::kDefinitions, false}};
    for (const auto& section : order)
    {
        FTagNode* from = source->findSection(section.id);
        if (!from || from->getChildCount() == 0)
            continue;
        FTagNode* to = nullptr;
        switch (section.id)
        {
            case SkinElement::kHeader:
                to = root->getHeader();
                break;
            case SkinElement::kTemplates:
                to = root->getTemplates();
                break;
            case SkinElement::kResources:
                to = root->getResources();
                break;
            case SkinElement::kScheme:
                to = root->getScheme();
                break;
            default:
                to = root->getDefinitions();
                break;
        }
        if (to)
            from->moveChildrenTo(*to, section.sorted);
    }
    other->release();
}

// ----- files ------------------------------------------------------------------

FPath UIDescription::makeSkinPath(const char* pathText)
{
    // Splits at the last "/" and leaves that slash with the folder: "images/knobs/big.png" becomes
    // the folder "images/knobs/" and the name "big.png". Without a slash the folder is empty. A
    // null text is treated as an empty one.
    const char* text = pathText ? pathText : "";
    const char* slash = std::strrchr(text, '/');
    if (!slash)
        return FPath(text, "", FPath::kFile);
    std::string folder(text, static_cast<size_t>(slash - text) + 1);
    return FPath(slash + 1, folder.c_str(), FPath::kFile);
}

// Accepts a relative path that has no ".." component. Both slash characters separate components,
// so "a/../b" and "a\..\b" are refused, while "a..b/c" passes because its first component is four
// characters long and not exactly "..".
bool UIDescription::isSafeSkinPath(const char* pathText)
{
    if (!pathText || !pathText[0] || pathText[0] == '/' || pathText[0] == '\\')
        return false;
    // A drive or volume prefix ("C:") is absolute too.
    if (std::strchr(pathText, ':'))
        return false;
    const char* component = pathText;
    // The loop runs up to and including the closing zero, so the last component is tested too and
    // "images/.." is refused.
    for (const char* p = pathText;; p++)
    {
        if (*p == '/' || *p == '\\' || *p == 0)
        {
            size_t length = static_cast<size_t>(p - component);
            if (length == 2 && component[0] == '.' && component[1] == '.')
                return false;
            if (*p == 0)
                break;
            component = p + 1;
        }
    }
    return true;
}

// Gives null without a file system or for a path that isSafeSkinPath refuses, and size is not
// written then. A stream returned from here has to go back through closeSkinFile.
FStream* UIDescription::openSkinFile(const char* pathText, int64_t* size) const
{
    if (!fileSystem || !isSafeSkinPath(pathText))
        return nullptr;
    FPath path = makeSkinPath(pathText);
    // Set before the file is opened, so a size alone does not tell that opening succeeded; the
    // stream does.
    if (size)
        *size = fileSystem->getFileSize(path);
    return fileSystem->openFile(path, FFileSystem::kOpenForReading, nullptr);
}

// The stream goes to the file system set at this moment, so setFileSystem must not be called
// between opening and closing.
void UIDescription::closeSkinFile(FStream* stream) const
{
    if (stream && fileSystem)
        fileSystem->closeStream(stream);
}

/*
 * Builds and keeps the list of skins the program can offer. scanSkins gathers candidates from one
 * folder and passes each through addSkin and validatePack, which parses the skin and fills the
 * pack kept in packs. A skin that is already loaded comes in through setCurrentSkin instead and is
 * listed without validation. A menu choice arrives in handleMessage as "MenuSelect" and is turned
 * into a posted "loadSkin", so the load happens in a later message. currentPack only borrows an
 * element of packs, so the two must change together.
 */
#include "gui/skinmanager/fskinmanager.h"

#include <cstdio>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/application/uapplication.h"
#include "gui/controls/buttons/uvaluemenu.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uiparser.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinmanager/fskinpack.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/resources/fresourcearchive.h"
#include "io/settings/defaults/applicationname.h"
#include "io/xml/fxmlparser.h"

CM_DEFINE_CLASS(FSkinManager, CmObject)

namespace
{

constexpr const char* kSkinManagerSkinFile = "skin.xml";
UTranslatableText skinManagerMenuTitle{"Skins"};

// Where the search for the skins folder ended.
enum class SkinsFolderSearch
{
    kFound,
    kNone,
    kReachedRoot,
};

// Used for folders as well as files. Without a file system instance nothing exists, so a scan then
// finds no skins folder and returns 0.
bool skinManagerFileExists(FPath& path)
{
    FFileSystem* files = FFileSystem::instance;
    return files && files->fileExists(path);
}

// The format must hold exactly one %s. Texts longer than 1199 characters are cut, and a null name
// prints as nothing.
void showSkinManagerAlert(const char* format, const char* name)
{
    char message[1200];
    std::snprintf(message, sizeof(message), format, name ? name : "");
    UAlert::showNoteAlert(message);
}

}  // namespace

FSkinManager::FSkinManager()
{
    // The list takes over one reference for each pack added, which is why packs enter it through
    // detach() or straight from clone().
    packs.setOwnership(1);
}

FSkinManager::FSkinManager(const FSkinManager& other) : CmObject(other), preferredPath(other.preferredPath)
{
    packs.setOwnership(1);
    for (int32_t i = 0; i < other.packs.getCount(); i++)
    {
        auto* source = static_cast<FSkinPack*>(other.packs.at(i));
        auto* copy = static_cast<FSkinPack*>(source->clone());
        packs.add(copy);
        // The current pack points into this manager's own list, so that it
        // stays valid when the other manager goes.
        if (source == other.currentPack)
            currentPack = copy;
    }
}

FSkinManager::~FSkinManager()
{
    // Another manager, such as a copy, may be the registered one; its registration must survive
    // this destructor.
    if (ISkinManager::get() == static_cast<ISkinManager*>(this))
        ISkinManager::set(nullptr);
    currentPack = nullptr;
    packs.removeAll();
}

void FSkinManager::setInstance(FSkinManager* manager)
{
    ISkinManager::set(manager);
}

FSkinManager* FSkinManager::getInstance()
{
    // Also null when the registered ISkinManager is of another class.
    return dynamic_cast<FSkinManager*>(ISkinManager::get());
}

// ----- scanning ------------------------------------------------------------------------

namespace
{

// The skins folder: "Skins" in the bundle's Contents, else "skins" one,
// two, three and five levels above Contents. The search gives up when an
// ascent before the third-level candidates reaches the root.
SkinsFolderSearch findSkinManagerSkinsFolder(FNPath& path)
{
    path = FNPath(FPath::kFolder);
    path.setName("Skins");
    if (!path.setFolderLocation(FNPath::kBundleContentsFolder, nullptr, false))
        return SkinsFolderSearch::kNone;
    if (skinManagerFileExists(path))
        return SkinsFolderSearch::kFound;
    // Ascents before the candidates one, two, three and five levels up.
    static constexpr int32_t kAscents[] = {2, 2, 2, 3};
    // The first ascent of each round only leaves the candidate that failed. From
    // /Apps/Studio.app/Contents/Skins, two ascents give /Apps/Studio.app/skins, two more give
    // /Apps/skins, and the next two land on the root, where the search gives up. The last round
    // climbs three because it skips the fourth level.
    for (int32_t candidate = 0; candidate < 4; candidate++)
    {
        for (int32_t step = 0; step < kAscents[candidate]; step++)
            if (!path.ascend())
                return SkinsFolderSearch::kReachedRoot;
        // The five-levels-up candidate is exempt, so a skins folder directly under the root is
        // accepted there but not at the three nearer levels.
        if (candidate < 3 && path.isRoot())
            return SkinsFolderSearch::kReachedRoot;
        path.descend("skins", FPath::kFolder);
        if (skinManagerFileExists(path))
            return SkinsFolderSearch::kFound;
    }
    return SkinsFolderSearch::kNone;
}

}  // namespace

// Adds to the list without clearing it: packs from an earlier scan stay, and they count for the
// bundle fallback and for the returned number.
int32_t FSkinManager::scanSkins(const char* preferredName)
{
    const char* wanted = preferredName ? preferredName : "";
    preferredPath.setName(wanted);
    FNPath folder;
    // Without a skins folder there is nothing to list; the bundle's own
    // skin stands in only for a skins folder that holds no skin.
    if (findSkinManagerSkinsFolder(folder) != SkinsFolderSearch::kFound)
        return 0;
    FNFileIterator iterator(&folder, 1);
    while (FPath* entry = iterator.next())
    {
        auto* native = cmCast<FNPath>(entry);
        if (!native || !isSkinCandidate(native))
            continue;
        FTypes::String baseName;
        native->getNameWithoutExtension(baseName, false);
        // The extension is left out, so the wanted name "Dark" matches a file "Dark.xml" as well
        // as a folder "Dark". When several entries match, the last one listed wins.
        const bool preferred = baseName.compareCString(wanted) == 0;
        FNPath skin(*native);
        if (skin.isFolder())
        {
            // A folder is listed under the path of its skin.xml, so the file type has to be
            // detected again for the new target.
            skin.descend(kSkinManagerSkinFile, FPath::kFile);
            skin.detectFileType(false);
        }
        // Set before validation, so this path can name a skin that addSkin then rejects;
        // getDefaultSkinPath checks the list for that reason.
        if (preferred)
            preferredPath = skin;
        addSkin(&skin);
    }
    if (packs.getCount() == 0)
        addBundleSkin();
    return packs.getCount();
}

void FSkinManager::addBundleSkin()
{
    FNPath resources(FPath::kFolder);
    resources.setName("Resources");
    if (!resources.setFolderLocation(FNPath::kBundleContentsFolder, nullptr, false) ||
        !skinManagerFileExists(resources))
        return;
    // The packed skin takes precedence: skin.xml is tried only when no skin.kbw exists, not when
    // skin.kbw fails validation.
    FNPath packed("skin.kbw", resources, FPath::kFile);
    if (skinManagerFileExists(packed))
    {
        addSkin(&packed);
        return;
    }
    FNPath xml(kSkinManagerSkinFile, resources, FPath::kFile);
    if (skinManagerFileExists(xml))
        addSkin(&xml);
}

bool FSkinManager::isSkinCandidate(FPath* path)
{
    if (!path)
        return false;
    // For files the type alone decides, whatever they contain; the content is first looked at in
    // validatePack.
    const FFileType& type = path->getFileType();
    if (type.matches(FXmlParser::getXmlFileType()) || type.matches(getResourceFileType()))
        return true;
    if (!path->isFolder())
        return false;
    auto* native = cmCast<FNPath>(path);
    if (!native)
        return false;
    FNPath skin(kSkinManagerSkinFile, *native, FPath::kFile);
    return skinManagerFileExists(skin);
}

// ----- the list -------------------------------------------------------------------------

FSkinPack* FSkinManager::getSkinAt(int32_t index) const
{
    if (index < 0 || index >= packs.getCount())
        return nullptr;
    return static_cast<FSkinPack*>(packs.at(index));
}

bool FSkinManager::contains(FPath* path) const
{
    if (!path)
        return false;
    // A temporary pack serves as the search key, since packs compare by path; its info texts stay
    // empty and play no part.
    FSkinPack probe(path);
    return packs.containsEqual(&probe);
}

bool FSkinManager::validateSkin(FPath* path, bool showAlerts)
{
    // The info that validation reads goes into this temporary pack and is dropped with it; the
    // list is not touched.
    FSkinPack probe(path);
    return validatePack(&probe, showAlerts);
}

bool FSkinManager::addSkin(FPath* path)
{
    auto pack = CmRef<FSkinPack>::adopt(new FSkinPack(path));
    // Checked before validation, so a listed skin is not parsed a second time and keeps the info
    // it already has.
    if (packs.containsEqual(pack.get()))
        return true;
    if (!validatePack(pack.get(), false))
        return false;
    packs.add(pack.detach());
    return true;
}

void FSkinManager::addLoadedSkin(FPath* path, UIDescription* description)
{
    auto pack = CmRef<FSkinPack>::adopt(new FSkinPack(path));
    pack->readSkinInfo(description);
    // An equal listed pack becomes current as it stands; the new pack, with the info just read, is
    // released on return.
    if (auto* listed = static_cast<FSkinPack*>(packs.findEqual(pack.get())))
    {
        currentPack = listed;
        return;
    }
    // Must come before detach(), which leaves the reference empty.
    currentPack = pack.get();
    packs.add(pack.detach());
}

bool FSkinManager::validatePack(FSkinPack* pack, bool showAlerts)
{
    auto* path = pack ? cmCast<FNPath>(pack->getPath()) : nullptr;
    if (!path)
        return false;
    FPath relative;
    // The pack's location is opened as a file system of its own, with relative naming the skin
    // file inside it, so the steps below are the same for folders and packed skins.
    auto system = CmRef<FVFileSystem>::adopt(UIWizard::openSkinLocation(path, &relative));
    if (!system)
        return false;
    // A valid compiled cache holds the header as it was parsed; a changed
    // skin has no valid cache and is parsed again.
    auto description = CmRef<UIDescription>::adopt(readCompiledSkin(*path, true));
    if (!description)
    {
        FStream* stream = system->openFile(relative, FFileSystem::kOpenForReading, nullptr);
        if (!stream)
        {
            // A pack or folder without its skin file is no skin at all.
            if (showAlerts)
                showSkinManagerAlert("'%s' is no valid skin file for this application!", path->getName());
            return false;
        }
        UIParser parser(stream, system.get());
        const bool parsed = parser.parse(nullptr);
        // The parser reads from this stream, so it is closed only after parsing, and before the
        // result is checked so that both outcomes close it.
        system->closeStream(stream);
        if (!parsed)
        {
            if (showAlerts)
            {
                FString text(FTypes::String("Skin validation failed: "));
                text.appendCString(parser.getErrorText());
                text.appendCString("\n");
                text.appendString(parser.getErrorLine());
                UAlert::showNoteAlert(text.text());
            }
            return false;
        }
        // The parser ends with this block while the description is needed after it, so the
        // description is taken out of it here.
        description = CmRef<UIDescription>::adopt(parser.takeDescription(false));
        if (!description)
            return false;
    }
    // Done before readSkinInfo, which asks the description for its preview bitmap.
    description->setFileSystem(system.get(), &relative);
    bool valid = true;
    FString application;
    // A skin without an "Application" entry counts as valid. Otherwise the program's name has to
    // be found in the text: a position of 0 or more passes, -1 does not.
    if (description->getInfo("Application", &application))
        valid = application.findCString(getApplicationName(), -1, 2) >= 0;
    // The pack gets its info even when the skin belongs to another program; only the return value
    // tells the two apart.
    pack->readSkinInfo(description.get());
    // Lets the description go before the alert is shown and before the file system it was given.
    description = CmRef<UIDescription>();
    if (showAlerts && !valid)
        showSkinManagerAlert("'%s' is no valid skin file for this application!", path->getName());
    return valid;
}

UStringListValue* FSkinManager::createSkinListValue() const
{
    auto* value = new UStringListValue;
    int32_t selected = -1;
    for (int32_t i = 0; i < packs.getCount(); i++)
    {
        auto* pack = static_cast<FSkinPack*>(packs.at(i));
        FString title;
        pack->getTitle(title);
        // Every pack adds one string, even an empty one: the position in this value must equal the
        // index in packs, because handleMessage uses the menu's tag as that index.
        value->addString(title.text() ? title.text() : "");
        if (pack == currentPack)
            selected = i;
    }
    // Without a current pack the value keeps the selection it was created with.
    if (selected >= 0)
        value->setValue(selected);
    return value;
}

UMenu* FSkinManager::createSkinMenu(CmObject* target)
{
    FSkinManager* manager = getInstance();
    auto value = CmRef<UStringListValue>::adopt(manager ? manager->createSkinListValue() : new UStringListValue);
    UMenu* menu = buildValueMenu(value.get(), target, false, false);
    menu->setTitle(getTranslatedText(skinManagerMenuTitle));
    return menu;
}

// ----- messages and the application -------------------------------------------------------

int32_t FSkinManager::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("MenuSelect"))
    {
        const int64_t tag = message->getInt("Tag");
        // The registered manager is asked, not this one, because createSkinMenu built the menu
        // from its list.
        FSkinManager* manager = getInstance();
        // The range is checked on the 64-bit tag before narrowing; a tag of 4294967296 would
        // otherwise become index 0.
        FSkinPack* pack = manager && tag >= 0 && tag < manager->getSkinCount()
                              ? manager->getSkinAt(static_cast<int32_t>(tag))
                              : nullptr;
        FMessenger* messenger = FMessenger::getGlobal();
        if (pack && messenger)
        {
            auto* load = new FMessage("loadSkin");
            // The message holds its own copy: the pack may go before the
            // message is delivered.
            if (auto* native = cmCast<FNPath>(pack->getPath()))
                load->setObject("path", native->clone(), 1);
            messenger->post(this, load);
        }
        // Answers 1 even when the tag names no pack and nothing was posted.
        return 1;
    }
    if (message->isName("loadSkin"))
    {
        auto* path = cmCast<FPath>(message->getObject("path"));
        // "path" is missing when the pack's path was no FNPath; the message then does nothing.
        if (path && UApplication::get())
            UApplication::get()->loadSkinFile(*path, true);
        return 0;
    }
    return 0;
}

void FSkinManager::setCurrentSkin(FPath& path, CmObject* description)
{
    // A description of another class is passed on as null; a newly listed pack then has empty
    // texts but still becomes current.
    addLoadedSkin(&path, cmCast<UIDescription>(description));
}

FPath* FSkinManager::getDefaultSkinPath()
{
    if (!preferredPath.getName() || !contains(&preferredPath))
        return nullptr;
    // Points at the member itself, so the next scan changes what the caller sees.
    return &preferredPath;
}

FPath* FSkinManager::getFirstSkinPath()
{
    FSkinPack* first = getSkinAt(0);
    // The path belongs to the pack and must not be used after the pack has left the list.
    return first ? first->getPath() : nullptr;
}

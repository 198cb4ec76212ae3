// Favourites: the favourite record, the program-wide tree and its settings
// file, the menu built from the tree, menu choices reaching the owner and
// the organise actions on a tree viewer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/favorites/favorite.h"
#include "browser/favorites/favoritescontroller.h"
#include "browser/favorites/favoritesinformer.h"
#include "browser/favorites/favoritesstate.h"
#include "browser/tests/favorites/favoritestesthelpers.h"
#include "gui/menus/umenu.h"
#include "gui/values/uvalue.h"
#include "io/paths/fnpath.h"

namespace fs = std::filesystem;

namespace
{

// The path starts with the one count that adopt takes over, so the caller holds it through the
// returned reference. A Favorite takes over a count of its own: the tests hand it detach(), or
// call addRef first when they go on using the path.
CmRef<FNPath> favoritesTestPath(const char* text, int16_t type = FPath::kFolder)
{
    return CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(text, type)));
}

// Records the messages the favourites controller sends to its owner.
class FavoritesTestOwner : public CmObject
{
public:
    // Each message adds to names, but only one that carries a "path" object adds to paths. The
    // lists can therefore differ in length: a chosen favourite followed by the add command gives
    // two names and one path.
    int32_t handleMessage(FMessage* message) override
    {
        names.emplace_back(message->getName());
        if (auto* path = cmCast<FPath>(message->getObject("path")))
        {
            FTypes::String text;
            path->getFullPath(text);
            // A null text is recorded as an empty string, because a std::string must not be built
            // from a null pointer.
            paths.emplace_back(text.text() ? text.text() : "");
        }
        return 1;
    }
    std::vector<std::string> names;
    std::vector<std::string> paths;
};

// The titles of a menu's items, sub-menus as "name[...]" and disabled
// items in parentheses.
std::string favoritesMenuText(UMenu& menu)
{
    // The text is built recursively, so one comparison checks titles, order, nesting and enabled
    // state together. A folder without favourites reads "Samples[(<Empty>)]": a sub-menu whose
    // single item is disabled.
    std::string text;
    for (int32_t i = 0; i < menu.countItems(); ++i)
    {
        UMenuItem* item = menu.getItem(i);
        if (!text.empty())
            text += "|";
        const std::string title = item->getTitle() ? item->getTitle() : "";
        // The sub-menu is asked for first, so the parentheses mark disabled plain items only and
        // never a sub-menu.
        if (UMenu* sub = item->getSubMenu())
            text += title + "[" + favoritesMenuText(*sub) + "]";
        else
            text += item->isEnabled() ? title : "(" + title + ")";
    }
    return text;
}

// The tree as "name{children}" in tree order; favourites as "name=path".
std::string favoritesTreeText(GTree& tree, GTreeEntry* entry)
{
    std::string text = tree.getEntryName(entry);
    // The data object decides the form: an entry whose data is no Favorite is written as a folder,
    // with braces even when it has no children, such as "Samples{}".
    if (auto* favorite = cmCast<Favorite>(entry->getDataObject()))
    {
        FTypes::String path;
        if (favorite->getPath())
            favorite->getPath()->getFullPath(path);
        return text + "=" + (path.text() ? path.text() : "");
    }
    text += "{";
    for (int32_t i = 0; i < entry->countChildren(); ++i)
        text += (i ? "," : "") + favoritesTreeText(tree, entry->childAt(i));
    return text + "}";
}

// The two commands and the separator "~-~" that come before the tree's own entries in each
// expected menu text.
const char* const kFavoritesFixedItems = "Add to Favorites|Organize Favorites ...|~-~";

class FavoritesTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on favourites
    // without a settings folder of its own.
    void SetUp() override { ASSERT_TRUE(settings.isValid()); }
    void TearDown() override
    {
        // The controller goes before the tree it works on. Both go here rather than in the
        // destructor, while the settings member still redirects the preferences folder, so that
        // the save made by the release ends up in the scratch folder.
        controllerHold.reset();
        releaseFavoritesTree();
    }

    // The settings file that the favourites are saved to.
    std::string settingsFile() const
    {
        // The search goes through the whole scratch folder, so the tests don't depend on the
        // sub-folder in which the file is saved. rfind with position 0 matches only at the start
        // of a name. The result is empty when nothing has been saved yet.
        for (const auto& item : fs::recursive_directory_iterator(settings.folder().path()))
            if (item.path().filename().string().rfind("favorites", 0) == 0)
                return item.path().string();
        return {};
    }
    void makeController()
    {
        // The raw pointer is for calls on the controller and counts nothing; the hold owns the
        // creation count. The pointer must not be used once the hold is reset.
        controller = new FavoritesController(&owner);
        controllerHold = CmRef<CmObject>::adopt(controller);
    }
    // Sets the menu value and notifies, as a pick in the menu does. The command is either an
    // entry's identifier or one of the controller's own commands.
    void choose(int32_t command) { controller->getValue("favoritesMenu")->setValueAndNotify(command); }
    // Needs a live tree: makeController or ensureFavorites has to run first, and after
    // releaseFavoritesTree there is none to ask.
    GTreeEntry* root() { return getFavoritesTree()->getRoot(); }

    // Declared first, so it is destroyed last and the redirected folders outlast the owner and the
    // controller hold.
    favoritestest::SettingsFolderScope settings{"orv_favorites_"};
    FavoritesTestOwner owner;
    // The controller is both a counted object and a value container: it is
    // held as the object.
    FavoritesController* controller = nullptr;
    CmRef<CmObject> controllerHold;
};

}  // namespace

TEST(Favorite, EmptyNameTakesThePathsLastComponentOrTheRootsFolderText)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* expected;
    };
    // A null and an empty name both fall back to the path, a given name wins over it, and the
    // root, which has no last component, shows its full text "/".
    const Case cases[] = {
        {"/tmp/x/Drums", nullptr, "Drums"},
        {"/tmp/x/Drums", "", "Drums"},
        {"/tmp/x/Drums", "My Drums", "My Drums"},
        {"/", nullptr, "/"},
    };
    for (const Case& c : cases)
    {
        CmRef<FNPath> path = favoritesTestPath(c.path);
        // The favourite takes over one count and the local reference keeps the other, so both can
        // be destroyed at the end of the pass.
        path->addRef();
        Favorite favorite(path.get(), c.name);
        EXPECT_STREQ(favorite.getName(), c.expected) << c.path;
        // Comparing pointers shows that the favourite keeps the very object it was given and not a
        // copy.
        EXPECT_EQ(favorite.getPath(), path.get());
    }
    // With neither a path nor a name the result is an empty string, not null.
    Favorite unnamed(nullptr, nullptr);
    EXPECT_STREQ(unnamed.getName(), "");
}

TEST(FavoritesInformer, OnlyFoldersTakeChildrenAndOnlyFavouritesAreRenamed)
{
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree("Favorites", nullptr, GTree::kOwnData));
    CmRef<FavoritesInformer> informer = CmRef<FavoritesInformer>::adopt(new FavoritesInformer(tree.get()));
    GTreeEntry* folder = tree->insertFolder(tree->getRoot(), "Samples", -1);
    GTreeEntry* leaf =
        tree->insertEntry(tree->getRoot(), new Favorite(favoritesTestPath("/a/b").detach(), ""), nullptr, -1);
    ASSERT_TRUE(folder && leaf);
    EXPECT_FALSE(leaf->isFolder());
    EXPECT_TRUE(informer->acceptsChildren(folder));
    // The folder is passed as its entry and the favourite as its data object; the informer has to
    // answer for both forms, and for null.
    EXPECT_FALSE(informer->acceptsChildren(leaf->getDataObject()));
    EXPECT_FALSE(informer->acceptsChildren(nullptr));
    // The first argument is the entry that would receive the drop, the second the one being
    // dragged.
    EXPECT_TRUE(tree->canDropOn(folder, leaf));
    EXPECT_FALSE(tree->canDropOn(leaf, folder));

    // The entry was inserted with a null name, so "b" comes from the Favorite, which took it from
    // "/a/b". Renaming goes through the informer and shows up in the tree's own answer.
    EXPECT_STREQ(tree->getEntryName(leaf), "b");
    EXPECT_TRUE(informer->setText(leaf, "Renamed"));
    EXPECT_STREQ(tree->getEntryName(leaf), "Renamed");
    EXPECT_FALSE(informer->setText(folder, "Other"));
    EXPECT_EQ(informer->getText(folder), nullptr);

    // None of these can be the name of a single folder: they are empty, have a special meaning in
    // paths or contain a separator.
    for (const char* refused : {"", ".", "..", "a/b", "/"})
        EXPECT_FALSE(informer->acceptsEntryName(folder, refused)) << refused;
    EXPECT_TRUE(informer->acceptsEntryName(folder, "Loops"));
}

TEST_F(FavoritesTest, FirstStartMenuHoldsTheTwoEmptyDefaultFolders)
{
    makeController();
    EXPECT_EQ(favoritesMenuText(*getFavoritesMenu()),
              std::string(kFavoritesFixedItems) + "|Samples[(<Empty>)]|Instruments[(<Empty>)]");
    EXPECT_EQ(getFavoritesMenu()->getFlags() & UMenuItem::kNoMnemonics, UMenuItem::kNoMnemonics);

    // Folders and favourites at one level: a separator between them; only
    // favourites: none.
    CmRef<FNPath> drums = favoritesTestPath("/tmp/x/Drums");
    addFavorite(&owner, drums.get());
    controller->rebuildMenu();
    EXPECT_EQ(favoritesMenuText(*getFavoritesMenu()),
              std::string(kFavoritesFixedItems) + "|Samples[(<Empty>)]|Instruments[(<Empty>)]|~-~|Drums");
    // Index 0 is removed twice because the remaining entries move up: the first call takes
    // "Samples", the second "Instruments", and "Drums" is left alone.
    getFavoritesTree()->removeEntry(root()->childAt(0));
    getFavoritesTree()->removeEntry(root()->childAt(0));
    controller->rebuildMenu();
    EXPECT_EQ(favoritesMenuText(*getFavoritesMenu()), std::string(kFavoritesFixedItems) + "|Drums");
}

TEST_F(FavoritesTest, AddedFavouriteIsInTheMenuAtOnceAndChoicesReachTheOwner)
{
    makeController();
    CmRef<FNPath> drums = favoritesTestPath("/tmp/x/Drums");
    UMenuItem* item = addFavorite(&owner, drums.get());
    ASSERT_NE(item, nullptr);
    GTreeEntry* leaf = root()->lastChild();
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(getFavoritesTree()->getEntryName(leaf), "Drums");
    EXPECT_FALSE(leaf->hasFlag(GTreeEntry::kFolder));
    // The item's tag is the entry's identifier. This link is what leads a menu choice back to its
    // favourite.
    EXPECT_EQ(item->getTag(), leaf->getID());
    EXPECT_EQ(getFavoritesMenu()->findItemById(leaf->getID()), item);

    // The leaf's choice sends a message with its path, the add command one without, and the
    // folder's choice none. That gives two names and one path below.
    choose(leaf->getID());
    choose(FavoritesController::kAddToFavoritesCommand);
    // An item naming a folder entry does nothing.
    choose(root()->childAt(0)->getID());
    EXPECT_EQ(owner.names, (std::vector<std::string>{"favoriteSelected", "addToFavorites"}));
    EXPECT_EQ(owner.paths, (std::vector<std::string>{"/tmp/x/Drums"}));
}

// A favourite's menu number is its entry's identifier, which the tree may
// have given out as one of the dialog's button tags: the choice still
// selects the favourite, from the menu value and from the menu item alike,
// and deletes, creates and closes nothing.
TEST_F(FavoritesTest, AFavouriteWhoseIdentifierIsAButtonTagIsStillChosen)
{
    makeController();
    for (const int32_t id :
         {FavoritesController::kDeleteTag, FavoritesController::kCreateFolderTag, FavoritesController::kCloseTag})
    {
        // Each tag gets a path of its own, so the path that reaches the owner proves which entry
        // was selected.
        CmRef<FNPath> path = favoritesTestPath(("/tmp/x/F" + std::to_string(id)).c_str());
        addFavorite(&owner, path.get());
        GTreeEntry* leaf = root()->lastChild();
        ASSERT_NE(leaf, nullptr);
        // The identifier is forced onto the entry, and the menu must be rebuilt afterwards for its
        // item to carry the new number.
        leaf->setID(id);
        controller->rebuildMenu();
        // Comparing the tree's text before and after each choice shows that no entry was deleted
        // or created.
        const std::string before = favoritesTreeText(*getFavoritesTree(), root());
        for (const bool fromItem : {false, true})
        {
            owner.names.clear();
            owner.paths.clear();
            if (fromItem)
            {
                // This takes the second route: the message of a menu item goes straight to the
                // controller, past the menu value. A result of 1 means it was handled.
                CmRef<FMessage> select = CmRef<FMessage>::adopt(new FMessage("MenuSelect"));
                select->setInt("Tag", id);
                EXPECT_EQ(controller->handleMessage(select.get()), 1);
            }
            else
                choose(id);
            EXPECT_EQ(owner.names, std::vector<std::string>{"favoriteSelected"}) << id << " " << fromItem;
            EXPECT_EQ(owner.paths, std::vector<std::string>{"/tmp/x/F" + std::to_string(id)}) << id;
            EXPECT_EQ(favoritesTreeText(*getFavoritesTree(), root()), before) << id;
        }
        // The entry goes before the next pass, so only one favourite at a time has a button tag as
        // its identifier.
        getFavoritesTree()->removeEntry(leaf);
    }
}

TEST_F(FavoritesTest, OrganiseDeletesTheSelectionButTheRootAndCreatesFoldersBesideTheFocus)
{
    makeController();
    CmRef<FNPath> a = favoritesTestPath("/data/A"), b = favoritesTestPath("/data/B");
    addFavorite(&owner, a.get());
    addFavorite(&owner, b.get());
    GTreeEntry* samples = root()->childAt(0);
    CmRef<GTreeViewer> viewer = CmRef<GTreeViewer>::adopt(
        new GTreeViewer(FTypes::Rect(0, 0, 200, 200), getFavoritesInformer(), FavoritesController::kTreeViewOptions));

    CmLinkedList selection;
    selection.add(root());
    // Children 0 and 1 are the default folders, so 2 and 3 are the favourites A and B. The root is
    // selected with them and has to survive the deletion.
    selection.add(root()->childAt(2));
    selection.add(root()->childAt(3));
    viewer->setSelectedEntries(selection, false);
    controller->getValue("delete")->setValueAndNotify(1);
    EXPECT_EQ(favoritesTreeText(*getFavoritesTree(), root()), "Favorites{Samples{},Instruments{}}");

    // A favourite inside "Samples" has the focus: the new folder goes beside it.
    GTreeEntry* inner = getFavoritesTree()->insertEntry(
        samples, new Favorite(favoritesTestPath("/data/C").detach(), nullptr), nullptr, -1);
    ASSERT_NE(inner, nullptr);
    // The focus decides where the folder goes, not the selection. The focused entry is a favourite
    // and can't hold children, so its parent "Samples" takes the new folder.
    viewer->setFocusEntry(inner);
    controller->getValue("createFolder")->setValueAndNotify(1);
    EXPECT_EQ(favoritesTreeText(*getFavoritesTree(), root()),
              "Favorites{Samples{C=/data/C,New Folder{}},Instruments{}}");
    // The parent is expanded so that the new entry can be seen, and its name is already open for
    // editing.
    EXPECT_TRUE(samples->hasFlag(GTreeEntry::kExpanded));
    EXPECT_EQ(viewer->getEditedEntry(), samples->lastChild());
}

TEST_F(FavoritesTest, SavedTreeReadsBackAndABrokenFileGivesTheDefaults)
{
    // No controller is needed here. As no settings file exists yet, the tree starts with the two
    // default folders.
    ensureFavorites();
    GTreeEntry* samples = root()->childAt(0);
    // "Keys" differs from the path's last component "Pianos", so reading it back proves that the
    // name itself is saved.
    getFavoritesTree()->insertEntry(samples, new Favorite(favoritesTestPath("/s/Pianos").detach(), "Keys"), nullptr,
                                    -1);
    getFavoritesTree()->insertFolder(samples, "Nested", -1);
    CmRef<FNPath> drums = favoritesTestPath("/tmp/x/Drums");
    addFavorite(nullptr, drums.get());
    const std::string before = favoritesTreeText(*getFavoritesTree(), root());
    // The release saves the tree and then drops it together with the menu. Entry pointers such as
    // samples are invalid from here on.
    ASSERT_TRUE(releaseFavoritesTree());
    EXPECT_EQ(getFavoritesTree(), nullptr);
    EXPECT_EQ(getFavoritesMenu(), nullptr);

    const std::string file = settingsFile();
    ASSERT_FALSE(file.empty());
    // Needs the xmllint program on the search path. It exits with 0 only for a well-formed
    // document, and the test also fails where the program can't be run.
    EXPECT_EQ(std::system(("xmllint --noout '" + file + "'").c_str()), 0);
    std::string xml;
    {
        std::ifstream in(file, std::ios::binary);
        xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(xml.find("<favorites"), std::string::npos);

    ensureFavorites();
    EXPECT_EQ(favoritesTreeText(*getFavoritesTree(), root()), before);
    EXPECT_EQ(before, "Favorites{Samples{Keys=/s/Pianos,Nested{}},Instruments{},Drums=/tmp/x/Drums}");
    // This release has to come before the file is cut short, because it saves the tree and would
    // write over the damage.
    releaseFavoritesTree();

    // Truncated: the defaults, and the broken file stays until the next save.
    const std::string truncated = xml.substr(0, xml.size() / 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << truncated;
    ensureFavorites();
    EXPECT_EQ(favoritesTreeText(*getFavoritesTree(), root()), "Favorites{Samples{},Instruments{}}");
    std::ifstream again(file, std::ios::binary);
    // The bytes still match, so reading a broken file does not rewrite it. The next save is the
    // one in TearDown.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()), truncated);
}

// The skin manager over a fake bundle tree: the skins folder search, the
// candidates (skin folders, ".kbw" packs, XML files) and their validation,
// the Resources fallback, pack equality, the loaded skin, the list value and
// menu, "MenuSelect", the compiled-cache header and a clone outliving its
// source.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/application/uapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skinmanager/fskinmanager.h"
#include "gui/skinmanager/fskinpack.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "platform/files/platformfolders.h"

using namespace skinload;

namespace
{

// Gives a path as plain text so that tests can compare it with scratch folder strings. A path that
// is no FNPath gives an empty text, so a comparison with an expected path then fails as an
// ordinary test failure.
std::string skinManagerNative(const FPath* path)
{
    auto* native = cmCast<FNPath>(const_cast<FPath*>(path));
    if (!native)
        return "";
    // toNative writes into this local buffer; the return turns it into a std::string, so nothing
    // points into the buffer afterwards.
    char text[FNPath::kNativeSize];
    native->toNative(text);
    return text;
}

// Records the "loadSkin" messages it is sent instead of loading.
class RecordingSkinManager : public FSkinManager
{
public:
    // Takes "loadSkin" away from the base class, which would otherwise get it, and passes the rest
    // on. "MenuSelect" therefore still runs the real code, and the load it posts ends up in the
    // list here.
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("loadSkin"))
        {
            // The path is turned into text at once, so the record doesn't depend on the message or
            // its path object living on.
            loads.push_back(skinManagerNative(cmCast<FPath>(message->getObject("path"))));
            return 0;
        }
        return FSkinManager::handleMessage(message);
    }
    std::vector<std::string> loads;
};

// Gives each test its own application name, preferences folder and bundle below the scratch
// folder. The name and the folder override are shared by the whole process, so SetUp keeps the old
// name and TearDown puts things back; a test left with them changed would affect those that run
// after it.
class SkinManagerTest : public SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        // Kept as a std::string of its own before the name is replaced, so TearDown has a text
        // that the change can't touch.
        previousName = getApplicationName();
        setApplicationName("Orvelune");
        preferences = std::make_unique<ScopedPreferencesFolder>(scratch.at("prefs"));
        // The folders are named by their distance above Contents: the bundle is one level up, l2
        // two, l3 three, l4 four and l5 five. The tree is deep enough that all the places searched
        // stay inside the scratch folder.
        setBundle("tree/l5/l4/l3/l2/Orvelune.component");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The preferences folder lies below the scratch
        // folder, so it's given up before the base class's TearDown runs.
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
        preferences.reset();
        setApplicationName(previousName.c_str());
        SkinLoadTest::TearDown();
    }

    // The bundle folder (below the scratch folder) whose Contents the
    // manager searches from.
    void setBundle(const std::string& relative)
    {
        // Makes Contents but no skins folder; a test that wants one adds it. Calling this again
        // moves the search to another tree, because the override is replaced.
        bundle = scratch.at(relative);
        fs::create_directories(bundle + "/Contents");
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, (bundle + "/Contents").c_str());
    }
    // A skin XML file with the header infos (no "Application" info for an
    // empty application).
    static void writeSkin(const std::string& path, const std::string& name, const std::string& application = "")
    {
        // Parent folders are made as needed, so callers can name a skin in a folder that doesn't
        // exist yet. A failed ASSERT below returns from this helper and not from the test that
        // called it.
        fs::create_directories(fs::path(path).parent_path());
        std::string header = "<info name=\"Skin-Name\" value=\"" + name + "\"/><info name=\"Author\" value=\"Ann\"/>";
        // Without this info the skin suits any application, which is why the other tests can leave
        // the argument out.
        if (!application.empty())
            header += "<info name=\"Application\" value=\"" + application + "\"/>";
        ASSERT_TRUE(writeText(path, "<skin><header>" + header +
                                        "</header><templates><template name=\"main\" size=\"0,0,40,20\"/>"
                                        "</templates></skin>"));
    }
    // A packed skin: a resource file whose root holds "skin.xml".
    void writePack(const std::string& path, const std::string& name)
    {
        // The source lies beside the bundle and not in its skins folder, so a scan finds the pack
        // but not the loose file it was made from. The skin's name in the folder name keeps the
        // sources of two packs apart.
        const std::string source = scratch.at("packsource-" + name);
        writeSkin(source + "/skin.xml", name);
        fs::create_directories(fs::path(path).parent_path());
        FNPath folder = FNPath::FNPathFromNative(source.c_str(), FPath::kFolder);
        FNPath target = nativeFile(path);
        auto archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&target));
        // The folder's contents are packed, not the folder itself, which puts "skin.xml" at the
        // root of the archive.
        ASSERT_TRUE(archive->buildFromFolder(folder, FResourceArchive::kIncludeSubfolders, nullptr, nullptr));
    }
    // Lists the paths in the manager's own order, so comparing the result checks the order as well
    // as the contents.
    static std::vector<std::string> packPaths(const FSkinManager& manager)
    {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < manager.getSkinCount(); i++)
            paths.push_back(skinManagerNative(manager.getSkinAt(i)->getPath()));
        return paths;
    }

    std::string previousName;
    std::unique_ptr<ScopedPreferencesFolder> preferences;
    std::string bundle;
};

TEST_F(SkinManagerTest, ScanListsValidSkinFoldersPacksAndXmlFilesInTheFolderOrder)
{
    // Seven entries go in and three are valid. "Foreign.xml" names another application,
    // "Broken.xml" closes its tags in the wrong order, "notes.txt" has the wrong file type in
    // spite of its skin text, and "empty" holds no "skin.xml".
    const std::string skins = bundle + "/Contents/Skins";
    writeSkin(skins + "/A/skin.xml", "Skin A");
    writePack(skins + "/B.kbw", "Skin B");
    writeSkin(skins + "/C.xml", "Skin C");
    writeSkin(skins + "/Foreign.xml", "Foreign", "OtherProgram");
    ASSERT_TRUE(writeText(skins + "/Broken.xml", "<skin><header></skin>"));
    ASSERT_TRUE(writeText(skins + "/notes.txt", "<skin/>"));
    fs::create_directories(skins + "/empty");

    // The order the folder iterator hands the entries out in.
    std::vector<std::string> expected;
    // The order of a folder's entries depends on the file system, so the expected list is built
    // with an iterator over the same folder instead of being written down. The folder "A" stands
    // in it as the "skin.xml" inside.
    FNPath folder = FNPath::FNPathFromNative(skins.c_str(), FPath::kFolder);
    FNFileIterator iterator(&folder, 1);
    while (FPath* entry = iterator.next())
    {
        const std::string name = entry->getName();
        if (name == "A")
            expected.push_back(skins + "/A/skin.xml");
        else if (name == "B.kbw" || name == "C.xml")
            expected.push_back(skins + "/" + name);
    }

    AlertRecorder alerts;
    FSkinManager manager;
    // The preferred name is given without an extension: "B" finds "B.kbw". The answer is the
    // number of skins in the list.
    EXPECT_EQ(manager.scanSkins("B"), 3);
    EXPECT_EQ(packPaths(manager), expected);
    EXPECT_EQ(skinManagerNative(&manager.getPreferredPath()), skins + "/B.kbw");
    // The default is the preferred skin found among the valid ones, while the first skin is simply
    // the head of the list, whichever was preferred.
    EXPECT_EQ(skinManagerNative(manager.getDefaultSkinPath()), skins + "/B.kbw");
    EXPECT_EQ(skinManagerNative(manager.getFirstSkinPath()), expected[0]);
    EXPECT_TRUE(alerts.messages.empty()) << "a scan shows no alert";

    // The packs carry their header infos and titles.
    for (int32_t i = 0; i < manager.getSkinCount(); i++)
    {
        FSkinPack* pack = manager.getSkinAt(i);
        FString title;
        pack->getTitle(title);
        const std::string name = pack->getSkinName().text();
        // The title joins the skin's name and the file's name, as in "Skin B - B.kbw". For the
        // folder "A" the file is the one inside it, so the title is "Skin A - skin.xml".
        EXPECT_EQ(std::string(title.text()), name + " - " + pack->getPath()->getName());
        EXPECT_STREQ(pack->getAuthor().text(), "Ann");
    }

    // A second scan adds nothing; a folder named as preferred gives its
    // "skin.xml".
    EXPECT_EQ(manager.scanSkins("A"), 3);
    EXPECT_EQ(skinManagerNative(&manager.getPreferredPath()), skins + "/A/skin.xml");
    // The list has the indices 0 to 2; one past the end and a negative index both give null.
    EXPECT_EQ(manager.getSkinAt(3), nullptr);
    EXPECT_EQ(manager.getSkinAt(-1), nullptr);

    // A preferred name that no valid skin has gives no default.
    EXPECT_EQ(manager.scanSkins("Foreign"), 3);
    // "Foreign.xml" is in the folder but was refused, so no default is set even though the list
    // still holds three skins.
    EXPECT_EQ(manager.getDefaultSkinPath(), nullptr);
}

TEST_F(SkinManagerTest, ValidationAlertsOnlyWhenAskedAndMatchesTheApplicationIgnoringCase)
{
    struct Case
    {
        const char* application;
        bool valid;
    };
    // The info has to contain the application's name, whatever the case: "the ORVELUNE player"
    // contains "Orvelune" and passes. The reverse isn't enough, so "Orvel", which is merely a part
    // of the name, is refused.
    for (const Case c : {Case{"", true}, Case{"Orvelune", true}, Case{"the ORVELUNE player", true},
                         Case{"OtherProgram", false}, Case{"Orvel", false}})
    {
        SCOPED_TRACE(c.application);
        const std::string path = scratch.at("apps/skin.xml");
        writeSkin(path, "S", c.application);
        FSkinManager manager;
        FNPath skin = nativeFile(path);
        AlertRecorder alerts;
        // The verdict must be the same with and without alerts. The silent call comes first, so
        // the check after it can tell that no message was recorded before the second call.
        EXPECT_EQ(manager.validateSkin(&skin, false), c.valid);
        EXPECT_TRUE(alerts.messages.empty());
        EXPECT_EQ(manager.validateSkin(&skin, true), c.valid);
        // Comparing the whole list also proves that a refusal shows its message once, not twice.
        EXPECT_EQ(alerts.messages,
                  c.valid ? std::vector<std::string>{}
                          : std::vector<std::string>{"'skin.xml' is no valid skin file for this application!"});
    }

    AlertRecorder alerts;
    FSkinManager manager;
    const std::string broken = scratch.at("broken.xml");
    ASSERT_TRUE(writeText(broken, "<skin><header>\n<info name=\"x\"></skin>"));
    FNPath brokenPath = nativeFile(broken);
    EXPECT_FALSE(manager.validateSkin(&brokenPath, true));
    ASSERT_EQ(alerts.messages.size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(alerts.messages[0].rfind("Skin validation failed: ", 0), 0u) << alerts.messages[0];
    EXPECT_NE(alerts.messages[0].find("\nLine 2"), std::string::npos) << alerts.messages[0];
    // addSkin validates too: a file that fails is refused and leaves the list empty.
    EXPECT_FALSE(manager.addSkin(&brokenPath));
    EXPECT_EQ(manager.getSkinCount(), 0);

    // No skin at all: another file type, a missing file, a pack without
    // "skin.xml", a path that is not native.
    alerts.messages.clear();
    // The content is well-formed here, so it's the file type that rules this one out. "empty.kbw"
    // is the opposite case: the right type, but no archive inside.
    ASSERT_TRUE(writeText(scratch.at("notes.txt"), "<skin/>"));
    const std::string emptyPack = scratch.at("empty.kbw");
    ASSERT_TRUE(writeText(emptyPack, "not a resource file"));
    for (const std::string& path : {scratch.at("notes.txt"), scratch.at("gone.xml"), emptyPack})
    {
        FNPath other = nativeFile(path);
        EXPECT_FALSE(manager.validateSkin(&other, false)) << path;
    }
    // A plain FPath is refused without a message even though alerts are asked for, unlike a native
    // file that fails to parse.
    FPath plain = FPath::FPathFromString("/x/skin.xml", FPath::kFile);
    EXPECT_FALSE(manager.validateSkin(&plain, true));
    EXPECT_TRUE(alerts.messages.empty());
}

// "Skins" in Contents, else "skins" one, two, three or five levels above
// it; four levels above is never looked at.
TEST_F(SkinManagerTest, TheSkinsFolderIsSearchedAtItsFiveCandidatesOnly)
{
    struct Case
    {
        const char* folder;  // relative to the bundle
        int32_t found;
    };
    int32_t round = 0;
    // The paths start at the bundle, which is itself one level above Contents. So "skins" is one
    // level up, "../skins" two and "../../skins" three; "../../../skins" is the fourth level and
    // finds nothing, while one step further, the fifth, is searched again.
    for (const Case c : {Case{"Contents/Skins", 1}, Case{"skins", 1}, Case{"../skins", 1}, Case{"../../skins", 1},
                         Case{"../../../skins", 0}, Case{"../../../../skins", 1}})
    {
        SCOPED_TRACE(c.folder);
        // A new tree for each round keeps the skins folder of an earlier round out of reach;
        // otherwise a nearer one could answer for the folder under test.
        setBundle("round" + std::to_string(round++) + "/l5/l4/l3/l2/Orvelune.component");
        writeSkin(bundle + "/" + c.folder + "/One.xml", "One");
        FSkinManager manager;
        EXPECT_EQ(manager.scanSkins(""), c.found);
    }
}

TEST_F(SkinManagerTest, AnEmptySkinsFolderTakesTheBundleResourcesSkinPackFirstNoSkinsFolderNothing)
{
    const std::string resources = bundle + "/Contents/Resources";
    // Both forms are present at first, with different names inside, so the name read back tells
    // which of them was taken.
    writeSkin(resources + "/skin.xml", "Plain");
    writePack(resources + "/skin.kbw", "Packed");
    // A skins folder without skins counts as none.
    ASSERT_TRUE(fs::create_directories(bundle + "/Contents/Skins"));
    // The folder exists and has a file in it, but no skin. That is the state in which the scan
    // turns to Resources.
    ASSERT_TRUE(writeText(bundle + "/Contents/Skins/readme.txt", "no skins"));
    {
        FSkinManager manager;
        // The fallback doesn't depend on the preferred name: no skin is called "x", and the one
        // from Resources is still listed.
        EXPECT_EQ(manager.scanSkins("x"), 1);
        EXPECT_EQ(packPaths(manager), std::vector<std::string>{resources + "/skin.kbw"});
        EXPECT_STREQ(manager.getSkinAt(0)->getSkinName().text(), "Packed");
    }
    fs::remove(resources + "/skin.kbw");
    {
        FSkinManager manager;
        EXPECT_EQ(manager.scanSkins("x"), 1);
        EXPECT_EQ(packPaths(manager), std::vector<std::string>{resources + "/skin.xml"});
    }
    // No skins folder anywhere: nothing, the Resources skin included.
    fs::remove_all(bundle + "/Contents/Skins");
    {
        FSkinManager manager;
        // The Resources skin is still there, yet it isn't used. What opens the fallback is a skins
        // folder that was found and gave nothing, not merely an empty list.
        EXPECT_EQ(manager.scanSkins("x"), 0);
        EXPECT_TRUE(packPaths(manager).empty());
    }
    // A bundle right below the root: the search stops there.
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, "/orv-no-such-bundle/Contents");
    FSkinManager manager;
    // Two steps up from this Contents is the root, so the search runs out of parents before its
    // last candidates and has to end with nothing. TearDown clears the override set here.
    EXPECT_EQ(manager.scanSkins("x"), 0);
}

TEST_F(SkinManagerTest, LinksInTheSkinsFolderAreFollowedOnlyToSkins)
{
    const std::string skins = bundle + "/Contents/Skins";
    // The link targets lie outside the bundle, so the links are the one way a scan can reach them.
    writeSkin(scratch.at("outside/skin/skin.xml"), "Linked");
    fs::create_directories(scratch.at("outside/junk"));
    ASSERT_TRUE(writeText(scratch.at("outside/junk/data.bin"), "x"));
    fs::create_directories(skins);
    fs::create_directory_symlink(scratch.at("outside/skin"), skins + "/Linked");
    fs::create_directory_symlink(scratch.at("outside/junk"), skins + "/Junk");
    // The target of this link is never created. The scan has to pass over it just as it passes
    // over "Junk", whose target exists but holds no "skin.xml".
    fs::create_directory_symlink(scratch.at("outside/none"), skins + "/Dangling");
    FSkinManager manager;
    EXPECT_EQ(manager.scanSkins("Linked"), 1);
    // The skin is listed under the path of the link, not under that of the folder it points to.
    EXPECT_EQ(packPaths(manager), std::vector<std::string>{skins + "/Linked/skin.xml"});
}

TEST_F(SkinManagerTest, PacksAreEqualByPathAndTheLoadedSkinBecomesCurrentAlsoInAClone)
{
    const std::string skins = bundle + "/Contents/Skins";
    writeSkin(skins + "/One.xml", "One");
    writeSkin(skins + "/Two.xml", "Two");
    // Made with new because the test ends its life with release halfway through, before the clone
    // is examined.
    auto* manager = new FSkinManager;
    ASSERT_EQ(manager->scanSkins("One"), 2);

    // Paths differing only in case are one skin.
    FNPath upper = nativeFile(skins + "/ONE.XML");
    FNPath lower = nativeFile(skins + "/One.xml");
    // A pack made from a path isn't validated or read here; equality rests on the path alone, so
    // no infos are needed.
    FSkinPack a(&upper);
    FSkinPack b(&lower);
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(upper)) << "against another object identity decides";
    EXPECT_TRUE(manager->contains(&upper));
    // Adding a skin that is already listed answers true, but the count stays at two. True
    // therefore means that the skin is in the list, not that it was added now.
    EXPECT_TRUE(manager->addSkin(&upper));
    EXPECT_EQ(manager->getSkinCount(), 2);

    // The list value comes with a reference for the caller, so it's adopted. No skin has been
    // loaded yet, and the value still offers both entries.
    CmRef<UStringListValue> none = CmRef<UStringListValue>::adopt(manager->createSkinListValue());
    EXPECT_EQ(none->getCount(), 2);

    // A listed skin loaded becomes current; the list value selects it.
    FNPath two = nativeFile(skins + "/Two.xml");
    // For a skin already in the list no description is needed: the scan has filled in the pack's
    // infos, and the load just makes it the current one.
    manager->addLoadedSkin(&two, nullptr);
    EXPECT_EQ(manager->getSkinCount(), 2);
    EXPECT_EQ(manager->getCurrentPack(), manager->getSkinAt(1));
    CmRef<UStringListValue> value = CmRef<UStringListValue>::adopt(manager->createSkinListValue());
    // The value is the index of the current pack in the list, here 1 for "Two".
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_STREQ(value->getStringAt(1), "Two - Two.xml");

    // One loaded from elsewhere is appended, with the description's infos.
    const std::string elsewhere = scratch.at("elsewhere/skin.xml");
    writeSkin(elsewhere, "Elsewhere");
    ParseResult parsed = parseSkin(readFileBytes(elsewhere), nullptr);
    ASSERT_TRUE(parsed.description);
    FNPath third = nativeFile(elsewhere);
    // This path isn't in the list, so it's appended as the third pack and made current. Its name
    // comes from the description passed along.
    static_cast<ISkinManager*>(manager)->setCurrentSkin(third, parsed.description.get());
    EXPECT_EQ(manager->getSkinCount(), 3);
    EXPECT_STREQ(manager->getCurrentPack()->getSkinName().text(), "Elsewhere");

    // A clone keeps its own current pack when the source goes.
    auto* copy = static_cast<FSkinManager*>(manager->clone());
    // The source goes before the clone is read. If the clone had kept a pointer to the source's
    // current pack, the checks below would read a dead object; they show that it points to the
    // third pack of its own list.
    manager->release();
    ASSERT_NE(copy->getCurrentPack(), nullptr);
    EXPECT_EQ(copy->getCurrentPack(), copy->getSkinAt(2));
    EXPECT_STREQ(copy->getCurrentPack()->getSkinName().text(), "Elsewhere");
    // The preferred skin from the scan is carried over as well, and it's independent of the
    // current pack, which is "Elsewhere".
    EXPECT_EQ(skinManagerNative(copy->getDefaultSkinPath()), skins + "/One.xml");
    copy->release();
}

TEST_F(SkinManagerTest, TheSkinsMenuListsThePacksAndASelectionPostsTheLoad)
{
    const std::string skins = bundle + "/Contents/Skins";
    writeSkin(skins + "/One.xml", "One");
    writeSkin(skins + "/Two.xml", "Two");
    auto manager = CmRef<RecordingSkinManager>::adopt(new RecordingSkinManager);
    ASSERT_EQ(manager->scanSkins(""), 2);
    // Scanning doesn't register a manager; that takes the explicit call below.
    EXPECT_EQ(FSkinManager::getInstance(), nullptr);
    FSkinManager::setInstance(manager.get());

    // The menu is built from the manager passed in, one item for each pack in list order, so an
    // item's position is also the index of its pack.
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(FSkinManager::createSkinMenu(manager.get()));
    EXPECT_STREQ(menu->getTitle(), "Skins");
    ASSERT_EQ(menu->countItems(), 2);
    for (int32_t i = 0; i < 2; i++)
    {
        FString title;
        manager->getSkinAt(i)->getTitle(title);
        EXPECT_STREQ(menu->getItem(i)->getTitle(), title.text());
    }

    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    // With two packs the valid tags are 0 and 1. Tag 1 picks the second pack, 2 is one past the
    // end and -1 lies before the start; all three are answered as handled, but the last two must
    // not post a load.
    for (const int64_t tag : {int64_t{1}, int64_t{2}, int64_t{-1}})
    {
        FMessage select("MenuSelect");
        select.setInt("Tag", tag);
        EXPECT_EQ(manager->handleMessage(&select), 1);
    }
    // The selection just posts "loadSkin", so nothing is recorded until the posted messages are
    // dispatched.
    messenger->dispatchPosted();
    EXPECT_EQ(manager->loads, std::vector<std::string>{skinManagerNative(manager->getSkinAt(1)->getPath())});
    FMessage other("Other");
    EXPECT_EQ(manager->handleMessage(&other), 0);

    // Going, the manager unregisters itself; the menu is then empty.
    manager = CmRef<RecordingSkinManager>();
    EXPECT_EQ(ISkinManager::get(), nullptr);
    CmRef<UMenu> empty = CmRef<UMenu>::adopt(FSkinManager::createSkinMenu(nullptr));
    EXPECT_EQ(empty->countItems(), 0);
}

// Validation reads a valid compiled cache's header instead of parsing; a
// skin changed since is parsed again.
TEST_F(SkinManagerTest, ValidationTakesTheHeaderOfAValidCompiledCacheOnly)
{
    const std::string path = scratch.at("cached/skin.xml");
    writeSkin(path, "Source");
    FNPath skin = nativeFile(path);
    ParseResult parsed = parseSkin(readFileBytes(path), nullptr);
    ASSERT_TRUE(parsed.description);
    // The name is changed in memory before the cache is written, so the cache says "Cache" while
    // the XML file still says "Source". The name a pack ends up with shows which of the two was
    // read.
    parsed.description->setInfo("Skin-Name", "Cache", false);
    ASSERT_TRUE(writeCompiledSkin(*parsed.description, skin));

    FSkinManager manager;
    FSkinPack cached(&skin);
    // validatePack fills in the pack's infos while it checks them, so the name can be read right
    // after.
    ASSERT_TRUE(manager.validatePack(&cached, false));
    EXPECT_STREQ(cached.getSkinName().text(), "Cache");

    // Moving the file's time an hour ahead makes the cache out of date without touching the text
    // and without waiting for the clock to advance.
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(1));
    FSkinPack changed(&skin);
    ASSERT_TRUE(manager.validatePack(&changed, false));
    EXPECT_STREQ(changed.getSkinName().text(), "Source");
}

}  // namespace

namespace
{

// The application's skin loading asks the registered manager: a skin not in
// its list is refused with the "no valid skin file" alert, a listed one
// loads and becomes the current pack, and choosing takes the preferred skin.
TEST_F(SkinManagerTest, TheApplicationLoadsOnlyListedSkinsAndMakesTheLoadedOneCurrent)
{
    const std::string skins = bundle + "/Contents/Skins";
    writeSkin(skins + "/One.xml", "One");
    writeSkin(skins + "/Two.xml", "Two");
    const std::string outside = scratch.at("outside/skin.xml");
    // This skin names no application and would pass validation by itself. When it's refused below,
    // the reason is that it isn't in the manager's list.
    writeSkin(outside, "Outside");
    auto* application = new UApplication(UController::kPluginMode, "Orvelune", false);
    {
        // The manager lives in this block, so it ends, and unregisters itself, before the
        // application is released.
        FSkinManager manager;
        ASSERT_EQ(manager.scanSkins("Two"), 2);
        FSkinManager::setInstance(&manager);
        AlertRecorder alerts;
        FNPath unlisted = nativeFile(outside);
        EXPECT_FALSE(application->loadSkinFile(unlisted, true));
        EXPECT_EQ(alerts.messages, std::vector<std::string>{"'skin.xml' is no valid skin file for this application!"});
        EXPECT_EQ(manager.getCurrentPack(), nullptr);

        // Choosing takes the preferred skin of the scan, "Two". It's already listed, so loading it
        // makes it current and leaves the count at two.
        EXPECT_TRUE(application->chooseAndLoadSkin(true));
        ASSERT_NE(manager.getCurrentPack(), nullptr);
        EXPECT_STREQ(manager.getCurrentPack()->getSkinName().text(), "Two");
        EXPECT_EQ(manager.getSkinCount(), 2);
    }
    EXPECT_EQ(ISkinManager::get(), nullptr);
    // The default pool and the shared wizard aren't owned by this test and would carry what the
    // application left in them into the next one, so the group and the instance are removed by
    // hand.
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->removeGroup("UApplication", 0);
    UIWizard::releaseInstance();
    application->release();
}

}  // namespace

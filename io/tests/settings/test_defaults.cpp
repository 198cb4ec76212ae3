// The defaults store: groups of typed values, the pool's lookups and quirks,
// the "Defaults" file, hooks and auto-savers, the legacy binary file, the
// host classes and the program's start-up and shut-down calls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "io/archives/fnewarchive.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/settings/defaults/fplugdefaults.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

// An auto-saver: its state is one number, in the attribute form as "Value"
// and in the legacy archive form as an int32.
class DefaultsTestSaver : public CmObject
{
    // The class name is part of the stored data: the pool files a saver's state under it, and
    // legacyFile and the text searches below spell it out. Renaming the class means changing those
    // strings too.
    CM_DECLARE_CLASS(DefaultsTestSaver, CmObject)
public:
    DefaultsTestSaver() = default;
    // Only the state is copied; the counter and the refusal flag of a copy start at their
    // defaults.
    DefaultsTestSaver(const DefaultsTestSaver& other) : CmObject(other), value(other.value) {}

    bool writeToAttributes(FAttributes& tree) override
    {
        // Refuses before anything is put into the tree, so the pool has no half-written entry to
        // deal with.
        if (refuse)
            return false;
        return tree.setInt64("Value", value);
    }
    bool readFromAttributes(FAttributes& tree) override
    {
        // Counted before the read, so an attempt that finds no value counts as well.
        restored++;
        return tree.getInt32("Value", &value);
    }
    bool readFromArchive(FArchive& archive) override;

    int32_t value = 0;
    // Calls of either read form, attributes or archive. The tests use it to see when the pool
    // hands the state back, not just that it did.
    int32_t restored = 0;
    bool refuse = false;
};

CM_DEFINE_CLASS(DefaultsTestSaver, CmObject)

bool DefaultsTestSaver::readFromArchive(FArchive& archive)
{
    restored++;
    // Takes 4 bytes of the entry. legacyFile gives this class 8, so the pool has to find the next
    // entry by the stored size and not by where this read stopped.
    return archive.getStream()->readInt32(value);
}

namespace
{

using namespace nativetest;

// An interface that is not a CmObject, counting its references.
class PlainUnknown : public FUnknown
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        // Refuses every identifier, so no query can turn this object into something else; the pool
        // can hold it only as a bare interface.
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Does not delete at zero, because the object lives on the test's stack. The count starts at 1
    // for the test itself, so 2 means that one other holder exists.
    int32_t release() override { return --count; }
    int32_t count = 1;
};

// A native file system that cannot create a file: every save fails.
class RefusingFileSystem : public FNFileSystem
{
public:
    FStream* createFile(FPath&, int32_t, int32_t* error) override
    {
        if (error)
            *error = -1;
        return nullptr;
    }
};

// Hooks registered by the tests stay in the program-wide lists; they only
// count while a test points them at its counter.
int* loadCounter = nullptr;
int* saveCounter = nullptr;
int* registeringCounter = nullptr;
int* lateCounter = nullptr;
void lateHook()
{
    if (lateCounter)
        ++*lateCounter;
}
void countingLoadHook()
{
    if (loadCounter)
        ++*loadCounter;
}
// Registers lateHook while a load runs; registered again by a later pass
// (or case) it is still kept once.
void registeringLoadHook()
{
    // Adds the late hook only while the counter is still 0, so a second load in the same test does
    // not register it again from here.
    if (registeringCounter && *registeringCounter == 0)
    {
        ++*registeringCounter;
        FDefaultPool::addLoadHook(&lateHook);
    }
}
void countingSaveHook()
{
    if (saveCounter)
        ++*saveCounter;
}

// Registers each test hook once per process, so that a hook counts once per
// pass whichever tests ran before.
void addLoadHookOnce(FDefaultPool::Hook hook)
{
    // insert reports true only the first time a hook is seen. The set is static and so lasts as
    // long as the program-wide hook list it mirrors.
    static std::set<FDefaultPool::Hook> added;
    if (added.insert(hook).second)
        FDefaultPool::addLoadHook(hook);
}
void addSaveHookOnce(FDefaultPool::Hook hook)
{
    // Kept apart from the set for load hooks, since a function registered for one list says
    // nothing about the other.
    static std::set<FDefaultPool::Hook> added;
    if (added.insert(hook).second)
        FDefaultPool::addSaveHook(hook);
}

class DefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no case runs without its scratch
        // folder. TearDown is still called.
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Prefs"));
        fs::create_directories(scratch.at("Contents"));
        // Both overrides are set before PlatformFolders::start, so the cases read and write their
        // files in the scratch folder and not in the user's own preferences.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, scratch.at("Contents").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // Copied into a string before the name is replaced, so that TearDown can put it back.
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
        // The program-wide pool's groups, held by a pool of the fixture's own
        // (a written tree only borrows the pool's objects).
        FAttributes tree;
        FDefaultPool::get()->writeToAttributes(tree);
        // Reading copies or references what the tree borrows, so savedGroups stays valid when the
        // tree goes at the end of SetUp.
        savedGroups.readFromAttributes(tree);
    }
    void TearDown() override
    {
        // The start-up and shut-down cases change the program-wide pool: the
        // later cases of the program find it open with the groups it had.
        loadCounter = saveCounter = nullptr;
        // A pool closed by shutDown opens again through startUp, which looks for the file in the
        // preferences folder and runs the load hooks. It therefore has to run while the folder
        // overrides still stand and after the load and save counters are cleared.
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        FAttributes tree;
        savedGroups.writeToAttributes(tree);
        // Reading replaces the groups the pool holds, so whatever the case or startUp put there
        // goes and the saved groups come back.
        FDefaultPool::get()->readFromAttributes(tree);
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
        // The counters point at local variables of the case that has just ended. A hook run by a
        // later case would otherwise write through a dead pointer.
        loadCounter = saveCounter = registeringCounter = lateCounter = nullptr;
    }

    std::string prefs(const std::string& name) const { return scratch.at("Prefs/" + name); }
    std::string defaultsFile() const { return readFile(prefs("Defaults.xml")); }

    ScratchFolder scratch;
    // Declared after scratch because its initial value asks scratch for a path, and members are
    // built in the order of their declaration. Destruction runs the other way, so the variable is
    // restored before the folder object goes.
    ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config")};
    std::string previousName;
    // Holds references or copies of the program-wide pool's contents from SetUp to TearDown, so a
    // case may empty or close that pool.
    FDefaultPool savedGroups;
};

// A pool holding the groups of the round trip: a versioned "Window" group,
// "GApplication" values of every kind and a group without values.
void fillPool(FDefaultPool& pool)
{
    FDefaults* window = pool.getGroup("Window", 1, true);
    // ASSERT macros leave only this helper, which must return void for them; the calling test goes
    // on after a failure here.
    ASSERT_NE(window, nullptr);
    window->setInt("Left", -20);
    // 2 to the power of 40 does not fit into 32 bits, so a path that narrows the value shows up as
    // a wrong number.
    window->setInt64("Frames", int64_t(1) << 40);
    // 0.1 has no exact binary form. The file must keep enough digits for the round trip to give
    // the very same double, since the tests compare with EXPECT_EQ.
    window->setFloat("Zoom", 0.1);
    ASSERT_TRUE(pool.setInt("GApplication", "Auto Save Interval", 600000));
    // The angle brackets, the ampersand and the quotes have a meaning in XML and come back intact
    // only if the writer escapes them.
    ASSERT_TRUE(pool.setString("GApplication", "Last Document", "Grand <Piano> & \"Hall\""));
    ASSERT_TRUE(pool.setObject("GApplication", "Recent", new CmString("Upright"), 0));
    ASSERT_NE(pool.getGroup("Empty", 0, true), nullptr);
}

}  // namespace

// ----- the file "Defaults" ---------------------------------------------------------------

TEST_F(DefaultsTest, ValuesSurviveSaveReadAndLoadInAFreshPool)
{
    FDefaultPool saved;
    fillPool(saved);
    // Nothing has been read here, but save refuses to write until load has run once.
    ASSERT_TRUE(saved.load());
    ASSERT_TRUE(saved.save(false));

    const std::string text = defaultsFile();
    // rfind with position 0 can match only at the start of the text, so this asks whether the file
    // begins with the root element.
    EXPECT_EQ(text.rfind("<Defaults>", 0), 0u) << text;
    EXPECT_EQ(text.find("Empty"), std::string::npos) << "a group without values is not written";
    // An outside check that the file is well-formed XML. It needs the xmllint tool: the command
    // gives a non-zero status when the tool is absent as well as when the text is malformed.
    const std::string lint = "xmllint --noout '" + prefs("Defaults.xml") + "' 2>&1";
    EXPECT_EQ(std::system(lint.c_str()), 0) << text;

    FDefaultPool fresh;
    ASSERT_TRUE(fresh.readFile());
    ASSERT_TRUE(fresh.load());
    // Three groups were filled in; "Empty" was not written, which leaves "Window" and
    // "GApplication".
    EXPECT_EQ(fresh.getGroupCount(), 2);
    // Asked with create set to false, because a creating lookup would make the group and hide that
    // it was missing.
    EXPECT_EQ(fresh.getGroup("Empty", 0, false), nullptr);
    FDefaults* window = fresh.getGroup("Window", 1, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getInt("Left"), -20);
    EXPECT_EQ(window->getInt64("Frames"), int64_t(1) << 40);
    EXPECT_EQ(window->getFloat("Zoom"), 0.1);
    int32_t interval = 0;
    EXPECT_TRUE(fresh.getInt("GApplication", "Auto Save Interval", &interval));
    EXPECT_EQ(interval, 600000);
    EXPECT_STREQ(fresh.getString("GApplication", "Last Document"), "Grand <Piano> & \"Hall\"");
    CmObject* recent = fresh.getObject("GApplication", "Recent", "CmString", 0);
    ASSERT_NE(recent, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(recent)->text(), "Upright");
    EXPECT_STREQ(fresh.getString("GApplication", "Recent"), "Upright") << "a CmString reads as text";
}

TEST_F(DefaultsTest, APoolReadsBackTheTreeItWroteItself)
{
    // The written tree borrows the pool's texts and objects: reading it back
    // into the same pool must copy or reference them before the old groups
    // go, and the result must not depend on the tree afterwards.
    FDefaultPool pool;
    fillPool(pool);
    // Kept only to compare addresses after the pool has read its own tree back.
    CmObject* recentBefore = pool.getObject("GApplication", "Recent", "CmString", 0);
    ASSERT_NE(recentBefore, nullptr);
    {
        // The inner block destroys the tree before the checks, so a text or object still borrowed
        // from it would show up below.
        FAttributes tree;
        ASSERT_TRUE(pool.writeToAttributes(tree));
        ASSERT_TRUE(pool.readFromAttributes(tree));
    }
    EXPECT_EQ(pool.getGroupCount(), 2);
    FDefaults* window = pool.getGroup("Window", 1, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getInt("Left"), -20);
    EXPECT_EQ(window->getInt64("Frames"), int64_t(1) << 40);
    EXPECT_EQ(window->getFloat("Zoom"), 0.1);
    EXPECT_STREQ(pool.getString("GApplication", "Last Document"), "Grand <Piano> & \"Hall\"");
    CmObject* recent = pool.getObject("GApplication", "Recent", "CmString", 0);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent, recentBefore) << "the object is shared, not copied";
    EXPECT_STREQ(static_cast<CmString*>(recent)->text(), "Upright");

    // The restored pool saves and reads like any other.
    ASSERT_TRUE(pool.load());
    ASSERT_TRUE(pool.save(false));
    FDefaultPool fresh;
    ASSERT_TRUE(fresh.readFile());
    EXPECT_STREQ(fresh.getString("GApplication", "Last Document"), "Grand <Piano> & \"Hall\"");
    EXPECT_STREQ(fresh.getString("GApplication", "Recent"), "Upright");
}

TEST_F(DefaultsTest, AnotherVersionDiscardsTheStoredGroup)
{
    FDefaultPool pool;
    fillPool(pool);
    ASSERT_TRUE(pool.load());
    ASSERT_TRUE(pool.save(false));

    FDefaultPool next;
    ASSERT_TRUE(next.readFile());
    next.load();
    // The file holds version 1 and the caller asks for 2. The stored values are dropped and an
    // empty group of version 2 takes their place, so old values are not read under a new layout.
    FDefaults* window = next.getGroup("Window", 2, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getVersion(), 2);
    EXPECT_TRUE(window->isEmpty());
    // A null result pointer asks only whether the key exists.
    EXPECT_FALSE(window->getInt("Left", nullptr));
    EXPECT_EQ(next.getGroup("Window", 1, false), nullptr) << "the version 1 group is gone for good";
    // The discard reaches the disk with the next save: the group is empty now, so "Left" is no
    // longer written.
    ASSERT_TRUE(next.save(false));
    EXPECT_EQ(defaultsFile().find("Left"), std::string::npos) << defaultsFile();

    // Without create, a mismatch still discards and gives null.
    next.getGroup("Window", 2, true)->setInt("Top", 5);
    EXPECT_EQ(next.getGroup("Window", 3, false), nullptr);
    // The request for version 3 has already thrown the version 2 group away, so asking for the
    // right version afterwards finds nothing. Even a lookup that creates nothing can change the
    // pool.
    EXPECT_EQ(next.getGroup("Window", 2, false), nullptr);
}

TEST_F(DefaultsTest, SaveIsRefusedBeforeLoadAndAFailedWriteKeepsThePreviousFile)
{
    FDefaultPool pool;
    pool.setInt("GApplication", "Undo Depth", 30);
    int saves = 0;
    saveCounter = &saves;
    addSaveHookOnce(&countingSaveHook);
    // The argument asks for the save hooks. The refusal comes first, so neither a hook nor the
    // file is touched.
    EXPECT_FALSE(pool.save(true));
    EXPECT_EQ(saves, 0) << "no hook runs before load";
    EXPECT_FALSE(fs::exists(prefs("Defaults.xml")));

    pool.load();
    ASSERT_TRUE(pool.save(true));
    ASSERT_TRUE(pool.save(true));
    EXPECT_EQ(saves, 2) << "each save with hooks runs them";
    const std::string before = defaultsFile();

    pool.setInt("GApplication", "Undo Depth", 99);
    {
        // The replacement file system is in force only inside this block; the checks after it use
        // the normal one again.
        Installed<RefusingFileSystem> refusing;
        EXPECT_FALSE(pool.save(false));
    }
    EXPECT_EQ(defaultsFile(), before);
    // Listing the whole folder also shows that the failed save left no second file beside the old
    // one.
    EXPECT_EQ(listFolder(scratch.at("Prefs")), std::vector<std::string>{"Defaults.xml"});
}

TEST_F(DefaultsTest, AMissingOrDamagedFileLeavesThePoolEmptyAndLoadStillRuns)
{
    int loads = 0;
    loadCounter = &loads;
    addLoadHookOnce(&countingLoadHook);

    FDefaultPool pool;
    EXPECT_FALSE(pool.readFile());
    // load succeeds although the read before it failed: a program without a defaults file still
    // gets its hooks run and a pool that may be saved.
    EXPECT_TRUE(pool.load());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(pool.isLoaded());

    // The text breaks off inside a start tag, so the parser fails before any group is complete.
    writeFile(prefs("Defaults.xml"), "<Defaults><list name=\"Entries\"");
    FDefaultPool damaged;
    EXPECT_FALSE(damaged.readFile());
    EXPECT_EQ(damaged.getGroupCount(), 0);
}

// ----- quirks of the typed accessors ----------------------------------------------------

TEST_F(DefaultsTest, TypedAccessQuirks)
{
    FDefaults group("GApplication", 0);
    ASSERT_TRUE(group.setInt("Auto Save Interval", 300000));
    // The IfAbsent setters answer whether they stored something. An existing key keeps its value,
    // here 300000.
    EXPECT_FALSE(group.setIntIfAbsent("Auto Save Interval", 600000));
    EXPECT_EQ(group.getInt("Auto Save Interval"), 300000);
    EXPECT_TRUE(group.setIntIfAbsent("Undo Depth", 30));
    // Absent refers to the key, not to its type: an integer under "Undo Depth" also blocks a text,
    // a float and a 64-bit integer.
    EXPECT_FALSE(group.setStringIfAbsent("Undo Depth", "x"));
    EXPECT_FALSE(group.setFloatIfAbsent("Undo Depth", 1.0));
    EXPECT_FALSE(group.setInt64IfAbsent("Undo Depth", 1));
    EXPECT_EQ(group.getInt("Undo Depth"), 30);

    group.setString("Text Float", "0.25");
    group.setString("Text Int", "-42");
    group.setFloat("Float", 3.0);
    group.setInt("Int", 7);
    group.setInt("Negative", -1);

    struct Case
    {
        const char* key;
        bool found;
        int64_t asInt;
        double asFloat;
    };
    // Texts are parsed on access: "0.25" gives 0.25 as a float and 0 as an integer, "-42" gives
    // -42 both ways. Found stays true even where a number has the other type; the getter then
    // succeeds and delivers 0.
    const Case cases[] = {
        {"Text Float", true, 0, 0.25}, {"Text Int", true, -42, -42.0},
        {"Float", true, 0, 3.0},                                     // no conversion between integer and float
        {"Int", true, 7, 0.0},         {"Negative", true, -1, 0.0},  // sign-extended
        {"Missing", false, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        // The starting values differ from every expected result, so a getter that leaves the
        // variable alone can be told from one that writes 0.
        int32_t asInt = 1234;
        int64_t asInt64 = 1234;
        double asFloat = 12.5;
        EXPECT_EQ(group.getInt(c.key, &asInt), c.found) << c.key;
        EXPECT_EQ(group.getInt64(c.key, &asInt64), c.found) << c.key;
        EXPECT_EQ(group.getFloat(c.key, &asFloat), c.found) << c.key;
        EXPECT_EQ(asInt, c.found ? c.asInt : 1234) << c.key;
        EXPECT_EQ(asInt64, c.found ? c.asInt : 1234) << c.key;
        EXPECT_EQ(asFloat, c.found ? c.asFloat : 12.5) << c.key;
        // The form without a result pointer gives 0 for a missing key, while the form above leaves
        // the caller's 1234 in place. The "Missing" row covers both with its 0.
        EXPECT_EQ(group.getInt(c.key), c.asInt) << c.key;
        EXPECT_EQ(group.getFloat(c.key), c.asFloat) << c.key;
    }
    EXPECT_EQ(group.getInt64("Negative"), -1);
    // The conversion goes one way: text reads as a number, but a number does not read as text.
    EXPECT_EQ(group.getString("Int"), nullptr);

    // A store replaces whatever type the key held; remove releases it.
    group.setString("Int", "now text");
    EXPECT_STREQ(group.getString("Int"), "now text");
    EXPECT_TRUE(group.remove("Int"));
    EXPECT_FALSE(group.remove("Int"));
    EXPECT_FALSE(group.getInt("Int", nullptr));
}

TEST_F(DefaultsTest, PoolAccessorsFailOnlyForAnEmptyGroupName)
{
    FDefaultPool pool;
    double value = 1.5;
    EXPECT_FALSE(pool.getFloat("Browser", "Split", &value)) << "missing key";
    EXPECT_EQ(value, 1.5);
    // The lookup does not create, so a non-null answer proves that the failed getFloat above has
    // made the group.
    EXPECT_NE(pool.getGroup("Browser", 0, false), nullptr) << "a typed get creates the group";
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        EXPECT_FALSE(pool.setInt(name, "k", 1));
        EXPECT_FALSE(pool.setFloat(name, "k", 1.0));
        EXPECT_FALSE(pool.setString(name, "k", "v"));
        EXPECT_FALSE(pool.getInt(name, "k", nullptr));
        EXPECT_EQ(pool.getString(name, "k"), nullptr);
        EXPECT_EQ(pool.getGroup(name, 0, true), nullptr);
    }
    // Only "Browser" exists; the calls with a null or empty name have added no group.
    EXPECT_EQ(pool.getGroupCount(), 1);
}

TEST_F(DefaultsTest, ObjectsThroughTheInterfaceForm)
{
    FDefaultPool pool;
    PlainUnknown plain;
    EXPECT_FALSE(pool.setObject("Plug", "Handler", &plain)) << "stored, but answered false";
    EXPECT_EQ(pool.getObject("Plug", "Handler"), &plain);
    EXPECT_EQ(plain.count, 2) << "the pool keeps a reference of its own";
    // The form that takes a class name hands out objects of the CmObject family only, so an entry
    // that is a bare interface reads as null there.
    EXPECT_EQ(pool.getObject("Plug", "Handler", nullptr, 0), nullptr) << "not a CmObject";

    CmString* text = new CmString("object");
    EXPECT_TRUE(pool.setObject("Plug", "Text", static_cast<FUnknown*>(text)));
    EXPECT_EQ(pool.getObject("Plug", "Text"), static_cast<FUnknown*>(text));
    EXPECT_EQ(pool.getObject("Plug", "Text", "CmString", 0), text);
    // The stored object is a CmString. A request for another class gives null, so the caller can
    // cast a non-null answer to the class it named.
    EXPECT_EQ(pool.getObject("Plug", "Text", "FAttributes", 0), nullptr);

    // Interfaces live for the run only.
    pool.load();
    ASSERT_TRUE(pool.save(false));
    EXPECT_EQ(defaultsFile().find("Handler"), std::string::npos);

    // Storing null empties the entry and gives back the pool's reference, which takes the count
    // from 2 to 1. The answer is false here too.
    EXPECT_FALSE(pool.setObject("Plug", "Handler", static_cast<FUnknown*>(nullptr)));
    EXPECT_EQ(pool.getObject("Plug", "Handler"), nullptr);
    EXPECT_EQ(plain.count, 1);
}

TEST_F(DefaultsTest, GroupsAreFoundInTheDefaultCaseModeAndSortedCaseInsensitively)
{
    FDefaultPool pool;
    for (const char* name : {"window", "Browser", "Window", "apple"})
        pool.getGroup(name, 0, true);
    std::vector<std::string> order;
    for (int32_t i = 0; i < pool.getGroupCount(); i++)
        order.push_back(pool.getGroupAt(i)->getName().text());
    // "window" and "Window" stay two groups because the lookup minds case, yet they sort next to
    // each other because the order does not.
    EXPECT_EQ(order, (std::vector<std::string>{"apple", "Browser", "window", "Window"}));
    EXPECT_EQ(pool.getGroup("WINDOW", 0, false), nullptr);

    // The case mode is shared by the whole program, so the old value is kept and put back.
    const bool previous = FTypes::String::isCaseSensitive();
    FTypes::String::setCaseSensitive(false);
    FDefaults* found = pool.getGroup("WINDOW", 0, false);
    // Restored before the ASSERT below, which would leave the test on failure with the mode still
    // switched.
    FTypes::String::setCaseSensitive(previous);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->getName().text(), "window");
}

// ----- hooks and auto-savers --------------------------------------------------------------

TEST_F(DefaultsTest, ALoadHookAddedDuringLoadRunsInTheSamePass)
{
    int loads = 0;
    int late = 0;
    // Both counters have to be in place before load, because the hooks do nothing while their
    // pointer is null.
    registeringCounter = &loads;
    lateCounter = &late;
    addLoadHookOnce(&registeringLoadHook);
    FDefaultPool pool;
    // The registering hook adds to the hook list while load is walking it, so the walk must
    // survive a growing list and reach the new entry.
    pool.load();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(late, 1) << "the hook registered during the pass ran in it, once";

    // Registered again (a start-up run a second time), it still runs once a
    // pass.
    FDefaultPool::addLoadHook(&lateHook);
    late = 0;
    // The counter behind registeringLoadHook is already 1, so the hook adds nothing in this pass.
    // The single count comes from the list keeping one entry for a hook registered twice.
    pool.load();
    EXPECT_EQ(late, 1);
}

TEST_F(DefaultsTest, AutoSaversAreStoredUnderTheirClassNameAndRestoredByLoad)
{
    DefaultsTestSaver saver;
    saver.value = 17;
    DefaultsTestSaver refusing;
    refusing.refuse = true;
    {
        FDefaultPool pool;
        pool.addAutoSaver(&saver);
        pool.load();
        ASSERT_TRUE(pool.save(false));
        // Closed while the saver is still alive.
        pool.close();
    }
    EXPECT_NE(defaultsFile().find("AutoSavers"), std::string::npos);
    EXPECT_NE(defaultsFile().find("DefaultsTestSaver"), std::string::npos);
    // Since the pool takes no reference, a registered saver has to outlive the pool's use of it;
    // registration does not keep it alive.
    EXPECT_EQ(saver.getRefCount(), 1) << "registration takes no reference";

    DefaultsTestSaver restored;
    FDefaultPool pool;
    pool.addAutoSaver(&restored);
    ASSERT_TRUE(pool.readFile());
    // The read only sets the saved state aside. It reaches the saver when load runs.
    EXPECT_EQ(restored.restored, 0) << "restored by load, not by the read";
    pool.load();
    EXPECT_EQ(restored.restored, 1);
    EXPECT_EQ(restored.value, 17);

    // A saver that refuses is left out; the block is written even when empty.
    FDefaultPool other;
    other.addAutoSaver(&refusing);
    other.load();
    ASSERT_TRUE(other.save(false));
    EXPECT_NE(defaultsFile().find("AutoSavers"), std::string::npos);
    // Leaving out one saver does not make the save fail; the file is written without its entry.
    EXPECT_EQ(defaultsFile().find("DefaultsTestSaver"), std::string::npos);
    other.close();
    pool.close();
}

// ----- close ------------------------------------------------------------------------------

TEST_F(DefaultsTest, CloseIsOneWay)
{
    FDefaultPool pool;
    fillPool(pool);
    DefaultsTestSaver saver;
    pool.addAutoSaver(&saver);
    pool.close();
    EXPECT_TRUE(pool.isClosed());
    EXPECT_EQ(pool.getGroupCount(), 0);
    EXPECT_EQ(pool.getGroup("Window", 1, true), nullptr);
    int32_t value = 5;
    EXPECT_FALSE(pool.getInt("GApplication", "Auto Save Interval", &value));
    // A closed pool leaves the caller's variable alone, as it does for a missing key.
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(pool.setInt("GApplication", "x", 1));
    EXPECT_FALSE(pool.setString("GApplication", "x", "y"));
    EXPECT_EQ(pool.getString("GApplication", "Last Document"), nullptr);
    EXPECT_EQ(pool.getObject("GApplication", "Recent"), nullptr);
    // A refused object is not taken over. It still has the one reference from new, so the caller
    // must release it, and that release brings the count to 0.
    CmString* refused = new CmString("kept by the caller");
    EXPECT_FALSE(pool.setObject("GApplication", "x", refused, 0));
    EXPECT_EQ(refused->release(), 0);
    EXPECT_EQ(saver.getRefCount(), 1);
}

TEST_F(DefaultsTest, ReopenGivesAClosedPoolBackEmptyAndUnloaded)
{
    FDefaultPool pool;
    fillPool(pool);
    const int32_t groups = pool.getGroupCount();
    pool.reopen();
    EXPECT_EQ(pool.getGroupCount(), groups) << "an open pool is left as it is";
    pool.close();
    pool.reopen();
    EXPECT_FALSE(pool.isClosed());
    EXPECT_FALSE(pool.isLoaded());
    EXPECT_EQ(pool.getGroupCount(), 0);
    int32_t value = 0;
    EXPECT_TRUE(pool.setInt("GApplication", "x", 3));
    EXPECT_TRUE(pool.getInt("GApplication", "x", &value));
    EXPECT_EQ(value, 3);
    // reopen also clears the loaded state. Without that, an empty pool could be written over a
    // file it has never read.
    EXPECT_FALSE(pool.save(false)) << "nothing was loaded, so nothing is written";
    pool.close();
}

// ----- the legacy binary file ----------------------------------------------------------------

namespace
{

// A legacy defaults file in the given byte order: "Window" (stored version
// ~3, so 3) with a value of every type and one of an unknown type, and
// "GApplication"; then an auto-saver block with an entry for
// DefaultsTestSaver (23, followed by 4 bytes it does not read) and one for a
// class nobody registered.
std::string legacyFile(bool bigEndian, uint32_t magic, int32_t fileVersion)
{
    // The swap flag decides the byte order of the numbers written from here on: 1 gives the most
    // significant byte first, 0 the least significant.
    const int16_t swap = bigEndian ? 1 : 0;
    // Built in a stream of its own because the file stores the block's size in front of its bytes,
    // and the size is known only when the block is complete.
    FMemoryStream block;
    block.setSwapFlag(swap);
    {
        FNewArchive archive(&block, true);
        block.writeInt32(2);
        FString("DefaultsTestSaver").writeToArchive(archive);
        block.writeInt32(0);
        // The size of the state that follows: 23 and -1, 4 bytes each. A reader can pass over an
        // entry by this number, which the unregistered class below depends on.
        block.writeInt32(8);
        block.writeInt32(23);
        block.writeInt32(-1);
        FString("NobodysSaver").writeToArchive(archive);
        block.writeInt32(0);
        block.writeInt32(4);
        block.writeInt32(99);
    }

    FMemoryStream file;
    file.setSwapFlag(swap);
    // Written through the swap flag like every other number, so the order of these four bytes
    // tells the reader which byte order the rest has.
    file.writeUInt32(magic);
    if (magic == 0x44454632)
        file.writeInt32(fileVersion);
    // The archive's positions count from behind the magic.
    FNewArchive archive(&file, true);
    file.writeInt32(2);

    // The version is stored as its complement: ~3 is -4 in the file, and complementing again gives
    // 3. "GApplication" below is written with a plain 0.
    file.writeInt32(~3);
    FString("Window").writeToArchive(archive);
    // The number of values. Each one is a name, a type number and the data for that type: 0 is a
    // 32-bit integer, 1 an object, 2 a double and 3 a text held in a CmString object.
    file.writeInt32(5);
    FString("Left").writeToArchive(archive);
    file.writeInt32(0);
    file.writeInt32(-20);
    FString("Zoom").writeToArchive(archive);
    file.writeInt32(2);
    file.writeDouble(0.5);
    FString("Title").writeToArchive(archive);
    file.writeInt32(3);
    // Both objects live until the file is written: the archive knows an
    // object by its address, so a second one at a freed first one's address
    // would be written as a reference to the first.
    const CmRef<CmString> title = CmRef<CmString>::adopt(new CmString("Main"));
    archive.writeObject(title.get());
    FString("Odd").writeToArchive(archive);
    // Type 7 has no data behind it, so a reader that passes over the value stands right at the
    // name "Icon". That name and its object prove that the reading stayed in step.
    file.writeInt32(7);
    FString("Icon").writeToArchive(archive);
    file.writeInt32(1);
    const CmRef<CmString> icon = CmRef<CmString>::adopt(new CmString("Keys"));
    archive.writeObject(icon.get());

    file.writeInt32(0);
    FString("GApplication").writeToArchive(archive);
    file.writeInt32(1);
    FString("Undo Depth").writeToArchive(archive);
    file.writeInt32(0);
    file.writeInt32(30);

    // The size goes first, then the raw bytes, so a block cut short can be recognised by comparing
    // the size with what is left.
    file.writeInt32(static_cast<int32_t>(block.getSize()));
    file.write(block.getData(), block.getSize());
    // The length is passed along because the bytes contain zeros, at which a plain C string would
    // end.
    return std::string(reinterpret_cast<const char*>(file.getData()), static_cast<size_t>(file.getSize()));
}

// Only files with the second magic carry a version number; legacyFile leaves its fileVersion
// argument out for the first.
constexpr uint32_t kDef1 = 0x44454631;
constexpr uint32_t kDef2 = 0x44454632;

}  // namespace

TEST_F(DefaultsTest, LegacyFilesImportInEitherByteOrder)
{
    struct Case
    {
        bool bigEndian;
        uint32_t magic;
        int32_t fileVersion;
        int32_t minimumVersion;
    };
    // The asked-for version works as an upper limit: files of version 2 with 2 and of version 1
    // with 3 are accepted. Each byte order is combined with each magic.
    for (const Case& c :
         {Case{true, kDef1, 0, 0}, Case{false, kDef1, 0, 4}, Case{true, kDef2, 2, 2}, Case{false, kDef2, 1, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.bigEndian << " " << c.magic << " " << c.fileVersion);
        // The legacy file is named after the application, with a space and "Defaults" behind it,
        // so this path depends on the name set in SetUp.
        const std::string path = prefs("OrveluneTests Defaults");
        const std::string bytes = legacyFile(c.bigEndian, c.magic, c.fileVersion);
        EXPECT_EQ(bytes.substr(0, 4),
                  c.bigEndian ? (c.magic == kDef1 ? "DEF1" : "DEF2") : (c.magic == kDef1 ? "1FED" : "2FED"));
        // Written anew in each round, since a successful import deletes it.
        writeFile(path, bytes);

        DefaultsTestSaver saver;
        FDefaultPool pool;
        pool.addAutoSaver(&saver);
        ASSERT_TRUE(pool.importLegacyFile(c.minimumVersion));
        // The pool reports the version it was asked for, not the one in the file: the last case
        // stores 1 and reports 3.
        EXPECT_EQ(pool.getLegacyVersion(), c.minimumVersion);
        EXPECT_FALSE(fs::exists(path)) << "an imported file is deleted";

        // A lookup with version 3 would discard the group on a mismatch, so a non-null answer also
        // confirms that the stored complement was turned back.
        FDefaults* window = pool.getGroup("Window", 3, false);
        ASSERT_NE(window, nullptr);
        // Stored as a 32-bit integer and read as 64 bits, so the sign has to be carried over.
        EXPECT_EQ(window->getInt64("Left"), -20);
        EXPECT_EQ(window->getFloat("Zoom"), 0.5);
        EXPECT_STREQ(window->getString("Title"), "Main");
        EXPECT_FALSE(window->getInt("Odd", nullptr)) << "an unknown type is not stored";
        CmObject* icon = window->getObject("Icon", "CmString");
        ASSERT_NE(icon, nullptr);
        EXPECT_STREQ(static_cast<CmString*>(icon)->text(), "Keys");
        int32_t depth = 0;
        EXPECT_TRUE(pool.getInt("GApplication", "Undo Depth", &depth));
        EXPECT_EQ(depth, 30);

        EXPECT_EQ(saver.restored, 0);
        pool.load();
        EXPECT_EQ(saver.restored, 1);
        // The saver took the first 4 bytes of its 8, and the entry of the unregistered class did
        // not disturb the restore.
        EXPECT_EQ(saver.value, 23);
        pool.close();
    }
}

TEST_F(DefaultsTest, RefusedOrCutShortLegacyFilesImportNothingAndStay)
{
    const std::string path = prefs("OrveluneTests Defaults");
    const std::string whole = legacyFile(true, kDef1, 0);
    struct Case
    {
        const char* what;
        std::string bytes;
        int32_t minimumVersion;
    };
    // Each case breaks one thing. In the first, version 5 is above the limit 4. The block cut by
    // one byte has complete groups in front of it, and they must not be taken either. The last one
    // claims 0x7FFFFFFF groups, 2147483647, with nothing behind the count.
    const Case cases[] = {
        {"newer version than asked for", legacyFile(false, kDef2, 5), 4},
        {"unknown magic", "DEF3" + whole.substr(4), 0},
        {"empty", "", 0},
        {"cut in the magic", whole.substr(0, 2), 0},
        {"cut in the groups", whole.substr(0, whole.size() / 2), 0},
        {"cut in the auto-saver block", whole.substr(0, whole.size() - 1), 0},
        {"group count beyond the file", whole.substr(0, 4) + std::string("\x7F\xFF\xFF\xFF", 4), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFile(path, c.bytes);
        DefaultsTestSaver saver;
        FDefaultPool pool;
        pool.addAutoSaver(&saver);
        EXPECT_FALSE(pool.importLegacyFile(c.minimumVersion));
        EXPECT_EQ(readFile(path), c.bytes) << "left in place";
        // Groups read before the fault was found must not remain: an import takes effect as a
        // whole or not at all.
        EXPECT_EQ(pool.getGroupCount(), 0);
        // -1 means that no import has succeeded on this pool.
        EXPECT_EQ(pool.getLegacyVersion(), -1);
        // load would hand over any auto-saver state that a failed import had left behind, so it is
        // run to show that there is none.
        pool.load();
        EXPECT_EQ(saver.restored, 0);
        pool.close();
    }

    fs::remove(path);
    FDefaultPool pool;
    EXPECT_FALSE(pool.importLegacyFile(0)) << "no file";
    // Once one import succeeded, later refusals still answer true.
    writeFile(path, whole);
    ASSERT_TRUE(pool.importLegacyFile(0));
    writeFile(path, "DEF3");
    EXPECT_TRUE(pool.importLegacyFile(0));
    // The true answer refers to the earlier import. The new file was refused, so it stays, unlike
    // an imported one.
    EXPECT_TRUE(fs::exists(path));
}

// ----- copies, class questions and the plug-in pool ----------------------------------------

TEST_F(DefaultsTest, CopiesAndClassQuestions)
{
    FDefaultPool pool;
    fillPool(pool);
    DefaultsTestSaver saver;
    pool.addAutoSaver(&saver);

    CmObject* copy = pool.clone();
    FDefaultPool* clone = static_cast<FDefaultPool*>(copy);
    // Changed through the clone and then read from the original; a shared group would show 1 there
    // instead of 600000.
    clone->setInt("GApplication", "Auto Save Interval", 1);
    int32_t interval = 0;
    pool.getInt("GApplication", "Auto Save Interval", &interval);
    EXPECT_EQ(interval, 600000) << "groups are cloned";
    // Cloning a pool duplicates the stored objects as well, whereas writing to a tree and reading
    // it back shares them.
    EXPECT_NE(clone->getObject("GApplication", "Recent", "CmString", 0),
              pool.getObject("GApplication", "Recent", "CmString", 0));
    clone->load();
    ASSERT_TRUE(clone->save(false));
    EXPECT_NE(defaultsFile().find("DefaultsTestSaver"), std::string::npos) << "auto-savers are shared";
    clone->close();
    copy->release();

    FPlugDefaults plug;
    FDefaults group("Window", 1);
    struct Case
    {
        CmObject* object;
        const char* name;
    };
    for (const Case& c : {Case{&pool, "FDefaultPool"}, Case{&plug, "FDefaultPool"}, Case{&group, "FDefaults"}})
    {
        EXPECT_STREQ(c.object->getClassName(), c.name);
        EXPECT_TRUE(c.object->isClass(c.name));
        EXPECT_TRUE(c.object->isKindOf(c.name));
        EXPECT_TRUE(c.object->isKindOf("CmObject"));
        // The plug-in pool answers class questions under the name FDefaultPool, so code that needs
        // to know the difference has to use dynamic_cast, as below.
        EXPECT_FALSE(c.object->isKindOf("FPlugDefaults"));
        EXPECT_EQ(c.object->getClassInfo(), &CmObject::classRecord);
    }
    CmObject* plain = plug.clone();
    // A clone of a plug-in pool is a plain pool: it keeps the values but not the file functions of
    // FPlugDefaults.
    EXPECT_EQ(dynamic_cast<FPlugDefaults*>(plain), nullptr);
    EXPECT_NE(dynamic_cast<FDefaultPool*>(plain), nullptr);
    plain->release();

    // Groups compare by name alone, ignoring case: versions 1 and 7 are equal here, although the
    // pool's lookup tells them apart.
    EXPECT_TRUE(group.isEqual(FDefaults("WINDOW", 7)));
    EXPECT_EQ(group.compare(FDefaults("window", 0)), 0);
    EXPECT_LT(group.compare(FDefaults("x", 0)), 0);
    pool.close();
}

TEST_F(DefaultsTest, HostClassesAndThePlugInPool)
{
    // Has to run before findClass, which looks among the registered classes.
    FHostClasses::runRegistrations();

    FUnknown* made = FHostClasses::findClass(IPlugDefaults::iid.getBytes());
    ASSERT_NE(made, nullptr);
    IPlugDefaults* plug = static_cast<IPlugDefaults*>(made);
    IDefaultPool2* face = nullptr;
    // The result goes into an IDefaultPool2 pointer although the older identifier is asked for.
    // That holds only because both identifiers give the same face, which the comparison below
    // checks.
    ASSERT_EQ(plug->queryInterface(IDefaultPool::iid, reinterpret_cast<void**>(&face)), kResultOk);
    IDefaultPool2* face2 = nullptr;
    ASSERT_EQ(plug->queryInterface(IDefaultPool2::iid, reinterpret_cast<void**>(&face2)), kResultOk);
    EXPECT_EQ(face, face2);
    IPlugDefaults* again = nullptr;
    ASSERT_EQ(face->queryInterface(IPlugDefaults::iid, reinterpret_cast<void**>(&again)), kResultOk);
    EXPECT_EQ(again, plug);
    // Four references exist: one from findClass and one from each of the three queries, so the
    // first release gives 3. After the next two, only face holds the object.
    EXPECT_EQ(plug->release(), 3);
    again->release();
    face2->release();

    EXPECT_TRUE(face->setInt("Plug", "Voices", 64));
    EXPECT_TRUE(face->setString("Plug", "Skin", "Dark"));
    // plug has given up its own reference but points at the same object, which face keeps alive
    // until its release below. The second argument becomes the root element of the file.
    EXPECT_TRUE(plug->saveToFile("Plug Settings", "PlugDefaults"));
    const std::string text = readFile(prefs("Plug Settings.xml"));
    EXPECT_EQ(text.rfind("<PlugDefaults>", 0), 0u) << text;

    FPlugDefaults other;
    EXPECT_FALSE(other.loadFromFile("No Such Settings", "PlugDefaults"));
    ASSERT_TRUE(other.loadFromFile("Plug Settings", "PlugDefaults"));
    int32_t voices = 0;
    EXPECT_TRUE(other.getInt("Plug", "Voices", &voices));
    EXPECT_EQ(voices, 64);
    EXPECT_STREQ(other.getString("Plug", "Skin"), "Dark");
    EXPECT_EQ(face->release(), 0);

    // Both pool identifiers give the program-wide pool's face, without a
    // reference.
    FDefaultPool* global = FDefaultPool::get();
    ASSERT_NE(global, nullptr);
    const int32_t count = global->getRefCount();
    for (const FUID* iid : {&IDefaultPool::iid, &IDefaultPool2::iid})
        EXPECT_EQ(FHostClasses::findClass(iid->getBytes()), global->getInterface());
    EXPECT_EQ(global->getRefCount(), count);
    void* object = nullptr;
    // The program-wide pool does not offer the plug-in interface, and the result pointer is set to
    // null on refusal.
    EXPECT_EQ(global->queryInterface(IPlugDefaults::iid, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
}

// ----- the program's start-up and shut-down -------------------------------------------------

TEST_F(DefaultsTest, StartUpReadsTheFileAndRunsTheLoadHooksOnce)
{
    {
        // A separate pool prepares the file that startUp will read, so the program-wide pool has
        // not seen these values yet.
        FDefaultPool written;
        fillPool(written);
        written.load();
        ASSERT_TRUE(written.save(false));
    }
    int loads = 0;
    // Set only after the load above. If an earlier case has already registered the hook, that load
    // would be counted too, and the expected 1 would fail.
    loadCounter = &loads;
    addLoadHookOnce(&countingLoadHook);

    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(FDefaultPool::startUp());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(pool->isLoaded());
    int32_t interval = 0;
    EXPECT_TRUE(pool->getInt("GApplication", "Auto Save Interval", &interval));
    EXPECT_EQ(interval, 600000);
    ASSERT_NE(pool->getGroup("Window", 1, false), nullptr);
    // Takes out what startUp has read. The version is given along with the name, as in a lookup.
    pool->removeGroup("Window", 1);
    pool->removeGroup("GApplication", 0);
}

TEST_F(DefaultsTest, ShutDownSavesWithTheHooksAndClosesTheProgramWidePool)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    // False reports only that no file was read; the pool is open and loaded, so the value set next
    // can be saved.
    EXPECT_FALSE(FDefaultPool::startUp()) << "no file yet";
    ASSERT_TRUE(pool->setInt("GApplication", "Undo Depth", 12));
    int saves = 0;
    saveCounter = &saves;
    addSaveHookOnce(&countingSaveHook);

    // The saving comes before the closing, since a closed pool has no groups left to write.
    EXPECT_TRUE(FDefaultPool::shutDown());
    EXPECT_EQ(saves, 1);
    EXPECT_NE(defaultsFile().find("Undo Depth"), std::string::npos);
    EXPECT_TRUE(pool->isClosed());
    // Even a creating lookup gives null now, so code that runs after shut-down must be ready for a
    // missing group.
    EXPECT_EQ(pool->getGroup("GApplication", 0, true), nullptr);
    EXPECT_FALSE(pool->getInt("GApplication", "Undo Depth", nullptr));
    EXPECT_EQ(pool->getString("GApplication", "Undo Depth"), nullptr);
    EXPECT_EQ(pool->getObject("GApplication", "Undo Depth"), nullptr);
    EXPECT_FALSE(pool->setInt("GApplication", "Undo Depth", 1));
    EXPECT_FALSE(pool->setFloat("GApplication", "Zoom", 1.0));
    EXPECT_FALSE(pool->setString("GApplication", "Name", "x"));
    EXPECT_FALSE(pool->setObject("GApplication", "Plain", static_cast<FUnknown*>(nullptr)));
}

TEST_F(DefaultsTest, TheApplicationName)
{
    setApplicationName("Orvelune");
    EXPECT_STREQ(getApplicationName(), "Orvelune");
    // A null name is stored as an empty text, so getApplicationName still gives a string that can
    // be compared.
    setApplicationName(nullptr);
    EXPECT_STREQ(getApplicationName(), "");
    FDefaultPool pool;
    // With an empty name, the naming rule would give exactly " Defaults". The file is there and
    // its content is valid, so the refusal can come only from the missing name.
    writeFile(prefs(" Defaults"), legacyFile(true, kDef1, 0));
    EXPECT_FALSE(pool.importLegacyFile(0)) << "no legacy name without an application name";
}

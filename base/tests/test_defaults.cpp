// The defaults store: groups of typed values, the pool's lookups and quirks,
// the "Defaults" file, hooks and auto-savers, the legacy binary file, the
// host classes and the program's start-up and shut-down calls.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/settings/applicationname.h"
#include "base/settings/fdefaultpool.h"
#include "base/settings/fdefaults.h"
#include "base/settings/fplugdefaults.h"
#include "base/text/cmstring.h"
#include "base/text/ftypesstring.h"
#include "io/attributes/fattributes.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/tests/test_fnfilesystem_helpers.h"
#include "platform/files/platformfolders.h"

// An auto-saver: its state is one number, in the attribute form as "Value"
// and in the legacy archive form as an int32.
class DefaultsTestSaver : public CmObject
{
    // The class name given here ends up in the saved file: the auto-saver test searches
    // "Defaults.xml" for "DefaultsTestSaver".
    CM_DECLARE_CLASS(DefaultsTestSaver, CmObject)
public:
    DefaultsTestSaver() = default;
    // Copies the value but not the test's own state: restored starts again at 0 and refuse at
    // false.
    DefaultsTestSaver(const DefaultsTestSaver& other) : CmObject(other), value(other.value) {}

    // Refuses before touching the tree, so a refusing saver leaves no half-written entry. The pool
    // then leaves it out of the block and the save itself still succeeds.
    bool writeToAttributes(FAttributes& tree) override
    {
        if (refuse)
            return false;
        return tree.setInt64("Value", value);
    }
    bool readFromAttributes(FAttributes& tree) override
    {
        // Counted before the value is looked up, so this is the number of restore calls, not of
        // successful ones. The archive form below counts the same way.
        restored++;
        return tree.getInt32("Value", &value);
    }
    bool readFromArchive(FArchive& archive) override;

    int32_t value = 0;
    int32_t restored = 0;
    bool refuse = false;
};

CM_DEFINE_CLASS(DefaultsTestSaver, CmObject)

#include "io/streams/farchive.h"
#include "io/streams/fstream.h"

bool DefaultsTestSaver::readFromArchive(FArchive& archive)
{
    restored++;
    return archive.getStream()->readInt32(value);
}

namespace {

using namespace nativetest;

// An interface that is not a CmObject, counting its references.
class PlainUnknown : public FUnknown
{
public:
    // Clears the caller's pointer as well as answering an error, so no stale pointer is left
    // behind after the refusal.
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Never deletes the object, because the test keeps it on the stack. The count starts at 1 for
    // the test itself, so 2 means one other holder and 1 means that holder has let go.
    int32_t release() override { return --count; }
    int32_t count = 1;
};

// A native file system that cannot create a file: every save fails.
class RefusingFileSystem : public FNFileSystem
{
public:
    // The error pointer is optional, so it is checked before -1 is stored. The null stream is what
    // makes a save fail.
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
int* lateCounter = nullptr;
// Not registered by a test directly: registeringLoadHook adds it while a load is already running.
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
void registeringLoadHook()
{
    // Registers the late hook only while the counter stands at 0. The increment comes first, so a
    // further call with the same counter finds 1 and adds nothing.
    if (loadCounter && *loadCounter == 0)
    {
        ++*loadCounter;
        FDefaultPool::addLoadHook(&lateHook);
    }
}
void countingSaveHook()
{
    if (saveCounter)
        ++*saveCounter;
}

// Gives each test preferences and bundle folders inside its own scratch folder, plus a test
// application name, so that pools read and write "Prefs/Defaults.xml" there and not in the user's
// settings.
class DefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("Prefs"));
        fs::create_directories(scratch.at("Contents"));
        // The folders exist and both overrides are set before start, so the platform code meets
        // the scratch paths from its first call.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, scratch.at("Contents").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // Copied into a std::string before the name changes, so TearDown can put it back without
        // relying on the text that was returned here.
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
    }
    void TearDown() override
    {
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
        // The counters point at locals of the test that has just ended, while the hooks stay
        // registered. Without this reset a load or save in a later test would write through a
        // dangling pointer.
        loadCounter = saveCounter = lateCounter = nullptr;
    }

    std::string prefs(const std::string& name) const { return scratch.at("Prefs/" + name); }
    std::string defaultsFile() const { return readFile(prefs("Defaults.xml")); }

    ScratchFolder scratch;
    // Must stay declared after scratch: members are initialised in declaration order, and this
    // initialiser already asks scratch for a path.
    ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config")};
    std::string previousName;
};

// A pool holding the groups of the round trip: a versioned "Window" group,
// "GApplication" values of every kind and a group without values.
void fillPool(FDefaultPool& pool)
{
    // The ASSERT checks in here end this helper, not the test that called it, so a failure is
    // recorded but the caller goes on.
    FDefaults* window = pool.getGroup("Window", 1, true);
    ASSERT_NE(window, nullptr);
    window->setInt("Left", -20);
    // 2 to the power of 40 does not fit in 32 bits, so it comes back intact only if the file keeps
    // the full width.
    window->setInt64("Frames", int64_t(1) << 40);
    // 0.1 has no exact binary form, and the round trip compares with ==, so the stored text must
    // carry enough digits to give back the same double.
    window->setFloat("Zoom", 0.1);
    ASSERT_TRUE(pool.setInt("GApplication", "Auto Save Interval", 600000));
    // Holds the characters that XML reserves, so the value survives only if the writer escapes
    // them and the reader undoes it.
    ASSERT_TRUE(pool.setString("GApplication", "Last Document", "Grand <Piano> & \"Hall\""));
    // The new object's reference passes to the pool, so nothing is released here. When the pool
    // refuses the object, as a closed one does, the caller still has to release it.
    ASSERT_TRUE(pool.setObject("GApplication", "Recent", new CmString("Upright"), 0));
    ASSERT_NE(pool.getGroup("Empty", 0, true), nullptr);
}

}  // namespace

// ----- the file "Defaults" ---------------------------------------------------------------

TEST_F(DefaultsTest, ValuesSurviveSaveReadAndLoadInAFreshPool)
{
    FDefaultPool saved;
    fillPool(saved);
    // No file exists yet, but load has to come before save, which is refused on a pool that has
    // not been loaded.
    ASSERT_TRUE(saved.load());
    ASSERT_TRUE(saved.save(false));

    const std::string text = defaultsFile();
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // check: the root element comes first, with nothing before it.
    EXPECT_EQ(text.rfind("<Defaults>", 0), 0u) << text;
    EXPECT_EQ(text.find("Empty"), std::string::npos) << "a group without values is not written";
    // Needs xmllint on the search path. It exits with 0 when the file is well-formed, and --noout
    // keeps it from printing the document.
    const std::string lint = "xmllint --noout '" + prefs("Defaults.xml") + "' 2>&1";
    EXPECT_EQ(std::system(lint.c_str()), 0) << text;

    FDefaultPool fresh;
    // The read brings in the stored groups, and load then runs the hooks and restores the
    // auto-savers, so the two are called in this order.
    ASSERT_TRUE(fresh.readFile());
    ASSERT_TRUE(fresh.load());
    // "Window" and "GApplication" come back; the group without values never reached the file.
    EXPECT_EQ(fresh.getGroupCount(), 2);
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
    // The class name makes the pool check the object's type, which is what allows the static_cast
    // below.
    CmObject* recent = fresh.getObject("GApplication", "Recent", "CmString", 0);
    ASSERT_NE(recent, nullptr);
    EXPECT_STREQ(static_cast<CmString*>(recent)->text(), "Upright");
    EXPECT_STREQ(fresh.getString("GApplication", "Recent"), "Upright") << "a CmString reads as text";
}

// A group's version is part of the lookup: asking for a different one drops the stored values
// instead of converting them.
TEST_F(DefaultsTest, AnotherVersionDiscardsTheStoredGroup)
{
    FDefaultPool pool;
    fillPool(pool);
    ASSERT_TRUE(pool.load());
    ASSERT_TRUE(pool.save(false));

    FDefaultPool next;
    ASSERT_TRUE(next.readFile());
    next.load();
    // The file holds version 1. Asking for 2 with create set throws that group away and answers a
    // new, empty one.
    FDefaults* window = next.getGroup("Window", 2, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getVersion(), 2);
    EXPECT_TRUE(window->isEmpty());
    EXPECT_FALSE(window->getInt("Left", nullptr));
    // This lookup is a mismatch too, 1 against the 2 now held, so it also drops the empty version
    // 2 group. That is why the later step asks for version 2 with create set again.
    EXPECT_EQ(next.getGroup("Window", 1, false), nullptr) << "the version 1 group is gone for good";
    ASSERT_TRUE(next.save(false));
    EXPECT_EQ(defaultsFile().find("Left"), std::string::npos) << defaultsFile();

    // Without create, a mismatch still discards and gives null.
    next.getGroup("Window", 2, true)->setInt("Top", 5);
    EXPECT_EQ(next.getGroup("Window", 3, false), nullptr);
    // The request for version 3 dropped the group that held "Top", so even its correct version now
    // finds nothing.
    EXPECT_EQ(next.getGroup("Window", 2, false), nullptr);
}

// Goes through a save before load, two good saves and one failing save, looking each time at what
// is on disk.
TEST_F(DefaultsTest, SaveIsRefusedBeforeLoadAndAFailedWriteKeepsThePreviousFile)
{
    FDefaultPool pool;
    pool.setInt("GApplication", "Undo Depth", 30);
    int saves = 0;
    saveCounter = &saves;
    FDefaultPool::addSaveHook(&countingSaveHook);
    EXPECT_FALSE(pool.save(true));
    EXPECT_EQ(saves, 0) << "no hook runs before load";
    EXPECT_FALSE(fs::exists(prefs("Defaults.xml")));

    pool.load();
    ASSERT_TRUE(pool.save(true));
    ASSERT_TRUE(pool.save(true));
    EXPECT_EQ(saves, 2) << "each save with hooks runs them";
    const std::string before = defaultsFile();

    // The file still says 30, so a write that got through would show up as a difference from the
    // text taken before.
    pool.setInt("GApplication", "Undo Depth", 99);
    {
        // Confined to this block so that the refusing file system is gone before the folder is
        // inspected.
        Installed<RefusingFileSystem> refusing;
        EXPECT_FALSE(pool.save(false));
    }
    EXPECT_EQ(defaultsFile(), before);
    // One entry in the folder means the failed save left no temporary file beside the old one.
    EXPECT_EQ(listFolder(scratch.at("Prefs")), std::vector<std::string>{"Defaults.xml"});
}

TEST_F(DefaultsTest, AMissingOrDamagedFileLeavesThePoolEmptyAndLoadStillRuns)
{
    int loads = 0;
    loadCounter = &loads;
    FDefaultPool::addLoadHook(&countingLoadHook);

    FDefaultPool pool;
    EXPECT_FALSE(pool.readFile());
    // A failed read does not block load: it still succeeds, runs the hooks and marks the pool as
    // loaded, which in turn allows saving.
    EXPECT_TRUE(pool.load());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(pool.isLoaded());

    // The text breaks off inside a start tag, so it cannot be parsed, and no partly read group may
    // remain.
    writeFile(prefs("Defaults.xml"), "<Defaults><list name=\"Entries\"");
    FDefaultPool damaged;
    EXPECT_FALSE(damaged.readFile());
    EXPECT_EQ(damaged.getGroupCount(), 0);
}

// ----- quirks of the typed accessors ----------------------------------------------------

TEST_F(DefaultsTest, TypedAccessQuirks)
{
    // The group is used on its own here, without a pool.
    FDefaults group("GApplication", 0);
    ASSERT_TRUE(group.setInt("Auto Save Interval", 300000));
    EXPECT_FALSE(group.setIntIfAbsent("Auto Save Interval", 600000));
    EXPECT_EQ(group.getInt("Auto Save Interval"), 300000);
    EXPECT_TRUE(group.setIntIfAbsent("Undo Depth", 30));
    // Presence is judged by the key and not by its type: the key holds an int32, yet the string,
    // float and int64 forms refuse as well.
    EXPECT_FALSE(group.setStringIfAbsent("Undo Depth", "x"));
    EXPECT_FALSE(group.setFloatIfAbsent("Undo Depth", 1.0));
    EXPECT_FALSE(group.setInt64IfAbsent("Undo Depth", 1));
    EXPECT_EQ(group.getInt("Undo Depth"), 30);

    group.setString("Text Float", "0.25");
    group.setString("Text Int", "-42");
    group.setFloat("Float", 3.0);
    group.setInt("Int", 7);
    group.setInt("Negative", -1);

    // One row gives a key, whether it counts as found, and what its value reads as in integer and
    // in float form.
    struct Case
    {
        const char* key;
        // True whenever the key exists, even if its type cannot be converted: "Float" holds 3.0
        // and is found, but reads as the integer 0.
        bool found;
        int64_t asInt;
        double asFloat;
    };
    const Case cases[] = {
        {"Text Float", true, 0, 0.25},
        {"Text Int", true, -42, -42.0},
        {"Float", true, 0, 3.0},    // no conversion between integer and float
        {"Int", true, 7, 0.0},
        {"Negative", true, -1, 0.0}, // sign-extended
        {"Missing", false, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        // None of the rows expects 1234 or 12.5, so these starting values show whether a getter
        // wrote its output. For "Missing" they must stay as they are.
        int32_t asInt = 1234;
        int64_t asInt64 = 1234;
        double asFloat = 12.5;
        EXPECT_EQ(group.getInt(c.key, &asInt), c.found) << c.key;
        EXPECT_EQ(group.getInt64(c.key, &asInt64), c.found) << c.key;
        EXPECT_EQ(group.getFloat(c.key, &asFloat), c.found) << c.key;
        EXPECT_EQ(asInt, c.found ? c.asInt : 1234) << c.key;
        EXPECT_EQ(asInt64, c.found ? c.asInt : 1234) << c.key;
        EXPECT_EQ(asFloat, c.found ? c.asFloat : 12.5) << c.key;
        // The form without an output pointer gives 0 for a missing key, so it cannot tell a
        // missing value from a stored 0.
        EXPECT_EQ(group.getInt(c.key), c.asInt) << c.key;
        EXPECT_EQ(group.getFloat(c.key), c.asFloat) << c.key;
    }
    EXPECT_EQ(group.getInt64("Negative"), -1);
    // Numbers are not turned into text, although text is parsed into numbers.
    EXPECT_EQ(group.getString("Int"), nullptr);

    // A store replaces whatever type the key held; remove releases it.
    group.setString("Int", "now text");
    EXPECT_STREQ(group.getString("Int"), "now text");
    EXPECT_TRUE(group.remove("Int"));
    EXPECT_FALSE(group.remove("Int"));
    // The output pointer may be null, which turns the getter into a plain test for the key.
    EXPECT_FALSE(group.getInt("Int", nullptr));
}

TEST_F(DefaultsTest, PoolAccessorsFailOnlyForAnEmptyGroupName)
{
    FDefaultPool pool;
    double value = 1.5;
    EXPECT_FALSE(pool.getFloat("Browser", "Split", &value)) << "missing key";
    EXPECT_EQ(value, 1.5);
    // Looked up without create, so the group must already be there: the failed getFloat above made
    // it.
    EXPECT_NE(pool.getGroup("Browser", 0, false), nullptr) << "a typed get creates the group";
    // The cast gives both list entries the type const char*, without which the loop's type could
    // not be deduced.
    for (const char* name : {static_cast<const char*>(nullptr), ""})
    {
        EXPECT_FALSE(pool.setInt(name, "k", 1));
        EXPECT_FALSE(pool.setFloat(name, "k", 1.0));
        EXPECT_FALSE(pool.setString(name, "k", "v"));
        EXPECT_FALSE(pool.getInt(name, "k", nullptr));
        EXPECT_EQ(pool.getString(name, "k"), nullptr);
        EXPECT_EQ(pool.getGroup(name, 0, true), nullptr);
    }
    // Still just "Browser": none of the calls with a null or empty name added a group.
    EXPECT_EQ(pool.getGroupCount(), 1);
}

TEST_F(DefaultsTest, ObjectsThroughTheInterfaceForm)
{
    FDefaultPool pool;
    PlainUnknown plain;
    // The result tells whether the object is a CmObject, not whether it was stored, so false must
    // not be taken as a failed store.
    EXPECT_FALSE(pool.setObject("Plug", "Handler", &plain)) << "stored, but answered false";
    EXPECT_EQ(pool.getObject("Plug", "Handler"), &plain);
    EXPECT_EQ(plain.count, 2) << "the pool keeps a reference of its own";
    EXPECT_EQ(pool.getObject("Plug", "Handler", nullptr, 0), nullptr) << "not a CmObject";

    CmString* text = new CmString("object");
    // The cast selects the interface overload. The object is a CmObject underneath, so the
    // class-checked lookup below can find it as well.
    EXPECT_TRUE(pool.setObject("Plug", "Text", static_cast<FUnknown*>(text)));
    EXPECT_EQ(pool.getObject("Plug", "Text"), static_cast<FUnknown*>(text));
    EXPECT_EQ(pool.getObject("Plug", "Text", "CmString", 0), text);
    EXPECT_EQ(pool.getObject("Plug", "Text", "FAttributes", 0), nullptr);

    // Interfaces live for the run only.
    pool.load();
    ASSERT_TRUE(pool.save(false));
    EXPECT_EQ(defaultsFile().find("Handler"), std::string::npos);

    // Storing null removes the entry and answers false. The pool's reference goes with it,
    // bringing the count from 2 back to 1, which matters because plain is destroyed before the
    // pool.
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
    // Sorting ignores case while lookup does not, so "window" and "Window" are separate groups
    // standing side by side, here in the order they were created.
    EXPECT_EQ(order, (std::vector<std::string>{"apple", "Browser", "window", "Window"}));
    EXPECT_EQ(pool.getGroup("WINDOW", 0, false), nullptr);

    const bool previous = FTypes::String::isCaseSensitive();
    FTypes::String::setCaseSensitive(false);
    FDefaults* found = pool.getGroup("WINDOW", 0, false);
    // Put back before the ASSERT, which could otherwise leave the test with the program-wide flag
    // still changed.
    FTypes::String::setCaseSensitive(previous);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->getName().text(), "window");
}

// ----- hooks and auto-savers --------------------------------------------------------------

TEST_F(DefaultsTest, ALoadHookAddedDuringLoadRunsInTheSamePass)
{
    int loads = 0;
    int late = 0;
    loadCounter = &loads;
    lateCounter = &late;
    // The list of load hooks grows while load is walking through it, and the added hook must still
    // run, exactly once.
    FDefaultPool::addLoadHook(&registeringLoadHook);
    FDefaultPool pool;
    pool.load();
    EXPECT_EQ(loads, 1);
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
        // The pool holds no reference to its savers, so a saver has to outlive the pool's use of
        // it; here it is declared outside the block.
        pool.close();
    }
    EXPECT_NE(defaultsFile().find("AutoSavers"), std::string::npos);
    EXPECT_NE(defaultsFile().find("DefaultsTestSaver"), std::string::npos);
    EXPECT_EQ(saver.getRefCount(), 1) << "registration takes no reference";

    DefaultsTestSaver restored;
    FDefaultPool pool;
    // The saver is registered before load, which matches the stored entry to it by class name and
    // hands back the 17 written above.
    pool.addAutoSaver(&restored);
    ASSERT_TRUE(pool.readFile());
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
    // This pool never read the file, so its save replaces the earlier entry with an empty block.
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
    // Even with create set, a closed pool hands out no group.
    EXPECT_EQ(pool.getGroup("Window", 1, true), nullptr);
    int32_t value = 5;
    EXPECT_FALSE(pool.getInt("GApplication", "Auto Save Interval", &value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(pool.setInt("GApplication", "x", 1));
    EXPECT_FALSE(pool.setString("GApplication", "x", "y"));
    EXPECT_EQ(pool.getString("GApplication", "Last Document"), nullptr);
    EXPECT_EQ(pool.getObject("GApplication", "Recent"), nullptr);
    CmString* refused = new CmString("kept by the caller");
    EXPECT_FALSE(pool.setObject("GApplication", "x", refused, 0));
    // A result of 0 shows that the refusing pool kept no reference and that this call gave up the
    // last one.
    EXPECT_EQ(refused->release(), 0);
    EXPECT_EQ(saver.getRefCount(), 1);
}

/*
 * Drives the online help from a bundle's help map to the page, document or alert it finally asks
 * the platform for. A test points the bundle folder at a fixture, loads the map, asks for topics
 * and reads the outcome from the fixture's log. The help object and the folder override are shared
 * by the whole process, so the bundle must be chosen before loading, and both are undone after
 * each test. Further tests reach the same path through the help button and the help switch, and
 * check the factory that makes the button.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/help/uhelpbutton.h"
#include "gui/help/uhelpswitch.h"
#include "gui/help/uonlinehelp.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/uvalue.h"
#include "gui/language/utranslator.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/help/helpviewerlog.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/files/platformfolders.h"
#include "testsupport/tempfolder.h"

namespace
{

// The bundle's Contents folder is a fixture folder; the help object goes at
// the end.
class OnlineHelpTest : public ::testing::Test
{
protected:
    // Runs before the members are destroyed, so the log is still installed while the help object
    // goes. A null folder removes the override; otherwise the next test would start with this
    // one's bundle.
    void TearDown() override
    {
        UOnlineHelp::releaseHelp();
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }

    // Changes only the folder; a map already loaded stays until loadHelpMap() or releaseHelp() is
    // called.
    static void useBundle(const std::string& contents)
    {
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
    }
    static std::string fixture(const char* name)
    {
        // Built from the source directory, so the tests do not depend on the directory they are
        // started in.
        return std::string(ORV_SOURCE_DIR) + "/gui/tests/data/help/" + name;
    }

    // As a member it is installed before the test body runs, so the registration made during
    // loading is recorded too.
    HelpViewerLog log;
};

TEST_F(OnlineHelpTest, LoadsEntriesWithSectionPrefixes)
{
    useBundle(fixture("sections"));
    EXPECT_TRUE(UOnlineHelp::loadHelpMap());
    UOnlineHelp* help = UOnlineHelp::get();
    ASSERT_NE(help, nullptr);
    // The Contents folder itself is registered as the help book, while the map and pages are
    // looked for in its "Help" subfolder.
    EXPECT_EQ(log.books, std::vector<std::string>{fixture("sections")});
    EXPECT_EQ(help->getHelpFolder(), fixture("sections") + "/Help");

    // A section's index becomes the prefix of the entries below its header: "Mixer" stands under
    // the second section and is stored as "[1]mixer.html".
    ASSERT_EQ(help->getSectionCount(), 2);
    EXPECT_STREQ(help->getSectionName(0), "Basics");
    EXPECT_STREQ(help->getSectionName(1), "Advanced");

    struct Case
    {
        const char* key;
        const char* value;  // null: not stored
    };
    const Case cases[] = {
        {"Early", "[7]early.html"},         // before any header: unchanged
        {"Unclosed", "[abc"},               // "[" without "]" is kept as it is
        {"Save  Twice", "save page.html"},  // inner runs kept, outer spaces dropped
        {"Open File", "[0]open.html"},      // the first of two lines wins
        {"Mixer", "[1]mixer.html"},         // read after the ">" on the header's line
        {"/Slash", "[1]slash.html"},        // one "/" starts a key
        {"Last", "[1]last.html"},           // the file end ends the value
        {"// Remark", nullptr},             // comment
        {"Empty", nullptr},                 // no value
        {"Lonely key", nullptr},            // no ":"
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        const char* value = help->findTopic(c.key);
        if (c.value == nullptr)
            EXPECT_EQ(value, nullptr);
        else
            EXPECT_STREQ(value, c.value);
    }
    // Exactly the seven rows with a value above; repeated keys, comments and incomplete lines add
    // nothing.
    EXPECT_EQ(help->getTopicCount(), 7);
}

// The number in brackets selects the section and is dropped from the page, which is then looked
// for in "pgs/": "[0]open.html" opens "pgs/open.html". "[abc" has no closing bracket, so all of it
// counts as the page name. "toc" and "index" succeed without being entries of the map, but only
// "toc" opens something.
TEST_F(OnlineHelpTest, ShowTopicOpensThePageOfItsSection)
{
    useBundle(fixture("sections"));
    ASSERT_TRUE(UOnlineHelp::loadHelpMap());
    UOnlineHelp* help = UOnlineHelp::get();

    struct Case
    {
        const char* topic;
        bool result;
        const char* page;  // null: nothing opened
    };
    const Case cases[] = {
        {"Open File", true, "pgs/open.html"},
        {"Mixer", true, "pgs/mixer.html"},
        {"Early", true, "pgs/early.html"},  // section 7 counts as the last one
        {"Unclosed", true, "pgs/[abc"},
        {"toc", true, "(start)"},
        {"index", true, nullptr},
        {"Unknown", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.topic);
        // Emptied for each topic, so the comparisons below also show that exactly one page was
        // opened.
        log.pages.clear();
        log.pageBooks.clear();
        EXPECT_EQ(help->showTopic(c.topic), c.result);
        if (c.page == nullptr)
            EXPECT_TRUE(log.pages.empty());
        else
        {
            EXPECT_EQ(log.pages, std::vector<std::string>{c.page});
            // The book the bundle's Info.plist names.
            EXPECT_EQ(log.pageBooks, std::vector<std::string>{"Sections Help"});
        }
    }
    // An unknown topic is reported by the return value alone, without an alert.
    EXPECT_TRUE(log.alerts.empty());
}

TEST_F(OnlineHelpTest, TheBundleNamesItsHelpBookAndWithoutTheNameNoPageOpens)
{
    std::string book;
    useBundle(fixture("sections"));
    EXPECT_TRUE(UOnlineHelp::getHelpBookName(book));
    EXPECT_EQ(book, "Sections Help");

    // A bundle whose Info.plist names no book: no page, though the topic is
    // known.
    orvtest::TempFolder bundle;
    // Only the map is copied into the new bundle. Loading therefore succeeds, and the refusals
    // below come from the missing book name alone.
    std::filesystem::create_directories(bundle.path() / "Help");
    std::filesystem::copy_file(fixture("sections") + "/Help/help map.txt", bundle.path() / "Help" / "help map.txt");
    useBundle(bundle.path().string());
    EXPECT_FALSE(UOnlineHelp::getHelpBookName(book));
    ASSERT_TRUE(UOnlineHelp::loadHelpMap());
    EXPECT_FALSE(UOnlineHelp::get()->showTopic("Open File"));
    // Even the start page, which needs no entry in the map, cannot open without a book.
    EXPECT_FALSE(UOnlineHelp::get()->showTopic("toc"));
    EXPECT_TRUE(log.pages.empty());
}

// With all three modifier bits set, the topic's text is shown in an alert before any lookup, so a
// name that is not in the map succeeds as well.
TEST_F(OnlineHelpTest, ShiftOptionCommandShowsTheTopicAsText)
{
    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    // The modifiers are set on this controller and not passed to showTopic(), which finds them by
    // itself, so the controller must live through both calls.
    UController controller;
    useBundle(fixture("sections"));
    ASSERT_TRUE(UOnlineHelp::loadHelpMap());

    controller.setKeyModifiers(1 | 2 | 4);
    EXPECT_TRUE(UOnlineHelp::get()->showTopic("Not A Topic"));
    EXPECT_EQ(log.alerts, std::vector<std::string>{"Not A Topic"});
    EXPECT_TRUE(log.pages.empty());

    // 1 | 4 is 5, which lacks the bit 2, so the usual lookup takes place.
    controller.setKeyModifiers(1 | 4);  // not all three: the page opens
    EXPECT_TRUE(UOnlineHelp::get()->showTopic("Open File"));
    EXPECT_EQ(log.pages, std::vector<std::string>{"pgs/open.html"});
}

// A second ":" stops the reading at that entry. The result is false, but the help object exists
// and still answers for what came before; neither the faulty entry nor the ones after it are
// stored.
TEST_F(OnlineHelpTest, ColonInAValueEndsTheLoadKeepingEarlierEntries)
{
    useBundle(fixture("colon"));
    EXPECT_FALSE(UOnlineHelp::loadHelpMap());
    UOnlineHelp* help = UOnlineHelp::get();
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help->findTopic("First"), "[0]one.html");
    EXPECT_EQ(help->findTopic("Bad"), nullptr);
    EXPECT_EQ(help->findTopic("After"), nullptr);
}

// Without a section header a value is stored without a prefix. Loading counts as a success, yet no
// page can be found for the topic, so the failure appears only in showTopic(), as an alert.
TEST_F(OnlineHelpTest, WithoutSectionsOrMapTheManualIsMissing)
{
    useBundle(fixture("nosection"));
    EXPECT_TRUE(UOnlineHelp::loadHelpMap());
    EXPECT_STREQ(UOnlineHelp::get()->findTopic("Topic"), "page.html");
    EXPECT_FALSE(UOnlineHelp::get()->showTopic("Topic"));
    EXPECT_EQ(log.alerts, std::vector<std::string>{"Could not find the manual !\n"});
    EXPECT_TRUE(log.pages.empty());

    // A bundle without a map: false, the help object stays without topics.
    UOnlineHelp::releaseHelp();
    useBundle(fixture("docs"));
    EXPECT_FALSE(UOnlineHelp::loadHelpMap());
    ASSERT_NE(UOnlineHelp::get(), nullptr);
    EXPECT_EQ(UOnlineHelp::get()->getTopicCount(), 0);
}

// Keys and values are cut to 255 characters each: 300 and 400 become 255. The surplus is skipped
// and not taken for a new entry, so the line that follows is still read correctly.
TEST_F(OnlineHelpTest, OverlongKeysAndValuesAreCut)
{
    orvtest::TempFolder bundle;
    std::filesystem::create_directories(bundle.path() / "Help");
    const std::string longKey(300, 'k');
    const std::string longValue(400, 'v');
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the map is loaded.
    std::ofstream(bundle.path() / "Help" / "help map.txt") << longKey << ": " << longValue << "\nShort: s.html\n";
    useBundle(bundle.path().string());

    EXPECT_TRUE(UOnlineHelp::loadHelpMap());
    const UOnlineHelp* help = UOnlineHelp::get();
    EXPECT_STREQ(help->findTopic(longKey.substr(0, 255).c_str()), longValue.substr(0, 255).c_str());
    EXPECT_STREQ(help->findTopic("Short"), "s.html");
}

// The user-interface language comes from lang.cfg in the preferences folder.
class ScopedLanguage
{
public:
    // The order matters: the file is written and closed, the preferences folder is redirected, and
    // only then is the translator told to read its language from there.
    explicit ScopedLanguage(const char* code)
    {
        std::ofstream(prefs.path() / "lang.cfg") << code;
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, prefs.path().c_str());
        UTranslator::get().readLanguageConfig();
    }
    // The override goes first, so that the second reading finds the usual preferences again. The
    // temporary folder is a member and is removed only after this body has run.
    ~ScopedLanguage()
    {
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        UTranslator::get().readLanguageConfig();
    }

private:
    orvtest::TempFolder prefs;
};

// The name with the language code is tried first: "Guide" finds "Guide_de.pdf", while "Manual" has
// no German file and falls back to "Manual.pdf". An extension already given is not added again.
TEST_F(OnlineHelpTest, DocumentationFallsBackToTheFileWithoutLanguage)
{
    // A named object, because the language holds only while it lives.
    ScopedLanguage german("de");
    useBundle(fixture("docs"));
    const std::string folder = fixture("docs") + "/documentation/";

    EXPECT_TRUE(UOnlineHelp::openDocumentation("Guide"));
    EXPECT_TRUE(UOnlineHelp::openDocumentation("Manual"));
    EXPECT_TRUE(UOnlineHelp::openDocumentation("Manual.pdf"));
    EXPECT_EQ(log.documents,
              (std::vector<std::string>{folder + "Guide_de.pdf", folder + "Manual.pdf", folder + "Manual.pdf"}));

    EXPECT_FALSE(UOnlineHelp::openDocumentation("Missing"));
    ASSERT_EQ(log.alerts.size(), 1u);
    // rfind() with position 0 can match only at the start, so this checks that the alert begins
    // with the message. The file it then names is the one without the language code.
    EXPECT_EQ(log.alerts[0].rfind("Could not find the manual !\n", 0), 0u);
    EXPECT_NE(log.alerts[0].find("Missing.pdf"), std::string::npos);
    EXPECT_EQ(log.alerts[0].find("Missing_de"), std::string::npos);
    EXPECT_EQ(log.documents.size(), 3u);
}

TEST_F(OnlineHelpTest, HelpButtonShowsItsTopicWhenPressed)
{
    useBundle(fixture("sections"));
    auto button = CmRef<UHelpButton>::adopt(new UHelpButton(FTypes::Rect(0, 0, 80, 20), 0, nullptr, "Mixer"));
    // A null topic is accepted and read back as an empty text.
    auto untitled = CmRef<UHelpButton>::adopt(new UHelpButton(FTypes::Rect(0, 0, 80, 20), 0, "?", nullptr));
    EXPECT_STREQ(untitled->getTopic(), "");

    // The value 100 stands for pressed and 0 for released. Without a help object the press must
    // pass without effect, as a button may exist before any map is loaded.
    button->getValue()->setValueAndNotify(100);  // no help map yet: nothing
    EXPECT_TRUE(log.pages.empty());

    ASSERT_TRUE(UOnlineHelp::loadHelpMap());
    button->getValue()->setValueAndNotify(0);      // released: nothing
    untitled->getValue()->setValueAndNotify(100);  // no topic and no window: nothing
    EXPECT_TRUE(log.pages.empty());
    button->getValue()->setValueAndNotify(100);
    EXPECT_EQ(log.pages, std::vector<std::string>{"pgs/mixer.html"});

    // The topic is looked up at each press, so a change applies from the next one. The log still
    // holds the earlier page, hence back().
    button->setTopic("Open File");
    button->getValue()->setValueAndNotify(100);
    EXPECT_EQ(log.pages.back(), "pgs/open.html");
}

TEST_F(OnlineHelpTest, HelpSwitchShowsItsTopicWhenSwitchedOnAndGivesItToItsWindow)
{
    useBundle(fixture("sections"));
    auto help = CmRef<UHelpSwitch>::adopt(new UHelpSwitch(FTypes::Rect(0, 0, 80, 20), nullptr, "Mixer", nullptr));
    // A null title is replaced by the translated "Help".
    EXPECT_STREQ(help->getName().text(), UTranslator::get().lookup("Help"));
    EXPECT_EQ(help->getKind(), USwitchBase::kButton);

    // The switch reacts to 1, not to 100 as the button does. It is turned off again below, so that
    // the next 1 is a real change.
    help->getValue()->setValueAndNotify(1);  // no help map yet: nothing
    ASSERT_TRUE(UOnlineHelp::loadHelpMap());
    help->getValue()->setValueAndNotify(0);  // off: nothing
    EXPECT_TRUE(log.pages.empty());
    help->getValue()->setValueAndNotify(1);
    EXPECT_EQ(log.pages, std::vector<std::string>{"pgs/mixer.html"});

    // Unlike the button, an empty topic replaces the window's.
    auto window = CmRef<UDocWindow>::adopt(new UDocWindow(FTypes::Rect(0, 0, 200, 100), 0, "Help Window"));
    window->setHelpTopic("Open File");
    auto untitled = CmRef<UHelpSwitch>::adopt(new UHelpSwitch(FTypes::Rect(0, 0, 80, 20), "?", nullptr, nullptr));
    // The extra reference is for the window, which takes the child over; the CmRef gives up its
    // own at the end of the test.
    untitled->addRef();
    window->addChild(untitled.get());
    untitled->onAttached(window.get());  // a hidden window attaches its children when it shows
    // Attaching hands the switch's topic to the window: its null topic wipes out "Open File". Once
    // attached, setTopic() passes each new topic on directly.
    EXPECT_TRUE(window->getHelpTopic().isEmpty());
    untitled->setTopic("Mixer");
    EXPECT_STREQ(window->getHelpTopic().text(), "Mixer");
}

}  // namespace

// Kind 1 of the scheme's control factory is the help button: the title is
// its topic, its caption the translated "Help", the value passed is ignored
// (the button keeps its own).
TEST(HelpButtonFactory, KindOneMakesAHelpButtonIgnoringTheValue)
{
    // Emptying the slot first ensures that the control made below comes from the initializer run
    // here and not from an earlier registration. The previous creator is put back at the end for
    // other tests.
    UScheme::ControlCreator saved = UScheme::setControlCreator(1, nullptr);
    startuptables::runInitializer("UHelpButton");
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UValue> value = CmRef<UValue>::adopt(new UIntValue(0, 1));
    // The caller owns the control that is returned, which the count of 1 below confirms; the
    // scheme keeps no reference to it.
    CmRef<UView> made = CmRef<UView>::adopt(scheme->createControl(1, URect(0, 0, 80, 20), 0, value.get(), "Manual"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "UHelpButton");
    EXPECT_EQ(made->getRefCount(), 1);
    UHelpButton* button = cmCast<UHelpButton>(made.get());
    ASSERT_NE(button, nullptr);
    // The button must not share the value it was offered, so it has to differ from the one passed
    // in.
    EXPECT_NE(button->getValue(), value.get());
    EXPECT_STREQ(button->getTopic(), "Manual");
    EXPECT_STREQ(button->getName().text(), UTranslator::get().lookup("Help"));
    UScheme::setControlCreator(1, saved);
}

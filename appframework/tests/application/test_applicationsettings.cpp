// The application's preference entries and their callback, the maximum-undo
// value, the translated format texts, and the usage profile: counting
// (also from several threads), its file form and sending it.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/standalone/gmaxundovalue.h"
#include "appframework/standalone/gpreflink.h"
#include "gui/language/translatedformat.h"
#include "appframework/standalone/usageprofile.h"
#include "appframework/standalone/usageprofiler.h"
#include "appframework/tests/application/applicationtesthelpers.h"
#include "appframework/tests/preferences/preferencetesthelpers.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/views/uview.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "io/archives/fxmlarchive.h"
#include "base/attributes/fattributes.h"

using namespace apptest;

namespace
{

// Adds lookup and counting helpers to the shared application fixture. Both lookups depend on which
// preference manager is current, so a test installs a scoped manager and registers its entries
// before it calls them.
class ApplicationSettingsTest : public ApplicationFixture
{
protected:
    // The titles of the items directly below the group path.
    static std::vector<std::string> itemNames(GPreferenceManager& manager, const char** path)
    {
        CmLinkedList items;
        // The list holds generic objects, so each one is cast, and whatever is not a GPreference
        // is left out of the names.
        manager.collectItems(path, items);
        std::vector<std::string> names;
        for (const CmLinkedListNode* node = items.getHead(); node; node = node->next)
            if (auto* item = cmCast<GPreference>(node->element))
                names.push_back(item->getName().text());
        return names;
    }
    // Finds one entry by group and title in the current manager. Tests assert the result against
    // null before they touch its value, since a title the flags did not register has no entry.
    GPreferenceValue* item(const char* group, const char* name)
    {
        const char* path[] = {group, name, nullptr};
        return cmCast<GPreferenceValue>(GPreferenceManager::get()->findItem(path));
    }
    // Counts in steps of 1 under the kind "GCommandFire-" plus the category. The command framework
    // uses the same kind, so a direct call and a fired command land in the same profile.
    static void fire(GApplication* application, const char* category, const char* name, int32_t times)
    {
        for (int32_t i = 0; i < times; i++)
            application->countUsage((std::string("GCommandFire-") + category).c_str(), name, 1);
    }
};

// Records the addresses the link opener is given instead of opening them.
class RecordingOpener : public IURLHandler
{
public:
    bool openURL(const char* address) override
    {
        // Stored as a std::string, so the recorded address stays valid after the caller's buffer
        // is gone.
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

// Translates the Part's format texts with a faulty and a good translation.
class Translations : public ILanguageService
{
public:
    // The language service is global. The constructor installs this object and keeps the one it
    // replaced, and the destructor puts that one back, so the translations apply only while the
    // object is in scope.
    Translations() : previous(ULanguageInfo::setService(this)) {}
    ~Translations() { ULanguageInfo::setService(previous); }
    int32_t getLanguage() override { return 1; }
    int32_t detectSystemLanguage() override { return 1; }
    const char* lookupTranslation(const char* text) override
    {
        // Compares by content; a comparison of the raw pointers would depend on where the literal
        // is stored. Texts without a translation come back as the caller's own pointer.
        const std::string key = text;
        if (key == "%s Open Document Options")
            return "Optionen %d";  // a faulty translation
        if (key == "Open Selection")
            return "Auswahl";
        return text;
    }

private:
    ILanguageService* previous;
};

// Registers the entries for several flag combinations and compares the titles found under
// "General". Flags can also work together: 0x10 and 0x8 give two entries each, but 0x18 gives
// those four plus "Maximum Backup Files".
TEST_F(ApplicationSettingsTest, RegisterPreferencesAddsTheEntriesOfTheFlags)
{
    ScopedPreferenceManager preferences;
    (*preferences).addRef();  // the application releases the current manager
    GApplication* application = make(1);
    struct Case
    {
        int32_t flags;
        std::vector<std::string> general;
    };
    const Case cases[] = {
        {0x10, {"Use File Extension in File Dialog", "Live Window Resize"}},
        {0x8, {"Auto Save", "Auto Save Interval"}},
        {0x18,
         {"Use File Extension in File Dialog", "Live Window Resize", "Auto Save", "Auto Save Interval",
          "Maximum Backup Files"}},
        {0x2, {"Show Tips", "Live Window Resize"}},
        {0x100,
         {"Use File Extension in File Dialog", "Live Window Resize", "Usage Profile", "Send Usage Profile to Morvalden",
          "Usage Profiling Info"}},
    };
    const char* general[] = {"General", nullptr};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Each case gets a fresh manager; in a shared one the entries of earlier cases would still
        // be listed.
        ScopedPreferenceManager own;
        GApplication::registerPreferences(c.flags);
        std::vector<std::string> names = itemNames(*own, general);
        // Both sides are sorted, so the test fixes which entries exist but not their order.
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.general;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
    release(application);
}

// The second argument of preferenceChanged sets the direction: 0 copies the application's setting
// into the preference value, 1 copies the value into the application. Changing a value here is
// therefore followed by an explicit call with 1 before the application is checked.
TEST_F(ApplicationSettingsTest, TheCallbackKeepsUndoDepthAutoSaveAndProfilingInStep)
{
    ScopedPreferenceManager preferences;
    (*preferences).addRef();  // the application releases the current manager
    GApplication* application = make(1);
    // The bits are 0x100, 0x20, 0x8 and 0x4. 0x8 brings the auto save entries and 0x100 the usage
    // profile entries; 0x20 and 0x4 occur in no case of the flag table above.
    GApplication::registerPreferences(0x10C | 0x20);

    // "Maximum Undo": the maximum stores unlimited and shows the infinity sign.
    GPreferenceValue* undo = item("General", "Maximum Undo");
    ASSERT_NE(undo, nullptr);
    UValue* depth = undo->getValue();
    // Unlimited has two forms: -1 in the application and 100000, the top of the range, in the
    // value. The callback converts between them in both directions.
    GApplication::setMaximumUndo(-1);
    GApplication::preferenceChanged(depth, 0);
    EXPECT_EQ(depth->getValue(), 100000);
    FString shown;
    depth->toString(shown);
    // The sign is expected as the single byte 0xB0, not as a multi-byte UTF-8 sequence.
    EXPECT_STREQ(shown.text(), "\xB0");
    depth->fromString("250");
    GApplication::preferenceChanged(depth, 1);
    EXPECT_EQ(GApplication::getMaximumUndo(), 250);
    // The word is accepted as input too: it parses to 100000, which the callback then stores as
    // -1.
    depth->fromString("unlimited");
    EXPECT_EQ(depth->getValue(), 100000);
    GApplication::preferenceChanged(depth, 1);
    EXPECT_EQ(GApplication::getMaximumUndo(), -1);

    // "Auto Save Interval": minutes in the value, milliseconds in the application.
    GPreferenceValue* interval = item("General", "Auto Save Interval");
    ASSERT_NE(interval, nullptr);
    // 1.5 minutes * 60000 = 90000 ms. The way back is checked below with 600000 ms, which must
    // show as 10 minutes.
    interval->getValue()->setFloatValue(1.5f, false);
    GApplication::preferenceChanged(interval->getValue(), 1);
    EXPECT_EQ(application->getAutoSaveInterval(), 90000);
    application->setAutoSaveInterval(600000);
    GApplication::preferenceChanged(interval->getValue(), 0);
    EXPECT_FLOAT_EQ(interval->getValue()->getFloatValue(), 10.0f);

    GPreferenceValue* autoSave = item("General", "Auto Save");
    ASSERT_NE(autoSave, nullptr);
    autoSave->getValue()->setValue(1);
    GApplication::preferenceChanged(autoSave->getValue(), 1);
    EXPECT_TRUE(application->isAutoSaveOn());

    GPreferenceValue* profiling = item("General", "Usage Profile");
    ASSERT_NE(profiling, nullptr);
    profiling->getValue()->setValue(1);
    GApplication::preferenceChanged(profiling->getValue(), 1);
    EXPECT_TRUE(application->isUsageProfiling());

    GPreferenceValue* startup = item("General", "On Startup");
    ASSERT_NE(startup, nullptr);
    startup->getValue()->setValue(3);
    GApplication::preferenceChanged(startup->getValue(), 1);
    EXPECT_EQ(application->getStartupAction(), 3);
    // The undo maximum is static and outlives this application object, so it is set back to
    // unlimited for the tests that follow.
    GApplication::setMaximumUndo(-1);
    release(application);
}

// Checks that createEditor returns null when either the title or the address is missing, so
// callers must be ready for a null view.
TEST_F(ApplicationSettingsTest, APrefLinkShowsAViewOnlyWithNameAndLink)
{
    GPrefLink both("Info", "https://example.org/");
    // The caller owns the new view; adopt takes over that reference so it is released at the end
    // of the test.
    CmRef<UView> view = CmRef<UView>::adopt(both.createEditor(FTypes::Rect(0, 0, 100, 20)));
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(both.isValueItem());
    GPrefLink noLink("Info", nullptr);
    GPrefLink noName("", "https://example.org/");
    EXPECT_EQ(noLink.createEditor(FTypes::Rect(0, 0, 100, 20)), nullptr);
    EXPECT_EQ(noName.createEditor(FTypes::Rect(0, 0, 100, 20)), nullptr);
}

// A translated format is used only if its specifiers match those of the original. With "%d" in
// place of "%s", a printf-style call would read a string argument as an integer, so the original
// text is returned instead.
TEST_F(ApplicationSettingsTest, AFormatTranslationWithOtherSpecifiersIsIgnored)
{
    // "%%" is literal text and the lone "%" at the end is incomplete, so both are dropped. Flags,
    // width and precision stay part of a specifier, as in "%-5.2f".
    EXPECT_EQ(formatSpecifiers("%d %s 100%% %-5.2f%"), "%d%s%-5.2f");
    Translations translations;
    EXPECT_STREQ(translatedFormat("%s Open Document Options"), "%s Open Document Options");
    EXPECT_STREQ(translatedFormat("Open Selection"), "Auswahl");
}

// Follows one profile through merging, the overflow limit and ignored input, then lets four
// threads count at the same time.
TEST_F(ApplicationSettingsTest, CountingMergesEqualCommandsStopsAtTheMaximumAndIsExactAcrossThreads)
{
    GApplication* application = make(1);
    fire(application, "Edit", "Undo", 2);
    EXPECT_TRUE(application->getUsageProfiles().isEmpty()) << "profiling is off";
    application->setUsageProfiling(true);
    // Fired commands are counted through the command framework.
    GCommand* undoCommand = GCommandManager::instance()->findOrCreateCommand("Edit", "Undo", nullptr);
    ASSERT_NE(undoCommand, nullptr);
    // Adds 1, and the direct call below adds another, giving 2 in a single profile. The two calls
    // made while profiling was off were dropped, not saved up.
    undoCommand->fire(0);
    fire(application, "Edit", "Undo", 1);
    ASSERT_EQ(application->getUsageProfiles().getCount(), 1);
    auto* undo = cmCast<UsageProfile>(application->getUsageProfiles().getHead()->element);
    EXPECT_EQ(undo->getCount(), 2);
    // 2 + (INT_MAX - 3) = INT_MAX - 1, one below the limit. The next 5 would overflow, and the
    // count is then left as it is, not raised to INT_MAX.
    application->countUsage("GCommandFire-Edit", "Undo", INT_MAX - 3);
    EXPECT_EQ(undo->getCount(), INT_MAX - 1);
    application->countUsage("GCommandFire-Edit", "Undo", 5);
    EXPECT_EQ(undo->getCount(), INT_MAX - 1) << "an overflowing sum leaves the count";
    // Neither a missing name nor a count of 0 may create a profile.
    application->countUsage("GCommandFire-Edit", nullptr, 1);
    application->countUsage("GCommandFire-Edit", "Redo", 0);
    EXPECT_EQ(application->getUsageProfiles().getCount(), 1);

    std::vector<std::thread> threads;
    // Threads 0 and 2 count "Open", 1 and 3 count "Save", so two threads compete both to create
    // each profile and to increase it. A duplicate profile or a lost step would show in the checks
    // below.
    for (int32_t t = 0; t < 4; t++)
        threads.emplace_back([application, t] { fire(application, "File", t % 2 ? "Save" : "Open", 10000); });
    for (std::thread& thread : threads)
        thread.join();
    // Needs 64 bits: INT_MAX - 1 plus 4 * 10000 does not fit in an int32_t. The list is read only
    // after all threads have been joined.
    int64_t total = 0;
    for (const CmLinkedListNode* node = application->getUsageProfiles().getHead(); node; node = node->next)
        total += cmCast<UsageProfile>(node->element)->getCount();
    EXPECT_EQ(application->getUsageProfiles().getCount(), 3);
    EXPECT_EQ(total, int64_t(INT_MAX - 1) + 40000);
    release(application);
}

TEST_F(ApplicationSettingsTest, ProfileTextsAreWrittenWithBothSeparatorsAndMalformedOnesAreSkipped)
{
    GApplication* application = make(1);
    application->setUsageProfiling(true);
    fire(application, "Edit", "Undo", 12);
    CmLinkedList list;
    // The reader puts new profiles into this list, which has to own them so that they are released
    // with it.
    list.setOwnership(CmContainer::kOwned);
    UsageProfiler writer(const_cast<CmLinkedList*>(&application->getUsageProfiles()));
    FAttributes tree;
    ASSERT_TRUE(writer.writeToAttributes(tree));
    FTypes::String text;
    ASSERT_TRUE(tree.getNextStringListValue("Profiles", text));
    EXPECT_STREQ(text.text(), "GCommandFire-Edit-//A//-Undo-//B//-12");
    EXPECT_EQ(tree.getInt64("Total Actions"), 12);

    FAttributes stored;
    // Two of the five are kept. "///" works as a separator too; an empty kind, an empty name or a
    // missing separator drops the text. "x" is no number, so that profile is kept with a count of
    // 0.
    for (const char* profile : {"Edit///Undo///3", "-//A//-Undo-//B//-4", "Edit-//A//-///5", "Edit", "File///Open///x"})
        stored.appendStringListValue("Profiles", profile, true);
    UsageProfiler reader(&list);
    ASSERT_TRUE(reader.readFromAttributes(stored));
    ASSERT_EQ(list.getCount(), 2);
    auto* first = cmCast<UsageProfile>(list.getHead()->element);
    EXPECT_STREQ(first->getKind().text(), "Edit");
    EXPECT_STREQ(first->getName().text(), "Undo");
    EXPECT_EQ(first->getCount(), 3);
    EXPECT_EQ(cmCast<UsageProfile>(list.getTail()->element)->getCount(), 0);

    // The file round trip adds what it reads to the list.
    ASSERT_TRUE(application->saveUsageProfile());
    // Loading appends without merging, unlike countUsage: the one "Undo" profile in memory and its
    // copy from the file make 2.
    ASSERT_TRUE(application->loadUsageProfile());
    EXPECT_EQ(application->getUsageProfiles().getCount(), 2);
    release(application);
}

// Walks sendUsageProfile through too few actions, a failed rename and success. The counts may be
// cleared and the mail opened only once the file has its new name; otherwise a failure would lose
// the counts.
TEST_F(ApplicationSettingsTest, SendingNeedsEnoughActionsRenamesTheFileAndMailsIt)
{
    GHTMLBrowser::setInstance(new GHTMLBrowser);
    RecordingOpener opener;
    GHTMLBrowser::getInstance()->setURLHandler(&opener);
    GApplication* application = make(1);
    application->setUsageProfiling(true);
    const std::string sent = scratch.at("config/Orvelune/Sent Usage Profile.xml");
    const std::string profile = scratch.at("config/Orvelune/Usage Profile.xml");

    // 5 profiles of 3 actions: the alert says 20, nothing changes.
    for (const char* name : {"A", "B", "C", "D", "E"})
        fire(application, "Edit", name, 3);
    application->sendUsageProfile();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_NE(dialogs.alerts[0].find("less than 20"), std::string::npos) << dialogs.alerts[0];
    EXPECT_EQ(application->getUsageProfiles().getCount(), 5);
    EXPECT_FALSE(std::filesystem::exists(sent));

    // 4 each: a failing rename keeps the counts and mails nothing.
    for (const char* name : {"A", "B", "C", "D", "E"})
        fire(application, "Edit", name, 1);
    files.refuseRenames = true;
    application->sendUsageProfile();
    EXPECT_EQ(application->getUsageProfiles().getCount(), 5);
    EXPECT_TRUE(opener.opened.empty());

    files.refuseRenames = false;
    // A file left from an earlier sending must be replaced, not block the rename.
    file("config/Orvelune/Sent Usage Profile.xml", "old");
    application->sendUsageProfile();
    EXPECT_TRUE(application->getUsageProfiles().isEmpty());
    EXPECT_NE(readAll(sent).find("-//B//-4"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(profile));
    ASSERT_EQ(opener.opened.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(opener.opened[0].rfind("mailto:usage-profile@", 0), 0u) << opener.opened[0];
    EXPECT_NE(opener.opened[0].find("subject=Orvelune"), std::string::npos);

    // Saving after a successful send writes an empty list and a total of 0, so actions already
    // sent are not counted again.
    ASSERT_TRUE(application->saveUsageProfile());
    FAttributes written;
    ASSERT_TRUE(FXmlArchive::loadAttributesFromFile(UsageProfiler::kFileName, UsageProfiler::kRootName, &written));
    EXPECT_EQ(written.getListCount("Profiles"), 0);
    EXPECT_EQ(written.getInt64("Total Actions"), 0);
    release(application);
    // The browser still points to the local opener, so it is removed before the opener goes out of
    // scope.
    GHTMLBrowser::setInstance(nullptr);
}

}  // namespace

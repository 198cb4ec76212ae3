// The translator: lang.cfg, translation.xml, lookups, the language record it
// sets and the language preference.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/ulanguageinfo.h"
#include "gui/language/ulanguageservice.h"
#include "gui/language/utranslator.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "io/alerts/falerthook.h"
#include "platform/files/platformfolders.h"
#include "platform/locale/platformlocale.h"
#include "testsupport/tempfolder.h"

namespace
{

// Answers the alerts without showing anything. Notes are kept in the order they come, so a test
// can check both their text and their number; caution alerts get the answer 0 and leave no record.
class RecordingAlerts : public FAlertHook
{
public:
    int32_t showCautionAlert(const char*, const char*, const char*, const char*, bool*) override { return 0; }
    void showNoteAlert(const char* message, const char*, const char*, const char*) override
    {
        notes.push_back(message);
    }
    std::vector<std::string> notes;
};

// The translator is given a plain function, which has no object to write to, so the record is
// global. SetUp clears it, or conditions of an earlier test would be counted again.
std::vector<std::string> gConditions;
void recordCondition(const char* condition)
{
    gConditions.push_back(condition);
}

// Reads in binary mode, so the bytes are compared as they were written. A file that cannot be
// opened gives an empty string.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TranslatorTest : public ::testing::Test
{
protected:
    // Points the process-wide hooks at this fixture: scratch folders, a fixed locale answer, its
    // own language service, alerts and condition record. The setters for the last three return the
    // earlier value, which is kept for TearDown. Without the fixed locale the machine's own
    // language could change the results.
    void SetUp() override
    {
        ASSERT_TRUE(prefs.isValid() && contents.isValid());
        std::filesystem::copy_file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/language/translation.xml",
                                   contents.at("translation.xml"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, prefs.path().c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.path().c_str());
        answers.preferredLocalizations = {"English"};
        PlatformLocale::setOverride(&answers);
        previousService = ULanguageInfo::setService(&service);
        previousAlerts = FAlertHook::setHook(&alerts);
        previousConditions = UTranslator::setConditionRegistration(&recordCondition);
        gConditions.clear();
    }
    // Has to run before the members go, as the hooks still point at answers, service and alerts.
    // gtest calls it ahead of the fixture's destruction.
    void TearDown() override
    {
        UTranslator::setConditionRegistration(previousConditions);
        FAlertHook::setHook(previousAlerts);
        ULanguageInfo::setService(previousService);
        PlatformLocale::setOverride(nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }
    // Every test calls this itself, after SetUp has redirected the folders, so each can choose its
    // lang.cfg. A null config writes no file.
    void load(const char* config)
    {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before loadDictionary reads it.
        if (config)
            std::ofstream(prefs.at("lang.cfg"), std::ios::binary) << config;
        translator.loadDictionary();
    }

    orvtest::TempFolder prefs, contents;
    PlatformLocale::Answers answers;
    UTranslator translator;
    // Takes the address of translator and so has to be declared after it: members are built in
    // this order and destroyed in reverse.
    ULanguageService service{&translator};
    RecordingAlerts alerts;
    ILanguageService* previousService = nullptr;
    FAlertHook* previousAlerts = nullptr;
    UTranslator::ConditionRegistration previousConditions = nullptr;
};

TEST_F(TranslatorTest, GermanDictionaryWithEnglishFallBacks)
{
    load("de");
    struct Case
    {
        const char* key;
        std::string text;
    };
    // The texts are Mac Roman bytes. The "Open" literal is split after \x85 because a hex escape
    // swallows all hex digits that follow, and both letters f would count. "Only English" has no
    // German text and answers in English; "Unknown" has none at all and answers with its key.
    const Case cases[] = {
        {"Cancel", "Abbrechen"},  // the second German text of the key is ignored
        {"Open", "  \x85"
                 "ffnen\n"},
        {"Euro", "  caf\x8E \"x\" \n"},
        {"Same", "Same"},
        {"Name", "\\\xA5"},
        {"Only English", "Only in English"},
        {"Unknown", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(translator.lookup(c.key)), c.text) << c.key;
    EXPECT_EQ(translator.lookup(nullptr), nullptr);
    EXPECT_STREQ(translator.getLanguageCode(), "de");
    EXPECT_TRUE(translator.hasTranslations());
    ASSERT_EQ(translator.getLanguageCount(), 2);  // "deu" shares "de"'s first two characters
    EXPECT_STREQ(translator.getLanguageCodeAt(1), "jp");
    EXPECT_STREQ(translator.findKeyForText("Abbrechen"), "Cancel");
    // Loading also set the language record, through the service installed in SetUp: 1 is German.
    EXPECT_EQ(ULanguageInfo::getLanguage(), 1);
    EXPECT_TRUE(gConditions.empty());

    UTranslatableText cancel = {"Cancel"};
    EXPECT_STREQ(getTranslatedText(cancel), "Abbrechen");

    // From here the calls go through the interface, which reports by number: 0 for done, 2 for a
    // null key or an empty buffer, 1 for a text that does not parse.
    ITranslator& shared = translator;
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(shared.translate("Cancel", buffer, 4), 0);
    // The size counts the terminator: of "Abbrechen", 4 bytes take "Abb" and the NUL. Cutting the
    // text short still counts as success.
    EXPECT_EQ(std::string(buffer, 4), std::string("Abb\0", 4));
    EXPECT_EQ(shared.translate(nullptr, buffer, 4), 2);
    EXPECT_EQ(shared.translate("Cancel", buffer, 0), 2);
    EXPECT_EQ(shared.copyLanguageCode(buffer), 0);
    EXPECT_STREQ(buffer, "de");
    void* object = nullptr;
    EXPECT_EQ(shared.queryInterface(ITranslator::alternateIid, &object), 0);
    EXPECT_EQ(object, &shared);
    // An unknown id also has to clear the pointer, which still holds the translator from the call
    // before.
    EXPECT_EQ(shared.queryInterface(FUID(1, 2, 3, 4), &object), -1);
    EXPECT_EQ(object, nullptr);
    // Later texts only add.
    const std::string more = "<StringTable><String Key=\"Cancel\"><de>Nein</de></String>"
                             "<String Key=\"New\"><de>Neu</de></String></StringTable>";
    EXPECT_EQ(shared.loadTranslations(more.data(), int32_t(more.size()), nullptr), 0);
    EXPECT_STREQ(translator.lookup("Cancel"), "Abbrechen");
    EXPECT_STREQ(translator.lookup("New"), "Neu");
    EXPECT_EQ(shared.loadTranslations("<x", 2, nullptr), 1);
}

TEST_F(TranslatorTest, ARestoredSnapshotDropsWhatWasLoadedSince)
{
    load("de");
    const UTranslator::Snapshot before = translator.takeSnapshot();
    // One text for the current language, one for the English fall-back and one for a language not
    // in use, so the restore has more than one kind of entry to drop.
    const std::string more = "<StringTable><String Key=\"New\"><de>Neu</de></String>"
                             "<String Key=\"Later English\"><us>Later in English</us></String>"
                             "<String Key=\"Other\"><fr>Autre</fr></String></StringTable>";
    ASSERT_EQ(translator.loadTranslations(more.data(), int32_t(more.size()), nullptr), 0);
    // The raw pointer is kept across the restore on purpose: callers may hold an answer for long,
    // so dropping an entry must not free its text.
    const char* answered = translator.lookup("New");
    EXPECT_STREQ(answered, "Neu");
    EXPECT_STREQ(translator.lookup("Later English"), "Later in English");

    translator.restoreSnapshot(before);
    EXPECT_STREQ(translator.lookup("New"), "New");
    EXPECT_STREQ(translator.lookup("Later English"), "Later English");
    EXPECT_STREQ(translator.lookup("Cancel"), "Abbrechen");
    EXPECT_STREQ(translator.lookup("Only English"), "Only in English");
    EXPECT_STREQ(answered, "Neu") << "an answer given before stays valid";
    EXPECT_STREQ(translator.getLanguageCode(), "de");
    EXPECT_EQ(translator.getLanguageCount(), 2);
}

TEST_F(TranslatorTest, UndeclaredCodeFallsBackToEnglish)
{
    load("xx");
    EXPECT_STREQ(translator.getLanguageCode(), "us");
    // False although "Open" below still gets an English text that differs from its key: the
    // fall-back texts do not count as translations here.
    EXPECT_FALSE(translator.hasTranslations());
    EXPECT_STREQ(translator.lookup("Open"), "Open a file");
    EXPECT_STREQ(translator.lookup("Cancel"), "Cancel");
    // The search from text to key covers the English texts too, not just those of a chosen
    // language.
    EXPECT_STREQ(translator.findKeyForText("Only in English"), "Only English");
    EXPECT_EQ(ULanguageInfo::getLanguage(), 0);
}

TEST_F(TranslatorTest, JapaneseSetsTheAsianConditionAndKeepsShiftJis)
{
    load("jp");
    EXPECT_EQ(ULanguageInfo::getLanguage(), 3);
    EXPECT_EQ(gConditions, std::vector<std::string>{"Language:Asia"});
    // The second byte, 0x5C, is a backslash in ASCII. Treating the text as single bytes, as an
    // escape or for conversion to Mac Roman, would break the character.
    EXPECT_EQ(std::string(translator.lookup("Name")), "\x95\x5C");
    EXPECT_EQ(std::string(translator.getLanguageNameAt(1)), "\x93\xFA\x96\x7B\x8C\xEA");
}

TEST_F(TranslatorTest, WithoutLangCfgTheDetectedLanguageCounts)
{
    answers.preferredLocalizations = {"Klingon", "German", "French"};
    PlatformLocale::setOverride(&answers);
    EXPECT_EQ(ULanguageInfo::detectSystemLanguage(), 2);  // the last matching entry wins
    load("d");                                            // too short: not a code
    EXPECT_STREQ(translator.getLanguageCode(), "us");     // French is not declared
    answers.japaneseTextEncoding = true;
    PlatformLocale::setOverride(&answers);
    // The preferred list still ends in French, which alone would give 2; the Japanese text
    // encoding takes precedence.
    ULanguageService fresh(&translator);
    EXPECT_EQ(fresh.detectSystemLanguage(), 3);
}

TEST_F(TranslatorTest, ChoosingALanguageWritesLangCfgOnce)
{
    load("de");
    // Choosing the language already in use counts as no change: it returns false, shows no note
    // and leaves the file alone.
    EXPECT_FALSE(translator.setLanguageChoice(translator.getCurrentLanguageIndex()));
    EXPECT_TRUE(alerts.notes.empty());
    EXPECT_EQ(readAll(prefs.at("lang.cfg")), "de");
    EXPECT_TRUE(translator.setLanguageChoice(1));
    EXPECT_EQ(readAll(prefs.at("lang.cfg")), "jp");
    EXPECT_EQ(alerts.notes,
              std::vector<std::string>{"You must restart the application for the language switch to take effect."});
    EXPECT_STREQ(translator.getLanguageCode(), "de");  // takes effect at the next start

    // A preferences folder that cannot exist: nothing written, no alert.
    std::ofstream(prefs.at("plain")) << "x";
    // "plain" is an ordinary file, so no folder can be made below it, whatever rights the user
    // running the tests has.
    const std::string blocked = prefs.at("plain/sub");
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, blocked.c_str());
    EXPECT_FALSE(translator.setLanguageChoice(1));
    // Still the one note from the successful choice above.
    EXPECT_EQ(alerts.notes.size(), 1u);
}

// What the registration function below was given, copied so that the test can look at it after the
// call has returned.
struct RecordedPreference
{
    std::vector<std::string> names;
    std::string name, group;
    int32_t tag = 0;
};
RecordedPreference gPreference;

// Takes the place of the program's preference registration. It records the arguments and then
// calls the change function itself, as the preferences would later.
void recordPreference(UStringListValue& list, const char* name, const char* group, int32_t tag,
                      UTranslator::PreferenceChanged changed)
{
    for (int32_t i = 0; i < list.getCount(); i++)
        gPreference.names.push_back(list.getStringAt(i));
    gPreference.name = name;
    gPreference.group = group;
    gPreference.tag = tag;
    changed(list, 999, true);   // another tag: ignored
    changed(list, tag, false);  // brought up to date: the current language's row
    EXPECT_EQ(list.getValue(), 0);
}

TEST(TranslatorPreference, TheStartUpHookOffersTheLanguageList)
{
    gPreference = {};
    EXPECT_TRUE(UTranslator::registerLanguagePreference());  // nothing registered: nothing done
    EXPECT_TRUE(gPreference.names.empty());
    // Only one call runs with the recorder installed; the earlier registration is put back before
    // the results are checked, so a failed expectation cannot leave it behind.
    auto previous = UTranslator::setPreferenceRegistration(&recordPreference);
    EXPECT_TRUE(UTranslator::registerLanguagePreference());
    UTranslator::setPreferenceRegistration(previous);
    EXPECT_EQ(gPreference.names, std::vector<std::string>{"American English (built-in)"});
    EXPECT_EQ(gPreference.name, "Language");
    EXPECT_EQ(gPreference.group, "General");
    // This is why the recorder can use 999 as a tag that is not the language's.
    EXPECT_EQ(gPreference.tag, 1000);
}

TEST(TranslatorHash, FollowsTheDictionaryRule)
{
    EXPECT_EQ(UTranslator::hashKey("", 2048), 0u);
    EXPECT_EQ(UTranslator::hashKey(nullptr, 2048), 0u);
    EXPECT_EQ(UTranslator::hashKey("A", 2048), 65u);
    // Each step multiplies by 63 and adds the next character: 65 * 63 + 66 = 4161, and 4161 % 2048
    // = 65. "AB" therefore gets the same value as "A" above, so different keys can share a slot.
    EXPECT_EQ(UTranslator::hashKey("AB", 2048), (65u * 63 + 66) % 2048);
    // Signed bytes: 0xFF counts as -1.
    EXPECT_EQ(UTranslator::hashKey("\xFF", 2048), 0xFFFFFFFFu % 2048);
    // Only the first 30 characters count.
    EXPECT_EQ(UTranslator::hashKey(std::string(30, 'k').append("x").c_str(), 2048),
              UTranslator::hashKey(std::string(30, 'k').append("y").c_str(), 2048));
}

}  // namespace

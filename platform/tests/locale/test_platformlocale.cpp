// The user's languages from the locale variables, as language table names,
// and the one the bundle would use of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/platformfolders.h"
#include "platform/locale/platformlocale.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

using orvtest::ScopedEnv;
using Names = std::vector<std::string>;

TEST(PlatformLocale, UserLanguagesFollowTheVariablesInOrder)
{
    struct Case
    {
        // These four columns are the variables in the order they are consulted; null leaves a
        // variable out of the case.
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        Names names;
    };
    // In the first row the empty entry and the unknown "xx" are skipped, and "de" adds nothing
    // after de_DE. Once a variable has given a name the later ones are not read, so Japanese stays
    // out. When LANGUAGE holds only "xx", the search goes on to LANG.
    const Case cases[] = {
        {"de_DE.UTF-8:fr::xx:de", nullptr, nullptr, "ja_JP", {"German", "French"}},
        {nullptr, nullptr, "pt_BR.UTF-8", "ja_JP", {"Brazilian Portuguese"}},
        {"", "nb_NO", "fr_FR", nullptr, {"Norwegian"}},
        {nullptr, nullptr, nullptr, "C.UTF-8", {}},
        {"xx", nullptr, nullptr, "pt_PT", {"Portuguese"}},
    };
    for (const Case& c : cases)
    {
        // Set anew for each row and undone at the end of the iteration, so no row sees the
        // variables of the one before.
        ScopedEnv language("LANGUAGE", c.language), all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
            lang("LANG", c.lang);
        EXPECT_EQ(PlatformLocale::getUserLanguages(), c.names) << (c.language ? c.language : "-");
    }
    ScopedEnv language("LANGUAGE", "ja:de"), all("LC_ALL", nullptr);
    EXPECT_TRUE(PlatformLocale::isJapaneseTextEncoding());
    // Lies over the LANGUAGE set above and is destroyed first, so the values are put back in the
    // right order. Only the first language counts: "ja:de" is Japanese, "de:ja" is not.
    ScopedEnv german("LANGUAGE", "de:ja");
    EXPECT_FALSE(PlatformLocale::isJapaneseTextEncoding());
}

TEST(PlatformLocale, ThePreferredLocalizationIsTheFirstUserLanguageTheBundleOffers)
{
    // Kept out of the way so that LANGUAGE alone decides in each row.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", nullptr);
    struct Row
    {
        const char* language;
        Names withoutFolders;  // no bundle, or one without .lproj folders
        Names withFolders;     // a bundle with German.lproj, fr.lproj and pt_BR.lproj
    };
    // For "it:fr:de" the bundle has no Italian, so French wins through fr.lproj. "de" finds
    // German.lproj, so a folder may carry a language name or a code. With "it:es" nothing fits,
    // and the list is empty instead of falling back to some other language.
    const Row rows[] = {
        {"it:fr:de", {"Italian"}, {"French"}},
        {"de_DE:fr", {"German"}, {"German"}},
        {"pt_BR:pt", {"Brazilian Portuguese"}, {"Brazilian Portuguese"}},
        {"it:es", {"Italian"}, {}},
        {"C", {}, {}},
    };
    orvtest::TempFolder bundle;
    ASSERT_TRUE(bundle.isValid());
    // Gives the first row a Resources folder without .lproj folders; later rows get theirs at the
    // end of the loop.
    std::filesystem::create_directories(bundle.at("Resources/icons"));
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.language);
        ScopedEnv language("LANGUAGE", row.language);
        EXPECT_EQ(PlatformLocale::getPreferredLocalizations(), row.withoutFolders);
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, bundle.path().c_str());
        EXPECT_EQ(PlatformLocale::getPreferredLocalizations(), row.withoutFolders) << "no .lproj folder yet";
        for (const char* folder : {"German.lproj", "fr.lproj", "pt_BR.lproj", "notes.txt"})
            std::filesystem::create_directories(bundle.at(std::string("Resources/") + folder));
        // The same bundle path gave another answer a moment ago, so the folders have to be looked
        // at afresh on each call.
        EXPECT_EQ(PlatformLocale::getPreferredLocalizations(), row.withFolders);
        // Back to a bundle without languages, which the next row's second check relies on.
        std::filesystem::remove_all(bundle.at("Resources"));
        std::filesystem::create_directories(bundle.at("Resources"));
        // The next row starts with a check that expects no bundle override.
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
    }
}

TEST(PlatformLocale, AnOverrideAnswersEverythingUntilRemoved)
{
    PlatformLocale::Answers answers;
    answers.preferredLocalizations = {"Korean"};
    answers.japaneseTextEncoding = true;
    // Differs from the 1 that the C locale gives below, so the two sources cannot be mistaken for
    // each other.
    answers.measurementSystem = 0;
    PlatformLocale::setOverride(&answers);
    EXPECT_EQ(PlatformLocale::getPreferredLocalizations(), Names{"Korean"});
    EXPECT_TRUE(PlatformLocale::isJapaneseTextEncoding());
    EXPECT_EQ(PlatformLocale::getMeasurementSystem(), 0);
    // The variables count again from here on, and removing the override also keeps it from
    // reaching other tests.
    PlatformLocale::setOverride(nullptr);
    ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(PlatformLocale::getMeasurementSystem(), 1);  // the C locale measures in metric
}

}  // namespace

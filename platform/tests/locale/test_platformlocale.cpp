// The user's languages from the locale variables, as language table names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/locale/platformlocale.h"
#include "testsupport/scopedenv.h"

namespace
{

using orvtest::ScopedEnv;
using Names = std::vector<std::string>;

TEST(PlatformLocale, PreferredLocalizationsFollowTheVariablesInOrder)
{
    struct Case
    {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        Names names;
    };
    const Case cases[] = {
        {"de_DE.UTF-8:fr::xx:de", nullptr, nullptr, "ja_JP", {"German", "French"}},
        {nullptr, nullptr, "pt_BR.UTF-8", "ja_JP", {"Brazilian Portuguese"}},
        {"", "nb_NO", "fr_FR", nullptr, {"Norwegian"}},
        {nullptr, nullptr, nullptr, "C.UTF-8", {}},
        {"xx", nullptr, nullptr, "pt_PT", {"Portuguese"}},
    };
    for (const Case& c : cases)
    {
        ScopedEnv language("LANGUAGE", c.language), all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages),
            lang("LANG", c.lang);
        EXPECT_EQ(PlatformLocale::getPreferredLocalizations(), c.names) << (c.language ? c.language : "-");
    }
    ScopedEnv language("LANGUAGE", "ja:de"), all("LC_ALL", nullptr);
    EXPECT_TRUE(PlatformLocale::isJapaneseTextEncoding());
    ScopedEnv german("LANGUAGE", "de:ja");
    EXPECT_FALSE(PlatformLocale::isJapaneseTextEncoding());
}

TEST(PlatformLocale, AnOverrideAnswersEverythingUntilRemoved)
{
    PlatformLocale::Answers answers;
    answers.preferredLocalizations = {"Korean"};
    answers.japaneseTextEncoding = true;
    answers.measurementSystem = 0;
    PlatformLocale::setOverride(&answers);
    EXPECT_EQ(PlatformLocale::getPreferredLocalizations(), Names{"Korean"});
    EXPECT_TRUE(PlatformLocale::isJapaneseTextEncoding());
    EXPECT_EQ(PlatformLocale::getMeasurementSystem(), 0);
    PlatformLocale::setOverride(nullptr);
    ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(PlatformLocale::getMeasurementSystem(), 1);  // the C locale measures in metric
}

}  // namespace

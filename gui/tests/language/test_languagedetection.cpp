// The language the program detects from the user's settings: the bundle's
// preferred localisation, so the user's first language the bundle offers
// (a program without a bundle offers every language), Japanese when the
// application's text encoding is Japanese.

#include <gtest/gtest.h>

#include "base/text/ulanguageinfo.h"
#include "gui/language/ulanguageservice.h"
#include "platform/files/platformfolders.h"
#include "testsupport/scopedenv.h"

namespace
{

using orvtest::ScopedEnv;

TEST(LanguageDetection, TheUsersFirstLanguageWinsOverTheLaterOnes)
{
    ASSERT_EQ(PlatformFolders::getFolder(PlatformFolders::kBundleContents), "") << "no bundle around the tests";
    struct Row
    {
        const char* language;  // LANGUAGE
        const char* lang;      // LANG
        int32_t detected;
    };
    const Row rows[] = {
        {"de_DE.UTF-8:en", nullptr, 1},      // German before English
        {"fr:de", nullptr, 2},               // French
        {"xx:pt_BR.UTF-8:it", nullptr, 49},  // an unknown code is passed over
        {"en_US:de", nullptr, 0},            // English first
        {"ja_JP:de", nullptr, 3},            // the Japanese text encoding
        {nullptr, "it_IT.UTF-8", 5},         // without LANGUAGE, LANG
        {"", "C.UTF-8", 0},                  // nothing known: English
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.language ? row.language : "(unset)");
        ScopedEnv language("LANGUAGE", row.language), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr),
            lang("LANG", row.lang);
        ULanguageService fresh;
        EXPECT_EQ(fresh.detectSystemLanguage(), row.detected);
        EXPECT_EQ(fresh.getLanguage(), row.detected) << "nothing chosen: the detected language";
    }
}

}  // namespace

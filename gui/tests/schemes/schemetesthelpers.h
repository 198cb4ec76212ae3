#pragma once
// Scheme tests run on the fixture fonts in English with an empty platform
// theme table and no control creators (a start-up run earlier in the process
// registers the standard ones), and put the process-wide scheme references
// and the creators back.

#include <gtest/gtest.h>

#include "gui/schemes/uscheme.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "platform/theme/platformtheme.h"

class SchemeTest : public ::testing::Test
{
protected:
    SchemeTest() : language(ULanguageInfo::kEnglish)
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            savedCreators[kind] = UScheme::setControlCreator(kind, nullptr);
    }
    void TearDown() override
    {
        for (int32_t kind = 0; kind < UScheme::kControlKindCount; ++kind)
            UScheme::setControlCreator(kind, savedCreators[kind]);
        PlatformTheme::clearTable();
        UScheme::setCurrentScheme(nullptr);
        UScheme::setMainScheme(nullptr);
        UScheme::setDialogScheme(nullptr);
        UScheme::setWindowScheme(nullptr);
    }

    // A scheme as the application makes one.
    template<typename Scheme = UScheme>
    static CmRef<Scheme> initialised()
    {
        CmRef<Scheme> scheme = CmRef<Scheme>::adopt(new Scheme);
        scheme->initColors();
        scheme->initFonts();
        return scheme;
    }

    FixtureFonts fonts;
    FixedLanguage language;
    UScheme::ControlCreator savedCreators[UScheme::kControlKindCount] = {};
};

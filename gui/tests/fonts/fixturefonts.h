#pragma once
// Font tests run on the fixture fonts folder alone (DejaVu Sans and DejaVu
// Sans Mono), found as the bundle's "fonts" folder, so font ids and metrics
// do not depend on the machine. The scope starts and ends with a fresh font
// table, an empty layout cache and the classic standard-font ids.

#include <cstdint>
#include <string>

#include "base/text/ulanguageinfo.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufonttable.h"
#include "gui/fonts/utextlayout.h"
#include "platform/files/platformfolders.h"
#include "platform/fonts/platformfonts.h"
#include "testsupport/sourcedir.h"

class FixtureFonts
{
public:
    // With activate false the bundle has no fonts folder, so no font exists.
    explicit FixtureFonts(bool activate = true) : FixtureFonts(activate ? "/gui/tests/data" : "/none") {}
    // The "fonts" folder of contents (below the source folder) as the
    // bundle's, e.g. "/gui/tests/data/fontfamilies" (DejaVu Sans Mono Bold
    // alone: a family that no face has as its full name).
    explicit FixtureFonts(const char* contents)
    {
        reset();
        PlatformFonts::setSystemFontsIncluded(false);
        const std::string folder = std::string(ORV_SOURCE_DIR) + contents;
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, folder.c_str());
    }
    ~FixtureFonts()
    {
        reset();
        PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, nullptr);
        PlatformFonts::setSystemFontsIncluded(true);
    }
    FixtureFonts(const FixtureFonts&) = delete;
    FixtureFonts& operator=(const FixtureFonts&) = delete;

    static uint32_t idOf(const char* name)
    {
        UFontDesc* font = UFontTable::instance()->findFont(name);
        return font ? font->getFontId() : 0;
    }

private:
    static void reset()
    {
        UFontTable::destroyInstance();
        UTextLayout::clearCache();
        UFont::resetStandardFontIds();
    }
};

// A language service that answers one language (Japanese, or any other).
class FixedLanguage : public ILanguageService
{
public:
    explicit FixedLanguage(int32_t language) : language(language), previous(ULanguageInfo::setService(this)) {}
    ~FixedLanguage() { ULanguageInfo::setService(previous); }
    FixedLanguage(const FixedLanguage&) = delete;
    FixedLanguage& operator=(const FixedLanguage&) = delete;

    int32_t getLanguage() override { return language; }
    int32_t detectSystemLanguage() override { return language; }
    const char* lookupTranslation(const char* text) override { return text; }

private:
    int32_t language;
    ILanguageService* previous;
};

#pragma once
// Helpers of the skin loading tests: the native file system as the
// program-wide one, the file types and archive handler the loader needs,
// scoped skin options, a main scheme with the skin scheme service, and the
// fixture skins copied into a scratch folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/images/quartzgraphichandler.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/description/uiparser.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinoptions.h"
#include "gui/skinscheme/uskinschemeservice.h"
#include "gui/tests/startup/startuptables.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/filesystem/vfs/fvfshandler.h"
#include "io/paths/fnpath.h"
#include "io/resources/fresourcearchive.h"
#include "io/xml/fxmlparser.h"
#include "platform/files/platformfolders.h"
#include "testsupport/tempfolder.h"

namespace skinload
{

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name)
{
    return std::string(ORV_SOURCE_DIR) + "/gui/tests/data/skins/" + name;
}

// The whole file's bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    std::fclose(file);
    return text;
}

inline std::string readFixture(const std::string& name)
{
    return readFileBytes(fixture(name));
}

// The four bytes of value, least significant first (the compiled lists'
// byte order).
inline std::string littleEndian32(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; i++)
        bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

inline bool writeText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// A description read from text with a wizard as context; null when the
// parse fails (code and text then in error and errorText).
struct ParseResult
{
    CmRef<UIDescription> description;
    int32_t error = 0;
    std::string errorText;
};

inline ParseResult parseSkin(const std::string& text, UIWizard* wizard)
{
    ParseResult result;
    UIParser parser(text.c_str(), static_cast<int32_t>(text.size()));
    if (parser.parse(wizard))
        result.description = CmRef<UIDescription>::adopt(parser.takeDescription(true));
    result.error = parser.getError();
    result.errorText = parser.getErrorText();
    return result;
}

class SkinLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        savedOptions = skinOptions;
        skinOptions = kDefaultSkinOptions;
        FXmlParser::registerFileType();
        FVFileSystem::registerHandler(const_cast<FFileType*>(&getResourceFileType()), &openArchive);
        startuptables::runInitializer("USkinSchemeService");
        scheme = CmRef<UScheme>::adopt(new UScheme);
        UScheme::setMainScheme(scheme.get());
    }
    void TearDown() override
    {
        UScheme::setMainScheme(nullptr);
        startuptables::runTerminator("USkinSchemeService");
        FVfsHandler::removeAll();
        skinOptions = savedOptions;
        FFileSystem::instance = previousSystem;
    }

    static FFileSystem* openArchive(FPath* path) { return createResourceArchive(path); }

    // The fixture folder copied into the scratch folder; its native text.
    std::string copySkin(const std::string& name)
    {
        fs::copy(fixture(name), scratch.at(name), fs::copy_options::recursive);
        return scratch.at(name);
    }
    static FNPath nativeFile(const std::string& text) { return FNPath::FNPathFromNative(text.c_str(), FPath::kFile); }

    orvtest::TempFolder scratch;
    FFileSystem* previousSystem = FFileSystem::instance;
    FNFileSystem native;  // installs itself as the program-wide one
    CmRef<UScheme> scheme;
    uint32_t savedOptions = 0;
};

// A skin loading test that reads image files: the BMP and the other image
// handlers registered, the shared wizard released afterwards.
class SkinImageTest : public SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        UBitmapFileHandler::registerHandler();
        QuartzGraphicHandler::registerHandlers();
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        SkinLoadTest::TearDown();
    }
};

// The preferences folder (where the compiled-skin cache lies) moved to a
// folder of the test for the scope's life; the platform started for it when
// it was not.
class ScopedPreferencesFolder
{
public:
    explicit ScopedPreferencesFolder(const std::string& folder) : started(!PlatformFolders::isStarted())
    {
        if (started)
            PlatformFolders::start("OrveluneTests");
        fs::create_directories(folder);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, folder.c_str());
    }
    ~ScopedPreferencesFolder()
    {
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        if (started)
            PlatformFolders::stop();
    }
    ScopedPreferencesFolder(const ScopedPreferencesFolder&) = delete;
    ScopedPreferencesFolder& operator=(const ScopedPreferencesFolder&) = delete;

private:
    bool started;
};

}  // namespace skinload

// What the library's start-up sets up for the editor and the browser, with
// nothing installed by the tests: the plug-in file system mounts an archive
// packed with an unknown compression engine without an alert, and the
// product skin's "favoriteIcon" becomes the favourites' icon once the
// editor loads the skin.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "browser/favorites/favorite.h"
#include "browser/favorites/favoritesinformer.h"
#include "editor/startup/vexoraskinresources.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/shell/alertrecorder.h"
#include "io/paths/fnpath.h"
#include "io/streams/compression/fcompressionstream.h"
#include "platform/windows/platformscreens.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/shell/upluginapplication.h"
#include "product/bundle/librarystartup.h"
#include "product/tests/bundle/librarystatescope.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

class StartUpServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        showedCompressionErrors = getShowCompressionErrors();
        setShowCompressionErrors(true);
        // The skin resources follow the skin service of this start.
        VexoraSkinResources::release();
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        startUpLibrary();
        ASSERT_TRUE(isLibraryStarted());
    }
    void TearDown() override
    {
        shutDownLibrary();
        VexoraSkinResources::release();
        setShowCompressionErrors(showedCompressionErrors);
    }

    orvtest::TempFolder scratch;
    // Nothing the start-up writes goes to the user's own folders.
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    orvtest::ScopedEnv temporary{"TMPDIR", scratch.at("tmp").c_str()};
    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    bundletest::LibraryStateScope libraryState;
    bool showedCompressionErrors = true;
};

TEST_F(StartUpServicesTest, AnArchiveOfAnUnknownEngineFailsToMountWithoutAnAlert)
{
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    ASSERT_NE(fileSystem, nullptr);
    EXPECT_FALSE(getShowCompressionErrors());
    AlertRecorder alerts;
    const std::string archive = std::string(ORV_SOURCE_DIR) + "/io/tests/data/resource_v2_unknown.kbw";
    FNPath path = FNPath::FNPathFromNative(archive.c_str(), FPath::kFile);
    FString token;
    EXPECT_FALSE(fileSystem->mount(path, token, false));
    EXPECT_FALSE(fileSystem->mount(path, token, false)) << "nor at a retry";
    EXPECT_TRUE(alerts.messages.empty());

    // The alert the switch keeps away.
    setShowCompressionErrors(true);
    EXPECT_FALSE(fileSystem->mount(path, token, false));
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Resource File Error: Compression not supported!"});
}

TEST_F(StartUpServicesTest, TheSkinsFavoriteIconIsTheFavouritesIconOnceTheEditorLoadsTheSkin)
{
    FNPath skin =
        FNPath::FNPathFromNative((std::string(ORV_SOURCE_DIR) + "/product/skin/skin.xml").c_str(), FPath::kFile);
    ASSERT_TRUE(loadSkinOnce(&skin));
    // Asked before anything else makes the skin resources.
    UBitmap* icon = FavoritesInformer::getFavoriteIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, VexoraSkinResources::getBitmap(VexoraSkinResources::kFavoriteIcon));
    auto* named = cmCast<USkinBitmap>(icon);
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->getName(), "favoriteIcon");

    FavoritesInformer informer;
    auto favorite = CmRef<Favorite>::adopt(new Favorite(nullptr, "Samples"));
    UBitmap* shown = nullptr;
    informer.getObjectIcon(favorite.get(), false, shown);
    EXPECT_EQ(shown, icon);

    // Released with the skin resources.
    VexoraSkinResources::release();
    EXPECT_EQ(FavoritesInformer::getFavoriteIcon(), nullptr);
}

}  // namespace

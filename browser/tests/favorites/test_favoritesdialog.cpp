// The organise dialog built from a small skin: the controller's tree view
// for "tree" and the buttons bound to its values, with two folders and three
// favourites, one folder expanded (snapshots/favorites-dialog.png).

#include <gtest/gtest.h>

#include <filesystem>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/favorites/favorite.h"
#include "browser/favorites/favoritescontroller.h"
#include "browser/favorites/favoritesinformer.h"
#include "browser/favorites/favoritesstate.h"
#include "browser/tests/favorites/favoritestesthelpers.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"
#include "io/paths/fnpath.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{
// The control names are the link to the controller: it supplies the view for "tree" and the values
// for "createFolder", "delete" and "close". The template's 300 by 240 is also the size of the
// window that the test opens.
constexpr const char* kFavoritesDialogSkin =
    "<skin><templates><template name=\"favoritesDialog\" title=\"Organize Favorites\" size=\"0,0,300,240\">"
    "<control class=\"GTreeView\" name=\"tree\" style=\"multiSelect\" size=\"10,10,200,220\"/>"
    "<button name=\"createFolder\" title=\"New Folder\" size=\"220,10,70,20\"/>"
    "<button name=\"delete\" title=\"Delete\" size=\"220,40,70,20\"/>"
    "<button name=\"close\" title=\"Close\" size=\"220,210,70,20\"/>"
    "</template></templates></skin>";

// The dialog's buttons as the program's scheme would make them.
UView* makeFavoritesDialogButton(const URect& rect, int32_t options, UValue* value, const char* title)
{
    return new UTextButton(rect, options, value, title);
}

// Appends a favourite at the end of parent. The null name makes it take the path's last component,
// so "/data/Samples/Drums" is shown as "Drums". The Favorite takes over the new path's creation
// count.
void addFavoriteUnder(GTree& tree, GTreeEntry* parent, const char* path)
{
    tree.insertEntry(parent, new Favorite(new FNPath(FNPath::FNPathFromNative(path, FPath::kFolder)), nullptr), nullptr,
                     -1);
}
}  // namespace

TEST(FavoritesDialogSnapshot, TwoFoldersAndThreeFavouritesOneFolderExpanded)
{
    // Comes before the controller, which makes the favourites from the settings found here.
    favoritestest::SettingsFolderScope settings("orv_favorites_");
    ASSERT_TRUE(settings.isValid());

    PlatformScreens::Scope screens;
    // A fixed screen of 1024 by 768 keeps the picture independent of the machine that runs the
    // test.
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    // The previous scheme, like the previous button creator below, is kept so that the end of the
    // test can put it back for the tests that follow.
    UScheme* previousScheme = UScheme::setCurrentScheme(scheme.get());
    startuptables::acquireMeasuringDevice();
    startuptables::acquireSkinBuilder();
    UScheme::ControlCreator previousButtons = UScheme::setControlCreator(0, &makeFavoritesDialogButton);
    UController* shell = new UController;
    {
        UIWizard wizard;
        wizard.loadDescriptionText(kFavoritesDialogSkin);

        // Making the controller also makes the program-wide tree with its two default folders, so
        // the tree can be asked for right after. The null owner means that nobody receives its
        // messages.
        auto* controller = new FavoritesController(nullptr);
        CmRef<CmObject> controllerHold = CmRef<CmObject>::adopt(controller);
        GTree* tree = getFavoritesTree();
        GTreeEntry* samples = tree->getRoot()->childAt(0);
        addFavoriteUnder(*tree, samples, "/data/Samples/Drums");
        addFavoriteUnder(*tree, samples, "/data/Samples/Strings");
        addFavoriteUnder(*tree, tree->getRoot(), "/home/user/Pianos");
        tree->setExpanded(samples, true);

        // While building the view, the wizard asks the controller for the control named "tree".
        // That is what registers the viewer with the informer, as checked below.
        UView* dialog = wizard.createViewByName("favoritesDialog", controller, nullptr);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(controller->getEditController(), nullptr);
        ASSERT_NE(getFavoritesInformer()->getViewer(0), nullptr);
        auto* viewer = cmCast<GTreeViewer>(getFavoritesInformer()->getViewer(0));
        ASSERT_NE(viewer, nullptr);
        EXPECT_NE(viewer->getEditUnit(), nullptr);
        // Child 1 is "Strings". Selection and focus are set separately; the focus is what later
        // places the new folder in "Samples".
        viewer->selectEntry(samples->childAt(1), false, true);
        viewer->setFocusEntry(samples->childAt(1));

        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 400, 340), 0, "Organize Favorites");
        window->show();
        // Drawing is not deferred, so that redraw() has painted the window by the time the picture
        // is taken.
        window->setDeferDrawing(false);
        window->addChild(dialog);
        window->invalidate();
        window->redraw();
        EXPECT_TRUE(testsupport::matchesSnapshot("favorites-dialog", [&](const char* path)
                                                 { return window->getNativeWindow()->writePng(path); }));

        // "New Folder" beside the focused favourite opens its name for
        // editing; a name that is no plain name is refused, a plain one taken.
        controller->getValue("createFolder")->setValueAndNotify(1);
        GTreeEntry* created = samples->lastChild();
        ASSERT_NE(created, nullptr);
        EXPECT_STREQ(tree->getEntryName(created), "New Folder");
        // The accepted name has to come last: after each refused one the entry must still be
        // called "New Folder".
        for (const char* typed : {"a/b", "..", "Loops"})
        {
            SCOPED_TRACE(typed);
            // The first pass can use the edit field that "New Folder" opened. Later passes have to
            // open one through renameEntry, because each pass ends by closing the field.
            ASSERT_TRUE(viewer->getEditControl() || viewer->renameEntry(created));
            auto* field = cmCast<UTextEdit>(viewer->getEditControl());
            ASSERT_NE(field, nullptr);
            field->getValue()->fromString(typed);
            // The name is checked while the field is still open, so it is setting the field's
            // value that renames the entry, not closing it.
            EXPECT_STREQ(tree->getEntryName(created), std::string(typed) == "Loops" ? "Loops" : "New Folder");
            viewer->setEditControl(nullptr);
        }
        // The window with its views goes first, then the controller, then the favourites. The
        // favourites must be gone before the scheme is put back, since their tree style belongs to
        // the scheme under which they were made.
        window->dispose();
        controllerHold.reset();
        releaseFavoritesTree();
    }
    // The shell goes before the services it was made under. The scheme is put back while the
    // measuring device is still held.
    delete shell;
    UScheme::setControlCreator(0, previousButtons);
    startuptables::releaseSkinBuilder();
    UScheme::setCurrentScheme(previousScheme);
    startuptables::releaseMeasuringDevice();
}

// The start-up dialog: its buttons with an empty and a filled recent list,
// full paths when names repeat, its size limits, the choices it posts to the
// application, and a snapshot for people.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appframework/standalone/gopendocumentoptions.h"
#include "appframework/tests/application/applicationtesthelpers.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/ucontrol.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"

using namespace apptest;

namespace
{

using dialogtest::kButtonHeight;
using dialogtest::kMargin;
// Scheme metric 7 in these tests. With the value 16, the 11 rows in the height limit checked below
// come to 176.
constexpr int32_t kRowHeight = 16;

// Owns the test scheme and remembers the main scheme and control creator it displaces, so that
// they can be put back before the application goes.
class OpenDocumentOptionsTest : public ApplicationFixture
{
protected:
    // The dialog scheme with known metrics and text buttons; after each new
    // application, whose toolkit start-up and shut-down reset the schemes.
    void installSchemes()
    {
        // The size limits expected later are computed from these constants, so a changed metric
        // has to change both places.
        scheme->setMetric(UScheme::kMetricMargin, kMargin);
        scheme->setMetric(1, kButtonHeight);
        scheme->setMetric(2, dialogtest::kButtonWidth);
        scheme->setMetric(7, kRowHeight);
        // Read before setMainScheme below, or the test's own scheme would be saved. The extra
        // reference keeps the old scheme alive while it is displaced.
        savedMain = UScheme::getMainScheme();
        if (savedMain)
            savedMain->addRef();
        UScheme::setDialogScheme(scheme.get());
        UScheme::setMainScheme(scheme.get());
        // Returns the creator it replaces, kept for restoreSchemes. The first test casts the quit
        // button to UTextButton, which relies on this creator.
        savedCreator = UScheme::setControlCreator(0, &dialogtest::makeTextButton);
        installed = true;
    }
    // Called both by the tests and by TearDown. The flag turns the second call into a no-op, so
    // the reference on savedMain is released once.
    void restoreSchemes()
    {
        if (!installed)
            return;
        UScheme::setControlCreator(0, savedCreator);
        UScheme::setDialogScheme(nullptr);
        // The old scheme becomes the main one again before the reference taken in installSchemes
        // is given up, so it stays alive across the switch.
        UScheme::setMainScheme(savedMain);
        if (savedMain)
            savedMain->release();
        installed = false;
    }
    // Catches a test that left early at a failed ASSERT and so skipped its own restoreSchemes.
    void TearDown() override
    {
        restoreSchemes();
        ApplicationFixture::TearDown();
    }
    static UControl* button(GOpenDocumentOptions* dialog, int32_t tag)
    {
        return UModalDialog::findControlByTag(dialog, tag);
    }
    // Two messenger passes: the dialog makes the first one skip.
    static void deliver()
    {
        for (int32_t pass = 0; pass < 3; pass++)
            FMessenger::getGlobal()->dispatchPosted();
    }

    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* savedMain = nullptr;
    bool installed = false;
    UScheme::ControlCreator savedCreator = nullptr;
};

TEST_F(OpenDocumentOptionsTest, AnEmptyRecentListDisablesOpenSelectionAndMakesNewProjectTheDefault)
{
    // The two kinds differ here in the quit button's title: kind 1 says "Quit", kind 3 says
    // "Cancel".
    for (int32_t kind : {1, 3})
    {
        SCOPED_TRACE(kind);
        TestApplication* application = make(kind);
        installSchemes();
        auto* dialog = new GOpenDocumentOptions;
        // True straight after construction: the constructor alone puts the dialog up, and
        // dispose() below takes it down.
        EXPECT_TRUE(GOpenDocumentOptions::isOnScreen());
        ASSERT_NE(button(dialog, GOpenDocumentOptions::kOpenSelectionTag), nullptr);
        EXPECT_FALSE(button(dialog, GOpenDocumentOptions::kOpenSelectionTag)->isEnabled());
        EXPECT_EQ(dialog->getDefaultButton(), button(dialog, GOpenDocumentOptions::kNewProjectTag));
        auto* quit = cmCast<UTextButton>(button(dialog, GOpenDocumentOptions::kQuitTag));
        ASSERT_NE(quit, nullptr);
        EXPECT_STREQ(quit->getName().text(), kind == 1 ? "Quit" : "Cancel");
        EXPECT_STREQ(dialog->getName().text(), "Orvelune Open Document Options");
        FTypes::Rect limits;
        dialog->getSizeLimits(limits);
        EXPECT_EQ(limits.right, GOpenDocumentOptions::kNarrowMaxWidth);
        // Three margins, eleven rows and one button row. With 16 per row the rows take 176 of the
        // height.
        EXPECT_EQ(limits.bottom, 3 * kMargin + 11 * kRowHeight + kButtonHeight);
        dialog->dispose();
        EXPECT_FALSE(GOpenDocumentOptions::isOnScreen());
        // Dialog first, then the schemes, then the application, because the application's
        // shut-down resets the schemes.
        restoreSchemes();
        release(application);
    }
}

// Runs the dialog twice on one application: once to choose "New Project" and once to open a row of
// the recent list.
TEST_F(OpenDocumentOptionsTest, RepeatedNamesShowFullPathsAndAChoicePostsTheStartupAction)
{
    TestApplication* application = make(1);
    installSchemes();
    // Both paths end in song.orv, so the file name alone cannot tell the rows apart.
    const std::string first = file("one/song.orv");
    const std::string second = file("two/song.orv");
    GRecentDocumentPaths::getGlobal().addPath(native(first).get());
    GRecentDocumentPaths::getGlobal().addPath(native(second).get());

    auto* dialog = new GOpenDocumentOptions;
    EXPECT_TRUE(dialog->showsFullPaths());
    ASSERT_EQ(dialog->getList()->getCount(), 2);
    // The path added last comes first, so row 0 is the second path and row 1 the first.
    EXPECT_STREQ(dialog->getList()->getString(0).text(), second.c_str());
    EXPECT_EQ(dialog->getList()->getSelectedIndex(), 0);
    EXPECT_TRUE(button(dialog, GOpenDocumentOptions::kOpenSelectionTag)->isEnabled());
    EXPECT_EQ(dialog->getDefaultButton(), button(dialog, GOpenDocumentOptions::kOpenSelectionTag));
    FTypes::Rect limits;
    dialog->getSizeLimits(limits);
    EXPECT_EQ(limits.right, GOpenDocumentOptions::kWideMaxWidth);

    ASSERT_NE(dialog->getNativeWindow(), nullptr);
    auto* screen = new UScreen(dialog, nullptr);
    // Draws the whole dialog area. No expectation follows; the step just has to get through.
    dialog->draw(FTypes::Rect(0, 0, dialog->getWidth(), dialog->getHeight()));
    screen->release();

    // "New Project": the application hears "StartupAction" 0 on a later pass.
    button(dialog, GOpenDocumentOptions::kNewProjectTag)->getValue()->setValueAndNotify(1);
    deliver();
    EXPECT_EQ(application->newDocuments, 1);
    dialog->dispose();
    // Drops what is still queued for the application, so that the second dialog's choice is the
    // one delivered next.
    FMessenger::getGlobal()->cancelPostedForObject(application);

    // "Open Selection" with the second row opens that path.
    CmRef<TextDocument> older = CmRef<TextDocument>::adopt(new TextDocument("older"));
    // The file has to exist on disk to be opened, and its text "older" later shows which of the
    // two paths was taken.
    ASSERT_TRUE(application->saveDocument(older.get(), native(first).get()));
    dialog = new GOpenDocumentOptions;
    dialog->getList()->setSelectedIndex(1);
    button(dialog, GOpenDocumentOptions::kOpenSelectionTag)->getValue()->setValueAndNotify(1);
    // Disposed before delivery on purpose: the posted choice must still reach the application when
    // the dialog is already gone.
    dialog->dispose();
    deliver();
    FMessenger::getGlobal()->cancelPostedForObject(application);
    // An ASSERT, because the next line dereferences the head of the document list.
    ASSERT_EQ(application->getDocuments().getCount(), 1);
    EXPECT_EQ(cmCast<TextDocument>(application->getDocuments().getHead()->element)->text, "older");
    restoreSchemes();
    release(application);
}

}  // namespace

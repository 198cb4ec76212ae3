// The scan window built from a small skin ("autoBrowseScan" and
// "autoBrowseUser"), run modally: handed-in folders are scanned at once and
// the window closes when the walk is done; "cancel" closes an idle window;
// the content archives without rows are scanned, those of archives that are
// gone removed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "browser/autobrowse/autobrowsecontroller.h"
#include "browser/tests/autobrowse/autobrowsetesthelpers.h"
#include "browser/tests/window/skinpagescope.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/url/furl.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "testsupport/filebytes.h"

namespace
{

namespace fs = std::filesystem;

// Runs the scan window modally against a minimal skin and checks how it opens, finishes and
// closes, then covers the scan of new archives. The fixture installs a skin page, a dialog scheme
// and this description text, all needed before a controller's run can build its window. Since run
// returns only when the window has closed, whatever should happen meanwhile is arranged
// beforehand, either as a folder to scan or as a posted message. The last test calls the archive
// functions directly, without a window of its own.
constexpr const char* kAutoBrowseSkin =
    "<skin><templates>"
    "<template name=\"autoBrowseScan\" size=\"0,0,320,90\">"
    "<text name=\"titleString\" size=\"10,5,300,16\"/><text name=\"folderInfo\" size=\"10,25,300,16\"/>"
    "<text name=\"fileInfo\" size=\"10,45,300,16\"/><progressbar name=\"progress\" size=\"10,68,300,12\"/>"
    "</template>"
    "<template name=\"autoBrowseUser\" size=\"0,0,320,60\">"
    "<listbox name=\"drives\" size=\"10,5,300,30\"/><text name=\"pathString\" size=\"10,40,300,16\"/>"
    "</template>"
    "</templates></skin>";

constexpr const char* kFirstGuid = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";
constexpr const char* kFirstToken = "0123ABCD456789ABCDEF0123456789AB";
constexpr const char* kSecondGuid = "{11112222-3333-4444-5555-666677778888}";
constexpr const char* kSecondToken = "11112222333344445555666677778888";

// Presses "cancel" of the controller when its posted message arrives.
class CancelPresser final : public CmObject
{
public:
    // Keeps a reference only, so the controller has to outlive the presser; the test declares the
    // controller first for that reason.
    explicit CancelPresser(AutoBrowseController& controller) : controller(controller) {}
    int32_t handleMessage(FMessage*) override
    {
        controller.getValue("cancel")->setValueAndNotify(1);
        return 1;
    }
    AutoBrowseController& controller;
};

class AutoBrowseWindow : public autobrowsetest::AutoBrowseFixture
{
protected:
    void SetUp() override
    {
        AutoBrowseFixture::SetUp();
        page = std::make_unique<browserwindowtest::SkinPageScope>();
        dialogScheme = CmRef<UScheme>::adopt(new UScheme);
        dialogScheme->initColors();
        UScheme::setDialogScheme(dialogScheme.get());
        UIWizard::getInstance()->loadDescriptionText(kAutoBrowseSkin);
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        // The global scheme pointer is cleared while dialogScheme still holds the object, so it
        // never refers to a scheme that has been released.
        UScheme::setDialogScheme(nullptr);
        page.reset();
        AutoBrowseFixture::TearDown();
    }

    std::string storedPathText() const
    {
        FDefaults* group = FDefaultPool::get()->getGroup(AutoBrowseController::kDefaultsGroup, 0, false);
        const char* text = group ? group->getString(AutoBrowseController::kPathKey) : nullptr;
        return text ? text : "<none>";
    }

    std::unique_ptr<browserwindowtest::SkinPageScope> page;
    CmRef<UScheme> dialogScheme;
};

}  // namespace

TEST_F(AutoBrowseWindow, HandedInFoldersAreScannedAtOnceAndTheWindowClosesAfterwards)
{
    fs::create_directories(scratch.at("Takes"));
    testsupport::writeFileBytes(scratch.at("Takes/one.wav"), "RIFF");
    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
    controller->addFolder(folderPath(scratch.at("Takes")));
    EXPECT_TRUE(controller->run());
    // Handing in a folder before run selects the scan layout; the next test hands in none and gets
    // the user layout.
    EXPECT_STREQ(controller->getDescriptionName(), AutoBrowseController::kScanDescription);
    EXPECT_FALSE(controller->isScanning());
    EXPECT_FALSE(controller->getValue("progress")->isEnabled());
    EXPECT_EQ(rows("folder=0"), (std::vector<std::string>{scratch.at("Takes/one.wav")}));
    EXPECT_EQ(storedPathText(), "All Drives");
}

TEST_F(AutoBrowseWindow, CancelClosesTheIdleUserWindow)
{
    auto controller = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
    CancelPresser presser(*controller);
    // Posted before run because run blocks: the message waits in the queue until the window's own
    // loop delivers it, and so "cancel" is pressed while the window is open.
    FMessenger::getGlobal()->post(static_cast<CmObject*>(&presser), new FMessage("press"));
    EXPECT_TRUE(controller->run());
    EXPECT_STREQ(controller->getDescriptionName(), AutoBrowseController::kUserDescription);
    EXPECT_TRUE(rows().empty());
}

TEST_F(AutoBrowseWindow, NewArchivesAreScannedAndGoneOnesLoseTheirRowsOncePerProcess)
{
    // The only callers of the once-per-process removal in the test program.
    const std::string first = buildArchive(
        "First.zov", {{"archive.xml", archivetest::describedXml(kFirstGuid, "First", "First")}, {"a.wav", "RIFF"}});
    const std::string second = buildArchive(
        "Second.zov", {{"archive.xml", archivetest::describedXml(kSecondGuid, "Second", "Second")}, {"b.wav", "RIFF"}});
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    for (const std::string& file : {first, second})
    {
        FString token;
        ASSERT_TRUE(fileSystem->mount(filePath(file), token, false));
        ArchiveInfo* info = fileSystem->getArchiveInfo(token.text());
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->getPath(), nullptr);
        cache->add(info);
    }
    // No archive with this token is mounted, so a row under it stands for an archive that has
    // gone.
    const std::string gone = "FFEEDDCCBBAA99887766554433221100";
    const std::string firstRoot = std::string("archive://") + kFirstToken + "/";
    const std::string secondRoot = std::string("archive://") + kSecondToken + "/";
    insertRow(FUrl::FUrlFromText(("archive://" + gone + "/lost.wav").c_str()));
    // old.wav is not in First.zov. The row marks the first archive as already known, and a scan of
    // it would betray itself by adding a.wav.
    insertRow(FUrl::FUrlFromText((firstRoot + "old.wav").c_str()));

    scanNewArchives();
    EXPECT_FALSE(db->isArchiveRoot(gone.c_str()));
    // Three things show in one list: the lost row is gone, First.zov was left alone, and
    // Second.zov, which had no rows, was scanned.
    EXPECT_EQ(rows("folder=0"), (std::vector<std::string>{firstRoot + "old.wav", secondRoot + "b.wav"}))
        << "only the archive without rows is scanned";

    // The row is put back after scanNewArchives has used up the one removal of this process, so
    // the direct call below must leave it in place.
    insertRow(FUrl::FUrlFromText(("archive://" + gone + "/lost.wav").c_str()));
    removeMissingArchives();
    EXPECT_TRUE(db->isArchiveRoot(gone.c_str())) << "the second call does nothing";

    // The cache instance is shared beyond this test, so the two scratch archives are taken out
    // again before their files disappear.
    for (const std::string& file : {first, second})
        cache->removeByPath(filePath(file));
}

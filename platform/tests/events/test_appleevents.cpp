// The high-level event stand-in: file items read only for existing files,
// the handler table delivers by class and id, installation failures are
// reported, and an event travels through the event loop's record whole.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/events/platformappleevent.h"
#include "testsupport/tempfolder.h"

namespace
{

// Checks the high-level event record and the handler table that delivers it. The two answer
// functions are handlers whose result tells which of them ran: answerContext returns the number
// its context points at, answerOther a fixed 7. One test reads file items out of an event, the
// next installs, replaces and removes handlers inside a Scope, and the last turns events into
// event loop records and back, comparing them field by field.
int32_t answerContext(const PlatformAppleEvent&, void* context)
{
    return *static_cast<int32_t*>(context);
}

int32_t answerOther(const PlatformAppleEvent&, void*)
{
    return 7;
}

TEST(AppleEvents, FileItemsReadOnlyForExistingFilesInRange)
{
    orvtest::TempFolder folder;
    const std::string present = folder.at("a song.mid");
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the event is read.
    std::ofstream(present) << "x";
    const PlatformAppleEvent event =
        PlatformAppleEvent::withFiles(PlatformAppleEvent::kOpenDocuments, {present, folder.at("gone.mid"), ""});
    EXPECT_EQ(event.countItems(), 3);
    struct Case
    {
        int32_t index;
        bool reads;
    };
    // Items count from 1. Item 1 exists, item 2 names a missing file, item 3 is an empty path, and
    // 0 and 4 lie just outside the list of three.
    for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{0, false}, Case{4, false}})
    {
        std::string path = "unchanged";
        EXPECT_EQ(event.getFileItem(c.index, path), c.reads) << c.index;
        // A failed read must leave the caller's string as it was.
        EXPECT_EQ(path, c.reads ? present : "unchanged") << c.index;
    }
    const PlatformAppleEvent noList(PlatformAppleEvent::kCoreClass, PlatformAppleEvent::kOpenDocuments);
    std::string path;
    // A count of -1 tells an event that carries no file list at all.
    EXPECT_EQ(noList.countItems(), -1);
    EXPECT_FALSE(noList.getFileItem(1, path));
}

TEST(AppleEvents, HandlersAreFoundByClassAndIdReplacedAndRemoved)
{
    PlatformAppleEvents::Scope scope;
    const uint32_t quit = PlatformAppleEvent::kQuitApplication;
    const uint32_t core = PlatformAppleEvent::kCoreClass;
    // The table keeps this variable's address and hands it to the handler on send, so it must
    // outlive the installation.
    int32_t answer = 42;
    EXPECT_EQ(PlatformAppleEvents::send({core, quit}), PlatformAppleEvent::kEventNotHandled);
    // A null handler is refused as a bad parameter and nothing is installed.
    EXPECT_EQ(PlatformAppleEvents::installHandler(core, quit, nullptr, nullptr), PlatformAppleEvent::kParameterError);
    ASSERT_EQ(PlatformAppleEvents::installHandler(core, quit, &answerContext, &answer), 0);
    EXPECT_EQ(PlatformAppleEvents::send({core, quit}), 42);
    // Another class with the same id is another event.
    EXPECT_EQ(PlatformAppleEvents::send({platformFourCC("misc"), quit}), PlatformAppleEvent::kEventNotHandled);
    // Installing for a class and id already in the table replaces the entry: the next send gives 7
    // where it gave 42.
    ASSERT_EQ(PlatformAppleEvents::installHandler(core, quit, &answerOther, nullptr), 0);
    EXPECT_EQ(PlatformAppleEvents::send({core, quit}), 7);
    // Removal must name the handler now installed. answerContext was replaced, so this call is
    // refused and answerOther stays for the next line to remove.
    EXPECT_EQ(PlatformAppleEvents::removeHandler(core, quit, &answerContext), PlatformAppleEvent::kEventNotHandled);
    EXPECT_EQ(PlatformAppleEvents::removeHandler(core, quit, &answerOther), 0);
    EXPECT_FALSE(PlatformAppleEvents::isInstalled(core, quit));

    // From here installation fails with the scripted code, which the caller gets back unchanged
    // while the table stays empty for this event.
    PlatformAppleEvents::setScriptedInstallError(-108);
    EXPECT_EQ(PlatformAppleEvents::installHandler(core, quit, &answerOther, nullptr), -108);
    EXPECT_FALSE(PlatformAppleEvents::isInstalled(core, quit));
}

TEST(AppleEvents, TheEventLoopsRecordCarriesTheWholeEvent)
{
    // The empty path in the middle must survive the trip, so that the items after it keep their
    // index.
    PlatformAppleEvent withFiles =
        PlatformAppleEvent::withFiles(PlatformAppleEvent::kOpenDocuments, {"/tmp/a song.mid", "", "/tmp/b.mid"});
    withFiles.missedRequired = true;
    // An empty list and no list both have no files; only hasFileList tells this event from the
    // plain one below.
    const PlatformAppleEvent emptyList = PlatformAppleEvent::withFiles(PlatformAppleEvent::kPrintDocuments, {});
    const PlatformAppleEvent plain(PlatformAppleEvent::kCoreClass, PlatformAppleEvent::kDisplayConfiguration);
    for (const PlatformAppleEvent* sent : std::vector<const PlatformAppleEvent*>{&withFiles, &emptyList, &plain})
    {
        SCOPED_TRACE(sent->eventId);
        const PlatformEvent record = sent->toEvent();
        EXPECT_TRUE(record.is({platformFourCC("eppc"), 1}));
        PlatformAppleEvent read;
        // Asserted, because the comparisons below mean nothing if the record could not be read.
        ASSERT_TRUE(PlatformAppleEvent::fromEvent(record, read));
        EXPECT_EQ(read.eventClass, sent->eventClass);
        EXPECT_EQ(read.eventId, sent->eventId);
        EXPECT_EQ(read.hasFileList, sent->hasFileList);
        EXPECT_EQ(read.files, sent->files);
        EXPECT_EQ(read.missedRequired, sent->missedRequired);
    }
    // Another event, or one without the high-level event in it, reads as
    // nothing and leaves the result alone.
    PlatformAppleEvent untouched(PlatformAppleEvent::kCoreClass, PlatformAppleEvent::kQuitApplication);
    EXPECT_FALSE(PlatformAppleEvent::fromEvent(PlatformEvent(platformFourCC("mous"), 1), untouched));
    EXPECT_FALSE(PlatformAppleEvent::fromEvent(PlatformEvent(platformFourCC("eppc"), 1), untouched));
    EXPECT_EQ(untouched.eventId, PlatformAppleEvent::kQuitApplication);
}

}  // namespace

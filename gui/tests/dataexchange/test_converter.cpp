// The converter registry: object filters chosen by exact source class and
// target kind, file filters by class and file type, the text filter's bytes,
// and exporting through the safe save.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/tests/dataexchange/dataexchangetesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/url/furl.h"
#include "platform/dialogs/platformalerts.h"

namespace
{

using namespace dataexchangetest;

// An FNPath subclass: the source test of object filters is on the exact
// class, so it is never converted.
class TestSubPath : public FNPath
{
    // Pairs with CM_DEFINE_CLASS below. Both name the same class and base, so a change to one must
    // be made in the other.
    CM_DECLARE_CLASS(TestSubPath, FNPath)
public:
    TestSubPath() = default;
    TestSubPath(const TestSubPath& other) = default;
};

}  // namespace

// Stands at file scope between two unnamed namespaces. Within one source file these are the same
// namespace, so TestSubPath can still be named here.
CM_DEFINE_CLASS(TestSubPath, FNPath)

namespace
{

// A memory stream that refuses every byte past a limit.
class LimitedStream : public FMemoryStream
{
public:
    // The limit counts the stream's whole size, not the bytes of a single write.
    explicit LimitedStream(int64_t limit) : limit(limit) {}
    int64_t write(const void* source, int64_t count) override
    {
        // Room is what the limit leaves over the present size, held at zero so that a full stream
        // never passes on a negative count. With a limit of 2, a first write of 3 bytes is cut to
        // 2 and the next one gets 0.
        const int64_t room = std::max<int64_t>(0, limit - getSize());
        // The caller receives the base's count for the shortened write, so a full stream shows as
        // a short count rather than as an error of its own.
        return FMemoryStream::write(source, std::min(count, room));
    }

private:
    int64_t limit;
};

// Each case puts its file type on a new stream and lets writeObject choose the filter by it.
// Result and bytes are checked together: a refused type must also leave the stream empty.
TEST(Converter, WritesAStringAsTextWithATerminatorOnlyIntoMatchingTypes)
{
    // Set up before anything is converted, so that the registry holds just the three standard
    // filters while the cases run, whatever earlier tests registered.
    ScopedFilters filters;
    filters.addStandard();
    CmString text("abc");
    struct Case
    {
        const char* name;
        FFileType type;
        bool written;
    };
    // The second type is made from a Mac code alone, which shows that this one field is enough for
    // a match. The third carries a full set of audio fields and must find no writer.
    const std::vector<Case> cases = {
        {"text file type", UTextFilter::getTextFileType(), true},
        {"Mac type TEXT only", FFileType(FFileType::codeFromText("TEXT")), true},
        {"WAVE", FFileType("Wave File", "WAVE", "wav", "wav", "audio/x-wav"), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
        stream->setFileType(c.type);
        EXPECT_EQ(UConverter::writeObject(&text, stream.get()), c.written);
        // The length 4 is given explicitly because a std::string built from the literal alone
        // would stop at the zero byte and miss the terminator.
        EXPECT_EQ(bytesOf(*stream), c.written ? std::string("abc\0", 4) : std::string());
    }
}

TEST(Converter, TheTextFilterFailsOnAShortWrite)
{
    // Every byte is checked: a full stream is no success.
    CmString text("abc");
    // "abc" and its terminator need 4 bytes. A limit of 3 is the close case: the whole text fits
    // and just the terminator is lost, which must still count as failure.
    for (int64_t limit : {0, 2, 3})
    {
        SCOPED_TRACE(limit);
        auto stream = CmRef<LimitedStream>::adopt(new LimitedStream(limit));
        // The filter is built straight on the stream and called directly, so this test needs
        // nothing from the registry.
        UTextFilter filter(stream.get());
        EXPECT_FALSE(filter.write(&text));
    }
    // Exactly 4 bytes of room is the smallest limit that succeeds.
    auto stream = CmRef<LimitedStream>::adopt(new LimitedStream(4));
    UTextFilter filter(stream.get());
    EXPECT_TRUE(filter.write(&text));
    CmObject notText;
    EXPECT_FALSE(filter.write(&notText));
}

TEST(Converter, ReadsTextInChunksOf255Bytes)
{
    // readObject looks for its filter in the registry, so the standard ones have to be in place
    // before the first case.
    ScopedFilters filters;
    filters.addStandard();
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // The filler is replaced by a repeating alphabet. As 255 is 9 times 26 plus 21, neighbouring
    // chunks start on different letters, so a lost or repeated chunk changes the result.
    std::string long600(600, 'x');
    for (size_t i = 0; i < long600.size(); ++i)
        long600[i] = char('a' + i % 26);
    // A zero byte ends the text of its own chunk only: chunks are 255, 255
    // and 90 bytes.
    std::string zeroInFirst = long600;
    // The first chunk gives bytes 0 to 2, and reading goes on at byte 255. The expected text is 3
    // + 345 = 348 characters long.
    zeroInFirst[3] = 0;
    std::string zeroInLast = long600;
    // Byte 520 lies in the third chunk, which starts at 510. That chunk adds 10 characters, and
    // the text ends with 520.
    zeroInLast[520] = 0;
    const std::vector<Case> cases = {
        {"a word", "piano", "piano"},
        {"600 bytes", long600, long600},
        {"zero in the first chunk", zeroInFirst, long600.substr(0, 3) + long600.substr(255)},
        {"zero in the last chunk", zeroInLast, long600.substr(0, 520)},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy, because the case is const and the stream is given a writable buffer. Declared
        // before the stream, it also outlives it.
        std::string bytes = c.bytes;
        auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(bytes.data(), int32_t(bytes.size())));
        stream->setFileType(UTextFilter::getTextFileType());
        // The class wanted is passed by name. The returned object carries a reference that adopt
        // takes over.
        auto read = CmRef<CmObject>::adopt(UConverter::readObject(stream.get(), "CmString"));
        CmString* text = cmCast<CmString>(read.get());
        ASSERT_NE(text, nullptr);
        // A null text() is replaced by "", since a std::string must not be built from null.
        // Passing the length keeps a stray zero byte visible to the comparison.
        EXPECT_EQ(std::string(text->text() ? text->text() : "", size_t(text->length())), c.expected);
    }
    // Unknown class, no filter for the type.
    std::string word = "piano";
    // One stream serves both misses: first the type fits but the class name is unknown, then the
    // class is known but no filter reads the type. Both answer null.
    auto stream = CmRef<FMemoryStream>::adopt(new FMemoryStream(word.data(), 5));
    stream->setFileType(UTextFilter::getTextFileType());
    EXPECT_EQ(UConverter::readObject(stream.get(), "NoSuchClass"), nullptr);
    stream->setFileType(FFileType(FFileType::codeFromText("WAVE")));
    EXPECT_EQ(UConverter::readObject(stream.get(), "CmString"), nullptr);
}

TEST(Converter, WritableFileTypesAreDistinctAndNullWhenNone)
{
    ScopedFilters filters;
    filters.addStandard();
    filters.add(new UTextFilter);  // a second filter of the same type adds no second entry
    CmString text("abc");
    // The list belongs to the caller, so a unique_ptr deletes it.
    std::unique_ptr<CmLinkedList> types(UConverter::getWritableFileTypes(&text));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->getCount(), 1);
    EXPECT_TRUE(static_cast<FFileType*>(types->at(0))->matches(UTextFilter::getTextFileType()));

    auto path = nativePath("/tmp/a.txt");
    // The path filters convert objects to objects and do not count here. With no file type to
    // offer, the answer is null and not an empty list, so callers must test the pointer before
    // counting.
    EXPECT_EQ(UConverter::getWritableFileTypes(path.get()), nullptr);
}

TEST(Converter, ObjectFiltersStartFromTheExactClassAndAcceptTargetsByKind)
{
    ScopedFilters filters;
    // The order matters for the "CmObject" request below, which takes the first filter that starts
    // from the path's class.
    filters.add(new UPathToUrlFilter);
    filters.add(new UUrlToPathFilter);
    auto path = nativePath("/tmp/some file.txt");

    // A conversion returns a new reference, which adopt takes over.
    auto url = CmRef<CmObject>::adopt(UConverter::convert(path.get(), "FUrl"));
    ASSERT_NE(cmCast<FUrl>(url.get()), nullptr);
    EXPECT_STREQ(cmCast<FUrl>(url.get())->getProtocol().text(), "file");
    // "CmObject" takes the first filter from the path's class.
    auto any = CmRef<CmObject>::adopt(UConverter::convert(path.get(), "CmObject"));
    EXPECT_NE(cmCast<FUrl>(any.get()), nullptr);
    // The FUrl -> FNPath filter serves "FPath": FNPath is of that kind.
    EXPECT_TRUE(UConverter::canConvert(url.get(), "FPath"));
    auto back = CmRef<CmObject>::adopt(UConverter::convert(url.get(), "FPath"));
    ASSERT_NE(cmCast<FNPath>(back.get()), nullptr);
    FTypes::String full;
    cmCast<FNPath>(back.get())->getFullPath(full);
    // The blank in the name comes back unchanged after the way through the URL and back.
    EXPECT_STREQ(full.text(), "/tmp/some file.txt");

    // The path is filled in, so a refusal can come only from the class. canConvert and convert
    // have to agree on it.
    auto sub = CmRef<TestSubPath>::adopt(new TestSubPath);
    sub->fromNative("/tmp/a.txt");
    EXPECT_FALSE(UConverter::canConvert(sub.get(), "FUrl"));
    EXPECT_EQ(UConverter::convert(sub.get(), "FUrl"), nullptr);
    // A target that no filter produces and a null source both give null.
    EXPECT_EQ(UConverter::convert(path.get(), "CmString"), nullptr);
    EXPECT_EQ(UConverter::convert(nullptr, "FUrl"), nullptr);
}

// Stands in for the dialogs: every alert is answered at once, so no test waits for a user, and its
// message is kept in order for comparison.
class AlertLog : public platform::DialogResponder
{
public:
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        // A null message is logged as an empty string, because std::string must not be built from
        // null.
        messages.push_back(alert.message ? alert.message : "");
        return platform::kAlertDefaultItem;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }
    std::vector<std::string> messages;
};

// Writes half the text, then fails.
class HalfWritingFilter : public UTextFilter
{
public:
    bool write(CmObject* object) override
    {
        CmString* text = cmCast<CmString>(object);
        // For "grand piano", 11 characters, 5 bytes reach the stream before the failure is
        // reported. The export thus fails with part of the data already written.
        getStream()->write(text->text(), text->length() / 2);
        return false;
    }
};

// Reads in binary mode so that zero bytes and line ends arrive unchanged. A missing file also
// gives an empty string, so tests check separately whether the file exists.
std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Responder and selector factory are shared by the whole process, so the earlier ones are
        // kept for TearDown.
        previousResponder = platform::setDialogResponder(&alerts);
        previousFactory = FFileSelector::setFactory(nullptr);  // the selector is cancelled
    }
    void TearDown() override
    {
        // Both are put back while alerts still exists, because gtest calls TearDown before it
        // destroys the fixture's members.
        FFileSelector::setFactory(previousFactory);
        platform::setDialogResponder(previousResponder);
    }
    orvtest::TempFolder folder;
    AlertLog alerts;
    platform::DialogResponder* previousResponder = nullptr;
    FFileSelector::Factory previousFactory = nullptr;
};

TEST_F(ExportTest, WritesTheWholeObjectOrLeavesTheFileAsItWas)
{
    CmString text("grand piano");
    UTextFilter filter;
    auto fresh = nativePath(folder.at("fresh.txt"));
    EXPECT_TRUE(filter.exportObject(&text, fresh.get()));
    // 11 characters and the terminator make 12 bytes.
    EXPECT_EQ(fileContent(folder.at("fresh.txt")), std::string("grand piano\0", 12));

    HalfWritingFilter failing;
    auto missing = nativePath(folder.at("missing.txt"));
    EXPECT_FALSE(failing.exportObject(&text, missing.get()));
    EXPECT_FALSE(std::filesystem::exists(folder.at("missing.txt"))) << "no partial file";

    {
        // The unnamed stream is closed at the end of the statement, so the old content is on disk
        // before the export starts.
        std::ofstream(folder.at("kept.txt"), std::ios::binary) << "old content";
    }
    auto kept = nativePath(folder.at("kept.txt"));
    EXPECT_FALSE(failing.exportObject(&text, kept.get()));
    EXPECT_EQ(fileContent(folder.at("kept.txt")), "old content");

    // One alert for each failed export, naming the file without its folder. The successful export
    // adds none.
    EXPECT_EQ(alerts.messages, (std::vector<std::string>{"Could not export missing.txt", "Could not export kept.txt"}));
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        leftovers.push_back(entry.path().filename().string());
    // Directory entries come in no fixed order, so they are sorted before the comparison.
    std::sort(leftovers.begin(), leftovers.end());
    // A temporary file left behind by a failed export would appear here as an extra name.
    EXPECT_EQ(leftovers, (std::vector<std::string>{"fresh.txt", "kept.txt"}));
}

TEST_F(ExportTest, ACancelledSelectorAnswersFalseWithoutAnAlert)
{
    CmString text("abc");
    UTextFilter filter;
    // With a null path the target comes from the file selector, which the fixture has left without
    // a factory. Cancelling is the user's choice, so it gives false but no message.
    EXPECT_FALSE(filter.exportObject(&text, nullptr));
    EXPECT_TRUE(alerts.messages.empty());
}

}  // namespace

namespace
{

// Takes over the iterator and deletes it. A null iterator counts as an empty registry.
int32_t countFilters(CmIterator* iterator, const char* className)
{
    int32_t count = 0;
    while (iterator != nullptr && !iterator->isDone())
    {
        CmObject* filter = iterator->next();
        count += filter != nullptr && filter->isClass(className) ? 1 : 0;
    }
    delete iterator;
    return count;
}

// Removes one filter per pass and then starts a new iterator, so that none is used on a registry
// that has changed under it.
void removeAll(const char* className, bool fileFilters)
{
    for (;;)
    {
        CmIterator* iterator =
            fileFilters ? UConverter::newFileFilterIterator() : UConverter::newObjectFilterIterator();
        CmObject* found = nullptr;
        while (!iterator->isDone() && found == nullptr)
            if (CmObject* filter = iterator->next(); filter != nullptr && filter->isClass(className))
                found = filter;
        // Deleted before the removal below, while the list it walks is still as it was.
        delete iterator;
        if (found == nullptr)
            return;
        if (fileFilters)
            UConverter::removeFileFilter(static_cast<UFileFilter*>(found));
        else
            UConverter::removeObjectFilter(static_cast<UObjectFilter*>(found));
        // Removing a filter does not release it. The registry's reference passes to the caller,
        // who gives it up here.
        found->release();
    }
}

// Runs on the real registry without ScopedFilters, because the registration itself is tested. The
// test therefore notes what was there before and takes out just what it added.
TEST(Converter, StartUpRegistersEachStandardFilterOnce)
{
    const struct
    {
        const char* name;
        bool fileFilter;
    } filters[] = {{"UTextFilter", true}, {"UPathToUrlFilter", false}, {"UUrlToPathFilter", false}};
    auto count = [](const char* name, bool fileFilter)
    {
        return countFilters(fileFilter ? UConverter::newFileFilterIterator() : UConverter::newObjectFilterIterator(),
                            name);
    };
    // Filled before the initializers run; afterwards an older filter could not be told from a new
    // one.
    std::vector<bool> before;
    for (const auto& filter : filters)
        before.push_back(count(filter.name, filter.fileFilter) > 0);
    // Start-up may run again when the plug-in is opened a second time.
    for (int run = 0; run < 2; ++run)
        startuptables::runInitializers({"UConverter", "UPathUrlFilters"});
    for (size_t i = 0; i < std::size(filters); ++i)
    {
        // The count must be 1 whether the filter was there beforehand or not, so neither the first
        // nor the second run may add a duplicate.
        EXPECT_EQ(count(filters[i].name, filters[i].fileFilter), 1) << filters[i].name;
        // What another test's start-up registered stays for it.
        if (!before[i])
            removeAll(filters[i].name, filters[i].fileFilter);
    }
}

}  // namespace

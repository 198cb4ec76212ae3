// The cursor family: the standard cursors' cache and names, theme cursors,
// the Windows cursor file reader on fixtures made by icotool
// (gui/tests/data/cursors/make_cursors.py), the cursor view and the cache's
// shut-down.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/cursors/ucursor.h"
#include "gui/cursors/ucursorview.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/views/uviewhooks.h"
#include "io/paths/fnpath.h"

namespace
{

// Checks cursors from three sides: the program-wide cache with its reference counts, the
// conversion of Windows cursor files into 16 x 16 records, and the view that passes its cursor to
// the platform hook. File bytes go from fixture, which gives an empty vector when the file cannot
// be opened, through FixtureStream to the reader, and row turns the resulting bits into text. The
// cache outlives a single test, so the cases that replace cursors in it empty it first. Cursor
// getters hand out a reference, which is why their results are adopted into a CmRef or released by
// hand.
std::vector<uint8_t> fixture(const char* name)
{
    std::ifstream file(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/cursors/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A stream over exactly the fixture's bytes, so a read past them shows up
// under the address sanitizer.
struct FixtureStream
{
    explicit FixtureStream(const char* name) : bytes(fixture(name)), stream(bytes.data(), int32_t(bytes.size())) {}
    // Declared before stream on purpose: members are built in this order, and the stream is built
    // from this vector's data and size.
    std::vector<uint8_t> bytes;
    FMemoryStream stream;
};

// Row r of a record as 16 characters: 'X' black, '.' white, ' ' clear, 'I'
// inverted.
std::string row(const PlatformCursorImage& image, int32_t r)
{
    std::string text;
    for (int32_t column = 0; column < 16; ++column)
    {
        // Two bytes make a row, with the leftmost pixel in the top bit: row 5, column 10 is byte 5
        // * 2 + 1 = 11, bit 0x20.
        const uint8_t bit = uint8_t(0x80 >> (column % 8));
        const bool ink = image.image[r * 2 + column / 8] & bit;
        const bool opaque = image.mask[r * 2 + column / 8] & bit;
        text += opaque ? (ink ? 'X' : '.') : (ink ? 'I' : ' ');
    }
    return text;
}

bool sameImage(const PlatformCursorImage& a, const PlatformCursorImage& b)
{
    // Compares the whole record, hot spot included, not just the pixels.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// Records what the view asks of the platform controller.
class CursorSink : public IViewPlatformHook
{
public:
    // Installs itself as the platform hook for its lifetime and puts the earlier one back in the
    // destructor, so sinks must go in the reverse order of their creation.
    CursorSink() : previous(UViewHooks::get().platform) { UViewHooks::get().platform = this; }
    ~CursorSink() override
    {
        UViewHooks::get().platform = previous;
        if (last)
            last->release();
    }
    void forgetView(UView*) override {}
    UView* getFocusView() override { return nullptr; }
    void processWindowDrawing() override {}
    bool setCursor(CmObject* cursor, UView* owner) override
    {
        ++calls;
        // Each cursor arrives with a reference meant for the sink, so the one held from the
        // previous call is given back here; handing over the same cursor twice stays balanced.
        if (last)
            last->release();
        last = cursor;
        lastOwner = owner;
        return true;
    }

    IViewPlatformHook* previous;
    int32_t calls = 0;
    CmObject* last = nullptr;
    UView* lastOwner = nullptr;
};

}  // namespace

// ----- the standard cursors and the cache ---------------------------------------------

TEST(UCursor, TheCacheHandsOutOneObjectPerIdWithAReferencePerCall)
{
    UCursor* first = UCursor::getCursor(UCursor::kBeam);
    ASSERT_NE(first, nullptr);
    // Taken after the first call, so it already counts that reference and the second call must add
    // exactly one.
    const int32_t count = first->getRefCount();
    UCursor* second = UCursor::getCursor(UCursor::kBeam);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->getRefCount(), count + 1);
    EXPECT_EQ(first->getResource().getId(), 1002);
    ASSERT_NE(first->getCursorData(), nullptr) << "standard cursors carry the toolkit's own image";
    EXPECT_FALSE(first->isThemeCursor());
    second->release();
    first->release();

    // Every standard id has a name, an image of its own and a hot spot
    // inside it.
    std::vector<PlatformCursorImage> images;
    for (int32_t id = 0; id < UCursor::kStandardCount; ++id)
    {
        SCOPED_TRACE(id);
        EXPECT_EQ(UCursor::findCursorId(UCursor::getCursorName(id)), id);
        CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::getCursor(id));
        const PlatformCursorImage* image = cursor->getCursorData();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->hotH >= 0 && image->hotH < 16 && image->hotV >= 0 && image->hotV < 16);
        // Compared with each earlier image, so all pairs are covered by the end of the loop.
        for (const PlatformCursorImage& other : images)
            EXPECT_FALSE(sameImage(*image, other));
        images.push_back(*image);
    }
    EXPECT_EQ(UCursor::getCursorName(UCursor::kStandardCount), nullptr);
}

TEST(UCursor, NamesAreExactAndCaseSensitive)
{
    // An id of -1 stands for no match: a capital letter, a trailing space or the spelling eraser
    // for erasor is enough to fail, and the look-up by name then returns null.
    const struct
    {
        const char* name;
        int32_t id;
    } cases[] = {{"arrow", 0},   {"erasor", 12}, {"speaker", 18}, {"split-vertical", 9}, {"Arrow", -1},
                 {"eraser", -1}, {"beam ", -1},  {"", -1},        {nullptr, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(UCursor::findCursorId(c.name), c.id);
        CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::getCursorByName(c.name));
        if (c.id < 0)
            EXPECT_EQ(cursor, nullptr);
        else
        {
            // The name and the id must lead to the same cached object, not to an equal copy.
            CmRef<UCursor> byId = CmRef<UCursor>::adopt(UCursor::getCursor(c.id));
            EXPECT_EQ(cursor.get(), byId.get());
        }
    }
}

TEST(UCursor, RegisteringReplacesTheCachedCursorAndDropsTheCachesReference)
{
    // An empty cache, as at a first start: other cases asked for ids.
    UCursor::releaseCache();
    UCursor* beam = UCursor::getCursor(UCursor::kBeam);
    // The test's own reference to beam keeps the object alive after the cache lets go of it, so
    // its count can still be read.
    const int32_t beamCount = beam->getRefCount();
    CmRef<UCursor> skin = CmRef<UCursor>::adopt(UCursor::createThemeCursor(4));

    UCursor::registerCursor(UCursor::kBeam, skin.get());
    EXPECT_EQ(beam->getRefCount(), beamCount - 1) << "the cache let go of the old beam";
    beam->release();
    CmRef<UCursor> now = CmRef<UCursor>::adopt(UCursor::getCursorByName("beam"));
    EXPECT_EQ(now.get(), skin.get());
    EXPECT_EQ(skin->getRefCount(), 3) << "creator, cache and the look-up";

    // An id nobody asked for yet simply gains the entry.
    const int32_t entries = UCursor::getCacheCount();
    CmRef<UCursor> mute = CmRef<UCursor>::adopt(UCursor::createThemeCursor(2));
    UCursor::registerCursor(17, mute.get());
    EXPECT_EQ(UCursor::getCacheCount(), entries + 1);
    CmRef<UCursor> found = CmRef<UCursor>::adopt(UCursor::getCursor(17));
    EXPECT_EQ(found.get(), mute.get());
    // Otherwise the two theme cursors would stay registered and later tests would get them for
    // these ids.
    UCursor::releaseCache();
}

TEST(UCursorThreads, ASkinThreadRegistersCursorsWhileTheGuiThreadLooksThemUp)
{
    UCursor::releaseCache();
    CmRef<UCursor> skin = CmRef<UCursor>::adopt(UCursor::createThemeCursor(4));
    constexpr int kRounds = 200;
    // The skin-loading thread's side: the skin's beam comes and goes.
    std::thread loader(
        [&]
        {
            // Odd rounds pass null, which takes the beam entry out; the last round, 199, is odd,
            // so the skin's cursor is not left registered.
            for (int i = 0; i < kRounds; ++i)
                UCursor::registerCursor(UCursor::kBeam, i % 2 ? nullptr : skin.get());
        });
    int32_t found = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        CmRef<UCursor> beam = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
        CmRef<UCursor> arrow = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kArrow));
        // A look-up right after a removal has to make the standard beam again, so every round must
        // find both cursors.
        found += beam && arrow ? 1 : 0;
    }
    // The counts below are only meaningful once the loader has finished; it also uses skin by
    // reference.
    loader.join();
    EXPECT_EQ(found, kRounds);
    // Only beam and arrow are asked for; the beam entry may be gone if the loader's last removal
    // came after the last look-up.
    EXPECT_LE(UCursor::getCacheCount(), 2);
    UCursor::releaseCache();
    EXPECT_EQ(skin->getRefCount(), 1) << "every reference the cache took was given back";
}

TEST(UCursor, ThemeCursorsAreNewObjectsFromTheThemeTable)
{
    // The number each theme index is expected to map to; several indices share one, as 1, 7 and 8
    // share 5.
    const uint32_t table[UCursor::kThemeIndexCount] = {0, 5, 18, 0, 4, 17, 21, 5, 5, 0, 7, 1, 0};
    for (int32_t index = 0; index < UCursor::kThemeIndexCount; ++index)
    {
        CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::createThemeCursor(index));
        EXPECT_TRUE(cursor->isThemeCursor());
        EXPECT_EQ(cursor->getThemeCursor(), table[index]) << index;
        EXPECT_EQ(cursor->getCursorData(), nullptr);
    }
    const int32_t cached = UCursor::getCacheCount();
    CmRef<UCursor> a = CmRef<UCursor>::adopt(UCursor::createThemeCursor(9));
    CmRef<UCursor> b = CmRef<UCursor>::adopt(UCursor::createThemeCursor(9));
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(UCursor::getCacheCount(), cached) << "theme cursors are not cached";

    // A missing numbered resource is cached like any other and cannot be
    // shown.
    CmRef<UCursor> missing = CmRef<UCursor>::adopt(UCursor::getResourceCursor(3000, 0));
    // A failed load still gives an object, an empty one, and the second request returns that same
    // object.
    EXPECT_TRUE(missing->isEmpty());
    CmRef<UCursor> again = CmRef<UCursor>::adopt(UCursor::getResourceCursor(3000, 0));
    EXPECT_EQ(again.get(), missing.get());
}

TEST(UCursor, AToolkitStartStopStartMakesCursorsAnew)
{
    // The shut-down hook as the program registered it; the cache starts
    // empty, as at a first start.
    const FTerminator* shutDown = nullptr;
    // An assertion, not an expectation, since the hook found here is called through the pointer
    // below.
    ASSERT_EQ(startuptables::hooksCalled<FTerminator>(getGlobalHookLists().registeredTerminators, "UCursor", &shutDown),
              1);
    UCursor::releaseCache();
    CmRef<UCursor> before = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
    ASSERT_EQ(UCursor::getCacheCount(), 1);
    // Counts the cache's reference and the test's own; after the hook only the latter remains.
    const int32_t held = before->getRefCount();

    EXPECT_TRUE(shutDown->call());
    EXPECT_EQ(UCursor::getCacheCount(), 0);
    EXPECT_EQ(before->getRefCount(), held - 1);

    CmRef<UCursor> after = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
    ASSERT_NE(after, nullptr);
    // The old cursor is still held here, so its address cannot be reused and a different pointer
    // proves a new object.
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(after->getRefCount(), 2);
    EXPECT_TRUE(sameImage(*after->getCursorData(), *before->getCursorData()));
}

TEST(UCursor, ClonesShowTheSameImageAndOutliveTheirSource)
{
    FixtureStream file("fourcases.cur");
    UCursor* source = UCursor::createFromStream(file.stream);
    CmRef<UCursor> copy = CmRef<UCursor>::adopt(static_cast<UCursor*>(source->clone()));
    // Copied by value, because the source is released before the comparison.
    const PlatformCursorImage expected = *source->getCursorData();
    EXPECT_EQ(copy->getRefCount(), 1);
    source->release();
    ASSERT_NE(copy->getCursorData(), nullptr);
    EXPECT_TRUE(sameImage(*copy->getCursorData(), expected));
    EXPECT_TRUE(copy->ownsData());
}

// ----- the Windows cursor file ------------------------------------------------------------

TEST(UCursor, CursorFilesConvertTheFirst32By32Entry)
{
    CmRef<UCursor> arrow = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kArrow));

    FixtureStream four("fourcases.cur");
    CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::createFromStream(four.stream));
    ASSERT_NE(cursor->getCursorData(), nullptr);
    const PlatformCursorImage& image = *cursor->getCursorData();
    EXPECT_EQ(row(image, 0), "XXXXXXXXXXXXXXXX") << "the file's last stored row is the top";
    for (int32_t r = 1; r < 16; ++r)
        EXPECT_EQ(row(image, r), "X. I            ") << "black, white, clear, inverted in row " << r;
    EXPECT_EQ(image.hotH, 20) << "the hot spot is kept although the image is cut to 16 x 16";
    EXPECT_EQ(image.hotV, 25);
    EXPECT_TRUE(cursor->ownsData());

    FixtureStream two("48then32.cur");
    PlatformCursorImage second;
    EXPECT_EQ(UCursor::readCursorFile(two.stream, second), UCursor::kFileImage);
    for (int32_t r = 0; r < 16; ++r)
    {
        std::string diagonal(16, '.');
        // Row r has its one black pixel in column r: row 3 reads "...X............".
        diagonal[size_t(r)] = 'X';
        EXPECT_EQ(row(second, r), diagonal) << "the 32 x 32 entry after the 48 x 48 one, row " << r;
    }
    EXPECT_EQ(second.hotH, 1);
    EXPECT_EQ(second.hotV, 2);

    // Without a 32 x 32 entry the arrow's image shows, borrowed.
    FixtureStream small("only16.cur");
    CmRef<UCursor> fallback = CmRef<UCursor>::adopt(UCursor::createFromStream(small.stream));
    ASSERT_NE(fallback->getCursorData(), nullptr);
    EXPECT_TRUE(sameImage(*fallback->getCursorData(), *arrow->getCursorData()));
    EXPECT_FALSE(fallback->ownsData());
}

TEST(UCursor, DamagedCursorFilesNeverReadPastTheirBytes)
{
    const struct
    {
        const char* name;
        UCursor::FileResult result;
    } cases[] = {
        {"icon.ico", UCursor::kFileRejected},
        {"badoffset.cur", UCursor::kFileRejected},
        {"cut.cur", UCursor::kFileImage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        FixtureStream file(c.name);
        PlatformCursorImage image;
        EXPECT_EQ(UCursor::readCursorFile(file.stream, image), c.result);
        // readCursorFile has moved the stream on, and createFromStream has to start at the header
        // again.
        file.stream.rewind();
        CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::createFromStream(file.stream));
        // Only a rejected file leaves the cursor empty; a cut one still shows what could be read.
        EXPECT_EQ(cursor->isEmpty(), c.result == UCursor::kFileRejected);
    }

    // The cut file ends after the colour rows: the missing mask reads as
    // zero bytes, so every pixel is opaque.
    FixtureStream cut("cut.cur");
    PlatformCursorImage image;
    UCursor::readCursorFile(cut.stream, image);
    EXPECT_EQ(row(image, 0), "XXXXXXXXXXXXXXXX");
    // In a cursor file a pixel is a colour bit plus a mask bit. The same row of fourcases.cur
    // reads "X. I            "; with the mask bits zero, the clear pixels turn black and the
    // inverted one white.
    EXPECT_EQ(row(image, 5), "X.X.XXXXXXXXXXXX");

    // Headers and directories cut at every length: a header shorter than
    // six bytes and a directory cut short give no image.
    std::vector<uint8_t> whole = fixture("fourcases.cur");
    // The file header takes 6 bytes and a directory entry 16, so 0 and 3 end inside the header, 6,
    // 12 and 21 leave the first entry missing or incomplete, and 22 stops right behind it, with no
    // image bytes. Rejection and the answer that there is no 32 x 32 entry both count as no image.
    for (size_t length : {size_t(0), size_t(3), size_t(6), size_t(12), size_t(21), size_t(22), size_t(69)})
    {
        SCOPED_TRACE(length);
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length));
        FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        EXPECT_NE(UCursor::readCursorFile(stream, image), UCursor::kFileImage);
    }
    // A directory of no entries has no 32 x 32 image: the arrow's image.
    std::vector<uint8_t> none = {0, 0, 2, 0, 0, 0};
    FMemoryStream empty(none.data(), int32_t(none.size()));
    // The header alone is valid, a cursor file with a count of 0, so the result is kFileNo32 and
    // not kFileRejected.
    EXPECT_EQ(UCursor::readCursorFile(empty, image), UCursor::kFileNo32);
    empty.rewind();
    CmRef<UCursor> arrow = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kArrow));
    CmRef<UCursor> fallback = CmRef<UCursor>::adopt(UCursor::createFromStream(empty));
    ASSERT_NE(fallback->getCursorData(), nullptr);
    EXPECT_TRUE(sameImage(*fallback->getCursorData(), *arrow->getCursorData()));
    EXPECT_FALSE(fallback->ownsData());
}

TEST(UCursor, CreateFromFileOpensThePathOrAnswersNull)
{
    FNPath existing = FNPath::FNPathFromNative(
        (std::string(ORV_SOURCE_DIR) + "/gui/tests/data/cursors/fourcases.cur").c_str(), FPath::kFile);
    CmRef<UCursor> cursor = CmRef<UCursor>::adopt(UCursor::createFromFile(existing));
    ASSERT_NE(cursor, nullptr);
    ASSERT_NE(cursor->getCursorData(), nullptr);
    EXPECT_EQ(cursor->getCursorData()->hotH, 20);

    FNPath missing = FNPath::FNPathFromNative("/nonexistent/cursor.cur", FPath::kFile);
    // A path that cannot be opened gives null, whereas a file that opens but is rejected gives an
    // empty cursor when read through createFromStream.
    EXPECT_EQ(UCursor::createFromFile(missing), nullptr);
}

// ----- the cursor view -----------------------------------------------------------------------

TEST(UCursorView, EnteringHandsTheControllerAReferenceOfItsCursor)
{
    // Created before the views and so destroyed after them: the views still find the sink as
    // platform hook while they go.
    CursorSink sink;
    CmRef<UCursorView> bare = CmRef<UCursorView>::adopt(new UCursorView(FTypes::Rect(0, 0, 10, 10), nullptr, nullptr));
    EXPECT_FALSE(bare->onMouseEnter(FTypes::Point(1, 1)));
    EXPECT_EQ(sink.calls, 0) << "a view without cursor changes nothing";

    CmRef<UCursor> beam = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
    // From here the count grows by one for the view, one for the sink and one for the copy, to
    // count + 3.
    const int32_t count = beam->getRefCount();
    CmRef<UCursorView> view = CmRef<UCursorView>::adopt(new UCursorView(FTypes::Rect(0, 0, 10, 10), "c", beam.get()));
    EXPECT_EQ(beam->getRefCount(), count + 1);
    EXPECT_TRUE(view->onMouseEnter(FTypes::Point(1, 1)));
    EXPECT_EQ(sink.last, beam.get());
    EXPECT_EQ(sink.lastOwner, view.get());
    EXPECT_EQ(beam->getRefCount(), count + 2) << "the controller's reference";

    CmRef<UCursorView> copy = CmRef<UCursorView>::adopt(static_cast<UCursorView*>(view->clone()));
    EXPECT_EQ(copy->getCursor(), beam.get());
    EXPECT_TRUE(copy->isKindOf("UCursorView") && copy->isKindOf("UView") && copy->isKindOf("CmObject"));
    EXPECT_EQ(beam->getRefCount(), count + 3);
    view = nullptr;
    copy = nullptr;
    // With both views gone, only the sink still holds the reference it was handed.
    EXPECT_EQ(beam->getRefCount(), count + 1);
}

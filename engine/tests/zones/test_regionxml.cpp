// The region element of a zone: lines, pitch, loops, tuning, trigger block,
// escaping of the name and path, a zone without a sample, and one with an
// empty name or path, also as Copy puts it on the system clipboard.

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "platform/system/platformclipboard.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/xml/fxmlparser.h"
#include "testsupport/commalocale.h"

using namespace zonetest;

namespace
{

// The region's name and file name as an XML reader sees them.
class RegionReader : public FxmlParser
{
public:
    explicit RegionReader(const std::string& text) : FxmlParser(text.c_str(), int32_t(text.size())) {}
    // Appends rather than assigns, so a file name delivered in several pieces still comes out
    // whole. Text of other elements, such as the start and end numbers, is dropped.
    bool onText(const char* text) override
    {
        if (inFilename)
            filename += text;
        return true;
    }
    // Takes the name attribute of a region, then has the parser read the element's content through
    // parseContent, which brings nested tags back into this method. An empty element has no
    // content, so it returns before that step.
    bool onStartTag(const char* tag, bool isEmpty, int32_t count, const char* const* names,
                    const char* const* values) override
    {
        if (std::strcmp(tag, "region") == 0)
            for (int32_t i = 0; i < count; ++i)
                if (std::strcmp(names[i], "name") == 0)
                    name = values[i];
        if (isEmpty)
            return true;
        // Has to be set before parseContent, because onText runs during that call. Clearing it
        // afterwards keeps the text between later elements out of the file name.
        inFilename = std::strcmp(tag, "filename") == 0;
        const bool ok = parseContent(tag);
        inFilename = false;
        return ok;
    }
    std::string name, filename;
    bool inFilename = false;
};

// Holds one zone on a sample pool and turns it into region text on request. The pool is declared
// before the zone because the zone is created from it; members are destroyed in reverse order, so
// the zone lets go first.
class RegionXmlTest : public ::testing::Test
{
protected:
    CmRef<VstSamplesPool> pool = makePool();
    CmRef<VstSample> zone = CmRef<VstSample>::adopt(zoneOn(pool.get(), "/samples/piano.wav"));

    std::string write(int32_t id = 1)
    {
        // The region writer appends to the text already in the buffer, so the buffer must start as
        // an empty string. Without the zeros it would begin with stray bytes.
        char buffer[8192] = {};
        // The result is kept in a member, so a test can check it next to the returned text.
        written = zone->writeRegionXml(buffer, sizeof buffer, id);
        return buffer;
    }
    bool written = false;
};

bool contains(const std::string& text, const std::string& piece)
{
    return text.find(piece) != std::string::npos;
}

TEST_F(RegionXmlTest, WritesTheElementLineByLineWithCarriageReturns)
{
    zone->setName("Grand C3");
    // Fractions are cut off, not rounded: 10.7 is written as 10.
    zone->setSampleRange(10.7, 999.2, 0);
    zone->lowKey = 48;
    zone->highKey = 60;
    zone->lowVelocity = 1;
    zone->highVelocity = 100;
    zone->rootKey = 60;
    const std::string text = write(7);
    EXPECT_TRUE(written);
    // The exact pitch of key 60 is about 261.625565. The expected text holds the writer's slightly
    // lower result, so a change in the precision of the calculation shows up here.
    EXPECT_EQ(text, "\r<region id=\"7\" name=\"Grand C3\">\r<filename>/samples/piano.wav</filename>\r"
                    "<start>10</start>\r<end>999</end>\r<startKey>48</startKey>\r<endKey>60</endKey>\r"
                    "<startVelocity>1</startVelocity>\r<endVelocity>100</endVelocity>\r"
                    "<pitch>261.625549</pitch>\r<rootKey>60</rootKey>\r</region>\r");
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST_F(RegionXmlTest, PitchFollowsTheRootKeyInAnyLocale)
{
    // Under a comma locale, locale-bound formatting would give 440,000000. The object lives until
    // the end of the test, so it covers each write in the loop.
    orvtest::CommaLocale comma;
    // Pitch is 440 * 2^((key - 69) / 12): key 57 lies twelve semitones below 69 and gives half of
    // 440.
    const struct
    {
        int32_t key;
        double pitch;
    } cases[] = {{69, 440.0}, {60, 261.6256}, {57, 220.0}, {0, 8.1758}};
    for (const auto& c : cases)
    {
        zone->rootKey = c.key;
        const std::string text = write();
        const size_t at = text.find("<pitch>");
        ASSERT_NE(at, std::string::npos);
        // Six decimals with a point, whatever the locale.
        const std::string value = text.substr(at + 7, text.find('<', at + 7) - at - 7);
        // The point and six digits make 7 characters. If a comma stood there instead, find would
        // return npos and the unsigned subtraction would give size + 1, so 440,000000 would yield
        // 11 and fail.
        EXPECT_EQ(value.size() - value.find('.'), 7u) << value;
        double parsed = 0;
        // from_chars ignores the locale, so it reads the point correctly while the comma locale is
        // active.
        std::from_chars(value.data(), value.data() + value.size(), parsed);
        EXPECT_NEAR(parsed, c.pitch, c.pitch * 1e-6) << c.key;
    }
}

TEST_F(RegionXmlTest, WritesLoopsOfSetAOnly)
{
    // Loops 0 and 1 are the sustain and release loops of set A. Their end field holds the frame
    // after the last one, so 2000 is written as 1999 and 800 as 799. A loop is left out when its
    // mode is 0, as in the first and last rows, or when it has no length, as with 700 to 700.
    const struct
    {
        int32_t sustainMode, releaseMode;
        double releaseStart, releaseEnd;
        const char* expected;
        const char* absent;
    } cases[] = {
        {1, 0, 0, 0,
         "<loop type=\"sustain\" mode=\"continuous\">\r\t<start>1000</start>\r\t<end>1999</end>\r\t<fade>64</fade>\r"
         "</loop>\r",
         "type=\"release\""},
        {3, 2, 500, 800, "<loop type=\"release\" mode=\"single\">\r\t<start>500</start>\r\t<end>799</end>", ""},
        {4, 1, 500, 800, "mode=\"reverse\"", ""},
        {0, 2, 700, 700, "<pitch>", "<loop"},
    };
    for (const auto& c : cases)
    {
        VstSampleLoop& sustain = *zone->getLoop(0);
        sustain.start = 1000;
        sustain.end = 2000;
        sustain.fade = 64;
        sustain.mode = c.sustainMode;
        VstSampleLoop& release = *zone->getLoop(1);
        release.start = c.releaseStart;
        release.end = c.releaseEnd;
        release.mode = c.releaseMode;
        *zone->getLoop(2) = sustain;  // set B stays out
        // No loop of set A starts at 5, so this number in the text would show that set B had been
        // written.
        zone->getLoop(2)->start = 5;
        const std::string text = write();
        EXPECT_TRUE(contains(text, c.expected)) << text;
        // An empty string is found in any text, so the check for absence has to be skipped for
        // rows that rule nothing out.
        if (c.absent[0])
        {
            EXPECT_FALSE(contains(text, c.absent)) << text;
        }
        EXPECT_FALSE(contains(text, "<start>5</start>")) << text;
    }
}

TEST_F(RegionXmlTest, WritesTuneOnlyWhenTuned)
{
    // The octave is written relative to 5, so 3 gives -2. The fine value is neutral at 0.5 and
    // covers 200 cents per unit: (0.6 - 0.5) * 200 = 20. The element is left out when all three
    // values are neutral.
    const struct
    {
        int32_t octave, coarse;
        float fine;
        const char* expected;
    } cases[] = {
        {5, 0, 0.5f, nullptr},
        {5, 0, 0.6f, "<tune octave=\"0\" coarse=\"0\" cent=\"20\"/>\r"},
        {3, -2, 0.5f, "<tune octave=\"-2\" coarse=\"-2\" cent=\"0\"/>\r"},
    };
    for (const auto& c : cases)
    {
        zone->octave = c.octave;
        zone->tuneCoarse = c.coarse;
        zone->tuneFine = c.fine;
        const std::string text = write();
        if (c.expected)
        {
            EXPECT_TRUE(contains(text, c.expected)) << text;
        }
        else
        {
            EXPECT_FALSE(contains(text, "<tune")) << text;
        }
    }
}

TEST_F(RegionXmlTest, WritesTheTriggerBlockUnlessPlainNoteOn)
{
    // Has to run before the fields below change, while the zone still has its default trigger.
    EXPECT_FALSE(contains(write(), "megatrig"));
    // Only some trigger fields are changed; the others show their defaults in the block.
    // playIfBool[0] = 1 is written as OR, and the untouched second entry as AND. The low bound of
    // 0.5 is scaled to the 0..127 range and comes out as 64.
    zone->playIf[1] = 5;
    zone->playIfBool[0] = 1;
    zone->triggerLogic = 2;
    zone->conditionLow[1] = 0.5f;
    const std::string text = write();
    EXPECT_TRUE(contains(text, "<megatrig logic=\"2\">\r"
                               "<condition index=\"0\" value=\"1\" min=\"0\" max=\"127\"/>\r"
                               "<condition index=\"1\" value=\"2\" min=\"64\" max=\"127\"/>\r"
                               "<condition index=\"2\" value=\"11\" min=\"0\" max=\"127\"/>\r"
                               "<playif index=\"0\" value=\"1\" boolean=\"OR\"/>\r"
                               "<playif index=\"1\" value=\"5\" boolean=\"AND\"/>\r"
                               "</megatrig>\r</region>\r"))
        << text;
}

TEST_F(RegionXmlTest, EscapesNameAndPathSoTheyReadBack)
{
    zone->setName("A&B <\"x\">");
    const VstPath odd("/samples/R&B <1>.wav");
    zone->setSampleFile(&odd);
    const std::string text = write();
    // The exact escapes are checked before the reader runs, as the round trip alone would not show
    // how the characters were written.
    EXPECT_TRUE(contains(text, "name=\"A&amp;B &lt;&quot;x&quot;&gt;\"")) << text;
    RegionReader reader(text);
    // The null tag means that no element is open around this text; nested calls pass their tag
    // instead. A null error text is replaced by an empty one, because a null character pointer
    // must not be streamed.
    EXPECT_TRUE(reader.parseContent(nullptr)) << (reader.getErrorText() ? reader.getErrorText() : "");
    EXPECT_EQ(reader.name, "A&B <\"x\">");
    EXPECT_EQ(reader.filename, "/samples/R&B <1>.wav");
}

// A zone without a name, or whose path holds no text (one that never had a
// file, or read from damaged data), writes a whole element: an empty name
// or file name.
TEST_F(RegionXmlTest, EmptyNameOrPathIsWrittenAsEmptyText)
{
    const struct
    {
        const char* name;
        bool emptyPath;
        const char* filename;
    } cases[] = {
        {"", false, "/samples/piano.wav"},
        {"Grand", true, ""},
        {"", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.emptyPath ? ", empty path" : ""));
        CmRef<VstSample> blank = CmRef<VstSample>::adopt(zoneOn(pool.get(), "/samples/piano.wav"));
        blank->setName(c.name);
        if (c.emptyPath)
        {
            // Gives the zone a path object whose text is a null pointer rather than an empty
            // string. The assertions below confirm that state, since it is the input this row is
            // about.
            const VstPath none;
            blank->setSampleFile(&none);
            ASSERT_NE(blank->getSamplePath(), nullptr);
            ASSERT_EQ(blank->getSamplePath()->getString(), nullptr);
        }
        char buffer[8192] = {};
        ASSERT_TRUE(blank->writeRegionXml(buffer, sizeof buffer, 2));
        const std::string text = buffer;
        // The start element must follow the file name directly, so a writer that gave up at the
        // empty text would fail here.
        EXPECT_TRUE(contains(text, "<region id=\"2\" name=\"" + std::string(c.name) + "\">\r<filename>" + c.filename +
                                       "</filename>\r<start>"))
            << text;
        EXPECT_TRUE(text.ends_with("</region>\r")) << text;
        RegionReader reader(text);
        EXPECT_TRUE(reader.parseContent(nullptr)) << (reader.getErrorText() ? reader.getErrorText() : "");
        EXPECT_EQ(reader.name, c.name);
        EXPECT_EQ(reader.filename, c.filename);
    }
}

// Damaged program data: a zone chunk cut short after its version, as a
// fuzzer found it, leaves the zone a path without text and no name. Its
// region text is a whole element all the same: written straight from the
// zone, and as Copy puts the selected zone on the system clipboard. Copy
// writes the zone's clone, made through a chunk written and read again,
// whose path comes back as an empty text: the clipboard text is whole.
TEST_F(RegionXmlTest, AZoneReadFromACutShortChunkIsWrittenWhole)
{
    const uint8_t cut[] = {'V', 'x', 'S', 'm', 0, 0, 0, 5, 0, 0, 0x10, 0x18, 0};
    const auto readCut = [&cut](VstSample* into)
    {
        // Each call reads from a fresh copy, so the second run starts from the same bytes as the
        // first.
        uint8_t chunk[sizeof cut];
        std::memcpy(chunk, cut, sizeof cut);
        VstMemoryStream stream(chunk, int64_t(sizeof chunk));
        // Has to be set before readChunk, so that it applies to the numbers read there.
        stream.setSwapBytes(1);
        // With a name set beforehand, an empty name afterwards shows that reading cleared it.
        into->setName("before");
        into->readChunk(&stream, false);
        ASSERT_NE(into->getSamplePath(), nullptr);
        EXPECT_EQ(into->getSamplePath()->getString(), nullptr);
    };
    // Region elements of text, with their name and file name.
    const auto regions = [](const std::string& text)
    {
        std::vector<std::pair<std::string, std::string>> found;
        // The space in the search text keeps longer tag names from matching. Each search starts
        // one character after the last hit, and an element without its closing tag ends the loop,
        // so a cut region is missing from the result.
        for (size_t at = text.find("<region "); at != std::string::npos; at = text.find("<region ", at + 1))
        {
            const size_t end = text.find("</region>", at);
            if (end == std::string::npos)
                break;
            const std::string element = text.substr(at, end + std::strlen("</region>") - at);
            RegionReader reader(element);
            EXPECT_TRUE(reader.parseContent(nullptr)) << (reader.getErrorText() ? reader.getErrorText() : "");
            found.emplace_back(reader.name, reader.filename);
        }
        return found;
    };
    using Regions = std::vector<std::pair<std::string, std::string>>;

    {
        SCOPED_TRACE("written from the zone");
        readCut(zone.get());
        const std::string text = write(1);
        EXPECT_TRUE(written);
        EXPECT_TRUE(contains(text, "<region id=\"1\" name=\"\">\r<filename></filename>\r")) << text;
        EXPECT_EQ(regions(text), (Regions{{"", ""}}));
    }
    SCOPED_TRACE("copied to the system clipboard");
    // Removes older text, so what is read below can only come from this copy.
    PlatformClipboard::clear();
    samplertest::EngineSampler sampler;
    sampler.createEngine();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* read = sampler.getSamplesPool()->createSample(program);
    program->addSample(read);
    readCut(read);
    // Copy takes selected zones, so the damaged zone has to be marked after it has been read.
    read->zoneFlags |= VstSampleParameters::kSelected;
    sampler.getClipboard()->copyToSystemClipboard(program);
    std::string copied;
    ASSERT_TRUE(PlatformClipboard::getText(copied));
    // The text is already held in copied, so the clipboard can be emptied before the checks.
    PlatformClipboard::clear();
    // The copied region has id 0, while the direct write above passed 1.
    EXPECT_TRUE(contains(copied, "<region id=\"0\" name=\"\">\r<filename></filename>\r")) << copied;
    EXPECT_TRUE(contains(copied, "</region>\r</vst-xml>")) << copied;
    EXPECT_EQ(regions(copied), (Regions{{"", ""}}));
}

TEST_F(RegionXmlTest, ZoneWithoutSampleOrRoomWritesOnlyWhatFits)
{
    CmRef<VstSample> bare = CmRef<VstSample>::adopt(pool->createSample(nullptr));
    bare->setName("Empty");
    // The remaining bytes of the array are zero. The existing text must survive, with the region
    // appended to it.
    char buffer[256] = "head";
    EXPECT_FALSE(bare->writeRegionXml(buffer, sizeof buffer, 3));
    // Without a sample, writing stops after the opening tag and returns false, so the element
    // stays unclosed and callers have to check the result.
    EXPECT_STREQ(buffer, "head\r<region id=\"3\" name=\"Empty\">\r");

    // A whole element is longer than 64 bytes, so this zone fails for lack of room although it has
    // a path.
    char small[64] = {};
    EXPECT_FALSE(zone->writeRegionXml(small, sizeof small, 1));
    EXPECT_LT(std::strlen(small), sizeof small);
}

}  // namespace

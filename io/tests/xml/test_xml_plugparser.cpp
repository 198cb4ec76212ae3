/*
 * Exercises the parser returned by createPlugXmlParser() through its IXmlParser2 face: reference
 * counts, input checks, the attribute limit, blanks, stopping and the stream position afterwards.
 * A handler turns the calls it receives into one string, which the tests compare with the expected
 * sequence. Input has to be set before parse(), and options are set between the two. The handler
 * can call back into the parser while parse() is still running, either to stop it or to read an
 * element's content in a nested parse.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/object/objectcount.h"
#include "io/tests/xml/test_xml_helpers.h"
#include "io/xml/fplugxmlparser.h"

using xmltest::streamOf;

namespace
{

// A component's handler: records the calls and can stop the parser or
// re-enter it from startElement.
class Handler : public IXmlParserHandler
{
public:
    // Every recorded piece ends in "|", so one string comparison checks the calls, their arguments
    // and their order.
    std::string events;
    std::string stopAt;
    int32_t stopMode = 0;
    bool reenter = false;
    // What stop() returned inside the callback; -99 remains if stopAt never matched a tag.
    int32_t stopResult = -99;

    bool startElement(IXmlParser2* parser, const char* name, int32_t count, const char** names, const char** values,
                      bool isEmpty, void* userData) override
    {
        events += std::string("<") + name;
        for (int32_t i = 0; i < count; ++i)
            events += std::string(" ") + names[i] + "=" + values[i];
        events += isEmpty ? "/>|" : ">|";
        const char* current = nullptr;
        // An open tag is already the current element during its own callback, an empty tag is not:
        // "<r><b/>" records "@r" after both tags, and a top-level "<a/>" records a bare "@".
        parser->getCurrentElement(&current);
        events += std::string("@") + current + "|";
        if (stopAt == name)
        {
            // Returning true afterwards accepts the tag, so a failed parse must come from stop()
            // and not from a refusal here.
            stopResult = parser->stop(stopMode);
            return true;
        }
        // The nested parse consumes the element's content before this callback returns. Its
        // failure is passed on as a refusal of the tag.
        if (reenter && !isEmpty)
            return parser->parse(userData) == kResultOk;
        return true;
    }
    bool endElement(IXmlParser2*, const char* name, void*) override
    {
        events += std::string("</") + name + ">|";
        return true;
    }
    void characters(IXmlParser2*, const char* text, int32_t length, void*) override
    {
        // A length of 0 marks the end of a run of text. Otherwise the length bounds the text, so
        // no terminator is relied on.
        events +=
            length == 0 ? std::string("text-end|") : "text:" + std::string(text, static_cast<size_t>(length)) + "|";
    }
};

// A new parser on the text with the handler, through the interface.
IXmlParser2* parserOn(const std::string& xml, Handler& handler)
{
    FUnknown* created = createPlugXmlParser();
    IXmlParser2* parser = static_cast<IXmlParser2*>(created);
    FMemoryStream* stream = streamOf(xml);
    // The parser takes its own reference to the stream, which is why the local one can be dropped
    // next. The handler is passed by address and must outlive the parsing; the caller must release
    // the returned parser.
    EXPECT_EQ(parser->setInput(static_cast<IBStream*>(stream), &handler), kResultOk);
    stream->release();
    return parser;
}

TEST(PlugXmlParser, InterfacesReferencesAndLiveObjectCount)
{
    // Measured as a difference, so objects alive from elsewhere do not disturb the check.
    const int32_t before = getObjectCount();
    FUnknown* created = createPlugXmlParser();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(getObjectCount(), before + 1);

    for (const FUID* iid : {&FUnknown::iid, &IXmlParser::iid, &IXmlParser2::iid})
    {
        void* face = nullptr;
        EXPECT_EQ(created->queryInterface(*iid, &face), kResultOk);
        EXPECT_EQ(face, static_cast<void*>(static_cast<IXmlParser2*>(created)));
        // Drops the reference queryInterface added; 1 is left for the creator.
        EXPECT_EQ(static_cast<FUnknown*>(face)->release(), 1);
    }
    // Starts non-null to show that a failed query clears the pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(created->queryInterface(IBStream::iid, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(created->queryInterface(IXmlParser::iid, nullptr), kInvalidArgument);

    EXPECT_EQ(created->addRef(), 2);
    EXPECT_EQ(created->release(), 1);
    EXPECT_EQ(created->release(), 0);
    EXPECT_EQ(getObjectCount(), before);
}

TEST(PlugXmlParser, HandlerIsSetOnceAndStreamsAreChecked)
{
    Handler handler;
    Handler other;
    auto* parser = static_cast<IXmlParser2*>(createPlugXmlParser());
    EXPECT_EQ(parser->parse(nullptr), kNotInitialized);
    EXPECT_EQ(parser->stop(0), kNotInitialized);

    // The handler is kept although the stream is refused.
    EXPECT_EQ(parser->setInput(nullptr, &handler), kInvalidArgument);
    // The handler already set is reported before the null stream is, hence kResultFalse and not
    // kInvalidArgument.
    EXPECT_EQ(parser->setInput(nullptr, &other), kResultFalse);
    FMemoryStream* stream = streamOf("<a/>");
    // Even a good stream is turned down together with a second handler, so the parser still has no
    // input for the parse that follows.
    EXPECT_EQ(parser->setInput(static_cast<IBStream*>(stream), &other), kResultFalse);
    EXPECT_EQ(parser->parse(nullptr), kResultOk);  // no stream: nothing to read
    EXPECT_EQ(handler.events, "");
    parser->release();

    // An object that is no stream is refused as well.
    auto* second = static_cast<IXmlParser2*>(createPlugXmlParser());
    CmObject notAStream;
    EXPECT_EQ(second->setInput(&notAStream, &handler), kInvalidArgument);
    second->release();

    // The stream's object face serves as well as its IBStream face.
    auto* third = static_cast<IXmlParser2*>(createPlugXmlParser());
    // The pointer passed is the object's CmObject base, so setInput() cannot take for granted that
    // it was given an IBStream.
    EXPECT_EQ(third->setInput(static_cast<CmObject*>(stream), &handler), kResultOk);
    stream->release();
    EXPECT_EQ(third->parse(nullptr), kResultOk);
    EXPECT_EQ(handler.events, "<a/>|@|");
    third->release();
}

TEST(PlugXmlParser, PassesAtMostFiftyAttributes)
{
    // The two counts sit on either side of the limit.
    for (const int32_t count : {50, 51})
    {
        std::string xml = "<a";
        // n0 gets an empty value, which has to reach the handler as an empty string: the event
        // text begins "n0= n1=1".
        for (int32_t i = 0; i < count; ++i)
            xml += " n" + std::to_string(i) + "=\"" + (i == 0 ? std::string() : std::to_string(i)) + "\"";
        xml += "/>";
        Handler handler;
        IXmlParser2* parser = parserOn(xml, handler);
        if (count == 50)
        {
            EXPECT_EQ(parser->parse(nullptr), kResultOk);
            EXPECT_EQ(handler.events.rfind("<a n0= n1=1 n2=2", 0), 0u);
            EXPECT_NE(handler.events.find(" n49=49/>"), std::string::npos);
        }
        else
        {
            EXPECT_EQ(parser->parse(nullptr), kResultFalse);
            EXPECT_EQ(static_cast<FPlugXmlParser*>(parser)->getError(), 2);
            // With 51 attributes the tag is refused before the handler is called; it does not see
            // a list cut to 50.
            EXPECT_EQ(handler.events, "");
        }
        parser->release();
    }
}

TEST(PlugXmlParser, ReentryKeepBlanksAndCurrentElement)
{
    Handler handler;
    handler.reenter = true;
    IXmlParser2* parser = parserOn("<r a='1'><b>  x</b><!-- unseen --></r>", handler);
    EXPECT_EQ(parser->setKeepBlanks(true), kResultOk);
    EXPECT_EQ(parser->parse(nullptr), kResultOk);
    EXPECT_EQ(handler.events, "<r a=1>|@r|<b>|@b|text:  x|text-end|</b>|</r>|");
    const char* current = nullptr;
    EXPECT_EQ(parser->getCurrentElement(&current), kResultOk);
    // With no element open the name is an empty string, not null.
    EXPECT_STREQ(current, "");
    EXPECT_EQ(parser->getCurrentElement(nullptr), kInvalidArgument);
    parser->release();

    Handler plain;
    IXmlParser2* dropping = parserOn("<b>  x</b>", plain);
    dropping->setKeepBlanks(true);
    // Switching the option off again must restore the dropping of blanks, so "  x" arrives as "x".
    dropping->setKeepBlanks(false);
    EXPECT_EQ(dropping->parse(nullptr), kResultOk);
    EXPECT_EQ(plain.events, "<b>|@b|text:x|text-end|</b>|");
    dropping->release();
}

TEST(PlugXmlParser, StopEndsTheParseWithTheModesCode)
{
    struct Case
    {
        int32_t mode;
        // Mode 1 ends in error 2; mode 0 and the arbitrary 7 both end in error 1.
        int32_t error;
    } cases[] = {{1, 2}, {0, 1}, {7, 1}};
    for (const Case& c : cases)
    {
        Handler handler;
        // With re-entry the stop happens in the nested parse for "<r>", so the failure has to
        // travel out through the outer one.
        handler.reenter = true;
        handler.stopAt = "b";
        handler.stopMode = c.mode;
        IXmlParser2* parser = parserOn("<r><b/><c/></r>", handler);
        EXPECT_EQ(parser->parse(nullptr), kResultFalse) << c.mode;
        EXPECT_EQ(handler.stopResult, kResultOk);
        // The handler refuses "<r>" once its nested parse fails, and a refusal alone gives error
        // 2. Seeing 1 for mode 0 shows that the code set by stop() survives.
        EXPECT_EQ(static_cast<FPlugXmlParser*>(parser)->getError(), c.error) << c.mode;
        EXPECT_EQ(handler.events, "<r>|@r|<b/>|@r|") << c.mode;
        parser->release();
    }
}

TEST(PlugXmlParser, SyncStreamPositionAfterTheRootElement)
{
    // The parser reads ahead in blocks; after a parse that stopped at the
    // root's end the stream is put back behind the consumed bytes, so what
    // follows the document can be read by others.
    const std::string document = "<root><x/></root>";
    const std::string trailer = "TRAILING BYTES";
    // Without filler, the parser has to give back the 14 trailer bytes it read ahead. With 2040
    // blanks the 17-byte document covers offsets 2040 to 2056, so the 2048-byte block boundary
    // falls inside "<x/>".
    for (const std::string& filler : {std::string(), std::string(2040, ' ')})
    {
        Handler handler;
        FUnknown* created = createPlugXmlParser();
        auto* parser = static_cast<IXmlParser2*>(created);
        FMemoryStream* stream = streamOf(filler + document + trailer);
        ASSERT_EQ(parser->setInput(static_cast<IBStream*>(stream), &handler), kResultOk);
        EXPECT_EQ(parser->setStopAtRootEnd(), kResultOk);
        EXPECT_EQ(parser->parse(nullptr), kResultOk);
        EXPECT_EQ(handler.events, "<root>|@root|<x/>|@root|</root>|");
        EXPECT_EQ(parser->syncStreamPosition(), kResultOk);
        EXPECT_EQ(stream->tell(), static_cast<int64_t>(filler.size() + document.size()));
        // Zero-filled and larger than the trailer, so the bytes read form a terminated string.
        char rest[32] = {};
        EXPECT_EQ(stream->read(rest, sizeof(rest)), static_cast<int64_t>(trailer.size()));
        EXPECT_EQ(std::string(rest), trailer);
        parser->release();
        stream->release();
    }
}

}  // namespace

#pragma once
// Shared by the XML tests: memory streams over texts and fixture files, and a
// parser that records its hook calls as lines of text.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams/fmemorystream.h"
#include "io/xml/fxmlattribute.h"
#include "io/xml/fxmlparser.h"

namespace xmltest
{

// A new owning memory stream holding bytes, positioned at 0 (count 1).
inline FMemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new FMemoryStream;
    stream->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->rewind();
    return stream;
}

inline std::string contentOf(FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.getSize()));
}

inline std::string fixturePath(const char* name)
{
    return std::string(ORV_SOURCE_DIR) + "/io/tests/data/" + name;
}

inline std::string readFixture(const char* name)
{
    std::ifstream file(fixturePath(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Records every hook call:
//   "<name a=1 b=2>" or "<name/>"   startElement
//   "</name>"                        endElement
//   "text:..." / "text-end"          characters (length 0 is the end mark)
//   "comment:..." / "comment+:..."   comment (the "+" form is a partial piece)
// With reenter, startElement of a non-empty element parses its content in a
// nested parse() call, as the system's readers do.
class RecordingParser : public FXmlParser
{
public:
    explicit RecordingParser(FStream* stream) : FXmlParser(stream) {}

    std::vector<std::string> events;
    bool reenter = false;
    std::string refuseElement;  // startElement answers false for this name
    int32_t maxDepth = 0;

    using FXmlParser::readToken;

    std::string joined() const
    {
        std::string all;
        for (const std::string& event : events)
            all += event + "|";
        return all;
    }

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override
    {
        std::string event = std::string("<") + name;
        for (int32_t i = 0; i < attributes.getCount(); ++i)
        {
            const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
            event += std::string(" ") + attribute->getNameText() + "=" + attribute->getValueText();
        }
        event += isEmpty ? "/>" : ">";
        events.push_back(event);
        if (getDepth() > maxDepth)
            maxDepth = getDepth();
        if (refuseElement == name)
            return false;
        if (reenter && !isEmpty)
            return parse(userData);
        return true;
    }

    bool endElement(const char* name, void*) override
    {
        events.push_back(std::string("</") + name + ">");
        return true;
    }

    void characters(const char* text, int32_t length, void*) override
    {
        events.push_back(length == 0 ? std::string("text-end")
                                     : "text:" + std::string(text, static_cast<size_t>(length)));
    }

    void comment(const char* text, void*, bool isComplete) override
    {
        events.push_back((isComplete ? "comment:" : "comment+:") + std::string(text));
    }
};

struct ParseResult
{
    bool ok = false;
    int32_t error = 0;
    std::string errorText;
    std::string errorLine;
    std::string events;
};

inline ParseResult parseText(const std::string& xml, int32_t options = 0, bool reenter = false)
{
    FMemoryStream* stream = streamOf(xml);
    RecordingParser parser(stream);
    stream->release();
    parser.setOptions(options);
    parser.reenter = reenter;
    ParseResult result;
    result.ok = parser.parse(nullptr);
    result.error = parser.getError();
    result.errorText = parser.getErrorText();
    const FTypes::String line = parser.getErrorLine();
    result.errorLine = line.text() ? line.text() : "";
    result.events = parser.joined();
    return result;
}

}  // namespace xmltest

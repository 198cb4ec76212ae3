// The streaming XML reader: every token kind, with options chosen by the
// first byte, and a reader that re-enters parse() for nested elements as the
// attribute archive does, bounded in depth.

#include <cstdint>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "fuzz/fuzzinput.h"
#include "io/xml/fxmlattribute.h"
#include "io/xml/fxmlparser.h"

namespace
{

class NestingReader : public FXmlParser
{
public:
    using FXmlParser::FXmlParser;

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override
    {
        touched += uint8_t(name[0]);
        for (int32_t i = 0; i < attributes.getCount(); ++i)
            if (const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i)))
                touched += uint8_t(attribute->getNameText()[0]) + uint8_t(attribute->getValueText()[0]);
        if (isEmpty || depth >= 64)
            return true;
        ++depth;
        const bool read = parse(userData);
        --depth;
        return read;
    }
    bool endElement(const char* name, void* /*userData*/) override
    {
        touched += uint8_t(name[0]);
        return true;
    }
    void characters(const char* text, int32_t length, void* /*userData*/) override
    {
        std::vector<char> normalized(size_t(length) + 1);
        normalizeText(0x3, normalized.data(), text, length);
    }
    void comment(const char* text, void* /*userData*/, bool /*isComplete*/) override { touched += uint8_t(text[0]); }

private:
    int32_t depth = 0;
    uint32_t touched = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 8);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    NestingReader reader(stream.get());
    // Options 0x01 (comments), 0x08 (blanks) and 0x10 (stop at the root's end).
    reader.setOptions(int32_t((input.choice & 1) | ((input.choice & 2) << 2) | ((input.choice & 4) << 2)));
    reader.parse(nullptr);
    reader.getErrorText();
    reader.getErrorLine();
    return 0;
}

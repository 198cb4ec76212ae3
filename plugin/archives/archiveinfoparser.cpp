/*
 * Fills an ArchiveInfo from XML by recursion: startElement handles one element and then calls
 * parse for its content, while insideRoot, set and cleared at the root's tags, decides whether
 * "info" elements count.
 */
#include "plugin/archives/archiveinfoparser.h"

#include <cstring>

#include "io/xml/fxmlattribute.h"
#include "plugin/archives/archiveinfo.h"

namespace
{
// The first attribute of that name wins; null when there is none.
const char* attributeValue(const CmArray& attributes, const char* name)
{
    for (int32_t i = 0; i < attributes.getCount(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute && std::strcmp(attribute->getNameText(), name) == 0)
            return attribute->getValueText();
    }
    return nullptr;
}
}  // namespace

ArchiveInfoParser::ArchiveInfoParser(FStream* stream, ArchiveInfo* info)
    : FXmlParser(stream), info(CmRef<ArchiveInfo>::retain(info))
{
}

ArchiveInfoParser::~ArchiveInfoParser() = default;

bool ArchiveInfoParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData)
{
    if (!insideRoot)
    {
        if (std::strcmp(name, "ArchiveInfo") == 0)
            insideRoot = true;
    }
    else if (std::strcmp(name, "info") == 0 && info)
    {
        const char* key = attributeValue(attributes, "name");
        const char* value = attributeValue(attributes, "value");
        if (key && value && *key && *value)
            info->setValue(key, value);
    }
    // An empty element has no content to parse, so it passes at any depth.
    if (isEmpty)
        return true;
    // 64 open elements bring nesting to 64; the next one with content is refused before parse
    // recurses again.
    if (nesting >= kMaxDepth)
    {
        setError(kMalformedData);
        return false;
    }
    ++nesting;
    const bool parsed = parse(userData);
    --nesting;
    return parsed;
}

bool ArchiveInfoParser::endElement(const char* name, void*)
{
    if (std::strcmp(name, "ArchiveInfo") == 0)
        insideRoot = false;
    return true;
}

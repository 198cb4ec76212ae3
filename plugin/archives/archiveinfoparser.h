#pragma once
// ArchiveInfoParser: reads "archive.xml" into a description. Only "info"
// elements inside an "ArchiveInfo" element count; each with a non-empty
// "name" and "value" sets that key (ArchiveInfo::setValue). Everything else
// is skipped. Nesting deeper than kMaxDepth is refused as malformed, so a
// hostile file cannot exhaust the stack.

#include <cstdint>

#include "base/object/cmref.h"
#include "io/xml/fxmlparser.h"

class ArchiveInfo;

class ArchiveInfoParser : public FXmlParser
{
public:
    static constexpr int32_t kMaxDepth = 64;

    // Retains info, which the parse fills.
    ArchiveInfoParser(FStream* stream, ArchiveInfo* info);
    ~ArchiveInfoParser() override;

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;

private:
    CmRef<ArchiveInfo> info;
    bool insideRoot = false;
    int32_t nesting = 0;
};

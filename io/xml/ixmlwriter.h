#pragma once
// The XML writer for components that know only interfaces. The host's
// implementation is FXmlWriter; components get one from the host-class table.

#include <cstdint>

#include "base/object/funknown.h"

class IXmlWriter : public FUnknown
{
public:
    // Releases the previous stream; keeps the new one (with a reference) when
    // it is an FStream, else none. 0.
    virtual int32_t setStream(FUnknown* stream) = 0;
    // A start tag with count attributes (names[i], values[i]); isEmpty writes
    // "/>", else the element stays open. 0 written, 1 failed.
    virtual int32_t startElement(const char* name, int32_t count, const char** names, const char** values,
                                 bool isEmpty) = 0;
    // 1 without writing when name is not the innermost open element's;
    // else closes it. 0 written, 1 failed.
    virtual int32_t endElement(const char* name) = 0;
    // flag 0 writes nothing and answers 1; otherwise the text is written line
    // by line at the current depth, unescaped, and the answer is 0.
    virtual int32_t writeText(const char* text, int32_t flag) = 0;

    // B17ED555-CA824F33-AF3AE93C-6B7260B7
    static const FUID iid;

protected:
    ~IXmlWriter() = default;
};

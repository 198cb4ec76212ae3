#pragma once
// FXmlWriter: the line-oriented XML writer. Every start tag, end tag, text
// line and comment is one line: as many tabs as elements are open, the
// text, CR LF. Attribute values may be escaped with escapeText, the one
// escaping routine for XML text of the system (the XML attribute archive
// uses it too). Element text is never escaped: the reader takes element text
// raw up to the end tag, so an escape would not round-trip.

#include <cstdint>

#include "base/containers/queues/cmstack.h"
#include "base/object/cmobject.h"
#include "io/xml/ixmlwriter.h"

class CmContainer;
class FStream;

namespace FTypes
{
class Buffer;
}

class FXmlWriter : public CmObject, public IXmlWriter
{
    CM_DECLARE_CLASS(FXmlWriter, CmObject)
public:
    enum Flags : int32_t
    {
        kSkipEmptyValues = 0x1,  // leave out attributes whose value is empty
        kEscapeValues = 0x2,     // escape attribute values
    };

    // Takes a reference on a non-null stream.
    explicit FXmlWriter(FStream* stream = nullptr, int32_t flags = 0);
    // A writer on the same stream (with its own reference), a copy of the
    // open elements and the same flags.
    FXmlWriter(const FXmlWriter& other);
    FXmlWriter& operator=(const FXmlWriter&) = delete;
    ~FXmlWriter() override;

    // CmObject's answers, and IXmlWriter's identifier with that face and a
    // reference. One count for both faces.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    int32_t setStream(FUnknown* stream) override;
    int32_t startElement(const char* name, int32_t count, const char** names, const char** values,
                         bool isEmpty) override;
    int32_t endElement(const char* name) override;
    int32_t writeText(const char* text, int32_t flag) override;
    // depth tabs, the text, CR LF; nothing for an empty text. True when every
    // byte was written.
    virtual bool writeLine(const char* text, int32_t depth);

    // "<name", then " attr=\"value\"" for each FXmlAttribute of the container
    // in order (see the flags), then "/>" or ">"; a non-empty element is
    // opened even when the line could not be written. The line goes at the
    // depth before this tag. Names are never escaped.
    bool writeStartTag(const char* name, const CmContainer& attributes, bool isEmpty);
    // "<!-- text -->" at the current depth, the text trimmed of white space;
    // nothing for an empty text. True.
    bool writeComment(const char* text);

    // Appends text escaped to buffer: a byte with an escaping row of the
    // entity table becomes "&name;", any other byte from 0x80 up "&#x..;"
    // (lower-case hex), every other byte is copied. Not terminated.
    static void escapeText(FTypes::Buffer& buffer, const char* text);

    FStream* getStream() const { return stream; }
    int32_t getFlags() const { return flags; }
    int32_t getDepth() const { return elementStack.getCount(); }

private:
    void replaceStream(FStream* newStream);

    FStream* stream = nullptr;
    CmStack elementStack;  // CmString names, innermost on top, owned
    int32_t flags = 0;
};

// Host-class factory of IXmlWriter: a new writer without stream, flags 0x2,
// returned as its IXmlWriter face holding the creation reference.
FUnknown* createXmlWriter();

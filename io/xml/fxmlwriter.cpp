/*
 * Turns start tags, end tags, text and comments into indented lines on a stream. The open-element
 * stack ties the calls together: its count sets the indent and its top is the one name endElement
 * accepts, so elements must be closed innermost first. Each line is assembled in a local buffer,
 * terminated with a zero byte and passed to writeLine, which alone sends bytes to the stream. The
 * constructors, the destructor and setStream all change the stream through replaceStream, which
 * keeps its reference count balanced.
 */
#include "io/xml/fxmlwriter.h"

#include <cstdio>
#include <cstring>

#include "base/containers/arrays/cmarray.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "base/text/textof.h"
#include "io/xml/fxmlattribute.h"
#include "io/xml/fxmlentities.h"

CM_DEFINE_CLASS(FXmlWriter, CmObject)

constinit const FUID IXmlWriter::iid(0xB17ED555, 0xCA824F33, 0xAF3AE93C, 0x6B7260B7);

namespace
{

// The C library's isspace in the "C" locale, whatever the host's locale.
bool isSpaceChar(char c)
{
    // The range covers codes 9 to 13. Bytes from 0x80 up match neither test, whether char is
    // signed or not.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

FXmlWriter::FXmlWriter(FStream* stream, int32_t flags) : flags(flags)
{
    elementStack.setOwnership(CmContainer::kOwned);
    replaceStream(stream);
}

FXmlWriter::FXmlWriter(const FXmlWriter& other)
    : CmObject(other), IXmlWriter(), elementStack(other.elementStack), flags(other.flags)
{
    // The stream member is still null here, so this only adds a reference for the copy.
    replaceStream(other.stream);
}

FXmlWriter::~FXmlWriter()
{
    replaceStream(nullptr);
}

void FXmlWriter::replaceStream(FStream* newStream)
{
    // The new reference comes first: if the same stream is passed again and this writer holds its
    // last reference, releasing first would destroy it.
    if (newStream)
        newStream->addRef();
    if (stream)
        stream->release();
    stream = newStream;
}

int32_t FXmlWriter::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IXmlWriter::iid)
    {
        addRef();
        *object = static_cast<IXmlWriter*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t FXmlWriter::setStream(FUnknown* input)
{
    FStream* newStream = nullptr;
    void* object = nullptr;
    // The all-zero identifier answers the object behind the interface,
    // without a reference; only the kind test makes the cast safe.
    if (input && input->queryInterface(FUID(), &object) == kResultOk && object)
    {
        CmObject* cmObject = static_cast<CmObject*>(object);
        if (cmObject->isKindOf("FStream"))
            newStream = static_cast<FStream*>(cmObject);
    }
    // A null input, or an object that is not an FStream, arrives here as null: the old stream is
    // let go and the writer is left without one.
    replaceStream(newStream);
    return kResultOk;
}

int32_t FXmlWriter::startElement(const char* name, int32_t count, const char** names, const char** values, bool isEmpty)
{
    // With a count of 0 or less the arrays are never read, so they may be null.
    if (count > 0 && (!names || !values))
        return kInvalidArgument;
    CmArray attributes(0, 10);
    attributes.setOwnership(CmContainer::kOwned);
    for (int32_t i = 0; i < count; ++i)
        attributes.add(new FXmlAttribute(names[i], values[i]));
    // On kResultFalse a non-empty element is open all the same, so a matching endElement is still
    // due.
    return writeStartTag(name, attributes, isEmpty) ? kResultOk : kResultFalse;
}

int32_t FXmlWriter::endElement(const char* name)
{
    const CmString* top = static_cast<const CmString*>(elementStack.top());
    // A null name compares as "". A mismatch writes nothing and leaves the stack as it was.
    if (!top || std::strcmp(textOf(top), name ? name : "") != 0)
        return kResultFalse;
    // Popping before the write gives the end tag the indent of its start tag: with two elements
    // open, the inner one closes at depth 1. The element is gone even if the write fails.
    CmObject* element = elementStack.pop();
    CmBuffer line;
    line.appendString("</");
    line.appendString(name);
    line.appendByte('>');
    line.appendByte(0);
    element->release();
    return writeLine(reinterpret_cast<const char*>(line.getData()), elementStack.getCount()) ? kResultOk : kResultFalse;
}

int32_t FXmlWriter::writeText(const char* text, int32_t flag)
{
    if (flag == 0)
        return kResultFalse;
    if (!text)
        return kResultOk;
    const int32_t depth = elementStack.getCount();
    CmBuffer piece;
    // Splits at each LF, so "a\nb" gives two lines at the same depth. Empty pieces, as after a
    // final LF, produce no line because writeLine drops them.
    for (const char* start = text;;)
    {
        const char* end = std::strchr(start, '\n');
        const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
        piece.rewind();
        piece.appendBytes(start, static_cast<uint32_t>(length));
        piece.appendByte(0);
        writeLine(reinterpret_cast<const char*>(piece.getData()), depth);
        if (!end)
            break;
        start = end + 1;
    }
    return kResultOk;
}

bool FXmlWriter::writeLine(const char* text, int32_t depth)
{
    // Tested before the stream, so an empty text succeeds even without one.
    if (!text || !*text)
        return true;
    if (!stream)
        return false;
    for (int32_t i = 0; i < depth; ++i)
    {
        if (!stream->writeChar('\t'))
            return false;
    }
    const int64_t length = static_cast<int64_t>(std::strlen(text));
    // A short count is a failure; the tabs and any part of the text already written stay in the
    // stream.
    if (stream->write(text, length) != length)
        return false;
    return stream->writeChar('\r') && stream->writeChar('\n');
}

bool FXmlWriter::writeStartTag(const char* name, const CmContainer& attributes, bool isEmpty)
{
    // Taken before the push below, so the tag lines up with its siblings and its children go one
    // tab deeper.
    const int32_t depth = elementStack.getCount();
    CmBuffer line;
    line.appendByte('<');
    line.appendString(name);
    CmIterator* iterator = attributes.newIterator();
    while (iterator && !iterator->isDone())
    {
        CmObject* element = iterator->next();
        if (!element || !element->isKindOf("FXmlAttribute"))
            continue;
        const FXmlAttribute* attribute = static_cast<const FXmlAttribute*>(element);
        if ((flags & kSkipEmptyValues) && attribute->getValue().isEmpty())
            continue;
        line.appendByte(' ');
        line.appendString(attribute->getNameText());
        line.appendString("=\"");
        if (flags & kEscapeValues)
            escapeText(line, attribute->getValueText());
        else
            line.appendString(attribute->getValueText());
        line.appendByte('"');
    }
    delete iterator;
    if (isEmpty)
    {
        line.appendString("/>");
    }
    else
    {
        line.appendByte('>');
        elementStack.push(new CmString(name));
    }
    // writeLine measures with strlen and needs the terminator, which is not written out.
    line.appendByte(0);
    return writeLine(reinterpret_cast<const char*>(line.getData()), depth);
}

bool FXmlWriter::writeComment(const char* text)
{
    if (!text)
        return true;
    const char* start = text;
    const char* end = text + std::strlen(text);
    while (start < end && isSpaceChar(*start))
        ++start;
    while (end > start && isSpaceChar(end[-1]))
        --end;
    // Text of white space alone is trimmed until both ends meet, and gives no line.
    if (start == end)
        return true;
    CmBuffer line;
    line.appendString("<!-- ");
    line.appendBytes(start, static_cast<uint32_t>(end - start));
    line.appendString(" -->");
    line.appendByte(0);
    writeLine(reinterpret_cast<const char*>(line.getData()), elementStack.getCount());
    return true;
}

void FXmlWriter::escapeText(FTypes::Buffer& buffer, const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p)
    {
        // Unsigned, so that 0xE9 compares as 233 and prints as "&#xe9;" instead of a sign-extended
        // negative.
        const uint8_t byte = static_cast<uint8_t>(*p);
        // The table goes first, so a byte from 0x80 up that has a row gets its name, not a number.
        if (const FXmlEntity* entity = FXmlEntities::findEscape(byte))
        {
            buffer.appendByte('&');
            buffer.appendString(entity->name);
            buffer.appendByte(';');
        }
        else if (byte >= 0x80)
        {
            // The longest result, "&#xff;", takes 7 bytes with its terminator.
            char reference[8];
            std::snprintf(reference, sizeof(reference), "&#x%x;", static_cast<unsigned>(byte));
            buffer.appendString(reference);
        }
        else
        {
            buffer.appendByte(byte);
        }
    }
}

FUnknown* createXmlWriter()
{
    return static_cast<IXmlWriter*>(new FXmlWriter(nullptr, FXmlWriter::kEscapeValues));
}

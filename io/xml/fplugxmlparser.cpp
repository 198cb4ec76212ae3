/*
 * Adapts the parser's virtual hooks to a component's handler object, and its bool results to
 * result codes. setInput() comes first, since parse() and stop() answer kNotInitialized until a
 * handler is set. parse() then drives the hooks, which call the handler with this parser as first
 * argument.
 */
#include "io/xml/fplugxmlparser.h"

#include "base/containers/arrays/cmarray.h"
#include "base/object/fatomic.h"
#include "base/object/objectcount.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "io/xml/fxmlattribute.h"

constinit const FUID IXmlParser::iid(0x1E918FA1, 0x96E911D5, 0xBECC00A0, 0xC9A636BC);
constinit const FUID IXmlParser2::iid(0x2537E8B9, 0xF40C4885, 0x8FFD8E5D, 0x5FE6C312);

FPlugXmlParser::FPlugXmlParser() : FXmlParser(nullptr)
{
    incrementObjectCount();
}

FPlugXmlParser::~FPlugXmlParser()
{
    decrementObjectCount();
}

int32_t FPlugXmlParser::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == FUnknown::iid || iid == IXmlParser::iid || iid == IXmlParser2::iid)
    {
        // The caller gets a void pointer and needs the exact interface address, which can differ
        // from the object's own under two bases; hence the cast.
        addRef();
        *object = static_cast<IXmlParser2*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t FPlugXmlParser::addRef()
{
    return atomicIncrement(&refCount) + 1;
}

int32_t FPlugXmlParser::release()
{
    // The count is kept in a local, since no member may be read after the delete.
    const int32_t left = atomicDecrement(&refCount) - 1;
    if (left == 0)
        delete this;
    return left;
}

int32_t FPlugXmlParser::setInput(FUnknown* input, IXmlParserHandler* newHandler)
{
    // Once a handler is set, a later call changes neither it nor the stream.
    if (handler)
        return kResultFalse;
    handler = newHandler;
    if (!input)
        return kInvalidArgument;
    // The all-zero identifier answers the object behind the interface,
    // without a reference; only the kind test makes the cast safe.
    void* object = nullptr;
    if (input->queryInterface(FUID(), &object) != kResultOk || !object)
        return kInvalidArgument;
    CmObject* cmObject = static_cast<CmObject*>(object);
    if (!cmObject->isKindOf("FStream"))
        return kInvalidArgument;
    setStream(static_cast<FStream*>(cmObject));
    return kResultOk;
}

int32_t FPlugXmlParser::parse(void* userData)
{
    if (!handler)
        return kNotInitialized;
    return FXmlParser::parse(userData) ? kResultOk : kResultFalse;
}

int32_t FPlugXmlParser::stop(int32_t mode)
{
    if (!handler)
        return kNotInitialized;
    // Takes effect from inside a callback: parse() clears the error when it starts and leaves its
    // loop once one is set.
    setError(mode == 1 ? kRefused : kMalformedData);
    return kResultOk;
}

int32_t FPlugXmlParser::getCurrentElement(const char** name)
{
    // During the handler's endElement() the closed element is already off the stack, so this names
    // its parent.
    if (!name)
        return kInvalidArgument;
    *name = getCurrentElementText();
    return kResultOk;
}

int32_t FPlugXmlParser::setKeepBlanks(bool keep)
{
    setOptions(keep ? (getOptions() | kKeepBlanks) : (getOptions() & ~kKeepBlanks));
    return kResultOk;
}

int32_t FPlugXmlParser::setStopAtRootEnd()
{
    setOptions(getOptions() | kStopAtRootEnd);
    return kResultOk;
}

int32_t FPlugXmlParser::syncStreamPosition()
{
    // The parser reads ahead: with 2048 bytes buffered and 300 consumed, the stream moves back to
    // 300.
    if (FStream* stream = getStream())
        stream->seek(getConsumedPosition(), 0);
    return kResultOk;
}

bool FPlugXmlParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData)
{
    const int32_t count = attributes.getCount();
    // False ends the parse with kRefused; 50 attributes still pass, 51 do not.
    if (!handler || count > kMaxAttributes)
        return false;
    const char* names[kMaxAttributes];
    const char* values[kMaxAttributes];
    for (int32_t i = 0; i < count; ++i)
    {
        const FXmlAttribute* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        names[i] = attribute->getNameText();
        values[i] = attribute->getValueText();
    }
    // The arrays and texts last only for this call, as the attributes go back to the parser's
    // pool.
    return handler->startElement(this, name, count, names, values, isEmpty, userData);
}

bool FPlugXmlParser::endElement(const char* name, void* userData)
{
    if (!handler)
        return false;
    return handler->endElement(this, name, userData);
}

void FPlugXmlParser::characters(const char* text, int32_t length, void* userData)
{
    // text need not be terminated; length 0 marks the end of a run.
    if (handler)
        handler->characters(this, text, length, userData);
}

FUnknown* createPlugXmlParser()
{
    return static_cast<IXmlParser2*>(new FPlugXmlParser);
}

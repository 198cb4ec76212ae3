#pragma once
// The XML reader for components that know only interfaces. The host's
// implementation is FPlugXmlParser; components get one from the host-class
// table under either identifier.

#include <cstdint>

#include "base/object/funknown.h"

class IXmlParser2;

// Receives the reader's calls; implemented by the component. Not reference
// counted: the component keeps it alive while the parser may call it.
class IXmlParserHandler
{
public:
    // names and values hold count texts, valid only during the call. A false
    // result refuses the tag and ends the parse.
    virtual bool startElement(IXmlParser2* parser, const char* name, int32_t count, const char** names,
                              const char** values, bool isEmpty, void* userData) = 0;
    virtual bool endElement(IXmlParser2* parser, const char* name, void* userData) = 0;
    // text is not terminated; length 0 ends an element's text.
    virtual void characters(IXmlParser2* parser, const char* text, int32_t length, void* userData) = 0;

protected:
    ~IXmlParserHandler() = default;
};

class IXmlParser : public FUnknown
{
public:
    // 1 when a handler is already set (nothing changes). Otherwise the
    // handler is kept; then 2 when the stream is null or no FStream, else
    // the stream replaces the previous one (with a reference taken), 0.
    virtual int32_t setInput(FUnknown* stream, IXmlParserHandler* handler) = 0;
    // 5 without a handler; 0 when the parse succeeds, 1 when it fails.
    virtual int32_t parse(void* userData) = 0;
    // 5 without a handler. Mode 1 sets error 2, any other mode error 1; a
    // running parse ends after the current token. 0.
    virtual int32_t stop(int32_t mode) = 0;
    // The innermost open element's name ("" when none); 0.
    virtual int32_t getCurrentElement(const char** name) = 0;

    // 1E918FA1-96E911D5-BECC00A0-C9A636BC
    static const FUID iid;

protected:
    ~IXmlParser() = default;
};

class IXmlParser2 : public IXmlParser
{
public:
    // Blanks in content start text instead of separate tokens (true) or not.
    virtual int32_t setKeepBlanks(bool keep) = 0;
    // parse returns as soon as the root element has ended.
    virtual int32_t setStopAtRootEnd() = 0;
    // Seeks the stream to the first byte the parser has not consumed; 0.
    virtual int32_t syncStreamPosition() = 0;

    // 2537E8B9-F40C4885-8FFD8E5D-5FE6C312
    static const FUID iid;

protected:
    ~IXmlParser2() = default;
};

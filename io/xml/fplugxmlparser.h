#pragma once
// FPlugXmlParser: FXmlParser behind IXmlParser2, for components. It forwards
// the start-tag, end-tag and text hooks to the component's handler (comments
// are not forwarded) and passes at most 50 attributes per tag. It has its
// own reference count, starting at 1, and is counted among the live
// interface objects while it exists.

#include <atomic>
#include <cstdint>

#include "io/xml/fxmlparser.h"
#include "io/xml/ixmlparser.h"

class FPlugXmlParser : public FXmlParser, public IXmlParser2
{
public:
    static constexpr int32_t kMaxAttributes = 50;

    // No stream, the 2048-byte read buffer, reference count 1.
    FPlugXmlParser();
    ~FPlugXmlParser() override;

    // FUnknown, IXmlParser and IXmlParser2 give the IXmlParser2 face with a
    // reference taken; anything else null and -1.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override;
    int32_t release() override;

    int32_t setInput(FUnknown* stream, IXmlParserHandler* handler) override;
    int32_t parse(void* userData) override;
    int32_t stop(int32_t mode) override;
    int32_t getCurrentElement(const char** name) override;
    int32_t setKeepBlanks(bool keep) override;
    int32_t setStopAtRootEnd() override;
    int32_t syncStreamPosition() override;

protected:
    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32_t length, void* userData) override;

private:
    std::atomic<int32_t> refCount{1};
    IXmlParserHandler* handler = nullptr;
};

// Host-class factory of IXmlParser and IXmlParser2: a new parser, returned as
// its IXmlParser2 face holding the creation reference.
FUnknown* createPlugXmlParser();

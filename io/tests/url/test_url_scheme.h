#pragma once
// The URL schemes the tests register for themselves. The registry keeps its
// entries for the process's life, so each scheme is registered once; the
// real "file", "http" and "https" entries are never touched.

#include "base/streams/fmemorystream.h"
#include "io/url/furl.h"
#include "io/url/furlfilehandler.h"
#include "io/url/furlhandler.h"

namespace urltest
{

// A handler whose open serves the bytes "hello" from memory, and counts.
class MemoryHandler : public FUrlHandler
{
public:
    explicit MemoryHandler(FUrl* url) : FUrlHandler(url) {}
    MemoryHandler(const MemoryHandler& other) : FUrlHandler(other) {}
    CmObject* clone() const override { return new MemoryHandler(*this); }

    bool open() override
    {
        if (!stream)
        {
            auto* memory = new FMemoryStream;
            memory->write("hello", 5);
            memory->rewind();
            stream = memory;
        }
        ++opened;
        return true;
    }
    bool close() override
    {
        if (!stream)
            return false;
        stream->release();
        stream = nullptr;
        return true;
    }
    int64_t getContentLength() override { return 5; }

    static FUrlHandler* create(FUrl* url) { return new MemoryHandler(url); }
    static FUrlHandler* createNothing(FUrl*) { return nullptr; }

    int opened = 0;
};

// "orvtest" (default port 80) is served by the file handler;
// "orvmem" (port 81, then a second entry with port 82) by a factory that
// gives nothing and then by the memory handler.
inline void registerTestSchemes()
{
    static const bool registered = []
    {
        FUrl::registerHandler("orvtest", 80, &FUrlFileHandler::create);
        FUrl::registerHandler("orvmem", 81, MemoryHandler::createNothing);
        FUrl::registerHandler("orvmem", 82, MemoryHandler::create);
        return true;
    }();
    (void)registered;
}

}  // namespace urltest

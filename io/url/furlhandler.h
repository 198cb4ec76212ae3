#pragma once
// FUrlHandler: reaches the content of one URL for its scheme. A handler is
// made per URL by the scheme's factory (FUrl::findHandler); the URL owns it
// and the handler keeps a plain pointer back to the URL.
//
// The stream is null while closed, set by open and released and cleared by
// close. Callers read the stream they get and give it back through close
// (or the file system), never by releasing it alone.

#include <cstdint>

#include "base/object/cmobject.h"

class FStream;
class FUrl;

class FUrlHandler : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(FUrlHandler, CmObject)
public:
    explicit FUrlHandler(FUrl* url) : url(url) {}
    // The same URL; a copy starts closed.
    FUrlHandler(const FUrlHandler& other) : CmObject(other), url(other.url) {}
    FUrlHandler& operator=(const FUrlHandler&) = delete;
    // Releases the handler's reference to a stream still open.
    ~FUrlHandler() override;

    virtual bool open() = 0;
    virtual bool close() = 0;
    // Stops a transfer running in another thread; nothing here.
    virtual void cancel() {}
    virtual FStream* getStream() { return stream; }
    // Bytes the open resource holds; 0 when unknown.
    virtual int64_t getContentLength() { return 0; }

    FUrl* getUrl() const { return url; }

protected:
    FUrl* url;
    FStream* stream = nullptr;
};

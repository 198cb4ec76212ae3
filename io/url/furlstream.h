#pragma once
// FUrlStream: the socket stream that carries a URL's body, with the URL it
// belongs to. Reading, writing and connecting are those of NStream; the URL
// only tells the file system which handler takes the stream back when it is
// closed (FNFileSystem::closeStream).

#include "io/sockets/nstream.h"

class FUrl;

class FUrlStream : public NStream
{
    CM_DECLARE_CLASS(FUrlStream, NStream)
public:
    // Empty, as NStream; no URL.
    FUrlStream() = default;
    // The socket stream's state as NStream copies it, and the same URL.
    FUrlStream(const FUrlStream& other) : IBStream(), NStream(other), url(other.url) {}
    FUrlStream& operator=(const FUrlStream&) = delete;

    // Not reference counted: the URL owns the handler that owns the stream.
    FUrl* getUrl() const { return url; }
    void setUrl(FUrl* newUrl) { url = newUrl; }

private:
    FUrl* url = nullptr;
};

#pragma once
// IUrl: the face of a URL object for components that know only FUnknown
// interfaces. Every operation returns a result code (0 ok).

#include <cstdint>

#include "base/object/funknown.h"

class IBStream;

class IUrl : public FUnknown
{
public:
    static constexpr int32_t kTextBufferSize = 1024;

    // Parses text as a URL; parts the text does not hold keep their values.
    virtual int32_t setUrl(const char* text) = 0;
    // The URL text, at most kTextBufferSize - 1 characters and a terminator.
    virtual int32_t getUrl(char* buffer) = 0;
    // Replaces the URL by these parts, without user and password.
    virtual int32_t setUrlParts(const char* protocol, const char* host, int32_t port, const char* path) = 0;
    // Opens the URL through its scheme's handler: 2 for a null out, 1 when
    // there is no handler or it cannot open; else *stream = the handler's
    // stream (no reference taken; closed through the handler) and 0.
    virtual int32_t openStream(IBStream** stream) = 0;

    // E81976E8-EFDC46B4-8201FD4B-F66433AD
    static const FUID iid;

protected:
    ~IUrl() = default;
};

#include "net/datagrams/nudpstream.h"

#include <sys/socket.h>

CM_DEFINE_CLASS_RECORD(
    NUDPStream, NStream, []() -> CmObject* { return NUDPStream::createInstance(); }, 0)

NUDPStream* NUDPStream::createInstance()
{
    return new NUDPStream;
}

CmObject* NUDPStream::clone() const
{
    auto* copy = new NUDPStream(*this);
    if (!copy->takeOwnSocketCopy())
    {
        copy->release();
        return nullptr;
    }
    return copy;
}

bool NUDPStream::connect(const char* host, uint16_t port, int protocol)
{
    return connectSocket(host, port, SOCK_DGRAM, protocol);
}

/*
 * Runs the base stream's connection logic over a datagram socket, and gives each clone its own
 * descriptor.
 */
#include "net/datagrams/nudpstream.h"

#include <sys/socket.h>

#include "base/object/cmref.h"

CM_DEFINE_CLASS_RECORD(
    NUDPStream, NStream, []() -> CmObject* { return NUDPStream::createInstance(); }, 0)

NUDPStream* NUDPStream::createInstance()
{
    return new NUDPStream;
}

CmObject* NUDPStream::clone() const
{
    CmRef<NUDPStream> copy = CmRef<NUDPStream>::adopt(new NUDPStream(*this));
    // If this fails, the CmRef releases the copy on return.
    if (!copy->takeOwnSocketCopy())
        return nullptr;
    return copy.detach();
}

bool NUDPStream::connect(const char* host, uint16_t port, int protocol)
{
    return connectSocket(host, port, SOCK_DGRAM, protocol);
}

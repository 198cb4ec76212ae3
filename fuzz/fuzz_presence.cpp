// fuzz-links: orv_net
// The presence datagram: one UDP datagram as any host of the local network
// may send it to the messenger's presence port.

#include <cstdint>

#include "net/messenger/npresencedatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NPresenceDatagram datagram;
    if (datagram.parse(data, int64_t(size)))
    {
        // A parsed datagram names a usable port and at least a host field.
        if (datagram.port == 0)
            __builtin_trap();
    }
    return 0;
}

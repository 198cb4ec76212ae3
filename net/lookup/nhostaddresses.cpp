#include "net/lookup/nhostaddresses.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"

namespace
{

// Room for the host name, its NUL included.
constexpr size_t kHostNameBytes = 128;

}  // namespace

void formatIPv4Address(uint32_t address, FString& text)
{
    in_addr value{};
    value.s_addr = address;
    char buffer[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &value, buffer, sizeof(buffer)))
        buffer[0] = 0;
    text.assignCString(buffer);
}

bool getLocalHostAddresses(CmLinkedList& list, FString& name)
{
    char host[kHostNameBytes] = {};
    // A name that fills the buffer may come without its NUL: the last byte
    // stays 0.
    if (::gethostname(host, sizeof(host) - 1) != 0)
        return false;
    name.assignCString(host);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that each address comes once rather than once per
    // type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0)
        return false;

    list.setOwnership(1);
    std::vector<uint32_t> seen;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET || !entry->ai_addr || entry->ai_addrlen < socklen_t(sizeof(sockaddr_in)))
            continue;
        const uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        bool known = false;
        for (uint32_t earlier : seen)
            known = known || earlier == address;
        if (known)
            continue;
        seen.push_back(address);
        auto* text = new CmString;
        formatIPv4Address(address, *text);
        list.add(text);
    }
    ::freeaddrinfo(found);
    return true;
}

/*
 * Keeps the peers in a vector, in the order they were added, and matches them by exact host text
 * and port. The public methods take the lock once and the private search takes none, because the
 * mutex is not recursive; a check and the change that depends on it thus form one step.
 */
#include "net/messenger/npeertable.h"

#include <cstring>

ptrdiff_t NPeerTable::find(const char* host, uint16_t port) const
{
    for (size_t i = 0; i < urls.size(); i++)
    {
        const char* known = urls[i]->getHost().text();
        if (urls[i]->getPort() == port && std::strcmp(known ? known : "", host) == 0)
            return ptrdiff_t(i);
    }
    return -1;
}

bool NPeerTable::add(const char* host, uint16_t port)
{
    if (!host || !*host || port == 0)
        return false;
    std::lock_guard<std::mutex> guard(lock);
    // The duplicate test comes before the capacity test, so a peer already listed still gets true
    // from a full table.
    if (find(host, port) >= 0)
        return true;
    if (urls.size() >= capacity)
        return false;
    urls.push_back(CmRef<FUrl>::adopt(new FUrl("stmp", host, port, "", nullptr, nullptr)));
    return true;
}

void NPeerTable::remove(const char* host, uint16_t port)
{
    std::lock_guard<std::mutex> guard(lock);
    const ptrdiff_t index = find(host ? host : "", port);
    if (index >= 0)
        urls.erase(urls.begin() + index);
}

bool NPeerTable::contains(const char* host, uint16_t port) const
{
    std::lock_guard<std::mutex> guard(lock);
    return host && find(host, port) >= 0;
}

size_t NPeerTable::size() const
{
    std::lock_guard<std::mutex> guard(lock);
    return urls.size();
}

std::vector<CmRef<FUrl>> NPeerTable::snapshot() const
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<CmRef<FUrl>> copies;
    copies.reserve(urls.size());
    // New FUrl objects, not further references, so the caller never holds the table's own.
    for (const CmRef<FUrl>& url : urls)
        copies.push_back(CmRef<FUrl>::adopt(new FUrl(*url)));
    return copies;
}

void NPeerTable::clear()
{
    std::lock_guard<std::mutex> guard(lock);
    urls.clear();
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "base/object/cmref.h"
#include "io/url/furl.h"

// The messenger's known peers: one "stmp" URL each (host = the peer's
// address text, port = its message port), at most a fixed number. Shared
// with the sending jobs, which remove a peer they cannot reach; every
// operation takes the table's lock.
class NPeerTable
{
public:
    explicit NPeerTable(size_t capacity) : capacity(capacity) {}

    // True when (host, port) is in the table afterwards; false for a null or
    // empty host, port 0 or a full table.
    bool add(const char* host, uint16_t port);
    // Removes the first entry with that host text and port.
    void remove(const char* host, uint16_t port);
    bool contains(const char* host, uint16_t port) const;
    size_t size() const;
    // Copies of every peer URL, for sending outside the lock.
    std::vector<CmRef<FUrl>> snapshot() const;
    void clear();

private:
    // Index of the entry, or -1; under the lock.
    ptrdiff_t find(const char* host, uint16_t port) const;

    mutable std::mutex lock;
    std::vector<CmRef<FUrl>> urls;
    size_t capacity;
};

#pragma once

#include <cstdint>

class CmLinkedList;
class FString;

// This machine's host name and its IPv4 addresses in dotted form.
//
// Fills `name` with the host name and appends one CmString per IPv4 address
// the name resolves to, in resolver order and each address once; the list is
// switched to owning its elements. False when the host name cannot be read
// (name and list unchanged) or does not resolve (name set, list unchanged);
// true otherwise, also when no address is found. Thread-safe: the resolver
// calls used keep no shared state.
bool getLocalHostAddresses(CmLinkedList& list, FString& name);

// An IPv4 address (network byte order) as "a.b.c.d", each byte 0 to 255.
void formatIPv4Address(uint32_t address, FString& text);

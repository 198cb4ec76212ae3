#pragma once

#include <cstdint>

// Program-wide count of live interface objects, kept for diagnostics.
// Constructors of interface implementations raise it, destructors lower it.
// Lock-free; safe from any thread and during static initialisation.
void incrementObjectCount();
void decrementObjectCount();
int32_t getObjectCount();

// Raises the count for `object` and returns it, for use in constructor chains.
template<class T>
T* incrementObjectCount(T* object)
{
    incrementObjectCount();
    return object;
}

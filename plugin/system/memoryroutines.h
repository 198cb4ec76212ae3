#pragma once
// The engine's memory routines.

#include <cstdint>

// Compacting memory before a large build: the system's allocator manages
// its own heap, so there is nothing to do.
void purgeMemory();
// Fills length bytes with 0; 16-byte aligned buffers in 16-byte units, the
// rest byte by byte.
void zeroMemory(void* buffer, int64_t length);
// Copies length bytes (the areas must not overlap); 16-byte aligned areas in
// 16-byte units, the rest byte by byte.
void copyMemory(const void* source, void* destination, int64_t length);

#pragma once
// The scrap (the system clipboard) of the headless window system: an
// in-process store of flavours, each a four-character type code with its
// bytes. The calls are those the GUI's clipboard makes; results are
// platform status codes (0 success).
//
// There is one current scrap. Clearing the current scrap starts a new one;
// a scrap reference taken before then refers to a scrap that is gone, and
// calls on it answer kScrapStale. A flavour is put once per scrap: putting a
// type again answers kScrapDuplicateFlavor and keeps the first bytes.
//
// Calls are safe from any thread. Tests that fill the scrap clear it again.

#include <cstdint>

using ScrapFlavorType = uint32_t;
struct OrvScrap;
using ScrapRef = OrvScrap*;

inline constexpr int32_t kScrapNoError = 0;
inline constexpr int32_t kScrapParameterError = -50;
inline constexpr int32_t kScrapNoFlavor = -102;
inline constexpr int32_t kScrapDuplicateFlavor = -103;
inline constexpr int32_t kScrapStale = -100;
// Flavours larger than this are refused: the scrap is outside input to
// whoever reads it, so its size stays bounded.
inline constexpr int32_t kScrapMaxFlavorSize = 64 * 1024 * 1024;

// The current scrap.
int32_t GetCurrentScrap(ScrapRef* scrap);
// Starts a new, empty current scrap.
int32_t ClearCurrentScrap();
// Clears the current scrap and makes *scrap refer to the new one.
int32_t ClearScrap(ScrapRef* scrap);
// Adds a flavour of size bytes (flags are kept but mean nothing here).
int32_t PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, uint32_t flags, int32_t size, const void* data);
// *size = the flavour's byte count; kScrapNoFlavor when absent.
int32_t GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, int32_t* size);
// Copies at most *size bytes of the flavour into data; *size = the bytes
// copied.
int32_t GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, int32_t* size, void* data);

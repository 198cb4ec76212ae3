#pragma once
// The program-wide skin options word. Only the skin service's load
// operations change it at run time; a test that changes it restores it.

#include <cstdint>

namespace SkinOption
{
enum : uint32_t
{
    kResetScheme = 0x1,     // a replacing load resets the colour scheme first
    kKeepComments = 0x2,    // the reader keeps XML comments as comment nodes
    kLoadIncludes = 0x4,    // the loader merges the header's included skins
    kSortedSections = 0x8,  // resources and templates ordered by name
    kTranslate = 0x10,      // skin texts pass through the translator
};
}

constexpr uint32_t kDefaultSkinOptions = 0x1D;

extern uint32_t skinOptions;

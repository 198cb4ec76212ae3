#pragma once
// UCachedCursor: one entry of the cursor cache: the key (a standard or
// resource id and the resource file, 0 for standard ids and the toolkit's
// file) and the cursor, of which the cache holds one reference.

#include <cstdint>

class UCursor;

struct UCachedCursor
{
    int32_t id = 0;
    int16_t resourceFile = 0;
    UCursor* cursor = nullptr;

    bool operator==(const UCachedCursor& other) const
    {
        return id == other.id && resourceFile == other.resourceFile && cursor == other.cursor;
    }
};

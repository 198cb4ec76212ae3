#pragma once
// PatchChunkHeader: the fixed 2048-byte head of a patch chunk 'VxPa', field
// by field as it lies in the chunk. The fields are moved one by one through
// the stream's typed operations (so the stream's byte order applies); the
// record fixes their order, sizes and offsets. Chunks of versions 4105 to
// 4107 hold one int32 in place of the two counts at offset 36.

#include <cstddef>
#include <cstdint>

struct PatchChunkHeader
{
    static constexpr int32_t kViewStates = 8;
    static constexpr int32_t kVoiceGroups = 16;
    static constexpr int32_t kNameSize = 64;
    // Bytes from the tag up to and including the view flags.
    static constexpr int32_t kFieldsSize = 436;
    static constexpr int32_t kPaddingSize = 1612;

    uint32_t tag;
    // Bytes after this field up to the end of the chunk.
    int32_t blockLength;
    int32_t version;
    int32_t reserved;
    int32_t zoneCount;
    int32_t childCount;
    int32_t editorLoopIndex;
    int32_t folderSelected;
    int32_t alwaysPreload;
    int16_t viewStateCount;
    int16_t voiceGroupCount;
    int16_t category;
    int16_t subCategory;
    // The program's step; 0 for a folder.
    int32_t keySwitchStep;
    // Position x, position y, zoom x, zoom y of each view.
    double viewStates[kViewStates][4];
    int32_t voiceLimits[kVoiceGroups];
    char name[kNameSize];
    int32_t viewFlags;
    // 0xFF, then filler that readers skip.
    uint8_t padding[kPaddingSize];
};

static_assert(sizeof(PatchChunkHeader) == 2048);
static_assert(offsetof(PatchChunkHeader, viewStateCount) == 36);
static_assert(offsetof(PatchChunkHeader, voiceGroupCount) == 38);
static_assert(offsetof(PatchChunkHeader, keySwitchStep) == 44);
static_assert(offsetof(PatchChunkHeader, viewStates) == 48);
static_assert(offsetof(PatchChunkHeader, voiceLimits) == 304);
static_assert(offsetof(PatchChunkHeader, name) == 368);
static_assert(offsetof(PatchChunkHeader, viewFlags) == 432);
static_assert(offsetof(PatchChunkHeader, padding) == PatchChunkHeader::kFieldsSize);

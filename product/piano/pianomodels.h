#pragma once
// The piano's two models and four characters as the content archives hold
// them. Each model has a content archive of its own, named by its
// identifier (32 upper-case hex digits, the archive's mount token); in it
// the programs "<character>.fxp" at the root, reached as
// "archive://<identifier>/<character>.fxp". Every character program holds
// the layer sub-programs by name (the layers a player switches and levels).
//
// Content version 2 (the current one) keeps the piano's own notes in the
// program's first sub-program, "Piano", followed by the five layers; its
// archives hold the entry "Version.txt" with the version number. Version 1
// (no such entry) held the notes at the program's root with the layers as
// its only sub-programs; programs of either version load and play.

#include <cstdint>

namespace piano
{

inline constexpr int32_t kModelCount = 2;
inline constexpr const char* kModelArchiveIds[kModelCount] = {
    "5A1C7E3B90D24F68A1B3C5D7E9F20468",
    "5A1C7E3B90D24F68A1B3C5D7E9F20469",
};
// The archives' names (description and file name without extension).
inline constexpr const char* kModelArchiveNames[kModelCount] = {"Orvelune Grand", "Orvelune Grand Bright"};

inline constexpr int32_t kCharacterCount = 4;
inline constexpr const char* kCharacterNames[kCharacterCount] = {"Natural", "Bright", "Soft", "Hard"};

inline constexpr int32_t kLayerCount = 5;
inline constexpr const char* kLayerNames[kLayerCount] = {"Note Off", "Hammer Fallback", "Resonance", "KeyNoise",
                                                         "Pedalnoise"};

inline constexpr int32_t kContentVersion = 2;
inline constexpr const char* kContentVersionEntry = "Version.txt";
// The sub-program holding the notes (content version 2).
inline constexpr const char* kNotesProgramName = "Piano";

// The folder of the content archives beside each other, and their files'
// extension (the content file type).
inline constexpr const char* kContentFolderName = "Orvelune Content";
inline constexpr const char* kArchiveExtension = ".zov";

}  // namespace piano

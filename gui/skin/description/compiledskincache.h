#pragma once
// The compiled-skin cache: one file per skin file holding the skin's
// description as compiled node lists (USkinNodeLists), resources loaded, so
// that a skin can be set up again without parsing XML or decoding images.
//
// The file "%08X_<skin name>.compiled" (the hash of the skin's folder text)
// lies in the folder "Compiled Skins" of the preferences folder. A cache is
// used only while it is valid: lists of the current version written under
// the current user-interface language, not older than the skin file and,
// for an XML skin, not older than any file its header includes. Anything
// else counts as no cache; the caller then reads the skin from its source,
// and the next write replaces the file.
//
// The file is outside input: the lists reader bounds every count, string
// and bitmap against what the file holds, and a failed read leaves nothing.
//
// GUI thread, or the skin-loading thread.

#include <cstdint>

class FNPath;
class FPath;
class UIDescription;

// The hash of a folder text: for each byte c, taken as a signed 8-bit value,
// h = c + 4 x h + 5000 (32 bits, wrapping), from h = 0.
uint32_t compiledSkinFolderHash(const char* folderText);
// The cache file of skinPath (the caller owns it); the folder is not created
// here. Null before the platform has its preferences folder.
FNPath* compiledSkinPath(const FPath& skinPath);
// Loads every resource of description (UIDescription::preloadResources),
// then writes its lists under the current user-interface language through
// the safe save. False when no cache was written: no preferences folder, a
// description with scripts or definitions (the lists do not hold them, so
// such a skin is always read from its source), or a failed write, which
// leaves an earlier cache file as it was.
bool writeCompiledSkin(UIDescription& description, FPath& skinPath);
// A new description (one reference for the caller) from skinPath's valid
// cache, else null. With headerOnly only the header is read. Reading the
// scheme section resets the default scheme and applies the section to it.
UIDescription* readCompiledSkin(FPath& skinPath, bool headerOnly);
// Whether the file that fileName (a "/"-separated path relative to the
// skin's folder) names exists and was modified after cacheSeconds.
bool isCompiledSkinDependencyNewer(const FPath& skinPath, const char* fileName, int64_t cacheSeconds);

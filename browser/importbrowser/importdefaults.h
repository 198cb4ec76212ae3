#pragma once
// The "import" settings group's load and save hooks. Loading gives the
// group a preview "volume" of 800 when it has none and reads the paths
// "targetFolder" and "sourcePath" (FNPath objects; each missing one is
// stored empty) into two program-wide paths, the target folder and source
// of the multi-part merge. Saving stores both paths back and then saves
// and releases the program-wide favourites.
//
// Main thread only.

class FNPath;

namespace importdefaults
{
constexpr const char* kGroup = "import";
constexpr const char* kVolumeKey = "volume";
constexpr const char* kTargetFolderKey = "targetFolder";
constexpr const char* kSourcePathKey = "sourcePath";
constexpr double kDefaultVolume = 800.0;

// The program-wide paths (never null; no reference for the caller).
FNPath* getTargetFolder();
FNPath* getSourcePath();

void loadImportDefaults();
void saveImportDefaults();
// Start-up hook: registers both with the defaults pool; true.
bool registerImportDefaultsHooks();
}  // namespace importdefaults

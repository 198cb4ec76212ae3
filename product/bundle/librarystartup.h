#pragma once
// The process-wide start-up and shut-down of the plug-in library.
//
// startUpLibrary runs once per process, when the first instance is opened;
// later calls find the started flag set and return. In order it finds the
// plug-in bundle (the folder three levels above the shared object that
// holds this code: <bundle>/Contents/Linux/Orvelune.so), records it as the
// plug-in's bundle (platformbundle::setPluginBundle) and raises the
// open-files and stack limits, installs the instrument's colour schemes,
// makes the toolkit application ("Orvelune 2"), the program-wide plug-in
// file system (archives mounted with their descriptions read) with the
// patch-category cache listening to it, the icon dictionary with the icons
// of the mounted volumes, the link opener and the default undo history,
// starts the application (start-up chains, host classes, defaults store),
// tags new resource files 'QtNi' (format version 3) and names the content
// "Vexora Content". It also gives the engine's program-category reader to
// the category index and to the archive descriptions.
//
// shutDownLibrary takes those services down again and clears the flag, so
// that a later start makes them anew; called again without a start in
// between it runs the terminator chain (the class records stay: they are
// the process's for its whole life). The library calls it when the loader
// unloads it; nothing else in the program does.
//
// Host main thread only: the started flag has no lock. Test builds stop
// the program when a call comes from another thread.

#include <string>

class FNPath;

void startUpLibrary();
void shutDownLibrary();
bool isLibraryStarted();

// The bundle folder found by the last start-up ("" when the library's own
// file was not found).
std::string getPluginBundleFolder();
// The bundle folder of the shared object at imagePath:
// <bundle>/Contents/Linux/<name>.so gives <bundle>; "" when the path has
// fewer than four components.
std::string bundleFolderOfImage(const std::string& imagePath);

// A new native path (the caller releases it) to the skin pack that ships in
// the bundle, <bundle>/Contents/Resources/skin.kbw; an empty path when no
// bundle was found.
FNPath* getSkinPath();

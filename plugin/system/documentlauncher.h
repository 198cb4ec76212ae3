#pragma once
// Opening URLs, files and the documentation inside the plug-in bundle with
// the desktop's opener. The opener is started without a shell and gets the
// URL as its one argument, so no text of a URL can run a command.

class VstPath;

// Hands url to the desktop's opener; false for a null or empty url and when
// the opener cannot be started.
bool openUrl(const char* url);
// Opens "file://" followed by the path's text, every '\' turned into '/'.
bool openFileInBrowser(const VstPath& path);
// Opens fileName from the bundle's Contents/Documentation folder: first
// <language>/fileName, then (from the outermost call) eng/fileName, then
// fileName directly in Documentation. Without a language the user-interface
// language picks it: "de" deu, "fr" fra, "it" ita, "es" esp, "nl" dut, any
// other eng. The answer of the opener for the file found; false when none
// exists. Calls come from the user-interface thread.
bool openDocumentation(const char* fileName, const char* language);

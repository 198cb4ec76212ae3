#pragma once
// The application's name: set once when the application object is
// constructed, before the platform layer starts. The platform's start-up
// names the settings folder after it (PlatformFolders::start), and the legacy
// defaults file is "<name> Defaults".

// The name; "" until one is set.
const char* getApplicationName();
// Copies the name (null sets "").
void setApplicationName(const char* name);

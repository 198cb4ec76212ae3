#pragma once
// The folders a plug-in keeps its files in, as new paths (the caller holds
// the reference).

class CPlugIn;
class VstPath;

// The bundle's resource folder: the plug-in's directory text (its bundle's
// "Contents/" folder) with "Resources" appended. Null when the plug-in gives
// no directory.
VstPath* forPluginResources(CPlugIn* plugIn);

// The folder name (at most 63 characters; null: the plug-in's product name)
// inside the user's application-support folder ($XDG_DATA_HOME, else
// ~/.local/share), created when missing. The application-support folder
// itself is never created: null when it is missing, when the name is empty,
// or when the sub-folder cannot be made.
VstPath* forApplicationSupport(CPlugIn* plugIn, const char* name);

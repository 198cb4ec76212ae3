#pragma once
// VstPathFromFNPath: the engine's name of a browser path. A native path
// gives its native text, any other path its full portable text. Every
// browser path handed to the sampler's file functions goes through it.

#include "io/paths/fpath.h"
#include "plugin/streams/vstpath.h"

class VstPathFromFNPath : public VstPath
{
public:
    explicit VstPathFromFNPath(const FPath& path) { setFromPathObject(path); }
};

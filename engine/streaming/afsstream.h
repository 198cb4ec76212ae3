#pragma once
// AFsStream: the handle a voice keeps while it plays a streamed file: a node
// of the streamer's free list that points at the voice's accessor. Nodes are
// made with the streamer and handed out and taken back on the audio thread.

#include "plugin/memory/vstplugobject.h"

class AFsAccessor;

class AFsStream : public VstPlugObject
{
public:
    AFsStream* previous = nullptr;
    AFsStream* next = nullptr;
    AFsAccessor* accessor = nullptr;
};

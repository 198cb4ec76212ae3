#pragma once
// An archive over a stream for tests of objects' own archive forms: it reads
// and writes no object records or class tags, so only the bytes the object
// itself writes end up in the stream.

#include "base/streams/farchive.h"

class TestArchive : public FArchive
{
public:
    explicit TestArchive(FStream* stream, bool writing = true) : FArchive(stream, writing) {}

    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
    bool writeClass(FClassRecord*) override { return false; }
    FClassRecord* readClass() override { return nullptr; }
};

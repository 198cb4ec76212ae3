#include "engine/samples/audiofilehandler.h"

#include <cstdio>

#include "engine/samples/audiofile.h"

AudioFileHandler::AudioFileHandler(AudioFile* owner, uint32_t fileType) : owner(owner), fileType(fileType) {}

AudioFileHandler::~AudioFileHandler() = default;

bool AudioFileHandler::makeStream()
{
    if (!stream)
        stream = CmRef<VstFileStream>::adopt(new VstFileStream(&owner->getPath()));
    return static_cast<bool>(stream);
}

int64_t AudioFileHandler::fileSize()
{
    return stream ? stream->getSize() : 0;
}

int64_t AudioFileHandler::nextChunkPosition(int64_t body, int64_t size)
{
    const int64_t next = body + size;
    if (size % 2 == 0 || !stream || stream->seek(next + 1, 0) < 0)
        return next;
    uint8_t id[4] = {};
    if (!stream->readExact(id, sizeof id))
        return next;
    for (uint8_t c : id)
        if (c < 0x20 || c > 0x7E)
            return next;
    return next + 1;
}

bool AudioFileHandler::openForReading(int32_t mode)
{
    if (!makeStream())
        return false;
    if (!stream->open(mode) || stream->getSize() <= 0)
    {
        stream = nullptr;
        return false;
    }
    if (!headerParsed)
    {
        owner->setFrameCount(0);
        if (!readHeader())
        {
            stream = nullptr;
            return false;
        }
        headerParsed = true;
    }
    return true;
}

bool AudioFileHandler::openForWriting()
{
    if (!makeStream())
        return false;
    stream->setFileCreator(creatorCode);
    stream->setFileType(fileType);
    // The native write mode creates and empties the file but cannot read it
    // back; the header is rewritten by a chunk walk on close, so the file is
    // reopened for reading and writing once it exists.
    bool opened = stream->open(VstFileStream::kWrite);
    if (opened)
    {
        stream->close();
        opened = stream->open(VstFileStream::kRead | VstFileStream::kWrite);
    }
    if (!opened)
    {
        stream = nullptr;
        return false;
    }
    owner->setFrameCount(0);
    if (!writeHeader())
    {
        stream = nullptr;
        std::remove(owner->getPath().getString());
        return false;
    }
    return true;
}

void AudioFileHandler::close()
{
    stream = nullptr;
}

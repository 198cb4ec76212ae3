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
    uint8_t bytes[5] = {};
    if (size % 2 == 0 || !stream || stream->seek(next, 0) < 0 || !stream->readExact(bytes, sizeof bytes))
        return next;
    auto isId = [](const uint8_t* id)
    {
        for (int32_t k = 0; k < 4; ++k)
            if (id[k] < 0x20 || id[k] > 0x7E)
                return false;
        return true;
    };
    // A pad byte is no character of an id: a header right after the body
    // means an unpadded file, one a byte later a padded one.
    return !isId(bytes) && isId(bytes + 1) ? next + 1 : next;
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
